#pragma once
// Text at the edge to the system.
#include <string>
#include <string_view>

// Windows' wide text is UTF-16, the same units as the program's text.
inline std::wstring ToWide(std::u16string_view text) {
  static_assert(sizeof(wchar_t) == sizeof(char16_t));
  return std::wstring(text.begin(), text.end());
}
inline std::u16string FromWide(std::wstring_view text) {
  static_assert(sizeof(wchar_t) == sizeof(char16_t));
  return std::u16string(text.begin(), text.end());
}
