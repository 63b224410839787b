// Reports what another process sees of the desktop, for the end-to-end tests:
//   tapwell_e2e_notepad_probe text       prints the text of Notepad's edit box (UTF-8)
//   tapwell_e2e_notepad_probe modifiers  prints the sided modifier keys the system holds
//                                        now (GetAsyncKeyState), as hex virtual keys
//                                        separated by spaces; nothing when none is held
//   tapwell_e2e_notepad_probe menu       prints "menu" while a window is in menu mode
//                                        (the menu bar activated), "none" otherwise
// Exit code 2 when Notepad's window is not found.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

void Print(const std::wstring& text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0,
                                       nullptr, nullptr);
  std::string utf8(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), utf8.data(), size, nullptr,
                      nullptr);
  std::fwrite(utf8.data(), 1, utf8.size(), stdout);
  std::fflush(stdout);
}

HWND NotepadEdit() {
  const HWND notepad = FindWindowW(L"Notepad", nullptr);
  return notepad == nullptr ? nullptr : FindWindowExW(notepad, nullptr, L"Edit", nullptr);
}

int PrintNotepadText() {
  const HWND edit = NotepadEdit();
  if (edit == nullptr) return 2;
  DWORD_PTR length = 0;
  if (SendMessageTimeoutW(edit, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 5000, &length) == 0) return 3;
  std::wstring text(length + 1, L'\0');
  DWORD_PTR copied = 0;
  SendMessageTimeoutW(edit, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()), SMTO_ABORTIFHUNG,
                      5000, &copied);
  text.resize(copied);
  Print(text);
  return 0;
}

int PrintHeldModifiers() {
  static const int keys[] = {VK_LSHIFT, VK_RSHIFT, VK_LCONTROL, VK_RCONTROL, VK_LMENU, VK_RMENU, VK_LWIN, VK_RWIN};
  std::wstring held;
  for (const int vk : keys) {
    if ((GetAsyncKeyState(vk) & 0x8000) == 0) continue;
    wchar_t name[8];
    swprintf(name, 8, L"%s%02X", held.empty() ? L"" : L" ", vk);
    held += name;
  }
  Print(held);
  return 0;
}

// A window in menu mode shows it in the GUI thread's flags.
int PrintMenuMode() {
  const HWND notepad = FindWindowW(L"Notepad", nullptr);
  if (notepad == nullptr) return 2;
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(notepad, nullptr), &info)) return 3;
  Print((info.flags & (GUI_INMENUMODE | GUI_POPUPMENUMODE | GUI_SYSTEMMENUMODE)) != 0 ? L"menu" : L"none");
  return 0;
}

// Whether Notepad is the foreground window, where a user's keys go.
int PrintInFront() {
  const HWND notepad = FindWindowW(L"Notepad", nullptr);
  Print(notepad != nullptr && GetForegroundWindow() == notepad ? L"front" : L"behind");
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const std::wstring mode = argc >= 2 ? argv[1] : L"";
  if (mode == L"text") return PrintNotepadText();
  if (mode == L"modifiers") return PrintHeldModifiers();
  if (mode == L"menu") return PrintMenuMode();
  if (mode == L"front") return PrintInFront();
  std::fputs("usage: tapwell_e2e_notepad_probe text|modifiers|menu|front\n", stderr);
  return 1;
}
