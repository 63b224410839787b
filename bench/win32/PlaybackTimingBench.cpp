// How closely played-back recordings keep their timing: a send-mode-2 playback of 101 key
// events at offsets 0, 10, ..., 1000 ms runs through the real task list and the real task
// timer and posts to a window of this program, which notes the performance counter at
// receipt. Prints the error (receipt − start − wanted offset, in microseconds) over several
// runs; the timer period and the spacing of the raw timer ticks are the baseline.
#include <windows.h>
#include <mmsystem.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "engine/TaskList.h"
#include "model/ProfileDefines.h"
#include "platform/win32/Win32Platform.h"

namespace {

constexpr int EventCount = 101;
constexpr uint32_t EventSpacing = 10;
constexpr int Runs = 10;

// The real system, except that the foreground is the benchmark's window posing as another
// program's: with the task list's own program in front it would stop every task.
class TBenchPlatform final : public TWin32Platform {
public:
  explicit TBenchPlatform(HWND target) : m_Target(target) {}

  uint32_t ForegroundProcessId() override { return CurrentProcessId() + 4; }
  TWindowHandle ForegroundFocusWindow() override { return reinterpret_cast<TWindowHandle>(m_Target); }

private:
  HWND m_Target;
};

LARGE_INTEGER Frequency;
int64_t Now() {
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return now.QuadPart;
}
long Microseconds(int64_t ticks) { return static_cast<long>(1000000 * ticks / Frequency.QuadPart); }

std::vector<int64_t>* g_Receipts = nullptr;

LRESULT CALLBACK TargetProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if ((message == WM_KEYDOWN || message == WM_KEYUP) && g_Receipts != nullptr) {
    g_Receipts->push_back(Now());
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// Runs this thread's messages until `done` holds or `ms` have passed.
template <typename Done>
void PumpUntil(DWORD ms, Done done) {
  const DWORD start = timeGetTime();
  while (!done() && timeGetTime() - start < ms) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT);
  }
}

class TTickSpacing final : public TTaskTimerSink {
public:
  void OnTaskTimer() override { m_Times.push_back(timeGetTime()); }
  std::vector<DWORD> m_Times;
};

double Percentile(std::vector<long>& values, double p) {
  std::sort(values.begin(), values.end());
  const auto index = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
  return static_cast<double>(values[index]);
}

std::unique_ptr<THookItem> Playback() {
  auto item = std::make_unique<THookItem>();
  item->m_Command.m_Type = TCommandKind::Playback;
  item->m_Mode = TSendMode::WindowMessages;
  item->m_Command.m_Input = std::make_unique<TCommandInput>();
  for (int i = 0; i < EventCount; ++i) {
    TInputData event{};
    event.m_Time = static_cast<uint32_t>(i) * EventSpacing;
    event.m_Type = 0;
    event.m_VirtualKey = 0x41;
    event.m_ScanCode = 0x1E;
    event.m_KeyboardFlags = i % 2 == 0 ? 0 : 2;
    item->m_Command.m_Input->Add(event);
  }
  return item;
}

}  // namespace

int main() {
  QueryPerformanceFrequency(&Frequency);
  timeBeginPeriod(1);
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = TargetProc;
  windowClass.hInstance = instance;
  windowClass.lpszClassName = L"TapwellPlaybackTarget";
  RegisterClassW(&windowClass);
  HWND target = CreateWindowExW(0, windowClass.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, nullptr);
  if (target == nullptr) {
    std::printf("could not create the target window\n");
    return 1;
  }
  TIMECAPS caps{};
  timeGetDevCaps(&caps, sizeof caps);

  TBenchPlatform platform(target);

  // Baseline: how evenly the raw timer ticks arrive on the main thread.
  std::vector<long> spacing;
  {
    TTickSpacing ticks;
    platform.StartTaskTimer(ticks);
    PumpUntil(1000, [] { return false; });
    platform.StopTaskTimer();
    for (std::size_t i = 1; i < ticks.m_Times.size(); ++i) {
      spacing.push_back(static_cast<long>(ticks.m_Times[i] - ticks.m_Times[i - 1]));
    }
  }

  std::vector<long> errors;
  int missing = 0;
  {
    THookTaskList list(platform);
    const auto item = Playback();
    for (int run = 0; run < Runs; ++run) {
      std::vector<int64_t> receipts;
      g_Receipts = &receipts;
      const int64_t start = Now();
      list.StartTask(platform.ForegroundProcessId(), *item);
      PumpUntil(3000, [&] { return receipts.size() >= EventCount; });
      g_Receipts = nullptr;
      missing += EventCount - static_cast<int>(std::min<std::size_t>(receipts.size(), EventCount));
      for (std::size_t i = 0; i < receipts.size() && i < EventCount; ++i) {
        errors.push_back(Microseconds(receipts[i] - start) - static_cast<long>(i * EventSpacing * 1000));
      }
      PumpUntil(50, [] { return false; });
    }
    list.StopTimer();
  }

  std::printf("timer period (wPeriodMin): %u ms\n", caps.wPeriodMin);
  if (!spacing.empty()) {
    const double median = Percentile(spacing, 0.5), p99 = Percentile(spacing, 0.99);
    std::printf("baseline, raw tick spacing over 1 s: %zu ticks, median %.0f ms, p99 %.0f ms, max %ld ms\n",
                spacing.size() + 1, median, p99, spacing.back());
  }
  if (errors.empty()) {
    std::printf("no event arrived\n");
    return 1;
  }
  const double median = Percentile(errors, 0.5), p99 = Percentile(errors, 0.99);
  std::printf("playback error (receipt - start - offset) over %d runs x %d events at 0..%u ms:\n", Runs,
              EventCount, (EventCount - 1) * EventSpacing);
  std::printf("  median %.0f us, p99 %.0f us, min %ld us, max %ld us, missing %d (goal: median <= 500 us, p99 <= 1000 us)\n",
              median, p99, errors.front(), errors.back(), missing);
  DestroyWindow(target);
  timeEndPeriod(1);
  return 0;
}
