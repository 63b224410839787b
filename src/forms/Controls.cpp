/*
 * Creates the windows behind the controls and routes their messages. The TControl constructor gets
 * an ID from the form, makes the window, ties it to the object by a window property and a
 * subclass, and then places it. From then on ControlSubclassProc offers each message first to the
 * child control that sent it, through ForwardToControl, then to the control's own HandleMessage,
 * and leaves the rest to the default handling. Notify turns a WM_COMMAND into Command, which runs
 * the OnClick callbacks. Text and check marks live in the window, while the bounds at 96 DPI are
 * kept in the object.
 */
#include "forms/Controls.h"

#include <commctrl.h>

#include <stdexcept>

#include "forms/Barrier.h"
#include "forms/Dpi.h"
#include "forms/FormStyle.h"
#include "platform/win32/WideText.h"

namespace {

// The window property that holds the TControl pointer; FromHandle reads it. It must be gone before
// the object is, or a stale pointer would be handed out.
constexpr wchar_t ControlProperty[] = L"TapwellControl";
constexpr wchar_t CustomControlClass[] = L"TapwellControl";

const wchar_t* RegisterCustomControlClass() {
  // Registered once, on first use. A failed registration is remembered as 0, so later calls throw
  // as well.
  static const ATOM atom = [] {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = DefWindowProcW;  // the control's subclass does the work
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = CustomControlClass;
    return RegisterClassExW(&windowClass);
  }();
  if (atom == 0) throw std::runtime_error("the window class of the custom controls could not be registered");
  return CustomControlClass;
}

// The colour messages have consecutive numbers, so a range check covers them.
bool IsColourMessage(UINT Message) { return Message >= WM_CTLCOLORMSGBOX && Message <= WM_CTLCOLORSTATIC; }

// The window that sent a notification to its parent, or null for any other message.
HWND NotificationSender(HWND Receiver, UINT Message, WPARAM wParam, LPARAM lParam) {
  switch (Message) {
    case WM_COMMAND:
    case WM_HSCROLL:
    case WM_VSCROLL:
      // Null for menu and accelerator commands and for a window's own scroll bars, which no
      // control sent.
      return reinterpret_cast<HWND>(lParam);
    case WM_NOTIFY:
      return reinterpret_cast<const NMHDR*>(lParam)->hwndFrom;
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      // For a menu, hwndItem holds a menu handle and must not be taken for a window.
      return item->CtlType == ODT_MENU ? nullptr : item->hwndItem;
    }
    case WM_MEASUREITEM:
      // This message carries no window handle, only the control's ID in wParam, so the sender is
      // looked up among Receiver's children.
      return reinterpret_cast<const MEASUREITEMSTRUCT*>(lParam)->CtlType == ODT_MENU
                 ? nullptr
                 : GetDlgItem(Receiver, static_cast<int>(wParam));
    default:
      return IsColourMessage(Message) ? reinterpret_cast<HWND>(lParam) : nullptr;
  }
}

// Memory device context and bitmap of one buffered paint.
class TPaintBuffer {
public:
  TPaintBuffer(HDC Target, int Width, int Height)
      : FDC(CreateCompatibleDC(Target)), FBitmap(CreateCompatibleBitmap(Target, Width, Height)) {
    FPrevious = SelectObject(FDC, FBitmap.Get());
  }
  ~TPaintBuffer() {
    // The bitmap must be out of the device context before FBitmap deletes it, as GDI does not
    // delete a selected bitmap. Members are destroyed after this body, so the order holds.
    SelectObject(FDC, FPrevious);
    DeleteDC(FDC);
  }
  TPaintBuffer(const TPaintBuffer&) = delete;
  TPaintBuffer& operator=(const TPaintBuffer&) = delete;
  HDC DC() const { return FDC; }

private:
  HDC FDC;
  TGdiObject<HBITMAP> FBitmap;
  HGDIOBJ FPrevious;
};

}  // namespace

// ---- the notification path ----

bool ForwardToControl(HWND Receiver, UINT Message, WPARAM wParam, LPARAM lParam, LRESULT& Result) {
  const HWND sender = NotificationSender(Receiver, Message, wParam, lParam);
  if (sender == nullptr) return false;
  // A sender that is not a TControl, such as a plain system window, still gets the style's colours
  // below.
  if (TControl* control = TControl::FromHandle(sender)) {
    if (control->Notify(Message, wParam, lParam, Result)) return true;
  }
  if (IsColourMessage(Message)) {
    if (const HBRUSH brush = FormStyleColors(Message, reinterpret_cast<HDC>(wParam), sender)) {
      Result = reinterpret_cast<LRESULT>(brush);
      return true;
    }
  }
  return false;
}

