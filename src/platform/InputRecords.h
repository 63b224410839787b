#pragma once
// Plain records that mirror the system's own; the Win32 layer converts them one to one.
#include <cstdint>

// A window handle as the core sees it: an opaque number.
using TWindowHandle = std::uintptr_t;

struct TPoint {
  int32_t X = 0;
  int32_t Y = 0;
};

struct TSize {
  int32_t Width = 0;
  int32_t Height = 0;
};

// A rectangle of the screen in pixels: its top-left corner and its size.
struct TScreenArea {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Width = 0;
  int32_t Height = 0;
};

// What the low-level keyboard hook receives (KBDLLHOOKSTRUCT).
struct TKeyboardHookEvent {
  uint32_t vkCode = 0;
  uint32_t scanCode = 0;
  uint32_t flags = 0;  // bit 0 extended, bit 4 injected, bit 5 Alt down, bit 7 released
  uint32_t time = 0;
  std::uintptr_t dwExtraInfo = 0;
};

// What the low-level mouse hook receives (MSLLHOOKSTRUCT).
struct TMouseHookEvent {
  TPoint pt;
  uint32_t mouseData = 0;
  uint32_t flags = 0;  // bit 0 injected
  uint32_t time = 0;
  std::uintptr_t dwExtraInfo = 0;
};

// One input record for SendInput (INPUT). Keyboard records use wVk, wScan and dwFlags;
// mouse records dx, dy, mouseData and dwFlags. The unused fields stay 0.
struct TInputRecord {
  static constexpr uint32_t Mouse = 0;
  static constexpr uint32_t Keyboard = 1;
  // Flags of a keyboard record (KEYEVENTF_*).
  static constexpr uint32_t KeyExtended = 1;
  static constexpr uint32_t KeyUp = 2;
  static constexpr uint32_t KeyUnicode = 4;

  uint32_t type = Mouse;
  uint16_t wVk = 0;
  uint16_t wScan = 0;
  int32_t dx = 0;
  int32_t dy = 0;
  int32_t mouseData = 0;
  uint32_t dwFlags = 0;
  uint32_t time = 0;
  std::uintptr_t dwExtraInfo = 0;

  friend bool operator==(const TInputRecord&, const TInputRecord&) = default;
};

// A keyboard record: a virtual key, its scan code and the KEYEVENTF_* flags.
inline TInputRecord KeyRecord(uint16_t vk, uint16_t scan, uint32_t flags) {
  TInputRecord record;
  record.type = TInputRecord::Keyboard;
  record.wVk = vk;
  record.wScan = scan;
  record.dwFlags = flags;
  return record;
}
