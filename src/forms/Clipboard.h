#pragma once
// Text onto the clipboard, for the other programs to paste.
#include <windows.h>

#include <string_view>

// Replaces what the clipboard holds with Text; false when the clipboard is not to be had
// (another program holds it open) or no memory is left.
bool SetClipboardText(HWND Owner, std::u16string_view Text);
