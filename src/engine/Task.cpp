/*
 * Plays one command's script against the clock and remembers what it has pressed. The constructor
 * builds the whole script; after that either ExecuteOnce sends it in one go or OnTimer sends the
 * slice that has come due, both through Deliver. Deliver posts messages when the script has a
 * target window; otherwise it passes the records through the modifier ledger and notes which keys
 * and buttons are still down. LetGo turns those notes into releases, when the last pass ends or
 * when the task is stopped early.
 */
#include "engine/Task.h"

#include <cstddef>
#include <iterator>

#include "model/ProfileDefines.h"

namespace {


// The mouse buttons a task can leave down: the flags of their press and release records
// and, for the X buttons, the button number.
struct TMouseButton {
  uint32_t press, release;
  int32_t data;
};
constexpr TMouseButton MouseButtons[] = {
    {0x0002, 0x0004, 0}, {0x0008, 0x0010, 0}, {0x0020, 0x0040, 0}, {0x0080, 0x0100, 1}, {0x0080, 0x0100, 2}};

// Notes the buttons a mouse record presses and releases in `held`, one bit per entry of
// MouseButtons.
void FollowButtons(const TInputRecord& record, uint8_t& held) {
  for (std::size_t b = 0; b < std::size(MouseButtons); ++b) {
    const TMouseButton& button = MouseButtons[b];
    // Both X buttons share the flags 0x0080 and 0x0100, so only the data tells them apart: a press
    // with mouseData 2 skips entry 3 and sets bit 4.
    if (button.data != 0 && record.mouseData != button.data) continue;
    const auto bit = static_cast<uint8_t>(1u << b);
    if ((record.dwFlags & button.press) != 0) held |= bit;
    if ((record.dwFlags & button.release) != 0) held &= static_cast<uint8_t>(~bit);
  }
}

}  // namespace

THookTask::THookTask(TPlatform& platform, uint32_t dwProcessID, const THookItem& Item)
    : m_Platform(&platform),
      m_Repeat(Item.m_Repeat),
      m_Delay(static_cast<uint32_t>(Item.m_Delay)),
      m_Mode(Item.m_Mode),
      m_HookItem(&Item),
      m_dwProcessID(dwProcessID),
      m_Script(BuildTaskScript(platform, Item)) {
  // Read after the script is built, so the time spent building does not eat into the first
  // offsets.
  m_StartTick = platform.TimeGetTime();
}

bool THookTask::AtOnce() const {
  if (m_Script.Count == 0) return true;
  return m_Repeat == TRepeat::Once && m_Script.Times.back() == 0;
}

void THookTask::ExecuteOnce(TModifierLedger& modifiers, TModifierKeys keep) {
  Deliver(0, m_Script.Count, modifiers, keep, true);
}

bool THookTask::OnTimer(uint32_t dwTick, TModifierLedger& modifiers, TModifierKeys keep) {
  if (m_Script.TargetWindow != 0 && !m_Platform->WindowExists(m_Script.TargetWindow)) return false;
  const int32_t count = m_Script.Count;
  if (count == 0) return false;

  // Unsigned subtraction survives the clock's wrap: a start of 0xFFFFFFF0 and a tick of 0x10 give
  // 32.
  uint32_t elapsed = dwTick - m_StartTick;
  if (m_Index == count) {
    // The delay must be exceeded: with 100, an elapsed time of 100 still waits and 101 starts the
    // next pass, whose events at offset 0 go out in this same call.
    if (elapsed <= m_Delay) return true;
    m_Index = 0;
    m_StartTick = dwTick;
    elapsed = 0;
  }
  const int32_t first = m_Index;
  while (m_Index < count && elapsed >= m_Script.Times[static_cast<std::size_t>(m_Index)]) ++m_Index;
  const bool passEnds = m_Index == count;
  const bool once = m_Repeat == TRepeat::Once;
  Deliver(first, m_Index, modifiers, keep, passEnds && once);
  if (!passEnds) return true;
  // The pause counts from this delivery, not from the start of the pass.
  m_StartTick = dwTick;
  return !once;
}

void THookTask::Deliver(int32_t first, int32_t last, TModifierLedger& modifiers, TModifierKeys keep,
                        bool taskEnds) {
  // Nothing due also means no call to the ledger, and no address is taken into an empty array.
  if (first == last) return;
  if (m_Script.TargetWindow != 0) {
    for (int32_t i = first; i < last; ++i) {
      const TInputMessage& message = m_Script.Messages[static_cast<std::size_t>(i)];
      m_Platform->PostWindowMessage(m_Script.TargetWindow, message.Msg, message.wParam, message.lParam);
    }
    return;
  }
  const TInputRecord* records = &m_Script.Inputs[static_cast<std::size_t>(first)];
  const auto count = static_cast<uint32_t>(last - first);
  for (uint32_t i = 0; i < count; ++i) {
    const TInputRecord& record = records[i];
    if (record.type == TInputRecord::Mouse) FollowButtons(record, m_Buttons);
    if (record.type != TInputRecord::Keyboard || record.wVk == 0 || (record.dwFlags & TInputRecord::KeyUnicode) != 0) continue;
    if (ModifierKeyOf(record) != 0) continue;  // the ledger follows those
    // The latest record wins, so a key pressed and released within one batch ends up clear.
    m_Pressed[record.wVk & 0xFF] = (record.dwFlags & TInputRecord::KeyUp) == 0;
  }
  // Keys and buttons left down at the end go up before the modifiers held with them.
  const bool letGo = taskEnds && (m_Pressed.any() || m_Buttons != 0);
  // The last argument is false only for the task's final batch; when LetGo still has releases to
  // send, its own call is that batch.
  modifiers.Deliver(*m_Platform, records, count, m_Held, keep, !taskEnds || letGo);
  if (letGo) LetGo(modifiers, keep);
  if (taskEnds) m_Held = 0;
}

void THookTask::LetGo(TModifierLedger& modifiers, TModifierKeys keep) {
  // After a task has ended by itself nothing is noted any more, so the LetGo that follows on its
  // removal sends nothing.
  if (m_Pressed.none() && m_Buttons == 0) {
    if (m_Held != 0) modifiers.Settle(*m_Platform, keep);
    m_Held = 0;
    return;
  }
  std::vector<TInputRecord> releases;
  for (std::size_t vk = 0; vk < m_Pressed.size(); ++vk) {
    if (m_Pressed[vk]) releases.push_back(VirtualKeyRecord(static_cast<uint16_t>(vk), TInputRecord::KeyUp));
  }
  for (std::size_t b = 0; b < std::size(MouseButtons); ++b) {
    if ((m_Buttons >> b & 1u) == 0) continue;
    TInputRecord release;
    release.type = TInputRecord::Mouse;
    release.dwFlags = MouseButtons[b].release;
    release.mouseData = MouseButtons[b].data;
    releases.push_back(release);
  }
  modifiers.Deliver(*m_Platform, releases.data(), static_cast<uint32_t>(releases.size()), m_Held, keep, false);
  m_Held = 0;
  m_Pressed.reset();
  m_Buttons = 0;
}
