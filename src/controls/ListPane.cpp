#include "controls/ListPane.h"

#include "controls/RowPaint.h"
#include "resources/win32/ImageResource.h"

namespace {

// From the row's right edge to the separator line, and the room the buttons keep from it.
constexpr int SeparatorGap = 20;
// Leaves 4 units between the rightmost button and the line, 24 from the row's edge.
constexpr int ButtonsRightGap = SeparatorGap + 4;

// MulDiv rounds to the nearest unit: 100 pixels at 144 DPI give 67.
int To96(int Pixels, UINT Dpi) { return MulDiv(Pixels, 96, static_cast<int>(Dpi)); }

}  // namespace

TListPane::TListPane(TImageListView& List) : FList(List) {
  FList.OnDraw = [this](HDC DC, const RECT&) { Draw(DC); };
  FList.OnDrawItem = [this](const TListItemPaint& Item) { PaintRow(Item); };
  FList.OnPaintEmpty = [this](HDC DC, const RECT&) { PaintEmptyHint(DC); };
}

// Only a reference is kept: the button must live as long as the pane may draw it.
void TListPane::AddButton(TControl& Button, TRowButtonPlace Place) {
  Button.SetVisible(false);
  FButtons.push_back({Button, Place});
}

// The list stores the answer, so call this again after the style changes.
void TListPane::ChooseRowPainting() { FList.SetCustomDrawItem(OwnerPaintsRows()); }

void TListPane::Draw(HDC DC) const {
  const int selected = FList.GetSelected();
  const bool show = selected >= 0 && (!ShowsButtons || ShowsButtons(selected));
  for (const TFloatingButton& floating : FButtons) floating.Button.SetVisible(show);
  if (show) PlaceButtons(selected);
  PaintSeparator(DC);
}

void TListPane::PaintEmptyHint(HDC DC) const {
  if (EmptyHint.empty()) return;
  const UINT dpi = FList.Form().Dpi();
  const RECT client = FList.ClientRect();
  Gdiplus::Graphics graphics(DC);
  PrepareGraphics(graphics, dpi);
  // A margin of 16 at each side, in the upper part where the first rows would be.
  const auto width = static_cast<float>(To96(client.right, dpi)) - 32.0f;
  DrawListHint(graphics, EmptyHint, Gdiplus::RectF(16.0f, 16.0f, width, 96.0f));
}

void TListPane::PlaceButtons(int Index) const {
  // Runs before the bounds are read, so a button resized by the handler is placed by its new
  // width.
  if (OnPlaceButtons) OnPlaceButtons(Index);
  const UINT dpi = FList.Form().Dpi();
  const RECT row = FList.GetItemRect(Index);
  const int top = To96(row.top, dpi);
  // For a right edge at 400 this starts at 376; buttons 24 and 30 wide then get lefts 352 and 322.
  // Buttons with their own Left don't move it.
  int right = To96(row.right, dpi) - ButtonsRightGap;
  for (const TFloatingButton& floating : FButtons) {
    const TBounds bounds = floating.Button.Bounds();
    int left = 0;
    if (floating.Place.Left) {
      left = *floating.Place.Left;
    } else {
      right -= bounds.Width;
      left = right;
    }
    floating.Button.SetBounds({left, top + floating.Place.Top, bounds.Width, bounds.Height});
  }
}

void TListPane::PaintSeparator(HDC DC) const {
  if (!FList.CustomDrawItem()) return;
  const RECT client = FList.ClientRect();
  Gdiplus::Graphics graphics(DC);
  Gdiplus::Pen pen(RowSeparatorColor(), 1.0f);
  // This Graphics isn't prepared for the DPI, so the gap is scaled here: at 144 DPI it is 30
  // pixels.
  const auto x = static_cast<float>(client.right - FList.Scale(SeparatorGap));
  graphics.DrawLine(&pen, x, static_cast<float>(client.bottom), x, 0.0f);
}

void TListPane::PaintRow(const TListItemPaint& Item) const {
  Gdiplus::Graphics graphics(Item.DC);
  PrepareGraphics(graphics, Item.Dpi);
  const float scale = 96.0f / static_cast<float>(Item.Dpi);
  const TPaneRow row{.Index = Item.Index,
                     .Top = static_cast<float>(Item.Rect.top) * scale,
                     .Width = static_cast<float>(Item.Rect.right - Item.Rect.left) * scale,
                     .Height = static_cast<float>(Item.Rect.bottom - Item.Rect.top) * scale,
                     .Selected = Item.Selected};
  if (FList.CustomDrawItem()) {
    PaintRowBackground(graphics, 0, static_cast<int>(row.Top), static_cast<int>(row.Width),
                       static_cast<int>(row.Height), row.Selected);
  }
  if (OnPaintRow) OnPaintRow(graphics, row);
  graphics.Flush();
  // The list view draws no focus around rows it leaves to the window.
  if (FList.CustomDrawItem() && Item.Selected && FList.Focused()) {
    RECT focus = Item.Rect;
    InflateRect(&focus, -FList.Scale(3), -FList.Scale(3));
    DrawFocusRect(Item.DC, &focus);
  }
}
