#pragma once
// The standard controls on a form. Each control owns its window and is created at once,
// as a child of its form, from a creation-arguments struct; notifications reach it through
// its form and come out as callback members (OnClick). Controls are created in Tab order.
#include <windows.h>

#include <functional>
#include <string>
#include <string_view>

#include "ui/forms/Form.h"
#include "ui/forms/ScopedWin.h"

class TControl {
public:
  virtual ~TControl();
  TControl(const TControl&) = delete;
  TControl& operator=(const TControl&) = delete;

  HWND Handle() const { return FWindow.Get(); }
  int Id() const { return FId; }
  TForm& Form() const { return FForm; }
  // The control behind a window, or null.
  static TControl* FromHandle(HWND Window);

  std::u16string Text() const;
  void SetText(std::u16string_view Text);
  bool Enabled() const;
  void SetEnabled(bool Enabled);
  bool Visible() const;
  void SetVisible(bool Visible);
  // Given at 96 DPI.
  void SetBounds(const TBounds& Bounds);
  const TBounds& Bounds() const { return FBounds; }

protected:
  TControl(TForm& Form, const wchar_t* ClassName, DWORD Style, const TBounds& Bounds, std::u16string_view Text);

private:
  friend class TForm;
  // A WM_COMMAND notification from the control.
  virtual void Command(WORD) {}
  // The form's DPI or font changed.
  void Rescale();

  TForm& FForm;
  int FId;
  TBounds FBounds;
  TOwnedWindow FWindow;
};

struct TButtonArgs {
  TBounds Bounds{};
  std::u16string Text{};
  bool Default = false;  // Enter clicks it (when no other button has the focus)
  bool Cancel = false;   // Esc clicks it
  TModalResult ModalResult = TModalResult::None;  // a click closes the form with it
  bool TabStop = true;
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
  bool TabStop = true;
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
};

class TLabel : public TControl {
public:
  TLabel(TForm& Form, const TLabelArgs& Args);
};
