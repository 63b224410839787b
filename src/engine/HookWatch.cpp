/*
 * Judges the hooks by comparing the system's last-input stamp with the one last known to be
 * answered. Calls to the hooks only set a flag, which the periodic Health check consumes. Newer
 * input without such a call starts a wait, and only its expiry makes Health ask about the
 * foreground window.
 */
#include "engine/HookWatch.h"

#include "platform/Platform.h"

namespace {

constexpr uint32_t WmPowerBroadcast = 0x218;
constexpr uint32_t PbtResumeCritical = 0x6;
constexpr uint32_t PbtResumeSuspend = 0x7;
constexpr uint32_t PbtResumeAutomatic = 0x12;

constexpr uint32_t WmSessionChange = 0x2B1;
constexpr uint32_t WtsConsoleConnect = 0x1;
constexpr uint32_t WtsRemoteConnect = 0x3;
constexpr uint32_t WtsSessionLogon = 0x5;
constexpr uint32_t WtsSessionUnlock = 0x8;

// Whether `a` lies after `b` on the wrapping millisecond clock.
bool IsAfter(uint32_t a, uint32_t b) { return static_cast<int32_t>(a - b) > 0; }

}  // namespace

THookWatch::THookWatch(TPlatform& platform) : m_Platform(platform) { Restart(); }

void THookWatch::Restart() {
  m_HookCalled = false;
  m_Unanswered = false;
  m_AnsweredInput = m_Platform.LastInputTime();
}

bool THookWatch::IsReinstallNotice(uint32_t message, std::uintptr_t wParam) {
  switch (message) {
    case WmPowerBroadcast:
      return wParam == PbtResumeAutomatic || wParam == PbtResumeSuspend || wParam == PbtResumeCritical;
    case WmSessionChange:
      return wParam == WtsSessionUnlock || wParam == WtsConsoleConnect || wParam == WtsRemoteConnect ||
             wParam == WtsSessionLogon;
    default:
      return false;
  }
}

THookHealth THookWatch::Health() {
  if (!HooksLookDead()) return THookHealth::Answering;
  // Dead resets nothing, so later checks can report it again until Restart runs or a hook call
  // arrives.
  if (!m_Platform.ForegroundOutranksUs()) return THookHealth::Dead;
  Restart();
  return THookHealth::Outranked;
}

bool THookWatch::HooksLookDead() {
  const uint32_t input = m_Platform.LastInputTime();
  const uint32_t now = m_Platform.TickCount();
  if (m_HookCalled) {
    m_HookCalled = false;
    m_Unanswered = false;
    m_AnsweredInput = input;
    return false;
  }
  // Idle: nothing reached the system since the hooks last answered.
  if (input == m_AnsweredInput) return false;
  if (!m_Unanswered) {
    const uint32_t own = m_Platform.LastOwnInputTime();
    // If our last send was at 5000, input stamped 5000 to 5050 counts as ours and starts no wait;
    // 5051 does.
    if (!IsAfter(own, input) && !IsAfter(input, own + OwnInputSlack)) return false;
    // Its hook call may still be waiting for this thread: it gets a second to arrive.
    m_Unanswered = true;
    m_UnansweredSince = now;
    return false;
  }
  // Waiting since 5200, the check first answers true at 6200. The signed difference in IsAfter
  // keeps this right across a clock wrap.
  return !IsAfter(m_UnansweredSince + SilenceLimit, now);
}
