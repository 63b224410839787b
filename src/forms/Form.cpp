#include "forms/Form.h"

#include <commctrl.h>

#include <algorithm>
#include <map>
#include <stdexcept>
#include <string>

#include "forms/Barrier.h"
#include "forms/Controls.h"
#include "forms/Dpi.h"
#include "forms/Fonts.h"
#include "forms/FormStyle.h"
#include "forms/UiThread.h"
#include "platform/win32/WideText.h"

namespace {

constexpr wchar_t FormProperty[] = L"TapwellForm";

HWND ModalOwner(HWND Owner) { return Owner != nullptr ? GetAncestor(Owner, GA_ROOT) : nullptr; }

// One window class per set of extra class styles.
std::wstring FormClass(UINT ClassStyle, WNDPROC Procedure) {
  static std::map<UINT, std::wstring> registered;
  if (const auto known = registered.find(ClassStyle); known != registered.end()) return known->second;
  std::wstring name = L"TapwellForm";
  if (ClassStyle != 0) name += L"." + std::to_wstring(ClassStyle);
  // The dialog manager's default handling (focus kept across activation, Tab and the
  // default button's look) is DefDlgProc's, which needs the dialog's extra window bytes.
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.style = ClassStyle;
  windowClass.lpfnWndProc = Procedure;
  windowClass.cbWndExtra = DLGWINDOWEXTRA;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hIcon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1));
  windowClass.lpszClassName = name.c_str();
  if (RegisterClassExW(&windowClass) == 0) throw std::runtime_error("the window class of the forms could not be registered");
  return registered.emplace(ClassStyle, std::move(name)).first->second;
}

THintTiming& CurrentHintTiming() {
  static THintTiming timing;
  return timing;
}

void ApplyHintTiming(HWND Hints) {
  const THintTiming timing = CurrentHintTiming();
  SendMessageW(Hints, TTM_SETDELAYTIME, TTDT_INITIAL, static_cast<LPARAM>(timing.Initial));
  SendMessageW(Hints, TTM_SETDELAYTIME, TTDT_RESHOW, static_cast<LPARAM>(timing.Initial / 5));
  SendMessageW(Hints, TTM_SETDELAYTIME, TTDT_AUTOPOP, static_cast<LPARAM>(timing.AutoPop));
}

bool IsTipWindow(HWND Window) {
  wchar_t className[64];
  return GetClassNameW(Window, className, 64) > 0 && lstrcmpiW(className, TOOLTIPS_CLASSW) == 0;
}

