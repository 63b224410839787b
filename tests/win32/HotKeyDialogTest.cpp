// The hotkey dialog created for real with the program's language file: the trigger it shows
// and builds, keys captured through a real dispatcher, the duplicate rule, and its looks.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TestFolders.h"
#include "WindowDriving.h"
#include "WindowShots.h"
#include "engine/TaskList.h"
#include "engine/Dispatcher.h"
#include "engine/InputSite.h"
#include "engine/ProfileManager.h"
#include "environment/win32/SystemEnvironment.h"
#include "model/ProfileDefines.h"
#include "model/VirtualKeyUtils.h"
#include "platform/win32/Win32Platform.h"
#include "resources/win32/ImageResource.h"
#include "resources/Language.h"
#include "ui/HotKey.h"
#include "forms/FormStyle.h"
#include "ui/StyleTable.h"

namespace {

// The tests open the real dialog on an item, operate it as a user would and check the trigger code
// it writes back. Key events go straight into a real dispatcher, whose recorder passes the
// captured code to the dialog's input through the message loop. The item changes only when the
// dialog accepts, and a trigger that another item in the same list has is refused with a message
// the fixture collects. Language, style and key states are global, so SetUp loads the language and
// clears the keys, and tests that change the style set it back.
constexpr uint32_t CtrlA = ModifierControl | ('A' << 12) | 0x1E;
// A key code holds the scan code in its low 12 bits, the virtual key above it and the modifiers on
// top. F5 is 0x74, so this is 0x7403F plus the Ctrl bit.
constexpr uint32_t CtrlF5 = ModifierControl | (VK_F5 << 12) | 0x3F;

// Codes are compared as text so that a failure prints 0x80200002 and not a decimal number.
std::string Hex(uint32_t code) {
  char text[16];
  snprintf(text, sizeof text, "0x%08X", code);
  return text;
}

void UseLanguage(const char16_t* code) {
  // The language is chosen through the same kind of argument a command line would carry, for
  // example "/Lang=de".
  const std::u16string args[] = {std::u16string(u"/Lang=") + code};
  LoadLanguage(RepositoryLanguageFile(), args, u"en");
}

// The list takes ownership and the caller gets a reference to the stored item, so a change made by
// the dialog is visible in the list too.
THookItem& AddItem(THookItemList& items, uint32_t trigger) {
  auto item = std::make_unique<THookItem>();
  item->m_Hotkey = trigger;
  return items.Get(items.Add(std::move(item)));
}

// The engine objects the recorder is published to; no hooks are installed, key events are
// handed to the dispatcher directly.
class HotKeyDialog : public testing::Test {
protected:
  // The language is loaded anew for each test because the screenshots switch it. Key states are
  // cleared so that a modifier left down by an earlier test does not join the next trigger.
  void SetUp() override {
    UseLanguage(u"en");
    InitKeyTables(m_Platform);
    ResetKeyStates();
  }
  void TearDown() override {
    ResetKeyStates();
  }

  std::unique_ptr<TfrmHotKey> Dialog(const THookItemList& items, THookItem& item) {
    // The callback stands in for the message box: it notes the text and the flags as "text /
    // flags", with the flags in decimal, and answers OK. It refers to the fixture, so the dialog
    // must not outlive the test.
    auto dialog = std::make_unique<TfrmHotKey>(nullptr, m_Input, m_Platform,
                                               [this](std::u16string_view text, uint32_t flags) {
                                                 m_Messages.push_back(std::u16string(text) + u" / " +
                                                                      FromWide(std::to_wstring(flags)));
                                                 return IDOK;
                                               });
    dialog->InitForm(items, item);
    return dialog;
  }

  // The code reaches the dialog from the message loop, after the hook.
  void Key(uint32_t vk, uint32_t scan, bool down) {
    // The flag 0x80 marks a release, as in the data of a low-level keyboard hook. The other values
    // are the virtual key, the scan code, the time and the extra information.
    m_Dispatcher.KeyboardHookProc(0, {vk, scan, down ? 0u : 0x80u, GetTickCount(), 0});
    RunQueuedMessages();
  }

