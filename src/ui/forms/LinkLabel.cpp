#include "ui/forms/LinkLabel.h"

#include <commctrl.h>

#include "environment/Functions.h"
#include "ui/forms/Dpi.h"
#include "ui/forms/FormStyle.h"

namespace {

// The link class is not among those the program registers for every control. Registering
// it again costs nothing; a failure shows when the window cannot be created.
const wchar_t* LinkClass() {
  const INITCOMMONCONTROLSEX classes{sizeof classes, ICC_LINK_CLASS};
  InitCommonControlsEx(&classes);
  return WC_LINK;
}

}  // namespace

TLinkLabel::TLinkLabel(TForm& Form, const TLinkLabelArgs& Args)
    : TControl(Form, {.ClassName = LinkClass(),
                      .Style = LWS_TRANSPARENT | (Args.TabStop ? WS_TABSTOP : 0u),
                      .Bounds = Args.Bounds,
                      .Text = Args.Text,
                      .Parent = Args.Parent}) {}

int TLinkLabel::IdealHeight(int Width) const {
  // With a width and room for the size, the message answers for that width (the SDK's
  // LM_GETIDEALSIZE is this message under another name).
  SIZE ideal{};
  const auto height = static_cast<int>(
      SendMessageW(Handle(), LM_GETIDEALHEIGHT, static_cast<WPARAM>(Scale(Width)), reinterpret_cast<LPARAM>(&ideal)));
  // Rounded up: a height rounded down would cut off the last line's lower edge.
  const auto dpi = static_cast<int>(Form().Dpi());
  return (height * static_cast<int>(LayoutDpi) + dpi - 1) / dpi;
}

// Some versions of the link control delete the brush their parent gives them for the
// background, which would spend the style's shared brush. So the control is transparent and
// gets a stock brush, which cannot be deleted, and its background is painted here.
bool TLinkLabel::HandleMessage(UINT Message, WPARAM wParam, LPARAM, LRESULT& Result) {
  if (Message != WM_ERASEBKGND) return false;
  const RECT client = ClientRect();
  FillRect(reinterpret_cast<HDC>(wParam), &client, StyleBackgroundBrush());
  Result = TRUE;
  return true;
}

bool TLinkLabel::Notify(UINT Message, WPARAM wParam, LPARAM lParam, LRESULT& Result) {
  if (Message == WM_CTLCOLORSTATIC) {
    const auto dc = reinterpret_cast<HDC>(wParam);
    SetTextColor(dc, StyleColor(TStyleColor::WindowText));
    SetBkMode(dc, TRANSPARENT);
    Result = reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
    return true;
  }
  if (Message != WM_NOTIFY) return false;
  const auto* link = reinterpret_cast<const NMLINK*>(lParam);
  if (link->hdr.code != NM_CLICK && link->hdr.code != NM_RETURN) return false;
  if (OnClick) OnClick(link->item.iLink, FromWide(link->item.szUrl));
  Result = 0;
  return true;
}
