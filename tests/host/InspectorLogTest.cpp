#include "resources/InspectorLog.h"

#include <gtest/gtest.h>

#include <vector>

#include "FakePlatform.h"
#include "model/VirtualKeyUtils.h"
#include "platform/FileSystem.h"
#include "resources/Language.h"

namespace {

TEventRecord Numbered(uint32_t time, bool trigger) {
  TEventRecord record;
  record.Time = time;
  record.IsTrigger = trigger;
  return record;
}

std::vector<uint32_t> Times(const TInspectorLog& log) {
  std::vector<uint32_t> times;
  for (int i = 0; i < log.Count(); ++i) times.push_back(log.Row(i).Time);
  return times;
}

TEST(InspectorLogTest, KeepsTheLastRingsWorthAndFiltersTriggers) {
  TInspectorLog log;
  std::vector<TEventRecord> batch;
  for (uint32_t t = 0; t < 300; ++t) batch.push_back(Numbered(t, t % 100 == 0));
  log.Append(batch);
  for (TEventRecord& record : batch) record.Time += 300;
  log.Append(batch);
  ASSERT_EQ(log.Count(), static_cast<int>(TEventRing::Capacity));
  EXPECT_EQ(log.Row(0).Time, 600 - TEventRing::Capacity);
  EXPECT_EQ(log.Row(log.Count() - 1).Time, 599u);

  log.SetOnlyTriggers(true);
  EXPECT_EQ(Times(log), (std::vector<uint32_t>{100, 200, 300, 400, 500}));
  log.Append({Numbered(600, false), Numbered(601, true)});
  EXPECT_EQ(Times(log), (std::vector<uint32_t>{200, 300, 400, 500, 601}));
  log.SetOnlyTriggers(false);
  EXPECT_EQ(log.Count(), static_cast<int>(TEventRing::Capacity));
  log.Clear();
  EXPECT_EQ(log.Count(), 0);
}

TEST(InspectorLogTest, CellsSayWhatBecameOfTheEventInTheUsersLanguage) {
  TFakePlatform layout;
  InitKeyTables(layout);
  LoadLanguage(Utf8ToUtf16(TAPWELL_SOURCE_DIR "/resources/Lang.xml"), {}, u"en");
  TEventRecord fired;
  fired.Time = 7;
  fired.Trigger = ModifierControl | (0x77 << 12) | 0x42;
  fired.Outcome = TEventOutcome::Fired;
  fired.Reason = TProfileReason::Bound;
  fired.Kind = TCommandKind::Text;
  fired.Repeat = TRepeat::WhileHeld;
  fired.Injected = true;
  fired.Process.Assign(u"notepad.exe");
  fired.Title.Assign(u"Untitled - Notepad");
  fired.Profile.Assign(u"Notepad");
  fired.Item.Assign(u"Greeting");
  TEventRecord missed;
  missed.Outcome = TEventOutcome::NoItem;
  TInspectorLog log;
  log.Append({fired, missed});

  using C = TInspectorLog::TColumn;
  const auto cell = [&](int row, C column) {
    return Utf16ToUtf8(log.Cell(row, column, [](uint32_t time) { return u"at " + std::u16string(1, char16_t(u'0' + time)); }));
  };
  EXPECT_EQ(cell(0, C::Time), "at 7");
  EXPECT_EQ(cell(0, C::Trigger), "Ctrl + F8");
  EXPECT_EQ(cell(0, C::Source), "Injected");
  EXPECT_EQ(cell(0, C::Program), "notepad.exe");
  EXPECT_EQ(cell(0, C::Window), "Untitled - Notepad");
  EXPECT_EQ(cell(0, C::Profile), "Notepad (bound)");
  EXPECT_EQ(cell(0, C::Outcome), "Fired");
  EXPECT_EQ(cell(0, C::Item), "Greeting (Type Text, Repeat while held)");
  // Nothing named: no profile, no item; the outcome still says why.
  EXPECT_EQ(cell(1, C::Profile), "");
  EXPECT_EQ(cell(1, C::Item), "");
  EXPECT_EQ(cell(1, C::Outcome), "No item for this trigger");
}

}  // namespace
