#include "recording/HotkeyRecorder.h"

#include "model/VirtualKeyUtils.h"

namespace {

constexpr uint32_t KeyReleased = 0x80;
// The key part and the virtual key of a code: everything but modifiers and the mouse flag.
constexpr uint32_t KeyOfCode = KeyPartMask | VirtualKeyMask;

// Whether the main key of the control's code is still held down.
bool MainKeyHeld(TKeyUtil code) {
  const uint32_t key = code.VirtualKey();
  return key != 0 && KeyStates[key];
}

}  // namespace

TKeyUtilRecorder::TKeyUtilRecorder(THookDispatcher& Dispatcher, TPlatform& Platform, THotkeyTarget& Control)
    : m_Platform(Platform), m_Control(Control), m_Attachment(Dispatcher.AttachKeyRecorder(*this)) {}

void TKeyUtilRecorder::Store(TKeyUtil Code) {
  m_Control.StoreHotKey(Code);
  m_Control.SetDescText(Code.ToString());
}

void TKeyUtilRecorder::OnKeyEvent(const TKeyboardHookEvent& l) {
  // Keys the user presses belong to the control: win the foreground back first.
  if (m_Platform.ForegroundProcessId() != m_Platform.CurrentProcessId()) {
    m_Platform.BringToFront(m_Control.TargetWindow());
  }
  const TKeyUtil current = m_Control.HotKey();

  if ((l.flags & KeyReleased) != 0) {
    // Once the main key of a combination is up, releasing its modifiers keeps it.
    if (current.VirtualKey() == 0 || MainKeyHeld(current)) {
      TKeyUtil code = current;
      Store(code.SetModifiers(GetModifierState()));
    }
    m_LastInput = 0;
    return;
  }
  if (l.vkCode == m_LastInput) return;  // auto-repeat
  m_LastInput = l.vkCode;

  if (IsModifierKey(l.vkCode) && !IsLoneWindowsKeyPress(l)) {
    Store(TKeyUtil(GetModifierState() | (MainKeyHeld(current) ? current.m_Value & KeyOfCode : 0)));
  } else {
    Store(TriggerCode(l));
  }
}