LRESULT CALLBACK ControlSubclassProc(HWND Window, UINT Message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                     DWORD_PTR Data) {
  auto* control = reinterpret_cast<TControl*>(Data);
  if (Message == WM_NCDESTROY) {
    // Taken down by the system (with its parent) or by the control's owner: let go of it.
    RemoveWindowSubclass(Window, ControlSubclassProc, 0);
    RemovePropW(Window, ControlProperty);
    // The control forgets the window before the default handling finishes it off, so its
    // destructor later finds no handle to clean up. The control is not touched after this.
    control->WindowGone();
    return DefSubclassProc(Window, Message, wParam, lParam);
  }
  LRESULT result = 0;
  // An exception counts as not answered, so the message goes on to the default handling below.
  const bool answered = Guarded(
      [&] {
        return ForwardToControl(Window, Message, wParam, lParam, result) ||
               control->HandleMessage(Message, wParam, lParam, result);
      },
      false);
  if (answered) return result;
  // Only the client area takes the control's cursor; borders and scroll bars keep the system's.
  // Returning TRUE stops further cursor handling.
  if (Message == WM_SETCURSOR && control->FCursor != nullptr && LOWORD(lParam) == HTCLIENT) {
    ::SetCursor(control->FCursor);
    return TRUE;
  }
  return DefSubclassProc(Window, Message, wParam, lParam);
}

// ---- TControl ----

TControl::TControl(TForm& Form, const TControlInit& Init)
    : FForm(Form), FParent(Init.Parent), FId(Form.AddControl(*this)), FBounds(Init.Bounds) {
  const wchar_t* className = Init.ClassName != nullptr ? Init.ClassName : RegisterCustomControlClass();
  const HWND parent = FParent != nullptr ? FParent->Handle() : Form.Handle();
  // Created with no size, since Rescale below sets the real one. Messages sent during creation do
  // not reach the object, because the subclass is installed afterwards.
  const HWND window =
      CreateWindowExW(Init.ExStyle, className, ToWide(Init.Text).c_str(), WS_CHILD | WS_VISIBLE | Init.Style, 0, 0,
                      0, 0, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(FId)), GetModuleHandleW(nullptr),
                      nullptr);
  if (window == nullptr) {
    // The destructor does not run when a constructor throws, so the form's entry has to be taken
    // back here.
    Form.RemoveControl(*this);
    throw std::runtime_error("a control could not be created");
  }
  FWindow.Reset(window);
  SetPropW(window, ControlProperty, this);
  SetWindowSubclass(window, ControlSubclassProc, 0, reinterpret_cast<DWORD_PTR>(this));
  StyleWindow(window);
  // The derived part does not exist yet, so the Rescaled call in here reaches TControl's empty
  // one. A derived class that lays something out there must do it once itself.
  Rescale();
}

TControl::~TControl() {
  FForm.RemoveControl(*this);
  // Null when WM_NCDESTROY came first, as when the parent window took this one down.
  if (const HWND window = Handle()) {
    // No message of the window's last moments may reach an object half gone.
    RemoveWindowSubclass(window, ControlSubclassProc, 0);
    RemovePropW(window, ControlProperty);
  }
}  // FWindow then destroys the window

TControl* TControl::FromHandle(HWND Window) {
  if (Window == nullptr) return nullptr;
  DWORD process = 0;
  GetWindowThreadProcessId(Window, &process);
  // The property holds a pointer, which has a meaning only inside the process that set it.
  if (process != GetCurrentProcessId()) return nullptr;
  return static_cast<TControl*>(GetPropW(Window, ControlProperty));
}

bool TControl::HandleMessage(UINT, WPARAM, LPARAM, LRESULT&) { return false; }

// Every WM_COMMAND is answered with 0, even when Command ignores the code, so the receiver's
// default handling does not see it.
bool TControl::Notify(UINT Message, WPARAM wParam, LPARAM, LRESULT& Result) {
  if (Message != WM_COMMAND) return false;
  Command(HIWORD(wParam));
  Result = 0;
  return true;
}

void TControl::WindowGone() { FWindow.Release(); }

std::u16string TControl::Text() const {
  // One more character for the terminator: "abc" needs 4, and GetWindowTextW then returns 3. The
  // reported length may exceed the real one, so the string is cut to what was copied.
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(Handle())) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(Handle(), text.data(), static_cast<int>(text.size()))));
  return FromWide(text);
}

