#pragma once
// The input engine on the desktop: the system's input functions bound at run time, and
// the two low-level hooks that feed the dispatcher, kept alive across sleep, a locked or
// reconnected session and silent removal by the system.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>

#include <vector>

#include "engine/HookWatch.h"
#include "engine/InputSite.h"
#include "engine/win32/InputThread.h"
#include "platform/win32/Win32InputApi.h"

class TPlatform;
class TProfileResolver;
class THookTaskList;
class THookDispatcher;
class TEventRing;
struct TDispatchSnapshot;

// The engine objects and the hooks, created by InstallHooks and kept until the object is
// destroyed. One engine is installed at a time: low-level hook procedures carry no
// context of their own. Everything but construction runs on the thread that installed the
// hooks, whose message loop they need (the program's input thread).
class TWin32InputEngine {
public:
  // All must outlive the engine; the resolver's process table is refreshed once a second,
  // with the check of the hooks. With Events, the dispatcher keeps every key and button
  // event there, and input the hooks missed.
  TWin32InputEngine(TPlatform& platform, TProfileResolver& resolver, TEventRing* Events = nullptr);
  ~TWin32InputEngine();
  TWin32InputEngine(const TWin32InputEngine&) = delete;
  TWin32InputEngine& operator=(const TWin32InputEngine&) = delete;

  // Timer resolution, own process and thread, the keyboard and mouse hooks for every
  // thread of the desktop, then the task list and the dispatcher with its block lists,
  // and the watch that installs the hooks again when they are lost.
  // A hook the system refuses stays 0 and is asked for again at the next check.
  void InstallHooks();
  // Stops the task timer, the running tasks and the watch, and removes each hook that is
  // installed; repeatable.
  void UninstallHooks();
  // Removes both hooks and installs them again; running tasks and block lists are
  // cleared, so nothing stays half-pressed. Does nothing unless installed.
  void ReinstallHooks();
  // Between two events: triggers resolve against Snapshot from now on. The snapshot it
  // replaces is kept while tasks started from its items may run, so that a task's item is
  // never confused with another one made later.
  void UseSnapshot(std::unique_ptr<TDispatchSnapshot> Snapshot);

  bool KeyboardHooked() const { return m_KeyboardHook != nullptr; }
  bool MouseHooked() const { return m_MouseHook != nullptr; }
  // Both hooks are in place: triggers fire.
  bool HotkeysActive() const { return KeyboardHooked() && MouseHooked(); }
  // Called whenever HotkeysActive may have changed: on installing, re-installing and
  // removing the hooks.
  std::function<void(bool Active)> OnHotkeysChanged;
  // Called when the window in front goes out of the hooks' reach (a process of higher
  // integrity, the secure desktop: the system keeps its input from them) or comes back.
  std::function<void(bool Outranked)> OnOutrankedChanged;
  uint32_t OwnProcessId() const { return m_OwnProcessId; }
  uint32_t OwnThreadId() const { return m_OwnThreadId; }
  // Null before InstallHooks.
  THookTaskList* Tasks() const { return m_Tasks.get(); }
  THookDispatcher* Dispatcher() const { return m_Dispatcher.get(); }
  // How often the hooks were installed again since InstallHooks.
  int Reinstallations() const { return m_Reinstallations; }
  // The hidden top-level window that receives the power and session notices and runs the
  // once-a-second check; null while not installed.
  HWND NoticeWindow() const { return m_NoticeWindow; }

private:
  static LRESULT CALLBACK KeyboardHookProc(int code, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK MouseHookProc(int code, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK NoticeWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  void AddHooks();
  void RemoveHooks();
  void OpenNoticeWindow();
  void CloseNoticeWindow();
  // The once-a-second check: a hook missing or the hooks looking dead installs them again.
  void CheckHooks();

  TPlatform& m_Platform;
  TProfileResolver& m_Resolver;
  TEventRing* m_Events;
  THookWatch m_Watch;
  uint32_t m_OwnProcessId = 0;
  uint32_t m_OwnThreadId = 0;
  HHOOK m_KeyboardHook = nullptr;
  HHOOK m_MouseHook = nullptr;
  HWND m_NoticeWindow = nullptr;
  bool m_SessionNotices = false;
  bool m_Installed = false;
  int m_Reinstallations = 0;
  bool m_Outranked = false;
  std::unique_ptr<THookTaskList> m_Tasks;
  std::unique_ptr<THookDispatcher> m_Dispatcher;
  std::vector<std::unique_ptr<TDispatchSnapshot>> m_Retired;
};

// The engine on its input thread, as the windows reach its dispatcher.
class TThreadInputSite final : public TInputSite {
public:
  // Both must outlive the site; the engine is installed on the thread.
  TThreadInputSite(TInputThread& Thread, TWin32InputEngine& Engine) : m_Thread(Thread), m_Engine(Engine) {}
  // Nothing runs while the engine has no dispatcher (before it is installed).
  void Run(const std::function<void(THookDispatcher&)>& Work) override;

private:
  TInputThread& m_Thread;
  TWin32InputEngine& m_Engine;
};
