#include "resources/Language.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "platform/FileSystem.h"
#include "resources/XMLLang.h"

namespace {

constexpr std::u16string_view LangSwitch = u"/Lang=";
constexpr size_t LanguageCodeLength = 2;

char16_t AsciiLower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + (u'a' - u'A')) : c; }

bool StartsWithIgnoringCase(std::u16string_view text, std::u16string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (AsciiLower(text[i]) != AsciiLower(prefix[i])) return false;
  }
  return true;
}

std::u16string WantedLanguageCode(std::span<const std::u16string> args, std::u16string_view systemLanguage) {
  for (const std::u16string& arg : args) {
    // The prefix match guarantees at least six characters, so substr cannot throw: "/lang=de-AT"
    // gives "de" and a bare "/Lang=" gives an empty code. The code's own letter case is kept, so
    // "/Lang=DE" does not match a Language named "de".
    if (StartsWithIgnoringCase(arg, LangSwitch)) return arg.substr(LangSwitch.size(), LanguageCodeLength);
  }
  return std::u16string(systemLanguage);
}

std::vector<std::u16string> SplitLines(std::u16string_view text) {
  std::vector<std::u16string> lines;
  size_t start = 0;
  // The text "a", CR LF, LF, "b", LF gives the three lines "a", "" and "b"; an empty text gives an
  // empty list.
  while (start < text.size()) {
    const size_t end = text.find_first_of(u"\r\n", start);
    if (end == std::u16string_view::npos) {
      lines.emplace_back(text.substr(start));
      break;
    }
    lines.emplace_back(text.substr(start, end - start));
    start = end + 1;
    // CR LF counts as one break; otherwise its LF would add an empty line.
    if (text[end] == u'\r' && start < text.size() && text[start] == u'\n') ++start;
  }
  return lines;
}

[[noreturn]] void Fail(const std::u16string& fileName, const std::string& problem) {
  throw ELanguageFileError("The language file \"" + Utf16ToUtf8(fileName) + "\" can not be used: " + problem);
}

