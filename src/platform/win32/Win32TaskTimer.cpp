#include "platform/win32/Win32TaskTimer.h"

#include <mmsystem.h>

namespace {

constexpr wchar_t TaskWindowClass[] = L"TapwellTaskWindow";

}  // namespace

TWin32TaskTimer::TWin32TaskTimer() {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = instance;
  windowClass.lpszClassName = TaskWindowClass;
  RegisterClassExW(&windowClass);  // fails harmlessly when already registered
  m_Window = CreateWindowExW(0, TaskWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, nullptr);
  if (m_Window != nullptr) SetWindowLongPtrW(m_Window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));

  TIMECAPS caps{};
  m_Period = timeGetDevCaps(&caps, sizeof(caps)) == TIMERR_NOERROR && caps.wPeriodMin != 0 ? caps.wPeriodMin : 1;
}

TWin32TaskTimer::~TWin32TaskTimer() {
  Stop();
  if (m_Window != nullptr) DestroyWindow(m_Window);
}

void TWin32TaskTimer::Start(TTaskTimerSink& sink) {
  m_Sink = &sink;
  if (m_TimerId != 0 || m_Window == nullptr) return;
  // The finer resolution costs the whole system power: held only while ticks run.
  m_Raised = timeBeginPeriod(m_Period) == TIMERR_NOERROR;
  m_TimerId = timeSetEvent(m_Period, m_Period, TimerProc, reinterpret_cast<DWORD_PTR>(m_Window),
                           TIME_PERIODIC | TIME_CALLBACK_FUNCTION);
}

void TWin32TaskTimer::Stop() {
  if (m_TimerId != 0) timeKillEvent(m_TimerId);
  m_TimerId = 0;
  if (m_Raised) timeEndPeriod(m_Period);
  m_Raised = false;
}

void CALLBACK TWin32TaskTimer::TimerProc(UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
  // On the system's timer thread: touch nothing, just wake the main thread.
  PostMessageW(reinterpret_cast<HWND>(user), TickMessage, 0, 0);
}

LRESULT CALLBACK TWin32TaskTimer::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == TickMessage) {
    auto* timer = reinterpret_cast<TWin32TaskTimer*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // Ticks still queued after Stop are dropped.
    if (timer != nullptr && timer->m_TimerId != 0 && timer->m_Sink != nullptr) timer->m_Sink->OnTaskTimer();
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}
