#pragma once
// A recorded command: the key sequence (keys only, recorded until the stop button) or the
// playback track (keys and mouse, between two presses of the record hotkey). The events are
// edited in a private copy: their delays through a popup, single events deleted, the whole
// list recorded anew; a cancelled recording gives back the list as it was just before.
#include "controls/GraphicsSpeedButton.h"
#include "controls/ImageListView.h"
#include "controls/LinkSpeedButton.h"
#include "controls/RowPaint.h"
#include "ui/ItemEvents.h"
#include "ui/RecordingWindow.h"
#include "ui/itemedit/ItemPage.h"
#include "ui/itemedit/NameBox.h"
#include "ui/itemedit/RepeatGroup.h"
#include "forms/Controls.h"
#include "forms/Menus.h"

class TEventsPage final : public TItemPage {
public:
  // Mode: how the page's events are recorded.
  TEventsPage(TItemPageSite& Site, TPage& Sheet, TRecordMode Mode);

  void Load(const THookItem& Item) override;
  bool IsComplete() const override { return FEvents.Count() > 0; }
  void Save(THookItem& Item) override;
  void OfferSendMode(bool Offered) override { Repeat.OfferSendMode(Offered); }
  const TControl* WheelTarget() const override { return &lvwEvents; }

  const TItemEventList& Events() const { return FEvents; }
  // The delay popup changed the delay before event Index.
  void OnTimerChanged(int Index, int NewTime);

  TNameBox Name{Form(), Sheet()};
  TImageListView lvwEvents{Form(), {.Bounds = {12, 68, 376, 300}, .ItemHeight = 36,
                                    .CustomDrawItem = OwnerPaintsRows(), .Parent = &Sheet()}};
  TLinkSpeedButton btnEventTime{Form(), {.Bounds = {0, 0, 60, 18}, .Parent = &lvwEvents, .TabStop = false}};
  TGraphicsSpeedButton btnDeleteEvent{Form(), {.Bounds = {0, 0, 28, 28}, .Parent = &lvwEvents, .TabStop = false}};
  TButton btnRecord{Form(), {.Bounds = {12, 378, 184, 27}, .Parent = &Sheet()}};
  TButton btnRecordOptions{Form(), {.Bounds = {204, 378, 184, 27}, .Parent = &Sheet()}};
  TRepeatGroup Repeat{Site(), Sheet(), false};
  // A row's menu: change its delay, delete it.
  TPopupMenu mnuEvent{Form().Handle()};

private:
  void EditDelay(int Index);
  void DeleteSelected();
  void Record();
  void ShowRecordOptions();

  TRecordMode FMode;
  TItemEventList FEvents{lvwEvents, btnEventTime, btnDeleteEvent};
};
