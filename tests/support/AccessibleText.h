#pragma once
// What a screen reader learns of a window through its accessible object: "<role> <name>",
// the role as "button" for a push button and "other" for anything else; "none" when the
// window gives no object.
#include <windows.h>

#include <oleacc.h>

#include <string>

inline std::wstring AccessibleDescription(HWND Window) {
  IAccessible* accessible = nullptr;
  if (FAILED(AccessibleObjectFromWindow(Window, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                        reinterpret_cast<void**>(&accessible))) ||
      accessible == nullptr) {
    return L"none";
  }
  VARIANT self{};
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  VARIANT role{};
  accessible->get_accRole(self, &role);
  BSTR name = nullptr;
  accessible->get_accName(self, &name);
  std::wstring text = (role.vt == VT_I4 && role.lVal == ROLE_SYSTEM_PUSHBUTTON ? L"button " : L"other ") +
                      std::wstring(name != nullptr ? name : L"");
  SysFreeString(name);
  accessible->Release();
  return text;
}

// Carries out the window's default action as a screen reader's user does; false when it
// gives no object.
inline bool DoAccessibleDefaultAction(HWND Window) {
  IAccessible* accessible = nullptr;
  if (FAILED(AccessibleObjectFromWindow(Window, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                        reinterpret_cast<void**>(&accessible))) ||
      accessible == nullptr) {
    return false;
  }
  VARIANT self{};
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  const bool done = SUCCEEDED(accessible->accDoDefaultAction(self));
  accessible->Release();
  return done;
}
