#pragma once
// The hook dispatcher: for every keyboard and mouse event of the desktop, decides whether
// a block list swallows it, a recorder takes it, or it names an item of the active
// profile, and then starts, stops or refuses that item's task, opens its shortcut or only
// blocks. An event that fires an item is swallowed, so the program in front never sees
// the trigger.
//
// The Win32 hook procedures only convert the system's records, call in here, and pass the
// event on (CallNextHookEx) when told to. Each of the two entry points normalises its
// event (injected input, recorders, the block lists) and hands a possible trigger to one
// shared path. Everything runs on the thread of the hooks, inside the system's call of the
// hook: an event that fires nothing allocates nothing, does no I/O and never waits; a
// fired one-shot item is synthesized and sent within the call.
#include <cstdint>

#include "engine/EventRing.h"
#include "engine/ForegroundGlance.h"
#include "engine/ProfileManager.h"
#include "engine/KeyBlocks.h"
#include "engine/TaskList.h"
#include "model/HotkeyCode.h"
#include "model/Kinds.h"
#include "platform/InputRecords.h"

class TPlatform;
struct TCommandShortcut;

enum class THookDecision {
  PassOn,   // hand the event to the next hook, and on to the program in front
  Swallow,  // the event ends here
};

// The hotkey recorder as the dispatcher sees it: while one is attached it takes every
// keyboard event, which is then swallowed, and no mouse event is dispatched.
class TKeyRecorderHook {
public:
  virtual void OnKeyEvent(const TKeyboardHookEvent& event) = 0;

protected:
  ~TKeyRecorderHook() = default;
};

// What the event recorder makes of a keyboard event.
enum class TRecorderVerdict {
  PassOn,
  Swallow,
  // Swallow it, and the rest of this key's presses and its release (the record hotkey).
  SwallowKey,
};

// The event recorder: sees every keyboard and mouse event while it is attached; it decides
// which keyboard events are swallowed, mouse events are always passed on. It may detach
// itself (end the recording) while it handles an event.
class TEventRecorderHook {
public:
  virtual TRecorderVerdict OnKeyEvent(const TKeyboardHookEvent& event) = 0;
  virtual void OnMouseEvent(std::uintptr_t message, const TMouseHookEvent& event) = 0;

protected:
  ~TEventRecorderHook() = default;
};

class THookDispatcher;

// A recorder's place at the dispatcher: the recorder is attached while this lives.
class TRecorderAttachment {
public:
  TRecorderAttachment() = default;
  TRecorderAttachment(TRecorderAttachment&& other) noexcept;
  TRecorderAttachment& operator=(TRecorderAttachment&& other) noexcept;
  TRecorderAttachment(const TRecorderAttachment&) = delete;
  TRecorderAttachment& operator=(const TRecorderAttachment&) = delete;
  ~TRecorderAttachment() { Detach(); }

  // Withdraws the recorder now; repeatable.
  void Detach();

private:
  friend class THookDispatcher;
  TRecorderAttachment(THookDispatcher& dispatcher, const void* recorder)
      : m_Dispatcher(&dispatcher), m_Recorder(recorder) {}

  THookDispatcher* m_Dispatcher = nullptr;
  const void* m_Recorder = nullptr;  // identity only
};

class THookDispatcher {
public:
  // Holds references only; all must outlive it. The own process is read here, when the
  // hooks are installed. With Events, every key and button press, and every release it
  // swallows, is kept there with what became of it (not the moves, not our own input).
  THookDispatcher(TPlatform& platform, TProfileResolver& resolver, THookTaskList& tasks,
                  TEventRing* Events = nullptr);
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
  // Input reached the system that no hook call saw: kept as an event the hooks missed,
  // Why: Inactive (they were not active) or Elevated (the window in front is out of their
  // reach; kept with that window's program).
  void NoteUnseenInput(TEventOutcome Why);

  // A recorder takes the events while its attachment lives. Attaching another recorder of
  // the same kind replaces it (its attachment then detaches nothing).
  [[nodiscard]] TRecorderAttachment AttachKeyRecorder(TKeyRecorderHook& recorder);
  [[nodiscard]] TRecorderAttachment AttachEventRecorder(TEventRecorderHook& recorder);
  bool HasKeyRecorder() const { return m_KeyRecorder != nullptr; }
  bool HasEventRecorder() const { return m_EventRecorder != nullptr; }

