/*
 * Checks the table of visual styles: the names on offer, the palettes behind them, the style
 * picked for a configured name, the order of the menu and the contrast of each palette. The first
 * tests rest on one split: the system style is a name without a palette, while the default name
 * does have one. The last test walks over whatever Palettes() returns, so a new palette is
 * measured without any change here. Nothing is drawn; colours are compared as plain 0xRRGGBB
 * numbers.
 */
#include "ui/StyleTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using Names = std::vector<std::u16string>;

std::string Utf8(std::u16string_view text) { return std::string(text.begin(), text.end()); }  // our names are ASCII

// Folds A to Z only and leaves other characters as they are, which is enough for ASCII names.
std::u16string Lower(std::u16string text) {
  for (char16_t& c : text) c = c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
  return text;
}

TEST(StyleTable, ListsTheSystemStyleFirstThenDistinctPalettesLightAndDark) {
  const Names names = StyleNames();
  ASSERT_GE(names.size(), 9u);
  // The system style counts towards both bounds. The upper one is the same limit that MenuOrder
  // cuts its result to.
  EXPECT_LE(names.size(), MaxStyleNames);
  EXPECT_EQ(names.front(), SystemStyleName);
  // A null palette is the normal answer for the system style, so a caller of FindPalette must
  // check for it.
  EXPECT_EQ(FindPalette(SystemStyleName), nullptr);
  ASSERT_NE(FindPalette(DefaultStyleName), nullptr);
  EXPECT_EQ(DefaultStyleName, u"Cyan Night");

  // Names that differ only in case would look like one entry twice in the menu.
  Names folded;
  for (const std::u16string& name : names) folded.push_back(Lower(name));
  // adjacent_find compares neighbours only, so the names are sorted first to bring equal ones
  // together.
  std::sort(folded.begin(), folded.end());
  EXPECT_EQ(std::adjacent_find(folded.begin(), folded.end()), folded.end());

  const auto palettes = Palettes();
  EXPECT_TRUE(std::any_of(palettes.begin(), palettes.end(), [](const TPalette& p) { return p.Dark; }));
  EXPECT_TRUE(std::any_of(palettes.begin(), palettes.end(), [](const TPalette& p) { return !p.Dark; }));
}

TEST(StyleTable, TheStyleToApplyFallsBackToTheDefaultAndGivesWayToHighContrast) {
  // High contrast is decided before the name matters: "Solarized" gives the default style without
  // it and the system style with it. Names are matched exactly, so "sand" does not find "Sand".
  const struct {
    const char* name;
    std::u16string configured;
    bool highContrast;
    std::u16string_view expected;
  } cases[] = {
      {"a known palette", u"Sand", false, u"Sand"},
      {"the system style", u"Windows", false, SystemStyleName},
      {"an empty name", u"", false, DefaultStyleName},
      {"an unknown name", u"Solarized", false, DefaultStyleName},
      {"a name in another case is not known", u"sand", false, DefaultStyleName},
      {"high contrast over a palette", u"Sand", true, SystemStyleName},
      {"high contrast over an unknown name", u"Solarized", true, SystemStyleName},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(StyleToApply(c.configured, c.highContrast), c.expected);
  }
}

TEST(StyleTable, MenuOrderKeepsTheFirstEntryAndSortsTheRestWithoutRegardToCase) {
  const struct {
    const char* name;
    Names names;
    Names expected;
  } cases[] = {
      {"empty", {}, {}},
      {"the first entry stays where it would not sort", {u"Zeta", u"beta", u"Alpha"}, {u"Zeta", u"Alpha", u"beta"}},
      {"case does not count", {u"Windows", u"sand", u"Rose", u"paper", u"Indigo"},
       {u"Windows", u"Indigo", u"paper", u"Rose", u"sand"}},
      {"a prefix sorts first", {u"Windows", u"Sky Light", u"Sky"}, {u"Windows", u"Sky", u"Sky Light"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(MenuOrder(c.names), c.expected);
  }

  Names many{u"Windows"};
  // Counts down from 200 to 1, so after "Windows" come "Style 0", "Style 9", "Style 8" and so on:
  // 201 entries in falling order, which MenuOrder has to sort as well as shorten.
  for (int i = 200; i > 0; --i) many.push_back(u"Style " + std::u16string(1, static_cast<char16_t>(u'0' + i % 10)));
  const Names menu = MenuOrder(many);
  ASSERT_EQ(menu.size(), MaxStyleNames);
  EXPECT_EQ(menu.front(), u"Windows");
  // The first entry is exempt from sorting. The others differ only in their digit, so a plain
  // comparison gives the same order as one that ignores case.
  EXPECT_TRUE(std::is_sorted(menu.begin() + 1, menu.end()));
}

// Text must stay readable on every background it is drawn on, and the states a user tells
// apart (pointer over a button, a selected row, a disabled control) must look different.
TEST(StyleTable, EveryPaletteIsReadable) {
  constexpr double ReadableText = 4.5;
  // Image buttons turn ButtonText into pure white or black (white when red + green + blue
  // reaches 384); that title must be readable too.
  const auto imageButtonTitle = [](uint32_t rgb) -> uint32_t {
    // The sum decides, not a single channel: 0x808080 adds up to 384 and becomes white, 0x7F8080
    // adds up to 383 and becomes black.
    return ((rgb >> 16) & 0xFF) + ((rgb >> 8) & 0xFF) + (rgb & 0xFF) >= 384 ? 0xFFFFFF : 0x000000;
  };
  for (const TPalette& p : Palettes()) {
    SCOPED_TRACE(Utf8(p.Name));
    // Button text is measured twice, on ButtonFace and on Hot, because the same text colour has to
    // work on both backgrounds.
    const struct {
      const char* pair;
      uint32_t text, background;
    } texts[] = {
        {"WindowText on Window", p.WindowText, p.Window},
        {"FieldText on Field", p.FieldText, p.Field},
        {"ButtonText on ButtonFace", p.ButtonText, p.ButtonFace},
        {"ButtonText on Hot", p.ButtonText, p.Hot},
        {"HighlightText on Highlight", p.HighlightText, p.Highlight},
        {"Link on Window", p.Link, p.Window},
        {"image button title on ButtonFace", imageButtonTitle(p.ButtonText), p.ButtonFace},
        {"image button title on Hot", imageButtonTitle(p.ButtonText), p.Hot},
    };
    for (const auto& t : texts) EXPECT_GE(ContrastRatio(t.text, t.background), ReadableText) << t.pair;

    // Disabled text is held between two limits: at least 2.0 against the window, yet below the
    // ratio that WindowText reaches there.
    EXPECT_GE(ContrastRatio(p.DisabledText, p.Window), 2.0) << "disabled text can still be read";
    EXPECT_LT(ContrastRatio(p.DisabledText, p.Window), ContrastRatio(p.WindowText, p.Window)) << "disabled text is dimmer";
    EXPECT_GE(ContrastRatio(p.Hot, p.ButtonFace), 1.1) << "a button under the pointer shows it";
    EXPECT_GE(ContrastRatio(p.Highlight, p.Field), 1.5) << "a selected row stands out";
    EXPECT_GE(ContrastRatio(p.Border, p.Window), 1.5) << "frames are visible";
    // Dark means light text on a dark window: the window reads darker than black text would.
    EXPECT_EQ(p.Dark, ContrastRatio(p.Window, 0x000000) < ContrastRatio(p.WindowText, 0x000000))
        << "Dark means light text on a dark window";
  }
}

}  // namespace
