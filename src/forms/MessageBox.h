#pragma once
// The program's message box: over the active window, with the application's title as its
// caption.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// A message box as the windows take one: text and MB_* flags in, the button pressed out.
// AppMessageBox unless a test gives another.
using TMessageBox = std::function<int(std::u16string_view Text, uint32_t Flags)>;

// The caption of every message box and question; the program sets it once at start-up.
void SetMessageBoxCaption(std::u16string Caption);
const std::u16string& MessageBoxCaption();
// MessageBoxW over the active window; `flags` and the result are MessageBoxW's (16 error
// icon, 305 OK/Cancel with warning icon and Cancel default; 1 OK).
int AppMessageBox(std::u16string_view text, uint32_t flags);
// For the rest of the process AppMessageBox shows nothing and returns 0 at once, as
// MessageBoxW does when it cannot show a box: while Windows ends the session, no box may
// wait for a click.
void SilenceMessageBoxes();
