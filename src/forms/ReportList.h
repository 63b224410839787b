#pragma once
// A table of text rows under column headers: the system list view in report and owner-data
// mode. It stores no rows, only their count; each cell's text is asked for when it is
// painted. Several rows may be selected (Shift and Ctrl with the click, Ctrl+A).
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "forms/Controls.h"

struct TReportColumn {
  std::u16string Caption;
  int Width = 80;  // at 96 DPI
};

struct TReportListArgs {
  TBounds Bounds{};
  std::vector<TReportColumn> Columns{};
  TControl* Parent = nullptr;
};

class TReportList : public TControl {
public:
  TReportList(TForm& Form, const TReportListArgs& Args);

  // The number of rows; the rows are painted anew. When the last row was in view, the new
  // last row is brought into view, so a growing table follows its end.
  void SetCount(int Count);
  int Count() const;
  // The selected rows, in order.
  std::vector<int> SelectedRows() const;
  void SelectAll();

  // The text of a cell, asked for while it is painted.
  std::function<std::u16string(int Row, int Column)> OnCellText;

private:
  bool Notify(UINT Message, WPARAM wParam, LPARAM lParam, LRESULT& Result) override;
  bool HandleMessage(UINT Message, WPARAM wParam, LPARAM lParam, LRESULT& Result) override;
  void Rescaled() override;
  bool LastRowVisible() const;

  std::vector<TReportColumn> FColumns;
  // The cell text the list view is painting; it must live until the next request.
  std::wstring FCellText;
};
