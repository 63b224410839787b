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
  try {
    return TLanguageTables::LoadDocument(Bytes, u"Lang.xml", args, u"en");
  } catch (const ELanguageFileError&) {
    return std::nullopt;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::optional<TLanguageTables> first = Read(FuzzInput(Data, Size));
  if (!first) return 0;
  const std::string written = Write(*first);
  const std::optional<TLanguageTables> second = Read(written);
  if (!second) RoundTripBroken("the written language file does not read\n" + written);
  if (second->Name() != first->Name()) RoundTripBroken("the language name differs\n" + written);
  if (second->Count() != first->Count()) RoundTripBroken("the item count differs\n" + written);
  for (int32_t i = 0; i < first->Count(); ++i) {
    if (second->ItemID(i) != first->ItemID(i) || second->ItemText(i) != first->ItemText(i)) {
      RoundTripBroken("item " + std::to_string(i) + " differs\n" + written);
    }
  }
  return 0;
}
