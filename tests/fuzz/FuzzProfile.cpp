// The profile document: what reads as a profile writes back to a document that reads as
// the same profile, and writing that gives the very same bytes.
#include "ProfileFixtures.h"
#include "RoundTrip.h"
#include "persistence/XMLProfile.h"

namespace {

std::unique_ptr<THookProfile> Read(std::string_view Bytes) { return ReadProfile(LoadProfileDocument(Bytes).Root()); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  std::unique_ptr<THookProfile> first;
  try {
    first = Read(FuzzInput(Data, Size));
  } catch (const EXMLDocumentError&) {
    return 0;  // refused with a message: the store keeps such a file aside
  }
  if (!first) return 0;
  const std::string written = WriteProfile(*first).SaveToBytes();
  std::unique_ptr<THookProfile> second;
  try {
    second = Read(written);
  } catch (const EXMLDocumentError& error) {
    RoundTripBroken(std::string("the written document does not read: ") + error.what() + "\n" + written);
  }
  if (!second) RoundTripBroken("the written document has no version 1");
  if (const std::string difference = ProfileDifference(*first, *second); !difference.empty()) {
    RoundTripBroken("read back differs in " + difference + "\n" + written);
  }
  if (WriteProfile(*second).SaveToBytes() != written) RoundTripBroken("writing again gives other bytes");
  return 0;
}
