#pragma once
// The track recording options: what a track records (keys, mouse buttons and wheel,
// pointer movement) and the hotkey that starts and stops it. The settings' Record and
// RecordHotkey change only when the dialog ends with OK.
#include <windows.h>

#include "controls/ShortcutControl.h"
#include "engine/InputSite.h"
#include "model/Settings.h"
#include "platform/Platform.h"
#include "forms/Controls.h"
#include "forms/Form.h"

class TfrmRecordOptions : public TForm {
public:
  // The hotkey recorder runs through Input and Platform; Settings hold the options. All
  // must outlive the dialog.
  TfrmRecordOptions(HWND Owner, TConfigures& Settings, TInputSite& Input, TPlatform& Platform);

  TCheckBox cbxKey{*this, {.Bounds = {16, 24, 288, 17}}};
  TCheckBox cbxMouse{*this, {.Bounds = {16, 64, 288, 17}}};
  TCheckBox cbxMove{*this, {.Bounds = {40, 87, 264, 30}, .WordWrap = true}};
  TLabel lblHotkey{*this, {.Bounds = {16, 152, 288, 14}}};
  TShortcutInput RecordHotkeyInput{*this, {.Bounds = {40, 171, 185, 0}}};
  TLabel lblHoldHint{*this, {.Bounds = {16, 196, 288, 28}, .NoPrefix = true}};
  TButton btnOK{*this, {.Bounds = {156, 227, 75, 25}, .Default = true, .ModalResult = TModalResult::OK}};
  TButton btnCancel{*this, {.Bounds = {237, 227, 75, 25}, .Cancel = true, .ModalResult = TModalResult::Cancel}};

private:
  void FormCreate();
  void btnOKClick();
  void cbxMouseClick();
  // OK needs something to record and a hotkey with a key.
  void UpdateOK();

  TConfigures& FSettings;
};
