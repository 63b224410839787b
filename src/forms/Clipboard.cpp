#include "forms/Clipboard.h"

#include <cstring>

namespace {

// The clipboard is open while this lives.
class TOpenClipboard {
public:
  explicit TOpenClipboard(HWND Owner) : FOpen(OpenClipboard(Owner) != FALSE) {}
  ~TOpenClipboard() {
    if (FOpen) CloseClipboard();
  }
  TOpenClipboard(const TOpenClipboard&) = delete;
  TOpenClipboard& operator=(const TOpenClipboard&) = delete;
  bool IsOpen() const { return FOpen; }

private:
  bool FOpen;
};

}  // namespace

bool SetClipboardText(HWND Owner, std::u16string_view Text) {
  const TOpenClipboard clipboard(Owner);
  if (!clipboard.IsOpen() || !EmptyClipboard()) return false;
  const std::size_t bytes = (Text.size() + 1) * sizeof(char16_t);
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
  if (memory == nullptr) return false;
  void* target = GlobalLock(memory);
  if (target == nullptr) {
    GlobalFree(memory);
    return false;
  }
  std::memcpy(target, Text.data(), Text.size() * sizeof(char16_t));
  static_cast<char16_t*>(target)[Text.size()] = u'\0';
  GlobalUnlock(memory);
  // Once set, the memory is the clipboard's.
  if (SetClipboardData(CF_UNICODETEXT, memory) == nullptr) {
    GlobalFree(memory);
    return false;
  }
  return true;
}
