#pragma once
// A later start of the program asks the running one for something (/Diagnostics FILE,
// /Inspect): the request travels to its main window as WM_COPYDATA, and the answer comes
// back as the message's result.
#include <windows.h>

#include <optional>

#include "environment/win32/SystemEnvironment.h"

enum class TRequestAnswer : LRESULT {
  NoAnswer = 0,  // not understood, or the window did not answer in time
  Done = 1,
  Failed = 2,    // the report could not be written
};

// Sends the request and waits for the answer. The running program may take the
// foreground for it (the inspector comes to the front).
TRequestAnswer SendInstanceRequest(HWND Window, const TInstanceRequest& Request);
// The request a WM_COPYDATA carries; none when it is not one of ours.
std::optional<TInstanceRequest> ReadInstanceRequest(const COPYDATASTRUCT& Data);
