// The about window created for real with the program's language file and the rendered
// logo: its texts and links, links handed to the opener, the height that follows the text,
// the window freeing itself, a missing logo, and its looks.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "ClientSnapshot.h"
#include "TestFolders.h"
#include "WindowDriving.h"
#include "WindowShots.h"
#include "environment/win32/SystemEnvironment.h"
#include "environment/Product.h"
#include "resources/win32/ImageResource.h"
#include "resources/Language.h"
#include "ui/About.h"
#include "forms/FormStyle.h"
#include "ui/StyleTable.h"

namespace {

// Each UTF-16 unit is cut down to one char, so only ASCII text comes through intact. That is
// enough for the texts compared here and lets a failed check print them readably.
std::string Narrow(std::u16string_view text) { return std::string(text.begin(), text.end()); }

// A control's rectangle in its form's client area, in pixels.
RECT ClientRectOf(const TControl& Control) {
  RECT rect{};
  GetWindowRect(Control.Handle(), &rect);
  // GetWindowRect answers in screen coordinates, which the null source window stands for. The
  // rectangle is passed as two points, its top left and bottom right corners.
  MapWindowPoints(nullptr, Control.Form().Handle(), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

// Closes the window and lets it free itself, as the message loop would.
void CloseAndSettle(TfrmAbout& about) {
  // The window frees itself while the messages are pumped, so neither the reference nor any of its
  // controls may be used once this returns.
  about.Close(TModalResult::Cancel);
  for (int round = 0; round < 5; ++round) PumpMessages();
}

class About : public testing::Test {
protected:
  // The tests compare with English texts such as "&Close", so the language is loaded before any
  // window is made.
  void SetUp() override { LoadLanguage(RepositoryLanguageFile(), {}, u"en"); }

  // Gives a reference to a window that owns itself: a test doesn't delete it but has to close it
  // and pump messages.
  static TfrmAbout& Create() { return TfrmAbout::Create(nullptr, PictureFolder()); }

  // As a member it starts before SetUp and ends only after the test body, when the windows closed
  // there are gone.
  const TGdiplusSession m_Gdiplus;
};

TEST_F(About, ShowsTheNoticeTheLinksAndTheProgramsVersion) {
  TfrmAbout& about = Create();
  wchar_t caption[128];
  GetWindowTextW(about.Handle(), caption, 128);
  EXPECT_EQ(Narrow(FromWide(caption)), "About Corvanta Tapwell");
  EXPECT_EQ(Narrow(about.btnClose.Text()), "&Close");

  const std::string version = Narrow(about.lblVersion.Text());
  EXPECT_EQ(version, "Version: " + Narrow(GetVersionText()));
  // The comparison above would also hold if both sides lacked a version; the pattern insists on
  // four numbers with dots between them.
  EXPECT_TRUE(std::regex_match(version, std::regex(R"(Version: \d+\.\d+\.\d+\.\d+)"))) << version;

  // The label's text is markup. Parsing it separates what the user reads from the addresses behind
  // it, so both can be checked.
  const TLinkText shown = ParseLinkMarkup(about.lblCopyright.Text());
  EXPECT_EQ(Narrow(shown.Text),
            Narrow(std::u16string(NoticeLine) + u"\nHome page: " + std::u16string(HomePageAddress) +
                   u"\nQuestions and suggestions: " + std::u16string(SupportEmailAddress)));
  ASSERT_EQ(shown.Links.size(), 2u);
  EXPECT_EQ(Narrow(shown.Links[0].Url), Narrow(HomePageAddress));
  EXPECT_EQ(Narrow(shown.Links[1].Url), "mailto:" + Narrow(SupportEmailAddress));

  ShowAndSettle(about);
  EXPECT_EQ(GetFocus(), about.btnClose.Handle());  // Enter closes it, it opens no link
  CloseAndSettle(about);
}

TEST_F(About, ALinkClickedGoesToTheOpener) {
  TfrmAbout& about = Create();
  std::vector<std::string> opened;
  // Records the addresses instead of opening them. The function refers to the local list, so the
  // window is closed before the test returns.
  about.OpenLink = [&](const std::u16string& url) { opened.push_back(Narrow(url)); };
  ShowAndSettle(about);
  about.FocusControl(about.lblCopyright);
  const HWND label = about.lblCopyright.Handle();
  // Sent straight to the label, each key is handled before the call returns, and no message loop
  // can use Tab to leave the label. Enter opens the first link, Tab moves on to the second and
  // Space opens that one.
  SendMessageW(label, WM_KEYDOWN, VK_RETURN, 0);  // the first link has the focus
  SendMessageW(label, WM_KEYDOWN, VK_TAB, 0);
  SendMessageW(label, WM_KEYDOWN, VK_SPACE, 0);
  EXPECT_EQ(opened, (std::vector<std::string>{Narrow(HomePageAddress), "mailto:" + Narrow(SupportEmailAddress)}));
  CloseAndSettle(about);
}

TEST_F(About, TheHeightFollowsTheText) {
  const std::u16string line = u"A line of the notice that is long enough to need most of the width of the window.\n";
  int previousHeight = 0;
  for (const int lines : {1, 3, 8}) {
    SCOPED_TRACE(lines);
    TfrmAbout& about = Create();
    std::u16string text;
    for (int i = 0; i < lines; ++i) text += line;
    // Each line ends in a break, so the link gets a line of its own: the case with 1 line shows at
    // least 2, the one with 8 at least 9.
    about.lblCopyright.SetText(text + u"<a href=\"https://x.example\">link</a>");
    ShowAndSettle(about);

    const RECT label = ClientRectOf(about.lblCopyright), version = ClientRectOf(about.lblVersion),
               button = ClientRectOf(about.btnClose);
    // The ideal height is measured from the unscaled width and then scaled to pixels, hence the
    // tolerance of 1 below. Where the scale is 1 and the ideal is 100, the label is 104 high and
    // the version starts 112 below the label's top, 8 under its end.
    const int ideal = about.Scale(about.lblCopyright.IdealHeight(about.lblCopyright.Bounds().Width));
    EXPECT_NEAR(label.bottom - label.top, ideal + about.Scale(4), 1);
    EXPECT_NEAR(version.top, label.top + ideal + about.Scale(12), 1);
    EXPECT_NEAR(button.top, version.bottom + about.Scale(2), 1);
    RECT client{};
    GetClientRect(about.Handle(), &client);
    EXPECT_NEAR(client.bottom, button.bottom + about.Scale(8), 1);
    // The width is the same for every text; only the height gives way.
    EXPECT_EQ(client.right, about.Scale(496));
    EXPECT_GT(client.bottom, previousHeight);  // more text, a taller window
    previousHeight = client.bottom;
    CloseAndSettle(about);
  }
}

TEST_F(About, FreesItselfOnceClosed) {
  const struct {
    const char* name;
    UINT message;
    WPARAM key;
  } ways[] = {{"Esc", WM_KEYDOWN, VK_ESCAPE}, {"Enter", WM_KEYDOWN, VK_RETURN}, {"close box", WM_CLOSE, 0}};
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    TfrmAbout& about = Create();
    // Kept apart from the form, because the last check runs when the form no longer exists.
    const HWND window = about.Handle();
    // Posted before the modal loop runs, the message waits in the queue until that loop takes it.
    // Keys go to the close button, WM_CLOSE to the window itself.
    PostMessageW(way.message == WM_CLOSE ? window : about.btnClose.Handle(), way.message, way.key, 0);
    EXPECT_EQ(ShowModalWithin(about), TModalResult::Cancel);
    EXPECT_TRUE(IsWindow(window));  // not while its caller may still be looking at it
    for (int round = 0; round < 5; ++round) PumpMessages();
    EXPECT_FALSE(IsWindow(window));
  }
}

TEST_F(About, WithoutItsLogoTheWindowIsNotMade) {
  const std::filesystem::path empty = std::filesystem::temp_directory_path() / "tapwell-about-no-logo";
  // The folder exists but holds nothing, so it is the missing picture that makes creation fail.
  std::filesystem::create_directories(empty);
  try {
    TfrmAbout::Create(nullptr, empty.u16string() + u"\\");
    ADD_FAILURE() << "made without a logo";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find("Logo.png"), std::string::npos) << error.what();
  }
  // Looks for the caption among all top-level windows, so a half-made window left behind by the
  // exception would be found.
  EXPECT_EQ(FindWindowW(nullptr, L"About Corvanta Tapwell"), nullptr);
  std::filesystem::remove(empty);
}

TEST_F(About, Screenshots) {
  for (const auto& [style, file] : {std::pair{u"Cyan Night", u"about-window-cyan-night"},
                                    std::pair{u"Windows", u"about-window-windows"}}) {
    ASSERT_TRUE(TrySetStyle(style));
    TfrmAbout& about = Create();
    ShowAndSettle(about);
    SaveScreenshot(about.Handle(), file);
    CloseAndSettle(about);
  }
  // The style outlives the test, so the system's is put back for the tests that follow.
  TrySetStyle(SystemStyleName);
}

}  // namespace
