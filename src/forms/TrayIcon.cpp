/*
 * Keeps one icon in the notification area and turns the shell's messages about it into callbacks
 * and a popup menu. A hidden window receives those messages and finds the object through its user
 * data, so the object must stay at one address. A new hint or icon is stored at once but sent to
 * the shell only while the icon is to be visible; adding the icon later sends the stored values.
 */
#include "forms/TrayIcon.h"

#include <algorithm>
#include <cstddef>
#include <stdexcept>

#include "forms/Barrier.h"

namespace {

constexpr wchar_t TrayWindowClass[] = L"TapwellTrayIcon";

const wchar_t* RegisterTrayWindowClass(WNDPROC Procedure) {
  // Registered on first use and once per process. A failure is remembered as 0 too, so later calls
  // throw again without another attempt.
  static const ATOM atom = [&] {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = Procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = TrayWindowClass;
    return RegisterClassExW(&windowClass);
  }();
  if (atom == 0) throw std::runtime_error("the window class of the tray icon could not be registered");
  return TrayWindowClass;
}

HICON ProgramIcon() {
  if (const HICON own = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1))) return own;
  return LoadIconW(nullptr, IDI_APPLICATION);
}

// The shell's fields are fixed arrays: the text is cut to fit, ending with a NUL.
template <std::size_t Size>
void CopyCut(wchar_t (&Target)[Size], std::u16string_view Text) {
  // Size - 1 keeps room for the NUL: a field of 64 takes 63 characters, so a text of 80 loses its
  // last 17.
  const std::size_t length = std::min(Text.size(), Size - 1);
  std::copy_n(Text.begin(), length, Target);
  Target[length] = L'\0';
}

}  // namespace

TTrayIcon::TTrayIcon() : FIcon(ProgramIcon()), FTaskbarCreated(RegisterWindowMessageW(L"TaskbarCreated")) {
  const wchar_t* className = RegisterTrayWindowClass(WndProc);
  FWindow.Reset(CreateWindowExW(WS_EX_TOOLWINDOW, className, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr));
  if (FWindow.Get() == nullptr) throw std::runtime_error("the window of the tray icon could not be created");
  // Set only after creation, so the messages sent during CreateWindowExW find a null pointer and
  // get the default handling.
  SetWindowLongPtrW(FWindow.Get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

TTrayIcon::~TTrayIcon() {
  // The shell knows the icon by its window and number, so it is removed while the window still
  // exists; FWindow destroys the window after this body.
  SetVisible(false);
  SetWindowLongPtrW(FWindow.Get(), GWLP_USERDATA, 0);  // its last messages find no object
}

NOTIFYICONDATAW TTrayIcon::Data(UINT Flags) const {
  NOTIFYICONDATAW data{};
  data.cbSize = sizeof data;
  data.hWnd = FWindow.Get();
  data.uID = IconId;
  data.uFlags = Flags;
  data.uCallbackMessage = CallbackMessage;
  data.hIcon = FIcon;
  CopyCut(data.szTip, FHint);
  return data;
}

bool TTrayIcon::Tell(DWORD ShellMessage, UINT Flags) const {
  NOTIFYICONDATAW data = Data(Flags);
  return Shell_NotifyIconW(ShellMessage, &data) != FALSE;
}

bool TTrayIcon::SetVisible(bool Visible) {
  if (Visible == FVisible) return true;
  // Set before the shell answers and kept even if it refuses, because HandleMessage goes by this
  // flag when it adds the icon to a newly started task bar.
  FVisible = Visible;
  return Visible ? Tell(NIM_ADD, NIF_MESSAGE | NIF_ICON | NIF_TIP) : Tell(NIM_DELETE, 0);
}

void TTrayIcon::SetHint(std::u16string_view Hint) {
  FHint = Hint;
  if (FVisible) Tell(NIM_MODIFY, NIF_TIP);
}

void TTrayIcon::SetIcon(HICON Icon) {
  FIcon = Icon;
  if (FVisible) Tell(NIM_MODIFY, NIF_ICON);
}

bool TTrayIcon::ShowBalloon(std::u16string_view Title, std::u16string_view Text, UINT TimeoutMs) {
  if (!FVisible) return false;
  NOTIFYICONDATAW data = Data(NIF_INFO);
  CopyCut(data.szInfoTitle, Title);
  CopyCut(data.szInfo, Text);
  data.uTimeout = TimeoutMs;
  data.dwInfoFlags = NIIF_INFO;
  return Shell_NotifyIconW(NIM_MODIFY, &data) != FALSE;
}

LRESULT CALLBACK TTrayIcon::WndProc(HWND Window, UINT Message, WPARAM wParam, LPARAM lParam) {
  auto* icon = reinterpret_cast<TTrayIcon*>(GetWindowLongPtrW(Window, GWLP_USERDATA));
  if (icon != nullptr && Guarded([&] { return icon->HandleMessage(Message, lParam); }, false)) return 0;
  return DefWindowProcW(Window, Message, wParam, lParam);
}

bool TTrayIcon::HandleMessage(UINT Message, LPARAM lParam) {
  if (Message == CallbackMessage) {
    IconEvent(static_cast<UINT>(lParam));
    return true;
  }
  // This number is given out at run time by RegisterWindowMessageW, so it could not be a case
  // label.
  if (Message == FTaskbarCreated) {
    // The task bar started again, without the icons it had.
    if (FVisible) Tell(NIM_ADD, NIF_MESSAGE | NIF_ICON | NIF_TIP);
    return true;
  }
  return false;
}

void TTrayIcon::IconEvent(UINT Event) {
  switch (Event) {
    // A double click comes as down, up, double click, up, so OnClick runs before OnDblClick and
    // once more after it.
    case WM_LBUTTONUP:
      if (OnClick) OnClick();
      break;
    case WM_LBUTTONDBLCLK:
      if (OnDblClick) OnDblClick();
      break;
    case WM_RBUTTONUP:
      if (PopupMenu != nullptr) {
        POINT pointer{};
        GetCursorPos(&pointer);
        PopupMenu->Popup(pointer);
      }
      break;
    case NIN_BALLOONUSERCLICK:
      if (OnBalloonClick) OnBalloonClick();
      break;
    default:
      break;
  }
}
