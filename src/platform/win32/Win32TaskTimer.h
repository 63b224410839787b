#pragma once
// The task engine's clock on Windows: a tick every millisecond while running, handed to
// the sink through a hidden window of the thread that made the timer (the input thread).
// Where Windows offers a high-resolution waitable timer, a thread of its own waits on it
// and posts each tick;
// elsewhere a periodic multimedia timer does, with the system's timer resolution raised
// only while the ticks run. Stopped, neither wakes anyone.
#include <windows.h>

#include <thread>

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
  // Whether the ticks come from a high-resolution waitable timer.
  bool HighResolution() const { return m_Waitable != nullptr; }

private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static void CALLBACK TimerProc(UINT timerId, UINT message, DWORD_PTR user, DWORD_PTR, DWORD_PTR);
  // The waiting thread: a tick for every expiry of the timer, until m_Quit is set.
  void WaitForTicks() const;

  HWND m_Window = nullptr;
  bool m_Running = false;
  TTaskTimerSink* m_Sink = nullptr;
  // The high-resolution way: the timer, the event that ends its thread, the thread.
  HANDLE m_Waitable = nullptr;
  HANDLE m_Quit = nullptr;
  std::thread m_Waiter;
  // The multimedia way.
  UINT m_Period = 1;       // the finest the system offers
  bool m_Raised = false;   // timeBeginPeriod(m_Period) is held
  UINT m_TimerId = 0;
};
