#include "platform/CommandLine.h"

namespace {

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

std::u16string_view Trimmed(std::u16string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// "https://…", "mailto:…": a scheme of two or more letters before the colon. "C:\…" has one.
bool IsAddress(std::u16string_view text) {
  const std::size_t colon = text.find(u':');
  if (colon == std::u16string_view::npos || colon < 2) return false;
  for (const char16_t c : text.substr(0, colon)) {
    const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
    if (!letter && c != u'+' && c != u'-' && c != u'.') return false;
  }
  return true;
}

TCommandLine Split(std::u16string_view text, std::size_t at, std::size_t restFrom) {
  return {std::u16string(Trimmed(text.substr(0, at))), std::u16string(Trimmed(text.substr(restFrom)))};
}

}  // namespace

TCommandLine SplitCommandLine(std::u16string_view Text, const std::function<bool(std::u16string_view)>& Exists) {
  const std::u16string_view text = Trimmed(Text);
  if (text.starts_with(u'"')) {
    const std::size_t close = text.find(u'"', 1);
    if (close == std::u16string_view::npos) return {std::u16string(text.substr(1)), {}};
    return Split(text.substr(1), close - 1, close);
  }
  const std::size_t firstBlank = text.find_first_of(u" \t");
  if (firstBlank == std::u16string_view::npos || IsAddress(text) || Exists(text)) return {std::u16string(text), {}};
  for (std::size_t blank = text.find_last_of(u" \t"); blank > firstBlank; blank = text.find_last_of(u" \t", blank - 1)) {
    if (Exists(Trimmed(text.substr(0, blank)))) return Split(text, blank, blank);
  }
  return Split(text, firstBlank, firstBlank);
}
