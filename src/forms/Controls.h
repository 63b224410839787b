#pragma once
// The controls on a form. Each control owns its window and is created at once from a
// creation-arguments struct, as a child of its form or of another control (a page, a
// panel, a list that hosts buttons). Whatever window a control sits in, its notifications
// (WM_COMMAND, WM_NOTIFY, WM_DRAWITEM, WM_MEASUREITEM, the colour and scroll messages) are
// handed back to it, and it may answer them; they come out as callback members (OnClick).
// Controls are created in Tab order.
#include <windows.h>

#include <functional>
#include <string>
#include <string_view>

#include "forms/Form.h"
#include "forms/ScopedWin.h"

// How a control's window is made.
struct TControlInit {
  const wchar_t* ClassName = nullptr;  // null: a window of our own (TCustomControl)
  DWORD Style = 0;                     // WS_CHILD and WS_VISIBLE are added
  DWORD ExStyle = 0;
  TBounds Bounds{};                    // at 96 DPI, in the parent's client area
  std::u16string_view Text{};
  TControl* Parent = nullptr;          // null: the form
};

class TControl {
public:
  virtual ~TControl();
  TControl(const TControl&) = delete;
  TControl& operator=(const TControl&) = delete;

  HWND Handle() const { return FWindow.Get(); }
  int Id() const { return FId; }
  TForm& Form() const { return FForm; }
  // The control it sits in, or null when it sits on the form.
  TControl* Parent() const { return FParent; }
  // The control behind a window, or null.
  static TControl* FromHandle(HWND Window);

  std::u16string Text() const;
  void SetText(std::u16string_view Text);
  bool Enabled() const;
  void SetEnabled(bool Enabled);
  bool Visible() const;
  void SetVisible(bool Visible);
  // Given at 96 DPI, in the parent's client area.
  void SetBounds(const TBounds& Bounds);
  const TBounds& Bounds() const { return FBounds; }
  // The window's client area in pixels.
  RECT ClientRect() const;
  int Scale(int Value) const { return FForm.Scale(Value); }
  void Invalidate() const;
  bool Focused() const { return GetFocus() == Handle(); }
  void SetFocus() const;
  // The cursor while the pointer is over the control; null: the class's own.
  void SetCursor(HCURSOR Cursor) { FCursor = Cursor; }
  // The form's font underlined instead of the plain one.
  void SetUnderlined(bool Underlined);
  // The tip shown while the pointer rests on it.
  void SetHint(std::u16string_view Hint) { FForm.SetHint(*this, Hint); }

protected:
  TControl(TForm& Form, const TControlInit& Init);

  // The control's own messages, before the default handling: true with Result answers one.
  virtual bool HandleMessage(UINT Message, WPARAM wParam, LPARAM lParam, LRESULT& Result);
  // A notification the control sent to its parent, handed back to it: true with Result
  // answers it. The default passes WM_COMMAND codes on to Command.
  virtual bool Notify(UINT Message, WPARAM wParam, LPARAM lParam, LRESULT& Result);
  // A WM_COMMAND notification code.
  virtual void Command(WORD) {}
  // After the form's DPI or font changed and the control was placed anew.
  virtual void Rescaled() {}

private:
  friend class TForm;
  friend LRESULT CALLBACK ControlSubclassProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
  friend bool ForwardToControl(HWND, UINT, WPARAM, LPARAM, LRESULT&);
  void Rescale();
  void WindowGone();

  TForm& FForm;
  TControl* FParent;
  int FId;
  TBounds FBounds;
  HCURSOR FCursor = nullptr;
  bool FUnderlined = false;
  TOwnedWindow FWindow;
};

// The notification path: when Message is a notification that one of our controls sent to
// Receiver, hands it to that control and gives what it answered. Colour messages the
// control leaves alone are answered from the current style. False: not ours, or not
// answered; the receiver's default handling runs.
bool ForwardToControl(HWND Receiver, UINT Message, WPARAM wParam, LPARAM lParam, LRESULT& Result);

// A control that paints itself in a window of our own class: image buttons, framed
// pictures, pages. Painting is double-buffered; the pointer's coming and going is tracked.
class TCustomControl : public TControl {
protected:
  TCustomControl(TForm& Form, const TControlInit& Init);

  // Paints the whole client area into DC (a memory bitmap of that size).
  virtual void Paint(HDC DC, const RECT& Client);
  bool Hovered() const { return FHovered; }
  virtual void MouseEnter() {}
  virtual void MouseLeave() {}

  bool HandleMessage(UINT Message, WPARAM wParam, LPARAM lParam, LRESULT& Result) override;

private:
  void PaintBuffered();
  bool FHovered = false;
};

// A container of other controls with the style's background: the base of pages and panels.
class TPanel : public TCustomControl {
public:
  struct TArgs {
    TBounds Bounds{};
    TControl* Parent = nullptr;
  };
  TPanel(TForm& Form, const TArgs& Args);
};

struct TButtonArgs {
  TBounds Bounds{};
  std::u16string Text{};
  bool Default = false;  // Enter clicks it (when no other button has the focus)
  bool Cancel = false;   // Esc clicks it
  TModalResult ModalResult = TModalResult::None;  // a click closes the form with it
  bool TabStop = true;
  TControl* Parent = nullptr;
};

class TButton : public TControl {
public:
  TButton(TForm& Form, const TButtonArgs& Args);

  // As a click by the user: OnClick, then the form closes when the button has a modal result.
  void Click();
  std::function<void()> OnClick;
  TModalResult ModalResult;

private:
  void Command(WORD Code) override;
};

struct TCheckBoxArgs {
  TBounds Bounds{};
  std::u16string Text{};
  bool Checked = false;
  bool WordWrap = false;  // the text breaks into lines within the bounds
  bool TabStop = true;
  TControl* Parent = nullptr;
};

class TCheckBox : public TControl {
public:
  TCheckBox(TForm& Form, const TCheckBoxArgs& Args);

  bool Checked() const;
  // Does not call OnClick.
  void SetChecked(bool Checked);
  std::function<void()> OnClick;

private:
  void Command(WORD Code) override;
};

struct TRadioButtonArgs {
  TBounds Bounds{};
  std::u16string Text{};
  bool GroupStart = false;  // the first button of a group: Tab stops at the group, arrows move within it
  bool Checked = false;
  TControl* Parent = nullptr;
};

class TRadioButton : public TControl {
public:
  TRadioButton(TForm& Form, const TRadioButtonArgs& Args);

  bool Checked() const;
  // Does not call OnClick, and leaves the group's other buttons as they are.
  void SetChecked(bool Checked);
  std::function<void()> OnClick;

private:
  void Command(WORD Code) override;
};

struct TLabelArgs {
  TBounds Bounds{};
  std::u16string Text{};
  // An "&" marks a mnemonic that moves the focus to the next control; true shows "&" as it is.
  bool NoPrefix = false;
  // Lines break between words as always, and also inside a word longer than a line (a
  // path), as in a multi-line edit.
  bool BreakWords = false;
  TControl* Parent = nullptr;
};

class TLabel : public TControl {
public:
  TLabel(TForm& Form, const TLabelArgs& Args);
};

// The control's text on one line in the control's font, at 96 DPI and rounded up, so that
// the scaled width never falls short of the text.
int TextWidth(const TControl& Control);
