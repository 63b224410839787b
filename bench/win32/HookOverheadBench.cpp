// The extra time a keyboard event spends in our low-level hook, compared with a
// pass-through hook in the same run, under the real system.
//
// One low-level keyboard hook is installed on the main thread; a second thread injects
// key presses and releases of a key no item names, one SendInput each. The hook either
// only passes the event on (the baseline) or first runs the dispatcher over it, with the
// injected flag cleared so the event takes the decision path of a real key (resolution
// against 100 profiles of 200 items, the profile bound to this program among them).
// The dispatcher keeps every press in its event ring, as in the program; with the inspector
// open, a reader thread copies the ring every millisecond meanwhile (the inspector itself
// reads four times a second). Batches of the three kinds alternate. Printed: the time
// inside the hook procedure and the round trip of SendInput (which returns once the hooks
// have answered), per event, with their ratios against the goal of 1.1, the slowest single
// event in our hook, and the
// worst single call: the model just changed and the process table is empty, so the call
// refreshes the table from the system and rebuilds the trigger index.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/Dispatcher.h"
#include "engine/EventRing.h"
#include "engine/ProfileManager.h"
#include "engine/TaskList.h"
#include "engine/win32/Win32InputEngine.h"
#include "model/ProfileDefines.h"
#include "model/VirtualKeyUtils.h"
#include "platform/win32/Win32Platform.h"

namespace {

constexpr int ProfileCount = 100;
constexpr int ItemsPerProfile = 200;
constexpr int Batches = 20;
constexpr int EventsPerBatch = 200;  // presses and releases
constexpr WORD BenchKey = VK_F24;    // no item names it, and no program acts on it

// The real system, except that this program counts as another one in front: the
// dispatcher would otherwise take the own-process shortcut, and without a window manager
// a console program cannot count on getting the foreground. The foreground is still
// queried, so its cost stays in the figures.
class TOtherProgramPlatform final : public TWin32Platform {
public:
  uint32_t CurrentProcessId() override { return 0xFFFFFFF0; }
  uint32_t ForegroundProcessId() override {
    TWin32Platform::ForegroundProcessId();
    return GetCurrentProcessId();
  }
};

// What a batch measures.
enum class TMode { PassThrough, InspectorClosed, InspectorOpen };
constexpr int ModeCount = 3;

THookDispatcher* Dispatcher = nullptr;
TEventRing* Events = nullptr;
std::atomic<bool> Dispatching{false};
std::atomic<bool> Reading{false};  // the inspector is open
std::atomic<bool> Done{false};
LARGE_INTEGER Frequency;
int64_t HookTicks = 0;  // main thread only
int64_t HookEvents = 0;
int64_t SlowestDispatch = 0;

int64_t Now() {
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return now.QuadPart;
}
double Microseconds(int64_t ticks) { return 1e6 * static_cast<double>(ticks) / static_cast<double>(Frequency.QuadPart); }

LRESULT CALLBACK HookProc(int code, WPARAM wParam, LPARAM lParam) {
  const int64_t start = Now();
  const auto& system = *reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
  if (code >= 0 && system.vkCode == BenchKey && Dispatching.load(std::memory_order_relaxed)) {
    // As a real key: without the injected flags.
    const TKeyboardHookEvent event{system.vkCode, system.scanCode, system.flags & ~(LLKHF_INJECTED | LLKHF_LOWER_IL_INJECTED),
                                  system.time, system.dwExtraInfo};
    if (Dispatcher->KeyboardHookProc(code, event) == THookDecision::Swallow) return 1;
  }
  const LRESULT result = CallNextHookEx(nullptr, code, wParam, lParam);
  if (system.vkCode == BenchKey) {
    const int64_t ticks = Now() - start;
    HookTicks += ticks;
    ++HookEvents;
    if (Dispatching.load(std::memory_order_relaxed)) SlowestDispatch = std::max(SlowestDispatch, ticks);
  }
  return result;
}

struct TBatch {
  TMode mode;
  double roundTrip;  // µs per event
  double inHook;     // µs per event
};

// The injecting thread: alternating batches; the main thread keeps pumping meanwhile.
struct TInjector {
  std::vector<TBatch> batches;
  HANDLE batchDone = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  HANDLE batchRead = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  double lastInHook = 0;

