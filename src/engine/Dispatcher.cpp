#include "engine/Dispatcher.h"

#include "engine/ProfileManager.h"
#include "model/HotkeyCode.h"
#include "model/InternalError.h"
#include "model/ProfileDefines.h"
#include "model/VirtualKeyUtils.h"
#include "platform/Platform.h"

namespace {

constexpr uint32_t KeyInjected = 0x10;
constexpr uint32_t KeyReleased = 0x80;
constexpr uint32_t MouseInjected = 0x01;

constexpr uint32_t KindShortcut = 5;
constexpr uint32_t KindBlock = 8;

// Prevent types (see TPreventKeyList).
constexpr uint32_t PreventRelease = 1;
constexpr uint32_t PreventWhileHeld = 2;
constexpr uint32_t PreventAll = 3;

enum class TMouseEventKind { Move, Press, Release };

TMouseEventKind ClassifyMouseMessage(std::uintptr_t message) {
  switch (message) {
    case 0x200:
      return TMouseEventKind::Move;
    case 0x201: case 0x204: case 0x207: case 0x20A: case 0x20B: case 0x20E:
      return TMouseEventKind::Press;
    case 0x202: case 0x205: case 0x208: case 0x20C:
      return TMouseEventKind::Release;
    default:
      throw EInternalError();
  }
}

// What the rest of a fired keyboard trigger does, by the item's repeat option; 0 for a
// repeat value outside the three (no slot is set then).
uint32_t PreventTypeOf(int32_t repeat) {
  switch (repeat) {
    case 0: return PreventRelease;
    case 1: return PreventWhileHeld;
    case 2: return PreventAll;
    default: return 0;
  }
}

}  // namespace

THookDispatcher::THookDispatcher(TPlatform& platform, TProfileResolver& resolver, THookTaskList& tasks)
    : m_Platform(platform), m_Resolver(resolver), m_Tasks(tasks), m_OwnProcessId(platform.CurrentProcessId()) {}

void THookDispatcher::ClearAll() {
  m_Tasks.Clear();
  m_PreventKeys.Clear();
  m_PreventMouses.Clear();
}

bool THookDispatcher::CannotFire(bool pressOfTrigger, TKeyUtil code) {
  // With nothing running or blocked, clearing everything and ending tasks change nothing,
  // so only an item could make a difference, and a code no profile has names none.
  return !m_AlwaysAskTheSystem && Idle() && (!pressOfTrigger || !m_Resolver.IsTrigger(code));
}

void THookDispatcher::OnHooksReinstalled() {
  // Read first, so that what the tasks let go of is measured against the keys held now.
  ReadKeyStates(m_Platform);
  ClearAll();
  m_Tasks.Modifiers().Forget();
}

void THookDispatcher::RunItem(uint32_t processId, const THookItem& item) {
  if (static_cast<uint32_t>(item.m_Command.m_Type) == KindShortcut) {
    if (item.m_Command.m_ShortCut) RunShortcut(m_Platform, *item.m_Command.m_ShortCut);
    return;
  }
  m_Tasks.StartTask(processId, item);
}

THookDecision THookDispatcher::KeyboardHookProc(int code, const TKeyboardHookEvent& event) {
  if (code < 0) return THookDecision::PassOn;
  // Our own synthesized keys (and any other program's) are never triggers and never
  // change the user's key states; the ledger follows what they do to the modifiers.
  if ((event.flags & KeyInjected) != 0) {
    m_Tasks.Modifiers().OnInjectedKey(event);
    return THookDecision::PassOn;
  }
  if (event.scanCode > 255) return THookDecision::PassOn;
  UpdateKeyState(event);
  const THookDecision decision = DispatchKey(event);
  UpdateSystemKeyState(event, decision == THookDecision::PassOn);
  m_Tasks.Modifiers().OnUserKey(event.vkCode, decision == THookDecision::PassOn);
  return decision;
}

