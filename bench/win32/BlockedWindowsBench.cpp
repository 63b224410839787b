// How soon the desktop's keys get their answer from Tapwell's hooks while the thread of the
// windows is blocked on purpose for 5 s (only this program blocks it; the product never
// waits there on purpose, but a modal box, a slow disk or a long repaint may), measured as
// the round trip of SendInput, which returns once every low-level hook has answered.
//
// The engine is installed as in the program: by the input thread, resolving against a
// snapshot of 20 profiles of 50 items. A second low-level hook on a thread of its own,
// installed first and so called after ours, counts the keys that got through: none may be
// lost. For comparison, the same with the hooks on the blocked thread itself, as they were
// before the input thread (a few keys only: each one waits for the blocked thread).
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <vector>

#include "engine/ProfileManager.h"
#include "engine/win32/InputThread.h"
#include "engine/win32/Win32InputEngine.h"
#include "model/ProfileDefines.h"
#include "model/VirtualKeyUtils.h"
#include "platform/win32/Win32Platform.h"

namespace {

constexpr int ProfileCount = 20;
constexpr int ItemsPerProfile = 50;
constexpr DWORD BlockMilliseconds = 5000;
constexpr WORD BenchKey = VK_F24;  // no item names it, and no program acts on it

LARGE_INTEGER Frequency;
int64_t Now() {
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return now.QuadPart;
}
double Microseconds(int64_t ticks) { return 1e6 * static_cast<double>(ticks) / static_cast<double>(Frequency.QuadPart); }

std::atomic<int> KeysSeen{0};

LRESULT CALLBACK CountingHook(int code, WPARAM wParam, LPARAM lParam) {
  if (code >= 0 && reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam)->vkCode == BenchKey) ++KeysSeen;
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

// The counting hook's own thread, with the message loop the hook needs.
class TCounter {
public:
  TCounter() {
    HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    m_Thread = CreateThread(nullptr, 0, Run, ready, 0, &m_ThreadId);
    WaitForSingleObject(ready, INFINITE);
    CloseHandle(ready);
  }
  ~TCounter() {
    PostThreadMessageW(m_ThreadId, WM_QUIT, 0, 0);
    WaitForSingleObject(m_Thread, INFINITE);
    CloseHandle(m_Thread);
  }

private:
  static DWORD WINAPI Run(void* ready) {
    MSG message;
    PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);  // the thread's queue, before anyone posts
    const HHOOK hook = SetWindowsHookExW(WH_KEYBOARD_LL, CountingHook, GetModuleHandleW(nullptr), 0);
    SetEvent(static_cast<HANDLE>(ready));
    while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
    if (hook != nullptr) UnhookWindowsHookEx(hook);
    return 0;
  }

  HANDLE m_Thread = nullptr;
  DWORD m_ThreadId = 0;
};

THookProfileList Profiles() {
  THookProfileList profiles;
  for (int p = 0; p < ProfileCount; ++p) {
    auto profile = std::make_unique<THookProfile>();
    if (p + 1 < ProfileCount) profile->m_Applications = {u"C:\\Programs\\program" + std::u16string(1, char16_t(u'A' + p)) + u".exe"};
    profile->RebuildFileNames();
    for (int i = 0; i < ItemsPerProfile; ++i) {
      auto item = std::make_unique<THookItem>();
      item->m_Hotkey = TKeyUtil(ModifierControl | static_cast<uint32_t>(i + 1));
      profile->m_Items.Add(std::move(item));
    }
    profiles.Append(std::move(profile));
  }
  return profiles;
}

struct TInjection {
  int Keys;
  DWORD SpacingMs;
  std::vector<double> RoundTrips;  // µs

