#pragma once
// A form: a top-level window or dialog that holds controls (Controls.h). It gives its
// controls their font, their ids and their DPI scaling, routes their notifications to
// them, and offers the dialog keyboard (Tab order of WS_TABSTOP controls, mnemonics,
// Enter for the default button, Esc for the cancel button).
//
// A later window derives from TForm, declares its controls as members (created in
// declaration order, which is the Tab order) and sets them up in its constructor:
//
//   class TfrmExample : public TForm {
//   public:
//     explicit TfrmExample(HWND Owner) : TForm({.Owner = Owner, .ClientSize = {200, 80}}) { … }
//     TCheckBox cbxOption{*this, {.Bounds = {8, 8, 184, 17}}};
//     TButton btnOK{*this, {.Bounds = {117, 48, 75, 25}, .Default = true, .ModalResult = TModalResult::OK}};
//   };
//
// Every way of closing (a button with a modal result, Esc, the close box, Alt+F4, Close)
// goes through one close query that may veto, then one close hook. Positions and sizes are
// given at 96 DPI. Main thread only.
#include <windows.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "forms/ScopedWin.h"

enum class TModalResult : int { None = 0, OK = IDOK, Cancel = IDCANCEL, Yes = IDYES, No = IDNO };

struct TBounds {
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
};

enum class TFormKind {
  Dialog,      // fixed dialog frame with a close box
  Fixed,       // fixed single frame with the system menu and a minimise box (a main window)
  Sizeable,    // resizable, with minimise and maximise boxes
  ToolWindow,  // a small caption without system buttons
  Popup,       // no caption, a thin border
};

struct TFormArgs {
  HWND Owner = nullptr;          // centred over it, and disabled while the form is modal
  std::u16string Caption{};
  SIZE ClientSize{0, 0};         // at 96 DPI
  TFormKind Kind = TFormKind::Dialog;
  // A button of its own on the task bar, also while it has an owner.
  bool TaskbarButton = false;
  // A place on the screen in pixels instead of centring.
  std::optional<POINT> Position{};
  // Extra window-class styles (CS_HREDRAW, CS_VREDRAW).
  UINT ClassStyle = 0;
  // Esc on a form without a cancel button closes it with Cancel; false: Esc does nothing
  // there (a main window, whose closing would end the program).
  bool EscCloses = true;
};

class TControl;
class TButton;

class TForm {
public:
  explicit TForm(const TFormArgs& Args);
  virtual ~TForm();
  TForm(const TForm&) = delete;
  TForm& operator=(const TForm&) = delete;

  HWND Handle() const { return FWindow.Get(); }
  // The form behind one of its windows, or null for any other window.
  static TForm* FromHandle(HWND Window);

  UINT Dpi() const { return FDpi; }
  int Scale(int Value) const;
  HFONT Font() const { return FFont.Get(); }
  // The same font underlined, for text buttons that look like links.
  HFONT UnderlinedFont() const { return FUnderlinedFont.Get(); }

  void SetCaption(std::u16string_view Caption);
  // The client area, given at 96 DPI.
  void SetClientSize(int Width, int Height);
  SIZE ClientSize() const { return FClientSize; }
  // Over the owner when it is shown, else on its monitor's work area; never off that area.
  void CenterOverOwner();
  // The outer top-left corner, in screen pixels.
  void SetPosition(int Left, int Top);

  // Shows the form and runs its own message loop until it closes; the owner is disabled
  // meanwhile. A WM_QUIT ends the loop with Cancel and is passed on to the outer loop.
  TModalResult ShowModal();
  // Shows the form and returns; the program's message loop must pass its messages
  // through IsFormMessage for the keyboard to work.
  void Show();
  // Hides it without closing.
  void Hide();
  // Closes the form with Result unless OnCloseQuery vetoes; true when it closes. A modal
  // form's loop ends; a modeless form is hidden and OnClose runs once the current message
  // has been handled.
  bool Close(TModalResult Result);
  TModalResult ModalResult() const { return FModalResult; }
  bool Modal() const { return FModal; }