THookDecision THookDispatcher::DispatchKey(const TKeyboardHookEvent& event) {
  const bool release = (event.flags & KeyReleased) != 0;

  if (m_PreventKeys.IsPrevent(event.scanCode, release)) return THookDecision::Swallow;
  if (m_KeyRecorder != nullptr) {
    m_KeyRecorder->OnKeyEvent(event);
    return THookDecision::Swallow;
  }
  if (m_EventRecorder != nullptr) {
    return m_EventRecorder->OnKeyEvent(event) ? THookDecision::Swallow : THookDecision::PassOn;
  }

  // Shift, Ctrl and Alt are never triggers on their own, but pressing one ends what
  // repeats while held.
  const bool modifier = IsModifierKey(event.vkCode) && !IsLoneWindowsKeyPress(event);
  const bool pressOfTrigger = !release && !modifier;
  const TKeyUtil hotkey = pressOfTrigger ? TriggerCode(event) : TKeyUtil();
  if (CannotFire(pressOfTrigger, hotkey)) return THookDecision::PassOn;

  const uint32_t pid = m_Resolver.GetForegroundProcessId();
  if (pid == 0) return THookDecision::PassOn;
  if (pid == m_OwnProcessId) {
    ClearAll();
    return THookDecision::PassOn;
  }
  if (!pressOfTrigger) {
    m_Tasks.OnKeyUp(pid);
    return THookDecision::PassOn;
  }

  const THookItem* item = m_Resolver.FindHookItem(pid, hotkey);
  if (item == nullptr || !item->m_Enabled) {
    m_Tasks.OnKeyUp(pid);
    return THookDecision::PassOn;
  }
  // From here on the trigger is swallowed, whatever the item does.
  m_Tasks.Modifiers().MaskAltAndWindowsTap(m_Platform);
  if (const int32_t refused = m_Tasks.OnKeyDown(pid, *item); refused != 0) {
    m_PreventKeys.AddKey(event.scanCode, static_cast<uint32_t>(refused));
    return THookDecision::Swallow;
  }
  if (static_cast<uint32_t>(item->m_Command.m_Type) == KindBlock) {
    m_PreventKeys.AddKey(event.scanCode, PreventWhileHeld);
    return THookDecision::Swallow;
  }
  RunItem(pid, *item);
  if (const uint32_t type = PreventTypeOf(item->m_Repeat); type != 0) m_PreventKeys.AddKey(event.scanCode, type);
  return THookDecision::Swallow;
}

THookDecision THookDispatcher::MouseHookProc(int code, std::uintptr_t message, const TMouseHookEvent& event) {
  if (code < 0 || (event.flags & MouseInjected) != 0 || m_KeyRecorder != nullptr) return THookDecision::PassOn;
  if (m_EventRecorder != nullptr) {
    m_EventRecorder->OnMouseEvent(message, event);
    return THookDecision::PassOn;
  }
  const TMouseEventKind kind = ClassifyMouseMessage(message);
  if (kind == TMouseEventKind::Move) return THookDecision::PassOn;
  const auto msg = static_cast<uint32_t>(message);

  if (kind == TMouseEventKind::Release && m_PreventMouses.IsPrevent(msg)) {
    // The release of a fired button trigger is swallowed (the program never saw the
    // press), yet it still ends a task that repeats while the button is held: otherwise
    // such a task would go on after the button is let go, until some other key or button
    // happened to be released.
    const uint32_t pid = m_Resolver.GetForegroundProcessId();
    if (pid != 0 && pid != m_OwnProcessId) m_Tasks.OnKeyUp(pid);
    return THookDecision::Swallow;
  }

  const bool press = kind == TMouseEventKind::Press;
  const TKeyUtil button = press ? TKeyUtil::Create(message, event) : TKeyUtil();
  if (CannotFire(press, button)) return THookDecision::PassOn;

  const uint32_t pid = m_Resolver.GetForegroundProcessId();
  if (pid == 0) return THookDecision::PassOn;
  if (pid == m_OwnProcessId) {
    ClearAll();
    return THookDecision::PassOn;
  }
  if (!press) {
    m_Tasks.OnKeyUp(pid);
    return THookDecision::PassOn;
  }

  const THookItem* item = m_Resolver.FindHookItem(pid, button);
  if (item == nullptr || !item->m_Enabled) return THookDecision::PassOn;
  // From here on the trigger is swallowed, whatever the item does.
  m_Tasks.Modifiers().MaskAltAndWindowsTap(m_Platform);
  if (m_Tasks.OnKeyDown(pid, *item) != 0) {
    m_PreventMouses.AddMessage(msg);
    return THookDecision::Swallow;
  }
  if (static_cast<uint32_t>(item->m_Command.m_Type) != KindBlock) RunItem(pid, *item);
  m_PreventMouses.AddMessage(msg);
  return THookDecision::Swallow;
}
