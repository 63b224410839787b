// Checks of the input binding that need the real system but no desktop interaction, run by
// test_hotkeys.sh: the failure texts of a binding against libraries that lack the entry
// points, installing and removing the hooks (removal repeatable), and installing them again
// on the power and session notices. Prints one line per
// failed check; the exit code is the number of failures.
#include <windows.h>

#include <cstdio>
#include <string>

#include "model/InputData.h"
#include "platform/InputApiFailure.h"
#include "engine/ProfileManager.h"
#include "model/ProfileDefines.h"
#include "engine/win32/Win32InputEngine.h"
#include "platform/win32/Win32Platform.h"

namespace {

int failures = 0;

void Check(bool ok, const char* what) {
  if (ok) return;
  std::printf("binding check failed: %s\n", what);
  ++failures;
}

std::string BindingFailure(const wchar_t* library) {
  try {
    BindInputApi(library);
  } catch (const EAssertionFailed& failure) {
    return failure.what();
  }
  return "bound";
}

}  // namespace

int wmain() {
  Check(BindingFailure(L"tapwell-no-such-library.dll") == "Assertion failure (ui\\CommonDefine, line 167)",
        "a missing library fails the check of line 167");
  Check(BindingFailure(L"kernel32.dll") == "Assertion failure (ui\\CommonDefine, line 169)",
        "a library without SendInput fails the check of line 169");

  LoadInputApi();
  const TInputApi& api = InputApi();
  Check(api.SendInput != nullptr && api.SetWindowsHookExW != nullptr && api.UnhookWindowsHookEx != nullptr,
        "user32.dll binds all three functions");

  TWin32Platform platform;
  THookProfileList profiles;
  TProfileResolver resolver(platform, profiles);
  TWin32InputEngine engine(platform, resolver);
  engine.InstallHooks();
  Check(engine.KeyboardHooked() && engine.MouseHooked(), "both hooks installed");
  Check(engine.Tasks() != nullptr && engine.Dispatcher() != nullptr, "the engine objects exist");
  Check(engine.OwnProcessId() == GetCurrentProcessId() && engine.OwnThreadId() == GetCurrentThreadId(),
        "own process and thread");
  // The notices after which hooks may be gone install them again; others change nothing.
  std::string changes;
  engine.OnHotkeysChanged = [&changes](bool active) { changes += active ? '+' : '-'; };
  const HWND notices = engine.NoticeWindow();
  Check(notices != nullptr && IsWindow(notices) && GetParent(notices) == nullptr && !IsWindowVisible(notices),
        "a hidden top-level window takes the notices");
  SendMessageW(notices, WM_POWERBROADCAST, PBT_APMSUSPEND, 0);
  Check(engine.Reinstallations() == 0, "a suspend notice changes nothing");
  SendMessageW(notices, WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC, 0);
  Check(engine.Reinstallations() == 1 && engine.KeyboardHooked() && engine.MouseHooked(),
        "a resume notice installs both hooks again");
  SendMessageW(notices, WM_WTSSESSION_CHANGE, WTS_SESSION_UNLOCK, 0);
  Check(engine.Reinstallations() == 2 && engine.HotkeysActive(), "an unlock notice installs both hooks again");
  engine.UninstallHooks();
  engine.UninstallHooks();
  Check(!engine.KeyboardHooked() && !engine.MouseHooked(), "both hooks removed, a second removal finds nothing");
  Check(!IsWindow(notices), "the notice window goes with the hooks");
  engine.ReinstallHooks();
  Check(!engine.KeyboardHooked() && engine.Reinstallations() == 2, "nothing is installed again once removed");
  Check(changes == "++-", "the hotkeys' state is told on every installation and on removal");
  return failures;
}
