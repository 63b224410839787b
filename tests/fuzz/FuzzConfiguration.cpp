// The configuration: the settings read write back to a file giving the same settings.
#include <optional>
#include <vector>

#include "RoundTrip.h"
#include "environment/XMLConfigure.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  std::optional<TConfigures> first;
  try {
    first = ReadConfigures(LoadConfigureDocument(FuzzInput(Data, Size)).Root());
  } catch (const EXMLDocumentError&) {
    return 0;
  }
  if (!first) return 0;
  const std::string written = WriteConfigures(*first).SaveToBytes();
  std::optional<TConfigures> second;
  try {
    second = ReadConfigures(LoadConfigureDocument(written).Root());
  } catch (const EXMLDocumentError& error) {
    RoundTripBroken(std::string("the written configuration does not read: ") + error.what());
  }
  if (second != first) RoundTripBroken("read back gives other settings\n" + written);
  return 0;
}
