#pragma once
// The input engine on the desktop: the system's input functions bound at run time, and
// the two low-level hooks that feed the dispatcher.
#include <windows.h>

#include <cstdint>
#include <memory>

#include "platform/win32/Win32InputApi.h"

class TPlatform;
class TProfileResolver;
class THookTaskList;
class THookDispatcher;

// The engine objects and the hooks, created by InstallHooks and kept until the object is
// destroyed. One engine is installed at a time: low-level hook procedures carry no
// context of their own.
class TWin32InputEngine {
public:
  // Both must outlive the engine; the resolver's process table is refreshed by the task
  // list's timer.
  TWin32InputEngine(TPlatform& platform, TProfileResolver& resolver);
  ~TWin32InputEngine();
  TWin32InputEngine(const TWin32InputEngine&) = delete;
  TWin32InputEngine& operator=(const TWin32InputEngine&) = delete;

  // Timer resolution, own process and thread, the keyboard and mouse hooks for every
  // thread of the desktop, then the task list and the dispatcher with its block lists.
  // A hook the system refuses stays 0 and the program runs without it.
  void InstallHooks();
  // Stops the task timer and removes each hook that is installed; repeatable.
  void UninstallHooks();

  bool KeyboardHooked() const { return m_KeyboardHook != nullptr; }
  bool MouseHooked() const { return m_MouseHook != nullptr; }
  uint32_t OwnProcessId() const { return m_OwnProcessId; }
  uint32_t OwnThreadId() const { return m_OwnThreadId; }
  // Null before InstallHooks.
  THookTaskList* Tasks() const { return m_Tasks.get(); }
  THookDispatcher* Dispatcher() const { return m_Dispatcher.get(); }

private:
  static LRESULT CALLBACK KeyboardHookProc(int code, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK MouseHookProc(int code, WPARAM wParam, LPARAM lParam);

  TPlatform& m_Platform;
  TProfileResolver& m_Resolver;
  uint32_t m_OwnProcessId = 0;
  uint32_t m_OwnThreadId = 0;
  HHOOK m_KeyboardHook = nullptr;
  HHOOK m_MouseHook = nullptr;
  std::unique_ptr<THookTaskList> m_Tasks;
  std::unique_ptr<THookDispatcher> m_Dispatcher;
};
