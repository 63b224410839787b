#pragma once
// A short note in a balloon pointing at a control, such as an edit that left out part of
// what was pasted into it. It goes by itself after some seconds, or when Hide is called
// (the edit loses the focus).
#include <windows.h>

#include <commctrl.h>

#include <string>
#include <string_view>

#include "forms/Controls.h"
#include "forms/ScopedWin.h"
#include "forms/UiThread.h"

class TBalloonTip {
public:
  // The control must outlive the balloon.
  explicit TBalloonTip(const TControl& Control);
  TBalloonTip(const TBalloonTip&) = delete;
  TBalloonTip& operator=(const TBalloonTip&) = delete;

  // Shows Text under the middle of the control, again from the start when it shows already.
  void Show(std::u16string_view Text);
  void Hide();
  bool Visible() const;
  std::u16string Text() const;

  // How long a note stays, in milliseconds.
  static constexpr UINT ShowTime = 6000;

private:
  TTTOOLINFOW Tool();

  const TControl& FControl;
  TOwnedWindow FWindow;
  std::wstring FText;  // the tool points into it
  TTimer FTimer{ShowTime};
};
