#include "engine/ModifierLedger.h"

#include "model/VirtualKeyUtils.h"
#include "platform/Platform.h"

namespace {


// The virtual key of each bit of TModifierKeys.
constexpr uint16_t SidedKeys[8] = {0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0x5B, 0x5C};
constexpr TModifierKeys LeftShift = 0x01, RightShift = 0x02, LeftControl = 0x04, RightControl = 0x08;
constexpr TModifierKeys LeftAlt = 0x10, RightAlt = 0x20;
constexpr TModifierKeys AltAndWindows = 0xF0;
// Our records the hook has not seen after this long were lost (a hook re-installed, input
// refused): waiting for them longer would stop every correction.
constexpr uint32_t InFlightLimit = 1000;
// How long after our last input the keys it touched are still checked against the system:
// Wine's answer about a key may lag what it has taken by some tens of milliseconds.
constexpr uint32_t CheckWindow = 250;
// An unassigned virtual key: no program acts on it, yet it is a key between the press
// and the release of Alt or Windows, so the system sees no tap of them.
constexpr uint16_t MaskingKey = 0xE8;

// Whether each sided key goes with the extended flag. The keyboard fixes it, not the
// layout: right Ctrl, right Alt and both Windows keys are extended keys, and Wine's layout
// tables lose that for right Ctrl and Alt. Right Shift is not an extended key, yet it goes
// with the flag too: Wine tells the sides of Shift, Ctrl and Alt apart by that flag alone,
// so a release without it lets go of the left key and the right one stays down. Windows
// goes by the virtual key.
constexpr bool SidedKeyExtended[8] = {false, true, false, true, false, true, true, true};

// A press or release of a sided modifier, so the program sees the same key go up that the
// user pressed.
TInputRecord SidedKeyRecord(int bit, uint32_t flags) {
  const uint16_t vk = SidedKeys[bit];
  return KeyRecord(vk, VirtualKeyScanCodes[vk] & 0xFF, flags | (SidedKeyExtended[bit] ? TInputRecord::KeyExtended : 0));
}

void AppendMaskingTap(std::vector<TInputRecord>& records) {
  records.push_back(KeyRecord(MaskingKey, 0, 0));
  records.push_back(KeyRecord(MaskingKey, 0, TInputRecord::KeyUp));
}

}  // namespace

TModifierKeys ModifierKeyOfVirtualKey(uint32_t vk) {
  switch (vk) {
    case 0x10: return LeftShift;
    case 0x11: return LeftControl;
    case 0x12: return LeftAlt;
    default: break;
  }
  for (int bit = 0; bit < 8; ++bit) {
    if (SidedKeys[bit] == vk) return static_cast<TModifierKeys>(1u << bit);
  }
  return 0;
}

TModifierKeys ModifierKeyOf(const TInputRecord& record) {
  if (record.type != TInputRecord::Keyboard || (record.dwFlags & TInputRecord::KeyUnicode) != 0) return 0;
  // The builders put the whole key part into wScan; recorded keys carry the flag.
  const bool extended = (record.dwFlags & TInputRecord::KeyExtended) != 0 || (record.wScan & 0x100) != 0;
  switch (record.wVk) {
    case 0x10: {
      const uint16_t rightShiftScan = VirtualKeyScanCodes[SidedKeys[1]] & 0xFF;
      return rightShiftScan != 0 && (record.wScan & 0xFF) == rightShiftScan ? RightShift : LeftShift;
    }
    case 0x11: return extended ? RightControl : LeftControl;
    case 0x12: return extended ? RightAlt : LeftAlt;
    default: return ModifierKeyOfVirtualKey(record.wVk);
  }
}

TModifierKeys UserHeldModifiers() {
  TModifierKeys held = 0;
  for (int bit = 0; bit < 8; ++bit) {
    if (SystemKeyStates[SidedKeys[bit]]) held |= static_cast<TModifierKeys>(1u << bit);
  }
  // A keyboard that reports the generic keys holds one side of them.
  static constexpr struct { uint16_t vk; TModifierKeys both, left; } Generic[] = {
      {0x10, LeftShift | RightShift, LeftShift},
      {0x11, LeftControl | RightControl, LeftControl},
      {0x12, LeftAlt | RightAlt, LeftAlt}};
  for (const auto& key : Generic) {
    if (SystemKeyStates[key.vk] && (held & key.both) == 0) held |= key.left;
  }
  return held;
}

void TModifierHolds::Add(TModifierKeys keys) {
  for (int bit = 0; bit < 8; ++bit) m_Counts[bit] += (keys >> bit) & 1;
}

void TModifierHolds::Remove(TModifierKeys keys) {
  for (int bit = 0; bit < 8; ++bit) m_Counts[bit] -= (keys >> bit) & 1;
}

TModifierKeys TModifierHolds::Besides(TModifierKeys own) const {
  TModifierKeys others = 0;
  for (int bit = 0; bit < 8; ++bit) {
    if (m_Counts[bit] > ((own >> bit) & 1u)) others |= static_cast<TModifierKeys>(1u << bit);
  }
  return others;
}

TModifierLedger::TModifierLedger() { m_Buffer.reserve(64); }

TModifierKeys TModifierLedger::Logical() const {
  return static_cast<TModifierKeys>((m_Sent & m_Overridden) | (UserHeldModifiers() & ~m_Overridden));
}

void TModifierLedger::OnUserKey(uint32_t vk, bool passedOn) {
  if (passedOn) m_Overridden &= static_cast<TModifierKeys>(~ModifierKeyOfVirtualKey(vk));
}

