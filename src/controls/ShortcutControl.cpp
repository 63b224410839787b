#include "controls/ShortcutControl.h"

#include <commctrl.h>
#include <imm.h>

#include "forms/Dpi.h"
#include "forms/Fonts.h"
#include "forms/UiThread.h"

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

// How long Enter or Esc is held before it answers the dialog instead of being recorded.
constexpr UINT HoldMilliseconds = 1000;

// What the recorder fills on the input thread: it answers with the code last stored, so
// that the recorder's next event builds on it at once, and hands every store and text to
// the control on its own thread, in order. It also times a held Enter or Esc, with a timer
// of the input thread.
class TShortcutInput::TRelay final : public THotkeyTarget {
public:
  explicit TRelay(TShortcutInput& Control)
      : FControl(Control), FAlive(Control.FAlive), FWindow(Control.TargetWindow()), FCode(Control.FHotKey.m_Value) {}

  TKeyUtil HotKey() const override { return TKeyUtil(FCode.load()); }
  void StoreHotKey(TKeyUtil Code) override {
    FCode = Code.m_Value;
    ToControl([Code](TShortcutInput& control) { control.Stored(Code); });
  }
  void SetDescText(const std::u16string& Text) override {
    ToControl([Text](TShortcutInput& control) { control.SetDescText(Text); });
  }
  TWindowHandle TargetWindow() const override { return FWindow; }
  void BeginHold(TKeyUtil Code) override {
    StopHold();
    FHeld = Code;
    FHoldTaken = false;
    FHoldTimer = SetTimer(nullptr, 0, HoldMilliseconds, HoldElapsed);
    if (FHoldTimer != 0) Holding = this;
  }
  bool EndHold() override {
    StopHold();
    return !FHoldTaken;
  }

  // The control's own store, for the recorder to go on from.
  void Remember(TKeyUtil Code) { FCode = Code.m_Value; }
  // On the input thread, before the relay goes.
  void StopHold() {
    if (FHoldTimer != 0) KillTimer(nullptr, FHoldTimer);
    FHoldTimer = 0;
    if (Holding == this) Holding = nullptr;
  }

  THookDispatcher* Dispatcher = nullptr;       // where the recorder is attached
  std::unique_ptr<TKeyUtilRecorder> Recorder;  // created, used and destroyed on the input thread

private:
  // The relay whose hold is timed now: one capture runs at a time, on the input thread.
  static inline TRelay* Holding = nullptr;

  static void CALLBACK HoldElapsed(HWND, UINT, UINT_PTR Timer, DWORD) {
    TRelay* relay = Holding;
    if (relay == nullptr || relay->FHoldTimer != Timer) {
      KillTimer(nullptr, Timer);
      return;
    }
    relay->StopHold();
    relay->FHoldTaken = true;
    // Its repeats and its release belong to the answer, not to whatever window comes next.
    if (relay->Dispatcher != nullptr) relay->Dispatcher->BlockRestOfKey(relay->FHeld.m_Value & 0xFF);
    const bool confirm = relay->FHeld.VirtualKey() == VK_RETURN;
    relay->ToControl([confirm](TShortcutInput& control) { control.AnswerForm(confirm); });
  }

  template <typename TWork>
  void ToControl(TWork Work) {
    RunOnUiThread([alive = FAlive, control = &FControl, Work] {
      if (!alive.expired()) Work(*control);
    });
  }

  TShortcutInput& FControl;  // touched on the UI thread only
  std::weak_ptr<int> FAlive;
  TWindowHandle FWindow;
  std::atomic<uint32_t> FCode;
  TKeyUtil FHeld;
  UINT_PTR FHoldTimer = 0;
  bool FHoldTaken = false;
};

TShortcutInput::~TShortcutInput() { StopCapture(); }

void TShortcutInput::CaptureHotkeys(TInputSite& Input, TPlatform& Platform) {
  FCapture.emplace(TCapture{Input, Platform});
}

void TShortcutInput::StoreHotKey(TKeyUtil Value) {
  if (FRelay) FRelay->Remember(Value);
  Stored(Value);
}

void TShortcutInput::Stored(TKeyUtil Value) {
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
  if (FCapture && !FRelay) {
    FRelay = std::make_unique<TRelay>(*this);
    FCapture->Input.Run([this](THookDispatcher& Dispatcher) {
      FRelay->Dispatcher = &Dispatcher;
      FRelay->Recorder = std::make_unique<TKeyUtilRecorder>(Dispatcher, FCapture->Platform, *FRelay);
    });
  }
  if (OnEnter) OnEnter();
}

void TShortcutInput::Exit() {
  FEntered = false;
  StopCapture();
  if (OnExit) OnExit();
}

void TShortcutInput::StopCapture() {
  if (!FRelay) return;
  // Should another input have attached its recorder meanwhile, this one detaches nothing.
  // Once this returns, the input thread holds nothing of the relay any more.
  FCapture->Input.Run([this](THookDispatcher&) {
    FRelay->StopHold();
    FRelay->Recorder.reset();
  });
  FRelay.reset();
}

void TShortcutInput::AnswerForm(bool Confirm) {
  // As the dialog manager's Enter and Esc: the form's default or cancel button.
  SendMessageW(Form().Handle(), WM_COMMAND, MAKEWPARAM(Confirm ? IDOK : IDCANCEL, 0), 0);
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