  static DWORD WINAPI Run(void* self) {
    auto& injection = *static_cast<TInjection*>(self);
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = BenchKey;
    for (int i = 0; i < injection.Keys; ++i) {
      input.ki.dwFlags = i % 2 == 0 ? 0 : KEYEVENTF_KEYUP;
      const int64_t start = Now();
      InputApi().SendInput(1, &input, sizeof(INPUT));
      injection.RoundTrips.push_back(Microseconds(Now() - start));
      Sleep(injection.SpacingMs);
    }
    return 0;
  }
};

// Blocks this thread (the windows' one) while the keys go out, unless Block is false,
// then lets its loop run until the injection is over.
void Inject(TInjection& injection, bool Block) {
  HANDLE thread = CreateThread(nullptr, 0, TInjection::Run, &injection, 0, nullptr);
  if (Block) Sleep(BlockMilliseconds);
  while (MsgWaitForMultipleObjects(1, &thread, FALSE, INFINITE, QS_ALLINPUT) != WAIT_OBJECT_0) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
  }
  CloseHandle(thread);
}

double Percentile(std::vector<double> values, double share) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1, static_cast<std::size_t>(share * static_cast<double>(values.size())))];
}

void Print(const char* layout, const TInjection& injection, int seen) {
  std::printf("%s: %d keys, round trip p50 %.0f us, p99 %.0f us, max %.0f us; lost %d\n", layout, injection.Keys,
              Percentile(injection.RoundTrips, 0.5), Percentile(injection.RoundTrips, 0.99),
              Percentile(injection.RoundTrips, 1.0), injection.Keys - seen);
}

}  // namespace

int main() {
  QueryPerformanceFrequency(&Frequency);
  LoadInputApi();
  TWin32Platform platform;
  InitKeyTables(platform);
  THookProfileList profiles = Profiles();
  const TCounter counter;

  // The floor: what a key costs under this system with only the counting hook.
  TInjection alone{.Keys = 2000, .SpacingMs = 2, .RoundTrips = {}};
  KeysSeen = 0;
  Inject(alone, false);
  Print("the counting hook alone (the system's own cost)", alone, KeysSeen);
  {
    TProfileResolver resolver(platform);
    TWin32InputEngine engine(platform, resolver);
    TInputThread inputThread;
    inputThread.Call([&] {
      engine.UseSnapshot(std::make_unique<TDispatchSnapshot>(profiles));
      engine.InstallHooks();
    });
    TInjection free{.Keys = 2000, .SpacingMs = 2, .RoundTrips = {}};
    KeysSeen = 0;
    Inject(free, false);
    Print("hooks on the input thread, windows running (baseline)", free, KeysSeen);
    TInjection blocked{.Keys = 2000, .SpacingMs = 2, .RoundTrips = {}};
    KeysSeen = 0;
    Inject(blocked, true);
    Print("hooks on the input thread, windows blocked for 5 s", blocked, KeysSeen);
    // Our hook's answer: the round trip beyond what the system and the counting hook take.
    const auto share = [&](double at) { return Percentile(blocked.RoundTrips, at) - Percentile(alone.RoundTrips, at); };
    std::printf("  our hook's answer while blocked (round trip beyond the floor): p50 %.0f us, p99 %.0f us\n",
                share(0.5), share(0.99));
    std::printf("  goal: p99 <= 1000 us under Wine, no key lost; p99 round trip %.2fx the unblocked baseline's\n",
                Percentile(blocked.RoundTrips, 0.99) / Percentile(free.RoundTrips, 0.99));
    inputThread.Call([&] { engine.UninstallHooks(); });
  }
  {
    TProfileResolver resolver(platform);
    TWin32InputEngine engine(platform, resolver);
    engine.UseSnapshot(std::make_unique<TDispatchSnapshot>(profiles));
    engine.InstallHooks();
    TInjection injection{.Keys = 6, .SpacingMs = 500, .RoundTrips = {}};
    KeysSeen = 0;
    Inject(injection, true);
    Print("for comparison, hooks on the blocked windows' thread", injection, KeysSeen);
    engine.UninstallHooks();
  }
  return 0;
}
