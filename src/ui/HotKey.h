#pragma once
// The hotkey dialog: sets the trigger of one item, either a key combination captured by the
// hotkey recorder or a mouse button with modifier keys. A trigger that another item of the
// same profile already has is refused and the dialog stays open; the item changes only when
// the dialog ends with OK. A trigger that something else uses (Windows, another program,
// the default profile's item) is named in a warning under the controls, and still taken.
#include <windows.h>

#include <functional>
#include <string>

#include "controls/ShortcutControl.h"
#include "engine/InputSite.h"
#include "environment/win32/SystemEnvironment.h"
#include "model/HotkeyCode.h"
#include "model/ProfileDefines.h"
#include "platform/Platform.h"
#include "forms/MessageBox.h"
#include "forms/Controls.h"
#include "forms/Form.h"
#include "forms/Lists.h"

class TfrmHotKey : public TForm {
public:
  // The recorder runs through Input and Platform, which must outlive the dialog. The
  // message box is the program's own unless a test gives another.
  TfrmHotKey(HWND Owner, TInputSite& Input, TPlatform& Platform, TMessageBox MessageBox = AppMessageBox);

  // Shows Item's trigger. Items are the profile's items, among which the trigger must be
  // unique; Item may or may not be one of them. Both must outlive the dialog. After a modal
  // result of OK, Item.m_Hotkey holds the new trigger; otherwise Item is untouched.
  void InitForm(const THookItemList& Items, THookItem& Item);

  // The trigger the controls describe now.
  TKeyUtil HotKey() const;

  TRadioButton rbKey{*this, {.Bounds = {16, 20, 262, 17}, .GroupStart = true, .Checked = true}};
  TShortcutInput HotkeyInput{*this, {.Bounds = {34, 42, 244, 0}}};
  TRadioButton rbMouse{*this, {.Bounds = {16, 92, 262, 17}, .GroupStart = true}};
  TComboBox cmbMouseButton{*this, {.Bounds = {34, 114, 244, 21}}};
  TCheckBox cbxShift{*this, {.Bounds = {34, 152, 110, 17}, .Text = u"Shift"}};
  TCheckBox cbxCtrl{*this, {.Bounds = {156, 152, 110, 17}, .Text = u"Ctrl"}};
  TCheckBox cbxAlt{*this, {.Bounds = {34, 180, 110, 17}, .Text = u"Alt"}};
  TCheckBox cbxWin{*this, {.Bounds = {156, 180, 110, 17}, .Text = u"Win"}};
  // How to leave the dialog by keyboard, since every key tapped is a trigger.
  TLabel lblHoldHint{*this, {.Bounds = {16, 208, 262, 42}, .NoPrefix = true}};
  // No modal result: it closes the dialog only once the trigger is accepted.
  TButton btnOK{*this, {.Bounds = {122, 257, 75, 25}, .Default = true}};
  TButton btnCancel{*this, {.Bounds = {205, 257, 75, 25}, .Cancel = true, .ModalResult = TModalResult::Cancel}};
  // Made last, so that the other controls keep their identifiers.
  TLabel lblConflict{*this, {.Bounds = {16, 206, 262, 44}, .NoPrefix = true}};

  // The warning for a trigger: what else uses it; empty when nothing does. Unset, none.
  std::function<std::u16string(TKeyUtil Code)> DescribeConflict;

protected:
  bool HandleMessage(UINT Message, WPARAM wParam, LPARAM lParam, LRESULT& Result) override;

private:
  // The mouse list offers buttons 2 to 9: the left button cannot be a trigger.
  static constexpr int FirstButton = 2;
  static constexpr int LastButton = 9;

  void FormCreate();
  void FormShow();
  void TypeButtonClick(bool Mouse);
  // Checks the type's radio button, enables its controls and sets OK by the rule of the type.
  void ShowType(bool Mouse);
  void btnOKClick();
  // The warning for the trigger the controls describe now.
  void ShowConflict();
  bool IsDuplicate(TKeyUtil Code) const;

  TMessageBox FMessageBox;
  const THookItemList* FList = nullptr;
  THookItem* FItem = nullptr;
};
