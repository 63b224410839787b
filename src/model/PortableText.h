#pragma once
// What the user may put into a text that ends in a profile file (an item's name, a text to
// type, a profile's name, a program or folder to open): no control character but tab and
// the two line-break characters. A profile file holding one is no XML document that other
// readers accept (U+0000 to U+001F), or holds characters nobody sees (U+007F to U+009F).
// Texts read from a file keep whatever they hold; this rule is for what is typed or pasted.
#include <string>
#include <string_view>

// Whether the character is one of Unicode's control characters other than tab, line feed
// and carriage return.
bool IsRefusedControlCharacter(char16_t Character);
// The text without those characters, the others in order.
std::u16string WithoutRefusedControlCharacters(std::u16string_view Text);
