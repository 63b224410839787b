#pragma once
// Whether the input hooks must be installed again.
//
// Windows removes a low-level hook without notice when its procedure keeps the system
// waiting too often, and hooks can be lost across sleep, hibernation or a locked or
// reconnected session; the hotkeys are then dead until the hooks are installed again. The
// watch says when: on the power and session notices that follow such a gap, and when input
// reached the system that was not ours while no hook call arrived for more than a second,
// unless a window of higher integrity than ours or the secure desktop is in front: the
// system keeps that input from our hooks, which are alive all the same.
// It reads the clock and the system's last-input time through the platform interface.
// The hooks' thread only.
#include <cstdint>

class TPlatform;

enum class THookHealth {
  Answering,  // the hooks answer, or nothing needed an answer
  Dead,       // install them again
  Outranked,  // silent because the window in front is out of their reach
};

class THookWatch {
public:
  // How long input may go unanswered by any hook call before the hooks count as dead.
  static constexpr uint32_t SilenceLimit = 1000;
  // Input the system stamped this soon after our own last SendInput is ours.
  static constexpr uint32_t OwnInputSlack = 50;

  explicit THookWatch(TPlatform& platform);

  // The hooks were installed (again): what happened before does not count.
  void Restart();
  // Either hook procedure was called. Reads no clock, so it costs the hook nothing.
  void OnHookCall() { m_HookCalled = true; }
  // A message to a top-level window; true for the notices after which the hooks must be
  // installed again: resume from sleep or hibernation (WM_POWERBROADCAST), the session
  // unlocked or connected again (WM_WTSSESSION_CHANGE).
  static bool IsReinstallNotice(uint32_t message, std::uintptr_t wParam);
  // Called about once a second: Dead when input that was not ours reached the system and
  // no hook call came for a whole second since it was noticed, Outranked when that is
  // so while the window in front is out of the hooks' reach (the silence then starts
  // anew).
  THookHealth Health();

private:
  bool HooksLookDead();

  TPlatform& m_Platform;
  bool m_HookCalled = false;
  // The system's last-input time when a check last saw a hook call, or when the hooks
  // were installed: input up to then was answered. Only ever compared with itself, so the
  // clock of the system's input stamps need not be ours.
  uint32_t m_AnsweredInput = 0;
  // Since when (our clock) newer input is waiting for a hook call.
  bool m_Unanswered = false;
  uint32_t m_UnansweredSince = 0;
};
