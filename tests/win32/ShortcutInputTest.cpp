// The shortcut input on a real form: its empty state, storing and showing a code, the
// caret, read-only, focus without selection, and the hotkey recorder running exactly while
// it has the focus.
#include <windows.h>
#include <imm.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "WindowDriving.h"
#include "engine/TaskList.h"
#include "engine/Dispatcher.h"
#include "engine/InputSite.h"
#include "engine/ProfileManager.h"
#include "model/ProfileDefines.h"
#include "model/VirtualKeyUtils.h"
#include "platform/win32/Win32Platform.h"
#include "forms/Controls.h"
#include "forms/Form.h"
#include "forms/UiThread.h"
#include "controls/ShortcutControl.h"

namespace {

// A form with a button in front of the input. The button takes the focus when the form is shown,
// so a test decides itself when the input gets it. Events logs the input's enter and exit in the
// order they happen.
class TShortcutForm : public TForm {
public:
  explicit TShortcutForm(HWND Owner = nullptr)
      : TForm({.Owner = Owner, .Caption = u"Shortcut", .ClientSize = {240, 80}}) {
    ShortcutInput1.OnEnter = [this] { Events.push_back("enter"); };
    ShortcutInput1.OnExit = [this] { Events.push_back("exit"); };
  }

  TButton btnBefore{*this, {.Bounds = {8, 8, 75, 25}, .Text = u"Before"}};
  // Only left, top and width are given; the control has to find its own height.
  TShortcutInput ShortcutInput1{*this, {.Bounds = {8, 40, 185}}};
  std::vector<std::string> Events;
};

// Equal values mean a bare caret and no selection. The positions come back through the pointers,
// since the message's return value has room for only 16 bits each.
std::pair<DWORD, DWORD> Selection(const TControl& control) {
  DWORD start = 0, end = 0;
  SendMessageW(control.Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  return {start, end};
}

// The modifier bit is combined with 0x41 shifted by 12 and the scan code 0x1E, that is 0x4101E
// plus Ctrl.
constexpr uint32_t CtrlA = ModifierControl | ('A' << 12) | 0x1E;

TEST(ShortcutInput, StartsEmptyAsOneReadOnlyLineWithoutInputMethod) {
  TShortcutForm form;
  EXPECT_EQ(form.ShortcutInput1.HotKey().m_Value, 0u);
  EXPECT_EQ(form.ShortcutInput1.Text(), u"");
  EXPECT_EQ(form.ShortcutInput1.TargetWindow(), reinterpret_cast<TWindowHandle>(form.Handle()));

  const HWND edit = form.ShortcutInput1.Handle();
  // Without an input context no input method can compose text in the edit.
  EXPECT_EQ(ImmGetContext(edit), nullptr);
  // Made without a height, it still shows a whole line of its font.
  HDC dc = GetDC(edit);
  // The metrics are those of the selected font. The old font goes back before the device context
  // is released.
  const HGDIOBJ previous = SelectObject(dc, form.Font());
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  SelectObject(dc, previous);
  ReleaseDC(edit, dc);
  RECT client{};
  GetClientRect(edit, &client);
  EXPECT_GE(client.bottom, metrics.tmHeight);

  const struct {
    UINT message;
    WPARAM wParam;
  } typing[] = {{WM_CHAR, 'x'}, {WM_CHAR, VK_BACK}, {WM_KEYDOWN, VK_DELETE}, {WM_CUT, 0}};
  for (const auto& t : typing) {
    form.ShortcutInput1.SetDescText(u"Ctrl + A");
    // Everything is selected first so that each message would have something to replace or delete.
    // With a bare caret at the start, Backspace would change nothing even in a writable edit.
    SendMessageW(edit, EM_SETSEL, 0, -1);
    SendMessageW(edit, t.message, t.wParam, 0);
    EXPECT_EQ(form.ShortcutInput1.Text(), u"Ctrl + A") << "message " << t.message << " changed the read-only text";
  }
}

TEST(ShortcutInput, EveryStoreNotifiesWithThePreviousTextAndLeavesTheTextAlone) {
  TShortcutForm form;
  TShortcutInput& input = form.ShortcutInput1;
  std::vector<std::pair<uint32_t, std::u16string>> seen;
  input.OnHotkey = [&](TShortcutInput& sender, TKeyUtil code) {
    EXPECT_EQ(&sender, &input);
    EXPECT_EQ(sender.HotKey().m_Value, code.m_Value) << "the code is stored before the handler runs";
    // The handler sees the new code next to the old text, because storing does not touch what is
    // shown.
    seen.emplace_back(code.m_Value, sender.Text());
  };

  input.StoreHotKey(CtrlA);
  input.SetDescText(u"Ctrl + A");
  input.StoreHotKey(CtrlA);
  input.StoreHotKey(0);

  // The second entry repeats the code of the first, so storing an unchanged code still notifies.
  // The third clears the code to 0 while "Ctrl + A" stays on display until someone sets another
  // text.
  const std::vector<std::pair<uint32_t, std::u16string>> expected = {
      {CtrlA, u""}, {CtrlA, u"Ctrl + A"}, {0, u"Ctrl + A"}};
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(input.HotKey().m_Value, 0u);
  EXPECT_EQ(input.Text(), u"Ctrl + A");
}

TEST(ShortcutInput, ShownTextPutsTheCaretAfterItsLastCharacter) {
  TShortcutForm form;
  TShortcutInput& input = form.ShortcutInput1;
  SendMessageW(input.Handle(), EM_SETSEL, 0, -1);
  for (const std::u16string text : {u"Shift + Ctrl + Alt + Windows + F12", u"A", u""}) {
    input.SetDescText(text);
    EXPECT_EQ(input.Text(), text);
    // The first text has 34 characters, so the caret is expected at 34, 34; the empty text puts it
    // at 0, 0.
    EXPECT_EQ(Selection(input), std::pair(static_cast<DWORD>(text.size()), static_cast<DWORD>(text.size())));
  }
}

TEST(ShortcutInput, FocusSelectsNothingAndEntersAndExits) {
  const struct {
    const char* name;
    void (*focus)(TShortcutForm&);
  } cases[] = {
      {"Tab from the button",
       [](TShortcutForm& form) {
         // The message is handed directly to the forms' own key handling, so no message loop is
         // needed. True means it was used up and must not be dispatched again.
         MSG tab{form.btnBefore.Handle(), WM_KEYDOWN, VK_TAB, 0, 0, {}};
         EXPECT_TRUE(TForm::IsFormMessage(tab));
       }},
      {"a click into it",
       [](TShortcutForm& form) {
         // The release has to follow, as it ends the mouse selection that the press begins.
         SendMessageW(form.ShortcutInput1.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(30, 5));
         SendMessageW(form.ShortcutInput1.Handle(), WM_LBUTTONUP, 0, MAKELPARAM(30, 5));
       }},
      {"the form moving the focus", [](TShortcutForm& form) { form.FocusControl(form.ShortcutInput1); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TShortcutForm form;
    // A text has to be there, since in an empty edit a selection could not be told from a caret.
    form.ShortcutInput1.SetDescText(u"Ctrl + Alt + Delete");
    form.Show();
    ASSERT_EQ(GetFocus(), form.btnBefore.Handle());
    EXPECT_TRUE(form.Events.empty());

    c.focus(form);
    ASSERT_EQ(GetFocus(), form.ShortcutInput1.Handle());
    const auto [start, end] = Selection(form.ShortcutInput1);
    EXPECT_EQ(start, end) << "focusing selected text";
    EXPECT_EQ(form.Events, std::vector<std::string>{"enter"});

    form.FocusControl(form.btnBefore);
    EXPECT_EQ(form.Events, (std::vector<std::string>{"enter", "exit"}));
  }
}

// The engine objects the recorder is published to; no hooks are installed, key events are
// handed to the dispatcher directly.
class ShortcutCapture : public ::testing::Test {
protected:
  void SetUp() override {
    InitKeyTables(m_Platform);
    ResetKeyStates();
  }
  void TearDown() override {
    ResetKeyStates();
  }
  // The codes reach the control from the message loop, after the hook.
  void Press(uint32_t vk, uint32_t scan) {
    for (const uint32_t flags : {0u, 0x80u}) {
      m_Dispatcher.KeyboardHookProc(0, {vk, scan, flags, GetTickCount(), 0});
    }
    RunQueuedMessages();
  }

  TWin32Platform m_Platform;
  THookProfileList m_Profiles;
  TProfileResolver m_Resolver{m_Platform, m_Profiles};
  THookTaskList m_Tasks{m_Platform};
  THookDispatcher m_Dispatcher{m_Platform, m_Resolver, m_Tasks};
  TSameThreadInputSite m_Input{m_Dispatcher};
};

TEST_F(ShortcutCapture, RecorderRunsExactlyWhileTheInputHasTheFocus) {
  TShortcutForm form;
  form.ShortcutInput1.CaptureHotkeys(m_Input, m_Platform);
  form.Show();
  EXPECT_FALSE(m_Dispatcher.HasKeyRecorder());

  form.FocusControl(form.ShortcutInput1);
  ASSERT_TRUE(m_Dispatcher.HasKeyRecorder());
  Press('A', 0x1E);
  EXPECT_EQ(form.ShortcutInput1.HotKey().m_Value, ('A' << 12) | 0x1Eu);
  EXPECT_EQ(form.ShortcutInput1.Text(), TKeyUtil(('A' << 12) | 0x1E).ToString());

  form.FocusControl(form.btnBefore);
  EXPECT_FALSE(m_Dispatcher.HasKeyRecorder());
  Press('B', 0x30);
  EXPECT_EQ(form.ShortcutInput1.HotKey().VirtualKey(), static_cast<uint32_t>('A')) << "captured without the focus";
}

// The input stays its form's active control while another window is in front: the
// recorder keeps running (it wins the form back at the next key) and is not restarted
// when the form comes back.
TEST_F(ShortcutCapture, AnotherWindowInFrontKeepsTheRecorder) {
  TShortcutForm form;
  form.ShortcutInput1.CaptureHotkeys(m_Input, m_Platform);
  int enters = 0;
  form.ShortcutInput1.OnEnter = [&enters, start = form.ShortcutInput1.OnEnter] {
    ++enters;
    start();
  };
  form.Show();
  form.FocusControl(form.ShortcutInput1);
  ASSERT_TRUE(m_Dispatcher.HasKeyRecorder());

  TShortcutForm other;
  other.Show();
  ASSERT_EQ(GetFocus(), other.btnBefore.Handle());
  EXPECT_TRUE(m_Dispatcher.HasKeyRecorder());

  SetActiveWindow(form.Handle());
  ASSERT_EQ(GetFocus(), form.ShortcutInput1.Handle());
  EXPECT_TRUE(m_Dispatcher.HasKeyRecorder());
  EXPECT_EQ(enters, 1);

  form.FocusControl(form.btnBefore);
  EXPECT_FALSE(m_Dispatcher.HasKeyRecorder());
}

// A form the user cannot work in keeps no capture: disabled under a dialog of its own, or
// hidden at the end of its modal loop. Back at the input, capture starts again.
TEST_F(ShortcutCapture, FormUnderItsOwnDialogOrHiddenStopsTheRecorder) {
  TShortcutForm form;
  form.ShortcutInput1.CaptureHotkeys(m_Input, m_Platform);
  form.Show();
  form.FocusControl(form.ShortcutInput1);
  ASSERT_TRUE(m_Dispatcher.HasKeyRecorder());

  TShortcutForm dialog(form.Handle());
  bool capturedUnderDialog = true;
  RunLater([&] {
    capturedUnderDialog = m_Dispatcher.HasKeyRecorder();
    dialog.Close(TModalResult::OK);
  });
  EXPECT_EQ(ShowModalWithin(dialog), TModalResult::OK);
  EXPECT_FALSE(capturedUnderDialog) << "keys meant for the dialog went to the recorder";
  ASSERT_EQ(GetFocus(), form.ShortcutInput1.Handle());
  EXPECT_TRUE(m_Dispatcher.HasKeyRecorder()) << "no capture once back at the input";
  EXPECT_EQ(form.Events, (std::vector<std::string>{"enter", "exit", "enter"}));

  form.Hide();
  EXPECT_FALSE(m_Dispatcher.HasKeyRecorder());
}

// No recorder may outlive the control it fills, however the control goes away.
TEST_F(ShortcutCapture, GoingAwayWithTheFocusStopsTheRecorder) {
  const struct {
    const char* name;
    bool destroyOwner;  // the system takes the form's windows down before the objects go
  } cases[] = {{"the form destroyed", false}, {"the form's owner destroyed", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto owner = std::make_unique<TShortcutForm>();
    auto form = std::make_unique<TShortcutForm>(owner->Handle());
    form->ShortcutInput1.CaptureHotkeys(m_Input, m_Platform);
    form->Show();
    form->FocusControl(form->ShortcutInput1);
    ASSERT_TRUE(m_Dispatcher.HasKeyRecorder());
    if (c.destroyOwner) owner.reset();
    form.reset();
    EXPECT_FALSE(m_Dispatcher.HasKeyRecorder());
  }
}

}  // namespace
