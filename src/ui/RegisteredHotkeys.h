#pragma once
// Whether another program has registered a key combination as its hotkey right now. The
// system tells only by refusing it: the combination is registered for a moment on a
// hidden window of this thread and let go at once. Answers are kept for a few seconds, so
// that painting the item rows asks the system once per combination and not per paint.
#include <windows.h>

#include <cstdint>
#include <unordered_map>

#include "forms/ScopedWin.h"
#include "model/HotkeyCode.h"

class TRegisteredHotkeys {
public:
  TRegisteredHotkeys();

  // A key combination (no mouse button, a virtual key) another program holds.
  bool RegisteredElsewhere(TKeyUtil Code);

private:
  struct TAnswer {
    bool Registered;
    DWORD AskedAt;  // GetTickCount
  };
  bool Ask(TKeyUtil Code) const;

  TOwnedWindow FWindow;
  std::unordered_map<uint32_t, TAnswer> FAnswers;  // by combination
};
