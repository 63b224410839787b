#include "ui/RegisteredHotkeys.h"

namespace {

// Long enough for every row of a paint to share one answer, short enough that a program
// started or ended meanwhile shows at the next look.
constexpr DWORD AnswerLifetime = 3000;
constexpr int ProbeId = 1;

}  // namespace

TRegisteredHotkeys::TRegisteredHotkeys()
    : FWindow(CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr),
                              nullptr)) {}

bool TRegisteredHotkeys::RegisteredElsewhere(TKeyUtil Code) {
  const uint32_t combination = Code & (ModifierMask | VirtualKeyMask);
  const DWORD now = GetTickCount();
  const auto known = FAnswers.find(combination);
  if (known != FAnswers.end() && now - known->second.AskedAt < AnswerLifetime) return known->second.Registered;
  const bool registered = Ask(Code);
  FAnswers[combination] = {registered, now};
  return registered;
}

bool TRegisteredHotkeys::Ask(TKeyUtil Code) const {
  if (FWindow.Get() == nullptr || Code.IsMouse() || Code.VirtualKey() == 0) return false;
  UINT modifiers = MOD_NOREPEAT;
  if (Code.InShift()) modifiers |= MOD_SHIFT;
  if (Code.InControl()) modifiers |= MOD_CONTROL;
  if (Code.InAlt()) modifiers |= MOD_ALT;
  if (Code.InWindow()) modifiers |= MOD_WIN;
  if (RegisterHotKey(FWindow.Get(), ProbeId, modifiers, Code.VirtualKey())) {
    UnregisterHotKey(FWindow.Get(), ProbeId);
    return false;
  }
  return GetLastError() == ERROR_HOTKEY_ALREADY_REGISTERED;
}
