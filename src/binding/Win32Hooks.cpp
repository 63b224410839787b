#include "binding/Win32Hooks.h"

#include <mmsystem.h>

#include "engine/CommonDefine.h"
#include "engine/ExecuteUnit.h"
#include "engine/HookProc.h"
#include "engine/ProfileManager.h"
#include "platform/Platform.h"

namespace {

// The hook procedures find the engine here: the system gives them no context.
THookDispatcher* ActiveDispatcher = nullptr;

// Runs the dispatcher; anything it throws (an item whose payload breaks an invariant) must
// not unwind through the system's frames, so the event is simply passed on.
template <typename Dispatch>
bool Swallowed(Dispatch dispatch) noexcept {
  try {
    return dispatch() == THookDecision::Swallow;
  } catch (...) {
    return false;
  }
}

}  // namespace

TWin32InputEngine::TWin32InputEngine(TPlatform& platform, TProfileResolver& resolver)
    : m_Platform(platform), m_Resolver(resolver) {}

TWin32InputEngine::~TWin32InputEngine() {
  UninstallHooks();
  if (ActiveDispatcher == m_Dispatcher.get()) ActiveDispatcher = nullptr;
}

void TWin32InputEngine::InstallHooks() {
  // Raised for the rest of the process's life, so timed playback keeps its pace.
  timeBeginPeriod(1);
  m_OwnProcessId = GetCurrentProcessId();
  m_OwnThreadId = GetCurrentThreadId();

  const TInputApi& api = InputApi();
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  m_KeyboardHook = api.SetWindowsHookExW(WH_KEYBOARD_LL, KeyboardHookProc, instance, 0);
  m_MouseHook = api.SetWindowsHookExW(WH_MOUSE_LL, MouseHookProc, instance, 0);

  // The procedures run only once this thread retrieves messages again, so the objects are
  // in place before the first event.
  m_Tasks = std::make_unique<THookTaskList>(m_Platform, [this] { m_Resolver.RefreshProcessList(); });
  m_Dispatcher = std::make_unique<THookDispatcher>(m_Platform, m_Resolver, *m_Tasks);
  ActiveDispatcher = m_Dispatcher.get();
}

void TWin32InputEngine::UninstallHooks() {
  if (m_Tasks) m_Tasks->StopTimer();
  if (m_KeyboardHook != nullptr) {
    InputApi().UnhookWindowsHookEx(m_KeyboardHook);
    m_KeyboardHook = nullptr;
  }
  if (m_MouseHook != nullptr) {
    InputApi().UnhookWindowsHookEx(m_MouseHook);
    m_MouseHook = nullptr;
  }
}

LRESULT CALLBACK TWin32InputEngine::KeyboardHookProc(int code, WPARAM wParam, LPARAM lParam) {
  if (code >= 0 && ActiveDispatcher != nullptr) {
    const auto& system = *reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
    const TKeyboardHookEvent event{system.vkCode, system.scanCode, system.flags, system.time, system.dwExtraInfo};
    if (Swallowed([&] { return ActiveDispatcher->KeyboardHookProc(code, event); })) return 1;
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK TWin32InputEngine::MouseHookProc(int code, WPARAM wParam, LPARAM lParam) {
  if (code >= 0 && ActiveDispatcher != nullptr) {
    const auto& system = *reinterpret_cast<const MSLLHOOKSTRUCT*>(lParam);
    const TMouseHookEvent event{{system.pt.x, system.pt.y}, system.mouseData, system.flags, system.time,
                                system.dwExtraInfo};
    if (Swallowed([&] { return ActiveDispatcher->MouseHookProc(code, wParam, event); })) return 1;
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}
