/*
 * Feeds the desktop's keys and mouse events to the dispatcher through two low-level hooks, and
 * keeps those hooks in place. An event enters a static hook procedure, is noted by the watch,
 * copied into the engine's own event type and judged by the dispatcher, whose answer decides
 * whether the system still sees it. A hidden window on the same thread runs the periodic check and
 * receives power and session notices; either can end in ReinstallHooks. No state here is locked,
 * so installing, checking and dispatching rely on sharing that one thread.
 */
#include "engine/win32/Win32InputEngine.h"

#include <wtsapi32.h>

#include "engine/Dispatcher.h"
#include "engine/ProfileManager.h"
#include "engine/TaskList.h"
#include "model/InputData.h"
#include "platform/Platform.h"
#include "platform/win32/HiddenWindow.h"

namespace {

// The hook procedures find the engine here: the system gives them no context.
TWin32InputEngine* ActiveEngine = nullptr;

constexpr wchar_t NoticeWindowClass[] = L"TapwellHookKeeper";
constexpr UINT_PTR CheckTimer = 1;
// In milliseconds: a hook the system refused is asked for again about a second later.
constexpr UINT CheckInterval = 1000;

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

TWin32InputEngine::TWin32InputEngine(TPlatform& platform, TProfileResolver& resolver, TEventRing* Events)
    : m_Platform(platform), m_Resolver(resolver), m_Events(Events), m_Watch(platform) {}

// UninstallHooks may still call OnHotkeysChanged, so whatever that callback uses must outlive the
// engine. ActiveEngine is compared first because another engine may have taken the place since.
TWin32InputEngine::~TWin32InputEngine() {
  UninstallHooks();
  if (ActiveEngine == this) ActiveEngine = nullptr;
}

// Fills only the empty handles. A refused hook leaves its handle null, which makes HotkeysActive
// false and so brings the next CheckHooks back here.
void TWin32InputEngine::AddHooks() {
  const TInputApi& api = InputApi();
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  if (m_KeyboardHook == nullptr) m_KeyboardHook = api.SetWindowsHookExW(WH_KEYBOARD_LL, KeyboardHookProc, instance, 0);
  if (m_MouseHook == nullptr) m_MouseHook = api.SetWindowsHookExW(WH_MOUSE_LL, MouseHookProc, instance, 0);
}

// The handles are cleared whatever the system answers: AddHooks would skip a handle that is still
// set.
void TWin32InputEngine::RemoveHooks() {
  if (m_KeyboardHook != nullptr) {
    InputApi().UnhookWindowsHookEx(m_KeyboardHook);
    m_KeyboardHook = nullptr;
  }
  if (m_MouseHook != nullptr) {
    InputApi().UnhookWindowsHookEx(m_MouseHook);
    m_MouseHook = nullptr;
  }
}

void TWin32InputEngine::InstallHooks() {
  m_OwnProcessId = GetCurrentProcessId();
  m_OwnThreadId = GetCurrentThreadId();
  AddHooks();

  // The procedures run only once this thread retrieves messages again, so the objects are
  // in place before the first event.
  m_Tasks = std::make_unique<THookTaskList>(m_Platform);
  // The dispatcher is handed the task list, so the list is made first; declared before the
  // dispatcher, it is also destroyed after it.
  m_Dispatcher = std::make_unique<THookDispatcher>(m_Platform, m_Resolver, *m_Tasks, m_Events);
  ActiveEngine = this;
  m_Installed = true;
  m_Reinstallations = 0;
  m_Watch.Restart();
  OpenNoticeWindow();
  if (OnHotkeysChanged) OnHotkeysChanged(HotkeysActive());
}

// The window goes first, so no check or notice can install the hooks again during the teardown.
// The task list and dispatcher objects stay, and a second call reports nothing because
// wasInstalled is then false.
void TWin32InputEngine::UninstallHooks() {
  CloseNoticeWindow();
  const bool wasInstalled = m_Installed;
  m_Installed = false;
  if (m_Tasks) {
    m_Tasks->StopTimer();
    // What running commands hold goes up now: nothing would let go of it later.
    m_Tasks->Clear();
  }
  RemoveHooks();
  if (wasInstalled && OnHotkeysChanged) OnHotkeysChanged(false);
}

// A hook the system dropped silently still has its handle here, so both are removed before
// AddHooks. While the system keeps refusing one hook, each check comes through here, raises the
// count and reports false again.
void TWin32InputEngine::ReinstallHooks() {
  if (!m_Installed) return;
  RemoveHooks();
  AddHooks();
  ++m_Reinstallations;
  m_Dispatcher->OnHooksReinstalled();
  m_Watch.Restart();
  if (OnHotkeysChanged) OnHotkeysChanged(HotkeysActive());
}

// With a task running, each replaced snapshot joins m_Retired: two swaps during one long task keep
// two. Once no task is left, the next swap or check frees them all; a snapshot replaced while
// nothing runs dies on return.
void TWin32InputEngine::UseSnapshot(std::unique_ptr<TDispatchSnapshot> Snapshot) {
  std::unique_ptr<TDispatchSnapshot> replaced = m_Resolver.UseSnapshot(std::move(Snapshot));
  if (m_Tasks && m_Tasks->Count() > 0) {
    m_Retired.push_back(std::move(replaced));
  } else {
    m_Retired.clear();
  }
}

void TWin32InputEngine::CheckHooks() {
  if (!m_Tasks || m_Tasks->Count() == 0) m_Retired.clear();
  if (!m_Installed) return;
  const THookHealth health = m_Watch.Health();
  if (health != THookHealth::Answering) {
    m_Dispatcher->NoteUnseenInput(health == THookHealth::Outranked ? TEventOutcome::Elevated : TEventOutcome::Inactive);
  }
  // Out of reach while the silence says so, and until the window in front is ours to
  // reach again.
  const bool outranked = health == THookHealth::Outranked || (m_Outranked && m_Platform.ForegroundOutranksUs());
  // Silence has to set the flag first; a higher-ranking window in front only holds it. If the
  // health turns from Outranked to Answering while that window stays in front, the flag remains
  // true and no callback runs.
  if (outranked != m_Outranked) {
    m_Outranked = outranked;
    if (OnOutrankedChanged) OnOutrankedChanged(outranked);
  }
  // Being outranked is no reason to reinstall by itself, since new hooks would be kept from that
  // input too.
  if (health == THookHealth::Dead || !HotkeysActive()) ReinstallHooks();
}

void TWin32InputEngine::OpenNoticeWindow() {
  if (m_NoticeWindow != nullptr) return;
  // Top-level and hidden: message-only windows get no power broadcasts.
  m_NoticeWindow = CreateHiddenWindow({.ClassName = NoticeWindowClass,
                                       .WindowProc = NoticeWindowProc,
                                       .Parent = nullptr,
                                       .ExStyle = WS_EX_TOOLWINDOW,
                                       .Style = WS_POPUP});
  // Without the window the hooks still work, but there is no check and no notice to renew them.
  if (m_NoticeWindow == nullptr) return;
  // Messages sent during creation come before this pointer is set; NoticeWindowProc finds null and
  // leaves them to the default handling.
  SetWindowLongPtrW(m_NoticeWindow, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  m_SessionNotices = WTSRegisterSessionNotification(m_NoticeWindow, NOTIFY_FOR_THIS_SESSION) != FALSE;
  SetTimer(m_NoticeWindow, CheckTimer, CheckInterval, nullptr);
}

void TWin32InputEngine::CloseNoticeWindow() {
  if (m_NoticeWindow == nullptr) return;
  KillTimer(m_NoticeWindow, CheckTimer);
  if (m_SessionNotices) WTSUnRegisterSessionNotification(m_NoticeWindow);
  m_SessionNotices = false;
  DestroyWindow(m_NoticeWindow);
  m_NoticeWindow = nullptr;
}

LRESULT CALLBACK TWin32InputEngine::NoticeWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* engine = reinterpret_cast<TWin32InputEngine*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (engine != nullptr) {
    if (message == WM_TIMER && wParam == CheckTimer) {
      // The one wake-up a second of an idle engine: the hooks' health, and the running
      // processes the profiles are bound to.
      engine->CheckHooks();
      engine->m_Resolver.RefreshProcessList();
      return 0;
    }
    if (THookWatch::IsReinstallNotice(message, wParam)) {
      engine->ReinstallHooks();
      return message == WM_POWERBROADCAST ? TRUE : 0;
    }
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT CALLBACK TWin32InputEngine::KeyboardHookProc(int code, WPARAM wParam, LPARAM lParam) {
  if (ActiveEngine != nullptr) {
    // Noted before anything is decided, so even a call that is merely passed on counts for the
    // watch.
    ActiveEngine->m_Watch.OnHookCall();
    if (code >= 0 && ActiveEngine->m_Dispatcher) {
      const auto& system = *reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
      const TKeyboardHookEvent event{system.vkCode, system.scanCode, system.flags, system.time, system.dwExtraInfo};
      // A nonzero result keeps the key from the rest of the system; a negative code never gets
      // this far, as the hook contract wants it passed on.
      if (Swallowed([&] { return ActiveEngine->m_Dispatcher->KeyboardHookProc(code, event); })) return 1;
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK TWin32InputEngine::MouseHookProc(int code, WPARAM wParam, LPARAM lParam) {
  if (ActiveEngine != nullptr) {
    ActiveEngine->m_Watch.OnHookCall();
    if (code >= 0 && ActiveEngine->m_Dispatcher) {
      const auto& system = *reinterpret_cast<const MSLLHOOKSTRUCT*>(lParam);
      const TMouseHookEvent event{{system.pt.x, system.pt.y}, system.mouseData, system.flags, system.time,
                                  system.dwExtraInfo};
      // Unlike the keyboard's, the mouse record does not say which message it belongs to, so
      // wParam goes along.
      if (Swallowed([&] { return ActiveEngine->m_Dispatcher->MouseHookProc(code, wParam, event); })) return 1;
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

void TThreadInputSite::Run(const std::function<void(THookDispatcher&)>& Work) {
  m_Thread.Call([&] {
    // The dispatcher is looked up on the input thread, where InstallHooks creates it, and not
    // before the call.
    if (THookDispatcher* dispatcher = m_Engine.Dispatcher()) Work(*dispatcher);
  });
}
