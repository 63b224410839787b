#pragma once
// Tapwell.dll: the instance guard shared by every running copy of the program in the user's
// session, whichever folder each was started from.
// Exported by ordinal only (1 and 2); the program links against the import library.
#include <windows.h>

#ifdef TAPWELL_GUARD_BUILD
// Exported through Tapwell.def only: dllexport would add the names as well.
#define TAPWELL_GUARD_API
#else
#define TAPWELL_GUARD_API __declspec(dllimport)
#endif

extern "C" {
// Entry point 1: creates the named mutex, copies the published window into *window and
// returns the instance counter after adding one (1 for the first running instance, at
// least 2 while another runs).
TAPWELL_GUARD_API LONG WINAPI InstanceGuard(HWND* window);
// Entry point 2: publishes a window for later instances; returns it.
TAPWELL_GUARD_API HWND WINAPI SetInstanceWindow(HWND window);
}
