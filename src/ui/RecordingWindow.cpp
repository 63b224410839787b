#include "ui/RecordingWindow.h"

// GDI+ needs the COM types that WIN32_LEAN_AND_MEAN leaves out of <windows.h>.
#include <objidl.h>

#include <gdiplus.h>

#include <algorithm>
#include <atomic>
#include <utility>

#include "environment/Product.h"
#include "resources/win32/ImageResource.h"
#include "resources/Language.h"

namespace {

// "1 event recorded", "2 events recorded", as the language says a count.
std::u16string RecordedText(int32_t Count) {
  return FormatNumbers(LookupCountText(u"Recorded", Count), {static_cast<double>(Count)});
}

// Room beside the hint in a track recording: its left margin and the space to its right.
constexpr int TrackTextRoom = 28;
constexpr int ButtonsTopForKeys = 36;
constexpr int KeyModeWidth = 250;
constexpr int KeyModeHeightBelowButtons = 74;  // the hold hint under the buttons
constexpr int CancelMarginWaiting = 8;
constexpr int CancelMarginCounting = 10;
constexpr Gdiplus::ARGB BorderColor = 0xFFFBD51E;

// Labels are as wide as their text.
void AutoSize(TLabel& Label) {
  TBounds bounds = Label.Bounds();
  bounds.Width = TextWidth(Label);
  Label.SetBounds(bounds);
}

void MoveTo(TControl& Control, int Left, int Top) {
  TBounds bounds = Control.Bounds();
  bounds.Left = Left;
  bounds.Top = Top;
  Control.SetBounds(bounds);
}

}  // namespace

// The event recorder's sink on the input thread. Records go into a buffer as large as a
// recording can be, published by count, so the hook neither locks nor allocates for them;
// the window is woken once for whatever came in meanwhile. The rest is rare and posted.
class TfrmActionRecorder::TRelay final : public TEventRecorderSink {
public:
  // One more than a recording holds: the record past the limit tells the window it is full.
  static constexpr int32_t Capacity = MaxRecordedEvents + 1;

  explicit TRelay(TfrmActionRecorder& Window)
      : FWindow(Window), FAlive(Window.FAlive), FRecords(std::make_unique<TInputData[]>(Capacity)) {}

  void OnInputEvent(const TInputData& Input) override {
    const int32_t count = FPublished.load(std::memory_order_relaxed);
    if (count >= Capacity) return;
    FRecords[static_cast<std::size_t>(count)] = Input;
    FPublished.store(count + 1, std::memory_order_release);
    if (!FWakePending.exchange(true)) {
      ToWindow([](TfrmActionRecorder& window) { window.TakeRecords(); });
    }
    // The record past the limit ends the recording here and now; the recorder allows its
    // sink to destroy it from inside this call.
    if (count + 1 == Capacity) Recorder.reset();
  }
  void OnInputEventStart() override {
    ToWindow([](TfrmActionRecorder& window) { window.OnInputEventStart(); });
  }
  void OnInputEventStop() override {
    ToWindow([](TfrmActionRecorder& window) { window.OnInputEventStop(); });
  }
  void PreventInputWindow() override {
    ToWindow([](TfrmActionRecorder& window) { window.PreventInputWindow(); });
  }

  // The window's side: the records published since Taken, in order, and a new wake-up for
  // those that come after.
  template <typename TTake>
  void Take(TTake Take) {
    FWakePending = false;
    const int32_t count = FPublished.load(std::memory_order_acquire);
    for (; FTaken < count; ++FTaken) Take(FRecords[static_cast<std::size_t>(FTaken)]);
  }

  std::unique_ptr<TEventRecorder> Recorder;  // created, used and destroyed on the input thread

private:
  template <typename TWork>
  void ToWindow(TWork Work) {
    // Closing, buffer-full handling and the relay itself go with the window, on its thread.
    RunOnUiThread([alive = FAlive, window = &FWindow, Work] {
      if (!alive.expired()) Work(*window);
    });
  }

  TfrmActionRecorder& FWindow;
  std::weak_ptr<int> FAlive;
  std::unique_ptr<TInputData[]> FRecords;
  std::atomic<int32_t> FPublished{0};
  std::atomic<bool> FWakePending{false};
  int32_t FTaken = 0;  // the window's
};

TfrmActionRecorder::TfrmActionRecorder(HWND Owner, const RECT& RecordButton, TInputSite& Input,
                                       const TConfigures& Settings, TMessageBox MessageBox)
    : TForm({.Owner = Owner,
             .Caption = std::u16string(ProductTitle),
             .ClientSize = {250, 102},
             .Kind = TFormKind::ToolWindow,
             .Position = POINT{RecordButton.left - 1, RecordButton.top - 1},
             // The border is drawn along the edges: a new size repaints it whole.
             .ClassStyle = CS_HREDRAW | CS_VREDRAW}),
      FInput(Input),
      FSettings(Settings),
      FMessageBox(std::move(MessageBox)) {
  btnOK.SetEnabled(false);
  btnOK.OnClick = [this] { Close(TModalResult::OK); };
  btnCancel.OnClick = [this] { Close(TModalResult::Cancel); };
  tmrBlinkHotkey.OnTimer = [this] { BlinkHotkey(); };
  tmrHold.OnTimer = [this] { HoldElapsed(); };
  // However it closes, a full recording is discarded.
  OnCloseQuery = [this](TModalResult& Result) {
    if (FFull) Result = TModalResult::Cancel;
    return true;
  };
  FormCreate();
}

