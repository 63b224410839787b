#pragma once
// The hook dispatcher: for every keyboard and mouse event of the desktop, decides whether
// a block list swallows it, a recorder takes it, or it names an item of the active
// profile, and then starts, stops or refuses that item's task, opens its shortcut or only
// blocks. An event that fires an item is swallowed, so the program in front never sees
// the trigger.
//
// The Win32 hook procedures only convert the system's records, call in here, and pass the
// event on (CallNextHookEx) when told to. Everything runs on the main thread, inside the
// system's call of the hook: an event that fires nothing allocates nothing, does no I/O
// and never waits; a fired one-shot item is synthesized and sent within the call.
#include <cstdint>

#include "engine/ExecuteUnit.h"
#include "model/HotkeyCode.h"
#include "platform/InputRecords.h"

class TPlatform;
class TProfileResolver;

enum class THookDecision {
  PassOn,   // hand the event to the next hook, and on to the program in front
  Swallow,  // the event ends here
};

// The hotkey recorder as the dispatcher sees it: while one exists it takes every keyboard
// event, which is then swallowed, and no mouse event is dispatched.
class TKeyRecorderHook {
public:
  virtual void OnKeyEvent(const TKeyboardHookEvent& event) = 0;

protected:
  ~TKeyRecorderHook() = default;
};

// The event recorder: sees every keyboard and mouse event while it exists; it decides
// which keyboard events are swallowed, mouse events are always passed on.
class TEventRecorderHook {
public:
  // True: swallow the event.
  virtual bool OnKeyEvent(const TKeyboardHookEvent& event) = 0;
  virtual void OnMouseEvent(std::uintptr_t message, const TMouseHookEvent& event) = 0;

protected:
  ~TEventRecorderHook() = default;
};

class THookDispatcher {
public:
  // Holds references only; all three must outlive it. The own process is read here, when
  // the hooks are installed.
  THookDispatcher(TPlatform& platform, TProfileResolver& resolver, THookTaskList& tasks);
  THookDispatcher(const THookDispatcher&) = delete;
  THookDispatcher& operator=(const THookDispatcher&) = delete;

  // One low-level keyboard event; code is the hook code the system passed.
  THookDecision KeyboardHookProc(int code, const TKeyboardHookEvent& event);
  // One low-level mouse message with its data. Throws EInternalError for a message that
  // low-level mouse hooks never deliver.
  THookDecision MouseHookProc(int code, std::uintptr_t message, const TMouseHookEvent& event);

  // The hooks were installed again after a gap in which they may have missed events:
  // running tasks stop and let go of what they hold, nothing stays blocked, and the key
  // states are read from the keyboard.
  void OnHooksReinstalled();

  TPreventKeyList& KeyBlocks() { return m_PreventKeys; }
  TPreventMouseList& MouseBlocks() { return m_PreventMouses; }
  uint32_t OwnProcessId() const { return m_OwnProcessId; }

  // Set by the recorders while they run (not owned); null otherwise.
  TKeyRecorderHook* m_KeyRecorder = nullptr;
  TEventRecorderHook* m_EventRecorder = nullptr;
  // Off: an event that cannot fire anything, with nothing running and nothing blocked, is
  // passed on without asking the system for the foreground, as the full path would decide.
  // On: every event takes the full path, to compare the two.
  bool m_AlwaysAskTheSystem = false;

private:
  // Everything after the key states are updated; the decision then tells which keys the
  // system holds.
  THookDecision DispatchKey(const TKeyboardHookEvent& event);
  // True when the full path could only pass the event on and change nothing: no task runs,
  // nothing is blocked, and the event is a release, a modifier, or a key or button whose
  // code is the trigger of no item in any profile.
  bool CannotFire(bool pressOfTrigger, TKeyUtil code);
  bool Idle() const { return m_Tasks.Count() == 0 && !m_PreventKeys.Any() && !m_PreventMouses.Any(); }
  // The program's own window came to the front: everything running stops, pending blocks
  // are forgotten.
  void ClearAll();
  // Starts the item's command: opens a shortcut, or builds its task and delivers it now
  // (one-shot) or hands it to the task list.
  void RunItem(uint32_t processId, const THookItem& item);

  TPlatform& m_Platform;
  TProfileResolver& m_Resolver;
  THookTaskList& m_Tasks;
  TPreventKeyList m_PreventKeys;
  TPreventMouseList m_PreventMouses;
  uint32_t m_OwnProcessId;
};
