#include "controls/ShortcutControl.h"

#include <commctrl.h>
#include <imm.h>

#include "forms/Dpi.h"
#include "forms/Fonts.h"

namespace {

// The dialog manager selects the whole text of an edit that it gives the focus (Tab, the
// form's activation, WM_NEXTDLGCTL) when the edit says it has a selection to set. The
// window that takes the focus away is noted for the control's exit.
LRESULT CALLBACK ShortcutInputProc(HWND Window, UINT Message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                   DWORD_PTR Control) {
  if (Message == WM_NCDESTROY) RemoveWindowSubclass(Window, ShortcutInputProc, 0);
  if (Message == WM_KILLFOCUS) reinterpret_cast<TShortcutInput*>(Control)->NoteFocusGoesTo(reinterpret_cast<HWND>(wParam));
  const LRESULT result = DefSubclassProc(Window, Message, wParam, lParam);
  return Message == WM_GETDLGCODE ? result & ~static_cast<LRESULT>(DLGC_HASSETSEL) : result;
}

// At 96 DPI: one line of the form's font, plus the sunken border and the edit's inner
// margins (2 pixels each, above and below).
int SingleLineHeight() {
  const TFont font = CreateFormFont(LayoutDpi);
  const TScreenDC screen;
  const HGDIOBJ previous = SelectObject(screen.Get(), font.Get());
  TEXTMETRICW metrics{};
  GetTextMetricsW(screen.Get(), &metrics);
  SelectObject(screen.Get(), previous);
  return metrics.tmHeight + 8;
}

TBounds WithHeight(TBounds Bounds) {
  if (Bounds.Height == 0) Bounds.Height = SingleLineHeight();
  return Bounds;
}

}  // namespace

TShortcutInput::TShortcutInput(TForm& Form, const TShortcutInputArgs& Args)
    : TControl(Form, {.ClassName = L"EDIT",
                      .Style = ES_LEFT | ES_AUTOHSCROLL | ES_READONLY | (Args.TabStop ? WS_TABSTOP : 0u),
                      .ExStyle = WS_EX_CLIENTEDGE,
                      .Bounds = WithHeight(Args.Bounds),
                      .Parent = Args.Parent}) {
  SetWindowSubclass(Handle(), ShortcutInputProc, 0, reinterpret_cast<DWORD_PTR>(this));
  // Keys never reach the control as typing, so an input method would only get in the way.
  ImmAssociateContextEx(Handle(), nullptr, 0);
}

void TShortcutInput::CaptureHotkeys(THookDispatcher& Dispatcher, TPlatform& Platform) {
  FCapture.emplace(TCapture{Dispatcher, Platform});
}

void TShortcutInput::StoreHotKey(TKeyUtil Value) {
  FHotKey = Value;
  if (OnHotkey) OnHotkey(*this, Value);
}

void TShortcutInput::SetDescText(const std::u16string& Desc) {
  SetText(Desc);
  const auto end = static_cast<WPARAM>(GetWindowTextLengthW(Handle()));
  SendMessageW(Handle(), EM_SETSEL, end, static_cast<LPARAM>(end));
}

TWindowHandle TShortcutInput::TargetWindow() const { return reinterpret_cast<TWindowHandle>(Form().Handle()); }

void TShortcutInput::Command(WORD Code) {
  if (Code == EN_SETFOCUS && !FEntered) {
    Enter();
  } else if (Code == EN_KILLFOCUS && FEntered && FocusLeavesControl()) {
    Exit();
  }
}

void TShortcutInput::Enter() {
  FEntered = true;
  if (FCapture) FRecorder = std::make_unique<TKeyUtilRecorder>(FCapture->Dispatcher, FCapture->Platform, *this);
  if (OnEnter) OnEnter();
}

void TShortcutInput::Exit() {
  FEntered = false;
  // Should another input have attached its recorder meanwhile, this one detaches nothing.
  FRecorder.reset();
  if (OnExit) OnExit();
}

bool TShortcutInput::FocusLeavesControl() const {
  // A form the user cannot work in (hidden at the end of its modal loop, or disabled under
  // a dialog or message box of its own) must not keep the keys from the window in front.
  const HWND form = Form().Handle();
  if (!IsWindowVisible(form) || !IsWindowEnabled(form)) return true;
  // Another program or window in front leaves the control the active one of its form: the
  // recorder goes on and wins the form back at the next key.
  return FFocusGoesTo != nullptr && (FFocusGoesTo == form || IsChild(form, FFocusGoesTo));
}
