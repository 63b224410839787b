#pragma once
// The visual styles by name: the system style (the native look, no colours of ours) and our
// palettes, light and dark, with the rules that pick one. Colours are 0xRRGGBB. Kept free of
// the system's headers so the table can be checked on any machine; the forms layer
// (ui/forms/FormStyle.h) applies it.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The system style, entry 0 of StyleNames.
inline constexpr std::u16string_view SystemStyleName = u"Windows";
// The style of a first run, and the one a configured name that is not known falls back to.
inline constexpr std::u16string_view DefaultStyleName = u"Cyan Night";
// The style menu holds at most this many entries.
inline constexpr std::size_t MaxStyleNames = 128;

struct TPalette {
  std::u16string_view Name;
  bool Dark;  // light text on dark backgrounds: dark caption bar and scroll bars
  uint32_t Window;         // form and page background
  uint32_t WindowText;     // labels, check boxes, radio buttons
  uint32_t Field;          // edits and lists: background
  uint32_t FieldText;
  uint32_t ButtonFace;
  uint32_t ButtonText;
  uint32_t Hot;            // background of a button under the pointer
  uint32_t Highlight;      // selected rows, ticked boxes
  uint32_t HighlightText;
  uint32_t Border;         // frames, bevels, separators
  uint32_t DisabledText;
  uint32_t Link;
};

// How well two colours (0xRRGGBB) read on each other: 1 for equal luminance up to 21 for
// black on white, as the web's accessibility guidelines measure it.
double ContrastRatio(uint32_t A, uint32_t B);

// Our palettes, in table order.
std::span<const TPalette> Palettes();
// The palette of exactly that name; null for the system style and for any unknown name.
const TPalette* FindPalette(std::u16string_view Name);
// Every style's name: the system style first, then the palettes in table order.
std::vector<std::u16string> StyleNames();
// The style to use for a configured name: the system style while Windows runs in high
// contrast, the default style for a name that is not known (the empty name included).
std::u16string_view StyleToApply(std::u16string_view ConfiguredName, bool HighContrast);
// Names as the style menu lists them: the first stays first, the rest sorted ascending
// without regard to case (ASCII letters, as our names are); no more than MaxStyleNames.
std::vector<std::u16string> MenuOrder(std::vector<std::u16string> Names);
