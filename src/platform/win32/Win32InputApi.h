#pragma once
// The system's input functions, bound at run time; every call of them in the program goes
// through these pointers.
#include <windows.h>

// The three functions of user32.dll the engine calls; every call of them in the program
// goes through these pointers.
struct TInputApi {
  decltype(&::SendInput) SendInput = nullptr;
  decltype(&::SetWindowsHookExW) SetWindowsHookExW = nullptr;
  decltype(&::UnhookWindowsHookEx) UnhookWindowsHookEx = nullptr;
};

// Binds the three functions (once; later calls do nothing). Throws EAssertionFailed when
// the library or an entry point is missing.
void LoadInputApi();
// The bound functions, bound on first use when start-up has not done it yet.
const TInputApi& InputApi();
// The binding against another library, for the failure checks; does not touch InputApi.
TInputApi BindInputApi(const wchar_t* libraryName);
