// The list pane over a real list view: the buttons float over the selected row where their
// places say, and only over rows that show them; under a palette the owner paints each
// row's content over the style's row background, with the separator line beside the rows.
#include "controls/ListPane.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "ClientSnapshot.h"
#include "controls/SpeedButton.h"
#include "forms/Form.h"
#include "forms/FormStyle.h"
#include "resources/win32/ImageResource.h"
#include "ui/StyleTable.h"

namespace {

constexpr int RowHeight = 40;

// A left-anchored button and two at the rows' right end, added rightmost first.
class TPaneForm : public TForm {
public:
  explicit TPaneForm(int rows) : TForm({.Caption = u"Pane", .ClientSize = {300, 220}}) {
    // A place with Left keeps that distance from the left edge. Those without it are packed from
    // the right end in the order of these calls, so swapping the next two lines would swap the
    // buttons.
    Pane.AddButton(btnTime, {.Top = 9, .Left = 120});
    Pane.AddButton(btnArrow, {.Top = 2});
    Pane.AddButton(btnEdit, {.Top = 2});
    lvwRows.SetItemCount(rows);
  }

  // The list view is declared first because the buttons take it as parent and the pane refers to
  // it. Destruction runs in reverse, so it also goes last.
  TImageListView lvwRows{*this, {.Bounds = {0, 0, 300, 220}, .ItemHeight = RowHeight}};
  TSpeedButton btnTime{*this, {.Bounds = {0, 0, 60, 18}, .Parent = &lvwRows}};
  TSpeedButton btnArrow{*this, {.Bounds = {0, 0, 14, 24}, .Parent = &lvwRows}};
  TSpeedButton btnEdit{*this, {.Bounds = {0, 0, 24, 24}, .Parent = &lvwRows}};
  TListPane Pane{lvwRows};
};

void PaintNow(const TControl& control) {
  // RDW_UPDATENOW paints before the call returns, so the checks after it need no message loop.
  RedrawWindow(control.Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

void ExpectBounds(const TControl& control, TBounds expected) {
  const TBounds bounds = control.Bounds();
  EXPECT_EQ(bounds.Left, expected.Left);
  EXPECT_EQ(bounds.Top, expected.Top);
  EXPECT_EQ(bounds.Width, expected.Width);
  EXPECT_EQ(bounds.Height, expected.Height);
}

TEST(ListPane, ButtonsFloatOverTheSelectedRowWhereTheirPlacesSay) {
  const struct {
    const char* name;
    int selected;
    bool shown;
  } cases[] = {
      {"no row selected", -1, false},
      {"the first row", 0, true},
      {"a row scrolled into view", 6, true},
      {"a row that shows no buttons", 2, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TPaneForm form(8);
    form.Pane.ShowsButtons = [](int index) { return index != 2; };
    // Stays empty unless the callback runs, which tells "not called" from "called for row 0".
    std::optional<int> placedOver;
    form.Pane.OnPlaceButtons = [&](int index) { placedOver = index; };
    form.Show();
    // The list shows five and a half rows of 40 in its 220, so row 6 is out of sight until
    // selecting it scrolls the list.
    if (c.selected >= 0) form.lvwRows.SelectItem(c.selected);
    PaintNow(form.lvwRows);

    for (const TControl* button : {&form.btnTime, &form.btnArrow, &form.btnEdit}) EXPECT_EQ(button->Visible(), c.shown);
    EXPECT_EQ(placedOver, c.shown ? std::optional<int>(c.selected) : std::nullopt);
    if (!c.shown) continue;
    const RECT row = form.lvwRows.GetItemRect(c.selected);
    const int dpi = static_cast<int>(form.Dpi());
    // Item rectangles are in device pixels, control bounds in units of 1/96 inch: at 144 dpi a row
    // top of 60 becomes 40.
    const int top = MulDiv(row.top, 96, dpi);
    // For a row ending at 300 this gives 276, so the arrow starts at 262 and the edit button,
    // added after it, at 238 with no gap between them.
    const int right = MulDiv(row.right, 96, dpi) - 24;  // clear of the separator line
    ExpectBounds(form.btnTime, {120, top + 9, 60, 18});
    ExpectBounds(form.btnArrow, {right - 14, top + 2, 14, 24});
    ExpectBounds(form.btnEdit, {right - 14 - 24, top + 2, 24, 24});
  }
}

TEST(ListPane, UnderAPaletteTheOwnerPaintsOverTheStylesRowsBesideTheSeparator) {
  const TGdiplusSession gdiplus;
  ASSERT_TRUE(TrySetStyle(u"Cyan Night"));
  {
    // The block ends the form's life before the system style is put back below.
    TPaneForm form(3);
    // Called after the palette is set, since the choice between owner painting and the list's own
    // depends on the style.
    form.Pane.ChooseRowPainting();
    ASSERT_TRUE(form.lvwRows.CustomDrawItem());
    std::vector<TPaneRow> painted;
    form.Pane.OnPaintRow = [&](Gdiplus::Graphics&, const TPaneRow& row) { painted.push_back(row); };
    form.Show();
    form.lvwRows.SelectItem(1);
    // Showing and selecting may have painted rows already. Only the snapshot's painting is to be
    // counted, each row once.
    painted.clear();
    const TClientSnapshot snapshot(form.lvwRows.Handle());

    ASSERT_EQ(painted.size(), 3u);
    const float scale = 96.0f / static_cast<float>(form.Dpi());
    for (const TPaneRow& row : painted) {
      SCOPED_TRACE(row.Index);
      const RECT rect = form.lvwRows.GetItemRect(row.Index);
      EXPECT_FLOAT_EQ(row.Top, static_cast<float>(rect.top) * scale);
      EXPECT_FLOAT_EQ(row.Width, static_cast<float>(rect.right - rect.left) * scale);
      EXPECT_FLOAT_EQ(row.Height, static_cast<float>(rect.bottom - rect.top) * scale);
      EXPECT_EQ(row.Selected, row.Index == 1);
      // The callback draws nothing, so this pixel is the style's own background. A third of the
      // width, about 100 of 300, lies left of the button at 120.
      const COLORREF middle = snapshot.At(rect.right / 3, (rect.top + rect.bottom) / 2);
      EXPECT_EQ(middle, StyleColor(row.Selected ? TStyleColor::Highlight : TStyleColor::Field));
    }
    const int separator = snapshot.Width() - form.lvwRows.Scale(20);
    // Three rows of 40 end at 120 of 220, so this height is below the last one: the line must run
    // on past the rows.
    const int belowRows = snapshot.Height() - 4;
    EXPECT_EQ(snapshot.At(separator, belowRows), StyleColor(TStyleColor::Border));
    // Two pixels to the left the border colour must be gone, which proves a thin line and not a
    // filled strip.
    EXPECT_NE(snapshot.At(separator - 2, belowRows), StyleColor(TStyleColor::Border));
  }
  TrySetStyle(SystemStyleName);
}

}  // namespace