  // A form made with new that deletes itself once it has closed, after its window procedure
  // has returned (never in the middle of one of its messages).
  void SetFreeOnClose(bool Free) { FFreeOnClose = Free; }

  // Moves the focus to the control, as Tab would.
  void FocusControl(const TControl& Control);
  // Tab visits these controls of the form first, in this order, then the others in the
  // order they were made; the first gets the focus when the form shows. For a layout whose
  // reading order is not the order of creation (which fixes the controls' identifiers).
  void SetTabOrder(std::initializer_list<const TControl*> Controls);

  // Asked before every close with the result it would close with; false keeps the form
  // open. It may change the result (a "Save?" question answered No turns OK into Cancel).
  std::function<bool(TModalResult& Result)> OnCloseQuery;
  // After the form closed (modal or modeless), before ShowModal returns.
  std::function<void()> OnClose;
  // A wheel turn anywhere over the form, before the control with the focus gets it; true
  // consumes it.
  std::function<bool(POINT ScreenPoint, int Delta)> OnMouseWheel;
  // A key pressed anywhere on the form (WM_KEYDOWN), before the control with the focus
  // gets it: the form's own shortcuts. True consumes it.
  std::function<bool(WPARAM Key)> OnKeyDown;

  // The dialog keyboard and the wheel hook for any form's messages: call for every message
  // of the program's message loop; true when the message was handled and must not be
  // dispatched.
  static bool IsFormMessage(MSG& Message);

  // Shows Hint in a tip while the pointer rests on the control; an empty text removes it.
  void SetHint(const TControl& Control, std::u16string_view Hint);

protected:
  // A derived form's own messages: return true with Result to answer one.
  virtual bool HandleMessage(UINT Message, WPARAM wParam, LPARAM lParam, LRESULT& Result);

private:
  friend class TControl;
  friend class TButton;

  static LRESULT CALLBACK StaticWndProc(HWND Window, UINT Message, WPARAM wParam, LPARAM lParam);
  bool WndProc(UINT Message, WPARAM wParam, LPARAM lParam, LRESULT& Result);
  void Command(WPARAM wParam);
  void DpiChanged(UINT Dpi, const RECT& Suggested);
  void Closed();
  DWORD Style() const;
  DWORD ExStyle() const;

  int AddControl(TControl& Control);
  void RemoveControl(TControl& Control);
  void SetDefaultButton(TButton& Button);
  void SetCancelButton(TButton& Button);

  TOwnedWindow FWindow;
  HWND FOwner;
  TFormKind FKind;
  bool FTaskbarButton;
  bool FEscCloses;
  SIZE FClientSize;  // at 96 DPI
  UINT FDpi;
  TFont FFont;
  TFont FUnderlinedFont;
  std::vector<TControl*> FControls;  // in creation order, so parents come before their children
  int FNextId = 100;                 // clear of IDOK and IDCANCEL
  TButton* FDefaultButton = nullptr;
  TButton* FCancelButton = nullptr;
  TModalResult FModalResult = TModalResult::None;
  bool FModal = false;
  bool FClosing = false;
  bool FFreeOnClose = false;
  TOwnedWindow FHints;
  // Work posted for the form checks it is still there.
  std::shared_ptr<int> FAlive = std::make_shared<int>();
};

// The window that must be answered first when Window is called to the front: Window itself
// while it takes input; while a modal form or a message box disables it, that window,
// followed to the last one opened.
HWND ModalWindowOver(HWND Window);

// The tips' timing for the whole program: shown after Initial ms, for AutoPop ms.
struct THintTiming {
  UINT Initial = 300;
  UINT AutoPop = 2500;
};
THintTiming HintTiming();
// Applies to every tip, open or still to come.
void SetHintTiming(THintTiming Timing);
