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
