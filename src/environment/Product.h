#pragma once
// The product's settings: where users find it and reach its makers. One place, so the
// about window and the home-page command never disagree.
#include <string_view>

// A build setting: the caption of every message box and dialog, and the tray balloon's title.
#ifndef TAPWELL_PRODUCT_TITLE
#define TAPWELL_PRODUCT_TITLE u"Corvanta Tapwell"
#endif
inline constexpr std::u16string_view ProductTitle = TAPWELL_PRODUCT_TITLE;

// Opened by the home-page command and linked from the about window.
inline constexpr std::u16string_view HomePageAddress = u"https://www.corvanta.example/tapwell";
// Linked from the about window (as a "mailto:" address).
inline constexpr std::u16string_view SupportEmailAddress = u"tapwell@corvanta.example";
// The first line of the about window's text. It is read as link markup and as a format:
// no "<", "&" or "%".
inline constexpr std::u16string_view NoticeLine = u"Copyright \u00a9 2026 Corvanta. All rights reserved.";
