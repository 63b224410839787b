#pragma once
// Lists: the drop-down list, the list box and the owner-drawn virtual list box. Rows are
// counted from 0; -1 stands for no selection. Only the user's choices raise OnChange.
#include <windows.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "forms/Controls.h"

// The message numbers of one kind of list: combo boxes and list boxes do the same things
// under different numbers.
struct TListMessages {
  UINT GetCount, GetCurSel, SetCurSel, AddString, DeleteString, ResetContent, GetTextLen, GetText;
  WORD SelChange;
};

// The count and the selection of any list.
class TListControl : public TControl {
public:
  int Count() const;
  int ItemIndex() const;
  // Does not raise OnChange.
  void SetItemIndex(int Index);

  // The user chose another row.
  std::function<void()> OnChange;

protected:
  TListControl(TForm& Form, const TControlInit& Init, const TListMessages& Messages);
  void Command(WORD Code) override;
  const TListMessages& Messages() const { return FMessages; }

private:
  const TListMessages& FMessages;
};

// A list of texts.
class TTextListControl : public TListControl {
public:
  std::u16string Item(int Index) const;
  std::vector<std::u16string> Items() const;
  // Replaces every row; no row is selected afterwards.
  void SetItems(const std::vector<std::u16string>& Items);
  // The new row's index.
  int AddItem(std::u16string_view Text);
  void DeleteItem(int Index);
  void Clear();

protected:
  using TListControl::TListControl;
};

struct TComboBoxArgs {
  TBounds Bounds{};  // Height: the closed box's
  std::vector<std::u16string> Items{};
  int DropDownCount = 8;  // rows shown when it drops down
  bool TabStop = true;
  TControl* Parent = nullptr;
};

// A drop-down list: a choice among fixed texts, none typed.
class TComboBox : public TTextListControl {
public:
  TComboBox(TForm& Form, const TComboBoxArgs& Args);

private:
  void Rescaled() override;
  int FDropDownCount;
};

struct TListBoxArgs {
  TBounds Bounds{};
  std::vector<std::u16string> Items{};
  bool TabStop = true;
  TControl* Parent = nullptr;
};

// A list of texts with one row selected at most.
class TListBox : public TTextListControl {
public:
  TListBox(TForm& Form, const TListBoxArgs& Args);

  std::function<void()> OnDblClick;

private:
  void Command(WORD Code) override;
};

struct TVirtualListBoxArgs {
  TBounds Bounds{};
  int Count = 0;
  int RowHeight = 16;  // at 96 DPI
  bool TabStop = true;
  TControl* Parent = nullptr;
};

// A list that holds no data, only a number of rows, each painted by OnDrawItem from the
// owner's model. A row's background is filled in the style's colours (selected or not)
// before OnDrawItem runs, with the text colours set to match; the focus rectangle is drawn
// after it.
class TVirtualListBox : public TListControl {
public:
  TVirtualListBox(TForm& Form, const TVirtualListBoxArgs& Args);

  void SetCount(int Count);

  std::function<void(int Index, HDC DC, const RECT& Rect, bool Selected, bool Focused)> OnDrawItem;

private:
  bool Notify(UINT Message, WPARAM wParam, LPARAM lParam, LRESULT& Result) override;
  void Rescaled() override;
  void DrawItem(const DRAWITEMSTRUCT& Item);

  int FRowHeight;
};
