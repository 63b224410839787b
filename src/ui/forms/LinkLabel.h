#pragma once
// A text with links: "<a>" marks a link, "<a href=\"…\">" gives it an address. Clicking a
// link or pressing Enter on the focused link raises OnClick; opening anything is the
// owner's business.
#include <windows.h>

#include <functional>
#include <string>

#include "ui/forms/Controls.h"

struct TLinkLabelArgs {
  TBounds Bounds{};
  std::u16string Text{};
  bool TabStop = true;  // Tab stops at each link
  TControl* Parent = nullptr;
};

class TLinkLabel : public TControl {
public:
  TLinkLabel(TForm& Form, const TLinkLabelArgs& Args);

  // The height the text needs when wrapped at that width; both at 96 DPI.
  int IdealHeight(int Width) const;

  // The link's position among the text's links (from 0) and its address (empty without one).
  std::function<void(int LinkIndex, const std::u16string& Url)> OnClick;

private:
  bool HandleMessage(UINT Message, WPARAM wParam, LPARAM lParam, LRESULT& Result) override;
  bool Notify(UINT Message, WPARAM wParam, LPARAM lParam, LRESULT& Result) override;
};
