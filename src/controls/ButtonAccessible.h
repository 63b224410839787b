#pragma once
// What a screen reader asks of one of our own buttons: the system's answers for a window,
// except that it is a push button, named by its window text without the access key's "&",
// with that key as its shortcut, and pressed by its default action (a BM_CLICK, posted).
// The system's standard push-button proxy would do the same, but not every system that runs
// Tapwell offers it.
#include <windows.h>

#include <oleacc.h>

#include <string>

// The object for WM_GETOBJECT with OBJID_CLIENT, with one reference for the caller; null
// when the system gives no standard object to build on.
IAccessible* CreateButtonAccessible(HWND Button);

// The name of the default action in the user's language ("Press" until set), once, at
// start-up.
void SetButtonPressActionName(std::u16string Name);