  TWin32Platform m_Platform;
  THookProfileList m_Profiles;
  // The members from here on refer to the ones before them, so the order of declaration matters:
  // platform and profiles first, then resolver and tasks, the dispatcher, and the input site last.
  TProfileResolver m_Resolver{m_Platform, m_Profiles};
  THookTaskList m_Tasks{m_Platform};
  THookDispatcher m_Dispatcher{m_Platform, m_Resolver, m_Tasks};
  TSameThreadInputSite m_Input{m_Dispatcher};
  std::vector<std::u16string> m_Messages;
};

TEST_F(HotKeyDialog, CreatedWithTheLanguagesTextsAndTheButtonsTwoToNine) {
  THookItemList items;
  // This item is in no list, like one that is just being created.
  THookItem item;
  const auto dialog = Dialog(items, item);
  wchar_t caption[64];
  GetWindowTextW(dialog->Handle(), caption, 64);
  EXPECT_EQ(FromWide(caption), ProductTitle);
  EXPECT_EQ(dialog->rbKey.Text(), LookupText(u"Hotkey"));
  EXPECT_EQ(dialog->rbMouse.Text(), LookupText(u"Mouse Button"));
  EXPECT_EQ(dialog->btnOK.Text(), LookupText(u"OK"));
  EXPECT_EQ(dialog->btnCancel.Text(), LookupText(u"Cancel"));
  const std::vector<std::u16string>& names = LookupList(u"MOUSE_BUTTONS");
  // The language's list also names the buttons 0 and 1, which the dialog does not offer. Entries 2
  // to 9 make eight choices, so list index 0 means button 2.
  EXPECT_EQ(dialog->cmbMouseButton.Items(), std::vector<std::u16string>(names.begin() + 2, names.begin() + 10));
  RECT client{};
  GetClientRect(dialog->Handle(), &client);
  EXPECT_EQ(client.right, dialog->Scale(294));
  EXPECT_EQ(client.bottom, dialog->Scale(294));
}

TEST_F(HotKeyDialog, OpensAtTheItemsTrigger) {
  // A mouse code has its highest bit set, the modifiers in the sixth hex digit from the right and
  // the button in the low digits. 0x80D00009 is Shift, Alt and Win (D) with button 9, list index 9
  // - 2 = 7. Buttons outside 2 to 9 open at index 0.
  const struct {
    uint32_t code;
    bool mouse;
    int button;                         // list index
    // The four boxes belong to mouse triggers. For Ctrl+A they stay unchecked, because the
    // modifier is part of the key code shown in the input.
    bool shift, ctrl, alt, win, ok;
  } cases[] = {
      {0, false, 0, false, false, false, false, false},           // a new item
      {CtrlA, false, 0, false, false, false, false, true},
      {ModifierControl | ModifierAlt, false, 0, false, false, false, false, false},  // no key yet
      {0x80200002, true, 0, false, true, false, false, true},
      {0x80D00009, true, 7, true, false, true, true, true},
      {0x80000004, true, 2, false, false, false, false, true},
      {0x80000001, true, 0, false, false, false, false, true},  // the left button is not offered
      {0x80000000, true, 0, false, false, false, false, true},
      {0x800000FF, true, 0, false, false, false, false, true},  // from a damaged file
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Hex(c.code));
    THookItemList items;
    THookItem& item = AddItem(items, c.code);
    const auto dialog = Dialog(items, item);
    EXPECT_EQ(dialog->rbKey.Checked(), !c.mouse);
    EXPECT_EQ(dialog->rbMouse.Checked(), c.mouse);
    EXPECT_EQ(dialog->HotkeyInput.Enabled(), !c.mouse);
    for (const TControl* mouseControl : std::initializer_list<const TControl*>{
             &dialog->cmbMouseButton, &dialog->cbxShift, &dialog->cbxCtrl, &dialog->cbxAlt, &dialog->cbxWin}) {
      EXPECT_EQ(mouseControl->Enabled(), c.mouse);
    }
    EXPECT_EQ(dialog->cmbMouseButton.ItemIndex(), c.button);
    EXPECT_EQ(dialog->cbxShift.Checked(), c.shift);
    EXPECT_EQ(dialog->cbxCtrl.Checked(), c.ctrl);
    EXPECT_EQ(dialog->cbxAlt.Checked(), c.alt);
    EXPECT_EQ(dialog->cbxWin.Checked(), c.win);
    EXPECT_EQ(dialog->btnOK.Enabled(), c.ok);
    if (!c.mouse) {
      // The code has to come through unchanged, even when it is 0 or holds modifiers only and OK
      // is disabled.
      EXPECT_EQ(dialog->HotkeyInput.HotKey().m_Value, c.code);
      EXPECT_EQ(dialog->HotkeyInput.Text(), TKeyUtil(c.code).ToString());
    }

    dialog->Show();
    // Showing the dialog puts the focus on the control that matches the trigger's type. For a key
    // this also starts the recorder, because capture depends on the focus.
    EXPECT_EQ(GetFocus(), c.mouse ? dialog->cmbMouseButton.Handle() : dialog->HotkeyInput.Handle());
    EXPECT_EQ(dialog->rbMouse.Checked(), c.mouse) << "showing changed the type";
    EXPECT_EQ(m_Dispatcher.HasKeyRecorder(), !c.mouse) << "the recorder runs while the input has the focus";
  }
}

