#pragma once
// Visual styles: a named palette that the forms layer applies to every window it makes
// (backgrounds, text, buttons). The "system" style is the native look and colours nothing.
// Main thread only.
#include <windows.h>

#include <string>
#include <string_view>

struct TFormStyle {
  std::u16string Name;
  bool Native = true;  // leave every colour to the system
  COLORREF Background = 0;
  COLORREF Text = 0;
  COLORREF ButtonFace = 0;
  COLORREF ButtonText = 0;
};

inline constexpr std::u16string_view SystemStyleName = u"system";

// Makes a style known by its name (a later one of the same name replaces it).
void RegisterFormStyle(const TFormStyle& Style);
// The known style of that name, or null.
const TFormStyle* FindFormStyle(std::u16string_view Name);

const TFormStyle& CurrentFormStyle();
// Makes the known style of that name current and repaints every open form of this thread.
// An unknown or empty name changes nothing and gives false: the program keeps its look.
bool SelectFormStyle(std::u16string_view Name);

// The hook the forms call for WM_CTLCOLORDLG, WM_CTLCOLORSTATIC and WM_CTLCOLORBTN: sets
// the text colours in DC and returns the background brush (owned here), or null when the
// current style is native and the system should answer.
HBRUSH FormStyleColors(UINT Message, HDC DC);
