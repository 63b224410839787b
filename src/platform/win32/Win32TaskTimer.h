#pragma once
// The task engine's clock on Windows: a periodic multimedia timer at the finest period the
// system offers, whose callback (on the system's timer thread) only posts a message to a
// hidden window; the window hands the tick to the sink on the main thread. The system's
// timer resolution is raised only while the ticks run.
#include <windows.h>

#include "platform/Platform.h"

class TWin32TaskTimer {
public:
  static constexpr UINT TickMessage = WM_USER + 1;  // 1025

  TWin32TaskTimer();
  ~TWin32TaskTimer();
  TWin32TaskTimer(const TWin32TaskTimer&) = delete;
  TWin32TaskTimer& operator=(const TWin32TaskTimer&) = delete;

  void Start(TTaskTimerSink& sink);
  void Stop();

  HWND Window() const { return m_Window; }
  UINT Period() const { return m_Period; }

private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static void CALLBACK TimerProc(UINT timerId, UINT message, DWORD_PTR user, DWORD_PTR, DWORD_PTR);

  HWND m_Window = nullptr;
  UINT m_Period = 1;       // the finest the system offers
  bool m_Raised = false;   // timeBeginPeriod(m_Period) is held
  UINT m_TimerId = 0;      // 0 while stopped
  TTaskTimerSink* m_Sink = nullptr;
};
