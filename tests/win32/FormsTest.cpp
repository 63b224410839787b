// The forms layer created for real: the modal loop and its keyboard, modeless forms,
// placement, DPI, font and the radio helpers.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "forms/Controls.h"
#include "forms/Dpi.h"
#include "forms/Fonts.h"
#include "forms/Form.h"
#include "forms/Radio.h"

namespace {

class TTestForm : public TForm {
public:
  explicit TTestForm(HWND Owner = nullptr) : TForm({.Owner = Owner, .Caption = u"Test", .ClientSize = {300, 120}}) {
    btnOther.OnClick = [this] { Clicks.push_back("Other"); };
    btnOK.OnClick = [this] { Clicks.push_back("OK"); };
    btnCancel.OnClick = [this] { Clicks.push_back("Cancel"); };
  }

  // The check box is declared first and so created first, which puts it at the start of the tab
  // order. The tests rely on it having the focus when the form opens.
  TCheckBox cbxFirst{*this, {.Bounds = {8, 8, 200, 17}, .Text = u"First"}};
  TButton btnOther{*this, {.Bounds = {8, 80, 75, 25}, .Text = u"&Other"}};
  TButton btnOK{*this, {.Bounds = {130, 80, 75, 25}, .Text = u"OK", .Default = true, .ModalResult = TModalResult::OK}};
  TButton btnCancel{
      *this, {.Bounds = {215, 80, 75, 25}, .Text = u"Cancel", .Cancel = true, .ModalResult = TModalResult::Cancel}};
  std::vector<std::string> Clicks;
};

// Runs the modal loop over messages posted beforehand; a form that does not close in time
// is closed by a timer, so that a fault fails the test instead of hanging it.
TModalResult ShowModalWithin(TForm& form) {
  // The timer belongs to the form's window and calls back from within the modal loop, so it works
  // while ShowModal is blocking. After 5 seconds it posts WM_CLOSE, and a stuck case then ends as
  // Cancel.
  SetTimer(form.Handle(), 1, 5000, [](HWND window, UINT, UINT_PTR, DWORD) { PostMessageW(window, WM_CLOSE, 0, 0); });
  const TModalResult result = form.ShowModal();
  KillTimer(form.Handle(), 1);
  return result;
}

struct TPosted {
  UINT message;
  WPARAM wParam;
};
constexpr TPosted Key(WPARAM vk) { return {WM_KEYDOWN, vk}; }

TEST(FormModal, KeyboardGivesTheModalResult) {
  const struct {
    const char* name;
    // A row that does not close the form by its first key ends with Esc, because btnOther has no
    // modal result and a disabled OK button does nothing. Without it the row would wait for the
    // timer.
    std::vector<TPosted> posted;  // to the control that has the focus first
    bool okEnabled;
    std::vector<std::string> clicks;
    TModalResult result;
  } cases[] = {
      {"Enter clicks the default button", {Key(VK_RETURN)}, true, {"OK"}, TModalResult::OK},
      {"Esc clicks the cancel button", {Key(VK_ESCAPE)}, true, {"Cancel"}, TModalResult::Cancel},
      {"closing cancels without a click", {{WM_CLOSE, 0}}, true, {}, TModalResult::Cancel},
      {"a disabled default button is not clicked", {Key(VK_RETURN), Key(VK_ESCAPE)}, false, {"Cancel"},
       TModalResult::Cancel},
      {"Tab moves on and Enter clicks the focused button", {Key(VK_TAB), Key(VK_RETURN), Key(VK_ESCAPE)}, true,
       {"Other", "Cancel"}, TModalResult::Cancel},
      {"a mnemonic clicks its button", {{WM_SYSCHAR, 'o'}, Key(VK_ESCAPE)}, true, {"Other", "Cancel"},
       TModalResult::Cancel},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TTestForm form;
    form.btnOK.SetEnabled(c.okEnabled);
    for (const TPosted& posted : c.posted) {
      // Keys are addressed to the check box even after Tab has moved the focus. In that row Enter
      // must still click btnOther, so it has to go by the focus and not by the window named in the
      // message.
      const HWND target = posted.message == WM_CLOSE ? form.Handle() : form.cbxFirst.Handle();
      PostMessageW(target, posted.message, posted.wParam, 0);
    }
    EXPECT_EQ(ShowModalWithin(form), c.result);
    EXPECT_EQ(form.Clicks, c.clicks);
    EXPECT_FALSE(IsWindowVisible(form.Handle()));
  }
}

TEST(FormModal, DisablesTheOwnerMeanwhileAndPassesAQuitOn) {
  TTestForm owner;
  owner.Show();
  TTestForm form(owner.Handle());
  form.btnOther.OnClick = [&] { EXPECT_FALSE(IsWindowEnabled(owner.Handle())); };
  // Posted messages are retrieved before WM_QUIT, so the click is handled, and the owner checked,
  // while the form is still open.
  PostMessageW(form.btnOther.Handle(), BM_CLICK, 0, 0);
  PostQuitMessage(7);
  // The quit ends the modal loop as a cancel, and the owner has to be enabled again.
  EXPECT_EQ(ShowModalWithin(form), TModalResult::Cancel);
  EXPECT_TRUE(IsWindowEnabled(owner.Handle()));
  MSG quit{};
  // The modal loop has to post the quit again with its exit code, or the program's outer loop
  // would not learn of it. Removing it here keeps it from ending the loops of later tests.
  ASSERT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(quit.wParam, 7u);
}

TEST(FormModeless, ShowReturnsAndCloseHidesTheForm) {
  TTestForm form;
  int closed = 0;
  form.OnClose = [&] { ++closed; };
  form.Show();
  EXPECT_TRUE(IsWindowVisible(form.Handle()));
  EXPECT_EQ(GetFocus(), form.cbxFirst.Handle());

  SendMessageW(form.btnOK.Handle(), BM_CLICK, 0, 0);
  // The result is set during the click, but hiding the form and calling OnClose are left to a
  // message that the loop below dispatches.
  EXPECT_EQ(form.ModalResult(), TModalResult::OK);
  EXPECT_EQ(closed, 0);  // after the click has been handled in full
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
  EXPECT_FALSE(IsWindowVisible(form.Handle()));
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(form.Clicks, std::vector<std::string>{"OK"});
}

// A form given another owner never outlives it in a broken state: the system destroys the
// form's windows with the owner, and the objects simply let go of them.
TEST(FormModeless, WindowsDestroyedByTheSystemAreReleased) {
  // The pointer lets the owner be destroyed while the form it owns is still in scope.
  auto owner = std::make_unique<TTestForm>();
  TTestForm form(owner->Handle());
  // Windows destroys owned windows together with their owner. The form must then hold null
  // handles, so that its own destructor has no dead window to deal with.
  owner.reset();
  EXPECT_EQ(form.Handle(), nullptr);
  EXPECT_EQ(form.btnOK.Handle(), nullptr);
}

RECT WindowRect(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  return rect;
}

TEST(FormPlacement, ClientSizeIsScaledAndTheFormIsCentredOverItsOwnerWithinTheScreen) {
  MONITORINFO monitor{};
  // GetMonitorInfoW fails unless the size is filled in first. The work area used below leaves out
  // the task bar.
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor);
  const RECT work = monitor.rcWork;
  const struct {
    const char* name;
    // Both forms have the same size, so centring puts one exactly over the other. With a work area
    // starting at 0, 0 the second owner stands at -200, -150, and the form must be pushed back to
    // 0, 0.
    POINT ownerAt;
  } cases[] = {{"in the middle", {300, 200}}, {"at the top left corner", {work.left - 200, work.top - 150}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TTestForm owner;
    // The owner is moved before the form is constructed, since the form is placed by its
    // constructor and is not shown here.
    SetWindowPos(owner.Handle(), nullptr, c.ownerAt.x, c.ownerAt.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    owner.Show();
    TTestForm form(owner.Handle());

    RECT client{};
    GetClientRect(form.Handle(), &client);
    EXPECT_EQ(client.right, form.Scale(300));
    EXPECT_EQ(client.bottom, form.Scale(120));

    const RECT around = WindowRect(owner.Handle()), own = WindowRect(form.Handle());
    const RECT expected = c.ownerAt.x > 0 ? around : work;
    if (c.ownerAt.x > 0) {
      // One pixel of tolerance allows for halves lost in the integer divisions.
      EXPECT_NEAR((own.left + own.right) / 2, (expected.left + expected.right) / 2, 1);
      EXPECT_NEAR((own.top + own.bottom) / 2, (expected.top + expected.bottom) / 2, 1);
    } else {
      EXPECT_EQ(own.left, work.left);
      EXPECT_EQ(own.top, work.top);
    }
  }
}

TEST(FormDpi, ControlsAndFontFollowTheMonitorsDpi) {
  TTestForm form;
  LOGFONTW font{};
  GetObjectW(form.Font(), sizeof font, &font);
  EXPECT_EQ(std::wstring(font.lfFaceName), FormFontFaceInUse());
  // A negative height gives the size of the characters without the extra leading. For 8 points at
  // 96 DPI it is 8 * 96 / 72, rounded to 11; at 144 DPI, checked further down, it is 16.
  EXPECT_EQ(font.lfHeight, -MulDiv(8, static_cast<int>(form.Dpi()), 72));
  EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(form.btnOK.Handle(), WM_GETFONT, 0, 0)), form.Font());

