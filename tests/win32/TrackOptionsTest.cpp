// The two recording option dialogs created for real with the program's language file: what
// they open with, their OK rules, what OK stores and Cancel leaves, and their looks.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "TestFolders.h"
#include "WindowDriving.h"
#include "WindowShots.h"
#include "engine/TaskList.h"
#include "engine/Dispatcher.h"
#include "engine/InputSite.h"
#include "engine/ProfileManager.h"
#include "environment/win32/SystemEnvironment.h"
#include "model/Settings.h"
#include "model/VirtualKeyUtils.h"
#include "platform/win32/Win32Platform.h"
#include "ui/KeySequenceOptions.h"
#include "ui/TrackOptions.h"
#include "resources/win32/ImageResource.h"
#include "resources/Language.h"
#include "forms/FormStyle.h"
#include "ui/StyleTable.h"

namespace {

// A hotkey value keeps the scan code in the low 12 bits and the virtual key above it: VK_F12 is
// 0x7B, so this is 0x7B058.
constexpr uint32_t F12 = (VK_F12 << 12) | 0x58;
// Built the same way, 'R' being 0x52: 0x52013 with the Ctrl modifier bit added. The hook test
// below feeds in the same key and scan codes and expects this value.
constexpr uint32_t CtrlR = ModifierControl | ('R' << 12) | 0x13;

// Picks the language through a "/Lang=" argument, so the dialogs and the LookupText calls in the
// checks read the same texts.
void UseLanguage(const char16_t* code) {
  const std::u16string args[] = {std::u16string(u"/Lang=") + code};
  LoadLanguage(RepositoryLanguageFile(), args, u"en");
}

// Sent, not posted: the click has been handled when this returns, so the caller can check the
// result at once.
void Click(const TCheckBox& box) { SendMessageW(box.Handle(), BM_CLICK, 0, 0); }

class RecordOptions : public testing::Test {
protected:
  void SetUp() override {
    UseLanguage(u"en");
    InitKeyTables(m_Platform);
    // The key states live outside the fixture, so they are cleared before and after each test; a
    // key left down by one test would otherwise count as held in the next.
    ResetKeyStates();
  }
  void TearDown() override {
    ResetKeyStates();
  }

  std::unique_ptr<TfrmRecordOptions> Track(int32_t record, uint32_t hotkey) {
    m_Settings.Record = record;
    m_Settings.RecordHotkey = hotkey;
    return std::make_unique<TfrmRecordOptions>(nullptr, m_Settings, m_Input, m_Platform);
  }

  TWin32Platform m_Platform;
  THookProfileList m_Profiles;
  TProfileResolver m_Resolver{m_Platform, m_Profiles};
  THookTaskList m_Tasks{m_Platform};
  THookDispatcher m_Dispatcher{m_Platform, m_Resolver, m_Tasks};
  TSameThreadInputSite m_Input{m_Dispatcher};
  TConfigures m_Settings;
};

TEST_F(RecordOptions, TrackDialogOpensWithTheOptionsAndLeavesOkAsItIs) {
  // The movement box shows its own bit, but is enabled only while the mouse is recorded. With keys
  // and movement set and the mouse off, it is therefore ticked and disabled at once.
  const struct {
    int32_t record;
    uint32_t hotkey;
    bool key, mouse, move, moveEnabled;
  } cases[] = {
      {RecordKeys | RecordMouse, F12, true, true, false, true},
      {RecordKeys | RecordMouse | RecordMouseMove, CtrlR, true, true, true, true},
      {RecordKeys | RecordMouseMove, F12, true, false, true, false},  // from an edited file
      {0, F12, false, false, false, false},
      {RecordMouse, ModifierControl, false, true, false, true},  // a hotkey without a key
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.record);
    const auto dialog = Track(c.record, c.hotkey);
    EXPECT_EQ(dialog->cbxKey.Checked(), c.key);
    EXPECT_EQ(dialog->cbxMouse.Checked(), c.mouse);
    EXPECT_EQ(dialog->cbxMove.Checked(), c.move);
    EXPECT_EQ(dialog->cbxMove.Enabled(), c.moveEnabled);
    EXPECT_EQ(dialog->RecordHotkeyInput.HotKey().m_Value, c.hotkey);
    EXPECT_EQ(dialog->RecordHotkeyInput.Text(), TKeyUtil(c.hotkey).ToString());
    // The last two rows would break the OK rule, one with nothing to record and one with a hotkey
    // that has no key, yet the button starts enabled.
    EXPECT_TRUE(dialog->btnOK.Enabled()) << "the rule applies to changes only";
  }
  const auto dialog = Track(RecordKeys, F12);
  EXPECT_EQ(dialog->cbxKey.Text(), LookupText(u"Record Keys"));
  EXPECT_EQ(dialog->cbxMouse.Text(), LookupText(u"Record Mouse"));
  EXPECT_EQ(dialog->cbxMove.Text(), LookupText(u"Record Mouse Move"));
  EXPECT_EQ(dialog->lblHotkey.Text(), LookupText(u"Record Hotkey"));
  EXPECT_EQ(dialog->btnOK.Text(), LookupText(u"OK"));
  EXPECT_EQ(dialog->btnCancel.Text(), LookupText(u"Cancel"));
  RECT client{};
  GetClientRect(dialog->Handle(), &client);
  // A client rectangle starts at 0, 0, so right and bottom are its width and height. The expected
  // size goes through Scale to hold at other screen resolutions too.
  EXPECT_EQ(client.right, dialog->Scale(320));
  EXPECT_EQ(client.bottom, dialog->Scale(260));
}

