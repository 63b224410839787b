#include "forms/FormStyle.h"

#include <commctrl.h>
#include <dwmapi.h>
#include <uxtheme.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>

#include "forms/ScopedWin.h"
#include "forms/StyledPaint.h"
#include "forms/UiThread.h"

namespace {

// Where each TStyleColor sits in a palette and in a TFormStyle, and the system colour that
// stands for it under the system style. In the order of TStyleColor.
struct TColorSlot {
  uint32_t TPalette::*Palette;
  COLORREF TFormStyle::*Style;
  int System;
};
constexpr std::array<TColorSlot, 12> ColorSlots{{
    {&TPalette::Window, &TFormStyle::Window, COLOR_BTNFACE},
    {&TPalette::WindowText, &TFormStyle::WindowText, COLOR_BTNTEXT},
    {&TPalette::Field, &TFormStyle::Field, COLOR_WINDOW},
    {&TPalette::FieldText, &TFormStyle::FieldText, COLOR_WINDOWTEXT},
    {&TPalette::ButtonFace, &TFormStyle::ButtonFace, COLOR_BTNFACE},
    {&TPalette::ButtonText, &TFormStyle::ButtonText, COLOR_BTNTEXT},
    {&TPalette::Hot, &TFormStyle::Hot, COLOR_BTNFACE},  // tinted, see SystemColor
    {&TPalette::Highlight, &TFormStyle::Highlight, COLOR_HIGHLIGHT},
    {&TPalette::HighlightText, &TFormStyle::HighlightText, COLOR_HIGHLIGHTTEXT},
    {&TPalette::Border, &TFormStyle::Border, COLOR_BTNSHADOW},
    {&TPalette::DisabledText, &TFormStyle::DisabledText, COLOR_GRAYTEXT},
    {&TPalette::Link, &TFormStyle::Link, COLOR_HOTLIGHT},
}};
static_assert(ColorSlots.size() == static_cast<std::size_t>(TStyleColor::Link) + 1, "a slot for every colour");

COLORREF ToColorRef(uint32_t Rgb) { return RGB((Rgb >> 16) & 0xFF, (Rgb >> 8) & 0xFF, Rgb & 0xFF); }

uint32_t ToRgb(COLORREF Color) {
  return (static_cast<uint32_t>(GetRValue(Color)) << 16) | (static_cast<uint32_t>(GetGValue(Color)) << 8) |
         GetBValue(Color);
}

// The system has no colour for a button under the pointer: its face, tinted a little
// towards the highlight, stays readable with the button text in every system scheme.
COLORREF SystemHot() {
  const COLORREF face = GetSysColor(COLOR_BTNFACE), tint = GetSysColor(COLOR_HIGHLIGHT);
  const auto mix = [](int a, int b) { return static_cast<BYTE>((a * 17 + b * 3) / 20); };
  return RGB(mix(GetRValue(face), GetRValue(tint)), mix(GetGValue(face), GetGValue(tint)),
             mix(GetBValue(face), GetBValue(tint)));
}

// The system's link colour, unless it reads poorly on the window background (some systems
// set it to a pale grey): then the classic link blue.
COLORREF SystemLink() {
  const COLORREF link = GetSysColor(COLOR_HOTLIGHT);
  return ContrastRatio(ToRgb(link), ToRgb(GetSysColor(COLOR_BTNFACE))) >= 3.0 ? link : RGB(0, 0, 0xFF);
}

COLORREF SystemColor(TStyleColor Color) {
  if (Color == TStyleColor::Hot) return SystemHot();
  if (Color == TStyleColor::Link) return SystemLink();
  return GetSysColor(ColorSlots[static_cast<std::size_t>(Color)].System);
}

TFormStyle SystemFormStyle() { return TFormStyle{}; }

TFormStyle PaletteFormStyle(const TPalette& Palette) {
  TFormStyle style{.Name = std::u16string(Palette.Name), .Native = false, .Dark = Palette.Dark};
  for (const TColorSlot& slot : ColorSlots) style.*slot.Style = ToColorRef(Palette.*slot.Palette);
  return style;
}

struct TStyleState {
  std::u16string Chosen;
  const TPalette* ChosenPalette = nullptr;  // null: the system style
  TFormStyle InForce = SystemFormStyle();
  // The palette's backgrounds for the WM_CTLCOLOR* answers; none under the system style.
  TBrush Window;
  TBrush Field;
};

TStyleState& State() {
  static TStyleState state;
  return state;
}

bool HighContrastOn() {
  HIGHCONTRASTW highContrast{.cbSize = sizeof highContrast, .dwFlags = 0, .lpszDefaultScheme = nullptr};
  return SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof highContrast, &highContrast, 0) != FALSE &&
         (highContrast.dwFlags & HCF_HIGHCONTRASTON) != 0;
}

