// Tells Tapwell's main window that Windows ends the session, as the system does at log-off:
// WM_QUERYENDSESSION, then WM_ENDSESSION with TRUE.
//   tapwell_end_session          the session ends
//   tapwell_end_session cancel   another program refuses: WM_ENDSESSION with FALSE
// Exit code 0 when the window was found and agreed to end.
#include <windows.h>

#include <string>

namespace {

// The shown window titled "Corvanta Tapwell" of a process run from Tapwell.exe: other
// programs (the Windows tests) may show dialogs with the same caption.
HWND TapwellMainWindow() {
  HWND found = nullptr;
  EnumWindows(
      [](HWND window, LPARAM result) -> BOOL {
        wchar_t title[64] = {};
        GetWindowTextW(window, title, 64);
        if (!IsWindowVisible(window) || std::wstring(title) != L"Corvanta Tapwell") return TRUE;
        DWORD id = 0;
        GetWindowThreadProcessId(window, &id);
        const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id);
        if (process == nullptr) return TRUE;
        wchar_t path[MAX_PATH] = {};
        DWORD size = MAX_PATH;
        const bool named = QueryFullProcessImageNameW(process, 0, path, &size) != FALSE;
        CloseHandle(process);
        const std::wstring image(path, size);
        if (!named || image.size() < 12 || _wcsicmp(image.c_str() + image.size() - 12, L"\\Tapwell.exe") != 0) {
          return TRUE;
        }
        *reinterpret_cast<HWND*>(result) = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const bool ends = argc < 2 || std::wstring(argv[1]) != L"cancel";
  HWND window = TapwellMainWindow();
  if (window == nullptr) return 2;
  const LRESULT agreed = SendMessageW(window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF);
  if (agreed == FALSE) return 3;
  // Bounded, as the system's wait is: a program that hangs here (a box waiting for a click)
  // is the caller's to find.
  DWORD_PTR ignored = 0;
  SendMessageTimeoutW(window, WM_ENDSESSION, ends ? TRUE : FALSE, ENDSESSION_LOGOFF, SMTO_NORMAL, 30000, &ignored);
  return 0;
}
