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
// Positions and sizes are given at 96 DPI. Main thread only.
#include <windows.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/forms/ScopedWin.h"

enum class TModalResult : int { None = 0, OK = IDOK, Cancel = IDCANCEL };

struct TBounds {
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
};

struct TFormArgs {
  HWND Owner = nullptr;          // centred over it, and disabled while the form is modal
  std::u16string Caption{};
  SIZE ClientSize{0, 0};         // at 96 DPI
  bool DialogFrame = true;       // fixed dialog frame; false: a sizeable window with minimise and maximise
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

  void SetCaption(std::u16string_view Caption);
  // The client area, given at 96 DPI.
  void SetClientSize(int Width, int Height);
  // Over the owner when it is shown, else on its monitor's work area; never off that area.
  void CenterOverOwner();

  // Shows the form and runs its own message loop until Close; the owner is disabled
  // meanwhile. A WM_QUIT ends the loop with Cancel and is passed on to the outer loop.
  TModalResult ShowModal();
  // Shows the form and returns; the program's message loop must pass its messages
  // through IsFormMessage for the keyboard to work.
  void Show();
  // Ends the modal loop with Result; a modeless form is hidden and OnClose called.
  void Close(TModalResult Result);
  TModalResult ModalResult() const { return FModalResult; }

  // Moves the focus to the control, as Tab would.
  void FocusControl(const TControl& Control);

  // Called when a modeless form is closed.
  std::function<void()> OnClose;

  // The dialog keyboard for any form's messages: call for every message of the program's
  // message loop; true when the message was handled and must not be dispatched.
  static bool IsFormMessage(MSG& Message);

protected:
  // A derived form's own messages: return true with Result to answer one.
  virtual bool HandleMessage(UINT Message, WPARAM wParam, LPARAM lParam, LRESULT& Result);

private:
  friend class TControl;
  friend class TButton;

  static LRESULT CALLBACK StaticWndProc(HWND Window, UINT Message, WPARAM wParam, LPARAM lParam);
  LRESULT WndProc(UINT Message, WPARAM wParam, LPARAM lParam);
  void Command(WPARAM wParam, LPARAM lParam);
  void DpiChanged(UINT Dpi, const RECT& Suggested);
  DWORD Style() const;
  DWORD ExStyle() const;

  int AddControl(TControl& Control);
  void RemoveControl(TControl& Control);
  void SetDefaultButton(TButton& Button);
  void SetCancelButton(TButton& Button);

  TOwnedWindow FWindow;
  HWND FOwner;
  bool FDialogFrame;
  SIZE FClientSize;  // at 96 DPI
  UINT FDpi;
  TFont FFont;
  std::vector<TControl*> FControls;  // in creation order
  int FNextId = 100;                 // clear of IDOK and IDCANCEL
  TButton* FDefaultButton = nullptr;
  TButton* FCancelButton = nullptr;
  TModalResult FModalResult = TModalResult::None;
  bool FModal = false;
};
