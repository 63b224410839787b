#include "forms/Edits.h"

#include <commctrl.h>

#include <algorithm>
#include <optional>
#include <string_view>

#include "platform/win32/WideText.h"

namespace {

// The arrows' width at 96 DPI: a vertical scroll bar's.
constexpr int ArrowsWidth = 17;

// A whole number as typed: an optional minus and digits only. Far too many digits read as
// a number far beyond any range, so that clamping still gives the end the user meant.
std::optional<long long> TypedNumber(std::u16string_view Text) {
  const bool negative = !Text.empty() && Text.front() == u'-';
  if (negative) Text.remove_prefix(1);
  if (Text.empty()) return std::nullopt;
  constexpr long long Beyond = 1LL << 40;
  long long value = 0;
  for (const char16_t digit : Text) {
    if (digit < u'0' || digit > u'9') return std::nullopt;
    value = std::min(value * 10 + (digit - u'0'), Beyond);
  }
  return negative ? -value : value;
}

TBounds ArrowsBounds(const TBounds& Edit) {
  return {Edit.Left + Edit.Width - ArrowsWidth, Edit.Top, ArrowsWidth, Edit.Height};
}

// The clipboard's text; empty when it holds none or another program has it open.
std::u16string ClipboardText(HWND Window) {
  if (OpenClipboard(Window) == FALSE) return {};
  std::u16string text;
  if (const HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* characters = static_cast<const char16_t*>(GlobalLock(data))) {
      text = characters;
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return text;
}

}  // namespace

// ---- TCustomEdit ----

TCustomEdit::TCustomEdit(TForm& Form, const TControlInit& Init, int MaxLength) : TControl(Form, Init) {
  SetMaxLength(MaxLength);
}

void TCustomEdit::SetMaxLength(int MaxLength) {
  SendMessageW(Handle(), EM_SETLIMITTEXT, static_cast<WPARAM>(std::max(MaxLength, 0)), 0);
}

void TCustomEdit::SetReadOnly(bool ReadOnly) { SendMessageW(Handle(), EM_SETREADONLY, ReadOnly, 0); }

void TCustomEdit::SelectAll() { SendMessageW(Handle(), EM_SETSEL, 0, -1); }

void TCustomEdit::Command(WORD Code) {
  if (Code == EN_CHANGE && OnChange) OnChange();
}

void TCustomEdit::SetInputFilter(TInputFilter Filter, std::u16string Note) {
  FFilter = std::move(Filter);
  FNoteText = std::move(Note);
}

bool TCustomEdit::HandleMessage(UINT Message, WPARAM wParam, LPARAM, LRESULT& Result) {
  if (!FFilter || (GetWindowLongW(Handle(), GWL_STYLE) & ES_READONLY) != 0) return false;
  switch (Message) {
    case WM_PASTE:
      Result = 0;
      return PasteFiltered();
    case WM_CHAR:
      // Below the space are the edit's commands (Backspace, Ctrl+C; Ctrl+V pastes through
      // WM_PASTE), never inserted.
      if (wParam < u' ') return false;
      Result = 0;
      return InsertFiltered(std::u16string(1, static_cast<char16_t>(wParam)));
    case WM_KEYDOWN:
      // Shift+Insert pastes inside the edit, past WM_PASTE: through it instead.
      if (wParam != VK_INSERT || GetKeyState(VK_SHIFT) >= 0 || GetKeyState(VK_CONTROL) < 0) return false;
      SendMessageW(Handle(), WM_PASTE, 0, 0);
      Result = 0;
      return true;
    case WM_KILLFOCUS:
      if (FNote) FNote->Hide();
      return false;
    default:
      return false;
  }
}

bool TCustomEdit::PasteFiltered() {
  std::u16string pasted = ClipboardText(Handle());
  // A single line takes the first line of the text, as the edit's own paste does.
  if ((GetWindowLongW(Handle(), GWL_STYLE) & ES_MULTILINE) == 0) {
    pasted.resize(std::min(pasted.find_first_of(u"\r\n"), pasted.size()));
  }
  return InsertFiltered(pasted);
}

bool TCustomEdit::InsertFiltered(std::u16string_view Input) {
  const std::u16string kept = FFilter(Input);
  if (kept == Input) return false;
  SendMessageW(Handle(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(ToWide(kept).c_str()));
  if (!FNote) FNote = std::make_unique<TBalloonTip>(*this);
  FNote->Show(FNoteText);
  return true;
}

// ---- TEdit ----

TEdit::TEdit(TForm& Form, const TEditArgs& Args)
    : TCustomEdit(Form,
                  {.ClassName = L"EDIT",
                   .Style = ES_LEFT | ES_AUTOHSCROLL | (Args.DigitsOnly ? ES_NUMBER : 0u) |
                            (Args.ReadOnly ? ES_READONLY : 0u) | (Args.TabStop ? WS_TABSTOP : 0u),
                   .ExStyle = WS_EX_CLIENTEDGE,
                   .Bounds = Args.Bounds,
                   .Text = Args.Text,
                   .Parent = Args.Parent},
                  Args.MaxLength) {}

// ---- TMemo ----

TMemo::TMemo(TForm& Form, const TMemoArgs& Args)
    : TCustomEdit(Form,
                  {.ClassName = L"EDIT",
                   .Style = ES_LEFT | ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL | WS_VSCROLL |
                            (Args.TabStop ? WS_TABSTOP : 0u),
                   .ExStyle = WS_EX_CLIENTEDGE,
                   .Bounds = Args.Bounds,
                   .Text = Args.Text,
                   .Parent = Args.Parent},
                  Args.MaxLength) {}

bool TMemo::HandleMessage(UINT Message, WPARAM wParam, LPARAM lParam, LRESULT& Result) {
  switch (Message) {
    case WM_GETDLGCODE: {
      // A multi-line edit asks the dialog manager for every key, and then handles Tab and
      // Esc by messages to its parent, which here may be a page rather than the form. It
      // gets Enter only: the dialog manager keeps Tab and Esc for the whole form.
      const auto* key = reinterpret_cast<const MSG*>(lParam);
      const bool enter = key != nullptr && key->message == WM_KEYDOWN && key->wParam == VK_RETURN;
      const LRESULT code = DefSubclassProc(Handle(), Message, wParam, lParam) & ~static_cast<LRESULT>(DLGC_WANTALLKEYS);
      Result = enter ? code | DLGC_WANTALLKEYS : code;
      return true;
    }
    case WM_SETTEXT:
      // A multi-line edit reports no change for text that is set, unlike a single-line one.
      Result = DefSubclassProc(Handle(), Message, wParam, lParam);
      if (Result != FALSE && OnChange) OnChange();
      return true;
    default:
      return TCustomEdit::HandleMessage(Message, wParam, lParam, Result);
  }
}

// ---- TUpDown ----

TUpDown::TUpDown(TForm& Form, TEdit& Buddy, const TUpDownArgs& Args)
    : TControl(Form, {.ClassName = UPDOWN_CLASSW,
                      .Style = UDS_SETBUDDYINT | UDS_NOTHOUSANDS | UDS_ARROWKEYS | UDS_HOTTRACK,
                      .Bounds = ArrowsBounds(Buddy.Bounds()),
                      .Parent = Buddy.Parent()}),
      FBuddy(Buddy),
      FMin(Args.Min),
      FMax(Args.Max) {
  // Placed by us rather than by UDS_ALIGNRIGHT, whose own placement would not follow the
  // form's DPI changes.
  TBounds narrower = Buddy.Bounds();
  narrower.Width -= ArrowsWidth;
  Buddy.SetBounds(narrower);
  SendMessageW(Handle(), UDM_SETBUDDY, reinterpret_cast<WPARAM>(Buddy.Handle()), 0);
  SetRange(Args.Min, Args.Max);
  SetIncrement(Args.Increment);
  SetPosition(Args.Position);
}

void TUpDown::SetRange(int Min, int Max) {
  FMin = Min;
  FMax = Max;
  SendMessageW(Handle(), UDM_SETRANGE32, static_cast<WPARAM>(Min), static_cast<LPARAM>(Max));
}

int TUpDown::Position() const {
  if (const auto typed = TypedNumber(FBuddy.Text())) return static_cast<int>(std::clamp<long long>(*typed, FMin, FMax));
  // Reads the edit too, finds no number there, and answers with its own last position.
  return static_cast<int>(SendMessageW(Handle(), UDM_GETPOS32, 0, 0));
}

void TUpDown::SetPosition(int Position) {
  SendMessageW(Handle(), UDM_SETPOS32, 0, static_cast<LPARAM>(std::clamp(Position, FMin, FMax)));
}

void TUpDown::SetIncrement(int Increment) {
  UDACCEL step{0, static_cast<UINT>(std::max(Increment, 1))};
  SendMessageW(Handle(), UDM_SETACCEL, 1, reinterpret_cast<LPARAM>(&step));
}

bool TUpDown::Notify(UINT Message, WPARAM wParam, LPARAM, LRESULT& Result) {
  if (Message != WM_VSCROLL) return false;
  // Each step sends SB_THUMBPOSITION; letting go of the button sends SB_ENDSCROLL.
  if (LOWORD(wParam) == SB_THUMBPOSITION && OnClick) OnClick();
  Result = 0;
  return true;
}
