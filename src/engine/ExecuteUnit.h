#pragma once
// Tasks: one run of an item's command as a list of timed input events, built once when the
// trigger fires, and the list of running tasks that the task timer advances.
//
// Everything here runs on the main thread (hook procedures and timer ticks alike), so
// nothing is locked. The task list owns its tasks; a task refers to its item only to
// recognise it later and copies everything else it needs when it is built.
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "model/InputData.h"
#include "engine/ModifierLedger.h"
#include "platform/InputRecords.h"
#include "platform/Platform.h"

class THookItem;
class TCommandInput;
struct TCommandText;
struct TCommandShortcut;

class THookTask {
public:
  // Builds the events of Item's command. In send mode 2 the target is the focus window of
  // the foreground; without one the task uses input records as in send mode 1. Throws
  // EInternalError for the kinds that have no task (5 shortcut, 8 block, or unknown) and
  // for a recorded mouse event outside its table.
  THookTask(TPlatform& platform, uint32_t dwProcessID, const THookItem& Item);
  THookTask(THookTask&&) noexcept = default;
  THookTask& operator=(THookTask&&) noexcept = default;
  THookTask(const THookTask&) = delete;
  THookTask& operator=(const THookTask&) = delete;

  // True when the task can be delivered within the current call and then dropped: it does
  // not repeat and all its events fall at offset 0 — or it has no events at all.
  bool AtOnce() const;
  // Delivers every event now: one SendInput with all records (so no other input gets
  // between them), or every message posted in order. Does nothing without events.
  // The records go around the modifiers (see TModifierLedger); `keep` are the keys other
  // running commands hold. Window messages are posted as they are: a modifier held does
  // not change them.
  void ExecuteOnce(TModifierLedger& modifiers, TModifierKeys keep = 0);
  // Advances the task to time dwTick, delivering the events that are due, all of them in
  // one call. The modifier keys the command's own records press stay down from one
  // delivery to the next, and across passes, until its records release them; a task that
  // ends lets go of them. False when the task has ended.
  bool OnTimer(uint32_t dwTick, TModifierLedger& modifiers, TModifierKeys keep = 0);

  const THookItem* HookItem() const { return m_HookItem; }
  uint32_t ProcessId() const { return m_dwProcessID; }
  int32_t Mode() const { return m_Mode; }
  int32_t Repeat() const { return m_Repeat; }
  uint32_t StartTick() const { return m_StartTick; }
  // Send mode 2 target; 0 when the events are input records.
  TWindowHandle TargetWindow() const { return m_hwndProcess; }
  int32_t Count() const { return m_Count; }
  const std::vector<TInputRecord>& Inputs() const { return m_Inputs; }
  const std::vector<TInputMessage>& Messages() const { return m_Messages; }
  const std::vector<uint32_t>& Times() const { return m_Times; }
  // The modifier keys the command's records have pressed and not released yet.
  TModifierKeys HeldModifiers() const { return m_Held; }
  // For a task that stops: lets go of the keys its records pressed and did not release,
  // then brings the modifiers back to the user's keys plus `keep`, so nothing stays
  // half-pressed.
  void LetGo(TModifierLedger& modifiers, TModifierKeys keep);

private:
  void AddInput(const TInputRecord& record, uint32_t offset);
  void AddMouseInput(uint32_t flags, int32_t data);
  void AddKeyDown(uint16_t vk);
  void AddKeyPress(uint16_t vk);
  void ReleaseKeys();
  void AddMessage(uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam, uint32_t offset);

  void BuildSingleKey(uint32_t code);
  void BuildSingleKeyMessages(uint32_t code);
  void BuildMouseFunction(std::uintptr_t n);
  void BuildEventInputs(const TCommandInput* list);
  void BuildEventMessages(const TCommandInput* list);
  void BuildTextInputs(const TCommandText* text);
  void BuildTextMessages(const TCommandText* text);
  void BuildHotkeyFunction(std::uintptr_t n);
  void BuildMediaFunction(std::uintptr_t n);

  // Delivers the events [first, last) in one go.
  void Deliver(int32_t first, int32_t last, TModifierLedger& modifiers, TModifierKeys keep, bool taskEnds);

  TPlatform* m_Platform;
  uint32_t m_StartTick = 0;   // time at which the current pass started
  int32_t m_Repeat = 0;       // copies of the item's settings
  uint32_t m_Delay = 0;
  int32_t m_Mode = 0;
  const THookItem* m_HookItem = nullptr;  // identity only, never read
  TWindowHandle m_hwndProcess = 0;
  uint32_t m_dwProcessID = 0;  // the foreground process when the trigger fired
  std::vector<TInputRecord> m_Inputs;
  std::vector<TInputMessage> m_Messages;
  std::vector<uint32_t> m_Times;  // offset of each event from the start of a pass
  int32_t m_Count = 0;
  int32_t m_Index = 0;  // next event to deliver; m_Count between passes
  TModifierKeys m_Held = 0;
  std::bitset<256> m_Pressed;  // the other keys, by virtual key, pressed and not released
  uint8_t m_Buttons = 0;       // mouse buttons pressed and not released, one bit each (MouseButtons)
};

