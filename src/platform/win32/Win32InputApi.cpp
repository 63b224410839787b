/*
 * Looks up three input functions by name and keeps their addresses in one shared table. InputApi
 * fills it through LoadInputApi when needed, while BindInputApi builds a separate table from any
 * named library. A failed step throws with its own line number.
 */
#include "platform/win32/Win32InputApi.h"

#include "platform/InputApiFailure.h"

namespace {

TInputApi BoundApi;

template <typename Function>
Function EntryPoint(HMODULE library, const char* name, int line) {
  const FARPROC address = GetProcAddress(library, name);
  if (address == nullptr) throw EAssertionFailed(line);
  return reinterpret_cast<Function>(reinterpret_cast<void*>(address));
}

}  // namespace

TInputApi BindInputApi(const wchar_t* libraryName) {
  const HMODULE library = LoadLibraryW(libraryName);
  if (library == nullptr) throw EAssertionFailed(InputApiLibraryLine);
  TInputApi api;
  api.SendInput = EntryPoint<decltype(api.SendInput)>(library, "SendInput", InputApiSendInputLine);
  api.SetWindowsHookExW =
      EntryPoint<decltype(api.SetWindowsHookExW)>(library, "SetWindowsHookExW", InputApiSetHookLine);
  api.UnhookWindowsHookEx =
      EntryPoint<decltype(api.UnhookWindowsHookEx)>(library, "UnhookWindowsHookEx", InputApiUnhookLine);
  return api;
}

void LoadInputApi() {
  // One pointer stands for the whole table: a failed binding throws before the assignment, so the
  // table is never half filled.
  if (BoundApi.SendInput != nullptr) return;
  BoundApi = BindInputApi(L"user32.dll");
}

const TInputApi& InputApi() {
  LoadInputApi();
  return BoundApi;
}
