// The primitives every dispatched key event pays for: building its hotkey code from the
// hook record and finding the item whose trigger equals it.
#include <benchmark/benchmark.h>

#include <vector>

#include "model/HotkeyCode.h"

namespace {

void BM_CreateKeyboardCode(benchmark::State& state) {
  const TKeyboardHookEvent f1{.vkCode = 0x70, .scanCode = 0x3B, .flags = 0, .time = 0, .dwExtraInfo = 0};
  for (auto _ : state) {
    benchmark::DoNotOptimize(TKeyUtil::Create(f1));
  }
}
BENCHMARK(BM_CreateKeyboardCode);

// Linear search over the triggers of N items, the wanted one last; the baseline is the
// same search comparing plain integers, so the ratio shows what the trigger mask costs.
std::vector<TKeyUtil> Triggers(int count) {
  std::vector<TKeyUtil> triggers;
  for (int i = 0; i < count; ++i) triggers.emplace_back(ModifierControl | (0x20u << 12) | static_cast<uint32_t>(i % 500 + 1));
  triggers.back() = TKeyUtil(ModifierShift | 0x3B);
  return triggers;
}

void BM_FindTrigger(benchmark::State& state) {
  const auto triggers = Triggers(static_cast<int>(state.range(0)));
  const TKeyUtil wanted(ModifierShift | (0x70u << 12) | 0x3B);
  for (auto _ : state) {
    int found = -1;
    for (int i = 0; i < static_cast<int>(triggers.size()); ++i) {
      if (triggers[i] == wanted) { found = i; break; }
    }
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_FindTrigger)->Arg(16)->Arg(256)->Arg(4096);

void BM_FindTriggerBaselinePlainIntegers(benchmark::State& state) {
  const auto triggers = Triggers(static_cast<int>(state.range(0)));
  std::vector<uint32_t> raw(triggers.begin(), triggers.end());
  const uint32_t wanted = ModifierShift | 0x3B;
  for (auto _ : state) {
    int found = -1;
    for (int i = 0; i < static_cast<int>(raw.size()); ++i) {
      if (raw[i] == wanted) { found = i; break; }
    }
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_FindTriggerBaselinePlainIntegers)->Arg(16)->Arg(256)->Arg(4096);

}  // namespace
