// Opens the instance guard the way the program does and reports what it saw.
//   tapwell_guard_probe            exit code: the instance count, plus 1000 when the
//                                  published window was the holder's
//   tapwell_guard_probe hold NAME  publishes a window, signals NAME.ready, waits for
//                                  NAME.release, then exits with the instance count
#include <windows.h>

#include <string>

#include "Guard.h"

namespace {

const HWND kHolderWindow = reinterpret_cast<HWND>(static_cast<ULONG_PTR>(0x5A5A));

}  // namespace

int wmain(int argc, wchar_t** argv) {
  HWND published = nullptr;
  const LONG count = InstanceGuard(&published);
  if (argc >= 3 && std::wstring(argv[1]) == L"hold") {
    const std::wstring name = argv[2];
    SetInstanceWindow(kHolderWindow);
    HANDLE ready = OpenEventW(EVENT_MODIFY_STATE, FALSE, (name + L".ready").c_str());
    HANDLE release = OpenEventW(SYNCHRONIZE, FALSE, (name + L".release").c_str());
    if (ready == nullptr || release == nullptr) return 200;
    SetEvent(ready);
    WaitForSingleObject(release, 30000);
    CloseHandle(ready);
    CloseHandle(release);
    return count;
  }
  return count + (published == kHolderWindow ? 1000 : 0);
}
