#include "forms/MessageBox.h"

#include <windows.h>

#include "platform/win32/WideText.h"

namespace {

std::u16string& Caption() {
  static std::u16string caption;
  return caption;
}

}  // namespace

void SetMessageBoxCaption(std::u16string Text) { Caption() = std::move(Text); }

const std::u16string& MessageBoxCaption() { return Caption(); }

int AppMessageBox(std::u16string_view text, uint32_t flags) {
  return MessageBoxW(GetActiveWindow(), ToWide(text).c_str(), ToWide(Caption()).c_str(), flags);
}
