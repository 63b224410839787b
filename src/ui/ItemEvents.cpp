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

}  // namespace

TItemEventList::TItemEventList(TImageListView& List, TLinkSpeedButton& TimerButton, TGraphicsSpeedButton& DeleteButton)
    : FList(List) {
  FPane.AddButton(TimerButton, {.Top = TimerButtonTop, .Left = TimeLeft});
  FPane.AddButton(DeleteButton, {.Top = DeleteButtonTop});
  FPane.ShowsButtons = [this](int Index) { return Index < FInput->FCount && !FRecording; };
  FPane.OnPlaceButtons = [this, &TimerButton](int Index) {
    TimerButton.SetTitle(GetEventTimeString(*FInput, Index));
  };
  FPane.OnPaintRow = [this](Gdiplus::Graphics& Graphics, const TPaneRow& Row) { PaintRow(Graphics, Row); };
  FList.OnItemText = [this](int Index) {
    return Index < FInput->FCount ? GetEventSpokenText(*FInput, Index) : std::u16string();
  };
  FList.OnItemActivated = [this](int Index) {
    if (Index >= 0 && OnEditDelay) OnEditDelay(Index);
  };
  TimerButton.OnClick = [this] {
    if (FList.GetSelected() >= 0 && OnEditDelay) OnEditDelay(FList.GetSelected());
  };
  const auto deleteSelected = [this] {
    DeleteSelected();
    if (OnDeleted) OnDeleted();
  };
  DeleteButton.OnClick = deleteSelected;
  FList.OnDeleteKey = [deleteSelected](int) { deleteSelected(); };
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

void TItemEventList::PaintRow(Gdiplus::Graphics& Graphics, const TPaneRow& Row) const {
  if (Row.Index >= FInput->FCount) return;
  DrawRowPicture(Graphics, GetEventImage(*FInput, Row.Index), PictureLeft, Row.Top + PictureTop);
  const Gdiplus::Font& font = DrawingTools().TextFont();
  const Gdiplus::Color colour = RowTextColor(Row.Selected);
  DrawRowText(Graphics, GetEventName(*FInput, Row.Index), font, NameLeft, Row.Top + NameTop, colour);
  // The selected row shows its time in the link button instead, except while recording.
  if (Row.Selected && !FRecording) return;
  DrawRowText(Graphics, GetEventTimeString(*FInput, Row.Index), font, static_cast<float>(TimeLeft),
              Row.Top + static_cast<float>(TimeTop), colour);
}
