#pragma once
// The texts the program shows, looked up by ID in the tables of one language of Lang.xml.
// The language is chosen once at start-up; switching it needs a restart.
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "model/HotkeyCode.h"

// The file LoadLanguage reads, in the resource folder.
inline constexpr std::u16string_view LanguageFileName = u"Lang.xml";

// A text ID the tables lack: "Can not find ID:<id>". Callers let it propagate; the
// operation that asked (typically setting up a window) ends there.
class ETextNotFound : public std::runtime_error {
public:
  explicit ETextNotFound(std::u16string_view id);
};

// The language file cannot supply a language: missing, unreadable, malformed, or without
// any Language. The message (UTF-8) names the file and the problem.
class ELanguageFileError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// The tables of the chosen language: its name, and its items' IDs and texts in file order.
class TLanguageTables final : public TMouseButtonNames {
public:
  // Reads `fileName` and chooses the language. The code wanted is given by the first
  // argument (program name not included) that starts with "/Lang=" in any letter case: the
  // (up to) two characters after it. Without such an argument it is `systemLanguage`, the
  // ISO 639 name of the system's default locale. The first Language is the fallback and is
  // never chosen by name; the first of the others whose Name equals the code exactly wins.
  static TLanguageTables LoadFile(const std::u16string& fileName, std::span<const std::u16string> args,
                                  std::u16string_view systemLanguage);
  // The same over a document already in memory; `fileName` only names it in errors.
  static TLanguageTables LoadDocument(std::string_view document, const std::u16string& fileName,
                                      std::span<const std::u16string> args, std::u16string_view systemLanguage);

  // The chosen Language's Name (the help pages are looked up by it).
  const std::u16string& Name() const { return m_Name; }
  int32_t Count() const { return static_cast<int32_t>(m_IDs.size()); }
  // Item Index (0 … Count - 1) in file order.
  const std::u16string& ItemID(int32_t Index) const { return m_IDs.at(static_cast<size_t>(Index)); }
  const std::u16string& ItemText(int32_t Index) const { return m_Texts.at(static_cast<size_t>(Index)); }

  // The text of the first item with exactly this ID. Throws ETextNotFound.
  const std::u16string& LookupText(std::u16string_view id) const;
  // The lines of that text (split at CR LF, LF or CR; a final line break adds no empty
  // entry). Built on the first request and kept: later requests return the same list.
  const std::vector<std::u16string>& LookupList(std::u16string_view id) const;

  // Entry `index` of "MOUSE_BUTTONS"; empty beyond the list's end.
  std::u16string MouseButtonName(int32_t index) const override;

private:
  TLanguageTables() = default;
  size_t Find(std::u16string_view id) const;

  std::u16string m_Name;
  std::vector<std::u16string> m_IDs;
  std::vector<std::u16string> m_Texts;
  // One slot per item, filled by LookupList. Slots hold pointers so that a list handed out
  // stays where it is however the tables are moved.
  mutable std::vector<std::unique_ptr<const std::vector<std::u16string>>> m_Lists;
};

// The program's tables. LoadLanguage replaces them (only when loading succeeds) and
// registers "MOUSE_BUTTONS" as the names of the mouse buttons in hotkey texts. Throws
// ELanguageFileError.
void LoadLanguage(const std::u16string& fileName, std::span<const std::u16string> args,
                  std::u16string_view systemLanguage);
// Lookups in the program's tables; before LoadLanguage every ID is missing.
const std::u16string& LookupText(std::u16string_view id);
const std::vector<std::u16string>& LookupList(std::u16string_view id);
const std::u16string& LanguageName();
// The text of a count: the item "<PluralID> One" where the chosen language says the count
// in the singular (French for 0 and 1, the other languages for 1 alone; Chinese and
// Japanese give both items the same text), else the item PluralID. Throws ETextNotFound.
const std::u16string& LookupCountText(std::u16string_view PluralID, int64_t Count);

// A text of the language file as shown where it has no access key (a title drawn by the
// program itself): without the "&" before the key's letter, or without the "(&X)" that
// Chinese and Japanese add for it; "&&" becomes the "&" it shows.
std::u16string WithoutAccessKey(std::u16string_view Text);

// The user's decimal separator for numbers with decimals in texts (the locale's, read at
// start-up); "." until set.
void SetDecimalSeparator(std::u16string Separator);
const std::u16string& DecimalSeparator();

// A text of the language file used as a format with numbers: "%d" shows an argument as a
// whole number, "%.Nf" with N decimals ("%f": two), "%%" a percent sign; "%n:d" takes
// argument n (from 0) and the following specifiers go on after it, so a translation may
// reorder or leave out arguments. A specifier it cannot read, or without an argument,
// stays as written. Decimals follow the user's separator (DecimalSeparator).
std::u16string FormatNumbers(std::u16string_view Format, std::initializer_list<double> Args);
