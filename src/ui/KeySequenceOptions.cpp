/*
 * Shows two bits of the settings' Mutikey as check boxes: FormCreate reads them when the dialog is
 * built, and a click on OK writes them back.
 */
#include "ui/KeySequenceOptions.h"

#include "environment/win32/SystemEnvironment.h"
#include "resources/Language.h"

TfrmKeySequenceOptions::TfrmKeySequenceOptions(HWND Owner, TConfigures& Settings)
    : TForm({.Owner = Owner, .Caption = std::u16string(ProductTitle), .ClientSize = {300, 160}}), FSettings(Settings) {
  btnOK.OnClick = [this] { btnOKClick(); };
  FormCreate();
}

void TfrmKeySequenceOptions::FormCreate() {
  SetClientSize(300, 160);
  SetCaption(ProductTitle);
  btnOK.SetText(LookupText(u"OK"));
  btnCancel.SetText(LookupText(u"Cancel"));
  cbxTime.SetText(LookupText(u"Record Delays"));
  cbxHookWindow.SetText(LookupText(u"Hook Window"));
  cbxTime.SetChecked((FSettings.Mutikey & MutikeyRecordDelays) != 0);
  cbxHookWindow.SetChecked((FSettings.Mutikey & MutikeyHookWindow) != 0);
}

void TfrmKeySequenceOptions::btnOKClick() {
  // Mutikey is written whole, not bit by bit: with both boxes clear it becomes 0.
  FSettings.Mutikey = (cbxTime.Checked() ? MutikeyRecordDelays : 0) | (cbxHookWindow.Checked() ? MutikeyHookWindow : 0);
}
