/*
 * Keeps event records in a ring that one thread writes and others read without locks. Write
 * numbers each record, marks its slot as busy, stores the words and publishes the new count last.
 * ReadFrom turns that count into the range still held and takes each record through Copy, which
 * rejects a slot whose stamp differs before or after copying.
 */
#include "engine/EventRing.h"

#include <cstring>
#include <type_traits>

static_assert(std::is_trivially_copyable_v<TEventRecord>, "records are copied word by word");

namespace {

// Indexed by the enum's value, so the order must follow TEventOutcome.
constexpr std::u16string_view Keywords[EventOutcomeCount] = {
    u"fired", u"no-item", u"disabled", u"own-window", u"injected", u"elevated", u"inactive", u"released", u"recording"};

}  // namespace

std::u16string_view OutcomeKeyword(TEventOutcome Outcome) { return Keywords[static_cast<int>(Outcome)]; }

void TEventRing::Write(const TEventRecord& Record) {
  // Relaxed is enough because only the writing thread changes the count.
  const uint64_t sequence = m_Written.load(std::memory_order_relaxed);
  TSlot& slot = m_Slots[sequence % Capacity];
  std::array<uint64_t, Words> words{};
  std::memcpy(words.data(), &Record, sizeof Record);

  slot.Stamp.store(2 * sequence + 1, std::memory_order_relaxed);
  // The odd stamp is visible before any word of the new record.
  std::atomic_thread_fence(std::memory_order_release);
  for (std::size_t i = 0; i < Words; ++i) slot.Data[i].store(words[i], std::memory_order_relaxed);
  // Release order makes the words visible before the even stamp. Record 500 reuses slot 0 with
  // stamps 1001 and 1002, so a reader expecting record 0, stamp 2, refuses it.
  slot.Stamp.store(2 * sequence + 2, std::memory_order_release);
  m_Written.store(sequence + 1, std::memory_order_release);
}

bool TEventRing::Copy(const TSlot& Slot, uint64_t Sequence, TEventRecord& Record) {
  const uint64_t complete = 2 * Sequence + 2;
  if (Slot.Stamp.load(std::memory_order_acquire) != complete) return false;
  std::array<uint64_t, Words> words;
  for (std::size_t i = 0; i < Words; ++i) words[i] = Slot.Data[i].load(std::memory_order_relaxed);
  // The words are read before the stamp is checked again.
  std::atomic_thread_fence(std::memory_order_acquire);
  if (Slot.Stamp.load(std::memory_order_relaxed) != complete) return false;
  std::memcpy(static_cast<void*>(&Record), words.data(), sizeof Record);  // trivially copyable
  return true;
}

TEventRing::TRead TEventRing::ReadFrom(uint64_t From) const {
  TRead read;
  const uint64_t written = Written();
  // With 1200 written and From 100, the oldest is 700: reading starts there and Lost begins at
  // 600.
  const uint64_t oldest = written > Capacity ? written - Capacity : 0;
  uint64_t sequence = std::max(From, oldest);
  read.Lost = sequence - std::min(From, sequence);
  read.Records.reserve(written - std::min(written, sequence));
  for (; sequence < written; ++sequence) {
    TEventRecord record;
    if (Copy(m_Slots[sequence % Capacity], sequence, record)) {
      read.Records.push_back(record);
    } else {
      ++read.Lost;  // the writer has moved on past it meanwhile
    }
  }
  read.Next = written;
  return read;
}
