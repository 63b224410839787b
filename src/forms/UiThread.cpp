#include "forms/UiThread.h"

#include <deque>
#include <map>
#include <mutex>
#include <stdexcept>
#include <utility>

#include "forms/Barrier.h"
#include "forms/ScopedWin.h"

// The hidden message-only window that receives the posted work and the timers' ticks.
class TUiThreadWindow {
public:
  static TUiThreadWindow& Get() {
    static TUiThreadWindow window;
    return window;
  }

  void Post(std::function<void()> Work) {
    // If PostMessageW fails, FWakePending stays false: the item waits in the queue and the next
    // Post tries to wake the window again.
    FQueue.push_back(std::move(Work));
    // One wake-up is enough for every item queued before it runs.
    if (!FWakePending) FWakePending = PostMessageW(FWindow.Get(), WakeMessage, 0, 0) != FALSE;
  }

  void PostFromAnyThread(std::function<void()> Work) {
    {
      std::lock_guard lock(FForeignMutex);
      FForeign.push_back(std::move(Work));
    }
    PostMessageW(FWindow.Get(), ForeignMessage, 0, 0);
  }

  // Counts from 1, as 0 is no valid timer id, and gives no id twice, so a late tick of a stopped
  // timer cannot reach a newer one.
  UINT_PTR NewTimerId() { return ++FLastTimerId; }
  void StartTimer(TTimer& Timer) {
    FTimers[Timer.FId] = &Timer;
    SetTimer(FWindow.Get(), Timer.FId, Timer.FInterval, nullptr);
  }
  void StopTimer(TTimer& Timer) {
    KillTimer(FWindow.Get(), Timer.FId);
    FTimers.erase(Timer.FId);
  }

private:
  static constexpr UINT WakeMessage = WM_APP + 1;
  static constexpr UINT ForeignMessage = WM_APP + 2;

  TUiThreadWindow() {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = WndProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"TapwellUiThread";
    RegisterClassExW(&windowClass);
    FWindow.Reset(CreateWindowExW(0, windowClass.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  windowClass.hInstance, nullptr));
    if (FWindow.Get() == nullptr) throw std::runtime_error("the UI thread's message window could not be created");
  }

  static LRESULT CALLBACK WndProc(HWND Window, UINT Message, WPARAM wParam, LPARAM lParam) {
    // Get is called only for these three messages. Those sent while the constructor creates the
    // window must not reach it, since the static object is still being initialised then.
    if (Message == WakeMessage) {
      Get().RunQueued();
      return 0;
    }
    if (Message == ForeignMessage) {
      Get().RunForeign();
      return 0;
    }
    if (Message == WM_TIMER) {
      Get().Tick(wParam);
      return 0;
    }
    return DefWindowProcW(Window, Message, wParam, lParam);
  }

  void RunQueued() {
    FWakePending = false;
    // Only what was queued before this wake-up: work that posts more work runs next time,
    // so a loop of posts never starves the other messages.
    for (std::size_t count = FQueue.size(); count > 0 && !FQueue.empty(); --count) {
      // Taken off the queue before it runs: work that opens a modal loop can re-enter RunQueued,
      // which must not find the same item again. A nested run may also empty the queue, hence the
      // second condition of the loop.
      std::function<void()> work = std::move(FQueue.front());
      FQueue.pop_front();
      Guarded(work);
    }
    if (!FQueue.empty() && !FWakePending) FWakePending = PostMessageW(FWindow.Get(), WakeMessage, 0, 0) != FALSE;
  }

  void RunForeign() {
    std::deque<std::function<void()>> work;
    {
      std::lock_guard lock(FForeignMutex);
      // Taken out under the lock but run without it, so that an item can itself call
      // RunOnUiThread; the mutex is not recursive. One pass may serve several messages, and the
      // later ones then find nothing.
      work.swap(FForeign);
    }
    for (std::function<void()>& item : work) Guarded(item);
  }

  void Tick(UINT_PTR Id) {
    const auto timer = FTimers.find(Id);
    // KillTimer leaves ticks that are already queued, so one may arrive for a timer no longer
    // listed; it is dropped.
    if (timer != FTimers.end() && timer->second->OnTimer) Guarded(timer->second->OnTimer);
  }

  TOwnedWindow FWindow;
  std::deque<std::function<void()>> FQueue;
  bool FWakePending = false;
  std::mutex FForeignMutex;
  std::deque<std::function<void()>> FForeign;  // posted by other threads
  std::map<UINT_PTR, TTimer*> FTimers;
  UINT_PTR FLastTimerId = 0;
};

void RunLater(std::function<void()> Work) { TUiThreadWindow::Get().Post(std::move(Work)); }

void RunOnUiThread(std::function<void()> Work) { TUiThreadWindow::Get().PostFromAnyThread(std::move(Work)); }

void BindUiThread() { TUiThreadWindow::Get(); }

TTimer::TTimer(UINT Interval, bool Enabled) : FId(TUiThreadWindow::Get().NewTimerId()), FInterval(Interval) {
  SetEnabled(Enabled);
}

// Takes the pointer out of FTimers, so that no later tick finds a destroyed timer.
TTimer::~TTimer() { SetEnabled(false); }

void TTimer::SetEnabled(bool Enabled) {
  // Without this test, enabling a running timer would start its interval over, which is left to
  // Restart.
  if (Enabled == FEnabled) return;
  FEnabled = Enabled;
  if (FEnabled) {
    TUiThreadWindow::Get().StartTimer(*this);
  } else {
    TUiThreadWindow::Get().StopTimer(*this);
  }
}

void TTimer::SetInterval(UINT Interval) {
  FInterval = Interval;
  Restart();
}

void TTimer::Restart() {
  if (FEnabled) TUiThreadWindow::Get().StartTimer(*this);  // SetTimer on the same id replaces it
}
