#pragma once
// The list of profiles, items and recorded events: a system list view in owner-data mode.
// It stores no rows, only their count; its owner paints every row from its own data, and
// the control turns the list view's notifications into a few events. Rows have one fixed
// height, and zero or one row is selected: the control keeps the selected index itself and
// a click into empty space does not clear it.
//
// The owner may float buttons over the list (controls created with this list as their
// Parent) and place them in OnDraw, which runs before the rows of every paint.
#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <memory>
#include <type_traits>

#include "forms/Controls.h"

struct TImageListViewArgs {
  TBounds Bounds{};
  int ItemHeight = 32;          // at 96 DPI
  // True: OnDrawItem paints whole rows in place of the list view (for systems without
  // themes). False: the list view paints the row and its selection in the system's look,
  // then OnDrawItem paints over it.
  bool CustomDrawItem = false;
  TControl* Parent = nullptr;
};

// A row to paint: Rect is its bounds in the list's client area in pixels; the owner paints
// with GDI+ scaled by Dpi (PrepareGraphics) like every other control.
struct TListItemPaint {
  int Index;
  HDC DC;
  RECT Rect;
  bool Selected;
  UINT Dpi;
};

class TImageListView : public TControl {
public:
  TImageListView(TForm& Form, const TImageListViewArgs& Args);

  // The number of rows. A selection at or beyond the new count moves to the new last row,
  // with OnItemSelected; a count of 0 clears it without. OnItemCountChanged always follows.
  void SetItemCount(int Count);
  int ItemCount() const { return FCount; }
  // Removes a row: the selection keeps its index (now the next row's) or moves to the new
  // last row, with OnItemSelected; removing the only row fires OnItemSelected(-1). Then
  // OnItemCountChanged. Throws EInternalError for an index at or beyond the count.
  void DeleteItem(int Index);
  // Selects the row, scrolls it fully into view and fires OnItemSelected. Index must be a row.
  void SelectItem(int Index);
  // The selected row, or -1.
  int GetSelected() const { return FLastSelected; }

  // The row's bounds in client pixels (for a row that exists).
  RECT GetItemRect(int Index) const;
  void RedrawItem(int Index) const { RedrawItemEx(Index, Index); }
  void RedrawItemEx(int First, int Last) const;
  // The row's LVIS_FOCUSED and LVIS_SELECTED bits.
  UINT GetItemState(int Index) const;

  // Row height at 96 DPI; a change applies at once.
  int ItemHeight() const { return FItemHeight; }
  void SetItemHeight(int Value);
  bool CustomDrawItem() const { return FCustomDrawItem; }
  // Takes effect at once: the rows are painted again.
  void SetCustomDrawItem(bool Value) {
    FCustomDrawItem = Value;
    Invalidate();
  }

  // Once per paint, before any row: the place to move floating buttons.
  std::function<void(HDC DC, const RECT& Client)> OnDraw;
  std::function<void(const TListItemPaint& Item)> OnDrawItem;
  // Over the whole client area after every paint while the list has no rows.
  std::function<void(HDC DC, const RECT& Client)> OnPaintEmpty;
  // The selected row changed (-1: none left).
  std::function<void(int Index)> OnItemSelected;
  // The row's text for those who do not see it: the list view asks for it when a screen
  // reader reads the row. May stay empty.
  std::function<std::u16string(int Index)> OnItemText;
  // Double click on a row, or Enter on the selected one.
  std::function<void(int Index)> OnItemActivated;
  // Right click on a row, or on empty space (-1), at a point on the screen; or the Apps
  // key or Shift+F10: the selected row (-1 without one), at that row's left half.
  std::function<void(int Index, POINT ScreenPoint)> OnShowMenu;
  // Delete pressed with a row selected.
  std::function<void(int Index)> OnDeleteKey;
  std::function<void(int Count)> OnItemCountChanged;

protected:
  bool HandleMessage(UINT Message, WPARAM wParam, LPARAM lParam, LRESULT& Result) override;
  bool Notify(UINT Message, WPARAM wParam, LPARAM lParam, LRESULT& Result) override;
  void Rescaled() override { ApplyItemHeight(); }

private:
  // Answers the list view's question for a row's text (LVN_GETDISPINFO) from OnItemText.
  void GiveItemText(LVITEMW& Item) const;
  struct TImageListDeleter {
    void operator()(HIMAGELIST List) const { ImageList_Destroy(List); }
  };
  using TImageList = std::unique_ptr<std::remove_pointer_t<HIMAGELIST>, TImageListDeleter>;

  void ApplyItemHeight();
  void SetImageListHeight(int Height);
  int RowPixels() const;
  void ShowSelection() const;
  LRESULT CustomDraw(const NMLVCUSTOMDRAW& Draw);
  void PaintItem(const NMCUSTOMDRAW& Draw) const;
  void Clicked(const NMITEMACTIVATE& Click);
  void KeyboardMenu();
  void ItemChanged(const NMLISTVIEW& Change);
  void RepaintChildrenAfterScroll();

  int FItemHeight;
  bool FCustomDrawItem;
  int FCount = 0;
  int FLastSelected = -1;
  // 1 pixel wide and a row high: the list view takes its row height from it.
  TImageList FImageList;
  POINT FScrolledTo{-1, -1};  // top row and horizontal origin at the last paint
};
