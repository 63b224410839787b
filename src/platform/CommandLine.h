#pragma once
// A shortcut's command line read as the Run box reads it: what to open, and the arguments
// it gets.
#include <functional>
#include <string>
#include <string_view>

struct TCommandLine {
  std::u16string Target;     // a program, file, folder or address
  std::u16string Arguments;  // empty when there are none
  friend bool operator==(const TCommandLine&, const TCommandLine&) = default;
};

// A quoted start is the target; otherwise the whole text when it names something that
// exists or is an address, else the longest part before a blank that names something that
// exists (so "C:\Program Files\x.exe -n" needs no quotes), else the first word. Exists
// tells whether a path names a file or folder.
TCommandLine SplitCommandLine(std::u16string_view Text, const std::function<bool(std::u16string_view)>& Exists);
