#pragma once
// The recorded events of one page of the item editor (multi-key or playback): a private copy
// of the events shown in an owner-data list pane, with a link button showing the selected
// event's time and a delete button, both floating over the selected row. The editor decides what the
// operations mean for its OK button and opens the delay popup; this class only keeps the list
// and its rows in step.
#include <windows.h>

#include <functional>
#include <memory>

#include "controls/GraphicsSpeedButton.h"
#include "controls/ImageListView.h"
#include "controls/LinkSpeedButton.h"
#include "controls/ListPane.h"
#include "model/ProfileDefines.h"

class TItemEventList {
public:
  // The controls belong to the editor and must outlive this object; the buttons are children
  // of the list.
  TItemEventList(TImageListView& List, TLinkSpeedButton& TimerButton, TGraphicsSpeedButton& DeleteButton);
  TItemEventList(const TItemEventList&) = delete;
  TItemEventList& operator=(const TItemEventList&) = delete;

  const TCommandInput& Input() const { return *FInput; }
  // The list a recording fills; ShowRecorded after each event it adds.
  TCommandInput& Events() { return *FInput; }
  int Count() const { return FInput->FCount; }

  // A copy of Saved (null: empty), with the first row selected when there is one.
  void Load(const TCommandInput* Saved);
  // Empties the list: a recording starts.
  void Clear();
  // Hands the events over (the item takes them) and goes on with an empty list.
  std::unique_ptr<TCommandInput> Take();

  // The recording has Count events now: one row each, the last selected.
  void ShowRecorded(int Count);
  // Changes the delay before event Index; the later delays stay as they were.
  void SetDelay(int Index, int NewDelay);
  // Deletes the selected event; the later events keep their time stamps. The same row, or
  // the new last one, is selected afterwards.
  void DeleteSelected();

  // While recording, the rows show their times and the floating buttons hide.
  void SetRecording(bool Recording);

  // The delay popup wants opening for an event (activation, link button).
  std::function<void(int Index)> OnEditDelay;
  // The delete button or the Delete key removed an event.
  std::function<void()> OnDeleted;

private:
  void PaintRow(Gdiplus::Graphics& Graphics, const TPaneRow& Row) const;

  TImageListView& FList;
  TListPane FPane{FList};
  std::unique_ptr<TCommandInput> FInput = std::make_unique<TCommandInput>();
  bool FRecording = false;
};
