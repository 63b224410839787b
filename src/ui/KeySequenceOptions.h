#pragma once
// The multi-key recording options: whether the pauses between keys are recorded and
// whether other programs are kept from the keyboard while recording. The settings' Mutikey
// changes only when the dialog ends with OK.
#include <windows.h>

#include "model/Settings.h"
#include "forms/Controls.h"
#include "forms/Form.h"

class TfrmKeySequenceOptions : public TForm {
public:
  // Settings must outlive the dialog.
  TfrmKeySequenceOptions(HWND Owner, TConfigures& Settings);

  TCheckBox cbxTime{*this, {.Bounds = {16, 24, 268, 17}}};
  TCheckBox cbxHookWindow{*this, {.Bounds = {16, 47, 268, 35}, .WordWrap = true}};
  TButton btnOK{*this, {.Bounds = {136, 127, 75, 25}, .Default = true, .ModalResult = TModalResult::OK}};
  TButton btnCancel{*this, {.Bounds = {217, 127, 75, 25}, .Cancel = true, .ModalResult = TModalResult::Cancel}};

private:
  void FormCreate();
  void btnOKClick();

  TConfigures& FSettings;
};
