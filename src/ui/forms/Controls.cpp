/*
 * Wraps the standard Win32 controls so that a form can create, scale and hear from them. The
 * TControl constructor registers with the form, creates the child window and stores the object's
 * address in it; FromHandle reads that address back when the form routes a WM_COMMAND. The form
 * then calls Command, which each clickable class turns into OnClick. Text, check mark and enabled
 * state are kept by the window alone, so there is no copy to fall out of step.
 */
#include "ui/forms/Controls.h"

#include <stdexcept>

#include "shell/Functions.h"

// ---- TControl ----

TControl::TControl(TForm& Form, const wchar_t* ClassName, DWORD Style, const TBounds& Bounds,
                   std::u16string_view Text)
    : FForm(Form), FId(Form.AddControl(*this)), FBounds(Bounds) {
  // Created without a size, since Rescale below sets both place and font. The id goes in through
  // the menu parameter, as Win32 expects for child windows.
  const HWND window = CreateWindowExW(0, ClassName, ToWide(Text).c_str(), WS_CHILD | WS_VISIBLE | Style, 0, 0, 0, 0,
                                      Form.Handle(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(FId)),
                                      GetModuleHandleW(nullptr), nullptr);
  if (window == nullptr) {
    // The destructor does not run when a constructor throws, so the form's list would keep a
    // dangling pointer without this.
    Form.RemoveControl(*this);
    throw std::runtime_error("a control could not be created");
  }
  FWindow.Reset(window);
  SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  Rescale();
}

TControl::~TControl() { FForm.RemoveControl(*this); }  // FWindow then destroys the window

TControl* TControl::FromHandle(HWND Window) {
  // Only windows of our forms: another program's child (or a control of a common-dialog)
  // keeps its own meaning for GWLP_USERDATA.
  if (Window == nullptr || TForm::FromHandle(GetAncestor(Window, GA_ROOT)) == nullptr) return nullptr;
  // Null also for a child window in which no address was stored.
  return reinterpret_cast<TControl*>(GetWindowLongPtrW(Window, GWLP_USERDATA));
}

std::u16string TControl::Text() const {
  // The reported length leaves out the terminator and may be larger than the real one, hence the
  // extra place and the second resize: "OK" gets a buffer of 3 and ends with 2 characters.
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(Handle())) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(Handle(), text.data(), static_cast<int>(text.size()))));
  return FromWide(text);
}

void TControl::SetText(std::u16string_view Text) { SetWindowTextW(Handle(), ToWide(Text).c_str()); }

bool TControl::Enabled() const { return IsWindowEnabled(Handle()) != FALSE; }

void TControl::SetEnabled(bool Enabled) { EnableWindow(Handle(), Enabled); }

// Reads the control's own flag; IsWindowVisible would also give false while the form is still
// hidden.
bool TControl::Visible() const { return (GetWindowLongW(Handle(), GWL_STYLE) & WS_VISIBLE) != 0; }

void TControl::SetVisible(bool Visible) { ShowWindow(Handle(), Visible ? SW_SHOWNA : SW_HIDE); }

void TControl::SetBounds(const TBounds& Bounds) {
  FBounds = Bounds;
  Rescale();
}

// Works from the stored 96 DPI bounds each time, so rounding does not add up over several changes:
// a left of 16 is 24 at 144 DPI. The window only borrows the font, so the form must keep it alive.
void TControl::Rescale() {
  SetWindowPos(Handle(), nullptr, FForm.Scale(FBounds.Left), FForm.Scale(FBounds.Top), FForm.Scale(FBounds.Width),
               FForm.Scale(FBounds.Height), SWP_NOZORDER | SWP_NOACTIVATE);
  SendMessageW(Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(FForm.Font()), TRUE);
}

// ---- TButton ----

TButton::TButton(TForm& Form, const TButtonArgs& Args)
    : TControl(Form, L"BUTTON", BS_PUSHBUTTON | WS_GROUP | (Args.TabStop ? WS_TABSTOP : 0), Args.Bounds, Args.Text),
      ModalResult(Args.ModalResult) {
  // These need the id and the window, which the base constructor has provided by now.
  if (Args.Default) Form.SetDefaultButton(*this);
  if (Args.Cancel) Form.SetCancelButton(*this);
}

void TButton::Click() {
  if (OnClick) OnClick();
  // Read after OnClick, so a handler can still change it, and must not destroy the button.
  if (ModalResult != TModalResult::None) Form().Close(ModalResult);
}

void TButton::Command(WORD Code) {
  if (Code == BN_CLICKED) Click();
}

// ---- TCheckBox ----

TCheckBox::TCheckBox(TForm& Form, const TCheckBoxArgs& Args)
    : TControl(Form, L"BUTTON", BS_AUTOCHECKBOX | WS_GROUP | (Args.TabStop ? WS_TABSTOP : 0), Args.Bounds,
               Args.Text) {
  SetChecked(Args.Checked);
}

bool TCheckBox::Checked() const { return SendMessageW(Handle(), BM_GETCHECK, 0, 0) == BST_CHECKED; }

void TCheckBox::SetChecked(bool Checked) {
  SendMessageW(Handle(), BM_SETCHECK, Checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void TCheckBox::Command(WORD Code) {
  // The automatic style has already switched the tick, so Checked gives the new state inside
  // OnClick.
  if (Code == BN_CLICKED && OnClick) OnClick();
}

// ---- TRadioButton ----

TRadioButton::TRadioButton(TForm& Form, const TRadioButtonArgs& Args)
    : TControl(Form, L"BUTTON", BS_AUTORADIOBUTTON | (Args.GroupStart ? WS_GROUP | WS_TABSTOP : 0), Args.Bounds,
               Args.Text) {
  // Only the first button of a group carries WS_GROUP. The buttons, check boxes and labels here
  // all carry it too, so whichever follows the radio buttons ends their group.
  SetChecked(Args.Checked);
}

bool TRadioButton::Checked() const { return SendMessageW(Handle(), BM_GETCHECK, 0, 0) == BST_CHECKED; }

void TRadioButton::SetChecked(bool Checked) {
  SendMessageW(Handle(), BM_SETCHECK, Checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void TRadioButton::Command(WORD Code) {
  if (Code == BN_CLICKED && OnClick) OnClick();
}

// ---- TLabel ----

TLabel::TLabel(TForm& Form, const TLabelArgs& Args)
    : TControl(Form, L"STATIC", SS_LEFT | WS_GROUP | (Args.NoPrefix ? SS_NOPREFIX : 0), Args.Bounds, Args.Text) {}
