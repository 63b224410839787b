// The cost of one event in the hook dispatcher, for an event that fires nothing and for one
// that fires a one-shot item, with 1 profile of 1 item and with 100 profiles of 200 items,
// 2,048 running processes each time. An event that fires nothing is decided without asking
// the system; beside it, in the same run: the same event down the full path (foreground
// query and hashed resolution), the resolution alone, and the linear search through the
// profiles that resolution once was. Last, the worst single call: a trigger from a process
// the table does not know right after the model changed, so the call refreshes the process
// table twice and rebuilds the trigger index.
#include <benchmark/benchmark.h>

#include <string>

#include "FakePlatform.h"
#include "engine/Dispatcher.h"
#include "engine/ProfileManager.h"
#include "engine/TaskList.h"
#include "model/VirtualKeyUtils.h"

namespace {

constexpr int ProcessCount = 2048;
constexpr int ItemsPerProfile = 200;
constexpr uint32_t Foreground = 1000 + ProcessCount - 1;  // the last process of the table

// Counts what is sent instead of keeping it: millions of events would fill memory.
class TBenchPlatform final : public TFakePlatform {
public:
  uint32_t SendInputRecords(const TInputRecord*, uint32_t count) override {
    ++m_Sends;
    return count;
  }
  int64_t m_Sends = 0;
};

std::u16string ImageName(int n) {
  const std::string name = "program" + std::to_string(n) + ".exe";
  return std::u16string(name.begin(), name.end());
}

// Ctrl with scan codes 1-200; the last bound profile (or the default one when it is the
// only profile) is the one that applies to the foreground process.
TKeyboardHookEvent KeyDown(uint32_t scan) { return {0x41, scan, 0, 0, 0}; }
const TKeyboardHookEvent FiringKey = KeyDown(1);  // the first item of every profile
const TKeyboardHookEvent UnboundKey = KeyDown(254);             // names no item anywhere

struct TWorld {
  explicit TWorld(int profileCount, int itemsPerProfile = ItemsPerProfile) {
    ResetKeyStates();
    InitKeyTables(platform);
    for (int p = 0; p < profileCount; ++p) {
      auto profile = std::make_unique<THookProfile>();
      const bool isDefault = p + 1 == profileCount;
      // Profile p is bound to one program; the last bound one to the foreground's.
      if (!isDefault) profile->m_Applications = {u"C:\\Programs\\" + ImageName(ProcessCount - profileCount + 1 + p)};
      profile->RebuildFileNames();
      for (int i = 0; i < itemsPerProfile; ++i) {
        auto item = std::make_unique<THookItem>();
        item->m_Hotkey = TKeyUtil(ModifierControl | static_cast<uint32_t>(i + 1));
        item->m_Command.m_Type = TCommandKind::SingleKey;  // single key 'A': one SendInput of two records
        item->m_Command.m_Data = (0x41u << 12) | 0x1E;
        profile->m_Items.Add(std::move(item));
      }
      profiles.Append(std::move(profile));
    }
    for (int n = 0; n < ProcessCount; ++n) {
      platform.m_Processes.push_back({static_cast<uint32_t>(1000 + n), 1, ImageName(n)});
    }
    platform.m_ForegroundProcessId = Foreground;
    resolver.RefreshProcessList();
    UpdateKeyState({0xA2, 0x1D, 0, 0, 0});  // left Ctrl held
  }
  ~TWorld() { ResetKeyStates(); }

  TBenchPlatform platform;
  THookProfileList profiles;
  TProfileResolver resolver{platform, profiles};
  THookTaskList tasks{platform};
  THookDispatcher dispatcher{platform, resolver, tasks};
};

// Args: profiles, items per profile.
void Sizes(benchmark::internal::Benchmark* b) { b->Args({1, 1})->Args({100, ItemsPerProfile}); }

// Baselines: resolving each event's code alone, hashed and as the linear search it was.
void BM_BaselineResolveUnbound(benchmark::State& state) {
  TWorld world(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  const TKeyUtil code = TKeyUtil::Create(UnboundKey);
  for (auto _ : state) benchmark::DoNotOptimize(world.resolver.FindHookItem(Foreground, code));
}
BENCHMARK(BM_BaselineResolveUnbound)->Apply(Sizes);

void BM_BaselineLinearSearchUnbound(benchmark::State& state) {
  TWorld world(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  const TKeyUtil code = TKeyUtil::Create(UnboundKey);
  for (auto _ : state) {
    for (auto& profile : world.profiles.FList) benchmark::DoNotOptimize(FindProfileItem(*profile, code));
  }
}
BENCHMARK(BM_BaselineLinearSearchUnbound)->Apply(Sizes);

void BM_BaselineFullPathThatFiresNothing(benchmark::State& state) {
  TWorld world(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  world.dispatcher.m_AlwaysAskTheSystem = true;
  for (auto _ : state) benchmark::DoNotOptimize(world.dispatcher.KeyboardHookProc(0, UnboundKey));
  if (world.platform.m_Sends != 0) state.SkipWithError("an unbound key fired");
}
BENCHMARK(BM_BaselineFullPathThatFiresNothing)->Apply(Sizes);

// The goal: at most 100 ns, whatever the numbers of profiles and items.
void BM_DispatchEventThatFiresNothing(benchmark::State& state) {
  TWorld world(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) benchmark::DoNotOptimize(world.dispatcher.KeyboardHookProc(0, UnboundKey));
  if (world.platform.m_Sends != 0) state.SkipWithError("an unbound key fired");
}
BENCHMARK(BM_DispatchEventThatFiresNothing)->Apply(Sizes);

// Each press fires again, as under key auto-repeat: the block left by the previous press
// is cleared by the next one. The whole synthesis and the send happen inside the call.
void BM_DispatchEventThatFiresOneShot(benchmark::State& state) {
  TWorld world(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) benchmark::DoNotOptimize(world.dispatcher.KeyboardHookProc(0, FiringKey));
  if (world.platform.m_Sends != static_cast<int64_t>(state.iterations())) state.SkipWithError("not every press fired");
}
BENCHMARK(BM_DispatchEventThatFiresOneShot)->Apply(Sizes);

// The cheapest path, for scale: a release with nothing running.
void BM_DispatchRelease(benchmark::State& state) {
  TWorld world(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  TKeyboardHookEvent release = UnboundKey;
  release.flags = 0x80;
  for (auto _ : state) benchmark::DoNotOptimize(world.dispatcher.KeyboardHookProc(0, release));
}
BENCHMARK(BM_DispatchRelease)->Apply(Sizes);

// The worst single call: the model just changed and the process in front is not in the
// full table, so the call rebuilds the trigger index and refreshes the table twice.
void BM_WorstSingleCallWithRefresh(benchmark::State& state) {
  TWorld world(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  world.platform.m_ForegroundProcessId = 999;  // never in the table
  for (auto _ : state) {
    state.PauseTiming();
    NoteModelChange();
    state.ResumeTiming();
    benchmark::DoNotOptimize(world.dispatcher.KeyboardHookProc(0, FiringKey));
  }
  state.counters["process queries/call"] =
      static_cast<double>(world.platform.m_ProcessQueries) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_WorstSingleCallWithRefresh)->Apply(Sizes)->Unit(benchmark::kMicrosecond);

}  // namespace
