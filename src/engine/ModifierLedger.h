#pragma once
// The eight sided modifier keys as the system holds them, and the delivery of synthesized
// input around them.
//
// Windows keeps one state per key for the whole desktop: the user's left Shift and a
// command's Shift are the same key. The ledger knows what the system holds: the user's
// keys as the hook passed them on, changed by whatever we sent since. A delivery first
// brings the modifiers to exactly what the command itself holds, sends the command's
// records, and then puts back what the user holds and what running commands still hold,
// all in one SendInput call so no other input gets between. The hooks' thread only.
//
// What it sends reaches the system later than the hook may pass on a key of the user's:
// a release the user made while a delivery was being put together can land before the
// delivery's re-press of that key, and the key would stay down. The hook cannot tell: the
// order of its calls is not always the order in which the system takes the keys (Wine).
// So once the hook has seen everything we sent, the ledger asks the system what it holds
// of the keys our input touched, and puts right what differs from what it should hold.
#include <array>
#include <cstdint>
#include <vector>

#include "platform/InputRecords.h"

class TPlatform;

// One bit per sided modifier key, in the order left/right Shift, Ctrl, Alt, Windows.
using TModifierKeys = uint8_t;

// Marks the input we send, so the hook can tell it from other programs' input.
inline constexpr std::uintptr_t OwnInputTag = 0x54617077;

// The sided modifier a keyboard record presses or releases: Shift, Ctrl and Alt sent by
// their generic virtual key count as the side their scan code and extended flag name.
// 0 for mouse records, Unicode characters and every other key.
TModifierKeys ModifierKeyOf(const TInputRecord& record);
// The sided modifier of a virtual key (the generic Shift, Ctrl and Alt count as the left
// one); 0 for any other key.
TModifierKeys ModifierKeyOfVirtualKey(uint32_t vk);
// The sided modifiers the system holds for the user: the ones whose press the hook passed
// on (SystemKeyStates).
TModifierKeys UserHeldModifiers();

// How many running commands hold each modifier key, so that one command's delivery knows
// what the others hold without asking each of them.
class TModifierHolds {
public:
  void Add(TModifierKeys keys);
  void Remove(TModifierKeys keys);
  // The keys held by some command other than one that holds `own`.
  TModifierKeys Besides(TModifierKeys own) const;
  TModifierKeys All() const { return Besides(0); }
  void Clear() { m_Counts = {}; }

private:
  std::array<uint32_t, 8> m_Counts{};
};

class TModifierLedger {
public:
  TModifierLedger();

  // The hook saw a user's key event. One it passed on sets the system's state of that key
  // to the user's; one it swallowed never reached the system.
  void OnUserKey(uint32_t vk, bool passedOn);
  // The hook saw an injected key event: ours (OwnInputTag) or another program's.
  void OnInjectedKey(const TKeyboardHookEvent& event);
  // Once everything we sent has passed the hook, brings the keys our input touched to the
  // user's keys plus `keep`, as the system holds them, should our input have landed in the
  // wrong order with the user's. Sends nothing when they are right. For a timer.
  void Reconcile(TPlatform& platform, TModifierKeys keep);

  // Sends, in one call: what brings the modifiers to exactly `own` (the keys the command
  // holds), the records, then what brings them to the user's keys plus `keep` plus — when
  // `ownStays` — the keys the command holds after the records. `own` follows the records'
  // presses and releases of modifiers.
  void Deliver(TPlatform& platform, const TInputRecord* records, uint32_t count, TModifierKeys& own,
               TModifierKeys keep, bool ownStays);
  // Brings the modifiers to the user's keys plus `keep`: a command that held keys ended.
  // Sends nothing when they are there already.
  void Settle(TPlatform& platform, TModifierKeys keep);
  // A trigger swallowed while the system holds Alt or a Windows key would make their
  // release a lone tap (menu bar, Start menu): sends a masking key's press and release
  // then, nothing otherwise.
  void MaskAltAndWindowsTap(TPlatform& platform);

  // What the system holds now.
  TModifierKeys Logical() const;
  // Input of ours is on its way to the hook, or keys it touched are still to be checked:
  // Reconcile has work.
  bool Pending() const { return m_InFlight != 0 || m_Touched != 0; }
  // Forgets what we sent: the system holds what the user holds. For a fresh start of the
  // engine, when nothing of ours can still be held.
  void Forget();

private:
  // Appends to m_Buffer the records that change the modifiers from `from` to `to`.
  void AppendTransition(TModifierKeys from, TModifierKeys to) {
    AppendChange(static_cast<TModifierKeys>(from & ~to), static_cast<TModifierKeys>(to & ~from));
  }
  // Appends the releases of `released`, then the presses of `pressed`.
  void AppendChange(TModifierKeys released, TModifierKeys pressed);
  // The keys our input still on its way to the hook presses, where the ledger has them up
  // since (the user let go meanwhile): the press may land after the user's release and
  // leave the key down, so it is released once more, which does nothing where it is up.
  TModifierKeys Uncertain() const { return static_cast<TModifierKeys>(m_PressedInFlight & ~Logical()); }
  // Notes what the system holds after m_Buffer is sent.
  void Note(TModifierKeys logical);
  // Sends m_Buffer, marked as ours, and counts what is on its way to the hook.
  void Send(TPlatform& platform);
  // With nothing of ours on its way, the keys our input touched are as the system holds
  // them.
  void TakeActualState(TPlatform& platform);

  // The keys whose state we set last, and that state; the other keys are as the user holds
  // them.
  TModifierKeys m_Overridden = 0;
  TModifierKeys m_Sent = 0;
  // The keys our input touched, asked about until a while after our last input.
  TModifierKeys m_Touched = 0;
  // Our keyboard records sent and not yet seen by the hook, and when we sent last.
  uint32_t m_InFlight = 0;
  uint32_t m_LastSendTime = 0;
  // The modifiers whose last record of ours on its way to the hook is a press.
  TModifierKeys m_PressedInFlight = 0;
  // Kept between calls, so a delivery does not allocate.
  std::vector<TInputRecord> m_Buffer;
};