  // The suggested rectangle is 600 by 300, but only its corner is taken over: the client area must
  // come from the design size, 300 by 120, times 1.5.
  RECT suggested{10, 20, 610, 320};
  SendMessageW(form.Handle(), WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
  EXPECT_EQ(form.Dpi(), 144u);
  RECT button = WindowRect(form.btnOK.Handle());
  // The button's rectangle is in screen coordinates and is mapped to the form's client area as two
  // points, so that it can be compared with its design position.
  MapWindowPoints(nullptr, form.Handle(), reinterpret_cast<POINT*>(&button), 2);
  EXPECT_EQ(button.left, 195);  // 130 * 1.5
  EXPECT_EQ(button.top, 120);
  EXPECT_EQ(button.right - button.left, 113);  // 75 * 1.5, rounded
  // The font is asked for again because the change of DPI calls for another size, and the controls
  // must have been given the new handle as well.
  GetObjectW(form.Font(), sizeof font, &font);
  EXPECT_EQ(font.lfHeight, -16);
  EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(form.cbxFirst.Handle(), WM_GETFONT, 0, 0)), form.Font());
  // At the suggested place, with the form's client area at the new DPI.
  const RECT own = WindowRect(form.Handle());
  EXPECT_EQ(own.left, 10);
  EXPECT_EQ(own.top, 20);
  RECT client{};
  GetClientRect(form.Handle(), &client);
  EXPECT_EQ(client.right, 450);  // 300 * 1.5
  EXPECT_EQ(client.bottom, 180);
}

