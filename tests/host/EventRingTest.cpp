// The ring of kept events: one writer that never waits, readers that copy by sequence
// number and learn what they missed.
#include "engine/EventRing.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

namespace {

// A record whose every field follows from its number, so a torn copy shows.
TEventRecord Numbered(uint32_t n) {
  TEventRecord record;
  record.Time = n;
  record.Trigger = n * 7u;
  record.ProcessId = ~n;
  const std::string digits = std::to_string(n);
  record.Process.Assign(std::u16string(digits.begin(), digits.end()));
  record.Item.Assign(std::u16string(digits.rbegin(), digits.rend()));
  return record;
}

bool Whole(const TEventRecord& record) {
  const TEventRecord expected = Numbered(record.Time);
  return record.Trigger == expected.Trigger && record.ProcessId == expected.ProcessId &&
         record.Process.View() == expected.Process.View() && record.Item.View() == expected.Item.View();
}

TEST(EventRingTest, AReaderGetsWhatIsStillThereAndCountsWhatWasOverwritten) {
  auto ring = std::make_unique<TEventRing>();
  EXPECT_TRUE(ring->ReadFrom(0).Records.empty());
  for (uint32_t n = 0; n < 3; ++n) ring->Write(Numbered(n));
  TEventRing::TRead first = ring->ReadFrom(0);
  ASSERT_EQ(first.Records.size(), 3u);
  EXPECT_EQ(first.Records[2].Time, 2u);
  EXPECT_EQ(first.Next, 3u);
  EXPECT_EQ(first.Lost, 0u);

  // Two rings' worth later, only the last ring's worth is left; the rest counts as lost.
  for (uint32_t n = 3; n < 3 + 2 * TEventRing::Capacity; ++n) ring->Write(Numbered(n));
  const TEventRing::TRead second = ring->ReadFrom(first.Next);
  ASSERT_EQ(second.Records.size(), TEventRing::Capacity);
  EXPECT_EQ(second.Records.front().Time, 3 + TEventRing::Capacity);
  EXPECT_EQ(second.Records.back().Time, 2 + 2 * TEventRing::Capacity);
  EXPECT_EQ(second.Lost, TEventRing::Capacity);
  EXPECT_EQ(second.Next, 3 + 2 * TEventRing::Capacity);
  EXPECT_TRUE(ring->ReadFrom(second.Next).Records.empty());
}

TEST(EventRingTest, AReaderBesideTheWriterNeverGetsATornOrRepeatedRecord) {
  constexpr uint32_t Count = 200000;
  auto ring = std::make_unique<TEventRing>();
  std::thread writer([&] {
    for (uint32_t n = 0; n < Count; ++n) ring->Write(Numbered(n));
  });
  // Always reading the oldest records, the ones the writer overwrites next, meets it
  // inside a slot as often as it can.
  bool oldestWhole = true;
  std::thread oldestReader([&] {
    while (ring->Written() < Count) {
      for (const TEventRecord& record : ring->ReadFrom(0).Records) oldestWhole = oldestWhole && Whole(record);
    }
  });
  uint64_t next = 0, received = 0, lost = 0;
  int64_t last = -1;
  bool whole = true, ordered = true;
  while (next < Count) {
    const TEventRing::TRead read = ring->ReadFrom(next);
    for (const TEventRecord& record : read.Records) {
      whole = whole && Whole(record);
      ordered = ordered && static_cast<int64_t>(record.Time) > last;
      last = record.Time;
    }
    received += read.Records.size();
    lost += read.Lost;
    next = read.Next;
  }
  writer.join();
  oldestReader.join();
  EXPECT_TRUE(oldestWhole);
  EXPECT_TRUE(whole);
  EXPECT_TRUE(ordered);
  EXPECT_EQ(received + lost, Count);
  EXPECT_EQ(last, Count - 1);
}

}  // namespace
