#include "ui/HotKey.h"

#include <array>
#include <utility>

#include "environment/Product.h"
#include "resources/Language.h"

namespace {

// The check boxes of a mouse trigger and the modifier bit each one stands for.
constexpr std::array<std::pair<TCheckBox TfrmHotKey::*, uint32_t>, 4> ModifierBoxes = {{
    {&TfrmHotKey::cbxShift, ModifierShift},
    {&TfrmHotKey::cbxCtrl, ModifierControl},
    {&TfrmHotKey::cbxAlt, ModifierAlt},
    {&TfrmHotKey::cbxWin, ModifierWindows},
}};

}  // namespace

TfrmHotKey::TfrmHotKey(HWND Owner, TInputSite& Input, TPlatform& Platform, TMessageBox MessageBox)
    : TForm({.Owner = Owner, .Caption = std::u16string(ProductTitle), .ClientSize = {294, 294}}),
      FMessageBox(std::move(MessageBox)) {
  HotkeyInput.CaptureHotkeys(Input, Platform);
  HotkeyInput.OnHotkey = [this](TShortcutInput&, TKeyUtil Code) {
    btnOK.SetEnabled(Code.IsValid());
    ShowConflict();
  };
  cmbMouseButton.OnChange = [this] { ShowConflict(); };
  for (const auto& [box, bit] : ModifierBoxes) (this->*box).OnClick = [this] { ShowConflict(); };
  rbKey.OnClick = [this] { TypeButtonClick(false); };
  rbMouse.OnClick = [this] { TypeButtonClick(true); };
  btnOK.OnClick = [this] { btnOKClick(); };
  FormCreate();
}

void TfrmHotKey::FormCreate() {
  SetClientSize(294, 294);
  SetCaption(ProductTitle);
  btnOK.SetText(LookupText(u"OK"));
  btnCancel.SetText(LookupText(u"Cancel"));
  rbKey.SetText(LookupText(u"Hotkey"));
  rbMouse.SetText(LookupText(u"Mouse Button"));
  lblHoldHint.SetText(LookupText(u"HINT_HOLD_KEYS"));
  // Entry n names button n; a list too short fails here, as any short list does.
  const std::vector<std::u16string>& names = LookupList(u"MOUSE_BUTTONS");
  std::vector<std::u16string> buttons;
  for (int button = FirstButton; button <= LastButton; ++button) buttons.push_back(names.at(button));
  cmbMouseButton.SetItems(buttons);
  cmbMouseButton.SetItemIndex(0);
  ShowType(false);
}

void TfrmHotKey::InitForm(const THookItemList& Items, THookItem& Item) {
  FList = &Items;
  FItem = &Item;
  const TKeyUtil code = Item.m_Hotkey;
  if (code.IsMouse()) {
    const int index = code.ButtonIndex() - FirstButton;
    // A button the list does not offer (the left button, or a number from a damaged file)
    // opens at the first entry rather than with nothing chosen.
    cmbMouseButton.SetItemIndex(index >= 0 && index < cmbMouseButton.Count() ? index : 0);
    for (const auto& [box, bit] : ModifierBoxes) (this->*box).SetChecked((code.m_Value & bit) != 0);
  } else {
    HotkeyInput.StoreHotKey(code);
    HotkeyInput.SetDescText(code.ToString());
  }
  ShowType(code.IsMouse());
}

TKeyUtil TfrmHotKey::HotKey() const {
  if (rbKey.Checked()) return HotkeyInput.HotKey();
  uint32_t code = MouseFlag | static_cast<uint32_t>(cmbMouseButton.ItemIndex() + FirstButton);
  for (const auto& [box, bit] : ModifierBoxes) code |= (this->*box).Checked() ? bit : 0;
  return code;
}

bool TfrmHotKey::HandleMessage(UINT Message, WPARAM wParam, LPARAM lParam, LRESULT&) {
  // Before showing would give the focus to the first control, a radio button that may not
  // even be the chosen one; the chosen type's control takes it instead.
  if (Message == WM_SHOWWINDOW && wParam != FALSE && lParam == 0) FormShow();
  return false;
}

void TfrmHotKey::FormShow() {
  if (rbKey.Checked()) {
    FocusControl(HotkeyInput);
  } else {
    FocusControl(cmbMouseButton);
  }
}

void TfrmHotKey::ShowType(bool Mouse) {
  rbKey.SetChecked(!Mouse);
  rbMouse.SetChecked(Mouse);
  HotkeyInput.SetEnabled(!Mouse);
  cmbMouseButton.SetEnabled(Mouse);
  for (const auto& [box, bit] : ModifierBoxes) (this->*box).SetEnabled(Mouse);
  btnOK.SetEnabled(Mouse || HotkeyInput.HotKey().IsValid());
  ShowConflict();
}

void TfrmHotKey::ShowConflict() {
  const TKeyUtil code = HotKey();
  lblConflict.SetText(DescribeConflict && code.IsValid() ? DescribeConflict(code) : std::u16string());
}

void TfrmHotKey::TypeButtonClick(bool Mouse) {
  ShowType(Mouse);
  FormShow();
}

bool TfrmHotKey::IsDuplicate(TKeyUtil Code) const {
  for (const std::unique_ptr<THookItem>& item : FList->FList) {
    if (item.get() != FItem && item->m_Hotkey == Code) return true;
  }
  return false;
}

void TfrmHotKey::btnOKClick() {
  if (FItem == nullptr) return;  // not initialised: no item to set
  const TKeyUtil code = HotKey();
  if (IsDuplicate(code)) {
    FMessageBox(LookupText(u"DUP_HOTKEY"), MB_OK | MB_ICONERROR);
    return;
  }
  FItem->m_Hotkey = code;
  Close(TModalResult::OK);
}
