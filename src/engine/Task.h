#pragma once
// A running task: one run of an item's command, delivering its script's events when they
// are due, repeating as the item says, and letting go of whatever its input still holds
// when it ends.
//
// Everything here runs on the thread of the hooks, so nothing is locked. A task refers to
// its item only to recognise it later and copies everything else it needs when it is built.
#include <bitset>
#include <cstdint>
#include <vector>

#include "engine/ModifierLedger.h"
#include "engine/TaskScript.h"
#include "model/Kinds.h"
#include "platform/InputRecords.h"
#include "platform/Platform.h"

class THookItem;

class THookTask {
public:
  // Builds the script of Item's command (see BuildTaskScript, which also says what throws).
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
  TSendMode Mode() const { return m_Mode; }
  TRepeat Repeat() const { return m_Repeat; }
  uint32_t StartTick() const { return m_StartTick; }
  // Send mode 2 target; 0 when the events are input records.
  TWindowHandle TargetWindow() const { return m_Script.TargetWindow; }
  int32_t Count() const { return m_Script.Count; }
  const std::vector<TInputRecord>& Inputs() const { return m_Script.Inputs; }
  const std::vector<TInputMessage>& Messages() const { return m_Script.Messages; }
  const std::vector<uint32_t>& Times() const { return m_Script.Times; }
  // The modifier keys the command's records have pressed and not released yet.
  TModifierKeys HeldModifiers() const { return m_Held; }
  // For a task that stops: lets go of the keys its records pressed and did not release,
  // then brings the modifiers back to the user's keys plus `keep`, so nothing stays
  // half-pressed.
  void LetGo(TModifierLedger& modifiers, TModifierKeys keep);

private:
  // Delivers the events [first, last) in one go.
  void Deliver(int32_t first, int32_t last, TModifierLedger& modifiers, TModifierKeys keep, bool taskEnds);

  TPlatform* m_Platform;
  uint32_t m_StartTick = 0;  // time at which the current pass started
  TRepeat m_Repeat;          // copies of the item's settings
  uint32_t m_Delay;
  TSendMode m_Mode;
  const THookItem* m_HookItem;  // identity only, never read
  uint32_t m_dwProcessID;       // the foreground process when the trigger fired
  TTaskScript m_Script;
  int32_t m_Index = 0;  // next event to deliver; the script's count between passes
  TModifierKeys m_Held = 0;
  std::bitset<256> m_Pressed;  // the other keys, by virtual key, pressed and not released
  uint8_t m_Buttons = 0;       // mouse buttons pressed and not released, one bit each (MouseButtons)
};
