#pragma once
// The forms' font: Tahoma 8 pt, or where a system lacks Tahoma, the face it uses for its
// own message boxes.
#include <windows.h>

#include <string>

#include "forms/ScopedWin.h"

inline constexpr wchar_t FormFontFace[] = L"Tahoma";
inline constexpr int FormFontPoints = 8;

// Tahoma when installed, else the system's message font face. Looked up once.
const std::wstring& FormFontFaceInUse();
// The font at that DPI, underlined on request.
TFont CreateFormFont(UINT Dpi, bool Underline = false);
