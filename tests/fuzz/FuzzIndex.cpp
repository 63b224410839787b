// The profile index: the identifiers it lists write back to an index listing the same.
#include "RoundTrip.h"
#include "persistence/XMLGroups.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  CheckRoundTrip<EXMLDocumentError>(
      FuzzInput(Data, Size), [](std::string_view bytes) { return ReadGroups(LoadGroupsDocument(bytes).Root()); },
      [](const std::vector<TGUID>& ids) { return WriteGroups(ids).SaveToBytes(); },
      [](const std::vector<TGUID>& a, const std::vector<TGUID>& b) { return a == b ? "" : std::string("identifiers"); });
  return 0;
}
