// Tells Tapwell's main window that Windows ends the session, as the system does at log-off:
// WM_QUERYENDSESSION, then WM_ENDSESSION with TRUE. Exit code 0 when the window was found
// and agreed to end.
#include <windows.h>

int wmain() {
  HWND window = FindWindowW(L"TapwellMainWindow", nullptr);
  if (window == nullptr) return 2;
  const LRESULT agreed = SendMessageW(window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF);
  if (agreed == FALSE) return 3;
  SendMessageW(window, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
  return 0;
}
