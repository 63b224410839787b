// The characters kept out of what the user types or pastes into a text of a profile.
#include "model/PortableText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PortableText, DropsControlCharactersButTabAndLineBreaks) {
  const struct {
    const char* what;
    // Strings rather than literal pointers, because a text may hold a null: that case passes its
    // length of 3, or it would end after "a".
    std::u16string text, kept;
  } cases[] = {
      {"plain text", u"Dear team, 1 + 1 = 2", u"Dear team, 1 + 1 = 2"},
      {"tab and both line breaks stay", u"a\tb\r\nc\rd\ne", u"a\tb\r\nc\rd\ne"},
      {"a null among the text", std::u16string(u"a\0b", 3), u"ab"},
      {"the rest of the lower controls", u"\x01\x08\x0B\x0C\x1B\x1Fx", u"x"},
      {"delete", u"x\x7Fy", u"xy"},
      {"the upper controls, next line among them", u"\x80x\x85y\x9F", u"xy"},
      {"the characters around the controls stay", u" \x7E\xA0", u" \x7E\xA0"},
      {"a line separator is no control character", u"a\u2028b", u"a\u2028b"},
      {"surrogate pairs stay whole", u"\U0001F600\x01\U0001F600", u"\U0001F600\U0001F600"},
      {"nothing left", u"\x02\x03", u""},
      {"empty", u"", u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(WithoutRefusedControlCharacters(c.text), c.kept);
    // The test for one character must agree with the filter. No case both keeps and drops the same
    // character, so its absence from the kept text means it was refused. Surrogate halves are
    // asked about one by one.
    for (const char16_t character : c.text) {
      EXPECT_EQ(IsRefusedControlCharacter(character), c.kept.find(character) == std::u16string::npos);
    }
  }
}

}  // namespace
