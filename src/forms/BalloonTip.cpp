/*
 * Shows a note in a balloon below a control until a timer or a call to Hide takes it away. The
 * constructor registers a single tool with the tooltip window, and the other methods describe that
 * tool again, by the control's handle, to address it. If the window could not be created, showing
 * and hiding do nothing and the text reads as empty.
 */
#include "forms/BalloonTip.h"

#include <iterator>

#include "platform/win32/WideText.h"

namespace {

// The balloon's widest line at 96 DPI.
constexpr int MaxWidth = 300;

}  // namespace

TBalloonTip::TBalloonTip(const TControl& Control)
    : FControl(Control),
      FWindow(CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_BALLOON,
                              CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, Control.Form().Handle(),
                              nullptr, GetModuleHandleW(nullptr), nullptr)) {
  if (FWindow.Get() == nullptr) return;  // a note that cannot show is no reason to fail
  TTTOOLINFOW tool = Tool();
  SendMessageW(FWindow.Get(), TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  // Setting a width also lets the tooltip break long text into lines.
  SendMessageW(FWindow.Get(), TTM_SETMAXTIPWIDTH, 0, Control.Scale(MaxWidth));
  FTimer.OnTimer = [this] { Hide(); };
}

TTTOOLINFOW TBalloonTip::Tool() {
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  // With these flags the balloon appears only on TTM_TRACKACTIVATE and exactly where
  // TTM_TRACKPOSITION puts it.
  tool.uFlags = TTF_TRACK | TTF_ABSOLUTE;
  tool.hwnd = FControl.Handle();
  // Points into FText, so the result must not be used after FText changes; Show therefore assigns
  // the text first.
  tool.lpszText = FText.data();
  return tool;
}

void TBalloonTip::Show(std::u16string_view Text) {
  if (FWindow.Get() == nullptr) return;
  FText = ToWide(Text);
  TTTOOLINFOW tool = Tool();
  SendMessageW(FWindow.Get(), TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
  RECT control{};
  GetWindowRect(FControl.Handle(), &control);
  // Screen coordinates of the middle of the lower edge: left 100, right 300 and bottom 50 give
  // (200, 50).
  SendMessageW(FWindow.Get(), TTM_TRACKPOSITION, 0, MAKELPARAM((control.left + control.right) / 2, control.bottom));
  SendMessageW(FWindow.Get(), TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool));
  // Above the control's form, also when that came to the front after the balloon was made.
  SetWindowPos(FWindow.Get(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // Off and on again, so a repeated Show is timed from this call.
  FTimer.SetEnabled(false);
  FTimer.SetEnabled(true);
}

void TBalloonTip::Hide() {
  FTimer.SetEnabled(false);
  if (FWindow.Get() == nullptr) return;
  TTTOOLINFOW tool = Tool();
  SendMessageW(FWindow.Get(), TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&tool));
}

bool TBalloonTip::Visible() const { return FWindow.Get() != nullptr && IsWindowVisible(FWindow.Get()) != FALSE; }

std::u16string TBalloonTip::Text() const {
  if (FWindow.Get() == nullptr) return {};
  wchar_t text[1024] = {};
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  tool.hwnd = FControl.Handle();
  // Here the pointer receives the text; Tool() would offer FText as the destination.
  tool.lpszText = text;
  SendMessageW(FWindow.Get(), TTM_GETTEXTW, std::size(text), reinterpret_cast<LPARAM>(&tool));
  return FromWide(text);
}
