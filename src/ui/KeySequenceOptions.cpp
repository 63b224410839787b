#include "ui/KeySequenceOptions.h"

#include "environment/win32/SystemEnvironment.h"
#include "persistence/SettingsFile.h"
#include "resources/Language.h"

TfrmKeySequenceOptions::TfrmKeySequenceOptions(HWND Owner)
    : TForm({.Owner = Owner, .Caption = std::u16string(ProductTitle), .ClientSize = {300, 160}}) {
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
  cbxTime.SetChecked((Configures.Mutikey & MutikeyRecordDelays) != 0);
  cbxHookWindow.SetChecked((Configures.Mutikey & MutikeyHookWindow) != 0);
}

void TfrmKeySequenceOptions::btnOKClick() {
  Configures.Mutikey = (cbxTime.Checked() ? MutikeyRecordDelays : 0) | (cbxHookWindow.Checked() ? MutikeyHookWindow : 0);
}
