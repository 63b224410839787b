// What tasks cost on the hook path and on the timer: building a long text task and a long
// playback task, and one tick over many running tasks. Each has a baseline measured in the
// same run: the bare memory work (copying as many records) or the bare scan of the tasks.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "FakePlatform.h"
#include "engine/TaskList.h"
#include "model/ProfileDefines.h"
#include "model/VirtualKeyUtils.h"

namespace {

// Delivers into counters: a long run would otherwise keep every record in memory.
class TCountingPlatform final : public TFakePlatform {
public:
  TCountingPlatform() {
    InitKeyTables(*this);
    m_ForegroundProcessId = 2000;
    m_FocusWindow = 0x500;
    m_Windows.insert(0x500);
  }
  uint32_t SendInputRecords(const TInputRecord*, uint32_t count) override {
    m_Records += count;
    return count;
  }
  bool PostWindowMessage(TWindowHandle, uint32_t, std::uintptr_t, std::intptr_t) override {
    ++m_Messages;
    return true;
  }
  uint64_t m_Records = 0;
  uint64_t m_Messages = 0;
};

std::u16string MixedText(std::size_t length) {
  // Plain and shifted letters, digits, punctuation, a line break and characters that go as Unicode.
  const std::u16string sample = u"The quick brown Fox, 42 jumps! \u00E9t\u00E9 \u20AC5\r\n";
  std::u16string text;
  while (text.size() < length) text += sample;
  text.resize(length);
  return text;
}

std::unique_ptr<THookItem> TextItem(std::size_t length) {
  auto item = std::make_unique<THookItem>();
  item->m_Command.m_Type = TCommandKind::Text;
  item->m_Command.m_Text = std::make_unique<TCommandText>();
  item->m_Command.m_Text->m_Text = MixedText(length);
  return item;
}

// A recording of key presses, moves and clicks, 5 ms apart.
std::unique_ptr<THookItem> PlaybackItem(int32_t count, TSendMode mode, TRepeat repeat = TRepeat::Once, uint32_t step = 5) {
  auto item = std::make_unique<THookItem>();
  item->m_Command.m_Type = TCommandKind::Playback;
  item->m_Mode = mode;
  item->m_Repeat = repeat;
  item->m_Delay = 0;
  item->m_Command.m_Input = std::make_unique<TCommandInput>();
  for (int32_t i = 0; i < count; ++i) {
    TInputData event{};
    event.m_Time = static_cast<uint32_t>(i) * step;
    switch (i % 4) {
      case 0:
      case 1:
        event.m_Type = 0;
        event.m_VirtualKey = 0x41;
        event.m_ScanCode = 0x1E;
        event.m_KeyboardFlags = i % 4 == 1 ? 2 : 0;
        break;
      case 2:
        event.m_Type = 1;
        event.m_Message = 0x200;
        event.m_Point = TPoint{i % 1920, i % 1080};
        break;
      default:
        event.m_Type = 1;
        event.m_Message = 0x201;
        break;
    }
    item->m_Command.m_Input->Add(event);
  }
  return item;
}

void BM_BuildTextTask1000(benchmark::State& state) {
  TCountingPlatform platform;
  const auto item = TextItem(1000);
  for (auto _ : state) {
    THookTask task(platform, 2000, *item);
    benchmark::DoNotOptimize(task.Inputs().data());
  }
  state.counters["records"] = static_cast<double>(THookTask(platform, 2000, *item).Count());
}
BENCHMARK(BM_BuildTextTask1000);

// Baseline: allocating and filling as many records, with no synthesis at all.
void BM_BuildTextTask1000BaselineCopy(benchmark::State& state) {
  TCountingPlatform platform;
  const auto item = TextItem(1000);
  const std::vector<TInputRecord> records = THookTask(platform, 2000, *item).Inputs();
  for (auto _ : state) {
    std::vector<TInputRecord> copy(records);
    std::vector<uint32_t> times(records.size());
    benchmark::DoNotOptimize(copy.data());
    benchmark::DoNotOptimize(times.data());
  }
}
BENCHMARK(BM_BuildTextTask1000BaselineCopy);

// Arg: send mode 0 (input records, moves scaled to the screen) or 2 (window messages).
void BM_BuildPlaybackTask8192(benchmark::State& state) {
  TCountingPlatform platform;
  const auto item = PlaybackItem(8192, static_cast<TSendMode>(state.range(0)));
  for (auto _ : state) {
    THookTask task(platform, 2000, *item);
    benchmark::DoNotOptimize(task.Times().data());
  }
}
BENCHMARK(BM_BuildPlaybackTask8192)->Arg(0)->Arg(2);

void BM_BuildPlaybackTask8192BaselineCopy(benchmark::State& state) {
  const auto item = PlaybackItem(8192, TSendMode::InputQueue);
  for (auto _ : state) {
    std::vector<TInputRecord> records(8192);
    std::vector<uint32_t> times(8192);
    const TCommandInput& events = *item->m_Command.m_Input;
    for (std::size_t i = 0; i < records.size(); ++i) {
      records[i].wVk = events.FList[i].m_VirtualKey;
      times[i] = events.FList[i].m_Time;
    }
    benchmark::DoNotOptimize(records.data());
    benchmark::DoNotOptimize(times.data());
  }
}
BENCHMARK(BM_BuildPlaybackTask8192BaselineCopy);

// One tick over 100 running playbacks (events 10 ms apart, starts spread over 10 ms, so
// about a tenth of them deliver an event at each tick); the clock moves 1 ms per tick.
void BM_TickWith100Tasks(benchmark::State& state) {
  TCountingPlatform platform;
  const auto mode = static_cast<TSendMode>(state.range(0));
  const auto item = PlaybackItem(100, mode, TRepeat::UntilPressedAgain, 10);
  THookTaskList list(platform);
  for (int i = 0; i < 100; ++i) {
    platform.m_Now = static_cast<uint32_t>(i % 10);
    list.AddTask(std::make_unique<THookTask>(platform, 2000, *item));
  }
  for (auto _ : state) {
    ++platform.m_Now;
    list.OnTick(platform.m_Now);
  }
  state.counters["tasks"] = list.Count();
  state.counters["delivered/tick"] =
      static_cast<double>(platform.m_Records + platform.m_Messages) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_TickWith100Tasks)->Arg(0)->Arg(2);

// Baseline: the least a tick can do, the elapsed time of each of 100 tasks.
void BM_TickWith100TasksBaselineScan(benchmark::State& state) {
  std::vector<uint32_t> starts(100);
  for (std::size_t i = 0; i < starts.size(); ++i) starts[i] = static_cast<uint32_t>(i % 10);
  uint32_t now = 0;
  for (auto _ : state) {
    ++now;
    uint32_t due = 0;
    for (const uint32_t start : starts) due += (now - start) % 10 == 0;
    benchmark::DoNotOptimize(due);
  }
}
BENCHMARK(BM_TickWith100TasksBaselineScan);

}  // namespace
