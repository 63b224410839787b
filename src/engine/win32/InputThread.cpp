#include "engine/win32/InputThread.h"

#include <exception>
#include <memory>
#include <stdexcept>

#include "platform/win32/HiddenWindow.h"

namespace {

constexpr wchar_t WindowClass[] = L"TapwellInputThread";
constexpr UINT CallMessage = WM_APP + 1;  // lParam: the TCall, owned by the caller
constexpr UINT PostedWorkMessage = WM_APP + 2;  // lParam: a std::function<void()> to take and run
constexpr UINT QuitMessage = WM_APP + 3;

struct TCall {
  const std::function<void()>* Work;
  std::exception_ptr Failure;
};

void RunPosted(LPARAM lParam) {
  const std::unique_ptr<std::function<void()>> work(reinterpret_cast<std::function<void()>*>(lParam));
  try {
    (*work)();
  } catch (...) {
    // Posted work has nobody to tell; the loop and the hooks go on.
  }
}

}  // namespace

TInputThread::TInputThread() {
  const HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (ready == nullptr) throw std::runtime_error("the input thread could not be started");
  m_Thread = std::thread([this, ready] { Loop(ready); });
  WaitForSingleObject(ready, INFINITE);
  CloseHandle(ready);
  if (m_Window == nullptr) {
    m_Thread.join();
    throw std::runtime_error("the input thread's message window could not be created");
  }
}

TInputThread::~TInputThread() {
  PostMessageW(m_Window, QuitMessage, 0, 0);
  m_Thread.join();
}

void TInputThread::Loop(HANDLE ready) {
  m_ThreadId = GetCurrentThreadId();
  // Input answers first: a busy desktop must not keep the hooks from their turn.
  SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_HIGHEST);
  m_Window = CreateHiddenWindow({.ClassName = WindowClass, .WindowProc = WindowProc});
  SetEvent(ready);
  if (m_Window == nullptr) return;

  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (message.hwnd == m_Window && message.message == QuitMessage) break;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  // What was posted before the end still runs: a snapshot or a stop must not be lost.
  while (PeekMessageW(&message, m_Window, PostedWorkMessage, PostedWorkMessage, PM_REMOVE)) RunPosted(message.lParam);
  DestroyWindow(m_Window);
}

LRESULT CALLBACK TInputThread::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == CallMessage) {
    auto& call = *reinterpret_cast<TCall*>(lParam);
    try {
      (*call.Work)();
    } catch (...) {
      call.Failure = std::current_exception();
    }
    return 0;
  }
  if (message == PostedWorkMessage) {
    RunPosted(lParam);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

void TInputThread::Call(const std::function<void()>& Work) {
  if (IsCurrent()) {
    Work();
    return;
  }
  TCall call{&Work, nullptr};
  SendMessageW(m_Window, CallMessage, 0, reinterpret_cast<LPARAM>(&call));
  if (call.Failure) std::rethrow_exception(call.Failure);
}

void TInputThread::Post(std::function<void()> Work) {
  auto work = std::make_unique<std::function<void()>>(std::move(Work));
  if (PostMessageW(m_Window, PostedWorkMessage, 0, reinterpret_cast<LPARAM>(work.get()))) work.release();
}