TEST_F(HotKeyDialog, MouseTriggerFromTheListAndTheFourBoxes) {
  // The expected code is built from the boxes and the list: index 7 with all four boxes checked is
  // 0x80000000 + 0x00F00000 + 9 = 0x80F00009.
  const struct {
    int button;
    bool shift, ctrl, alt, win;
    uint32_t code;
  } cases[] = {
      {0, false, true, false, false, 0x80200002},
      {0, false, false, false, false, 0x80000002},
      {2, true, false, false, false, 0x80100004},
      {7, true, true, true, true, 0x80F00009},
      {5, false, false, true, true, 0x80C00007},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Hex(c.code));
    THookItemList items;
    // Starts as a keyboard trigger, so the click on the mouse button below is a real change of
    // type.
    THookItem& item = AddItem(items, CtrlA);
    const auto dialog = Dialog(items, item);
    dialog->Show();
    // BM_CLICK takes the same path as a user's click, and SendMessage returns only after the
    // dialog has reacted.
    SendMessageW(dialog->rbMouse.Handle(), BM_CLICK, 0, 0);
    EXPECT_TRUE(dialog->btnOK.Enabled()) << "switching to the mouse always allows OK";
    EXPECT_EQ(GetFocus(), dialog->cmbMouseButton.Handle());
    EXPECT_FALSE(dialog->HotkeyInput.Enabled());
    // The focus has moved to the button list, and with it the recorder has ended, so typed keys
    // are no longer captured.
    EXPECT_FALSE(m_Dispatcher.HasKeyRecorder());
    dialog->cmbMouseButton.SetItemIndex(c.button);
    dialog->cbxShift.SetChecked(c.shift);
    dialog->cbxCtrl.SetChecked(c.ctrl);
    dialog->cbxAlt.SetChecked(c.alt);
    dialog->cbxWin.SetChecked(c.win);
    // The values were set on the controls only. OK is the step that turns them into a code and
    // stores it in the item.
    dialog->btnOK.Click();
    EXPECT_EQ(dialog->ModalResult(), TModalResult::OK);
    EXPECT_EQ(Hex(item.m_Hotkey.Value()), Hex(c.code));
  }
}

