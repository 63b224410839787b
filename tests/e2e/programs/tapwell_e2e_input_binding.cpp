// Checks of the input binding that need the real system but no desktop interaction, run by
// test_hotkeys.sh: the failure texts of a binding against libraries that lack the entry
// points, and installing and removing the hooks (removal repeatable). Prints one line per
// failed check; the exit code is the number of failures.
#include <windows.h>

#include <cstdio>
#include <string>

#include "engine/CommonDefine.h"
#include "engine/ProfileManager.h"
#include "model/ProfileDefines.h"
#include "binding/Win32Hooks.h"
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
  engine.UninstallHooks();
  engine.UninstallHooks();
  Check(!engine.KeyboardHooked() && !engine.MouseHooked(), "both hooks removed, a second removal finds nothing");
  return failures;
}
