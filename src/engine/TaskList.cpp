#include "engine/TaskList.h"

#include <utility>

namespace {

constexpr std::size_t FirstTaskCapacity = 512;

// Whether `now` lies after `next` on the wrapping millisecond clock.
bool IsAfter(uint32_t now, uint32_t next) { return static_cast<int32_t>(now - next) > 0; }

}  // namespace

THookTaskList::THookTaskList(TPlatform& platform)
    : m_Platform(platform), m_OwnProcessId(platform.CurrentProcessId()) {}

THookTaskList::~THookTaskList() { StopTimer(); }

void THookTaskList::AddTask(std::unique_ptr<THookTask> Task) {
  if (!Task || Task->Count() == 0) return;
  if (m_List.size() == m_List.capacity()) {
    m_List.reserve(m_List.empty() ? FirstTaskCapacity : 2 * m_List.size());
  }
  m_Holds.Add(Task->HeldModifiers());
  m_List.push_back(std::move(Task));
  Wake();
}

void THookTaskList::RemoveTask(int32_t index) {
  THookTask& task = *m_List[static_cast<std::size_t>(index)];
  // The task's keys leave the tally first; otherwise LetGo would be told to keep the very keys it
  // should release.
  m_Holds.Remove(task.HeldModifiers());
  task.LetGo(m_Modifiers, m_Holds.All());
  m_List.erase(m_List.begin() + index);
}

void THookTaskList::Clear() {
  for (const auto& task : m_List) {
    m_Holds.Remove(task->HeldModifiers());
    task->LetGo(m_Modifiers, m_Holds.All());
  }
  m_List.clear();
}

void THookTaskList::StartTask(uint32_t dwProcessID, const THookItem& Item) {
  // One-shots live on the stack: the hook path allocates only the task's arrays.
  THookTask task(m_Platform, dwProcessID, Item);
  if (task.AtOnce()) {
    task.ExecuteOnce(m_Modifiers, m_Holds.All());
    Wake();  // what it sent is checked once it is through
    return;
  }
  AddTask(std::make_unique<THookTask>(std::move(task)));
}

bool THookTaskList::BelongsElsewhere(const THookTask& task, uint32_t foreground) {
  // Tasks built for process 0 are tied to no program, and those in other send modes carry on in
  // the background.
  return task.Mode() == TSendMode::InputQueue && task.ProcessId() != 0 && task.ProcessId() != foreground;
}

void THookTaskList::OnKeyUp(uint32_t dwProcessID) {
  // Backwards, because a removal moves the later tasks down.
  for (int32_t i = Count() - 1; i >= 0; --i) {
    const THookTask& task = Get(i);
    if (task.Repeat() == TRepeat::WhileHeld || BelongsElsewhere(task, dwProcessID)) RemoveTask(i);
  }
}

TKeyBlock THookTaskList::OnKeyDown(uint32_t dwProcessID, const THookItem& Item) {
  // A new press ends every while-held run, whichever item it belongs to, before Item's own runs
  // are looked at.
  OnKeyUp(dwProcessID);
  for (int32_t i = Count() - 1; i >= 0; --i) {
    const THookTask& task = Get(i);
    if (task.HookItem() != &Item) continue;
    switch (task.Repeat()) {
      case TRepeat::UntilPressedAgain:
        RemoveTask(i);
        return TKeyBlock::All;
      case TRepeat::Once:
        return TKeyBlock::Release;
      case TRepeat::WhileHeld:
        return TKeyBlock::None;
    }
  }
  return TKeyBlock::None;
}

void THookTaskList::OnTick(uint32_t dwTick) {
  if (m_List.empty()) return;
  const uint32_t pid = m_Platform.ForegroundProcessId();
  // No process in front (a desktop switch, a window closing), or one that runs with higher
  // rights, which the system keeps our input from: pause, so that nothing sent is lost
  // (a release least of all) and everything goes on once a window we can reach is back.
  if (pid == 0 || m_Platform.ProcessOutranksUs(pid)) return;
  if (pid == m_OwnProcessId) {
    Clear();
    return;
  }
  for (int32_t i = 0; i < Count();) {
    THookTask& task = *m_List[static_cast<std::size_t>(i)];
    if (BelongsElsewhere(task, pid)) {
      RemoveTask(i);
      continue;
    }
    const TModifierKeys held = task.HeldModifiers();
    const bool goesOn = task.OnTimer(dwTick, m_Modifiers, m_Holds.Besides(held));
    if (task.HeldModifiers() != held) {
      m_Holds.Remove(held);
      m_Holds.Add(task.HeldModifiers());
    }
    if (goesOn) {
      ++i;
    } else {
      RemoveTask(i);
    }
  }
}

void THookTaskList::StopTimer() {
  if (!m_TimerRunning) return;
  m_Platform.StopTaskTimer();
  m_TimerRunning = false;
}

void THookTaskList::Wake() {
  if (m_TimerRunning || (m_List.empty() && !m_Modifiers.Pending())) return;
  m_NextTick = m_Platform.TimeGetTime() - 1;  // due at the first tick
  m_Platform.StartTaskTimer(*this);
  m_TimerRunning = true;
}

void THookTaskList::OnTaskTimer() {
  const uint32_t now = m_Platform.TimeGetTime();
  // Compared on the wrapping clock: a plain unsigned comparison would stop the ticks for
  // 49 days once the clock wraps past a scheduled time near 2^32.
  if (IsAfter(now, m_NextTick)) {
    m_Modifiers.Reconcile(m_Platform, m_Holds.All());
    OnTick(now);
    m_NextTick = now + 1;
  }
  if (m_List.empty() && !m_Modifiers.Pending()) StopTimer();
}
