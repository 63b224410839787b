// Sends Tapwell's hidden notice window the message the system sends on a power or session
// change, for the end-to-end tests:
//   tapwell_e2e_notice resume    WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC
//   tapwell_e2e_notice suspend   WM_POWERBROADCAST, PBT_APMSUSPEND
//   tapwell_e2e_notice unlock    WM_WTSSESSION_CHANGE, WTS_SESSION_UNLOCK
// Exit code 2 when the window is not found, 3 when it did not answer.
#include <windows.h>

#include <cstdio>
#include <string>

int wmain(int argc, wchar_t** argv) {
  const std::wstring what = argc >= 2 ? argv[1] : L"";
  UINT message = 0;
  WPARAM wParam = 0;
  if (what == L"resume") {
    message = WM_POWERBROADCAST;
    wParam = PBT_APMRESUMEAUTOMATIC;
  } else if (what == L"suspend") {
    message = WM_POWERBROADCAST;
    wParam = PBT_APMSUSPEND;
  } else if (what == L"unlock") {
    message = WM_WTSSESSION_CHANGE;
    wParam = WTS_SESSION_UNLOCK;
  } else {
    std::fputs("usage: tapwell_e2e_notice resume|suspend|unlock\n", stderr);
    return 1;
  }
  const HWND window = FindWindowW(L"TapwellHookKeeper", nullptr);
  if (window == nullptr) return 2;
  DWORD_PTR result = 0;
  return SendMessageTimeoutW(window, message, wParam, 0, SMTO_ABORTIFHUNG, 5000, &result) != 0 ? 0 : 3;
}
