// The language file: the chosen language's name, IDs and texts, written as a language
// file of their own, read back the same. The program never writes Lang.xml; the writer
// here is the plainest one, so what breaks the round trip is a fault of the reader.
#include <array>
#include <optional>

#include "RoundTrip.h"
#include "persistence/XMLNode.h"
#include "resources/Language.h"
#include "resources/XMLLang.h"

namespace {

std::string Write(const TLanguageTables& Tables) {
  pugi::xml_document document;
  NewXMLDocument(document, LanguagesTag);
  pugi::xml_node language = document.document_element().append_child(LanguageTag);
  language.append_attribute("Name").set_value(Utf16ToUtf8(Tables.Name()).c_str());
  for (int32_t i = 0; i < Tables.Count(); ++i) {
    pugi::xml_node item = language.append_child(ItemTag);
    item.append_attribute("ID").set_value(Utf16ToUtf8(Tables.ItemID(i)).c_str());
    item.text().set(Utf16ToUtf8(Tables.ItemText(i)).c_str());
  }
  return SaveXMLDocument(document);
}

std::optional<TLanguageTables> Read(std::string_view Bytes) {
  static const std::array<std::u16string, 1> args{u"/Lang=de"};
  return TLanguageTables::LoadDocument(Bytes, u"Lang.xml", args, u"en");
}

std::string Difference(const TLanguageTables& A, const TLanguageTables& B) {
  if (A.Name() != B.Name()) return "the language name";
  if (A.Count() != B.Count()) return "the item count";
  for (int32_t i = 0; i < A.Count(); ++i) {
    if (A.ItemID(i) != B.ItemID(i) || A.ItemText(i) != B.ItemText(i)) return "item " + std::to_string(i);
  }
  return {};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  CheckRoundTrip<ELanguageFileError>(FuzzInput(Data, Size), Read, Write, Difference);
  return 0;
}