// Dark where black text on it would read worse than white text.
bool IsDark(COLORREF Color) {
  return ContrastRatio(ToRgb(Color), 0x000000) < ContrastRatio(ToRgb(Color), 0xFFFFFF);
}

// DWMWA_USE_IMMERSIVE_DARK_MODE exists from Windows 10 20H1 (build 19041) on. Wine accepts
// the call but has no dark caption to give, and a window it was made on later fails to
// hide in Wine's X11 driver (BadWindow): there the caption is left as it is.
bool SystemDrawsDarkCaptions() {
  static const bool supported = [] {
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    if (ntdll == nullptr || GetProcAddress(ntdll, "wine_get_version") != nullptr) return false;
    using TRtlGetVersion = LONG(WINAPI*)(OSVERSIONINFOW*);
    const auto getVersion =
        reinterpret_cast<TRtlGetVersion>(reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlGetVersion")));
    OSVERSIONINFOW version{};
    version.dwOSVersionInfoSize = sizeof version;
    return getVersion != nullptr && getVersion(&version) == 0 && version.dwMajorVersion >= 10 &&
           version.dwBuildNumber >= 19041;
  }();
  return supported;
}

void SetDarkCaption(HWND Window, bool Dark) {
  if (!SystemDrawsDarkCaptions()) return;
  constexpr DWORD UseImmersiveDarkMode = 20;
  const BOOL dark = Dark ? TRUE : FALSE;
  DwmSetWindowAttribute(Window, UseImmersiveDarkMode, &dark, sizeof dark);
}

bool IsClass(HWND Window, const wchar_t* ClassName) {
  wchar_t name[64];
  return GetClassNameW(Window, name, static_cast<int>(std::size(name))) > 0 &&
         CompareStringOrdinal(name, -1, ClassName, -1, TRUE) == CSTR_EQUAL;
}

// The theme of lists and scroll bars: the system's dark one under a dark palette. Null
// gives a control its default theme back.
const wchar_t* ListTheme(const TFormStyle& Style, bool ExplorerUnderSystemStyle) {
  if (!Style.Native) return Style.Dark ? L"DarkMode_Explorer" : L"Explorer";
  return ExplorerUnderSystemStyle ? L"Explorer" : nullptr;
}

// Under the system style these are the system's own list colours.
void ColorListView(HWND ListView) {
  const COLORREF field = StyleColor(TStyleColor::Field);
  SendMessageW(ListView, LVM_SETBKCOLOR, 0, static_cast<LPARAM>(field));
  SendMessageW(ListView, LVM_SETTEXTBKCOLOR, 0, static_cast<LPARAM>(field));
  SendMessageW(ListView, LVM_SETTEXTCOLOR, 0, static_cast<LPARAM>(StyleColor(TStyleColor::FieldText)));
}

void ColorTreeView(HWND TreeView) {
  SendMessageW(TreeView, TVM_SETBKCOLOR, 0, static_cast<LPARAM>(StyleColor(TStyleColor::Field)));
  SendMessageW(TreeView, TVM_SETTEXTCOLOR, 0, static_cast<LPARAM>(StyleColor(TStyleColor::FieldText)));
}

bool ThemedAsList(HWND Window) {
  const bool scrolls = (GetWindowLongW(Window, GWL_STYLE) & (WS_VSCROLL | WS_HSCROLL)) != 0;
  return IsClass(Window, WC_LISTBOXW) || IsClass(Window, WC_COMBOBOXW) || IsClass(Window, L"ComboLBox") ||
         (scrolls && IsClass(Window, WC_EDITW));
}

BOOL CALLBACK RestyleChild(HWND Window, LPARAM) {
  StyleWindow(Window);
  return TRUE;
}

BOOL CALLBACK RestyleTopLevel(HWND Window, LPARAM) {
  StyleWindow(Window);
  EnumChildWindows(Window, RestyleChild, 0);  // every descendant, not only the children
  RedrawWindow(Window, nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN);
  return TRUE;
}

}  // namespace

