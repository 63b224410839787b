#pragma once
// The thread of the input hooks: a message loop of its own, which the low-level hooks, the
// task timer and the engine's notice window need. Whatever the windows do meanwhile (a
// modal box, a file dialog, a slow disk, a long repaint), the desktop's keys and buttons
// never wait for them.
#include <windows.h>

#include <functional>
#include <thread>

class TInputThread {
public:
  // Starts the thread and returns once its loop runs.
  TInputThread();
  // Runs what is still posted, ends the loop and joins the thread; windows and hooks the
  // thread still owns go with it.
  ~TInputThread();
  TInputThread(const TInputThread&) = delete;
  TInputThread& operator=(const TInputThread&) = delete;

  // Runs Work there and returns once it has run, passing on what it throws; on the thread
  // itself, runs it at once. The thread never waits for the caller's, so this is prompt.
  void Call(const std::function<void()>& Work);
  // Runs Work there after what is posted before it, between two input events.
  void Post(std::function<void()> Work);

  DWORD ThreadId() const { return m_ThreadId; }
  bool IsCurrent() const { return GetCurrentThreadId() == m_ThreadId; }

private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void Loop(HANDLE ready);

  HWND m_Window = nullptr;
  DWORD m_ThreadId = 0;
  std::thread m_Thread;
};