// A shown window that Owner owns, its tips aside: while Owner is disabled, the modal
// window it waits for.
HWND ShownOwnedWindow(HWND Owner) {
  struct TSearch {
    HWND Owner;
    HWND Found = nullptr;
  } search{Owner};
  EnumThreadWindows(
      GetWindowThreadProcessId(Owner, nullptr),
      [](HWND Window, LPARAM Data) -> BOOL {
        auto& search = *reinterpret_cast<TSearch*>(Data);
        if (GetWindow(Window, GW_OWNER) != search.Owner || !IsWindowVisible(Window) || IsTipWindow(Window)) return TRUE;
        search.Found = Window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.Found;
}

}  // namespace

TForm::TForm(const TFormArgs& Args)
    : FOwner(ModalOwner(Args.Owner)),
      FKind(Args.Kind),
      FTaskbarButton(Args.TaskbarButton),
      FEscCloses(Args.EscCloses),
      FClientSize(Args.ClientSize),
      FDpi(FOwner != nullptr ? WindowDpi(FOwner) : SystemDpi()) {
  const std::wstring className = FormClass(Args.ClassStyle, StaticWndProc);
  // Created hidden at its place over the owner, so that it opens on the owner's monitor
  // and takes that monitor's DPI from the start.
  const std::wstring caption = ToWide(Args.Caption);
  CreateWindowExW(ExStyle(), className.c_str(), caption.c_str(), Style(), 0, 0, 0, 0, FOwner, nullptr,
                  GetModuleHandleW(nullptr), this);
  if (Handle() == nullptr) throw std::runtime_error("the window of a form could not be created");
  const auto place = [&] {
    SetClientSize(FClientSize.cx, FClientSize.cy);
    if (Args.Position) {
      SetPosition(Args.Position->x, Args.Position->y);
    } else {
      CenterOverOwner();
    }
  };
  place();
  if (const UINT dpi = WindowDpi(Handle()); dpi != FDpi) {
    FDpi = dpi;
    place();
  }
  FFont = CreateFormFont(FDpi);
  FUnderlinedFont = CreateFormFont(FDpi, true);
  StyleWindow(Handle());
}

TForm::~TForm() = default;  // FWindow destroys the window; the controls are gone already

TForm* TForm::FromHandle(HWND Window) {
  if (Window == nullptr) return nullptr;
  DWORD process = 0;
  GetWindowThreadProcessId(Window, &process);
  if (process != GetCurrentProcessId()) return nullptr;
  return static_cast<TForm*>(GetPropW(Window, FormProperty));
}

DWORD TForm::Style() const {
  DWORD style = 0;
  switch (FKind) {
    case TFormKind::Dialog: style = WS_POPUP | WS_CAPTION | WS_SYSMENU; break;
    case TFormKind::Fixed: style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX; break;
    case TFormKind::Sizeable: style = WS_OVERLAPPEDWINDOW; break;
    case TFormKind::ToolWindow: style = WS_POPUP | WS_CAPTION; break;
    case TFormKind::Popup: style = WS_POPUP | WS_BORDER; break;
  }
  return style | WS_CLIPCHILDREN;
}

DWORD TForm::ExStyle() const {
  DWORD exStyle = WS_EX_CONTROLPARENT;
  if (FKind == TFormKind::Dialog) exStyle |= WS_EX_DLGMODALFRAME;
  if (FKind == TFormKind::ToolWindow) exStyle |= WS_EX_TOOLWINDOW;
  if (FTaskbarButton) exStyle |= WS_EX_APPWINDOW;
  return exStyle;
}

int TForm::Scale(int Value) const { return ScaleForDpi(Value, FDpi); }

void TForm::SetCaption(std::u16string_view Caption) { SetWindowTextW(Handle(), ToWide(Caption).c_str()); }

void TForm::SetClientSize(int Width, int Height) {
  FClientSize = {Width, Height};
  const SIZE wanted{Scale(Width), Scale(Height)};
  RECT rect{0, 0, wanted.cx, wanted.cy};
  AdjustWindowRectForDpi(rect, Style(), ExStyle(), FDpi);
  SIZE outer{rect.right - rect.left, rect.bottom - rect.top};
  const auto resize = [&] {
    SetWindowPos(Handle(), nullptr, 0, 0, outer.cx, outer.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  };
  resize();
  // A system that draws the frame at another DPI than the form's (no per-monitor frames)
  // leaves the client area off by the difference: correct by what it really is.
  RECT client{};
  GetClientRect(Handle(), &client);
  if (client.right != wanted.cx || client.bottom != wanted.cy) {
    outer.cx += wanted.cx - client.right;
    outer.cy += wanted.cy - client.bottom;
    resize();
  }
}

void TForm::CenterOverOwner() {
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
  int left = around.left + (around.right - around.left - width) / 2;
  int top = around.top + (around.bottom - around.top - height) / 2;
  left = std::max(static_cast<int>(area.left), std::min(left, static_cast<int>(area.right) - width));
  top = std::max(static_cast<int>(area.top), std::min(top, static_cast<int>(area.bottom) - height));
  SetPosition(left, top);
}

void TForm::SetPosition(int Left, int Top) {
  SetWindowPos(Handle(), nullptr, Left, Top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

TModalResult TForm::ShowModal() {
  FModalResult = TModalResult::None;
  FModal = true;
  const bool ownerWasEnabled = FOwner != nullptr && IsWindowEnabled(FOwner);
  if (ownerWasEnabled) EnableWindow(FOwner, FALSE);
  Show();
  MSG message;
  while (FModalResult == TModalResult::None && IsWindow(Handle())) {
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got == -1) break;
    if (got == 0) {
      PostQuitMessage(static_cast<int>(message.wParam));  // for the program's own loop
      FModalResult = TModalResult::Cancel;
      break;
    }
    if (!IsFormMessage(message)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  // The owner first, so that it is active again when the form disappears.
  if (ownerWasEnabled) EnableWindow(FOwner, TRUE);
  if (Handle() != nullptr) ShowWindow(Handle(), SW_HIDE);
  FModal = false;
  if (FModalResult == TModalResult::None) FModalResult = TModalResult::Cancel;
  const TModalResult result = FModalResult;
  Closed();  // may have the form deleted later: nothing of it is touched after this
  return result;
}

void TForm::Show() {
  if (!FModal) FModalResult = TModalResult::None;
  ShowWindow(Handle(), SW_SHOW);
  SetForegroundWindow(Handle());
  // The first control in Tab order, unless the form had the focus somewhere already.
  const HWND focus = GetFocus();
  if (focus == nullptr || !IsChild(Handle(), focus)) {
    if (const HWND first = GetNextDlgTabItem(Handle(), nullptr, FALSE)) {
      SendMessageW(Handle(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(first), TRUE);
    }
  }
}

void TForm::Hide() { ShowWindow(Handle(), SW_HIDE); }

bool TForm::Close(TModalResult Result) {
  if (FClosing) return false;  // a close asked again from inside the close query
  if (Result == TModalResult::None) Result = TModalResult::Cancel;
  FClosing = true;
  const bool allowed = !OnCloseQuery || OnCloseQuery(Result);
  FClosing = false;
  if (!allowed) return false;
  FModalResult = Result;
  if (FModal) {
    PostMessageW(Handle(), WM_NULL, 0, 0);  // wakes the modal loop to look at the result
    return true;
  }
  // Hidden once the message that closed it (a click of its OK button, say) has been
  // handled in full: a window hidden in the middle of its own button's mouse handling and
  // destroyed soon after breaks Wine's X11 driver (BadWindow), and nothing is lost by
  // letting the click finish first.
  RunLater([alive = std::weak_ptr<int>(FAlive), this] {
    if (alive.expired()) return;
    Hide();
    Closed();
  });
  return true;
}

void TForm::Closed() {
  if (OnClose) OnClose();
  // After the message that closed it has been handled in full.
  if (FFreeOnClose) RunLater([this] { delete this; });
}

void TForm::FocusControl(const TControl& Control) {
  SendMessageW(Handle(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(Control.Handle()), TRUE);
}

void TForm::SetTabOrder(std::initializer_list<const TControl*> Controls) {
  // The dialog keyboard follows the order of the windows among their siblings.
  HWND after = HWND_TOP;
  for (const TControl* control : Controls) {
    SetWindowPos(control->Handle(), after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOREDRAW);
    after = control->Handle();
  }
}

bool TForm::IsFormMessage(MSG& Message) {
  const HWND root = Message.hwnd != nullptr ? GetAncestor(Message.hwnd, GA_ROOT) : nullptr;
  TForm* form = FromHandle(root);
  if (form == nullptr) return false;
  if (Message.message == WM_KEYDOWN && form->OnKeyDown) {
    if (Guarded([&] { return form->OnKeyDown(Message.wParam); }, false)) return true;
  }
  if (Message.message == WM_MOUSEWHEEL && form->OnMouseWheel) {
    const POINT point{static_cast<short>(LOWORD(Message.lParam)), static_cast<short>(HIWORD(Message.lParam))};
    if (Guarded([&] { return form->OnMouseWheel(point, GET_WHEEL_DELTA_WPARAM(Message.wParam)); }, false)) return true;
  }
  return IsDialogMessageW(root, &Message) != FALSE;
}

void TForm::SetHint(const TControl& Control, std::u16string_view Hint) {
  if (FHints.Get() == nullptr) {
    if (Hint.empty()) return;
    FHints.Reset(CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                                 CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, Handle(), nullptr,
                                 GetModuleHandleW(nullptr), nullptr));
    if (FHints.Get() == nullptr) return;  // a program without tips is still a program
    SendMessageW(FHints.Get(), TTM_SETMAXTIPWIDTH, 0, Scale(400));
    ApplyHintTiming(FHints.Get());
  }
  std::wstring text = ToWide(Hint);
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = Handle();
  tool.uId = reinterpret_cast<UINT_PTR>(Control.Handle());
  // Asked without a text buffer: the tool's text would be copied into it.
  const bool known = SendMessageW(FHints.Get(), TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&tool)) != FALSE;
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.lpszText = text.data();
  if (Hint.empty()) {
    SendMessageW(FHints.Get(), TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  } else {
    SendMessageW(FHints.Get(), known ? TTM_UPDATETIPTEXTW : TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  }
}

THintTiming HintTiming() { return CurrentHintTiming(); }

void SetHintTiming(THintTiming Timing) {
  CurrentHintTiming() = Timing;
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND Window, LPARAM) -> BOOL {
        if (IsTipWindow(Window) && TForm::FromHandle(GetWindow(Window, GW_OWNER)) != nullptr) ApplyHintTiming(Window);
        return TRUE;
      },
      0);
}

HWND ModalWindowOver(HWND Window) {
  HWND front = Window;
  while (!IsWindowEnabled(front)) {
    const HWND dialog = ShownOwnedWindow(front);
    if (dialog == nullptr) break;
    front = dialog;
  }
  return front;
}

bool TForm::HandleMessage(UINT, WPARAM, LPARAM, LRESULT&) { return false; }

LRESULT CALLBACK TForm::StaticWndProc(HWND Window, UINT Message, WPARAM wParam, LPARAM lParam) {
  if (Message == WM_NCCREATE) {
    auto* form = static_cast<TForm*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    SetPropW(Window, FormProperty, form);
    form->FWindow.Reset(Window);
  }
  auto* form = static_cast<TForm*>(GetPropW(Window, FormProperty));
  if (form == nullptr) return DefDlgProcW(Window, Message, wParam, lParam);
  if (Message == WM_NCDESTROY) {
    // The system destroyed the form (and with it every control, which let go of theirs).
    RemovePropW(Window, FormProperty);
    form->FWindow.Release();
    form->FHints.Release();
    return DefDlgProcW(Window, Message, wParam, lParam);
  }
  LRESULT result = 0;
  if (Guarded([&] { return form->WndProc(Message, wParam, lParam, result); }, false)) return result;
  return DefDlgProcW(Window, Message, wParam, lParam);
}

bool TForm::WndProc(UINT Message, WPARAM wParam, LPARAM lParam, LRESULT& Result) {
  if (HandleMessage(Message, wParam, lParam, Result)) return true;
  if (ForwardToControl(Handle(), Message, wParam, lParam, Result)) return true;
  switch (Message) {
    case WM_COMMAND:
      Command(wParam);
      Result = 0;
      return true;
    case WM_CLOSE:  // the close box, Alt+F4, the system menu
      Close(TModalResult::Cancel);
      Result = 0;
      return true;
    case WM_SETTINGCHANGE:
    case WM_SYSCOLORCHANGE:
      RestyleAfterSystemChange();
      return false;  // the controls hear of it too
    case WM_DPICHANGED:
      DpiChanged(LOWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
      Result = 0;
      return true;
    default:
      return false;
  }
}

void TForm::Command(WPARAM wParam) {
  // The dialog manager's Enter and Esc when no button of ours was named.
  const WORD id = LOWORD(wParam);
  if (id == IDOK && FDefaultButton != nullptr && FDefaultButton->Enabled()) FDefaultButton->Click();
  if (id == IDCANCEL) {
    if (FCancelButton == nullptr) {
      if (FEscCloses) Close(TModalResult::Cancel);
    } else if (FCancelButton->Enabled()) {
      FCancelButton->Click();
    }
  }
}

void TForm::DpiChanged(UINT Dpi, const RECT& Suggested) {
  FDpi = Dpi;
  // The old fonts are freed once no control uses them any more.
  const TFont previous = std::move(FFont), previousUnderlined = std::move(FUnderlinedFont);
  FFont = CreateFormFont(FDpi);
  FUnderlinedFont = CreateFormFont(FDpi, true);
  for (TControl* control : FControls) control->Rescale();
  // At the place the system suggests, with the client area the form's own size at that DPI
  // (the suggested size scales the frame too, which the system does not draw scaled).
  SetWindowPos(Handle(), nullptr, Suggested.left, Suggested.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  SetClientSize(FClientSize.cx, FClientSize.cy);
}

int TForm::AddControl(TControl& Control) {
  FControls.push_back(&Control);
  return FNextId++;
}

void TForm::RemoveControl(TControl& Control) {
  std::erase(FControls, &Control);
  if (FDefaultButton == &Control) FDefaultButton = nullptr;
  if (FCancelButton == &Control) FCancelButton = nullptr;
}

void TForm::SetDefaultButton(TButton& Button) {
  FDefaultButton = &Button;
  SendMessageW(Handle(), DM_SETDEFID, static_cast<WPARAM>(Button.Id()), 0);
}

void TForm::SetCancelButton(TButton& Button) { FCancelButton = &Button; }
