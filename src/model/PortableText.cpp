/*
 * Filters a text one UTF-16 unit at a time; surrogate halves lie far above the refused ranges, so
 * characters stored as pairs come through whole.
 */
#include "model/PortableText.h"

#include <algorithm>
#include <iterator>

bool IsRefusedControlCharacter(char16_t Character) {
  if (Character == u'\t' || Character == u'\n' || Character == u'\r') return false;
  return Character < 0x20 || (Character >= 0x7F && Character <= 0x9F);
}

std::u16string WithoutRefusedControlCharacters(std::u16string_view Text) {
  std::u16string kept;
  kept.reserve(Text.size());
  std::copy_if(Text.begin(), Text.end(), std::back_inserter(kept),
               [](char16_t Character) { return !IsRefusedControlCharacter(Character); });
  return kept;
}
