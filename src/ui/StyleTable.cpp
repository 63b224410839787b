/*
 * Holds the fixed colour palettes and decides which style to use, how styles are listed and
 * whether a name can be applied. Lookups go through FindPalette, which takes names as exact keys,
 * so StyleToApply and TrySetStyle agree on what is known: the first falls back to the default
 * style, the second refuses. Both read one constant table, so the views and pointers handed out
 * stay valid for the whole run.
 */
#include "ui/StyleTable.h"

#include <algorithm>
#include <array>

#include "forms/FormStyle.h"

namespace {

// Every pair of text and background stays readable (luminance contrast of at least 4.5);
// the table's test checks it.
constexpr std::array<TPalette, 8> PaletteTable{{
    {.Name = DefaultStyleName, .Dark = true,
     .Window = 0x14232A, .WindowText = 0xD5EEF2, .Field = 0x0C181D, .FieldText = 0xE4F7FA,
     .ButtonFace = 0x1E3A43, .ButtonText = 0xE4F7FA, .Hot = 0x285460, .Highlight = 0x00778A,
     .HighlightText = 0xFFFFFF, .Border = 0x3D6B77, .DisabledText = 0x62808A, .Link = 0x4DD8F0},
    {.Name = u"Slate Night", .Dark = true,
     .Window = 0x26282B, .WindowText = 0xE3E5E8, .Field = 0x1C1D1F, .FieldText = 0xECEDEF,
     .ButtonFace = 0x3A3D41, .ButtonText = 0xF0F1F3, .Hot = 0x4A4E53, .Highlight = 0x3F6FB0,
     .HighlightText = 0xFFFFFF, .Border = 0x5A5E64, .DisabledText = 0x7D8187, .Link = 0x8AB4F8},
    {.Name = u"Indigo Night", .Dark = true,
     .Window = 0x141B2E, .WindowText = 0xDCE3F5, .Field = 0x0D1322, .FieldText = 0xE6EBFA,
     .ButtonFace = 0x223052, .ButtonText = 0xEEF2FF, .Hot = 0x2E4170, .Highlight = 0x3A5BC7,
     .HighlightText = 0xFFFFFF, .Border = 0x3D4F7D, .DisabledText = 0x6C7899, .Link = 0x8FB2FF},
    {.Name = u"Pine Night", .Dark = true,
     .Window = 0x172219, .WindowText = 0xDCEBDD, .Field = 0x0F1811, .FieldText = 0xE5F2E6,
     .ButtonFace = 0x24382A, .ButtonText = 0xEAF5EB, .Hot = 0x2F4D37, .Highlight = 0x2E7D4F,
     .HighlightText = 0xFFFFFF, .Border = 0x41604A, .DisabledText = 0x6E8573, .Link = 0x8FD9A8},
    {.Name = u"Paper", .Dark = false,
     .Window = 0xF7F7F5, .WindowText = 0x202124, .Field = 0xFFFFFF, .FieldText = 0x1A1A1A,
     .ButtonFace = 0xE9E9E6, .ButtonText = 0x202124, .Hot = 0xDADAD6, .Highlight = 0x2F6FD0,
     .HighlightText = 0xFFFFFF, .Border = 0xB5B5B0, .DisabledText = 0x9A9A96, .Link = 0x1A5FB4},
    {.Name = u"Sky", .Dark = false,
     .Window = 0xEEF5FB, .WindowText = 0x14283C, .Field = 0xFFFFFF, .FieldText = 0x10243A,
     .ButtonFace = 0xDCEAF6, .ButtonText = 0x14283C, .Hot = 0xC7DDF1, .Highlight = 0x2B6CB0,
     .HighlightText = 0xFFFFFF, .Border = 0x9DB9D3, .DisabledText = 0x8A9CAD, .Link = 0x0B5CAD},
    {.Name = u"Sand", .Dark = false,
     .Window = 0xF5EFE2, .WindowText = 0x3A2F1E, .Field = 0xFFFCF5, .FieldText = 0x33291A,
     .ButtonFace = 0xE8DDC6, .ButtonText = 0x3A2F1E, .Hot = 0xDCCDAE, .Highlight = 0x8F6229,
     .HighlightText = 0xFFFFFF, .Border = 0xC2B08C, .DisabledText = 0xA39A88, .Link = 0x8A4B0F},
    {.Name = u"Rose", .Dark = false,
     .Window = 0xFBF0F2, .WindowText = 0x3B1F27, .Field = 0xFFFFFF, .FieldText = 0x351A22,
     .ButtonFace = 0xF2DCE1, .ButtonText = 0x3B1F27, .Hot = 0xE9C6CF, .Highlight = 0xB03A5B,
     .HighlightText = 0xFFFFFF, .Border = 0xD4A5B1, .DisabledText = 0xA88F96, .Link = 0xA4264A},
}};
// The extra one is the system style, which has no row here: eight palettes make nine names.
// MenuOrder cuts whatever exceeds the limit, so a larger table would lose styles from the menu.
static_assert(PaletteTable.size() + 1 <= MaxStyleNames, "the style menu has room for every style");

// Only A to Z change: N becomes n, while digits, spaces and accented letters pass through,
// whatever the locale.
char16_t FoldCase(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; }

// Names that differ only in case count as equal, and a name that is the beginning of another comes
// first.
bool LessIgnoringCase(const std::u16string& a, const std::u16string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char16_t x, char16_t y) { return FoldCase(x) < FoldCase(y); });
}

}  // namespace

std::span<const TPalette> Palettes() { return PaletteTable; }

const TPalette* FindPalette(std::u16string_view Name) {
  const auto found = std::find_if(PaletteTable.begin(), PaletteTable.end(),
                                  [&](const TPalette& palette) { return palette.Name == Name; });
  // Points into the table, so the caller must not free it. The match is case-sensitive: "paper"
  // does not find "Paper".
  return found == PaletteTable.end() ? nullptr : &*found;
}

std::vector<std::u16string> StyleNames() {
  std::vector<std::u16string> names{std::u16string(SystemStyleName)};
  for (const TPalette& palette : PaletteTable) names.emplace_back(palette.Name);
  return names;
}

std::u16string_view StyleToApply(std::u16string_view ConfiguredName, bool HighContrast) {
  if (HighContrast || ConfiguredName == SystemStyleName) return SystemStyleName;
  const TPalette* palette = FindPalette(ConfiguredName);
  // Gives the table's own name, not the argument, so the result outlives the caller's string.
  return palette != nullptr ? palette->Name : DefaultStyleName;
}

std::vector<std::u16string> MenuOrder(std::vector<std::u16string> Names) {
  // The cut comes before the sort, so what goes is the end of the incoming list, not the end of
  // the alphabet.
  if (Names.size() > MaxStyleNames) Names.resize(MaxStyleNames);
  // begin() + 1 needs at least one entry. Slate Night, Indigo Night, Pine Night, Paper behind the
  // system style become Indigo Night, Paper, Pine Night, Slate Night; equal names keep their
  // incoming order.
  if (!Names.empty()) std::stable_sort(Names.begin() + 1, Names.end(), LessIgnoringCase);
  return Names;
}

bool TrySetStyle(std::u16string_view Name) {
  if (Name != SystemStyleName && FindPalette(Name) == nullptr) return false;
  // The system style has no palette, so SetStyle gets null for it alone; the check above has
  // turned away every other name without one.
  SetStyle(Name, FindPalette(Name));
  return true;
}
