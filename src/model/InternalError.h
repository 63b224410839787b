#pragma once
#include <stdexcept>

// A broken internal invariant: a command kind, mouse event code or mouse message outside
// its table. Carries the fixed text "Error Message".
class EInternalError : public std::runtime_error {
public:
  EInternalError() : std::runtime_error("Error Message") {}
};
