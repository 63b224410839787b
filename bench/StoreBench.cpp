// Loading and saving a large profile set through the profile store on the real file
// system: 200 profiles of 500 items each, a tenth of the items 8,192-event tracks (about
// 1.8 GB of profile documents). The baselines read and write the very same bytes through
// the same file system calls, so the ratios show what the documents themselves cost.
// Each benchmark runs once: one pass is seconds long. The goals: loading at most 3 times
// the raw read (x_baseline <= 3), saving at most 2 times the raw write (x_baseline <= 2),
// peak memory at most the data's size (peak_x_data <= 1).
//
// Peak memory is counted by this program's operator new and by the XML library's allocator,
// routed through the same count: the most bytes live at once during the pass, above what
// was live when it began.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <system_error>

#include <pugixml.hpp>

#include "persistence/ProfileStore.h"

namespace {

std::atomic<size_t> LiveBytes{0};
std::atomic<size_t> PeakBytes{0};

void* CountedMalloc(size_t size) {
  void* p = std::malloc(size ? size : 1);
  if (!p) return nullptr;
  const size_t live = LiveBytes.fetch_add(malloc_usable_size(p), std::memory_order_relaxed) + malloc_usable_size(p);
  size_t peak = PeakBytes.load(std::memory_order_relaxed);
  while (live > peak && !PeakBytes.compare_exchange_weak(peak, live, std::memory_order_relaxed)) {
  }
  return p;
}

void* CountedAlloc(size_t size) {
  void* p = CountedMalloc(size);
  if (!p) throw std::bad_alloc();
  return p;
}

void CountedFree(void* p) {
  if (!p) return;
  LiveBytes.fetch_sub(malloc_usable_size(p), std::memory_order_relaxed);
  std::free(p);
}

}  // namespace

void* operator new(size_t size) { return CountedAlloc(size); }
void* operator new[](size_t size) { return CountedAlloc(size); }
void operator delete(void* p) noexcept { CountedFree(p); }
void operator delete[](void* p) noexcept { CountedFree(p); }
void operator delete(void* p, size_t) noexcept { CountedFree(p); }
void operator delete[](void* p, size_t) noexcept { CountedFree(p); }

namespace {

namespace fs = std::filesystem;

constexpr int ProfileCount = 200;  // the default profile, last, included
constexpr int ItemsPerProfile = 500;
constexpr int TrackEvery = 10;  // one item in ten is a track
constexpr int TrackEvents = 8192;

constexpr double MB = 1024.0 * 1024.0;

// Starts the peak count of one pass.
size_t StartPeak() {
  const size_t live = LiveBytes.load();
  PeakBytes.store(live);
  return live;
}
double PeakMB(size_t liveAtStart) { return static_cast<double>(PeakBytes.load() - liveAtStart) / MB; }

TInputData Event(int n) {
  TInputData event{};
  event.m_Time = static_cast<uint32_t>(n * 7);
  if (n % 3 == 0) {
    event.m_Type = 1;
    event.m_Message = 1;  // pointer move
    event.m_Point.x = static_cast<int16_t>(n % 1920);
    event.m_Point.y = static_cast<int16_t>(n % 1080);
  } else {
    event.m_Type = 0;
    event.m_ScanCode = static_cast<uint16_t>(0x10 + n % 40);
    event.m_VirtualKey = static_cast<uint8_t>(0x41 + n % 26);
    event.m_KeyboardFlags = static_cast<uint8_t>(n % 2 ? 2 : 0);
  }
  return event;
}

std::unique_ptr<THookItem> MakeItem(int n) {
  auto item = std::make_unique<THookItem>();
  item->m_Name = u"Item " + std::u16string(1, static_cast<char16_t>(u'A' + n % 26));
  item->m_Hotkey = TKeyUtil(ModifierControl | static_cast<uint32_t>(n % 400 + 1));
  item->m_Repeat = static_cast<TRepeat>(n % RepeatCount);
  TCommand& command = item->m_Command;
  if (n % TrackEvery == 0) {
    command.m_Type = TCommandKind::Playback;
    command.m_Input = std::make_unique<TCommandInput>();
    for (int e = 0; e < TrackEvents; ++e) command.m_Input->Add(Event(e));
    return item;
  }
  // The other kinds in turn; the event list of a key sequence is short.
  using enum TCommandKind;
  static constexpr TCommandKind OtherKinds[] = {SingleKey, KeySequence, MouseFunction, Text,
                                                Shortcut,  HotkeyFunction, MediaFunction, Block};
  command.m_Type = OtherKinds[n % 8];
  switch (command.m_Type) {
    case KeySequence:
      command.m_Input = std::make_unique<TCommandInput>();
      for (int e = 0; e < 8; ++e) command.m_Input->Add(Event(e + 1));
      break;
    case Text:
      command.m_Text = std::make_unique<TCommandText>();
      command.m_Text->m_Text = u"Kind regards,\r\nA. Writer";
      break;
    case Shortcut:
      command.m_ShortCut = std::make_unique<TCommandShortcut>();
      command.m_ShortCut->m_Application = u"C:\\Program Files\\Editor\\editor.exe";
      command.m_ShortCut->m_Directory = u"C:\\Users\\Someone\\Documents";
      break;
    case Block:
      break;
    default:
      command.m_Data = static_cast<uint32_t>(n % 10);
  }
  return item;
}

// The profiles, and their documents as the store writes them.
struct TWorld {
  TWorld() {
    // The documents' DOM is most of what a save holds.
    pugi::set_memory_management_functions(CountedMalloc, CountedFree);
    const std::string base = "tapwell-storebench-" + std::to_string(::getpid());
    Root = fs::temp_directory_path() / base;
    fs::remove_all(Root);
    for (const fs::path& dir : {Saved(), Copies(), Resaved()}) fs::create_directories(dir);

    for (int p = 0; p < ProfileCount; ++p) {
      auto profile = std::make_unique<THookProfile>();
      profile->m_ID = p + 1 < ProfileCount ? TGUID{0x10000000u + static_cast<uint32_t>(p), 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}}
                                           : DefaultProfileID;
      profile->m_Name = u"Profile";
      if (p % 2) profile->m_Applications = {u"C:\\Program Files\\Program\\program.exe"};
      profile->RebuildFileNames();
      for (int i = 0; i < ItemsPerProfile; ++i) profile->m_Items.Add(MakeItem(i));
      Profiles.Append(std::move(profile));
    }
    TProfileStore store(*FileSystem, Saved());
    const TProfileSaveReport report = store.SaveAllProfiles(Profiles);
    Ok = report.Failed.empty();
    for (const auto& entry : fs::directory_iterator(Saved())) {
      Files.push_back(entry.path().filename());
      Bytes += entry.file_size();
    }
  }
  ~TWorld() {
    std::error_code ignored;
    fs::remove_all(Root, ignored);
  }
  fs::path Saved() const { return Root / "saved"; }
  fs::path Copies() const { return Root / "copies"; }
  fs::path Resaved() const { return Root / "resaved"; }

