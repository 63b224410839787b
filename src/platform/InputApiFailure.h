#pragma once
// What a failed binding of the system's input functions reports.
#include <cstdio>
#include <stdexcept>
#include <string>

// The binding of the system's input functions (SendInput, SetWindowsHookExW,
// UnhookWindowsHookEx) checks each step at start-up; a failed check ends the program before
// any window opens, with the text "Assertion failure (ui\CommonDefine, line <line>)".
// The lines name the steps: the user library, then each of the three entry points.
inline constexpr int InputApiLibraryLine = 167;
inline constexpr int InputApiSendInputLine = 169;
inline constexpr int InputApiSetHookLine = 171;
inline constexpr int InputApiUnhookLine = 173;

class EAssertionFailed : public std::runtime_error {
public:
  explicit EAssertionFailed(int line) : std::runtime_error(Text(line)), m_Line(line) {}
  int Line() const { return m_Line; }

private:
  static std::string Text(int line) {
    char text[96];
    std::snprintf(text, sizeof text, "%s (%s, line %d)", "Assertion failure", "ui\\CommonDefine", line);
    return text;
  }

  int m_Line;
};
