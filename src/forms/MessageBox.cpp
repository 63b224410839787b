/*
 * Shows message boxes that share one caption and one silencing flag, which stays set once raised.
 */
#include "forms/MessageBox.h"

#include <windows.h>

#include "platform/win32/WideText.h"

namespace {

// Built on first use, so it is ready even for callers running during static initialisation.
std::u16string& Caption() {
  static std::u16string caption;
  return caption;
}

bool& Silenced() {
  static bool silenced = false;
  return silenced;
}

}  // namespace

void SetMessageBoxCaption(std::u16string Text) { Caption() = std::move(Text); }

void SilenceMessageBoxes() { Silenced() = true; }

const std::u16string& MessageBoxCaption() { return Caption(); }

int AppMessageBox(std::u16string_view text, uint32_t flags) {
  if (Silenced()) return 0;
  return MessageBoxW(GetActiveWindow(), ToWide(text).c_str(), ToWide(Caption()).c_str(), flags);
}