// Where a parse error is, as a person looks for it. pugixml counts bytes of the buffer it
// parsed, which is the file itself unless the file had to be converted from UTF-16 or
// UTF-32; then only the offset is reported.
std::string ErrorPosition(std::string_view document, ptrdiff_t offset) {
  const auto at = static_cast<size_t>(std::max<ptrdiff_t>(offset, 0));
  // UTF-16 and UTF-32 show themselves by a zero among the first two bytes or by a byte order mark
  // starting with 0xFE or 0xFF.
  const bool wide = document.size() >= 2 && (document[0] == '\0' || document[1] == '\0' ||
                                              (static_cast<unsigned char>(document[0]) >= 0xFE));
  if (wide || at > document.size()) return "offset " + std::to_string(offset);
  size_t line = 1;
  size_t column = 1;
  for (size_t i = 0; i < at; ++i) {
    if (document[i] == '\n') {
      ++line;
      column = 1;
    } else if ((static_cast<unsigned char>(document[i]) & 0xC0) != 0x80) {
      ++column;  // count characters, not the continuation bytes of UTF-8
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

std::string ReadFile(const std::u16string& fileName) {
  TFileContents contents = CreateFileSystem()->ReadWholeFile(std::filesystem::path(fileName));
  if (!contents.Ok) Fail(fileName, Utf16ToUtf8(contents.Error));
  return std::move(contents.Bytes);
}

// Empty until the first successful LoadLanguage. References handed out by the lookups point into
// it and end with the next successful load.
std::optional<TLanguageTables> ProgramTables;

// The locale's, set once at start-up.
std::u16string UserDecimalSeparator = u".";

}  // namespace

ETextNotFound::ETextNotFound(std::u16string_view id)
    : std::runtime_error("Can not find ID:" + Utf16ToUtf8(id)) {}

TLanguageTables TLanguageTables::LoadFile(const std::u16string& fileName, std::span<const std::u16string> args,
                                          std::u16string_view systemLanguage) {
  return LoadDocument(ReadFile(fileName), fileName, args, systemLanguage);
}

TLanguageTables TLanguageTables::LoadDocument(std::string_view document, const std::u16string& fileName,
                                              std::span<const std::u16string> args,
                                              std::u16string_view systemLanguage) {
  pugi::xml_document xml;
  // A text of blanks only (written as references, "&#32;") is a text like any other.
  const pugi::xml_parse_result parsed =
      xml.load_buffer(document.data(), document.size(), pugi::parse_default | pugi::parse_ws_pcdata_single);
  if (!parsed) Fail(fileName, std::string(parsed.description()) + " at " + ErrorPosition(document, parsed.offset));
  const pugi::xml_node root = xml.document_element();
  if (std::string_view(root.name()) != LanguagesTag) {
    Fail(fileName, "its root element is <" + std::string(root.name()) + ">, not <" + LanguagesTag + ">");
  }
  const TXMLLanguagesType languages(root);
  if (languages.GetCount() == 0) Fail(fileName, std::string("it contains no <") + LanguageTag + "> element");

  const std::u16string code = WantedLanguageCode(args, systemLanguage);
  // With en, de and fr in the file, "fr" chooses 2, while "en" and "it" both leave 0.
  int32_t chosen = 0;
  for (int32_t i = 1; i < languages.GetCount(); ++i) {
    if (languages.GetLanguage(i).GetName() == code) {
      chosen = i;
      break;
    }
  }

  const TXMLLanguageType language = languages.GetLanguage(chosen);
  TLanguageTables tables;
  tables.m_Name = language.GetName();
  tables.m_IDs.reserve(static_cast<size_t>(language.GetCount()));
  tables.m_Texts.reserve(static_cast<size_t>(language.GetCount()));
  for (int32_t i = 0; i < language.GetCount(); ++i) {
    const TXMLItemType item = language.GetItem(i);
    tables.m_IDs.push_back(item.GetID());
    tables.m_Texts.push_back(item.GetText());
  }
  // Null slots, one per item, let LookupList use the index from Find directly.
  tables.m_Lists.resize(tables.m_IDs.size());
  return tables;
}

// Searches in file order, so an earlier item hides a later one with the same ID. A miss throws,
// which is why callers can index with the result unchecked.
size_t TLanguageTables::Find(std::u16string_view id) const {
  for (size_t i = 0; i < m_IDs.size(); ++i) {
    if (m_IDs[i] == id) return i;
  }
  throw ETextNotFound(id);
}

const std::u16string& TLanguageTables::LookupText(std::u16string_view id) const { return m_Texts[Find(id)]; }

const std::vector<std::u16string>& TLanguageTables::LookupList(std::u16string_view id) const {
  const size_t index = Find(id);
  // An empty text still gets a non-null slot holding an empty list, so it too is split just once.
  if (!m_Lists[index]) m_Lists[index] = std::make_unique<const std::vector<std::u16string>>(SplitLines(m_Texts[index]));
  return *m_Lists[index];
}

std::u16string TLanguageTables::MouseButtonName(int32_t index) const {
  const std::vector<std::u16string>& names = LookupList(u"MOUSE_BUTTONS");
  return index >= 0 && static_cast<size_t>(index) < names.size() ? names[static_cast<size_t>(index)] : std::u16string();
}

void LoadLanguage(const std::u16string& fileName, std::span<const std::u16string> args,
                  std::u16string_view systemLanguage) {
  // Loading into a local first means that a throw leaves the current tables and their registration
  // untouched.
  TLanguageTables loaded = TLanguageTables::LoadFile(fileName, args, systemLanguage);
  // Unregistered before reset destroys the tables the registration points to.
  SetMouseButtonNames(nullptr);
  ProgramTables.reset();
  ProgramTables.emplace(std::move(loaded));
  // Registered after the move, since the address has to be that of the object inside
  // ProgramTables, not of the local.
  SetMouseButtonNames(&*ProgramTables);
}

const std::u16string& LookupText(std::u16string_view id) {
  if (!ProgramTables) throw ETextNotFound(id);
  return ProgramTables->LookupText(id);
}

const std::vector<std::u16string>& LookupList(std::u16string_view id) {
  if (!ProgramTables) throw ETextNotFound(id);
  return ProgramTables->LookupList(id);
}

const std::u16string& LanguageName() {
  static const std::u16string None;
  return ProgramTables ? ProgramTables->Name() : None;
}

const std::u16string& LookupCountText(std::u16string_view PluralID, int64_t Count) {
  const bool singular = Count == 1 || (Count == 0 && LanguageName() == u"fr");
  return singular ? LookupText(std::u16string(PluralID) + u" One") : LookupText(PluralID);
}

std::u16string WithoutAccessKey(std::u16string_view Text) {
  std::u16string plain;
  for (std::size_t i = 0; i < Text.size(); ++i) {
    if (Text[i] == u'(' && i + 3 < Text.size() && Text[i + 1] == u'&' && Text[i + 3] == u')') {
      i += 3;  // "(&X)"
    } else if (Text[i] == u'&') {
      if (i + 1 < Text.size() && Text[i + 1] == u'&') plain += Text[++i];
    } else {
      plain += Text[i];
    }
  }
  return plain;
}

void SetDecimalSeparator(std::u16string Separator) { UserDecimalSeparator = std::move(Separator); }

const std::u16string& DecimalSeparator() { return UserDecimalSeparator; }

namespace {

// The digits at Position as a number, moving Position past them; nothing without digits.
std::optional<int> ReadNumber(std::u16string_view Text, size_t& Position) {
  std::optional<int> number;
  // The limit stops the number before it can overflow: 99999 may still take one more digit, so the
  // largest result is 999999 and further digits stay unread.
  while (Position < Text.size() && Text[Position] >= u'0' && Text[Position] <= u'9' && number.value_or(0) < 100000) {
    number = number.value_or(0) * 10 + (Text[Position] - u'0');
    ++Position;
  }
  return number;
}

std::u16string Widen(const char* Text) { return std::u16string(Text, Text + std::char_traits<char>::length(Text)); }

}  // namespace

std::u16string FormatNumbers(std::u16string_view Format, std::initializer_list<double> Args) {
  std::u16string result;
  size_t next = 0;  // the argument a specifier without index takes
  for (size_t i = 0; i < Format.size(); ++i) {
    if (Format[i] != u'%') {
      result += Format[i];
      continue;
    }
    size_t position = i + 1;
    if (position < Format.size() && Format[position] == u'%') {
      result += u'%';
      i = position;
      continue;
    }
    size_t index = next;
    if (const std::optional<int> number = ReadNumber(Format, position);
        number && position < Format.size() && Format[position] == u':') {
      index = static_cast<size_t>(*number);
      ++position;
    } else if (number) {
      position = i + 1;  // a width, which these texts do not use: left as written
    }
    int decimals = 2;
    if (position < Format.size() && Format[position] == u'.') {
      ++position;
      decimals = std::min(ReadNumber(Format, position).value_or(0), 20);
    }
    const char16_t type = position < Format.size() ? Format[position] : u'\0';
    if ((type != u'd' && type != u'f') || index >= Args.size()) {
      result += u'%';
      continue;
    }
    const double value = Args.begin()[index];
    char digits[64];
    if (type == u'd') {
      std::snprintf(digits, sizeof digits, "%lld", static_cast<long long>(std::trunc(value)));
    } else {
      std::snprintf(digits, sizeof digits, "%.*f", decimals, value);
    }
    std::u16string number = Widen(digits);
    if (const std::size_t point = number.find(u'.'); point != std::u16string::npos) {
      number.replace(point, 1, UserDecimalSeparator);
    }
    result += number;
    next = index + 1;
    i = position;
  }
  return result;
}