  static DWORD WINAPI Run(void* self) {
    static_cast<TInjector*>(self)->Inject();
    return 0;
  }
  void Inject() {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = BenchKey;
    for (int b = 0; b < ModeCount * Batches; ++b) {
      const auto mode = static_cast<TMode>(b % ModeCount);
      Dispatching = mode != TMode::PassThrough;
      Reading = mode == TMode::InspectorOpen;
      const int64_t start = Now();
      for (int i = 0; i < EventsPerBatch; ++i) {
        input.ki.dwFlags = i % 2 == 0 ? 0 : KEYEVENTF_KEYUP;
        InputApi().SendInput(1, &input, sizeof(INPUT));
      }
      const double roundTrip = Microseconds(Now() - start) / EventsPerBatch;
      // The main thread reads its in-hook figure between batches.
      SetEvent(batchDone);
      WaitForSingleObject(batchRead, INFINITE);
      batches.push_back({mode, roundTrip, lastInHook});
    }
    Done = true;
    SetEvent(batchDone);
  }
};

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

std::u16string ModuleFileName() {
  wchar_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::u16string name(path, path + length);
  return name;
}

}  // namespace

int main() {
  QueryPerformanceFrequency(&Frequency);
  LoadInputApi();

  // 100 profiles of 200 items; the last bound one is bound to this program.
  TOtherProgramPlatform platform;
  InitKeyTables(platform);
  THookProfileList profiles;
  for (int p = 0; p < ProfileCount; ++p) {
    auto profile = std::make_unique<THookProfile>();
    const bool isDefault = p + 1 == ProfileCount;
    if (p + 2 == ProfileCount) {
      profile->m_Applications = {ModuleFileName()};
    } else if (!isDefault) {
      profile->m_Applications = {u"C:\\Programs\\program" + std::u16string(1, static_cast<char16_t>(u'A' + p % 26)) + u".exe"};
    }
    profile->RebuildFileNames();
    for (int i = 0; i < ItemsPerProfile; ++i) {
      auto item = std::make_unique<THookItem>();
      item->m_Hotkey = TKeyUtil(ModifierControl | static_cast<uint32_t>(i + 1));
      profile->m_Items.Add(std::move(item));
    }
    profiles.Append(std::move(profile));
  }
  TProfileResolver resolver(platform, profiles);
  resolver.RefreshProcessList();
  THookTaskList tasks(platform);
  auto ring = std::make_unique<TEventRing>();
  Events = ring.get();
  THookDispatcher dispatcher(platform, resolver, tasks, ring.get());
  Dispatcher = &dispatcher;
  // The inspector's side: copies what is new, as its timer does.
  std::atomic<uint64_t> recordsRead{0};
  std::thread reader([&] {
    uint64_t next = 0;
    while (!Done) {
      if (Reading) {
        const TEventRing::TRead read = Events->ReadFrom(next);
        next = read.Next;
        recordsRead += read.Records.size();
      }
      Sleep(1);
    }
  });

  HHOOK hook = InputApi().SetWindowsHookExW(WH_KEYBOARD_LL, HookProc, GetModuleHandleW(nullptr), 0);
  if (hook == nullptr) {
    std::printf("the keyboard hook could not be installed\n");
    return 1;
  }

  TInjector injector;
  HANDLE thread = CreateThread(nullptr, 0, TInjector::Run, &injector, 0, nullptr);
  while (!Done) {
    // The hook runs on this thread while it waits for messages.
    if (MsgWaitForMultipleObjects(1, &injector.batchDone, FALSE, INFINITE, QS_ALLINPUT) == WAIT_OBJECT_0) {
      if (Done) break;
      injector.lastInHook = HookEvents == 0 ? 0 : Microseconds(HookTicks) / static_cast<double>(HookEvents);
      HookTicks = 0;
      HookEvents = 0;
      SetEvent(injector.batchRead);
      continue;
    }
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
  }
  WaitForSingleObject(thread, INFINITE);
  reader.join();
  InputApi().UnhookWindowsHookEx(hook);

  // For scale: the foreground query alone (through wineserver under Wine), which every
  // press makes, so that the inspector can tell the program and the profile.
  TWin32Platform system;
  const int64_t queryStart = Now();
  constexpr int Queries = 2000;
  for (int i = 0; i < Queries; ++i) system.ForegroundProcessId();
  const double foregroundQuery = Microseconds(Now() - queryStart) / Queries;


  std::vector<double> roundTrip[ModeCount], inHook[ModeCount];
  for (const TBatch& batch : injector.batches) {
    roundTrip[static_cast<int>(batch.mode)].push_back(batch.roundTrip);
    inHook[static_cast<int>(batch.mode)].push_back(batch.inHook);
  }
  const double passInHook = Median(inHook[0]), passRoundTrip = Median(roundTrip[0]);
  // The worst single call: a resolver that has never seen the processes, right after a
  // change of the model, and an event that takes the full path.
  TProfileResolver coldResolver(platform, profiles);
  THookDispatcher coldDispatcher(platform, coldResolver, tasks, ring.get());
  coldDispatcher.m_AlwaysAskTheSystem = true;
  NoteModelChange();
  const KBDLLHOOKSTRUCT press{BenchKey, static_cast<DWORD>(MapVirtualKeyW(BenchKey, MAPVK_VK_TO_VSC)), 0, 0, 0};
  const int64_t coldStart = Now();
  coldDispatcher.KeyboardHookProc(0, {press.vkCode, press.scanCode, 0, 0, 0});
  const double worstCall = Microseconds(Now() - coldStart);

  const bool known = resolver.Processes().IndexOf(GetCurrentProcessId()) >= 0;
  std::printf("Keyboard event in a low-level hook, %d batches of %d events each, medians per event\n", Batches,
              EventsPerBatch);
  std::printf("  decision path: %d profiles x %d items, %d processes in the table, this program among them: %s\n",
              ProfileCount, ItemsPerProfile, resolver.Processes().Count(), known ? "yes" : "no");
  std::printf("  %-36s %12s %12s %10s %10s\n", "", "in hook", "SendInput", "ratio", "ratio");
  std::printf("  %-36s %10.2f us %10.2f us\n", "pass-through hook (baseline)", passInHook, passRoundTrip);
  const char* const names[ModeCount] = {"", "dispatcher hook, inspector closed", "dispatcher hook, inspector open"};
  for (int mode = 1; mode < ModeCount; ++mode) {
    const double ours = Median(inHook[mode]), ourTrip = Median(roundTrip[mode]);
    std::printf("  %-36s %10.2f us %10.2f us %9.2fx %9.2fx\n", names[mode], ours, ourTrip,
                ours / std::max(passInHook, 1e-9), ourTrip / std::max(passRoundTrip, 1e-9));
  }
  std::printf("  %-36s   (goal: at most 1.10x; the inspector read %llu records)\n", "",
              static_cast<unsigned long long>(recordsRead.load()));
  std::printf("  %-36s %10.2f us\n", "foreground query alone", foregroundQuery);
  std::printf("  %-36s %10.2f us\n", "slowest event in our hook", Microseconds(SlowestDispatch));
  std::printf("  %-36s %10.2f us   (%d processes, %d x %d items)\n", "worst call: table + index", worstCall,
              coldResolver.Processes().Count(), ProfileCount, ItemsPerProfile);
  return 0;
}
