// The recording window created for real with the program's language file and pictures,
// recording through a real dispatcher that is handed key events as the hooks would: its
// two layouts, what it keeps or discards by the way it closes, the full buffer, its looks.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TestFolders.h"
#include "WindowShots.h"
#include "engine/TaskList.h"
#include "engine/Dispatcher.h"
#include "engine/InputSite.h"
#include "WindowDriving.h"
#include "engine/ProfileManager.h"
#include "environment/win32/SystemEnvironment.h"
#include "model/Settings.h"
#include "model/VirtualKeyUtils.h"
#include "platform/win32/Win32Platform.h"
#include "ui/RecordingWindow.h"
#include "resources/win32/ImageResource.h"
#include "resources/Language.h"
#include "forms/FormStyle.h"
#include "ui/StyleTable.h"
#include "forms/UiThread.h"

namespace {

// A key code holds the virtual key from bit 12 upwards and the scan code below it: 0x7B shifted by
// 12, with 0x58 in the low bits, is 0x7B058. Modifiers are added as further bits.
constexpr uint32_t F12 = (VK_F12 << 12) | 0x58;
// Left, top, right and bottom in screen coordinates, a button 120 wide and 28 high. The window
// places itself by it.
constexpr RECT RecordButton{300, 200, 420, 228};

void UseLanguage(const char16_t* code) {
  const std::u16string args[] = {std::u16string(u"/Lang=") + code};
  LoadLanguage(RepositoryLanguageFile(), args, u"en");
}

// The size is in pixels, so the tests compare it with scaled layout numbers.
SIZE ClientSizeOf(const TForm& form) {
  RECT client{};
  GetClientRect(form.Handle(), &client);
  return {client.right, client.bottom};
}

class RecordingWindow : public testing::Test {
protected:
  void SetUp() override {
    UseLanguage(u"en");
    InitKeyTables(m_Platform);
    // The key states live outside the fixture. They are cleared before and after each test, so
    // that a key left down in one does not count as held in the next.
    ResetKeyStates();
    m_Settings.RecordHotkey = F12;
  }
  void TearDown() override {
    ResetKeyStates();
  }

  std::unique_ptr<TfrmActionRecorder> Window() {
    auto window = std::make_unique<TfrmActionRecorder>(nullptr, RecordButton, m_Input, m_Settings,
                                                       [this](std::u16string_view text, uint32_t flags) {
                                                         m_Messages.push_back(std::u16string(text) + u" / " +
                                                                              FromWide(std::to_wstring(flags)));
                                                         return IDOK;
                                                       });
    window->OnRecorded = [this](int32_t count) { m_Counts.push_back(count); };
    return window;
  }

  // A key as the keyboard hook hands it to the dispatcher; true when it was swallowed.
  bool Key(uint32_t vk, uint32_t scan, bool down) {
    return m_Dispatcher.KeyboardHookProc(0, {vk, scan, down ? 0u : 0x80u, GetTickCount(), 0}) == THookDecision::Swallow;
  }
  // The records and the count reach the window from the message loop, after the hook.
  static void Pump() { RunQueuedMessages(); }
  void Press(uint32_t vk, uint32_t scan) {
    Key(vk, scan, true);
    Key(vk, scan, false);
  }

  // Runs the recording; Inside runs from its modal loop once the window is up. A window
  // that does not close in time is cancelled, so that a fault fails instead of hanging.
  TModalResult Record(TfrmActionRecorder& window, TRecordMode mode, TCommandInput& events,
                      std::function<void()> inside) {
    // Queued before the call to Record, which returns only when the window has closed. Code placed
    // after that call would come too late to press a key or a button.
    RunLater(std::move(inside));
    // The timer has its own callback, which posts WM_CLOSE and so takes the way of the close box.
    // It is stopped afterwards so that it cannot fire for a later step.
    SetTimer(window.Handle(), 1, 20000, [](HWND w, UINT, UINT_PTR, DWORD) { PostMessageW(w, WM_CLOSE, 0, 0); });
    const TModalResult result = window.Record(mode, events);
    KillTimer(window.Handle(), 1);
    return result;
  }

