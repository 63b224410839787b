// The question with buttons of its own, created for real: its buttons and its layout, what
// each way of answering chooses, and its looks under a dark palette.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestFolders.h"
#include "WindowDriving.h"
#include "WindowShots.h"
#include "environment/win32/SystemEnvironment.h"
#include "forms/FormStyle.h"
#include "forms/MessageBox.h"
#include "forms/Question.h"
#include "resources/win32/ImageResource.h"
#include "ui/StyleTable.h"

namespace {

// Screen coordinates give controls and the form a common origin, so their edges can be compared
// directly.
RECT ScreenRect(const TControl& Control) {
  RECT rect{};
  GetWindowRect(Control.Handle(), &rect);
  return rect;
}

// Default and Cancel are zero-based positions in Buttons: 1 is Keep Both, 2 is Skip. The path
// contains no space, so wrapping at spaces alone could not fit it into the window.
const TQuestion Question{
    .Text = u"The profile in this file is already in the list. What should become of it?\r\n"
            u"C:\\Users\\someone\\Documents\\Exported-profiles-of-the-whole-team\\Mail-and-calendar.xml",
    .Buttons = {u"Replace Existing", u"Keep Both", u"Skip"},
    .Default = 1,
    .Cancel = 2,
    .Icon = IDI_WARNING};

TEST(Question, ButtonsSayWhatTheyDoInARowUnderTheWholeTextAndTheDefaultHasTheFocus) {
  SetMessageBoxCaption(u"Tapwell question");
  TQuestionForm form(nullptr, Question);
  EXPECT_EQ(form.lblText.Text(), Question.Text);
  // Ends the test on a wrong count, since the loop and the focus check index into the list.
  ASSERT_EQ(form.Buttons.size(), 3u);
  const RECT text = ScreenRect(form.lblText);
  RECT client{};
  GetClientRect(form.Handle(), &client);
  // The rectangle is converted as two points, its corners, from client to screen coordinates.
  MapWindowPoints(form.Handle(), nullptr, reinterpret_cast<POINT*>(&client), 2);
  // Holds the right edge of the button before, at first the client edge. Each button has to start
  // beyond it, which rules out overlaps and a wrong order.
  int left = client.left;
  for (std::size_t i = 0; i < form.Buttons.size(); ++i) {
    SCOPED_TRACE(i);
    const TButton& button = *form.Buttons[i];
    EXPECT_EQ(button.Text(), Question.Buttons[i]);
    EXPECT_GE(button.Bounds().Width, TextWidth(button)) << "the whole text shows";
    const RECT place = ScreenRect(button);
    EXPECT_GT(place.top, text.bottom);
    EXPECT_EQ(place.top, ScreenRect(*form.Buttons[0]).top);
    EXPECT_GT(place.left, left);
    EXPECT_LT(place.right, client.right);
    left = place.right;
  }
  // Three lines at least: the sentence, and the path broken where the line ends.
  TEXTMETRICW metrics{};
  const TScreenDC screen;
  // The metrics describe the font selected into the device context, so the form's font goes in
  // first and the previous one is put back afterwards.
  const HGDIOBJ previous = SelectObject(screen.Get(), form.Font());
  GetTextMetricsW(screen.Get(), &metrics);
  SelectObject(screen.Get(), previous);
  const int lineHeight = metrics.tmHeight;
  EXPECT_GE(text.bottom - text.top, 3 * lineHeight);
  EXPECT_LE(text.right, client.right);
  wchar_t caption[64];
  GetWindowTextW(form.Handle(), caption, 64);
  EXPECT_EQ(FromWide(caption), u"Tapwell question");
  ShowAndSettle(form);
  EXPECT_EQ(GetFocus(), form.Buttons[1]->Handle());
}

TEST(Question, EachWayOfAnsweringChoosesItsButton) {
  const struct {
    const char* way;
    UINT message;
    WPARAM key;
    int button;  // the button the message goes to; -1: the form
    std::size_t answer;
  } ways[] = {
      {"Enter: the default button, which has the focus", WM_KEYDOWN, VK_RETURN, 1, 1},
      {"Esc: the cancel button", WM_KEYDOWN, VK_ESCAPE, 1, 2},
      {"the close box: as Esc", WM_CLOSE, 0, -1, 2},
      {"a click on the first", BM_CLICK, 0, 0, 0},
      {"a click on the last", BM_CLICK, 0, 2, 2},
      {"Tab to the last, then Enter", WM_KEYDOWN, VK_TAB, 1, 2},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.way);
    TQuestionForm form(nullptr, Question);
    const HWND target = way.button < 0 ? form.Handle() : form.Buttons[static_cast<std::size_t>(way.button)]->Handle();
    // Posted before the form is shown; the message waits in the queue for the modal loop.
    PostMessageW(target, way.message, way.key, 0);
    // This Enter is addressed to button 1 as well, but Tab has moved the focus to button 2 by then
    // and the expected answer is 2. The focus decides, not the window the key was posted to.
    if (way.key == VK_TAB) PostMessageW(target, WM_KEYDOWN, VK_RETURN, 0);
    ShowModalWithin(form);
    EXPECT_EQ(form.Answer(), way.answer);
  }
}

TEST(Question, PictureUnderADarkPalette) {
  // Declared first so that it lasts until the picture is saved and the form is gone.
  const TGdiplusSession gdiplus;
  ASSERT_TRUE(TrySetStyle(u"Cyan Night"));
  TQuestionForm form(nullptr, Question);
  ShowAndSettle(form);
  SaveScreenshot(form.Handle(), u"question-cyan-night");
  // The style belongs to the process, not to the form, so later tests would inherit it.
  TrySetStyle(SystemStyleName);
}

}  // namespace
