#include "ui/AdvancedOptions.h"

#include <algorithm>
#include <string>

#include "environment/win32/SystemEnvironment.h"
#include "resources/win32/ImageResource.h"
#include "resources/Language.h"
#include "forms/Radio.h"

namespace {

// The room a radio button needs beside its text: the mark and the gap after it.
constexpr int RadioMarkRoom = 24;
// From a radio button's right edge to its icon; from the rightmost icon's left edge to the
// dialog's right edge; and the OK button's margin, which lines it up with that icon's right.
constexpr int IconGap = 4;
constexpr int RightRoom = 40;
constexpr int ButtonRightMargin = 16;

TFont BoldTwin(HFONT Font) {
  LOGFONTW font{};
  GetObjectW(Font, sizeof font, &font);
  font.lfWeight = FW_BOLD;
  return TFont(CreateFontIndirectW(&font));
}

}  // namespace

TBoldRadioButton::TBoldRadioButton(TForm& Form, const TRadioButtonArgs& Args) : TRadioButton(Form, Args) {
  Rescaled();  // the base class gave it the plain font, before this class existed
}

void TBoldRadioButton::Rescaled() {
  TFont bold = BoldTwin(Form().Font());
  SendMessageW(Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(bold.Get()), TRUE);
  FBoldFont = std::move(bold);  // the old one only now that no control uses it
}

THintTimingScope::THintTimingScope(THintTiming Timing) : FPrevious(HintTiming()) { SetHintTiming(Timing); }

THintTimingScope::~THintTimingScope() { SetHintTiming(FPrevious); }

TfrmAdvanced::TfrmAdvanced(HWND Owner)
    : TForm({.Owner = Owner, .ClientSize = {360, 140}}) {
  FormCreate();
}

std::array<TfrmAdvanced::TModeRow, 3> TfrmAdvanced::Rows() {
  return {{{rbInputQueue, imgInputQueueTip, u"Simulate Type"},
           {rbInputQueueAlways, imgInputQueueAlwaysTip, u"Simulate Type2"},
           {rbWindowMessages, imgWindowMessagesTip, u"Window Message Mode"}}};
}

void TfrmAdvanced::FormCreate() {
  SetCaption(ProductTitle);
  for (const TModeRow& row : Rows()) {
    row.Radio.SetText(LookupText(row.TextID));
    row.Icon.SetImage(&Images().Image(TImage::Comment));
    row.Icon.SetHint(LookupText(std::u16string(row.TextID) + u" Tips"));
  }
  btnOK.SetText(LookupText(u"OK"));
  FitToTexts();
}

void TfrmAdvanced::FitToTexts() {
  int iconsLeft = 0;
  for (const TModeRow& row : Rows()) {
    TBounds radio = row.Radio.Bounds();
    radio.Width = TextWidth(row.Radio) + RadioMarkRoom;
    row.Radio.SetBounds(radio);
    TBounds icon = row.Icon.Bounds();
    icon.Left = radio.Left + radio.Width + IconGap;
    row.Icon.SetBounds(icon);
    iconsLeft = std::max(iconsLeft, icon.Left);
  }
  const int width = iconsLeft + RightRoom;
  SetClientSize(width, ClientSize().cy);
  TBounds button = btnOK.Bounds();
  button.Left = width - ButtonRightMargin - button.Width;
  btnOK.SetBounds(button);
}

// The radio buttons stand for the send modes in their order.
void TfrmAdvanced::SetMode(TSendMode Mode) { SetRadioIndex(Handle(), static_cast<int>(KindIndex(Mode))); }

TSendMode TfrmAdvanced::GetMode() const {
  return SendModeFromFile(GetRadioIndex(Handle())).value_or(TSendMode::InputQueue);
}

void TfrmAdvanced::CenterOver(HWND Control) {
  RECT around{};
  GetWindowRect(Control, &around);
  RECT own{};
  GetWindowRect(Handle(), &own);
  const int width = own.right - own.left, height = own.bottom - own.top;
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromWindow(Control, MONITOR_DEFAULTTONEAREST), &monitor);
  const RECT& area = monitor.rcWork;
  const int left = around.left + (around.right - around.left - width) / 2;
  const int top = around.top + (around.bottom - around.top - height) / 2;
  SetPosition(std::clamp(left, static_cast<int>(area.left), std::max<int>(area.left, area.right - width)),
              std::clamp(top, static_cast<int>(area.top), std::max<int>(area.top, area.bottom - height)));
}
