// Holds a system-wide hotkey, as another program may (a screenshot tool, a launcher), until
// it is ended.
//   tapwell_e2e_hotkey_holder.exe MARKER
//     Registers Ctrl+Alt+F10 for its thread, then creates MARKER to say it holds it, and
//     keeps retrieving messages.
#include <windows.h>

#include <cstdio>

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) {
    std::fputs("usage: tapwell_e2e_hotkey_holder MARKER\n", stderr);
    return 2;
  }
  if (!RegisterHotKey(nullptr, 1, MOD_CONTROL | MOD_ALT | MOD_NOREPEAT, VK_F10)) return 3;
  const HANDLE marker = CreateFileW(argv[1], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (marker == INVALID_HANDLE_VALUE) return 4;
  CloseHandle(marker);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
  return 0;
}
