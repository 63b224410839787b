// The configuration: the settings read write back to a file giving the same settings.
#include "RoundTrip.h"
#include "persistence/SettingsFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  CheckRoundTrip<EXMLDocumentError>(
      FuzzInput(Data, Size), [](std::string_view bytes) { return ReadConfigures(LoadConfigureDocument(bytes).Root()); },
      [](const TConfigures& settings) { return WriteConfigures(settings).SaveToBytes(); },
      [](const TConfigures& a, const TConfigures& b) { return a == b ? "" : std::string("settings"); });
  return 0;
}