class THookTaskList final : public TTaskTimerSink {
public:
  // Starts the task timer with this list as its sink. refreshProcessList is called from
  // the timer at most once a second, for the process table of profile resolution; it may
  // be empty.
  THookTaskList(TPlatform& platform, std::function<void()> refreshProcessList);
  // Stops the timer, so no tick reaches a list that is gone.
  ~THookTaskList();
  THookTaskList(const THookTaskList&) = delete;
  THookTaskList& operator=(const THookTaskList&) = delete;

  // Takes the task. A task without events is dropped: it has nothing to deliver.
  void AddTask(std::unique_ptr<THookTask> Task);
  // Frees the task; later tasks move down, keeping their order. Modifier keys it still
  // held go back to what the user holds.
  void RemoveTask(int32_t index);
  void Clear();

  // What the dispatcher does once OnKeyDown allowed a run: build the task, deliver it at
  // once when it is a one-shot, otherwise hand it to the list.
  void StartTask(uint32_t dwProcessID, const THookItem& Item);

  // Ends the tasks that repeat while held, and the send-mode-0 tasks of another process.
  void OnKeyUp(uint32_t dwProcessID);
  // May Item start now? 0 yes; otherwise the prevent type for the trigger: 3 when a
  // toggled run of Item was stopped, 1 when a one-shot run of it is still going.
  int32_t OnKeyDown(uint32_t dwProcessID, const THookItem& Item);
  // Advances every task to dwTick, following the foreground rules.
  void OnTick(uint32_t dwTick);
  // No task advances afterwards; the list stays usable.
  void StopTimer();

  // The tick message: refreshes the process table at most once a second and advances
  // the tasks at most once per 2 ms, however many ticks are queued.
  void OnTaskTimer() override;

  int32_t Count() const { return static_cast<int32_t>(m_List.size()); }
  std::size_t Capacity() const { return m_List.capacity(); }
  const THookTask& Get(int32_t index) const { return *m_List[static_cast<std::size_t>(index)]; }
  // The modifier keys as the system holds them; every delivery goes through it.
  TModifierLedger& Modifiers() { return m_Modifiers; }

private:
  TPlatform& m_Platform;
  TModifierLedger m_Modifiers;
  TModifierHolds m_Holds;  // of the tasks in the list
  std::function<void()> m_RefreshProcessList;
  uint32_t m_OwnProcessId;
  std::vector<std::unique_ptr<THookTask>> m_List;  // oldest first
  bool m_TimerRunning = false;
  uint32_t m_NextTick;
  uint32_t m_NextRefresh;
};

// What the dispatcher remembers about a trigger it has fired, so that the rest of the
// key's press-repeat-release sequence is handled as one gesture. One slot per scan code
// (the extended flag left out, so left and right Ctrl share one); each holds a prevent type:
//   0 nothing blocked
//   1 the next event of the key clears the slot; swallowed when it is the release
//   2 presses are swallowed; the release clears the slot and is passed on
//   3 presses are swallowed; the release clears the slot and is swallowed too
// Scan codes 255 and above are never blocked.
class TPreventKeyList {
public:
  void AddKey(uint32_t ScanCode, uint32_t PreventType);
  // Keyup: the event is a release. True when the event must be swallowed.
  bool IsPrevent(uint32_t ScanCode, bool Keyup);
  void Clear();

  uint32_t Get(uint32_t ScanCode) const { return ScanCode < 256 ? m_Keys[ScanCode] : 0; }
  // Whether any key is blocked.
  bool Any() const { return m_Blocked != 0; }

private:
  void Set(uint32_t& slot, uint32_t PreventType);

  uint32_t m_Keys[256] = {};
  int32_t m_Blocked = 0;  // slots that are not 0
};

// The mouse counterpart: a fired or refused button trigger swallows that button's next
// release, whatever the item's repeat option. Flags: left, right, middle, either X button.
class TPreventMouseList {
public:
  // The press message of the trigger (0x201, 0x204, 0x207, 0x20B); the wheels set nothing.
  void AddMessage(uint32_t MouseMessage);
  // A release message whose flag is set: clears it and answers true.
  bool IsPrevent(uint32_t MouseMessage);
  void Clear();
  // Whether any button's release is blocked.
  bool Any() const { return (m_Mouses[0] | m_Mouses[1] | m_Mouses[2] | m_Mouses[3]) != 0; }

private:
  uint8_t m_Mouses[4] = {};
};

// Opens a shortcut command's target: ShellExecute with the default verb, no parameters,
// its working folder and SW_SHOW. Failures are not reported.
void RunShortcut(TPlatform& platform, const TCommandShortcut& Shortcut);