  TWin32Platform m_Platform;
  THookProfileList m_Profiles;
  TProfileResolver m_Resolver{m_Platform, m_Profiles};
  THookTaskList m_Tasks{m_Platform};
  THookDispatcher m_Dispatcher{m_Platform, m_Resolver, m_Tasks};
  TSameThreadInputSite m_Input{m_Dispatcher};
  // Stands before the pictures so that it is constructed before them and destroyed after them.
  const TGdiplusSession m_Gdiplus;
  const TImageResources m_Images{PictureFolder(), [](auto, auto, auto) { return IDOK; }};
  const TDrawingTools m_Tools{false};
  TConfigures m_Settings;
  std::vector<std::u16string> m_Messages;
  std::vector<int32_t> m_Counts;
};

TEST_F(RecordingWindow, SitsOverTheRecordButtonWithTheLanguagesTexts) {
  const auto window = Window();
  RECT frame{};
  GetWindowRect(window->Handle(), &frame);
  EXPECT_EQ(frame.left, RecordButton.left - 1);
  EXPECT_EQ(frame.top, RecordButton.top - 1);
  wchar_t caption[64];
  GetWindowTextW(window->Handle(), caption, 64);
  EXPECT_EQ(FromWide(caption), ProductTitle);
  EXPECT_EQ(window->btnOK.Title(), LookupText(u"Stop Recording"));
  EXPECT_EQ(window->btnCancel.Title(), u"Cancel") << "no access key where every key is recorded";
  EXPECT_NE(GetClassLongPtrW(window->Handle(), GCL_STYLE) & (CS_HREDRAW | CS_VREDRAW), 0u);
}

TEST_F(RecordingWindow, KeyModeIs250WideAndTheFirstEventEnablesStop) {
  const auto window = Window();
  window->InitForKey();
  EXPECT_EQ(ClientSizeOf(*window).cx, window->Scale(250));
  EXPECT_EQ(ClientSizeOf(*window).cy, window->Scale(28 + 74));
  EXPECT_EQ(window->btnOK.Bounds().Top, 36);
  EXPECT_EQ(window->btnCancel.Bounds().Top, 36);
  EXPECT_FALSE(window->lblHotkey.Visible());
  EXPECT_FALSE(window->tmrBlinkHotkey.Enabled());
  const struct {
    int32_t count;
    const char16_t* text;
    bool stop;
  } counts[] = {{0, u"0 events recorded.", false}, {1, u"1 event recorded.", true}, {8192, u"8192 events recorded.", true}};
  for (const auto& c : counts) {
    SCOPED_TRACE(c.count);
    window->HintCount(c.count);
    EXPECT_EQ(window->lblInfo.Text(), c.text);
    EXPECT_EQ(window->btnOK.Enabled(), c.stop);
    EXPECT_EQ(ClientSizeOf(*window).cx, window->Scale(250)) << "a multi-key window keeps its width";
  }
}

TEST_F(RecordingWindow, TrackModeFitsItsWidthToTheHintAndBlinksTheHotkey) {
  const auto window = Window();
  window->InitForMouse(F12);
  EXPECT_EQ(window->lblInfo.Text(), LookupText(u"Record Start"));
  EXPECT_EQ(window->lblHotkey.Text(), TKeyUtil(F12).ToString());
  // In this mode the hotkey ends the recording, so there is no stop button; cancel remains.
  EXPECT_FALSE(window->btnOK.Visible());
  EXPECT_TRUE(window->tmrBlinkHotkey.Enabled());
  EXPECT_EQ(ClientSizeOf(*window).cy, window->Scale(102)) << "the height stays";

  // Waiting, then counting with the stop hint, then a longer count: each fits its text.
  const struct {
    int32_t count;  // -1: waiting for the hotkey
    std::u16string text;
    int cancelMargin;
  } stages[] = {
      {-1, LookupText(u"Record Start"), 8},
      {0, u"0 events recorded." + LookupText(u"Record Stop"), 10},
      {123456, u"123456 events recorded." + LookupText(u"Record Stop"), 10},
  };
  int previousWidth = 0;
  for (const auto& stage : stages) {
    SCOPED_TRACE(stage.count);
    // The first stage is the state InitForMouse left, so HintCount must not be called for it.
    if (stage.count >= 0) window->HintCount(stage.count);
    EXPECT_EQ(window->lblInfo.Text(), stage.text);
    // All positions follow from the label's width plus 28. A label 200 wide gives a window of 228;
    // a hotkey text 60 wide then starts at (228 - 60) / 2 = 84, and cancel at 228 - 100 - 10 =
    // 118, or at 120 while waiting, when the margin is 8.
    const int width = window->lblInfo.Bounds().Width + 28;
    EXPECT_EQ(width, TextWidth(window->lblInfo) + 28);
    EXPECT_GT(width, previousWidth) << "a longer text widens the window";
    previousWidth = width;
    EXPECT_EQ(ClientSizeOf(*window).cx, window->Scale(width));
    EXPECT_EQ(window->lblHotkey.Bounds().Left, (width - window->lblHotkey.Bounds().Width) / 2);
    EXPECT_EQ(window->btnCancel.Bounds().Left, width - 100 - stage.cancelMargin);
  }

  std::vector<bool> shown;
  for (int tick = 0; tick < 4; ++tick) {
    // The handler is called directly, so the blinking is checked without waiting for the timer.
    // The first tick shows the hotkey, the next hides it.
    window->tmrBlinkHotkey.OnTimer();
    shown.push_back(window->lblHotkey.Visible());
  }
  EXPECT_EQ(shown, (std::vector<bool>{true, false, true, false}));
}

// The way a multi-key recording ends decides what is kept.
TEST_F(RecordingWindow, MultiKeyRecordingKeepsItsKeysOnlyWhenStopped) {
  const struct {
    const char* name;
    bool stop;  // the stop button, else cancel
    TModalResult result;
    int32_t kept;
  } ends[] = {{"stop", true, TModalResult::OK, 4}, {"cancel", false, TModalResult::Cancel, 0}};
  for (const auto& end : ends) {
    SCOPED_TRACE(end.name);
    m_Counts.clear();
    // Set before the window is created, as the window receives the settings in its constructor.
    m_Settings.Mutikey = MutikeyRecordDelays;
    const auto window = Window();
    TCommandInput events;
    // After a cancel the list has to be empty, not back at this one entry.
    events.Add(TInputData{});  // what the list held before is replaced
    bool stopWasOff = false;
    const TModalResult result = Record(*window, TRecordMode::MultiKey, events, [&] {
      // Read before the first key, and checked after the window has closed.
      stopWasOff = !window->btnOK.Enabled();
      EXPECT_TRUE(m_Dispatcher.HasEventRecorder());
      Press('A', 0x1E);
      Press(VK_F12, 0x58);  // the record hotkey means nothing here
      EXPECT_TRUE(m_Counts.empty()) << "the list is told after the hook, not inside it";
      Pump();
      // Four events arrived before the loop turned, and they are reported as a single count of 4,
      // not as 1, 2, 3, 4.
      EXPECT_EQ(m_Counts, std::vector<int32_t>{4}) << "once per turn of the loop";
      EXPECT_TRUE(window->btnOK.Enabled());
      EXPECT_EQ(window->lblInfo.Text(), u"4 events recorded.");
      (end.stop ? window->btnOK : window->btnCancel).Click();
    });
    EXPECT_TRUE(stopWasOff);
    EXPECT_EQ(result, end.result);
    EXPECT_EQ(events.FCount, end.kept);
    // Cancelling empties the caller's list but sends no further count.
    EXPECT_EQ(m_Counts.back(), 4);
    EXPECT_FALSE(m_Dispatcher.HasEventRecorder()) << "stopped once the window closed";
    if (end.kept == 4) {
      // The order is A down, A up, F12 down, F12 up, so index 2 is the hotkey going down, recorded
      // like any other key.
      EXPECT_EQ(events.Get(2)->m_VirtualKey, VK_F12);
    }
  }
}

// A key sequence ends by keyboard too: Enter or Esc held alone for a second stops it
// (keeping what came before) or cancels it, and is not recorded; tapped, it is a key.
TEST_F(RecordingWindow, HeldEnterStopsAndHeldEscCancelsAKeySequenceWhileATapIsRecorded) {
  const struct {
    const char* name;
    uint32_t vk, scan;
    bool held;
    TModalResult result;
    int32_t kept;
  } cases[] = {
      {"Enter held", VK_RETURN, 0x1C, true, TModalResult::OK, 2},
      {"Esc held", VK_ESCAPE, 0x01, true, TModalResult::Cancel, 0},
      {"Enter tapped, with a repeat", VK_RETURN, 0x1C, false, TModalResult::OK, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto window = Window();
    TCommandInput events;
    const TModalResult result = Record(*window, TRecordMode::MultiKey, events, [&] {
      Press('A', 0x1E);
      Key(c.vk, c.scan, true);
      Key(c.vk, c.scan, true);  // the keyboard's repeat
      if (!c.held) {
        Key(c.vk, c.scan, false);
        Pump();
        window->btnOK.Click();
      }
    });
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(events.FCount, c.kept);
    if (c.kept >= 2) {
      EXPECT_EQ(events.Get(1)->m_VirtualKey, 'A');
    }
  }
}

TEST_F(RecordingWindow, TrackRecordsBetweenTwoHotkeyPressesAndCancelDiscards) {
  const struct {
    const char* name;
    bool cancel;  // the cancel button instead of the second hotkey press
    TModalResult result;
    int32_t kept;
  } ends[] = {{"hotkey", false, TModalResult::OK, 2}, {"cancel", true, TModalResult::Cancel, 0}};
  for (const auto& end : ends) {
    SCOPED_TRACE(end.name);
    m_Settings.Record = RecordKeys;
    const auto window = Window();
    TCommandInput events;
    const TModalResult result = Record(*window, TRecordMode::Track, events, [&] {
      // The recorder is in place but waits for the hotkey. Of the whole sequence B, F12, A, F12
      // only the two events of A count; both hotkey presses are left out.
      Press('B', 0x30);  // before the hotkey: nothing
      EXPECT_EQ(window->lblInfo.Text(), LookupText(u"Record Start"));
      Press(VK_F12, 0x58);
      Pump();
      EXPECT_EQ(window->lblInfo.Text(), u"0 events recorded." + LookupText(u"Record Stop"));
      Press('A', 0x1E);
      Pump();
      EXPECT_EQ(window->lblInfo.Text(), u"2 events recorded." + LookupText(u"Record Stop"));
      if (end.cancel) {
        window->btnCancel.Click();
      } else {
        // The second press closes the window by itself with OK, without a button.
        Press(VK_F12, 0x58);
      }
    });
    EXPECT_EQ(result, end.result);
    EXPECT_EQ(events.FCount, end.kept);
    if (end.kept > 0) {
      // With A in front and a count of 2, neither B nor the hotkey can have slipped in.
      EXPECT_EQ(events.Get(0)->m_VirtualKey, 'A');
    }
    EXPECT_FALSE(m_Dispatcher.HasEventRecorder());
  }
}

TEST_F(RecordingWindow, TheEventAfter8192EndsTheRecordingWithBufferFullOnceTheHookReturned) {
  const auto window = Window();
  TCommandInput events;
  // Starts at a value the check for 0 rejects, so the test fails if the steps inside the recording
  // did not run.
  size_t messagesInsideTheHook = 99;
  bool recorderGoneAtOnce = false;
  const TModalResult result = Record(*window, TRecordMode::MultiKey, events, [&] {
    // Even steps press the key and odd ones release it. The limit of 8192 is even, so the last
    // accepted event is a release.
    for (int32_t i = 0; i < MaxRecordedEvents; ++i) Key('A', 0x1E, i % 2 == 0);
    Pump();
    EXPECT_EQ(window->lblInfo.Text(), u"8192 events recorded.");
    EXPECT_TRUE(m_Dispatcher.HasEventRecorder()) << "8192 events are accepted";
    // Event 8193. The recorder is removed within this call, while the message has to wait: a box
    // opened inside a keyboard hook would hold up the keyboard input.
    Key('A', 0x1E, true);
    recorderGoneAtOnce = !m_Dispatcher.HasEventRecorder();
    messagesInsideTheHook = m_Messages.size();
    window->btnOK.Click();  // too late: a full recording is discarded however it closes
  });
  EXPECT_TRUE(recorderGoneAtOnce);
  EXPECT_EQ(messagesInsideTheHook, 0u) << "no message box inside the hook";
  // By now the modal loop has turned and the message was shown exactly once.
  EXPECT_EQ(m_Messages, std::vector<std::u16string>{LookupText(u"Buffer Full") + u" / 16"});
  EXPECT_EQ(result, TModalResult::Cancel);
  EXPECT_EQ(events.FCount, 0);
  EXPECT_EQ(m_Counts.back(), MaxRecordedEvents) << "the full recording's last record is never shown";
}

TEST_F(RecordingWindow, Screenshots) {
  const struct {
    std::u16string_view style;
    const char16_t* suffix;
  } looks[] = {{u"Cyan Night", u"cyan-night"}, {u"Windows", u"windows"}};
  for (const auto& look : looks) {
    ASSERT_TRUE(TrySetStyle(look.style));
    {
      const auto keys = Window();
      keys->InitForKey();
      keys->HintCount(3);
      ShowAndSettle(*keys);
      SaveScreenshot(keys->Handle(), std::u16string(u"recording-window-keys-") + look.suffix);
    }
    // -1 leaves the track window waiting for its hotkey; 42 shows it counting.
    for (const int32_t count : {-1, 42}) {
      const auto track = Window();
      // Three keys joined in one code give a longer hotkey text than F12 alone.
      track->InitForMouse(ModifierControl | ModifierShift | F12);
      if (count >= 0) track->HintCount(count);
      ShowAndSettle(*track);
      SaveScreenshot(track->Handle(), std::u16string(u"recording-window-track-") +
                                          (count < 0 ? u"waiting-" : u"counting-") + look.suffix);
    }
  }
  // The style would otherwise stay in force for the tests that follow.
  TrySetStyle(SystemStyleName);
}

}  // namespace
