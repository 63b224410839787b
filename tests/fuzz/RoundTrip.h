#pragma once
// What every fuzz target shares: the libFuzzer entry point and the one way a target
// reports a broken round trip (read, write back, read again must give the same).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size);

inline std::string_view FuzzInput(const uint8_t* Data, size_t Size) {
  return {reinterpret_cast<const char*>(Data), Size};
}

// Ends the run like a crash, so the fuzzer keeps the input.
[[noreturn]] inline void RoundTripBroken(const std::string& What) {
  std::fprintf(stderr, "round trip broken: %s\n", What.c_str());
  std::abort();
}

// The round trip itself. Read(bytes) gives a value that tests false when the input is
// refused (a reader's error, another version); it may throw the reader's error, which
// counts as a refusal of the input but as a broken round trip for what Write wrote.
// Difference(a, b) names where two values differ, or is empty.
template <typename TError, typename TRead, typename TWrite, typename TDifference>
void CheckRoundTrip(std::string_view Input, TRead Read, TWrite Write, TDifference Difference) {
  decltype(Read(Input)) first{};
  try {
    first = Read(Input);
  } catch (const TError&) {
    return;
  }
  if (!first) return;
  const std::string written = Write(*first);
  decltype(Read(Input)) second{};
  try {
    second = Read(written);
  } catch (const TError& error) {
    RoundTripBroken(std::string("what was written does not read: ") + error.what() + "\n" + written);
  }
  if (!second) RoundTripBroken("what was written is refused\n" + written);
  if (const std::string difference = Difference(*first, *second); !difference.empty()) {
    RoundTripBroken("read back differs: " + difference + "\n" + written);
  }
}
