#pragma once
// The program's visual styles by name: the system style (the native look, no colours of
// ours) and our palettes, light and dark, with the rules that pick one. Colours are
// 0xRRGGBB. The toolkit (forms/FormStyle.h) applies a palette; this table says which.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "forms/Palette.h"

// The system style, entry 0 of StyleNames.
inline constexpr std::u16string_view SystemStyleName = u"Windows";
// The style of a first run, and the one a configured name that is not known falls back to.
inline constexpr std::u16string_view DefaultStyleName = u"Cyan Night";
// The style menu holds at most this many entries.
inline constexpr std::size_t MaxStyleNames = 128;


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

// Makes the style of that name current (forms/FormStyle.h), restyling every open window of
// this thread. An unknown or empty name changes nothing and gives false.
bool TrySetStyle(std::u16string_view Name);
