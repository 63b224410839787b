#include "ui/ItemEvents.h"

#include <string>

#include "controls/RowPaint.h"
#include "environment/win32/SystemEnvironment.h"
#include "resources/win32/ImageResource.h"
#include "resources/ItemTexts.h"

namespace {

// Where a row's parts sit, at 96 DPI from the row's left and top.
constexpr float PictureLeft = 3.0f, PictureTop = 2.0f;
constexpr float NameLeft = 40.0f, NameTop = 12.0f;
constexpr int TimeLeft = 220, TimeTop = 10, TimerButtonTop = 9, DeleteButtonTop = 2;
constexpr int SeparatorGap = 20;  // the themeless list's vertical line, from the right edge

int To96(int Pixels, UINT Dpi) { return MulDiv(Pixels, 96, static_cast<int>(Dpi)); }

}  // namespace

TItemEventList::TItemEventList(TImageListView& List, TLinkSpeedButton& TimerButton, TGraphicsSpeedButton& DeleteButton)
    : FList(List), FTimerButton(TimerButton), FDeleteButton(DeleteButton) {
  FTimerButton.SetVisible(false);
  FDeleteButton.SetVisible(false);
  FList.OnDraw = [this](HDC DC, const RECT&) { Draw(DC); };
  FList.OnDrawItem = [this](const TListItemPaint& Row) { DrawItem(Row); };
  FList.OnItemActivated = [this](int Index) {
    if (Index >= 0 && OnEditDelay) OnEditDelay(Index);
  };
  FTimerButton.OnClick = [this] {
    if (FList.GetSelected() >= 0 && OnEditDelay) OnEditDelay(FList.GetSelected());
  };
  FDeleteButton.OnClick = [this] {
    DeleteSelected();
    if (OnDeleted) OnDeleted();
  };
}

void TItemEventList::Load(const TCommandInput* Saved) {
  FInput->Clean();
  if (Saved != nullptr) Saved->CopyTo(*FInput);
  FList.SetItemCount(FInput->FCount);
  if (FInput->FCount > 0) FList.SelectItem(0);
  FList.Invalidate();
}

void TItemEventList::Clear() {
  FList.SetItemCount(0);
  FInput->Clean();
  FList.Invalidate();
}

std::unique_ptr<TCommandInput> TItemEventList::Take() {
  std::unique_ptr<TCommandInput> taken = std::move(FInput);
  FInput = std::make_unique<TCommandInput>();
  FList.SetItemCount(0);
  return taken;
}

void TItemEventList::ShowRecorded(int Count) {
  FList.SetItemCount(Count);
  if (Count > 0) FList.SelectItem(Count - 1);
}

void TItemEventList::SetDelay(int Index, int NewDelay) {
  if (Index < 0 || Index >= FInput->FCount) return;
  FInput->SetDelay(Index, NewDelay);
  FList.RedrawItemEx(Index, FInput->FCount - 1);
  FList.Invalidate();  // the link button shows the selected row's new time
}

void TItemEventList::DeleteSelected() {
  const int selected = FList.GetSelected();
  if (selected < 0 || selected >= FInput->FCount) return;
  FInput->Delete(selected);
  // The list keeps the selection's index, or moves it to the new last row.
  FList.DeleteItem(selected);
  FList.Invalidate();
}

void TItemEventList::SetRecording(bool Recording) {
  FRecording = Recording;
  FList.Invalidate();
}

void TItemEventList::Draw(HDC DC) {
  const int selected = FList.GetSelected();
  const bool show = selected >= 0 && selected < FInput->FCount && !FRecording;
  FTimerButton.SetVisible(show);
  FDeleteButton.SetVisible(show);
  const RECT client = FList.ClientRect();
  const UINT dpi = FList.Form().Dpi();
  if (show) {
    const RECT row = FList.GetItemRect(selected);
    const int top = To96(row.top, dpi);
    FTimerButton.SetTitle(GetEventTimeString(*FInput, selected));
    const TBounds timer = FTimerButton.Bounds();
    FTimerButton.SetBounds({TimeLeft, top + TimerButtonTop, timer.Width, timer.Height});
    const TBounds remove = FDeleteButton.Bounds();
    const int right = To96(row.right, dpi) - SeparatorGap - 4;
    FDeleteButton.SetBounds({right - remove.Width, top + DeleteButtonTop, remove.Width, remove.Height});
  }
  if (!FList.CustomDrawItem()) return;
  Gdiplus::Graphics graphics(DC);
  Gdiplus::Pen pen(RowSeparatorColor(), 1.0f);
  const auto x = static_cast<float>(client.right - FList.Scale(SeparatorGap));
  graphics.DrawLine(&pen, x, static_cast<float>(client.bottom), x, 0.0f);
}

void TItemEventList::DrawItem(const TListItemPaint& Row) const {
  if (Row.Index >= FInput->FCount) return;
  Gdiplus::Graphics graphics(Row.DC);
  PrepareGraphics(graphics, Row.Dpi);
  const float scale = 96.0f / static_cast<float>(Row.Dpi);
  const float top = static_cast<float>(Row.Rect.top) * scale;
  if (FList.CustomDrawItem()) {
    PaintRowBackground(graphics, 0, static_cast<int>(top),
                       static_cast<int>(static_cast<float>(Row.Rect.right - Row.Rect.left) * scale),
                       static_cast<int>(static_cast<float>(Row.Rect.bottom - Row.Rect.top) * scale), Row.Selected);
  }
  if (const TGPBitmap* picture = GetEventImage(*FInput, Row.Index); picture != nullptr && !picture->Empty()) {
    graphics.DrawImage(picture->Get(), PictureLeft, top + PictureTop, static_cast<float>(picture->Width()),
                       static_cast<float>(picture->Height()));
  }
  const Gdiplus::Font& font = DrawingTools().TextFont();
  Gdiplus::SolidBrush brush(RowTextColor(Row.Selected));
  const std::wstring name = ToWide(GetEventName(*FInput, Row.Index));
  graphics.DrawString(name.c_str(), static_cast<INT>(name.size()), &font, Gdiplus::PointF(NameLeft, top + NameTop),
                      &brush);
  // The selected row shows its time in the link button instead, except while recording.
  if (Row.Selected && !FRecording) return;
  const std::wstring time = ToWide(GetEventTimeString(*FInput, Row.Index));
  graphics.DrawString(time.c_str(), static_cast<INT>(time.size()), &font,
                      Gdiplus::PointF(static_cast<float>(TimeLeft), top + static_cast<float>(TimeTop)), &brush);
}