void TControl::SetText(std::u16string_view Text) { SetWindowTextW(Handle(), ToWide(Text).c_str()); }

bool TControl::Enabled() const { return IsWindowEnabled(Handle()) != FALSE; }

void TControl::SetEnabled(bool Enabled) {
  if (Enabled == this->Enabled()) return;
  EnableWindow(Handle(), Enabled);
  Invalidate();
}

// Reads the control's own style bit instead of IsWindowVisible, so a control on a hidden page
// still counts as visible.
bool TControl::Visible() const { return (GetWindowLongW(Handle(), GWL_STYLE) & WS_VISIBLE) != 0; }

void TControl::SetVisible(bool Visible) { ShowWindow(Handle(), Visible ? SW_SHOWNA : SW_HIDE); }

void TControl::SetBounds(const TBounds& Bounds) {
  FBounds = Bounds;
  Rescale();
}

RECT TControl::ClientRect() const {
  RECT client{};
  GetClientRect(Handle(), &client);
  return client;
}

void TControl::Invalidate() const { InvalidateRect(Handle(), nullptr, TRUE); }

void TControl::SetFocus() const { FForm.FocusControl(*this); }

// Starts from the stored 96 DPI bounds each time, so rounding does not add up over several DPI
// changes. The font is sent again too, which is how SetUnderlined takes effect.
void TControl::Rescale() {
  SetWindowPos(Handle(), nullptr, Scale(FBounds.Left), Scale(FBounds.Top), Scale(FBounds.Width),
               Scale(FBounds.Height), SWP_NOZORDER | SWP_NOACTIVATE);
  SendMessageW(Handle(), WM_SETFONT,
               reinterpret_cast<WPARAM>(FUnderlined ? FForm.UnderlinedFont() : FForm.Font()), TRUE);
  Rescaled();
}

void TControl::SetUnderlined(bool Underlined) {
  FUnderlined = Underlined;
  Rescale();
}

// ---- TCustomControl ----

TCustomControl::TCustomControl(TForm& Form, const TControlInit& Init)
    : TControl(Form, {.ClassName = nullptr,
                      .Style = Init.Style,
                      .ExStyle = Init.ExStyle,
                      .Bounds = Init.Bounds,
                      .Text = Init.Text,
                      .Parent = Init.Parent}) {}

// An override that does not call this must cover the whole area itself, because PaintBuffered
// copies the entire buffer to the window.
void TCustomControl::Paint(HDC DC, const RECT& Client) { FillRect(DC, &Client, StyleBackgroundBrush()); }

bool TCustomControl::HandleMessage(UINT Message, WPARAM wParam, LPARAM, LRESULT& Result) {
  switch (Message) {
    case WM_ERASEBKGND:
      Result = 1;  // painted whole in WM_PAINT, without flicker
      return true;
    case WM_PAINT:
      PaintBuffered();
      Result = 0;
      return true;
    case WM_PRINTCLIENT:
      Paint(reinterpret_cast<HDC>(wParam), ClientRect());
      Result = 0;
      return true;
    case WM_MOUSEMOVE:
      // TrackMouseEvent reports leaving just once per request. FHovered makes the request once per
      // visit, and WM_MOUSELEAVE clears it so that the next visit asks again.
      if (!FHovered) {
        FHovered = true;
        TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, Handle(), 0};
        TrackMouseEvent(&track);
        MouseEnter();
      }
      return false;
    case WM_MOUSELEAVE:
      FHovered = false;
      MouseLeave();
      return false;
    default:
      return false;
  }
}

void TCustomControl::PaintBuffered() {
  PAINTSTRUCT paint;
  const HDC dc = BeginPaint(Handle(), &paint);
  const RECT client = ClientRect();
  // An empty area has nothing to copy, but BeginPaint and EndPaint must still run: WM_PAINT keeps
  // coming until the update region is validated.
  if (client.right > 0 && client.bottom > 0) {
    TPaintBuffer buffer(dc, client.right, client.bottom);
    Paint(buffer.DC(), client);
    BitBlt(dc, 0, 0, client.right, client.bottom, buffer.DC(), 0, 0, SRCCOPY);
  }
  EndPaint(Handle(), &paint);
}

// ---- TPanel ----

TPanel::TPanel(TForm& Form, const TArgs& Args)
    : TCustomControl(Form, {.Style = WS_CLIPCHILDREN, .ExStyle = WS_EX_CONTROLPARENT, .Bounds = Args.Bounds,
                            .Parent = Args.Parent}) {}

