// The profile index: the identifiers it lists write back to an index listing the same.
#include <optional>
#include <vector>

#include "RoundTrip.h"
#include "persistence/XMLGroups.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  std::optional<std::vector<TGUID>> first;
  try {
    first = ReadGroups(LoadGroupsDocument(FuzzInput(Data, Size)).Root());
  } catch (const EXMLDocumentError&) {
    return 0;
  }
  if (!first) return 0;
  const std::string written = WriteGroups(*first).SaveToBytes();
  std::optional<std::vector<TGUID>> second;
  try {
    second = ReadGroups(LoadGroupsDocument(written).Root());
  } catch (const EXMLDocumentError& error) {
    RoundTripBroken(std::string("the written index does not read: ") + error.what());
  }
  if (second != first) RoundTripBroken("read back lists other identifiers\n" + written);
  return 0;
}
