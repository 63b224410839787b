#pragma once
// The options dialog: run at log-on, minimise to tray. Every OK brings the autostart entry
// in line with the first option, whether or not anything changed; Cancel changes nothing.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "environment/win32/SystemEnvironment.h"
#include "model/Settings.h"
#include "platform/win32/SystemErrorText.h"
#include "forms/MessageBox.h"
#include "forms/Controls.h"
#include "forms/Form.h"

// The per-user entry that starts the program at log-on.
class TAutoStart {
public:
  virtual ~TAutoStart() = default;
  // Registers the command line; on failure returns the system's text for it.
  virtual std::u16string Register(const std::u16string& CommandLine) = 0;
  // Removes the entry; an entry that is not there, or cannot be removed, is no error.
  virtual void Unregister() = 0;
};

// The value "Corvanta Tapwell" under HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Run.
class TRunKeyAutoStart final : public TAutoStart {
public:
  static constexpr wchar_t KeyPath[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
  static constexpr wchar_t ValueName[] = L"Corvanta Tapwell";

  std::u16string Register(const std::u16string& CommandLine) override;
  void Unregister() override;
};

// The program file in quotes, then " /StartUp": how Windows starts it minimised at log-on.
std::u16string AutoStartCommandLine();

class TfrmOptions : public TForm {
public:
  // Settings must outlive the dialog. AutoStart and the message box are the program's own
  // unless a test gives others.
  TfrmOptions(HWND Owner, TConfigures& Settings, TAutoStart* AutoStart = nullptr, TMessageBox MessageBox = AppMessageBox);

  TCheckBox cbxStartUp{*this, {.Bounds = {16, 16, 240, 17}, .Text = u"Run this program when Windows starts"}};
  TCheckBox cbxTray{*this, {.Bounds = {16, 44, 240, 17}}};
  TButton btnOK{*this, {.Bounds = {100, 104, 75, 25}, .Default = true, .ModalResult = TModalResult::OK}};
  TButton btnCancel{*this, {.Bounds = {183, 104, 75, 25}, .Cancel = true, .ModalResult = TModalResult::Cancel}};

private:
  void FormCreate();
  void btnOKClick();

  TConfigures& FSettings;
  TRunKeyAutoStart FRunKey;
  TAutoStart& FAutoStart;
  TMessageBox FMessageBox;
};
