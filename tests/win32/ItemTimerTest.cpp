// The delay popup created for real with the program's language file: the tip with both
// start times, live changes once shown, its place under a row, how it closes, its looks.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "TestFolders.h"
#include "WindowDriving.h"
#include "WindowShots.h"
#include "resources/win32/ImageResource.h"
#include "resources/Language.h"
#include "ui/ItemTimer.h"
#include "forms/FormStyle.h"
#include "ui/StyleTable.h"

namespace {

void UseLanguage(const char16_t* code) {
  const std::u16string args[] = {std::u16string(u"/Lang=") + code};
  LoadLanguage(RepositoryLanguageFile(), args, u"en");
}

class ItemTimer : public testing::Test {
protected:
  void SetUp() override {
    // m_Popup is built before SetUp runs, so the language comes after it. The tests compare with
    // English texts only once InitForm has filled the labels.
    UseLanguage(u"en");
    m_Popup.OnTimerChanged = [this](int32_t index, int32_t time) { m_Changes.emplace_back(index, time); };
  }

  TfrmItemTimer m_Popup{nullptr};
  std::vector<std::pair<int32_t, int32_t>> m_Changes;
};

TEST_F(ItemTimer, TipShowsThePreviousAndTheChosenStart) {
  // The second start is the sum of start and time: 1200 + 200 gives 1400 ms, shown as 1.40 s. The
  // last row takes the largest delay the editor keeps, 10'000'000.
  const struct {
    int32_t index, start, time;
    const char16_t* tip;
  } cases[] = {
      {0, 0, 350, u"Previous event starts at 0 ms (0.00 s).\nThis event starts at 350 ms (0.35 s)."},
      {3, 1200, 200, u"Previous event starts at 1200 ms (1.20 s).\nThis event starts at 1400 ms (1.40 s)."},
      {7, 86'400'000, 10'000'000,
       u"Previous event starts at 86400000 ms (86400.00 s).\nThis event starts at 96400000 ms (96400.00 s)."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    m_Popup.InitForm(c.index, c.start, c.time);
    EXPECT_EQ(m_Popup.Delay(), c.time);
    EXPECT_EQ(m_Popup.edDelay.Text(), FromWide(std::to_wstring(c.time)));
    EXPECT_EQ(m_Popup.lblTips.Text(), c.tip);
  }
  // InitForm has put three delays into the editor by now, and none of them may count as a user's
  // change.
  EXPECT_TRUE(m_Changes.empty()) << "loading passes nothing on";
  EXPECT_EQ(m_Popup.lblTitle.Text(), LookupText(u"Delay between event"));
  EXPECT_EQ(m_Popup.lblMilliseconds.Text(), LookupText(u"Milliseconds"));
  EXPECT_EQ(m_Popup.btnOK.Text(), LookupText(u"OK"));
}

TEST_F(ItemTimer, EveryChangeOnceShownReachesTheEditorAndTheTip) {
  m_Popup.InitForm(3, 1200, 200);
  m_Popup.Show();
  // Stands for typing 500 digit by digit: the values on the way, 5 and 50, are reported too,
  // without waiting for the final one.
  m_Popup.edDelay.SetText(u"5");
  m_Popup.edDelay.SetText(u"50");
  m_Popup.edDelay.SetText(u"500");
  EXPECT_EQ(m_Popup.lblTips.Text(), u"Previous event starts at 1200 ms (1.20 s).\nThis event starts at 1700 ms (1.70 s).");
  // Sent rather than posted, so the step from 500 to 600 is done before the next line and no
  // message loop is needed.
  SendMessageW(m_Popup.edDelay.Handle(), WM_KEYDOWN, VK_UP, 0);  // one step of the arrows
  m_Popup.edDelay.SetText(u"200");                              // back to the old value: still a change
  m_Popup.edDelay.SetText(u"99999999");                         // beyond the range
  EXPECT_EQ(m_Changes, (std::vector<std::pair<int32_t, int32_t>>{
                           {3, 5}, {3, 50}, {3, 500}, {3, 600}, {3, 200}, {3, 10'000'000}}));
}

TEST_F(ItemTimer, SitsCentredUnderTheRowWithoutACaption) {
  RECT frame{};
  GetWindowRect(m_Popup.Handle(), &frame);
  const int width = frame.right - frame.left;
  // The second row is narrower than the popup. With a popup 282 wide, the left edge is 40 + (1 -
  // 282) / 2 = -100: it stays centred and is not pushed back onto the screen.
  for (const RECT row : {RECT{100, 300, 500, 336}, RECT{40, 90, 41, 126}}) {
    m_Popup.PlaceUnder(row);
    GetWindowRect(m_Popup.Handle(), &frame);
    EXPECT_EQ(frame.left, row.left + (row.right - row.left - width) / 2);
    EXPECT_EQ(frame.top, row.bottom);
  }
  RECT client{};
  GetClientRect(m_Popup.Handle(), &client);
  EXPECT_EQ(client.right, m_Popup.Scale(280));
  EXPECT_EQ(client.bottom, m_Popup.Scale(100));
  // WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so equality with WS_BORDER alone also proves
  // that the dialog frame bit is absent.
  EXPECT_EQ(GetWindowLongW(m_Popup.Handle(), GWL_STYLE) & WS_CAPTION, WS_BORDER) << "a thin border, no caption bar";
}

TEST_F(ItemTimer, EnterAndEscOnlyEndThePopup) {
  for (const WPARAM key : {VK_RETURN, VK_ESCAPE}) {
    SCOPED_TRACE(key);
    m_Popup.InitForm(1, 100, 40);
    m_Popup.Show();
    m_Popup.edDelay.SetText(u"70");
    // Posted before the modal loop exists: the key waits in the queue until that loop takes it.
    PostMessageW(m_Popup.edDelay.Handle(), WM_KEYDOWN, key, 0);
    EXPECT_EQ(ShowModalWithin(m_Popup), TModalResult::OK);
    // 70 was reported when the text was set. Esc must not add a later report that brings back the
    // 40 from InitForm.
    EXPECT_EQ(m_Changes.back(), std::make_pair(1, 70)) << "no undo";
  }
}

TEST_F(ItemTimer, Screenshots) {
  const TGdiplusSession gdiplus;
  const struct {
    std::u16string_view style;
    const char16_t* file;
  } looks[] = {{u"Cyan Night", u"delay-popup-cyan-night"}, {u"Windows", u"delay-popup-windows"}};
  for (const auto& look : looks) {
    ASSERT_TRUE(TrySetStyle(look.style));
    // A popup of its own for each look, created after the style is set, in place of the fixture's,
    // which was created before.
    TfrmItemTimer popup(nullptr);
    popup.InitForm(4, 2350, 1250);
    popup.PlaceUnder({200, 200, 600, 236});
    ShowAndSettle(popup);
    SaveScreenshot(popup.Handle(), look.file);
  }
  // The style is shared by the whole program, so later tests would otherwise run under the last
  // look.
  TrySetStyle(SystemStyleName);
}

}  // namespace
