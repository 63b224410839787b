#pragma once
// What the dispatcher made of the last key and button events, for the inspector and the
// diagnostics report: one record per event, kept in a ring of fixed size.
//
// The hook thread is the one writer and must never lock, allocate or wait; the windows read
// on their own thread whenever they like. Each slot carries the sequence number of the
// record it holds, stamped before and after the record is written, so a reader copies a
// record and then checks that the stamp is still the one it expects: a record the writer
// overwrote meanwhile is reported as lost instead of read torn. Every field lives in
// relaxed atomic words, so the reader's copy is never a data race even when it is discarded.
#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "model/HotkeyCode.h"
#include "model/Kinds.h"

// Why an event fired an item, or why it did not. The keywords are those of the report, in
// English in every language.
enum class TEventOutcome : uint8_t {
  Fired,      // an item fired (or, still running, was stopped or refused)
  NoItem,     // no item for this trigger in the profile that applied
  Disabled,   // the item is disabled
  OwnWindow,  // one of Tapwell's own windows is in front
  Injected,   // input another program synthesized
  Elevated,   // a window of higher integrity is in front: the hooks cannot reach it
  Inactive,   // the hooks were not active: input reached the system without them
  Released,   // the release of a trigger whose press was swallowed
  Recording,  // a recorder took the event
};
inline constexpr int EventOutcomeCount = 9;
std::u16string_view OutcomeKeyword(TEventOutcome Outcome);

// Why a profile applied.
enum class TProfileReason : uint8_t {
  None,     // no profile was asked
  Bound,    // bound to the program in front
  Default,  // the default profile: nothing bound to the program has the trigger
};

// A text of at most Size - 1 code units, cut when longer, stored in place.
template <std::size_t Size>
struct TFixedText {
  std::array<char16_t, Size> Units{};
  uint16_t Length = 0;

  void Assign(std::u16string_view Text) {
    Length = static_cast<uint16_t>(std::min(Text.size(), Size - 1));
    std::copy_n(Text.begin(), Length, Units.begin());
  }
  // Lets Fill write up to Size - 1 units in place; it returns how many it wrote.
  template <typename TFill>
  void FillWith(TFill Fill) {
    Length = static_cast<uint16_t>(std::min<std::size_t>(Fill(std::span<char16_t>(Units.data(), Size - 1)), Size - 1));
  }
  std::u16string_view View() const { return {Units.data(), Length}; }
};

// One key or button event as the dispatcher saw it.
struct TEventRecord {
  uint32_t Time = 0;       // the event's own time stamp (ms, the clock of GetTickCount)
  uint32_t Trigger = 0;    // the key or button with the modifiers held, as a hotkey code
  uint32_t ProcessId = 0;  // of the foreground window; 0 when none or not asked
  TEventOutcome Outcome = TEventOutcome::NoItem;
  TProfileReason Reason = TProfileReason::None;
  bool Injected = false;  // synthesized by a program, not typed or clicked
  bool IsTrigger = false;  // the code is the trigger of an item in some profile
  TCommandKind Kind = TCommandKind::SingleKey;  // of the item, when one is named
  TRepeat Repeat = TRepeat::Once;
  TFixedText<64> Process;  // the foreground program's image name
  TFixedText<96> Title;    // the foreground window's title
  TFixedText<64> Profile;  // the profile that applied
  TFixedText<64> Item;     // the item that fired, was disabled or was released; else empty
};

class TEventRing {
public:
  static constexpr std::size_t Capacity = 500;

  // The hook thread's one call: stores the record as the next one. Never blocks.
  void Write(const TEventRecord& Record);

  // What a reader got since the sequence number it asked from.
  struct TRead {
    std::vector<TEventRecord> Records;  // in order
    uint64_t Next = 0;                  // the sequence number to ask from next time
    uint64_t Lost = 0;                  // records overwritten before they could be read
  };
  // Copies every record numbered From or later that is still in the ring; any thread.
  TRead ReadFrom(uint64_t From) const;
  // The number the next record will get: every record before it has been written.
  uint64_t Written() const { return m_Written.load(std::memory_order_acquire); }

private:
  static constexpr std::size_t Words = (sizeof(TEventRecord) + 7) / 8;
  struct TSlot {
    // 2n + 1 while record n is written, 2n + 2 once it is complete; 0: never written.
    std::atomic<uint64_t> Stamp{0};
    std::array<std::atomic<uint64_t>, Words> Data;
  };
  // Whether slot holds record Sequence, copied into Record.
  static bool Copy(const TSlot& Slot, uint64_t Sequence, TEventRecord& Record);

  std::array<TSlot, Capacity> m_Slots;
  std::atomic<uint64_t> m_Written{0};
};
