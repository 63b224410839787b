#pragma once
// Forms are laid out at 96 DPI and scaled to the DPI of the monitor they are on.
#include <windows.h>

inline constexpr UINT LayoutDpi = 96;

// A position or size given at 96 DPI, scaled to Dpi (rounded to nearest).
inline int ScaleForDpi(int Value, UINT Dpi) {
  return MulDiv(Value, static_cast<int>(Dpi), static_cast<int>(LayoutDpi));
}

// The system's DPI (the primary monitor's for a process that is not per-monitor aware).
UINT SystemDpi();
// The DPI of the monitor the window is on, where the system can tell (Windows 10 1607 and
// later); otherwise the system's.
UINT WindowDpi(HWND Window);
// AdjustWindowRectEx at that DPI: a window rectangle for the client rectangle.
void AdjustWindowRectForDpi(RECT& Rect, DWORD Style, DWORD ExStyle, UINT Dpi);
