/*
 * Finds the DPI functions of user32 at run time and falls back to older, system-wide calls where
 * they are absent.
 */
#include "forms/Dpi.h"

#include "forms/ScopedWin.h"

namespace {

// Newer than the oldest Windows the program runs on, so looked up rather than linked.
template <typename TFunction>
TFunction User32Function(const char* Name) {
  const HMODULE user32 = GetModuleHandleW(L"user32.dll");
  return user32 != nullptr ? reinterpret_cast<TFunction>(reinterpret_cast<void*>(GetProcAddress(user32, Name)))
                           : nullptr;
}

using TGetDpiForWindow = UINT(WINAPI*)(HWND);
using TGetDpiForSystem = UINT(WINAPI*)();
using TAdjustWindowRectExForDpi = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);

}  // namespace

UINT SystemDpi() {
  // Looked up once; a null result is kept too, and each later call then takes the fallback.
  static const auto getDpiForSystem = User32Function<TGetDpiForSystem>("GetDpiForSystem");
  if (getDpiForSystem != nullptr) return getDpiForSystem();
  TScreenDC screen;
  const int dpi = screen.Get() != nullptr ? GetDeviceCaps(screen.Get(), LOGPIXELSX) : 0;
  // Without a usable answer from the screen, 96 DPI applies and layouts stay unscaled.
  return dpi > 0 ? static_cast<UINT>(dpi) : LayoutDpi;
}

UINT WindowDpi(HWND Window) {
  static const auto getDpiForWindow = User32Function<TGetDpiForWindow>("GetDpiForWindow");
  if (getDpiForWindow != nullptr && Window != nullptr) {
    // An invalid window gives 0, which falls through to the system's DPI, as a null window does.
    if (const UINT dpi = getDpiForWindow(Window); dpi != 0) return dpi;
  }
  return SystemDpi();
}

void AdjustWindowRectForDpi(RECT& Rect, DWORD Style, DWORD ExStyle, UINT Dpi) {
  static const auto adjustForDpi = User32Function<TAdjustWindowRectExForDpi>("AdjustWindowRectExForDpi");
  // FALSE means no menu bar is counted. If the call fails, the plain function below does the work
  // without regard to Dpi.
  if (adjustForDpi != nullptr && adjustForDpi(&Rect, Style, FALSE, ExStyle, Dpi)) return;
  AdjustWindowRectEx(&Rect, Style, FALSE, ExStyle);
}
