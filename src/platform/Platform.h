#pragma once
// The system services the portable core asks for. The core never includes <windows.h>:
// the Win32 layer implements this interface by converting and calling, and the host
// tests use a fake, so the real logic runs in both.
#include <cstdint>
#include <string>

#include "platform/InputRecords.h"

class TPlatform {
public:
  virtual ~TPlatform() = default;

  // Keyboard layout queries used to build the key tables.
  // MapVirtualKeyExW(code, mapType, 0)
  virtual uint32_t MapKeyEx(uint32_t code, uint32_t mapType) = 0;
  // MapVirtualKeyW(code, mapType)
  virtual uint32_t MapKey(uint32_t code, uint32_t mapType) = 0;
  // VkKeyScanW(ch): low byte virtual key, high byte shift state; -1 when no key types it.
  virtual int16_t CharKeyScan(char16_t ch) = 0;
  // GetKeyNameTextW(lParam, buffer of 256 characters, 256); empty when the system gives no name.
  virtual std::u16string KeyNameText(int32_t lParam) = 0;

  // ScreenToClient(window, point)
  virtual TPoint ScreenToClient(TWindowHandle window, TPoint screen) = 0;
};