const TFormStyle& CurrentFormStyle() { return State().InForce; }

const std::u16string& ChosenStyleName() { return State().Chosen; }

std::optional<uint32_t> StyleButtonText() {
  const TFormStyle& style = CurrentFormStyle();
  if (style.Native) return std::nullopt;
  return ToRgb(style.ButtonText);
}

void SetStyle(std::u16string_view Name, const TPalette* Palette) {
  TStyleState& state = State();
  state.Chosen = Name;
  state.ChosenPalette = Palette;
  const TPalette* inForce = HighContrastOn() ? nullptr : Palette;
  state.InForce = inForce != nullptr ? PaletteFormStyle(*inForce) : SystemFormStyle();
  state.Window.Reset(inForce != nullptr ? CreateSolidBrush(state.InForce.Window) : nullptr);
  state.Field.Reset(inForce != nullptr ? CreateSolidBrush(state.InForce.Field) : nullptr);
  EnumThreadWindows(GetCurrentThreadId(), RestyleTopLevel, 0);
}

void RestyleAfterSystemChange() {
  // Every top-level window hears of the change: one restyle, after they all have.
  static bool pending = false;
  if (pending) return;
  pending = true;
  RunLater([] {
    pending = false;
    SetStyle(State().Chosen, State().ChosenPalette);
  });
}

COLORREF StyleColor(TStyleColor Color) {
  const TFormStyle& style = CurrentFormStyle();
  return style.Native ? SystemColor(Color) : style.*ColorSlots[static_cast<std::size_t>(Color)].Style;
}

HBRUSH FormStyleColors(UINT Message, HDC DC, HWND Control) {
  const TStyleState& state = State();
  const TFormStyle& style = state.InForce;
  if (style.Native) return nullptr;
  // A read-only or disabled edit asks with WM_CTLCOLORSTATIC, but is still a field.
  const bool field = Message == WM_CTLCOLOREDIT || Message == WM_CTLCOLORLISTBOX ||
                     (Message == WM_CTLCOLORSTATIC && IsClass(Control, WC_EDITW));
  const bool disabled = Message != WM_CTLCOLORDLG && Control != nullptr && IsWindowEnabled(Control) == FALSE;
  SetTextColor(DC, disabled ? style.DisabledText : field ? style.FieldText : style.WindowText);
  SetBkColor(DC, field ? style.Field : style.Window);
  // Edits draw their text and selection over the background colour; labels over our brush.
  SetBkMode(DC, field ? OPAQUE : TRANSPARENT);
  return field ? state.Field.Get() : state.Window.Get();
}

HBRUSH StyleBackgroundBrush() {
  const TStyleState& state = State();
  return state.Window ? state.Window.Get() : GetSysColorBrush(COLOR_BTNFACE);
}

void StyleWindow(HWND Window) {
  const TFormStyle& style = CurrentFormStyle();
  if ((GetWindowLongW(Window, GWL_STYLE) & WS_CHILD) == 0) SetDarkCaption(Window, style.Dark);
  if (IsClass(Window, WC_BUTTONW)) {
    SetButtonPalettePainting(Window, !style.Native);
  } else if (IsClass(Window, WC_LISTVIEWW)) {
    // The image list view wants the explorer look under the system style too.
    SetWindowTheme(Window, ListTheme(style, true), nullptr);
    ColorListView(Window);
  } else if (IsClass(Window, WC_TREEVIEWW)) {
    SetWindowTheme(Window, ListTheme(style, false), nullptr);
    ColorTreeView(Window);
  } else if (ThemedAsList(Window)) {
    SetWindowTheme(Window, ListTheme(style, false), nullptr);
  }
}

bool OwnDrawingFollowsSystemColours() {
  return CurrentFormStyle().Native && (HighContrastOn() || IsDark(GetSysColor(COLOR_WINDOW)));
}
