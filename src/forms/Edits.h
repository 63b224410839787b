#pragma once
// Text entry: the single-line edit, the multi-line memo and the up-down control that steps
// a number in an edit.
#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "forms/BalloonTip.h"
#include "forms/Controls.h"

// What edits and memos share.
class TCustomEdit : public TControl {
public:
  // In characters (a line break counts two); 0: the system's limit. Text already longer
  // stays as it is.
  void SetMaxLength(int MaxLength);
  void SetReadOnly(bool ReadOnly);
  void SelectAll();

  // Every change of the text, typed or set.
  std::function<void()> OnChange;

  // What the user types or pastes passes through Filter first: what comes out goes in
  // instead, and when that is not all of it, Note shows in a balloon at the edit. Text the
  // program sets (SetText) goes in as it is.
  using TInputFilter = std::function<std::u16string(std::u16string_view Input)>;
  void SetInputFilter(TInputFilter Filter, std::u16string Note);
  // The balloon of the last note; null before the first.
  const TBalloonTip* InputNote() const { return FNote.get(); }

protected:
  TCustomEdit(TForm& Form, const TControlInit& Init, int MaxLength);

  bool HandleMessage(UINT Message, WPARAM wParam, LPARAM lParam, LRESULT& Result) override;

private:
  void Command(WORD Code) override;
  // The clipboard's text as the edit would paste it, through the filter; false when the
  // filter keeps all of it and the edit may paste as usual.
  bool PasteFiltered();
  // Input in place of the selection, through the filter; false as above.
  bool InsertFiltered(std::u16string_view Input);

  TInputFilter FFilter;
  std::u16string FNoteText;
  std::unique_ptr<TBalloonTip> FNote;
};

struct TEditArgs {
  TBounds Bounds{};
  std::u16string Text{};
  int MaxLength = 0;
  bool DigitsOnly = false;  // typing takes digits only
  bool ReadOnly = false;
  bool TabStop = true;
  TControl* Parent = nullptr;
};

class TEdit : public TCustomEdit {
public:
  TEdit(TForm& Form, const TEditArgs& Args);
};

struct TMemoArgs {
  TBounds Bounds{};
  std::u16string Text{};
  int MaxLength = 0;
  bool TabStop = true;
  TControl* Parent = nullptr;
};

// Several lines with a vertical scroll bar. Enter starts a new line, also on a form with a
// default button; Tab and Esc keep their meaning for the form.
class TMemo : public TCustomEdit {
public:
  TMemo(TForm& Form, const TMemoArgs& Args);

protected:
  bool HandleMessage(UINT Message, WPARAM wParam, LPARAM lParam, LRESULT& Result) override;
};

struct TUpDownArgs {
  int Min = 0;
  int Max = 100;
  int Position = 0;
  int Increment = 1;  // one click or arrow key
};

// Steps the number in an edit (its buddy) within a range of 32 bits, without thousands
// separators. It sits where its edit sits and takes the right end of the edit's bounds:
// the edit is made narrower by the arrows' width.
class TUpDown : public TControl {
public:
  TUpDown(TForm& Form, TEdit& Buddy, const TUpDownArgs& Args);

  void SetRange(int Min, int Max);
  // The number in the edit, clamped to the range; while the edit holds no number, the
  // position last set or stepped to.
  int Position() const;
  // Clamped to the range; the edit shows it.
  void SetPosition(int Position);
  void SetIncrement(int Increment);

  // After a step by the arrows (buttons or keys), the edit showing the new number.
  std::function<void()> OnClick;

private:
  bool Notify(UINT Message, WPARAM wParam, LPARAM lParam, LRESULT& Result) override;

  TEdit& FBuddy;
  int FMin;
  int FMax;
};