TEST_F(HotKeyDialog, BackToTheKeyboardTheCapturedKeyDecidesOk) {
  // No key and a modifier alone leave OK disabled, and only the full combination enables it.
  const struct {
    uint32_t code;
    bool ok;
  } cases[] = {{0, false}, {ModifierShift, false}, {CtrlA, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(Hex(c.code));
    THookItemList items;
    THookItem& item = AddItem(items, c.code);
    const auto dialog = Dialog(items, item);
    dialog->Show();
    SendMessageW(dialog->rbMouse.Handle(), BM_CLICK, 0, 0);
    // The input keeps its code while the mouse is chosen. That is why Ctrl+A allows OK again
    // without being typed anew.
    SendMessageW(dialog->rbKey.Handle(), BM_CLICK, 0, 0);
    EXPECT_TRUE(dialog->rbKey.Checked());
    EXPECT_FALSE(dialog->rbMouse.Checked());
    EXPECT_FALSE(dialog->cmbMouseButton.Enabled());
    EXPECT_EQ(dialog->btnOK.Enabled(), c.ok);
    EXPECT_EQ(GetFocus(), dialog->HotkeyInput.Handle());
    EXPECT_TRUE(m_Dispatcher.HasKeyRecorder());
  }
}

// Keys reach the input only through the hook while it has the focus, as in the program.
TEST_F(HotKeyDialog, KeyboardTriggerIsWhatTheRecorderCaptured) {
  THookItemList items;
  THookItem& item = AddItem(items, 0);
  const auto dialog = Dialog(items, item);
  dialog->Show();
  ASSERT_TRUE(m_Dispatcher.HasKeyRecorder());

  // A modifier shows in the input as soon as it goes down, before a key completes the combination.
  Key(VK_LCONTROL, 0x1D, true);
  EXPECT_EQ(dialog->HotkeyInput.HotKey().m_Value, ModifierControl);
  EXPECT_FALSE(dialog->btnOK.Enabled()) << "a modifier alone is no trigger";
  Key(VK_F5, 0x3F, true);
  EXPECT_TRUE(dialog->btnOK.Enabled());
  // Releasing the keys must not change the captured code. The checks after it still expect
  // Ctrl+F5.
  Key(VK_F5, 0x3F, false);
  Key(VK_LCONTROL, 0x1D, false);
  EXPECT_EQ(Hex(dialog->HotkeyInput.HotKey().m_Value), Hex(CtrlF5));
  EXPECT_EQ(dialog->HotkeyInput.Text(), TKeyUtil(CtrlF5).ToString());

  dialog->btnOK.Click();
  EXPECT_EQ(dialog->ModalResult(), TModalResult::OK);
  EXPECT_EQ(Hex(item.m_Hotkey.Value()), Hex(CtrlF5)) << "the captured code, virtual key included";
}

// Enter and Esc through the hook: a tap is captured as any key; held for about a second it
// answers the dialog instead (Enter its OK, Esc its Cancel), is not captured, and the rest
// of the held key goes nowhere.
TEST_F(HotKeyDialog, HeldEnterConfirmsHeldEscCancelsAndATapIsCaptured) {
  // Enter's virtual key is 0x0D and its scan code 0x1C, so the code is 0xD01C.
  constexpr uint32_t Enter = (VK_RETURN << 12) | 0x1C;
  {
    THookItemList items;
    THookItem& item = AddItem(items, 0);
    const auto dialog = Dialog(items, item);
    dialog->Show();
    Key(VK_RETURN, 0x1C, true);
    // The release follows at once, so the hold time is not reached and the key counts as a
    // trigger.
    Key(VK_RETURN, 0x1C, false);
    EXPECT_EQ(Hex(dialog->HotkeyInput.HotKey().m_Value), Hex(Enter)) << "a tap is a trigger";
    EXPECT_EQ(dialog->ModalResult(), TModalResult::None);
  }
  {
    THookItemList items;
    THookItem& item = AddItem(items, 0);
    const auto dialog = Dialog(items, item);
    dialog->Show();
    // F5 is captured first because OK needs a valid trigger, and the new item has none.
    Key(VK_F5, 0x3F, true);
    Key(VK_F5, 0x3F, false);
    // No release is sent, so for the dispatcher the key stays down while the messages run.
    Key(VK_RETURN, 0x1C, true);
    ASSERT_TRUE(RunMessagesUntil([&] { return dialog->ModalResult() != TModalResult::None; }))
        << "a held Enter did not answer";
    EXPECT_EQ(dialog->ModalResult(), TModalResult::OK);
    EXPECT_EQ(Hex(item.m_Hotkey.Value()), Hex((VK_F5 << 12) | 0x3F)) << "the trigger captured before the hold";
    // Called directly and not through Key, because the decision returned by the hook is what
    // counts here. The repeat and the release both have to be swallowed, or another window would
    // receive the rest of the key press.
    EXPECT_EQ(m_Dispatcher.KeyboardHookProc(0, {VK_RETURN, 0x1C, 0, GetTickCount(), 0}), THookDecision::Swallow)
        << "a repeat of the held Enter";
    EXPECT_EQ(m_Dispatcher.KeyboardHookProc(0, {VK_RETURN, 0x1C, 0x80, GetTickCount(), 0}), THookDecision::Swallow);
    RunQueuedMessages();
    EXPECT_EQ(Hex(dialog->HotkeyInput.HotKey().m_Value), Hex((VK_F5 << 12) | 0x3F)) << "the held Enter is no trigger";
  }
  {
    THookItemList items;
    THookItem& item = AddItem(items, CtrlA);
    const auto dialog = Dialog(items, item);
    dialog->Show();
    Key(VK_ESCAPE, 0x01, true);
    ASSERT_TRUE(RunMessagesUntil([&] { return dialog->ModalResult() != TModalResult::None; }))
        << "a held Esc did not answer";
    EXPECT_EQ(dialog->ModalResult(), TModalResult::Cancel);
    // The release comes after the answer, as it does when a user lets go, and must not change the
    // item any more.
    Key(VK_ESCAPE, 0x01, false);
    EXPECT_EQ(Hex(item.m_Hotkey.Value()), Hex(CtrlA)) << "cancelled";
  }
}

TEST_F(HotKeyDialog, TriggerOfAnotherItemOfTheProfileIsRefused) {
  // The two codes differ only in the bit 0x100 of the scan code, which marks the extended key: the
  // Enter of the number pad has the same virtual key as the main one.
  constexpr uint32_t CtrlNumpadEnter = ModifierControl | (VK_RETURN << 12) | 0x11C;
  constexpr uint32_t CtrlEnter = ModifierControl | (VK_RETURN << 12) | 0x1C;
  // What counts as equal are the modifiers with the physical key. Q and A with the same scan code
  // 0x1E are refused as duplicates, as happens when the keyboard layout changes, while a different
  // scan code or extended bit is accepted.
  const struct {
    const char* name;
    std::vector<uint32_t> others;  // the other items of the profile
    bool itemInList;
    uint32_t initial, entered;     // entered: stored into the input (0: OK pressed unchanged)
    bool refused;
  } cases[] = {
      {"the same combination", {0x80000003, CtrlA}, true, 0, CtrlA, true},
      {"only the virtual key differs", {CtrlA}, true, 0, ModifierControl | ('Q' << 12) | 0x1E, true},
      {"a new item, not yet in the list", {CtrlA}, false, 0, CtrlA, true},
      {"the same mouse trigger", {0x80200002}, true, 0x80200002, 0, true},
      {"other modifiers", {CtrlA}, true, 0, ModifierAlt | ('A' << 12) | 0x1E, false},
      {"another key", {CtrlA}, true, 0, ModifierControl | ('B' << 12) | 0x30, false},
      {"extended or not", {CtrlEnter}, true, 0, CtrlNumpadEnter, false},
      {"the mouse trigger of the item itself", {CtrlA}, true, 0x80200002, 0, false},
      {"the keyboard trigger of the item itself", {0x80200002}, true, CtrlA, 0, false},
      {"another profile has it", {}, false, 0, CtrlA, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    m_Messages.clear();
    THookItemList items;
    // The other items go in first, so a clash has to be found among items that come before the
    // edited one.
    for (const uint32_t other : c.others) AddItem(items, other);
    THookItem outside;
    // An item outside the list still has to be checked against those in it. One inside the list
    // must not clash with itself, which the two cases named after the item itself show.
    THookItem& item = c.itemInList ? AddItem(items, c.initial) : outside;
    item.m_Hotkey = c.initial;
    const auto dialog = Dialog(items, item);
    dialog->Show();
    // Puts the code into the input without the recorder, so virtual keys can be chosen that do not
    // fit the current layout.
    if (c.entered != 0) dialog->HotkeyInput.StoreHotKey(c.entered);
    const uint32_t wanted = c.entered != 0 ? c.entered : c.initial;

    dialog->btnOK.Click();
    if (c.refused) {
      // Exactly one message is expected, as the callback noted it: the text for a duplicate,
      // followed by the flags.
      EXPECT_EQ(m_Messages, std::vector<std::u16string>{LookupText(u"DUP_HOTKEY") + u" / 16"});
      EXPECT_EQ(dialog->ModalResult(), TModalResult::None);
      EXPECT_TRUE(IsWindowVisible(dialog->Handle())) << "the dialog stays open";
      // A refused trigger must not reach the item, not even for a moment that a later Cancel would
      // have to undo.
      EXPECT_EQ(Hex(item.m_Hotkey.Value()), Hex(c.initial));
    } else {
      EXPECT_TRUE(m_Messages.empty());
      EXPECT_EQ(dialog->ModalResult(), TModalResult::OK);
      EXPECT_EQ(Hex(item.m_Hotkey.Value()), Hex(wanted));
    }
  }
}

TEST_F(HotKeyDialog, CancelLeavesTheItemAndStopsTheRecorder) {
  const struct {
    const char* name;
    WPARAM key;  // 0: the close box
  } ways[] = {{"Esc", VK_ESCAPE}, {"the close box", 0}};
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    THookItemList items;
    THookItem& item = AddItem(items, CtrlA);
    const auto dialog = Dialog(items, item);
    // The input holds a different trigger than the item, so there is something for Cancel to throw
    // away.
    dialog->HotkeyInput.StoreHotKey(CtrlF5);
    if (way.key != 0) {
      // Posted before the modal loop runs: the message waits in the queue and is handled once the
      // dialog is shown.
      PostMessageW(dialog->HotkeyInput.Handle(), WM_KEYDOWN, way.key, 0);
    } else {
      PostMessageW(dialog->Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
    }
    EXPECT_EQ(ShowModalWithin(*dialog), TModalResult::Cancel);
    EXPECT_EQ(item.m_Hotkey.Value(), CtrlA);
    EXPECT_FALSE(m_Dispatcher.HasKeyRecorder()) << "no capture after the dialog closed";
  }
}

TEST_F(HotKeyDialog, Screenshots) {
  const TGdiplusSession gdiplus;
  // Both styles appear in both languages, and each style is shown once with a keyboard and once
  // with a mouse trigger.
  const struct {
    std::u16string_view style;
    const char16_t* language;
    uint32_t code;
    const char16_t* file;
  } looks[] = {
      {u"Cyan Night", u"en", ModifierShift | ModifierControl | (VK_F12 << 12) | 0x58, u"hotkey-dialog-cyan-night"},
      {u"Windows", u"en", 0x80600008, u"hotkey-dialog-windows"},
      {u"Cyan Night", u"de", 0x80600008, u"hotkey-dialog-cyan-night-de"},
      {u"Windows", u"de", ModifierShift | ModifierControl | (VK_F12 << 12) | 0x58, u"hotkey-dialog-windows-de"},
  };
  for (const auto& look : looks) {
    ASSERT_TRUE(TrySetStyle(look.style));
    // Language and style are in place before the dialog is created, so its texts and colours come
    // from them.
    UseLanguage(look.language);
    THookItemList items;
    THookItem& item = AddItem(items, look.code);
    const auto dialog = Dialog(items, item);
    ShowAndSettle(*dialog);
    SaveScreenshot(dialog->Handle(), look.file);
  }
  // Only the style is put back here, since SetUp loads the English texts again for the next test.
  TrySetStyle(SystemStyleName);
}

TEST_F(HotKeyDialog, WarnsOfATriggerSomethingElseUsesAndStillTakesIt) {
  constexpr uint32_t WinL = ModifierWindows | ('L' << 12) | 0x26;
  THookItemList items;
  THookItem item;
  item.m_Hotkey = WinL;
  TfrmHotKey dialog(nullptr, m_Input, m_Platform);
  std::vector<uint32_t> asked;
  // Attached before InitForm, because the warning for the item's present trigger already has to be
  // there when the dialog opens.
  dialog.DescribeConflict = [&](TKeyUtil Code) {
    asked.push_back(Code);
    // An empty text means that nothing else uses the trigger, and the label is then empty too.
    return Code == WinL ? std::u16string(u"Used by Windows: Lock the computer") : std::u16string();
  };
  dialog.InitForm(items, item);
  EXPECT_EQ(dialog.lblConflict.Text(), u"Used by Windows: Lock the computer");
  const TGdiplusSession gdiplus;
  ASSERT_TRUE(TrySetStyle(u"Cyan Night"));
  ShowAndSettle(dialog);
  SaveScreenshot(dialog.Handle(), u"hotkey-dialog-conflict");
  TrySetStyle(SystemStyleName);

  // Another trigger, and the warning follows it.
  dialog.rbMouse.OnClick();
  EXPECT_EQ(dialog.lblConflict.Text(), u"");
  // The last question was about a mouse code, so the dialog asked again when the type changed and
  // did not merely clear the label.
  EXPECT_TRUE(TKeyUtil(asked.back()).IsMouse());
  // Going back to the keyboard brings back Win+L, which the input had kept.
  dialog.rbKey.OnClick();
  dialog.btnOK.Click();
  EXPECT_EQ(dialog.ModalResult(), TModalResult::OK);
  // Unlike a duplicate in the profile, a conflict with something outside it is only a warning, and
  // OK stores the trigger.
  EXPECT_EQ(item.m_Hotkey, WinL);
}

}  // namespace
