#pragma once
// A flat button: the base of the image buttons. It shows what lies beneath it, a frame while
// the pointer is over it and a pressed look while it is held or latched down. A click is a
// press and a release inside the button. A Tab stop (unless told otherwise), it clicks
// with Space (on its release, as a push button) and Enter, and with its access key through
// the dialog keyboard; a click of the mouse leaves the focus where it was. A dotted frame
// marks the focus in every style. A screen reader meets it as the system's push button,
// named by its title or, without one, by its hint.
//
// Latching: buttons with the same non-zero GroupIndex and the same parent form a group in
// which at most one is down. A click puts a button down and the others of its group up;
// a click on a button that is down puts it up only with AllowAllUp.
#include <windows.h>

#include <functional>
#include <string>

#include "forms/Controls.h"

struct TSpeedButtonArgs {
  TBounds Bounds{};
  int GroupIndex = 0;
  bool AllowAllUp = false;
  bool Flat = true;  // false: a thin frame shows also without the pointer over it
  std::u16string Hint{};
  TControl* Parent = nullptr;
  // False for a button that a key of its parent already stands for (a list's row button).
  bool TabStop = true;
};

class TSpeedButton : public TCustomControl {
public:
  TSpeedButton(TForm& Form, const TSpeedButtonArgs& Args);

  // As a click by the user: latches as described above, then OnClick.
  void Click();
  std::function<void()> OnClick;

  // The tooltip, and the button's name for a screen reader while it has no title.
  void SetHint(std::u16string_view Hint);

  bool Down() const { return FDown; }
  // Only buttons of a group go down; putting one down puts the others of its group up. A
  // down button without AllowAllUp stays down until another of its group goes down.
  void SetDown(bool Value);

protected:
  enum class TEdge { Flat, Raised, Sunken };

  // The text the button shows, which names it for a screen reader.
  void SetTitleText(std::u16string_view Title);

  // The parent's content beneath the button, then the frame of the button's state.
  void Paint(HDC DC, const RECT& Client) override;
  // What lies beneath the button.
  void PaintBackground(HDC DC) const;
  // A frame in the current style: the system's 3-D edges under the system style, the
  // palette's border and fills otherwise.
  static void DrawEdge(HDC DC, const RECT& Client, TEdge Edge);
  // Held down with the pointer inside, or latched.
  bool Pressed() const { return FDown || FSpaceDown || (FMouseDown && FMouseInside); }

  bool HandleMessage(UINT Message, WPARAM wParam, LPARAM lParam, LRESULT& Result) override;
  void MouseEnter() override { Invalidate(); }
  void MouseLeave() override { Invalidate(); }

private:
  bool Inside(LPARAM Point) const;
  void ReleaseGroup();
  bool Key(UINT Message, WPARAM Key);
  // The window text, which the system's accessibility reads: the title, else the hint,
  // unless SetText gave the button a text of its own.
  void UpdateName();
  // The system's push-button accessibility for this window (WM_GETOBJECT).
  LRESULT AccessibleObject(WPARAM wParam, LPARAM lParam) const;

  int FGroupIndex;
  bool FAllowAllUp;
  bool FFlat;
  bool FDown = false;
  bool FMouseDown = false;    // the left button went down on it and is still held
  bool FMouseInside = false;  // while held: the pointer is over it
  bool FSpaceDown = false;    // Space went down on it and is still held
  std::u16string FHint;
  std::u16string FTitle;
  std::u16string FName;  // the window text UpdateName set last
};
