/*
 * Treats the radio buttons directly on a page as one numbered choice. A shared walk over the
 * page's children counts the radio buttons and hands each with its position to a visitor, which
 * sets, finds or captions it. No index is stored: the answer is read from the buttons' own check
 * states.
 */
#include "forms/Radio.h"

#include <cwchar>

#include "platform/win32/WideText.h"

namespace {

// The buffer may cut a longer class name, but 15 characters are still too many to equal "Button".
bool IsRadioButton(HWND Window) {
  wchar_t className[16];
  if (GetClassNameW(Window, className, 16) == 0 || _wcsicmp(className, L"Button") != 0) return false;
  const LONG type = GetWindowLongW(Window, GWL_STYLE) & BS_TYPEMASK;
  return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
}

// Calls Visit(button, position) for each radio button among Page's direct children, in
// their order, until Visit returns false.
template <typename TVisit>
void ForEachRadioButton(HWND Page, TVisit Visit) {
  int position = 0;
  for (HWND child = GetWindow(Page, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    // position advances only for radio buttons, because && skips the visit for other controls:
    // label, radio, edit, radio gives positions 0 and 1.
    if (IsRadioButton(child) && !Visit(child, position++)) return;
  }
}

bool IsOn(HWND Button) { return SendMessageW(Button, BM_GETCHECK, 0, 0) == BST_CHECKED; }

}  // namespace

void SetRadioIndex(HWND Page, int Index) {
  ForEachRadioButton(Page, [&](HWND button, int position) {
    SendMessageW(button, BM_SETCHECK, position == Index ? BST_CHECKED : BST_UNCHECKED, 0);
    return true;
  });
}

int GetRadioIndex(HWND Page) {
  int found = -1;
  ForEachRadioButton(Page, [&](HWND button, int position) {
    if (IsOn(button)) found = position;
    return found < 0;
  });
  return found;
}

void SetRadioCaptions(HWND Page, const std::vector<std::u16string>& Captions) {
  ForEachRadioButton(Page, [&](HWND button, int position) {
    if (static_cast<std::size_t>(position) >= Captions.size()) return false;
    SetWindowTextW(button, ToWide(Captions[static_cast<std::size_t>(position)]).c_str());
    return true;
  });
}
