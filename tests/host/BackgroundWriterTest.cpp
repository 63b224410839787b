#include "persistence/BackgroundWriter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

namespace {

TSaveStep Step(TSaveStep::TKind kind, const char* path, std::string bytes = {}, std::string suffix = {}) {
  TSaveStep step;
  step.Kind = kind;
  step.Path = path;
  step.Bytes = std::move(bytes);
  step.Suffix = std::move(suffix);
  return step;
}

// Records the jobs it is given, in order, as "kind path bytes" lines.
struct TRecordedRuns {
  std::mutex Mutex;
  std::condition_variable Ran;
  std::vector<std::vector<std::string>> Jobs;

  TProfileSaveReport Run(const TSaveJob& job) {
    std::vector<std::string> lines;
    for (const TSaveStep& step : job) lines.push_back(std::to_string(step.Kind) + " " + step.Path.string() + " " + step.Bytes);
    std::lock_guard lock(Mutex);
    Jobs.push_back(std::move(lines));
    Ran.notify_all();
    return {};
  }
};

TEST(BackgroundWriter, GathersABurstIntoOneRunWithTheLatestContentOfEachFile) {
  TRecordedRuns runs;
  int done = 0;
  {
    // Long enough that the burst is always gathered; Flush runs it at once.
    TBackgroundWriter writer([&](const TSaveJob& job) { return runs.Run(job); }, [&](TProfileSaveReport) { ++done; },
                             std::chrono::hours(1), std::chrono::hours(1));
    writer.Submit({Step(TSaveStep::Write, "a", "1"), Step(TSaveStep::Write, "b", "1")});
    writer.Submit({Step(TSaveStep::Write, "a", "2")});
    // A deleted profile's file is kept aside after its last write, not instead of it; a
    // write after that starts the file again.
    writer.Submit({Step(TSaveStep::KeepAside, "b", {}, ".deleted")});
    writer.Submit({Step(TSaveStep::KeepAside, "c", {}, ".deleted")});
    writer.Submit({Step(TSaveStep::Write, "c", "new")});
    writer.Flush();
    EXPECT_EQ(done, 1);
    ASSERT_EQ(runs.Jobs.size(), 1u);
    EXPECT_THAT(runs.Jobs[0], testing::ElementsAre("0 b 1", "0 a 2", "2 b ", "0 c new"));

    writer.Submit({Step(TSaveStep::Write, "d", "last")});
  }
  // What was pending when the writer went is written before it ends.
  ASSERT_EQ(runs.Jobs.size(), 2u);
  EXPECT_THAT(runs.Jobs[1], testing::ElementsAre("0 d last"));
}

TEST(BackgroundWriter, RunsByItselfOnceTheEditsPause) {
  TRecordedRuns runs;
  TBackgroundWriter writer([&](const TSaveJob& job) { return runs.Run(job); }, {}, std::chrono::milliseconds(1),
                           std::chrono::milliseconds(5));
  writer.Submit({Step(TSaveStep::Write, "a", "1")});
  std::unique_lock lock(runs.Mutex);
  runs.Ran.wait(lock, [&] { return !runs.Jobs.empty(); });
  EXPECT_THAT(runs.Jobs[0], testing::ElementsAre("0 a 1"));
}

}  // namespace