// Clicks from keys and mouse on with F12, then OK: the button's state after the clicks and
// what OK stored.
TEST_F(RecordOptions, TrackDialogOkRulesAndWhatOkStores) {
  // OK needs keys or mouse ticked, and a hotkey with a real key. Movement alone is not enough, and
  // it is stored only together with the mouse: from all three bits, turning the mouse off leaves
  // the movement tick in place, disables its box and stores RecordKeys alone. Turning the mouse on
  // again makes the kept tick count.
  const struct {
    const char* name;
    int32_t record;
    bool clickKey, clickMouse, clickMove;
    uint32_t hotkey;  // stored into the input after the clicks; 0: unchanged
    bool ok, moveEnabled;
    int32_t stored;
  } cases[] = {
      {"nothing changed", RecordKeys | RecordMouse, false, false, false, 0, true, true, RecordKeys | RecordMouse},
      {"keys off", RecordKeys | RecordMouse, true, false, false, 0, true, true, RecordMouse},
      {"mouse off", RecordKeys | RecordMouse, false, true, false, 0, true, false, RecordKeys},
      {"both off", RecordKeys | RecordMouse, true, true, false, 0, false, false, 0},
      {"movement on", RecordKeys | RecordMouse, false, false, true, 0, true, true, RecordKeys | RecordMouse | RecordMouseMove},
      {"mouse off keeps the movement tick but stores no movement", RecordKeys | RecordMouse | RecordMouseMove, false,
       true, false, 0, true, false, RecordKeys},
      {"mouse back on brings the movement back", RecordKeys | RecordMouseMove, false, true, false, 0, true, true,
       RecordKeys | RecordMouse | RecordMouseMove},
      {"a hotkey without a key", RecordKeys, false, false, false, ModifierControl, false, false, RecordKeys},
      {"a hotkey with a key", RecordKeys, false, false, false, CtrlR, true, false, RecordKeys},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto dialog = Track(c.record, F12);
    // Read before the clicks, to show later that clicking the other boxes has not changed it.
    const bool moveTick = dialog->cbxMove.Checked();
    dialog->Show();
    if (c.clickKey) Click(dialog->cbxKey);
    if (c.clickMouse) Click(dialog->cbxMouse);
    if (c.clickMove) Click(dialog->cbxMove);
    // Storing a hotkey runs the OK rule again: ModifierControl alone turns the button off, CtrlR
    // leaves it on.
    if (c.hotkey != 0) dialog->RecordHotkeyInput.StoreHotKey(c.hotkey);
    EXPECT_EQ(dialog->btnOK.Enabled(), c.ok);
    EXPECT_EQ(dialog->cbxMove.Enabled(), c.moveEnabled);
    if (!c.clickMove) {
      EXPECT_EQ(dialog->cbxMove.Checked(), moveTick) << "the movement tick stays";
    }
    EXPECT_EQ(m_Settings.Record, c.record) << "nothing stored before OK";
    // Called in the rows with a disabled button too, and it stores there as well: "both off" ends
    // with 0 in Record.
    dialog->btnOK.Click();
    EXPECT_EQ(dialog->ModalResult(), TModalResult::OK);
    EXPECT_EQ(m_Settings.Record, c.stored);
    EXPECT_EQ(m_Settings.RecordHotkey, c.hotkey != 0 ? c.hotkey : F12);
  }
}

