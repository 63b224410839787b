#pragma once
// The system interface on Windows: each method converts its arguments and calls the
// system function named beside it in TPlatform.

#include "platform/Platform.h"

class TWin32Platform final : public TPlatform {
public:
  uint32_t MapKeyEx(uint32_t code, uint32_t mapType) override;
  uint32_t MapKey(uint32_t code, uint32_t mapType) override;
  int16_t CharKeyScan(char16_t ch) override;
  std::u16string KeyNameText(int32_t lParam) override;

  TPoint ScreenToClient(TWindowHandle window, TPoint screen) override;
};
