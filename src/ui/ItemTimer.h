#pragma once
// The delay popup: changes the delay before one recorded event of the item editor's event
// lists, live, and tells when the previous and the chosen event start. There is no undo:
// every change reaches the editor at once, and closing (OK, Enter, Esc) only ends the popup.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>

#include "forms/Controls.h"
#include "forms/Edits.h"
#include "forms/Form.h"

class TfrmItemTimer : public TForm {
public:
  explicit TfrmItemTimer(HWND Owner);

  // Event Index has the delay Time; the event before it starts at Start (0 for the first
  // event), both in milliseconds. Call before showing.
  void InitForm(int32_t Index, int32_t Start, int32_t Time);
  // Horizontally centred under a row given in screen pixels, its top at the row's bottom.
  void PlaceUnder(const RECT& Row);
  // The delay chosen now.
  int32_t Delay() const { return UpDown.Position(); }

  // Every change of the delay once the popup is shown: the event's index and its new delay.
  std::function<void(int32_t Index, int32_t NewTime)> OnTimerChanged;

  TLabel lblTitle{*this, {.Bounds = {8, 8, 264, 14}}};
  TEdit edDelay{*this, {.Bounds = {8, 26, 110, 21}, .Text = u"0", .DigitsOnly = true}};
  TUpDown UpDown{*this, edDelay, {.Min = 0, .Max = 10'000'000, .Position = 0, .Increment = 100}};
  TLabel lblMilliseconds{*this, {.Bounds = {124, 30, 70, 14}}};
  TButton btnOK{*this, {.Bounds = {197, 24, 75, 25}, .Default = true, .Cancel = true, .ModalResult = TModalResult::OK}};
  TLabel lblTips{*this, {.Bounds = {8, 58, 264, 34}, .NoPrefix = true}};

protected:
  bool HandleMessage(UINT Message, WPARAM wParam, LPARAM lParam, LRESULT& Result) override;

private:
  void FormCreate();
  void DelayChange();
  void ShowTips(int32_t Delay);

  bool FLoading = true;
  int32_t FIndex = 0;
  int32_t FStartTime = 0;
  std::u16string FTipsFormat;
};