TfrmActionRecorder::~TfrmActionRecorder() {
  FEvents = nullptr;
  StopRecorder();
}

void TfrmActionRecorder::FormCreate() {
  SetCaption(ProductTitle);
  FHinTKeyUtilStart = LookupText(u"Record Start");
  FHinTKeyUtilStop = LookupText(u"Record Stop");
  btnOK.SetTitle(LookupText(u"Stop Recording"));
  // No access keys here: every key typed is recorded.
  btnCancel.SetTitle(WithoutAccessKey(LookupText(u"Cancel")));
  lblHoldHint.SetText(LookupText(u"HINT_HOLD_RECORDING"));
  btnOK.SetImage(&Images().Image(TImage::OK));
  btnCancel.SetImage(&Images().Image(TImage::Cancel));
}

TModalResult TfrmActionRecorder::Record(TRecordMode Mode, TCommandInput& Events) {
  Events.Clean();
  FEvents = &Events;
  const TKeyUtil hotkey = FSettings.RecordHotkey;
  const bool keys = Mode == TRecordMode::MultiKey;
  if (keys) {
    InitForKey();
  } else {
    InitForMouse(hotkey);
  }
  const uint32_t flag = keys ? MultiKeyRecordFlags(static_cast<uint32_t>(FSettings.Mutikey))
                             : TrackRecordFlags(static_cast<uint32_t>(FSettings.Record));
  // Recording from here; should the loop end by an exception, the window's destruction
  // stops the recorder.
  FRelay = std::make_unique<TRelay>(*this);
  const int32_t status = keys ? RecordingNow : WaitingForHotkey;
  FInput.Run([&](THookDispatcher& Dispatcher) {
    FRelay->Recorder = std::make_unique<TEventRecorder>(*FRelay, flag, status, hotkey, Dispatcher);
  });
  TModalResult result = ShowModal();
  StopRecorder();
  // However it closed, a full recording is discarded; its last record may arrive only now.
  if (FFull) result = TModalResult::Cancel;
  tmrBlinkHotkey.SetEnabled(false);
  tmrHold.SetEnabled(false);
  // The last records may have come after the last turn of the loop.
  if (result == TModalResult::OK && !FFull && OnRecorded) OnRecorded(Events.FCount);
  FEvents = nullptr;
  if (result != TModalResult::OK) Events.Clean();
  // The message waits for the user, so never inside the hook that found the buffer full.
  if (FFull) FMessageBox(LookupText(u"Buffer Full"), MB_OK | MB_ICONERROR);
  return result;
}

void TfrmActionRecorder::InitForKey() {
  FMouse = false;
  tmrBlinkHotkey.SetEnabled(false);
  lblInfo.SetText(RecordedText(0));
  AutoSize(lblInfo);
  lblHotkey.SetVisible(false);
  lblHoldHint.SetVisible(true);
  btnOK.SetVisible(true);
  MoveTo(btnOK, btnOK.Bounds().Left, ButtonsTopForKeys);
  MoveTo(btnCancel, btnCancel.Bounds().Left, ButtonsTopForKeys);
  SetClientSize(KeyModeWidth, btnOK.Bounds().Height + KeyModeHeightBelowButtons);
}

void TfrmActionRecorder::InitForMouse(TKeyUtil RecordHotkey) {
  FMouse = true;
  lblInfo.SetText(FHinTKeyUtilStart);
  AutoSize(lblInfo);
  lblHotkey.SetText(RecordHotkey.ToString());
  AutoSize(lblHotkey);
  lblHotkey.SetVisible(true);
  lblHoldHint.SetVisible(false);
  FitTrackWidth(CancelMarginWaiting);
  btnOK.SetVisible(false);
  FTimerTick = 0;
  tmrBlinkHotkey.SetEnabled(true);
}

void TfrmActionRecorder::HintCount(int32_t count) {
  if (FMouse) {
    lblInfo.SetText(RecordedText(count) + FHinTKeyUtilStop);
    AutoSize(lblInfo);
    FitTrackWidth(CancelMarginCounting);
  } else {
    lblInfo.SetText(RecordedText(count));
    AutoSize(lblInfo);
    btnOK.SetEnabled(count > 0);
  }
}

void TfrmActionRecorder::FitTrackWidth(int CancelMargin) {
  const int cancelWidth = btnCancel.Bounds().Width;
  // A short hint (some languages say it in a few signs) still leaves room for the button.
  const int width = std::max(lblInfo.Bounds().Width + TrackTextRoom, cancelWidth + 2 * CancelMargin);
  SetClientSize(width, ClientSize().cy);
  MoveTo(lblHotkey, (width - lblHotkey.Bounds().Width) / 2, lblHotkey.Bounds().Top);
  MoveTo(btnCancel, width - cancelWidth - CancelMargin, btnCancel.Bounds().Top);
}

