// Resolving a trigger against many profiles and processes: 2048 running processes, 100
// profiles of 200 items each. The baseline is a plain scan of one profile's 200 items, the
// least any resolution does.
#include <benchmark/benchmark.h>

#include <string>

#include "FakePlatform.h"
#include "engine/ProfileManager.h"

namespace {

constexpr int ProcessCount = 2048;
constexpr int ProfileCount = 100;  // the default profile included
constexpr int ItemsPerProfile = 200;

std::u16string ImageName(int n) {
  const std::string name = "program" + std::to_string(n) + ".exe";
  return std::u16string(name.begin(), name.end());
}

TKeyUtil ItemCode(int n) { return TKeyUtil(ModifierControl | static_cast<uint32_t>(n % 500 + 1)); }

// Process n runs program n. Every profile but the default is bound to one program, the
// last of them to the program of the last process, so the lookup that finds it scans the
// whole table and every profile.
constexpr int BoundProgram(int profile) { return ProcessCount - ProfileCount + 1 + profile; }

struct TWorld {
  TWorld() {
    for (int p = 0; p < ProfileCount; ++p) {
      auto profile = std::make_unique<THookProfile>();
      if (p + 1 < ProfileCount) profile->m_Applications = {u"C:\\Programs\\" + ImageName(BoundProgram(p))};
      profile->RebuildFileNames();
      for (int i = 0; i < ItemsPerProfile; ++i) {
        auto item = std::make_unique<THookItem>();
        item->m_Hotkey = ItemCode(i);
        profile->m_Items.Add(std::move(item));
      }
      profiles.Append(std::move(profile));
    }
    for (int n = 0; n < ProcessCount; ++n) {
      platform.m_Processes.push_back({static_cast<uint32_t>(1000 + n), 1, ImageName(n)});
    }
    resolver.RefreshProcessList();
  }
  TFakePlatform platform;
  THookProfileList profiles;
  TProfileResolver resolver{platform, profiles};
};

void BM_ResolveBaselineItemScan(benchmark::State& state) {
  TWorld world;
  THookProfile& profile = world.profiles.Get(0);
  const TKeyUtil code = ItemCode(ItemsPerProfile - 1);
  for (auto _ : state) benchmark::DoNotOptimize(FindProfileItem(profile, code));
}
BENCHMARK(BM_ResolveBaselineItemScan);

// The foreground process is the last of the table, its profile the last before the
// default one, the code that profile's last item.
void BM_ResolveKnownProcess(benchmark::State& state) {
  TWorld world;
  const uint32_t processId = 1000 + ProcessCount - 1;
  const TKeyUtil code = ItemCode(ItemsPerProfile - 1);
  if (world.resolver.FindHookItem(processId, code) !=
      &world.profiles.Get(ProfileCount - 2).m_Items.Get(ItemsPerProfile - 1)) {
    state.SkipWithError("resolved to the wrong item");
  }
  for (auto _ : state) benchmark::DoNotOptimize(world.resolver.FindHookItem(processId, code));
}
BENCHMARK(BM_ResolveKnownProcess);

// A process missing from the table costs two snapshots, each with the counts of every profile.
void BM_ResolveUnknownProcess(benchmark::State& state) {
  TWorld world;
  const TKeyUtil code = ItemCode(ItemsPerProfile - 1);
  for (auto _ : state) benchmark::DoNotOptimize(world.resolver.FindHookItem(7, code));
  state.counters["refreshes"] = benchmark::Counter(world.platform.m_ProcessQueries - 1, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ResolveUnknownProcess)->Unit(benchmark::kMicrosecond);

// One timer refresh on its own, for scale.
void BM_ResolveRefreshProcessList(benchmark::State& state) {
  TWorld world;
  for (auto _ : state) world.resolver.RefreshProcessList();
}
BENCHMARK(BM_ResolveRefreshProcessList)->Unit(benchmark::kMicrosecond);

}  // namespace
