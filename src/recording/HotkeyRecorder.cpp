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

// The keys whose long press answers the dialog instead of being recorded.
bool AnswersWhenHeld(uint32_t vk) { return vk == 0x0D || vk == 0x1B; }  // Enter, Esc

}  // namespace

TKeyUtilRecorder::TKeyUtilRecorder(THookDispatcher& Dispatcher, TPlatform& Platform, THotkeyTarget& Control)
    : m_Platform(Platform), m_Control(Control), m_Attachment(Dispatcher.AttachKeyRecorder(*this)) {}

void TKeyUtilRecorder::Store(TKeyUtil Code) {
  m_Control.StoreHotKey(Code);
  m_Control.SetDescText(Code.ToString());
}

void TKeyUtilRecorder::EndHold() {
  m_Holding = 0;
  if (m_Control.EndHold()) Store(m_HeldCode);
}

void TKeyUtilRecorder::OnKeyEvent(const TKeyboardHookEvent& l) {
  // Keys the user presses belong to the control: win the foreground back first.
  if (m_Platform.ForegroundProcessId() != m_Platform.CurrentProcessId()) {
    m_Platform.BringToFront(m_Control.TargetWindow());
  }
  const bool released = (l.flags & KeyReleased) != 0;
  if (m_Holding != 0) {
    if (l.vkCode == m_Holding) {
      if (released) {
        EndHold();
        m_LastInput = 0;
      }
      return;  // its auto-repeat, or its release
    }
    EndHold();  // another key first: the held one was a tap
  }
  const TKeyUtil current = m_Control.HotKey();

  if (released) {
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

  if (AnswersWhenHeld(l.vkCode) && GetModifierState() == 0) {
    m_Holding = l.vkCode;
    m_HeldCode = TriggerCode(l);
    m_Control.BeginHold(m_HeldCode);
    return;
  }
  if (IsModifierKey(l.vkCode) && !IsLoneWindowsKeyPress(l)) {
    Store(TKeyUtil(GetModifierState() | (MainKeyHeld(current) ? current.m_Value & KeyOfCode : 0)));
  } else {
    Store(TriggerCode(l));
  }
}
