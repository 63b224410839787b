/*
 * Changes one recorded delay live. InitForm stores the event's index and start and puts the delay
 * into the up-down; after that each change of the edit runs DelayChange, which reports the new
 * delay and rewrites the hint. FLoading holds changes back until the popup shows, so InitForm has
 * to come first.
 */
#include "ui/ItemTimer.h"

#include "environment/win32/SystemEnvironment.h"
#include "resources/Language.h"

TfrmItemTimer::TfrmItemTimer(HWND Owner)
    : TForm({.Owner = Owner, .Caption = std::u16string(ProductTitle), .ClientSize = {280, 100}, .Kind = TFormKind::Popup}) {
  // A step of the arrows rewrites the edit's text, so the edit's change covers both.
  edDelay.OnChange = [this] { DelayChange(); };
  FormCreate();
}

void TfrmItemTimer::FormCreate() {
  SetClientSize(280, 100);
  SetCaption(ProductTitle);
  lblTitle.SetText(LookupText(u"Delay between event"));
  lblMilliseconds.SetText(LookupText(u"Milliseconds"));
  btnOK.SetText(LookupText(u"OK"));
  FTipsFormat = LookupText(u"Action Time Hint");
  FLoading = true;
}

void TfrmItemTimer::InitForm(int32_t Index, int32_t Start, int32_t Time) {
  FIndex = Index;
  FStartTime = Start;
  UpDown.SetPosition(Time);
  ShowTips(Time);
}

void TfrmItemTimer::PlaceUnder(const RECT& Row) {
  RECT window{};
  GetWindowRect(Handle(), &window);
  const int width = window.right - window.left;
  SetPosition(Row.left + (Row.right - Row.left - width) / 2, Row.bottom);
}

bool TfrmItemTimer::HandleMessage(UINT Message, WPARAM wParam, LPARAM lParam, LRESULT&) {
  // From now on every change is the user's and reaches the editor.
  if (Message == WM_SHOWWINDOW && wParam != FALSE && lParam == 0) FLoading = false;
  return false;
}

void TfrmItemTimer::DelayChange() {
  if (FLoading) return;
  const int32_t delay = UpDown.Position();
  if (OnTimerChanged) OnTimerChanged(FIndex, delay);
  ShowTips(delay);
}

void TfrmItemTimer::ShowTips(int32_t Delay) {
  const double start = FStartTime;
  const double chosen = start + Delay;
  // Start 1500 and delay 250 give 1500, 1.5, 1750 and 1.75; the doubles keep the fractions of a
  // second.
  lblTips.SetText(FormatNumbers(FTipsFormat, {start, start / 1000, chosen, chosen / 1000}));
}
