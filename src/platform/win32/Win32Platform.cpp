/*
 * Answers questions about keys, windows and the screen by direct system calls, and owns the
 * helpers that do the longer work. The input sender and the shell opener exist from construction
 * on. The task timer is made at the first start, so a stop before that does nothing.
 */
#include <windows.h>

#include "platform/win32/Win32Platform.h"

#include <algorithm>

#include "platform/win32/Win32InputSender.h"
#include "platform/win32/Win32ShellOpener.h"
#include "platform/win32/Win32TaskTimer.h"

TWin32Platform::TWin32Platform()
    : m_InputSender(std::make_unique<TInputSender>()), m_ShellOpener(std::make_unique<TShellOpener>()) {}
// Defined here because the header only declares the helper classes, and unique_ptr needs the
// complete types to delete them.
TWin32Platform::~TWin32Platform() = default;

uint32_t TWin32Platform::MapKeyEx(uint32_t code, uint32_t mapType) {
  // No layout handle: the layout of the calling thread, the one the user types with.
  return MapVirtualKeyExW(code, mapType, nullptr);
}

uint32_t TWin32Platform::MapKey(uint32_t code, uint32_t mapType) {
  return MapVirtualKeyW(code, mapType);
}

int16_t TWin32Platform::CharKeyScan(char16_t ch) { return VkKeyScanW(static_cast<WCHAR>(ch)); }

std::u16string TWin32Platform::KeyNameText(int32_t lParam) {
  wchar_t buffer[256];
  const int length = GetKeyNameTextW(lParam, buffer, 256);
  // Zero means the key has no name or the call failed; both give an empty text.
  if (length <= 0) return {};
  return std::u16string(buffer, buffer + std::min(length, 255));
}

TPoint TWin32Platform::ScreenToClient(TWindowHandle window, TPoint screen) {
  POINT point{screen.X, screen.Y};
  ::ScreenToClient(reinterpret_cast<HWND>(window), &point);
  return {point.x, point.y};
}

bool TWin32Platform::WindowExists(TWindowHandle window) {
  return ::IsWindow(reinterpret_cast<HWND>(window)) != FALSE;
}

TScreenArea TWin32Platform::VirtualScreen() {
  return {GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
          GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN)};
}

void TWin32Platform::BringToFront(TWindowHandle window) {
  SetForegroundWindow(reinterpret_cast<HWND>(window));
}

void TWin32Platform::StartTaskTimer(TTaskTimerSink& sink) {
  // The timer's window belongs to the thread that creates it, so the first start decides which
  // thread gets the ticks; that thread must run a message loop.
  if (!m_TaskTimer) m_TaskTimer = std::make_unique<TWin32TaskTimer>();
  m_TaskTimer->Start(sink);
}

void TWin32Platform::StopTaskTimer() {
  if (m_TaskTimer) m_TaskTimer->Stop();
}

void TWin32Platform::SetOpenFailureHandler(
    std::function<void(const std::u16string& Target, const std::u16string& Reason)> Failed) {
  m_ShellOpener->SetFailureHandler(std::move(Failed));
}
