#pragma once
// A question whose buttons say what they do ("Replace", "Keep both", "Skip"), where a
// message box could only offer OK and Cancel. A form of the toolkit, so it takes the
// visual style like every other: the text beside an optional system icon, the buttons in
// a row under it, at the right.
#include <windows.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "forms/Controls.h"
#include "forms/Form.h"

struct TQuestion {
  std::u16string Text;
  std::vector<std::u16string> Buttons;  // left to right
  std::size_t Default = 0;              // has the focus first; Enter chooses it
  std::size_t Cancel = 0;               // what Esc and the close box choose
  const wchar_t* Icon = nullptr;        // a system icon beside the text (IDI_WARNING), or none
};

// A question as the windows ask one: the index of the chosen button comes back.
// AppQuestion unless a test gives another.
using TQuestionBox = std::function<std::size_t(const TQuestion& Question)>;

// Asks modally over the active window, with the message boxes' caption.
std::size_t AppQuestion(const TQuestion& Question);

class TQuestionForm : public TForm {
public:
  TQuestionForm(HWND Owner, const TQuestion& Question);

  // The button chosen; the cancel button until one is.
  std::size_t Answer() const { return FAnswer; }

  TLabel lblText;
  std::vector<std::unique_ptr<TButton>> Buttons;

protected:
  bool HandleMessage(UINT Message, WPARAM wParam, LPARAM lParam, LRESULT& Result) override;

private:
  // Buttons as wide as their texts; the text wrapped to its lines; the form around both.
  void Arrange();
  void PaintIcon(HDC DC) const;

  HICON FIcon;
  std::size_t FDefault;
  std::size_t FAnswer;
};
