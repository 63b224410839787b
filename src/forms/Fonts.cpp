/*
 * Builds the forms' fonts for a given DPI, with a face settled at first use from the installed
 * fonts or, failing that, the system's message font setting.
 */
#include "forms/Fonts.h"

#include <cwchar>

namespace {

bool FontInstalled(const wchar_t* Face) {
  TScreenDC screen;
  LOGFONTW wanted{};
  wanted.lfCharSet = DEFAULT_CHARSET;
  // Copying one character less than the field holds leaves the zeroed last one as the terminator,
  // however long the name.
  wcsncpy(wanted.lfFaceName, Face, LF_FACESIZE - 1);
  bool found = false;
  EnumFontFamiliesExW(
      screen.Get(), &wanted,
      [](const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) -> int {
        *reinterpret_cast<bool*>(found) = true;
        // Zero ends the enumeration: one match is enough.
        return 0;
      },
      reinterpret_cast<LPARAM>(&found), 0);
  return found;
}

std::wstring MessageFontFace() {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0) &&
      metrics.lfMessageFont.lfFaceName[0] != L'\0') {
    return metrics.lfMessageFont.lfFaceName;
  }
  return L"MS Shell Dlg 2";  // a name the font mapper always resolves
}

}  // namespace

const std::wstring& FormFontFaceInUse() {
  static const std::wstring face = FontInstalled(FormFontFace) ? std::wstring(FormFontFace) : MessageFontFace();
  return face;
}

TFont CreateFormFont(UINT Dpi, bool Underline) {
  LOGFONTW font{};
  font.lfUnderline = Underline ? TRUE : FALSE;
  // Negative means character height, without the internal leading: 8 pt at 96 DPI is 8 * 96 / 72 =
  // 10.67, rounded to -11; at 144 DPI it is -16.
  font.lfHeight = -MulDiv(FormFontPoints, static_cast<int>(Dpi), 72);
  font.lfWeight = FW_NORMAL;
  font.lfCharSet = DEFAULT_CHARSET;
  font.lfQuality = CLEARTYPE_QUALITY;
  wcsncpy(font.lfFaceName, FormFontFaceInUse().c_str(), LF_FACESIZE - 1);
  return TFont(CreateFontIndirectW(&font));
}
