#include "ui/Options.h"

#include "resources/Language.h"
#include "environment/win32/SystemEnvironment.h"
#include "forms/ScopedWin.h"

namespace {

std::u16string ProgramPath() {
  std::wstring path(MAX_PATH, L'\0');
  // A result as long as the buffer means the path was cut short, so the size doubles, from 260 to
  // 520 and so on. A failed call gives 0 and ends the loop with an empty string.
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length < path.size()) {
      path.resize(length);
      return FromWide(path);
    }
    path.resize(path.size() * 2);  // cut short: a long path
  }
}

}  // namespace

std::u16string AutoStartCommandLine() { return u"\"" + ProgramPath() + u"\" /StartUp"; }

std::u16string TRunKeyAutoStart::Register(const std::u16string& CommandLine) {
  TRegistryKey key;
  LSTATUS status = RegCreateKeyExW(HKEY_CURRENT_USER, KeyPath, 0, nullptr, 0, KEY_SET_VALUE, nullptr, key.Receive(),
                                   nullptr);
  if (status == ERROR_SUCCESS) {
    const std::wstring value = ToWide(CommandLine);
    // The size is in bytes and includes the terminating null: 10 characters give (10 + 1) * 2 =
    // 22.
    status = RegSetValueExW(key.Get(), ValueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                            static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
  }
  return status == ERROR_SUCCESS ? std::u16string() : SystemErrorText(static_cast<uint32_t>(status));
}

void TRunKeyAutoStart::Unregister() {
  TRegistryKey key;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, KeyPath, 0, nullptr, 0, KEY_SET_VALUE, nullptr, key.Receive(), nullptr) ==
      ERROR_SUCCESS) {
    RegDeleteValueW(key.Get(), ValueName);
  }
}

// Without a given AutoStart the reference binds to the dialog's own FRunKey, which is declared
// before it.
TfrmOptions::TfrmOptions(HWND Owner, TConfigures& Settings, TAutoStart* AutoStart, TMessageBox MessageBox)
    : TForm({.Owner = Owner, .Caption = std::u16string(ProductTitle), .ClientSize = {272, 144}}),
      FSettings(Settings),
      FAutoStart(AutoStart != nullptr ? *AutoStart : FRunKey),
      FMessageBox(std::move(MessageBox)) {
  btnOK.OnClick = [this] { btnOKClick(); };
  FormCreate();
}

void TfrmOptions::FormCreate() {
  SetClientSize(272, 144);
  SetCaption(ProductTitle);
  btnOK.SetText(LookupText(u"OK"));
  btnCancel.SetText(LookupText(u"Cancel"));
  cbxStartUp.SetText(LookupText(u"StartUp"));
  cbxTray.SetText(LookupText(u"Minimize to tray"));
  cbxStartUp.SetChecked(FSettings.StartUp);
  cbxTray.SetChecked(FSettings.Tray);
}

void TfrmOptions::btnOKClick() {
  FSettings.StartUp = cbxStartUp.Checked();
  FSettings.Tray = cbxTray.Checked();
  if (!FSettings.StartUp) {
    FAutoStart.Unregister();
    return;
  }
  if (const std::u16string error = FAutoStart.Register(AutoStartCommandLine()); !error.empty()) {
    FMessageBox(error, MB_OK | MB_ICONERROR);
  }
}
