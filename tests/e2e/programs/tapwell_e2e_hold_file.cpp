// Holds a file open without sharing, as another program may hold a profile (an editor, a
// backup or a virus scanner), until it is ended.
//   tapwell_e2e_hold_file.exe FILE MARKER
//     Opens FILE for reading and writing, shared with nobody, then creates MARKER to say
//     it holds the file, and waits.
#include <windows.h>

#include <cstdio>

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) {
    std::fputs("usage: tapwell_e2e_hold_file FILE MARKER\n", stderr);
    return 2;
  }
  const HANDLE held = CreateFileW(argv[1], GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (held == INVALID_HANDLE_VALUE) return 3;
  const HANDLE marker = CreateFileW(argv[2], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (marker == INVALID_HANDLE_VALUE) return 4;
  CloseHandle(marker);
  Sleep(INFINITE);
  return 0;
}
