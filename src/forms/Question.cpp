#include "forms/Question.h"

#include <algorithm>
#include <numeric>
#include <string>

#include "forms/Dpi.h"
#include "forms/MessageBox.h"
#include "forms/ScopedWin.h"
#include "platform/win32/WideText.h"

namespace {

// At 96 DPI: the room around everything, the icon and its gap to the text, the width of
// the text's lines, and the buttons' row under it.
constexpr int Margin = 12;
constexpr int IconSize = 32;
constexpr int IconGap = 12;
constexpr int LineWidth = 320;
constexpr int RowGap = 16;
constexpr int ButtonHeight = 25;
constexpr int ButtonMinWidth = 75;
constexpr int ButtonTextRoom = 24;
constexpr int ButtonGap = 8;

// The label's text broken into lines of Width (96 DPI) as the label breaks it: its
// height at 96 DPI, rounded up so that the last line is never cut off.
int WrappedHeight(const TLabel& Label, int Width) {
  const std::wstring text = ToWide(Label.Text());
  TScreenDC screen;
  const HGDIOBJ previous = SelectObject(screen.Get(), Label.Form().Font());
  RECT extent{0, 0, Label.Scale(Width), 0};
  DrawTextW(screen.Get(), text.c_str(), static_cast<int>(text.size()), &extent,
            DT_CALCRECT | DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX);
  SelectObject(screen.Get(), previous);
  const auto dpi = static_cast<int>(Label.Form().Dpi());
  return (static_cast<int>(extent.bottom) * static_cast<int>(LayoutDpi) + dpi - 1) / dpi;
}

}  // namespace

std::size_t AppQuestion(const TQuestion& Question) {
  TQuestionForm form(GetActiveWindow(), Question);
  form.ShowModal();
  return form.Answer();
}

TQuestionForm::TQuestionForm(HWND Owner, const TQuestion& Question)
    : TForm({.Owner = Owner, .Caption = MessageBoxCaption()}),
      lblText(*this, {.Text = Question.Text, .NoPrefix = true, .BreakWords = true}),
      FIcon(Question.Icon != nullptr ? LoadIconW(nullptr, Question.Icon) : nullptr),  // shared: never destroyed
      FDefault(Question.Default),
      FAnswer(Question.Cancel) {
  for (std::size_t i = 0; i < Question.Buttons.size(); ++i) {
    auto& button = *Buttons.emplace_back(std::make_unique<TButton>(
        *this, TButtonArgs{.Text = Question.Buttons[i], .Default = i == Question.Default, .Cancel = i == Question.Cancel}));
    button.OnClick = [this, i] {
      FAnswer = i;
      Close(TModalResult::OK);
    };
  }
  Arrange();
}

void TQuestionForm::Arrange() {
  const int textLeft = Margin + (FIcon != nullptr ? IconSize + IconGap : 0);
  const int textHeight = WrappedHeight(lblText, LineWidth);
  lblText.SetBounds({textLeft, Margin, LineWidth, textHeight});
  std::vector<int> widths;
  for (const auto& button : Buttons) widths.push_back(std::max(ButtonMinWidth, TextWidth(*button) + ButtonTextRoom));
  const int rowWidth =
      std::accumulate(widths.begin(), widths.end(), 0) + ButtonGap * (static_cast<int>(widths.size()) - 1);
  const int width = std::max(textLeft + LineWidth + Margin, rowWidth + 2 * Margin);
  const int top = Margin + std::max(textHeight, FIcon != nullptr ? IconSize : 0) + RowGap;
  int left = width - Margin - rowWidth;
  for (std::size_t i = 0; i < Buttons.size(); ++i) {
    Buttons[i]->SetBounds({left, top, widths[i], ButtonHeight});
    left += widths[i] + ButtonGap;
  }
  SetClientSize(width, top + ButtonHeight + Margin);
  CenterOverOwner();
}

bool TQuestionForm::HandleMessage(UINT Message, WPARAM wParam, LPARAM lParam, LRESULT& Result) {
  switch (Message) {
    case WM_SHOWWINDOW:
      // Before showing would focus the first button, whatever the default is.
      if (wParam != FALSE && lParam == 0) FocusControl(*Buttons.at(FDefault));
      return false;
    case WM_PAINT: {
      // Children that print their parent beneath them ask with a DC.
      if (wParam != 0 || FIcon == nullptr) return false;
      PAINTSTRUCT paint;
      const HDC dc = BeginPaint(Handle(), &paint);
      PaintIcon(dc);
      EndPaint(Handle(), &paint);
      Result = 0;
      return true;
    }
    default:
      return false;
  }
}

void TQuestionForm::PaintIcon(HDC DC) const {
  DrawIconEx(DC, Scale(Margin), Scale(Margin), FIcon, Scale(IconSize), Scale(IconSize), 0, nullptr, DI_NORMAL);
}