// ---- TButton ----

TButton::TButton(TForm& Form, const TButtonArgs& Args)
    : TControl(Form, {.ClassName = L"BUTTON",
                      .Style = BS_PUSHBUTTON | WS_GROUP | (Args.TabStop ? WS_TABSTOP : 0u),
                      .Bounds = Args.Bounds,
                      .Text = Args.Text,
                      .Parent = Args.Parent}),
      ModalResult(Args.ModalResult) {
  if (Args.Default) Form.SetDefaultButton(*this);
  if (Args.Cancel) Form.SetCancelButton(*this);
}

void TButton::Click() {
  if (OnClick) OnClick();
  // Read after OnClick has run, so a handler can still change it, for example to None to keep the
  // form open.
  if (ModalResult != TModalResult::None) Form().Close(ModalResult);
}

void TButton::Command(WORD Code) {
  if (Code == BN_CLICKED) Click();
}

// ---- TCheckBox ----

TCheckBox::TCheckBox(TForm& Form, const TCheckBoxArgs& Args)
    : TControl(Form, {.ClassName = L"BUTTON",
                      .Style = BS_AUTOCHECKBOX | WS_GROUP | (Args.TabStop ? WS_TABSTOP : 0u) |
                               (Args.WordWrap ? BS_MULTILINE : 0u),
                      .Bounds = Args.Bounds,
                      .Text = Args.Text,
                      .Parent = Args.Parent}) {
  SetChecked(Args.Checked);
}

bool TCheckBox::Checked() const { return SendMessageW(Handle(), BM_GETCHECK, 0, 0) == BST_CHECKED; }

void TCheckBox::SetChecked(bool Checked) {
  SendMessageW(Handle(), BM_SETCHECK, Checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void TCheckBox::Command(WORD Code) {
  // BS_AUTOCHECKBOX has already flipped the mark when this code arrives, so Checked gives the new
  // state inside OnClick.
  if (Code == BN_CLICKED && OnClick) OnClick();
}

// ---- TRadioButton ----

TRadioButton::TRadioButton(TForm& Form, const TRadioButtonArgs& Args)
    : TControl(Form, {.ClassName = L"BUTTON",
                      .Style = BS_AUTORADIOBUTTON | (Args.GroupStart ? WS_GROUP | WS_TABSTOP : 0u),
                      .Bounds = Args.Bounds,
                      .Text = Args.Text,
                      .Parent = Args.Parent}) {
  SetChecked(Args.Checked);
}

bool TRadioButton::Checked() const { return SendMessageW(Handle(), BM_GETCHECK, 0, 0) == BST_CHECKED; }

void TRadioButton::SetChecked(bool Checked) {
  SendMessageW(Handle(), BM_SETCHECK, Checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void TRadioButton::Command(WORD Code) {
  // The system has already checked this button and cleared the others of its group. A group ends
  // at the next control with WS_GROUP, which TButton, TCheckBox and TLabel set.
  if (Code == BN_CLICKED && OnClick) OnClick();
}

// ---- TLabel ----

TLabel::TLabel(TForm& Form, const TLabelArgs& Args)
    : TControl(Form, {.ClassName = L"STATIC",
                      .Style = SS_LEFT | WS_GROUP | (Args.NoPrefix ? SS_NOPREFIX : 0u) |
                               (Args.BreakWords ? SS_EDITCONTROL : 0u),
                      .Bounds = Args.Bounds,
                      .Text = Args.Text,
                      .Parent = Args.Parent}) {}

int TextWidth(const TControl& Control) {
  const std::wstring text = ToWide(Control.Text());
  TScreenDC screen;
  // Measures with the font Rescale gave the window. The previous font goes back before the
  // screen's device context is released.
  const HGDIOBJ previous =
      SelectObject(screen.Get(), reinterpret_cast<HFONT>(SendMessageW(Control.Handle(), WM_GETFONT, 0, 0)));
  RECT extent{};
  DrawTextW(screen.Get(), text.c_str(), static_cast<int>(text.size()), &extent, DT_CALCRECT | DT_SINGLELINE);
  SelectObject(screen.Get(), previous);
  const auto dpi = static_cast<int>(Control.Form().Dpi());
  // Adding dpi - 1 before dividing rounds up. 101 pixels at 144 DPI give (9696 + 143) / 144 = 68,
  // and 68 scaled back is 102, enough for the text.
  return (static_cast<int>(extent.right) * static_cast<int>(LayoutDpi) + dpi - 1) / dpi;
}
