// The profile document: what reads as a profile writes back to a document that reads as
// the same profile, and writing that gives the very same bytes.
#include "ProfileFixtures.h"
#include "RoundTrip.h"
#include "persistence/XMLProfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  CheckRoundTrip<EXMLDocumentError>(
      FuzzInput(Data, Size), [](std::string_view bytes) { return ReadProfile(LoadProfileDocument(std::string(bytes)).Root()); },
      [](const THookProfile& profile) { return WriteProfile(profile); },
      [](const THookProfile& a, const THookProfile& b) {
        std::string difference = ProfileDifference(a, b);
        if (difference.empty() && WriteProfile(a) != WriteProfile(b)) {
          difference = "writing again gives other bytes";
        }
        return difference;
      });
  return 0;
}