class TRadioForm : public TForm {
public:
  TRadioForm() : TForm({.Caption = u"Radio", .ClientSize = {200, 160}}) {}
  TLabel lblTitle{*this, {.Bounds = {8, 8, 180, 14}, .Text = u"Choose"}};
  TRadioButton rbA{*this, {.Bounds = {8, 28, 180, 17}, .Text = u"A", .GroupStart = true, .Checked = true}};
  // The check box sits between the radio buttons and is ticked, so a helper that counted it would
  // give wrong indexes.
  TCheckBox cbxBetween{*this, {.Bounds = {8, 48, 180, 17}, .Text = u"not a radio button", .Checked = true}};
  TRadioButton rbB{*this, {.Bounds = {8, 68, 180, 17}, .Text = u"B"}};
  TRadioButton rbC{*this, {.Bounds = {8, 88, 180, 17}, .Text = u"C"}};
};

TEST(RadioHelpers, TreatThePagesRadioButtonsAsOneChoice) {
  TRadioForm page;
  EXPECT_EQ(GetRadioIndex(page.Handle()), 0);
  // Index 1 is rbB, although the check box comes before it. Selecting it has to clear rbA and
  // leave the check box ticked.
  SetRadioIndex(page.Handle(), 1);
  EXPECT_FALSE(page.rbA.Checked());
  EXPECT_TRUE(page.rbB.Checked());
  EXPECT_FALSE(page.rbC.Checked());
  EXPECT_TRUE(page.cbxBetween.Checked());
  EXPECT_EQ(GetRadioIndex(page.Handle()), 1);

  // Setting a button from code does not clear its neighbours, so rbB and rbC are now both on.
  page.rbC.SetChecked(true);  // two on: the first counts
  EXPECT_EQ(GetRadioIndex(page.Handle()), 1);
  // An index of -1 clears the whole choice, and the same value is returned when no button is on.
  SetRadioIndex(page.Handle(), -1);
  EXPECT_EQ(GetRadioIndex(page.Handle()), -1);

  SetRadioCaptions(page.Handle(), {u"Left", u"Middle", u"Right"});
  EXPECT_EQ(page.rbA.Text(), u"Left");
  EXPECT_EQ(page.rbB.Text(), u"Middle");
  EXPECT_EQ(page.rbC.Text(), u"Right");
  EXPECT_EQ(page.cbxBetween.Text(), u"not a radio button");
  // With fewer captions than buttons, the remaining buttons keep their text.
  SetRadioCaptions(page.Handle(), {u"Only one"});
  EXPECT_EQ(page.rbA.Text(), u"Only one");
  EXPECT_EQ(page.rbB.Text(), u"Middle");
}

}  // namespace
