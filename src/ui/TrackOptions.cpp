#include "ui/TrackOptions.h"

#include "environment/win32/SystemEnvironment.h"
#include "resources/Language.h"

TfrmRecordOptions::TfrmRecordOptions(HWND Owner, TConfigures& Settings, TInputSite& Input,
                                     TPlatform& Platform)
    : TForm({.Owner = Owner, .Caption = std::u16string(ProductTitle), .ClientSize = {320, 260}}),
      FSettings(Settings) {
  RecordHotkeyInput.CaptureHotkeys(Input, Platform);
  FormCreate();
  // Set up first: the rule applies to changes only, not to what the dialog opens with.
  cbxKey.OnClick = [this] { UpdateOK(); };
  cbxMouse.OnClick = [this] { cbxMouseClick(); };
  RecordHotkeyInput.OnHotkey = [this](TShortcutInput&, TKeyUtil) { UpdateOK(); };
  btnOK.OnClick = [this] { btnOKClick(); };
}

void TfrmRecordOptions::FormCreate() {
  SetClientSize(320, 260);
  SetCaption(ProductTitle);
  cbxKey.SetText(LookupText(u"Record Keys"));
  cbxMouse.SetText(LookupText(u"Record Mouse"));
  cbxMove.SetText(LookupText(u"Record Mouse Move"));
  lblHotkey.SetText(LookupText(u"Record Hotkey"));
  lblHoldHint.SetText(LookupText(u"HINT_HOLD_KEYS"));
  btnOK.SetText(LookupText(u"OK"));
  btnCancel.SetText(LookupText(u"Cancel"));
  cbxKey.SetChecked((FSettings.Record & RecordKeys) != 0);
  cbxMouse.SetChecked((FSettings.Record & RecordMouse) != 0);
  cbxMove.SetChecked((FSettings.Record & RecordMouseMove) != 0);
  cbxMove.SetEnabled(cbxMouse.Checked());
  const TKeyUtil hotkey = FSettings.RecordHotkey;
  RecordHotkeyInput.StoreHotKey(hotkey);
  RecordHotkeyInput.SetDescText(hotkey.ToString());
}

void TfrmRecordOptions::cbxMouseClick() {
  // The movement box keeps its tick while disabled; OK then stores no movement bit.
  cbxMove.SetEnabled(cbxMouse.Checked());
  UpdateOK();
}

void TfrmRecordOptions::UpdateOK() {
  // Movement alone does not count, because btnOKClick stores it only together with the mouse.
  const bool anything = cbxKey.Checked() || cbxMouse.Checked();
  btnOK.SetEnabled(anything && RecordHotkeyInput.HotKey().IsValid());
}

// TButton::Click calls this before it closes the form, so the settings are already written when
// ShowModal returns.
void TfrmRecordOptions::btnOKClick() {
  // Built up from zero, so no bit of the earlier setting survives.
  int32_t record = 0;
  if (cbxKey.Checked()) record |= RecordKeys;
  if (cbxMouse.Checked()) record |= RecordMouse;
  if (cbxMouse.Checked() && cbxMove.Checked()) record |= RecordMouseMove;
  FSettings.Record = record;
  FSettings.RecordHotkey = RecordHotkeyInput.HotKey().m_Value;
}
