/*
 * Runs top-level windows on the system's dialog procedure, adding modal loops, DPI scaling and the
 * routing of notifications to control objects. The constructor makes the window hidden and settles
 * its size, place, DPI and font, so controls created afterwards can scale at once. Messages pass
 * from StaticWndProc to WndProc, where a derived form may answer first, and WM_COMMAND goes on to
 * the control or to the default or cancel button. Close only records a result for a modal form;
 * ShowModal's loop sees it and does the hiding.
 */
#include "ui/forms/Form.h"

#include <algorithm>
#include <cwchar>
#include <stdexcept>

#include "shell/Functions.h"
#include "ui/forms/Controls.h"
#include "ui/forms/Dpi.h"
#include "ui/forms/Fonts.h"
#include "ui/forms/FormStyle.h"

namespace {

// Also the mark by which FromHandle knows our windows, so no other window class may use this name.
constexpr wchar_t FormClassName[] = L"TapwellForm";

// The owner may be given as a child window; disabling and centring need its top-level window.
HWND ModalOwner(HWND Owner) { return Owner != nullptr ? GetAncestor(Owner, GA_ROOT) : nullptr; }

}  // namespace

TForm::TForm(const TFormArgs& Args)
    : FOwner(ModalOwner(Args.Owner)),
      FDialogFrame(Args.DialogFrame),
      FClientSize(Args.ClientSize),
      FDpi(FOwner != nullptr ? WindowDpi(FOwner) : SystemDpi()) {
  // The dialog manager's default handling (focus kept across activation, Tab and the
  // default button's look) is DefDlgProc's, which needs the dialog's extra window bytes.
  static const ATOM formClass = [] {
    // Runs once for all forms. A failure is remembered as 0, so every later form throws as well.
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = StaticWndProc;
    windowClass.cbWndExtra = DLGWINDOWEXTRA;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hIcon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1));
    windowClass.lpszClassName = FormClassName;
    return RegisterClassExW(&windowClass);
  }();
  if (formClass == 0) throw std::runtime_error("the window class of the forms could not be registered");
  // Created hidden at its place over the owner, so that it opens on the owner's monitor
  // and takes that monitor's DPI from the start.
  const std::wstring caption = ToWide(Args.Caption);
  // The result is not needed: StaticWndProc stores the handle in FWindow during WM_NCCREATE, and
  // Handle() is null if creation failed. Messages sent during this call reach TForm's own
  // HandleMessage, because the derived part does not exist yet.
  CreateWindowExW(ExStyle(), FormClassName, caption.c_str(), Style(), 0, 0, 0, 0, FOwner, nullptr,
                  GetModuleHandleW(nullptr), this);
  if (Handle() == nullptr) throw std::runtime_error("the window of a form could not be created");
  // Size before place, because centring measures the window.
  SetClientSize(FClientSize.cx, FClientSize.cy);
  CenterOverOwner();
  const UINT dpi = WindowDpi(Handle());
  // The move may have ended on a monitor with another DPI than the one assumed, which changes the
  // pixel size and with it the centre.
  if (dpi != FDpi) {
    FDpi = dpi;
    SetClientSize(FClientSize.cx, FClientSize.cy);
    CenterOverOwner();
  }
  FFont = CreateFormFont(FDpi);
}

TForm::~TForm() = default;  // FWindow destroys the window; the controls are gone already

TForm* TForm::FromHandle(HWND Window) {
  // A longer class name is cut to 31 characters, which is still too long to equal ours.
  wchar_t className[32];
  if (Window == nullptr || GetClassNameW(Window, className, 32) == 0 || wcscmp(className, FormClassName) != 0) {
    return nullptr;
  }
  return reinterpret_cast<TForm*>(GetWindowLongPtrW(Window, GWLP_USERDATA));
}

DWORD TForm::Style() const {
  const DWORD frame = FDialogFrame ? WS_POPUP | WS_CAPTION | WS_SYSMENU
                                   : WS_OVERLAPPEDWINDOW;
  return frame | WS_CLIPCHILDREN;
}

DWORD TForm::ExStyle() const { return WS_EX_CONTROLPARENT | (FDialogFrame ? WS_EX_DLGMODALFRAME : 0); }

int TForm::Scale(int Value) const { return ScaleForDpi(Value, FDpi); }

void TForm::SetCaption(std::u16string_view Caption) { SetWindowTextW(Handle(), ToWide(Caption).c_str()); }