void TModifierLedger::OnInjectedKey(const TKeyboardHookEvent& event) {
  if (event.dwExtraInfo != OwnInputTag) return;
  if (m_InFlight > 0) --m_InFlight;
  if (m_InFlight == 0) m_PressedInFlight = 0;
  m_Touched |= ModifierKeyOf(KeyRecord(static_cast<uint16_t>(event.vkCode), static_cast<uint16_t>(event.scanCode),
                                       event.flags & TInputRecord::KeyExtended));
}

void TModifierLedger::TakeActualState(TPlatform& platform) {
  if (m_InFlight != 0 || m_Touched == 0) return;
  TModifierKeys actual = 0;
  for (int bit = 0; bit < 8; ++bit) {
    const auto key = static_cast<TModifierKeys>(1u << bit);
    if ((m_Touched & key) != 0 && platform.KeyHeld(SidedKeys[bit])) actual |= key;
  }
  m_Sent = static_cast<TModifierKeys>((m_Sent & ~m_Touched) | actual);
  m_Overridden |= m_Touched;
  if (platform.TimeGetTime() - m_LastSendTime > CheckWindow) m_Touched = 0;
}

void TModifierLedger::Reconcile(TPlatform& platform, TModifierKeys keep) {
  if (m_InFlight != 0 && platform.TimeGetTime() - m_LastSendTime > InFlightLimit) {
    m_InFlight = 0;
    m_PressedInFlight = 0;
  }
  if (m_InFlight != 0 || m_Touched == 0) return;
  Settle(platform, keep);
}

void TModifierLedger::Forget() {
  m_Overridden = 0;
  m_Touched = 0;
  m_InFlight = 0;
  m_PressedInFlight = 0;
}

void TModifierLedger::Send(TPlatform& platform) {
  for (TInputRecord& record : m_Buffer) record.dwExtraInfo = OwnInputTag;
  const uint32_t inserted = platform.SendInputRecords(m_Buffer.data(), static_cast<uint32_t>(m_Buffer.size()));
  for (uint32_t i = 0; i < inserted && i < m_Buffer.size(); ++i) {
    const TInputRecord& record = m_Buffer[i];
    if (record.type != TInputRecord::Keyboard) continue;
    ++m_InFlight;
    const TModifierKeys key = ModifierKeyOf(record);
    if ((record.dwFlags & TInputRecord::KeyUp) != 0) {
      m_PressedInFlight &= static_cast<TModifierKeys>(~key);
    } else {
      m_PressedInFlight |= key;
    }
  }
  m_LastSendTime = platform.TimeGetTime();
}

void TModifierLedger::AppendChange(TModifierKeys released, TModifierKeys pressed) {
  if ((released & AltAndWindows) != 0) AppendMaskingTap(m_Buffer);
  for (int bit = 0; bit < 8; ++bit) {
    if ((released >> bit) & 1) m_Buffer.push_back(SidedKeyRecord(bit, TInputRecord::KeyUp));
  }
  for (int bit = 0; bit < 8; ++bit) {
    if ((pressed >> bit) & 1) m_Buffer.push_back(SidedKeyRecord(bit, 0));
  }
  // The user releases a pressed-again Alt or Windows key next: without a key after it,
  // that release would be a tap.
  if ((pressed & AltAndWindows) != 0) AppendMaskingTap(m_Buffer);
}

void TModifierLedger::Note(TModifierKeys logical) {
  // Where the system now holds what the user holds, it follows the user again.
  m_Sent = logical;
  m_Overridden = static_cast<TModifierKeys>(logical ^ UserHeldModifiers());
}

void TModifierLedger::Deliver(TPlatform& platform, const TInputRecord* records, uint32_t count,
                              TModifierKeys& own, TModifierKeys keep, bool ownStays) {
  TakeActualState(platform);
  m_Buffer.clear();
  // From here on the system holds exactly the command's keys.
  const TModifierKeys logical = Logical();
  AppendChange(static_cast<TModifierKeys>((logical | Uncertain()) & ~own), static_cast<TModifierKeys>(own & ~logical));
  for (uint32_t i = 0; i < count; ++i) {
    const TInputRecord& record = records[i];
    m_Buffer.push_back(record);
    const TModifierKeys key = ModifierKeyOf(record);
    if (key == 0) continue;
    if ((record.dwFlags & TInputRecord::KeyUp) != 0) own &= static_cast<TModifierKeys>(~key);
    else own |= key;
  }
  const auto after = static_cast<TModifierKeys>(UserHeldModifiers() | keep | (ownStays ? own : 0));
  AppendTransition(own, after);
  Send(platform);
  Note(after);
}

void TModifierLedger::Settle(TPlatform& platform, TModifierKeys keep) {
  TakeActualState(platform);
  const TModifierKeys logical = Logical();
  const auto target = static_cast<TModifierKeys>(UserHeldModifiers() | keep);
  const auto released = static_cast<TModifierKeys>((logical | Uncertain()) & ~target);
  const auto pressed = static_cast<TModifierKeys>(target & ~logical);
  if (released == 0 && pressed == 0) return;
  m_Buffer.clear();
  AppendChange(released, pressed);
  Send(platform);
  Note(target);
}

void TModifierLedger::MaskAltAndWindowsTap(TPlatform& platform) {
  if ((Logical() & AltAndWindows) == 0) return;
  m_Buffer.clear();
  AppendMaskingTap(m_Buffer);
  Send(platform);
}
