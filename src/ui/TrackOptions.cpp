#include "ui/TrackOptions.h"

#include "environment/win32/SystemEnvironment.h"
#include "persistence/SettingsFile.h"
#include "resources/Language.h"

TfrmRecordOptions::TfrmRecordOptions(HWND Owner, THookDispatcher& Dispatcher, TPlatform& Platform)
    : TForm({.Owner = Owner, .Caption = std::u16string(ProductTitle), .ClientSize = {320, 260}}),
      FDispatcher(Dispatcher) {
  CaptureHotkeysWhileFocused(ShortcutInput1, Dispatcher, Platform);
  // Hidden by the end of its modal loop, the input keeps the focus and so never exits.
  OnClose = [this] { ShortcutInput1.StopCapture(); };
  FormCreate();
  // Set up first: the rule applies to changes only, not to what the dialog opens with.
  cbxKey.OnClick = [this] { UpdateOK(); };
  cbxMouse.OnClick = [this] { cbxMouseClick(); };
  ShortcutInput1.OnHotkey = [this](TShortcutInput&, TKeyUtil) { UpdateOK(); };
  btnOK.OnClick = [this] { btnOKClick(); };
}

void TfrmRecordOptions::FormCreate() {
  SetClientSize(320, 260);
  SetCaption(ProductTitle);
  cbxKey.SetText(LookupText(u"Record Keys"));
  cbxMouse.SetText(LookupText(u"Record Mouse"));
  cbxMove.SetText(LookupText(u"Record Mouse Move"));
  lblHotkey.SetText(LookupText(u"Record Hotkey"));
  btnOK.SetText(LookupText(u"OK"));
  btnCancel.SetText(LookupText(u"Cancel"));
  cbxKey.SetChecked((Configures.Record & RecordKeys) != 0);
  cbxMouse.SetChecked((Configures.Record & RecordMouse) != 0);
  cbxMove.SetChecked((Configures.Record & RecordMouseMove) != 0);
  cbxMove.SetEnabled(cbxMouse.Checked());
  const TKeyUtil hotkey = Configures.RecordHotkey;
  ShortcutInput1.StoreHotKey(hotkey);
  ShortcutInput1.SetDescText(hotkey.ToString());
}

void TfrmRecordOptions::cbxMouseClick() {
  // The movement box keeps its tick while disabled; OK then stores no movement bit.
  cbxMove.SetEnabled(cbxMouse.Checked());
  UpdateOK();
}

void TfrmRecordOptions::UpdateOK() {
  const bool anything = cbxKey.Checked() || cbxMouse.Checked();
  btnOK.SetEnabled(anything && ShortcutInput1.HotKey().IsValid());
}

void TfrmRecordOptions::btnOKClick() {
  int32_t record = 0;
  if (cbxKey.Checked()) record |= RecordKeys;
  if (cbxMouse.Checked()) record |= RecordMouse;
  if (cbxMouse.Checked() && cbxMove.Checked()) record |= RecordMouseMove;
  Configures.Record = record;
  Configures.RecordHotkey = ShortcutInput1.HotKey().m_Value;
}
