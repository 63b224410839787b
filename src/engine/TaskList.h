#pragma once
// The running tasks and the task timer that advances them, with the rules that start,
// refuse and end tasks as triggers are pressed and released and programs come to the front.
//
// Everything here runs on the thread of the hooks, so nothing is locked. The list owns its
// tasks.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/ModifierLedger.h"
#include "engine/Task.h"
#include "model/Kinds.h"
#include "platform/Platform.h"

class THookItem;

class THookTaskList final : public TTaskTimerSink {
public:
  // The task timer runs, with this list as its sink, only while there is work for it: a
  // task in the list, or modifier keys of ours still to be checked. An idle program gets
  // no ticks.
  explicit THookTaskList(TPlatform& platform);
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
  // May Item start now? None yes; otherwise the block for the trigger: All when a toggled
  // run of Item was stopped, Release when a one-shot run of it is still going.
  TKeyBlock OnKeyDown(uint32_t dwProcessID, const THookItem& Item);
  // Advances every task to dwTick, following the foreground rules.
  void OnTick(uint32_t dwTick);
  // No task advances until the next one is added; the list stays usable.
  void StopTimer();
  // Starts the timer when there is work for it; for whoever sent input through the
  // ledger or saw ours come back.
  void Wake();

  // The tick message: advances the tasks at most once per 2 ms, however many ticks are
  // queued, and stops the timer once nothing is left to do.
  void OnTaskTimer() override;

  int32_t Count() const { return static_cast<int32_t>(m_List.size()); }
  std::size_t Capacity() const { return m_List.capacity(); }
  const THookTask& Get(int32_t index) const { return *m_List[static_cast<std::size_t>(index)]; }
  // The modifier keys as the system holds them; every delivery goes through it.
  TModifierLedger& Modifiers() { return m_Modifiers; }

private:
  // A task that stops when another program than `foreground` is in front.
  static bool BelongsElsewhere(const THookTask& task, uint32_t foreground);

  TPlatform& m_Platform;
  TModifierLedger m_Modifiers;
  TModifierHolds m_Holds;  // of the tasks in the list
  uint32_t m_OwnProcessId;
  std::vector<std::unique_ptr<THookTask>> m_List;  // oldest first
  bool m_TimerRunning = false;
  uint32_t m_NextTick = 0;
};
