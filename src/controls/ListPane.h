#pragma once
// One of the program's lists, as the main window's profiles and items and the item
// editor's recorded events show them: an image list view whose rows its owner paints over
// the style's row background, a separator line near the right edge when the rows are the
// window's to paint, and buttons floating over the selected row. The buttons are placed
// anew before every paint, so they follow the selection and the scrolling. While the list
// has the focus its selected row wears a dotted frame; a list without rows may show a hint.
#include <windows.h>
// GDI+ needs the COM types that WIN32_LEAN_AND_MEAN leaves out of <windows.h>.
#include <objidl.h>

#include <gdiplus.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "controls/ImageListView.h"

// A row to paint, at 96 DPI, for a Graphics prepared at the list's DPI.
struct TPaneRow {
  int Index;
  float Top;
  float Width;
  float Height;
  bool Selected;
};

// Where a floating button sits over the selected row, at 96 DPI: Top from the row's top;
// Left from the row's left edge, or none: at the row's right end, clear of the separator
// line, the buttons placed so from right to left in the order they were added.
struct TRowButtonPlace {
  int Top;
  std::optional<int> Left{};
};

class TListPane {
public:
  // Takes over the list's paint events; the list must outlive the pane.
  explicit TListPane(TImageListView& List);
  TListPane(const TListPane&) = delete;
  TListPane& operator=(const TListPane&) = delete;

  // A button made with the list as its Parent; hidden until a row shows it.
  void AddButton(TControl& Button, TRowButtonPlace Place);
  // Owner-painted rows or the system's themed ones, as the style in force asks.
  void ChooseRowPainting();

  // Whether the buttons show over the selected row; unset: over any row.
  std::function<bool(int Index)> ShowsButtons;
  // The buttons are about to be placed over the selected row: the place to update what
  // they show.
  std::function<void(int Index)> OnPlaceButtons;
  // The row's content, over its background.
  std::function<void(Gdiplus::Graphics& Graphics, const TPaneRow& Row)> OnPaintRow;
  // Shown in the list while it has no rows (what to do to make the first one).
  std::u16string EmptyHint;

private:
  struct TFloatingButton {
    TControl& Button;
    TRowButtonPlace Place;
  };

  void Draw(HDC DC) const;
  void PlaceButtons(int Index) const;
  void PaintSeparator(HDC DC) const;
  void PaintEmptyHint(HDC DC) const;
  void PaintRow(const TListItemPaint& Item) const;

  TImageListView& FList;
  std::vector<TFloatingButton> FButtons;
};