  const TPreventKeyList& KeyBlocks() const { return m_PreventKeys; }
  // The rest of a key held now goes nowhere: its repeats and its release are swallowed,
  // whoever is attached by then (a held key that answered a dialog).
  void BlockRestOfKey(uint32_t ScanCode) { m_PreventKeys.AddKey(ScanCode, TKeyBlock::All); }
  // Forgets every block, as when the program's own window comes to the front.
  void ClearBlocks();
  uint32_t OwnProcessId() const { return m_OwnProcessId; }

  // Off: an event that cannot fire anything, with nothing running and nothing blocked, is
  // passed on without asking the system for the foreground, as the full path would decide.
  // On: every event takes the full path, to compare the two.
  bool m_AlwaysAskTheSystem = false;

private:
  // A key press or release, or a button press or release, once its own rules are done.
  struct TTriggerEvent {
    bool Press;    // the press of a key or button that may be a trigger
    TKeyUtil Code; // its trigger code; empty unless Press
    bool Key;      // from the keyboard
  };
  // What the shared path decided, and the block the rest of the key or button meets.
  struct TTriggerOutcome {
    THookDecision Decision = THookDecision::PassOn;
    TKeyBlock Block = TKeyBlock::None;
    // A shortcut to open once the trigger's block is in place, so that nothing the
    // opening does can let a repeat of the held trigger open it again.
    const TCommandShortcut* Open = nullptr;
  };

  // Everything after the key states are updated; the decision then tells which keys the
  // system holds.
  // The event being dispatched, kept once what became of it is noted.
  struct TNote;
  THookDecision DispatchKey(const TKeyboardHookEvent& event, TNote& note);
  // The path both hooks share: finds the item the trigger names and starts, refuses or
  // only blocks it; ends what repeats while held on any other event. Notes what became of
  // a press.
  TTriggerOutcome DispatchTrigger(const TTriggerEvent& event, TNote& note);
  // The program in front, the profile that applied and the item found there, into the note.
  void Describe(TNote& note, uint32_t processId, const TProfileResolver::TResolution& found,
                const TForegroundGlance::TSeen& seen);
  // A press that cannot fire, a swallowed release, another program's input: noted with
  // the window in front at a glance.
  void NoteInFront(TNote& note, TEventOutcome outcome);
  // Another program's key or button press, into the ring.
  void KeepInjected(uint32_t time, TKeyUtil code);
  // Into the ring, when events are kept and an outcome was noted.
  void Keep(const TNote& note);
  // True when the full path could only pass the event on and change nothing: no task runs,
  // nothing is blocked, and the event is a release, a modifier, or a key or button whose
  // code is the trigger of no item in any profile.
  bool CannotFire(bool pressOfTrigger, TKeyUtil code);
  bool Idle() const { return m_Tasks.Count() == 0 && !m_PreventKeys.Any() && !m_PreventMouses.Any(); }
  // The program's own window came to the front: everything running stops, pending blocks
  // are forgotten.
  void ClearAll();
  // Builds the item's task and delivers it now (one-shot) or hands it to the task list.
  void RunItem(uint32_t processId, const THookItem& item);
  // The last step of a fired trigger, after its block is set.
  void OpenAfterBlock(const TTriggerOutcome& outcome);
  friend class TRecorderAttachment;
  // Withdraws the recorder unless another one has taken its place meanwhile.
  void Detach(const void* recorder);

  TPlatform& m_Platform;
  TProfileResolver& m_Resolver;
  THookTaskList& m_Tasks;
  TPreventKeyList m_PreventKeys;
  TPreventMouseList m_PreventMouses;
  TKeyRecorderHook* m_KeyRecorder = nullptr;
  TEventRecorderHook* m_EventRecorder = nullptr;
  uint32_t m_OwnProcessId;
  TEventRing* m_Events;
  TForegroundGlance m_Glance;
};

// Opens a shortcut command's target through the platform, which does it away from the
// hook and reports a failure to the user.
void RunShortcut(TPlatform& platform, const TCommandShortcut& Shortcut);
