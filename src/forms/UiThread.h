#pragma once
// Work for the UI thread's message loop: "later" calls and timers. Nothing slow or modal may
// run inside a low-level hook callback (the system drops a hook that keeps it waiting), so
// such work is posted with RunLater and runs after the callback has returned. Main thread only.
#include <windows.h>

#include <functional>

// Runs Work from the message loop, after the current message, in the order posted; under
// the exception barrier. Works from inside a hook callback.
void RunLater(std::function<void()> Work);

// The same from any thread (a background writer's outcome, say). The UI thread must have
// called BindUiThread, or posted or timed something, first.
void RunOnUiThread(std::function<void()> Work);

// Makes the calling thread the one that runs the posted work and the timers; once, on the
// UI thread, before another thread posts anything.
void BindUiThread();

// A timer of the UI thread: OnTimer runs every Interval milliseconds while it is enabled,
// under the exception barrier. Stopped when the object goes away.
class TTimer {
public:
  explicit TTimer(UINT Interval = 1000, bool Enabled = false);
  ~TTimer();
  TTimer(const TTimer&) = delete;
  TTimer& operator=(const TTimer&) = delete;

  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Enabled);
  UINT Interval() const { return FInterval; }
  // Restarts the count when the timer runs.
  void SetInterval(UINT Interval);

  std::function<void()> OnTimer;

private:
  friend class TUiThreadWindow;
  void Restart();

  UINT_PTR FId;
  UINT FInterval;
  bool FEnabled = false;
};
