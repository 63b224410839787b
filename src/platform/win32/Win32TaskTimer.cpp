/*
 * Turns one of two periodic sources into calls of a sink on the thread that built the timer. The
 * waiting thread and the multimedia callback only post a message to the hidden window, and
 * WindowProc calls the sink when that thread's loop delivers it. The running flag and the sink
 * have no lock, so Start and Stop belong on that same thread.
 */
#include "platform/win32/Win32TaskTimer.h"

#include <mmsystem.h>

#include "platform/win32/HiddenWindow.h"

namespace {

constexpr wchar_t TaskWindowClass[] = L"TapwellTaskWindow";
// Windows 10 1803 and later; older systems refuse the flag.
constexpr DWORD HighResolutionTimer = 0x00000002;  // CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
constexpr LONG TickMilliseconds = 1;

}  // namespace

TWin32TaskTimer::TWin32TaskTimer() {
  m_Window = CreateHiddenWindow({.ClassName = TaskWindowClass, .WindowProc = WindowProc});
  // WindowProc is static and finds its timer through this pointer; messages that arrive during
  // creation still see null.
  if (m_Window != nullptr) SetWindowLongPtrW(m_Window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));

  m_Waitable = CreateWaitableTimerExW(nullptr, nullptr, HighResolutionTimer, TIMER_ALL_ACCESS);
  if (m_Waitable != nullptr) m_Quit = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (m_Waitable != nullptr && m_Quit != nullptr) {
    m_Waiter = std::thread(&TWin32TaskTimer::WaitForTicks, this);
  } else if (m_Waitable != nullptr) {
    // Without the quit event the waiting thread could not be ended, so the waitable timer is given
    // up; its null handle sends Start the multimedia way.
    CloseHandle(m_Waitable);
    m_Waitable = nullptr;
  }
  TIMECAPS caps{};
  m_Period = timeGetDevCaps(&caps, sizeof(caps)) == TIMERR_NOERROR && caps.wPeriodMin != 0 ? caps.wPeriodMin : 1;
}

TWin32TaskTimer::~TWin32TaskTimer() {
  Stop();
  if (m_Waiter.joinable()) {
    SetEvent(m_Quit);
    // The thread waits on both handles and posts to the window, so it must have ended before they
    // go.
    m_Waiter.join();
  }
  if (m_Waitable != nullptr) CloseHandle(m_Waitable);
  if (m_Quit != nullptr) CloseHandle(m_Quit);
  if (m_Window != nullptr) DestroyWindow(m_Window);
}

void TWin32TaskTimer::Start(TTaskTimerSink& sink) {
  m_Sink = &sink;
  // While ticks are running, another Start only changes the sink.
  if (m_Running || m_Window == nullptr) return;
  if (m_Waitable != nullptr) {
    LARGE_INTEGER due{};
    // A negative due time counts from now: -10000 units of 100 ns is 1 ms.
    due.QuadPart = -10000LL * TickMilliseconds;  // relative, in 100 ns units
    m_Running = SetWaitableTimer(m_Waitable, &due, TickMilliseconds, nullptr, nullptr, FALSE) != FALSE;
    return;
  }
  // The finer resolution costs the whole system power: held only while ticks run.
  m_Raised = timeBeginPeriod(m_Period) == TIMERR_NOERROR;
  m_TimerId = timeSetEvent(m_Period, m_Period, TimerProc, reinterpret_cast<DWORD_PTR>(m_Window),
                           TIME_PERIODIC | TIME_CALLBACK_FUNCTION);
  m_Running = m_TimerId != 0;
}

void TWin32TaskTimer::Stop() {
  if (m_Waitable != nullptr) CancelWaitableTimer(m_Waitable);
  if (m_TimerId != 0) timeKillEvent(m_TimerId);
  m_TimerId = 0;
  if (m_Raised) timeEndPeriod(m_Period);
  m_Raised = false;
  m_Running = false;
}

void TWin32TaskTimer::WaitForTicks() const {
  // With both signaled the wait reports the lower index, so quit wins over a pending tick. Only
  // index 1, the timer, continues the loop; a failed wait ends it too.
  const HANDLE handles[] = {m_Quit, m_Waitable};
  while (WaitForMultipleObjects(2, handles, FALSE, INFINITE) == WAIT_OBJECT_0 + 1) {
    PostMessageW(m_Window, TickMessage, 0, 0);
  }
}

void CALLBACK TWin32TaskTimer::TimerProc(UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
  // On the system's timer thread: touch nothing, just wake the timer's own thread.
  PostMessageW(reinterpret_cast<HWND>(user), TickMessage, 0, 0);
}

LRESULT CALLBACK TWin32TaskTimer::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == TickMessage) {
    auto* timer = reinterpret_cast<TWin32TaskTimer*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // Ticks still queued after Stop are dropped.
    if (timer != nullptr && timer->m_Running && timer->m_Sink != nullptr) timer->m_Sink->OnTaskTimer();
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}
