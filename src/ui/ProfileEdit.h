#pragma once
// The profile editor: the name of a profile and the programs it applies to. It never
// changes a profile itself: after OK the caller reads edName and lstApplications and applies them.
// OK can be pressed only while the list holds a program, and only after something changed.
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "controls/GraphicsSpeedButton.h"
#include "model/ProfileDefines.h"
#include "forms/Controls.h"
#include "forms/Edits.h"
#include "forms/Form.h"
#include "forms/Lists.h"

// The name the shell shows for a file; empty when the shell cannot resolve it.
std::u16string FileDisplayName(const std::u16string& FileName);

class TfrmProfileEdit : public TForm {
public:
  // Needs the program's image set (Images()) for its two image buttons.
  explicit TfrmProfileEdit(HWND Owner);

  // Fills the dialog from the profile: its name, then its programs in order.
  void InitForm(const THookProfile& Profile);

  TLabel lblName{*this, {.Bounds = {16, 14, 516, 15}}};
  TEdit edName{*this, {.Bounds = {16, 32, 516, 21}, .MaxLength = 100}};
  TLabel lblApplications{*this, {.Bounds = {16, 66, 476, 15}}};
  // Full paths; the first decides the profile's icon.
  TListBox lstApplications{*this, {.Bounds = {16, 84, 476, 216}}};
  TGraphicsSpeedButton btnAdd{*this, {.Bounds = {502, 84, 30, 30}}};
  TGraphicsSpeedButton btnRemove{*this, {.Bounds = {502, 118, 30, 30}}};
  TButton btnOK{*this, {.Bounds = {376, 314, 75, 25}, .Default = true, .ModalResult = TModalResult::OK}};
  TButton btnCancel{*this, {.Bounds = {457, 314, 75, 25}, .Cancel = true, .ModalResult = TModalResult::Cancel}};

  // The program files chosen to add, in order; empty when cancelled. The system's open
  // dialog unless a test puts another chooser here.
  std::function<std::vector<std::u16string>()> OpenDialog1;

private:
  void FormCreate();
  void btnAddClick();
  void btnRemoveClick();
  void AddApplication(const std::u16string& FileName);
  bool HasApplication(const std::u16string& FileName) const;
  // OK needs a program in the list.
  void UpdateOK();
};