// The hotkey comes from the keyboard hook while the input has the focus; Cancel and Esc
// keep every option.
TEST_F(RecordOptions, TrackDialogTakesTheHotkeyFromTheHookAndCancelKeepsTheOptions) {
  for (const bool ok : {true, false}) {
    SCOPED_TRACE(ok ? "OK" : "Esc");
    const auto dialog = Track(RecordKeys | RecordMouse, F12);
    dialog->Show();
    dialog->FocusControl(dialog->RecordHotkeyInput);
    ASSERT_TRUE(m_Dispatcher.HasKeyRecorder());
    m_Dispatcher.KeyboardHookProc(0, {VK_LCONTROL, 0x1D, 0, GetTickCount(), 0});
    m_Dispatcher.KeyboardHookProc(0, {'R', 0x13, 0, GetTickCount(), 0});
    m_Dispatcher.KeyboardHookProc(0, {'R', 0x13, 0x80, GetTickCount(), 0});
    m_Dispatcher.KeyboardHookProc(0, {VK_LCONTROL, 0x1D, 0x80, GetTickCount(), 0});
    RunQueuedMessages();
    EXPECT_EQ(dialog->RecordHotkeyInput.HotKey().m_Value, CtrlR);
    Click(dialog->cbxMouse);
    if (ok) {
      dialog->btnOK.Click();
    } else {
      PostMessageW(dialog->RecordHotkeyInput.Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
      EXPECT_EQ(ShowModalWithin(*dialog), TModalResult::Cancel);
      EXPECT_FALSE(m_Dispatcher.HasKeyRecorder()) << "no capture after the dialog closed";
    }
    EXPECT_EQ(m_Settings.Record, ok ? RecordKeys : RecordKeys | RecordMouse);
    EXPECT_EQ(m_Settings.RecordHotkey, ok ? CtrlR : F12);
  }
}

TEST_F(RecordOptions, MultiKeyDialogOpensWithItsBitsAndStoresOnlyOnOk) {
  // Each click flips one bit: starting from the hook bit, a click on the delays box gives both,
  // and starting from both, two clicks give 0. The same two clicks followed by Esc leave both bits
  // stored.
  const struct {
    int32_t mutikey;
    bool clickTime, clickHook, ok;
    int32_t stored;
  } cases[] = {
      {0, false, false, true, 0},
      {MutikeyRecordDelays, false, true, true, MutikeyRecordDelays | MutikeyHookWindow},
      {MutikeyHookWindow, true, false, true, MutikeyRecordDelays | MutikeyHookWindow},
      {MutikeyRecordDelays | MutikeyHookWindow, true, true, true, 0},
      {MutikeyRecordDelays | MutikeyHookWindow, true, true, false, MutikeyRecordDelays | MutikeyHookWindow},
      {0, true, false, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mutikey << (c.ok ? " OK" : " Cancel"));
    m_Settings.Mutikey = c.mutikey;
    TfrmKeySequenceOptions dialog(nullptr, m_Settings);
    EXPECT_EQ(dialog.cbxTime.Checked(), (c.mutikey & MutikeyRecordDelays) != 0);
    EXPECT_EQ(dialog.cbxHookWindow.Checked(), (c.mutikey & MutikeyHookWindow) != 0);
    EXPECT_EQ(dialog.cbxTime.Text(), LookupText(u"Record Delays"));
    EXPECT_EQ(dialog.cbxHookWindow.Text(), LookupText(u"Hook Window"));
    dialog.Show();
    if (c.clickTime) Click(dialog.cbxTime);
    if (c.clickHook) Click(dialog.cbxHookWindow);
    EXPECT_EQ(m_Settings.Mutikey, c.mutikey);
    // The key goes to a check box, not to a button, so Enter and Esc have to work while another
    // control is addressed. It waits in the queue for the modal loop on the next line.
    PostMessageW(dialog.cbxTime.Handle(), WM_KEYDOWN, c.ok ? VK_RETURN : VK_ESCAPE, 0);
    EXPECT_EQ(ShowModalWithin(dialog), c.ok ? TModalResult::OK : TModalResult::Cancel);
    EXPECT_EQ(m_Settings.Mutikey, c.stored);
  }
}

TEST_F(RecordOptions, Screenshots) {
  const struct {
    std::u16string_view style;
    const char16_t* suffix;
  } looks[] = {{u"Cyan Night", u"cyan-night"}, {u"Windows", u"windows"}};
  for (const auto& look : looks) {
    ASSERT_TRUE(TrySetStyle(look.style));
    {
      const auto track = Track(RecordKeys | RecordMouseMove, ModifierControl | ModifierShift | F12);
      ShowAndSettle(*track);
      SaveScreenshot(track->Handle(), std::u16string(u"record-options-") + look.suffix);
    }
    m_Settings.Mutikey = MutikeyHookWindow;
    TfrmKeySequenceOptions keys(nullptr, m_Settings);
    ShowAndSettle(keys);
    SaveScreenshot(keys.Handle(), std::u16string(u"multikey-options-") + look.suffix);
  }
  // The longest hints: the German and the French texts.
  for (const char16_t* language : {u"de", u"fr"}) {
    UseLanguage(language);
    const auto track = Track(RecordKeys, ModifierControl | F12);
    ShowAndSettle(*track);
    SaveScreenshot(track->Handle(), std::u16string(u"record-options-windows-") + language);
  }
  UseLanguage(u"en");
  TrySetStyle(SystemStyleName);
}

}  // namespace