  fs::path Root;
  std::unique_ptr<TFileSystem> FileSystem = CreateFileSystem();
  THookProfileList Profiles;
  std::vector<fs::path> Files;
  uintmax_t Bytes = 0;
  bool Ok = false;
};

TWorld& World() {
  static TWorld world;
  return world;
}

// Wall times of this run, for the ratios.
double BaselineWriteSeconds = 0;
double BaselineReadSeconds = 0;

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Beside the time: the data's size, the most memory live at once, and that peak as a
// share of the data (the goal for loading and saving: at most 1).
void Report(benchmark::State& state, double peakMB) {
  const double dataMB = static_cast<double>(World().Bytes) / MB;
  state.counters["MB"] = dataMB;
  state.counters["peak_MB"] = peakMB;
  state.counters["peak_x_data"] = dataMB > 0 ? peakMB / dataMB : 0;
}

void BM_StoreBaselineWriteBytes(benchmark::State& state) {
  TWorld& world = World();
  if (!world.Ok) return state.SkipWithError("the profile set could not be saved");
  double seconds = 0;
  const size_t start = StartPeak();
  for (auto _ : state) {
    for (const fs::path& name : world.Files) {
      state.PauseTiming();
      const TFileContents contents = world.FileSystem->ReadWholeFile(world.Saved() / name);
      const auto begin = std::chrono::steady_clock::now();
      state.ResumeTiming();
      if (!world.FileSystem->WriteFileAtomically(world.Copies() / name, contents.Bytes).Ok) {
        state.SkipWithError("write failed");
      }
      seconds += Seconds(std::chrono::steady_clock::now() - begin);
    }
  }
  BaselineWriteSeconds = seconds;
  Report(state, PeakMB(start));
}

void BM_StoreBaselineReadBytes(benchmark::State& state) {
  TWorld& world = World();
  if (!world.Ok) return state.SkipWithError("the profile set could not be saved");
  const size_t start = StartPeak();
  const auto begin = std::chrono::steady_clock::now();
  for (auto _ : state) {
    for (const fs::path& name : world.Files) {
      benchmark::DoNotOptimize(world.FileSystem->ReadWholeFile(world.Saved() / name));
    }
  }
  BaselineReadSeconds = Seconds(std::chrono::steady_clock::now() - begin);
  Report(state, PeakMB(start));
}

void BM_StoreSaveAllProfiles(benchmark::State& state) {
  TWorld& world = World();
  if (!world.Ok) return state.SkipWithError("the profile set could not be saved");
  TProfileStore store(*world.FileSystem, world.Resaved());
  const size_t start = StartPeak();
  const auto begin = std::chrono::steady_clock::now();
  for (auto _ : state) {
    if (!store.SaveAllProfiles(world.Profiles).Failed.empty()) state.SkipWithError("save failed");
  }
  const double seconds = Seconds(std::chrono::steady_clock::now() - begin);
  Report(state, PeakMB(start));
  if (BaselineWriteSeconds > 0) state.counters["x_baseline"] = seconds / BaselineWriteSeconds;
}

void BM_StoreLoadAllProfiles(benchmark::State& state) {
  TWorld& world = World();
  if (!world.Ok) return state.SkipWithError("the profile set could not be saved");
  TProfileStore store(*world.FileSystem, world.Saved());
  const size_t start = StartPeak();
  const auto begin = std::chrono::steady_clock::now();
  for (auto _ : state) {
    THookProfileList list;
    store.LoadAllProfiles(list);
    store.EnsureDefaultProfile(list, u"Default Profile");
    if (list.FCount != ProfileCount) state.SkipWithError("profiles missing after loading");
    // Freeing the profiles is part of a load's cost as much as building them.
  }
  const double seconds = Seconds(std::chrono::steady_clock::now() - begin);
  Report(state, PeakMB(start));
  if (BaselineReadSeconds > 0) state.counters["x_baseline"] = seconds / BaselineReadSeconds;
}

// Baselines first: the store's passes divide by them.
BENCHMARK(BM_StoreBaselineWriteBytes)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StoreBaselineReadBytes)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StoreSaveAllProfiles)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StoreLoadAllProfiles)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