void TForm::SetClientSize(int Width, int Height) {
  FClientSize = {Width, Height};
  RECT rect{0, 0, Scale(Width), Scale(Height)};
  // Uses the same styles as the creation, so the frame added matches the real one. A client of 320
  // by 260 is 480 by 390 at 144 DPI before the frame is added; left and top become negative, hence
  // the differences below.
  AdjustWindowRectForDpi(rect, Style(), ExStyle(), FDpi);
  SetWindowPos(Handle(), nullptr, 0, 0, rect.right - rect.left, rect.bottom - rect.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm::CenterOverOwner() {
  // A hidden or minimised owner has no useful place on the screen.
  const bool overOwner = FOwner != nullptr && IsWindowVisible(FOwner) && !IsIconic(FOwner);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromWindow(overOwner ? FOwner : Handle(), MONITOR_DEFAULTTOPRIMARY), &monitor);
  const RECT area = monitor.rcWork;
  RECT around = area;
  if (overOwner) GetWindowRect(FOwner, &around);
  RECT own{};
  GetWindowRect(Handle(), &own);
  const int width = own.right - own.left, height = own.bottom - own.top;
  // An owner from 100 to 900 and a form 300 wide give 100 + (800 - 300) / 2 = 350.
  int left = around.left + (around.right - around.left - width) / 2;
  int top = around.top + (around.bottom - around.top - height) / 2;
  // The lower limit is applied last, so a form larger than the work area keeps its left and top
  // edges visible: with an area of 0 to 1000 and a width of 1200, min gives at most -200 and max
  // then gives 0.
  left = std::max(static_cast<int>(area.left), std::min(left, static_cast<int>(area.right) - width));
  top = std::max(static_cast<int>(area.top), std::min(top, static_cast<int>(area.bottom) - height));
  SetWindowPos(Handle(), nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

TModalResult TForm::ShowModal() {
  FModalResult = TModalResult::None;
  FModal = true;
  // An owner that was disabled already, for instance by another modal form, must stay so
  // afterwards.
  const bool ownerWasEnabled = FOwner != nullptr && IsWindowEnabled(FOwner);
  if (ownerWasEnabled) EnableWindow(FOwner, FALSE);
  Show();
  MSG message;
  // Close sets the result from inside a dispatched message, so it is looked at again after each
  // one.
  while (FModalResult == TModalResult::None && IsWindow(Handle())) {
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    // An error leaves the result at None, which becomes Cancel below.
    if (got == -1) break;
    if (got == 0) {
      PostQuitMessage(static_cast<int>(message.wParam));  // for the program's own loop
      FModalResult = TModalResult::Cancel;
      break;
    }
    // Messages for the program's other windows come through here too and are dispatched as usual.
    if (!IsFormMessage(message)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  // The owner first, so that it is active again when the form disappears.
  if (ownerWasEnabled) EnableWindow(FOwner, TRUE);
  // The handle is null when the window was destroyed during the loop.
  if (Handle() != nullptr) ShowWindow(Handle(), SW_HIDE);
  FModal = false;
  if (FModalResult == TModalResult::None) FModalResult = TModalResult::Cancel;
  return FModalResult;
}

void TForm::Show() {
  // ShowModal has cleared the result itself; clearing it again while modal could lose one that
  // Close has just set.
  if (!FModal) FModalResult = TModalResult::None;
  ShowWindow(Handle(), SW_SHOW);
  SetForegroundWindow(Handle());
  // The first control in Tab order, unless the form had the focus somewhere already.
  const HWND focus = GetFocus();
  if (focus == nullptr || !IsChild(Handle(), focus)) {
    if (const HWND first = GetNextDlgTabItem(Handle(), nullptr, FALSE)) {
      // Unlike SetFocus, this message also keeps the dialog manager's default button look right.
      // TRUE says that wParam is a window handle.
      SendMessageW(Handle(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(first), TRUE);
    }
  }
}

// Never destroys the window, so the form can be shown again. In the modal case hiding is left to
// ShowModal, which must enable the owner first, and OnClose is not called.
void TForm::Close(TModalResult Result) {
  FModalResult = Result;
  if (FModal) {
    PostMessageW(Handle(), WM_NULL, 0, 0);  // wakes the modal loop to look at the result
    return;
  }
  ShowWindow(Handle(), SW_HIDE);
  if (OnClose) OnClose();
}

void TForm::FocusControl(const TControl& Control) {
  SendMessageW(Handle(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(Control.Handle()), TRUE);
}

bool TForm::IsFormMessage(MSG& Message) {
  // Messages mostly name a control, so the form is found through its root window. Thread messages
  // have no window and are left to the caller.
  const HWND root = Message.hwnd != nullptr ? GetAncestor(Message.hwnd, GA_ROOT) : nullptr;
  return FromHandle(root) != nullptr && IsDialogMessageW(root, &Message);
}

bool TForm::HandleMessage(UINT, WPARAM, LPARAM, LRESULT&) { return false; }

LRESULT CALLBACK TForm::StaticWndProc(HWND Window, UINT Message, WPARAM wParam, LPARAM lParam) {
  if (Message == WM_NCCREATE) {
    // The last argument of CreateWindowExW, the form itself, arrives here.
    auto* form = static_cast<TForm*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    SetWindowLongPtrW(Window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
    form->FWindow.Reset(Window);
  }
  auto* form = reinterpret_cast<TForm*>(GetWindowLongPtrW(Window, GWLP_USERDATA));
  // Some messages, such as WM_GETMINMAXINFO, can come before WM_NCCREATE, when no form is stored
  // yet.
  if (form == nullptr) return DefDlgProcW(Window, Message, wParam, lParam);
  if (Message == WM_NCDESTROY) {
    // The system destroyed the form (and with it every control): nobody owns them now.
    SetWindowLongPtrW(Window, GWLP_USERDATA, 0);
    for (TControl* control : form->FControls) control->FWindow.Release();
    form->FWindow.Release();
    return DefDlgProcW(Window, Message, wParam, lParam);
  }
  return form->WndProc(Message, wParam, lParam);
}

LRESULT TForm::WndProc(UINT Message, WPARAM wParam, LPARAM lParam) {
  if (LRESULT result = 0; HandleMessage(Message, wParam, lParam, result)) return result;
  switch (Message) {
    case WM_COMMAND:
      Command(wParam, lParam);
      return 0;
    case WM_CLOSE:
      // The title bar's close button counts as Cancel, without going through the cancel button's
      // OnClick.
      Close(TModalResult::Cancel);
      return 0;
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
      // Without a brush the dialog procedure below supplies the system colours.
      if (const HBRUSH brush = FormStyleColors(Message, reinterpret_cast<HDC>(wParam))) {
        return reinterpret_cast<LRESULT>(brush);
      }
      break;
    case WM_DPICHANGED:
      DpiChanged(LOWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
      return 0;
    default:
      break;
  }
  return DefDlgProcW(Handle(), Message, wParam, lParam);
}

void TForm::Command(WPARAM wParam, LPARAM lParam) {
  const WORD id = LOWORD(wParam);
  TControl* control = TControl::FromHandle(reinterpret_cast<HWND>(lParam));
  // The low word is the control's id and the high word its notification code. A control of another
  // form is not served here.
  if (control != nullptr && &control->FForm == this) {
    control->Command(HIWORD(wParam));
    return;
  }
  // The dialog manager's Enter and Esc when no button of ours was named.
  if (id == IDOK && FDefaultButton != nullptr && FDefaultButton->Enabled()) FDefaultButton->Click();
  if (id == IDCANCEL) {
    if (FCancelButton == nullptr) Close(TModalResult::Cancel);
    else if (FCancelButton->Enabled()) FCancelButton->Click();
  }
}

void TForm::DpiChanged(UINT Dpi, const RECT& Suggested) {
  // DPI and font must both be new before the loop, because Rescale reads both.
  FDpi = Dpi;
  const TFont previous = std::move(FFont);  // freed once no control uses it any more
  FFont = CreateFormFont(FDpi);
  for (TControl* control : FControls) control->Rescale();
  // The system's suggested rectangle is taken as it is, so the window stays where the user is
  // dragging it.
  SetWindowPos(Handle(), nullptr, Suggested.left, Suggested.top, Suggested.right - Suggested.left,
               Suggested.bottom - Suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

int TForm::AddControl(TControl& Control) {
  FControls.push_back(&Control);
  // Ids count up from 100 and are not reused after a control is removed.
  return FNextId++;
}

void TForm::RemoveControl(TControl& Control) {
  std::erase(FControls, &Control);
  // Only addresses are compared, since a control being destroyed is no longer a complete button.
  // Without this, Enter or Esc would reach a button that is gone.
  if (FDefaultButton == &Control) FDefaultButton = nullptr;
  if (FCancelButton == &Control) FCancelButton = nullptr;
}

void TForm::SetDefaultButton(TButton& Button) {
  FDefaultButton = &Button;
  // Tells the dialog manager which id Enter stands for; a later default button replaces the
  // earlier one.
  SendMessageW(Handle(), DM_SETDEFID, static_cast<WPARAM>(Button.Id()), 0);
}

// The dialog manager has no such setting for Esc, so Command uses this pointer.
void TForm::SetCancelButton(TButton& Button) { FCancelButton = &Button; }