void TfrmActionRecorder::BlinkHotkey() {
  lblHotkey.SetVisible(FTimerTick % 2 == 0);
  ++FTimerTick;
}

void TfrmActionRecorder::FollowHold(const TInputData& Input) {
  const uint8_t key = Input.m_VirtualKey;
  const bool released = (Input.m_KeyboardFlags & 2) != 0;
  if (FHeldKey != 0 && !(key == FHeldKey && !released)) {
    // Released, or another key first: the held key was a tap, recorded as any key.
    FHeldKey = 0;
    tmrHold.SetEnabled(false);
  }
  if (!released && FHeldKey == 0 && !FKeysDown[key] && (key == VK_RETURN || key == VK_ESCAPE) &&
      FModifiersDown == 0) {
    FHeldKey = key;
    FHeldFrom = FEvents->FCount;
    tmrHold.SetEnabled(true);
  }
  FKeysDown[key] = !released;
  const TModifierKeys modifier = ModifierKeyOfVirtualKey(key);
  FModifiersDown = static_cast<TModifierKeys>(released ? FModifiersDown & ~modifier : FModifiersDown | modifier);
}

void TfrmActionRecorder::HoldElapsed() {
  tmrHold.SetEnabled(false);
  if (FHeldKey == 0 || FEvents == nullptr || FFull) return;
  FAnswered = true;
  while (FEvents->FCount > FHeldFrom) FEvents->Delete(FEvents->FCount - 1);
  HintCount(FEvents->FCount);
  if (OnRecorded) OnRecorded(FEvents->FCount);
  Close(FHeldKey == VK_RETURN && FEvents->FCount > 0 ? TModalResult::OK : TModalResult::Cancel);
}

void TfrmActionRecorder::OnInputEvent(const TInputData& Input) {
  if (FEvents == nullptr || FFull || FAnswered) return;  // not recording
  if (!FMouse && Input.m_Type == 0) FollowHold(Input);
  const int32_t count = FEvents->Add(Input) + 1;
  if (count > MaxRecordedEvents) {
    BufferFull();
  } else {
    ShowCountLater();
  }
}

void TfrmActionRecorder::ShowCountLater() {
  // Texts, measuring, resizing and the list's rows (which may repaint) are far too slow for
  // the hook: once per turn of the loop, however many records came in meanwhile.
  if (FCountPending) return;
  FCountPending = true;
  RunLater([alive = std::weak_ptr<int>(FAlive), this] {
    if (alive.expired()) return;
    FCountPending = false;
    if (FEvents == nullptr || FFull) return;
    HintCount(FEvents->FCount);
    if (OnRecorded) OnRecorded(FEvents->FCount);
  });
}

void TfrmActionRecorder::TakeRecords() {
  if (FRelay) FRelay->Take([this](const TInputData& Input) { OnInputEvent(Input); });
}

void TfrmActionRecorder::StopRecorder() {
  if (!FRelay) return;
  // Once this returns, the input thread holds nothing of the relay and has published every
  // record it made.
  FInput.Run([this](THookDispatcher&) { FRelay->Recorder.reset(); });
  TakeRecords();
  FRelay.reset();
}

void TfrmActionRecorder::BufferFull() {
  FFull = true;
  // Only a wake-up for the modal loop; Record tells the user once the loop has ended.
  Close(TModalResult::Cancel);
}

void TfrmActionRecorder::OnInputEventStart() { ShowCountLater(); }

void TfrmActionRecorder::OnInputEventStop() { Close(TModalResult::OK); }

void TfrmActionRecorder::PreventInputWindow() {
  if (GetForegroundWindow() == Handle()) return;
  if (const HWND owner = GetWindow(Handle(), GW_OWNER)) SetForegroundWindow(owner);
  SetForegroundWindow(Handle());
}

bool TfrmActionRecorder::HandleMessage(UINT Message, WPARAM wParam, LPARAM lParam, LRESULT& Result) {
  switch (Message) {
    case WM_PAINT: {
      // Children that print their parent beneath them (the image buttons) ask with a DC.
      if (wParam != 0) return false;
      PAINTSTRUCT paint;
      const HDC dc = BeginPaint(Handle(), &paint);
      FormPaint(dc);
      EndPaint(Handle(), &paint);
      Result = 0;
      return true;
    }
    case WM_COMMAND:
      // Esc is a key like any other while recording: it must not end the recording.
      if (LOWORD(wParam) == IDCANCEL && lParam == 0) {
        Result = 0;
        return true;
      }
      return false;
    default:
      return false;
  }
}

void TfrmActionRecorder::FormPaint(HDC DC) const {
  RECT client{};
  GetClientRect(Handle(), &client);
  Gdiplus::Graphics graphics(DC);
  const Gdiplus::Pen pen(Gdiplus::Color(BorderColor), 1.0F);
  graphics.DrawRectangle(&pen, 0, 0, static_cast<INT>(client.right - 1), static_cast<INT>(client.bottom - 1));
}
