#include "ui/itemedit/EventsPage.h"

#include "resources/Language.h"
#include "resources/win32/ImageResource.h"
#include "ui/ItemTimer.h"
#include "ui/KeySequenceOptions.h"
#include "ui/TrackOptions.h"

TEventsPage::TEventsPage(TItemPageSite& Site, TPage& Sheet, TRecordMode Mode) : TItemPage(Site, Sheet), FMode(Mode) {
  btnRecord.SetText(LookupText(u"Start Recording"));
  btnRecordOptions.SetText(LookupText(u"Recording Options"));
  btnDeleteEvent.SetImage(&Images().Image(TImage::Delete));
  btnDeleteEvent.SetHint(LookupText(u"Delete event hint"));
  btnEventTime.SetHint(LookupText(u"Change delay hint"));
  mnuEvent.Items.Add(LookupText(u"Modify Time"), [this] {
    if (lvwEvents.GetSelected() >= 0) EditDelay(lvwEvents.GetSelected());
  }).Default = true;
  mnuEvent.Items.AddSeparator();
  mnuEvent.Items.Add(LookupText(u"Delete"), [this] { DeleteSelected(); });

  Name.edName.OnChange = [this] { Changed(); };
  FEvents.OnEditDelay = [this](int Index) { EditDelay(Index); };
  FEvents.OnDeleted = [this] { Changed(); };
  lvwEvents.OnShowMenu = [this](int Index, POINT Point) {
    if (Index >= 0) mnuEvent.Popup(Point);
  };
  btnRecord.OnClick = [this] { Record(); };
  btnRecordOptions.OnClick = [this] { ShowRecordOptions(); };
}

void TEventsPage::Load(const THookItem& Item) {
  FEvents.Load(Item.m_Command.m_Input.get());
  Name.SetName(Item.m_Name);
  Repeat.Load(Item);
}

void TEventsPage::Save(THookItem& Item) {
  Item.m_Command.m_Input = FEvents.Take();
  Item.m_Name = Name.Name();
  Repeat.Save(Item);
}

// Reached from the popup's callback while the popup is still open, so the list and the editor
// follow each change at once.
void TEventsPage::OnTimerChanged(int Index, int NewTime) {
  FEvents.SetDelay(Index, NewTime);
  Changed();
}

void TEventsPage::EditDelay(int Index) {
  const TCommandInput& events = FEvents.Input();
  if (Index < 0 || Index >= events.FCount) return;
  // The time from which the delay counts: for event 3 it is the m_Time of event 2, and event 0 has
  // no predecessor, so it starts at 0.
  const int start = Index == 0 ? 0 : static_cast<int>(events.Get(Index - 1)->m_Time);
  TfrmItemTimer popup(Form().Handle());
  RECT row = lvwEvents.GetItemRect(Index);
  // The row's rectangle is relative to the list, while the popup is placed on the screen. The
  // count of 2 converts both corners of the RECT as points.
  MapWindowPoints(lvwEvents.Handle(), nullptr, reinterpret_cast<POINT*>(&row), 2);
  popup.PlaceUnder(row);
  popup.InitForm(Index, start, events.GetDelay(Index));
  // Set before ShowModal, which returns only when the popup is done. Inside the lambda the
  // parameter Changed is an event index and hides the method of that name.
  popup.OnTimerChanged = [this](int32_t Changed, int32_t NewTime) { OnTimerChanged(Changed, NewTime); };
  popup.ShowModal();
}

void TEventsPage::DeleteSelected() {
  FEvents.DeleteSelected();
  Changed();
}

void TEventsPage::Record() {
  RECT button{};
  GetWindowRect(btnRecord.Handle(), &button);
  const TItemEditorServices& services = Site().Services();
  TfrmActionRecorder recorder(Form().Handle(), button, services.Input, services.Settings, services.MessageBox);
  TCommandInput before;
  FEvents.Input().CopyTo(before);
  FEvents.Clear();
  FEvents.SetRecording(true);
  recorder.OnRecorded = [this](int32_t Count) { FEvents.ShowRecorded(Count); };
  const TModalResult result = recorder.Record(FMode, FEvents.Events());
  FEvents.SetRecording(false);
  // Not kept: back to the list as it was just before, with the user's unsaved edits of it.
  if (result != TModalResult::OK) FEvents.Load(&before);
  Changed();
}

void TEventsPage::ShowRecordOptions() {
  const TItemEditorServices& services = Site().Services();
  switch (FMode) {
    case TRecordMode::MultiKey: {
      TfrmKeySequenceOptions dialog(Form().Handle(), services.Settings);
      dialog.ShowModal();
      break;
    }
    case TRecordMode::Track: {
      TfrmRecordOptions dialog(Form().Handle(), services.Settings, services.Input, services.Platform);
      dialog.ShowModal();
      break;
    }
  }
}
