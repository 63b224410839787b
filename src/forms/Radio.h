#pragma once
// A page's radio buttons as one choice: the n-th radio button among the page's direct
// children, counted in their order and skipping every other kind of control.
#include <windows.h>

#include <string>
#include <vector>

// Turns on radio button Index and every other one off (so -1 turns all off).
void SetRadioIndex(HWND Page, int Index);
// The position of the first radio button that is on, or -1 when none is.
int GetRadioIndex(HWND Page);
// Gives the k-th radio button the k-th caption. Buttons beyond the list keep their text.
void SetRadioCaptions(HWND Page, const std::vector<std::u16string>& Captions);
