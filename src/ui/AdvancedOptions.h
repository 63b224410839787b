#pragma once
// The send-mode dialog: how an item's input is delivered (THookItem::m_Mode).
// Each mode has an explanation icon beside it whose tip appears at once and stays up to a
// minute while the dialog exists. The caller creates it, places it (CenterOver), calls
// SetMode, shows it modally and reads GetMode whatever closed it.
#include <windows.h>

#include <array>
#include <string_view>

#include "controls/GraphicsGPImage.h"
#include "model/Kinds.h"
#include "forms/Controls.h"
#include "forms/Form.h"
#include "forms/ScopedWin.h"

// A radio button in the bold twin of its form's font, also after the form's DPI changed.
class TBoldRadioButton : public TRadioButton {
public:
  TBoldRadioButton(TForm& Form, const TRadioButtonArgs& Args);

private:
  void Rescaled() override;

  TFont FBoldFont;
};

// The program's tip timing set for as long as the object lives; the timing in force before
// comes back afterwards.
class THintTimingScope {
public:
  explicit THintTimingScope(THintTiming Timing);
  ~THintTimingScope();
  THintTimingScope(const THintTimingScope&) = delete;
  THintTimingScope& operator=(const THintTimingScope&) = delete;

private:
  THintTiming FPrevious;
};

class TfrmAdvanced : public TForm {
public:
  explicit TfrmAdvanced(HWND Owner);

  void SetMode(TSendMode Mode);
  TSendMode GetMode() const;
  // Centred over a window of the caller, within its monitor's work area.
  void CenterOver(HWND Control);

  // The icons come first: they must not join the radio buttons' group, which the arrow
  // keys walk.
  TGraphicsGPImage imgInputQueueTip{*this, {.Bounds = {0, 12, 24, 24}, .NoBorder = true}};
  TGraphicsGPImage imgInputQueueAlwaysTip{*this, {.Bounds = {0, 42, 24, 24}, .NoBorder = true}};
  TGraphicsGPImage imgWindowMessagesTip{*this, {.Bounds = {0, 72, 24, 24}, .NoBorder = true}};
  // Widths follow their texts (FormCreate).
  TBoldRadioButton rbInputQueue{*this, {.Bounds = {16, 16, 0, 17}, .GroupStart = true}};
  TRadioButton rbInputQueueAlways{*this, {.Bounds = {16, 46, 0, 17}}};
  TRadioButton rbWindowMessages{*this, {.Bounds = {16, 76, 0, 17}}};
  TButton btnOK{*this, {.Bounds = {0, 103, 75, 25}, .Default = true, .Cancel = true,
                          .ModalResult = TModalResult::OK}};

private:
  // A mode's radio button, its icon and the language ID of its text.
  struct TModeRow {
    TRadioButton& Radio;
    TGraphicsGPImage& Icon;
    std::u16string_view TextID;
  };
  std::array<TModeRow, 3> Rows();

  void FormCreate();
  // Each radio button as wide as its text, its icon beside it, the dialog as wide as they.
  void FitToTexts();

  // Tips that explain must not make the user wait, nor vanish while being read.
  THintTimingScope FHintTiming{{.Initial = 0, .AutoPop = 60000}};
};
