#pragma once
// A window of the calling thread that no one sees, made only to receive messages: its class
// is registered on first use (a later registration fails harmlessly). The thread's message
// loop delivers its messages.
#include <windows.h>

struct THiddenWindowArgs {
  const wchar_t* ClassName;
  WNDPROC WindowProc;
  // Message-only by default; a top-level one (null) also hears broadcasts such as the
  // power and session notices.
  HWND Parent = HWND_MESSAGE;
  DWORD ExStyle = 0;
  DWORD Style = 0;
};

// Null when the system refuses it.
inline HWND CreateHiddenWindow(const THiddenWindowArgs& Args) {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.lpfnWndProc = Args.WindowProc;
  windowClass.hInstance = instance;
  windowClass.lpszClassName = Args.ClassName;
  RegisterClassExW(&windowClass);
  return CreateWindowExW(Args.ExStyle, Args.ClassName, L"", Args.Style, 0, 0, 0, 0, Args.Parent, nullptr, instance,
                         nullptr);
}
