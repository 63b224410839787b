// The owner-data list view created for real and driven with the mouse messages a user's
// clicks produce: selection kept in empty space, deleting and recounting, the row height,
// both paint modes, floating buttons and a long list.
#include "controls/ImageListView.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ClientSnapshot.h"
#include "WindowDriving.h"
#include "controls/SpeedButton.h"
#include "model/InternalError.h"
#include "forms/Controls.h"
#include "forms/Form.h"

namespace {

// In unscaled units; the tests pass it through Scale before comparing it with pixels.
constexpr int RowHeight = 40;

class TListForm : public TForm {
public:
  explicit TListForm(bool customDraw = false)
      : TForm({.Caption = u"List", .ClientSize = {300, 220}}),
        lvwRows(*this, {.Bounds = {0, 0, 300, 220}, .ItemHeight = RowHeight, .CustomDrawItem = customDraw}) {
    lvwRows.OnItemSelected = [this](int index) { Events.push_back("selected " + std::to_string(index)); };
    lvwRows.OnItemActivated = [this](int index) { Events.push_back("activated " + std::to_string(index)); };
    lvwRows.OnShowMenu = [this](int index, POINT at) {
      Events.push_back("menu " + std::to_string(index));
      MenuAt = at;
    };
    lvwRows.OnItemCountChanged = [this](int count) { Events.push_back("count " + std::to_string(count)); };
    lvwRows.OnDeleteKey = [this](int index) { Events.push_back("delete " + std::to_string(index)); };
  }

  // Rows 0-2 selected at Selected (-1: none), with the events of getting there forgotten.
  void Prepare(int count, int selected) {
    lvwRows.SetItemCount(count);
    if (selected >= 0) lvwRows.SelectItem(selected);
    // Cleared last, since setting the count and selecting raise events of their own.
    Events.clear();
  }
  // Asks the native control, not the wrapper, so a test can notice when the two disagree.
  int ListViewCount() const { return static_cast<int>(SendMessageW(lvwRows.Handle(), LVM_GETITEMCOUNT, 0, 0)); }
  // The row the list view itself shows selected, or -1.
  int ListViewSelection() const {
    // Starting from -1 makes the search begin before row 0, so the first row is found too.
    return static_cast<int>(SendMessageW(lvwRows.Handle(), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
  }

  TImageListView lvwRows;
  std::vector<std::string> Events;
  POINT MenuAt{};
};

// The mouse messages of a user's click at a point of the list's client area, handled.
enum class TClick { Left, Double, Right };
// The messages are posted, not sent, because a list view runs a loop of its own on a button press
// to watch for a drag. The release must already be waiting in the queue for that loop to end.
void ClickAt(const TImageListView& list, POINT at, TClick click) {
  const LPARAM point = MAKELPARAM(at.x, at.y);
  const HWND window = list.Handle();
  switch (click) {
    case TClick::Left:
      PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, point);
      PostMessageW(window, WM_LBUTTONUP, 0, point);
      break;
    case TClick::Double:
      // Windows reports a double click as press, release, double click, release; the second press
      // is replaced by WM_LBUTTONDBLCLK.
      PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, point);
      PostMessageW(window, WM_LBUTTONUP, 0, point);
      PostMessageW(window, WM_LBUTTONDBLCLK, MK_LBUTTON, point);
      PostMessageW(window, WM_LBUTTONUP, 0, point);
      break;
    case TClick::Right:
      PostMessageW(window, WM_RBUTTONDOWN, MK_RBUTTON, point);
      PostMessageW(window, WM_RBUTTONUP, 0, point);
      break;
  }
  // Handles the posted messages before returning, so the caller can check the events at once.
  PumpMessages();
}

POINT RowCentre(const TImageListView& list, int index) {
  const RECT row = list.GetItemRect(index);
  return {(row.left + row.right) / 2, (row.top + row.bottom) / 2};
}

using Strings = std::vector<std::string>;

TEST(ImageListView, ClicksOnEmptySpaceKeepTheSelection) {
  const struct {
    const char* name;
    TClick click;
    Strings events;
  } cases[] = {
      {"a click below the last row fires nothing", TClick::Left, {}},
      {"a double click below the last row activates nothing", TClick::Double, {}},
      {"a right click below the last row asks for the menu of no row", TClick::Right, {"menu -1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TListForm form;
    form.Show();
    form.Prepare(3, 1);
    // At 96 DPI three rows of 40 end at 120, so y is 140: below the rows, but inside the client
    // height of 220.
    const POINT below{50, form.lvwRows.GetItemRect(2).bottom + 20};
    ClickAt(form.lvwRows, below, c.click);
    EXPECT_EQ(form.Events, c.events);
    EXPECT_EQ(form.lvwRows.GetSelected(), 1);
    // The native control would drop its selection on a click in empty space, so its own state is
    // checked along with the wrapper's.
    EXPECT_EQ(form.ListViewSelection(), 1);
    EXPECT_NE(form.lvwRows.GetItemState(1) & LVIS_SELECTED, 0u);
    if (c.click == TClick::Right) {
      // The menu's point is reported in screen coordinates, while the click was given in client
      // coordinates.
      POINT expected = below;
      ClientToScreen(form.lvwRows.Handle(), &expected);
      EXPECT_EQ(form.MenuAt.x, expected.x);
      EXPECT_EQ(form.MenuAt.y, expected.y);
    }
  }
}

TEST(ImageListView, ClicksOnRowsSelectActivateAndAskForTheMenu) {
  const struct {
    const char* name;
    TClick click;
    int row;
    Strings events;
  } cases[] = {
      {"a click selects", TClick::Left, 2, {"selected 2"}},
      {"a click on the selected row fires nothing", TClick::Left, 1, {}},
      {"a double click selects and activates", TClick::Double, 0, {"selected 0", "activated 0"}},
      {"a right click selects and asks for the row's menu", TClick::Right, 2, {"selected 2", "menu 2"}},
  };
  // Row 1 is selected at the start of each case. In the double click the first press selects row 0
  // and the second finds it selected already, so there is one selection event before the
  // activation.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TListForm form;
    form.Show();
    form.Prepare(3, 1);
    ClickAt(form.lvwRows, RowCentre(form.lvwRows, c.row), c.click);
    EXPECT_EQ(form.Events, c.events);
    EXPECT_EQ(form.lvwRows.GetSelected(), c.row);
    EXPECT_EQ(form.ListViewSelection(), c.row);
  }
}

TEST(ImageListView, EnterActivatesTheSelectedRowRatherThanTheFormsDefaultButton) {
  TListForm form;
  // A default button would normally take Enter for itself, which makes it the rival for the key in
  // this test.
  TButton btnOK{form, {.Bounds = {0, 0, 75, 25}, .Text = u"OK", .Default = true}};
  int okClicks = 0;
  btnOK.OnClick = [&] { ++okClicks; };
  form.Show();
  form.Prepare(3, 1);
  form.lvwRows.SetFocus();
  MSG enter{form.lvwRows.Handle(), WM_KEYDOWN, VK_RETURN, 0x001C0001, GetTickCount(), {}};
  // The same order as in a message loop: the form may take the key first, and only what it leaves
  // goes to the window. Dispatching directly would bypass the handling that could press the
  // default button.
  if (!TForm::IsFormMessage(enter)) DispatchMessageW(&enter);
  PumpMessages();
  EXPECT_EQ(form.Events, Strings{"activated 1"});
  EXPECT_EQ(okClicks, 0);
}

// A screen reader asks the list view for a row's text, as LVM_GETITEMTEXT does: the owner's
// text, cut to the room given, and nothing for a row beyond the count.
TEST(ImageListView, RowsTellTheirTextToWhoeverAsksTheListView) {
  TListForm form;
  form.lvwRows.OnItemText = [](int index) { return u"Row " + std::u16string(1, char16_t(u'0' + index)) + u", Type Text"; };
  form.Show();
  form.Prepare(3, 0);
  const auto text = [&](int row, int room) {
    std::wstring buffer(static_cast<std::size_t>(room), L'?');
    LVITEMW item{};
    item.iSubItem = 0;
    item.pszText = buffer.data();
    item.cchTextMax = room;
    const auto length = SendMessageW(form.lvwRows.Handle(), LVM_GETITEMTEXTW, static_cast<WPARAM>(row),
                                     reinterpret_cast<LPARAM>(&item));
    return buffer.substr(0, static_cast<std::size_t>(length));
  };
  EXPECT_EQ(text(2, 64), L"Row 2, Type Text");
  EXPECT_EQ(text(1, 6), L"Row 1");
  EXPECT_EQ(text(5, 64), L"");
}

// The system turns the Apps key's release into this message to the focused window.
void PressAppsKey() {
  PostMessageW(GetFocus(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(GetFocus()), -1);
  PumpMessages();
}

// The menu from the keyboard opens at the selected row, wherever the pointer is; without a
// row, near the list's top left corner.
TEST(ImageListView, TheKeysOfTheSelectedRowDeleteItAndOpenItsMenuAtTheRow) {
  const struct {
    const char* name;
    std::function<void()> press;
    int selected;
    Strings events;
  } cases[] = {
      {"Delete", [] { TypeKey(VK_DELETE); }, 1, {"delete 1"}},
      {"Delete without a selected row", [] { TypeKey(VK_DELETE); }, -1, {}},
      {"the Apps key", PressAppsKey, 2, {"menu 2"}},
      {"Shift+F10", [] { TypeKey(VK_F10, {VK_SHIFT}); }, 1, {"menu 1"}},
      {"the Apps key without a selected row", PressAppsKey, -1, {"menu -1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TListForm form;
    form.Show();
    form.Prepare(3, c.selected);
    form.lvwRows.SetFocus();
    SetCursorPos(0, 0);
    c.press();
    EXPECT_EQ(form.Events, c.events);
    if (c.events.empty() || c.events[0].rfind("menu", 0) != 0) continue;
    RECT area = c.selected >= 0 ? form.lvwRows.GetItemRect(c.selected) : form.lvwRows.ClientRect();
    if (c.selected < 0) area.bottom = area.top + RowHeight;
    MapWindowPoints(form.lvwRows.Handle(), nullptr, reinterpret_cast<POINT*>(&area), 2);
    EXPECT_TRUE(PtInRect(&area, form.MenuAt)) << form.MenuAt.x << "," << form.MenuAt.y;
  }
}

TEST(ImageListView, DeletingARowMovesTheSelectionAsDescribed) {
  const struct {
    const char* name;
    int count, selected, deleted;
    int selectedAfter;
    Strings events;
  } cases[] = {
      {"the selected last row: the new last row", 3, 2, 2, 1, {"selected 1", "count 2"}},
      {"a middle row: the same index, now the next row", 3, 1, 1, 1, {"selected 1", "count 2"}},
      {"a row above the selection: the same index", 3, 2, 0, 1, {"selected 1", "count 2"}},
      {"the only row: no selection left", 1, 0, 0, -1, {"selected -1", "count 0"}},
      {"without a selection none appears", 3, -1, 0, -1, {"count 2"}},
  };
  // With a selection, the new index is the smaller of the old one and the new last row. Selected 2
  // of 3 gives min(2, 1) = 1; the only row gives min(0, -1) = -1. The selection event fires even
  // when the number stays the same, because another row now has it, and it comes before the count.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TListForm form;
    form.Prepare(c.count, c.selected);
    form.lvwRows.DeleteItem(c.deleted);
    EXPECT_EQ(form.Events, c.events);
    EXPECT_EQ(form.lvwRows.GetSelected(), c.selectedAfter);
    EXPECT_EQ(form.ListViewSelection(), c.selectedAfter);
    EXPECT_EQ(form.lvwRows.ItemCount(), c.count - 1);
    EXPECT_EQ(form.ListViewCount(), c.count - 1);
  }
}

TEST(ImageListView, DeletingBeyondTheLastRowIsAnInternalError) {
  TListForm form;
  form.Prepare(3, 1);
  // Three rows have the indexes 0 to 2, so 3 is the first invalid one. The checks below show that
  // the error comes before anything has changed.
  EXPECT_THROW(form.lvwRows.DeleteItem(3), EInternalError);
  EXPECT_TRUE(form.Events.empty());
  EXPECT_EQ(form.lvwRows.ItemCount(), 3);
  EXPECT_EQ(form.lvwRows.GetSelected(), 1);
}

TEST(ImageListView, ANewCountMovesASelectionBeyondIt) {
  const struct {
    const char* name;
    int selected, count;
    int selectedAfter;
    Strings events;
  } cases[] = {
      {"down to the selected row: the new last row", 3, 3, 2, {"selected 2", "count 3"}},
      {"further down: the new last row", 3, 2, 1, {"selected 1", "count 2"}},
      {"still above the selected row: kept", 3, 4, 3, {"count 4"}},
      {"the same count: kept, and still told", 3, 5, 3, {"count 5"}},
      {"more rows: kept", 3, 100, 3, {"count 100"}},
      {"no rows: cleared silently", 3, 0, -1, {"count 0"}},
      {"without a selection none appears", -1, 2, -1, {"count 2"}},
  };
  // Starting from 5 rows, the selection becomes the smaller of the old index and count - 1:
  // selected 3 with 2 rows left gives 1. Going to no rows raises only the count event, unlike
  // deleting the only row, which also reports "selected -1".
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TListForm form;
    form.Prepare(5, c.selected);
    form.lvwRows.SetItemCount(c.count);
    EXPECT_EQ(form.Events, c.events);
    EXPECT_EQ(form.lvwRows.GetSelected(), c.selectedAfter);
    EXPECT_EQ(form.ListViewSelection(), c.selectedAfter);
    EXPECT_EQ(form.ListViewCount(), c.count);
  }
}

// The height comes from the list view's own row rectangle, so it is in device pixels.
int RowPixels(const TImageListView& list, int index) {
  const RECT row = list.GetItemRect(index);
  return row.bottom - row.top;
}

TEST(ImageListView, RowsTakeTheItemHeightAtOnceAndFollowTheDpi) {
  TListForm form;
  form.Prepare(3, -1);
  EXPECT_EQ(RowPixels(form.lvwRows, 0), form.Scale(RowHeight));

  // Checked right after the call, with no paint or resize in between, so the new height cannot be
  // waiting for one of those.
  form.lvwRows.SetItemHeight(60);
  EXPECT_EQ(RowPixels(form.lvwRows, 0), form.Scale(60));
  EXPECT_EQ(form.lvwRows.GetItemRect(1).top, form.Scale(60));

  RECT suggested{0, 0, 600, 500};
  SendMessageW(form.Handle(), WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
  // 60 × 1.5 = 90: the height set later is the one that is scaled, not the 40 given at creation.
  EXPECT_EQ(RowPixels(form.lvwRows, 0), 90);
  // The one column fills the list's width, whatever the width.
  EXPECT_EQ(form.lvwRows.GetItemRect(0).right, form.lvwRows.ClientRect().right);
}

TEST(ImageListView, BothPaintModesLetTheOwnerPaintEveryRowAfterTheListsOwnHook) {
  const COLORREF mark = RGB(255, 0, 0);
  for (const bool customDraw : {true, false}) {
    SCOPED_TRACE(customDraw ? "the owner paints whole rows" : "the owner paints over the system's rows");
    TListForm form(customDraw);
    form.Prepare(3, 1);
    Strings painted;
    form.lvwRows.OnDraw = [&](HDC, const RECT&) { painted.push_back("list"); };
    form.lvwRows.OnDrawItem = [&](const TListItemPaint& item) {
      painted.push_back("row " + std::to_string(item.Index) + (item.Selected ? " selected" : ""));
      const RECT row = form.lvwRows.GetItemRect(item.Index);
      EXPECT_TRUE(EqualRect(&item.Rect, &row));
      EXPECT_EQ(item.Dpi, form.Dpi());
      // Marks only a 4 × 4 corner, so the middle of each row still shows what was there before the
      // owner painted.
      const RECT square{item.Rect.left, item.Rect.top, item.Rect.left + 4, item.Rect.top + 4};
      const TBrush brush(CreateSolidBrush(mark));
      FillRect(item.DC, &square, brush.Get());
    };
    const TClientSnapshot snapshot(form.lvwRows.Handle());
    // The whole sequence is compared, so the list's hook must run once and first, and each row
    // once, from top to bottom.
    EXPECT_EQ(painted, (Strings{"list", "row 0", "row 1 selected", "row 2"}));

    const auto middle = [&](int index) {
      const RECT row = form.lvwRows.GetItemRect(index);
      return snapshot.At((row.left + row.right) / 2, (row.top + row.bottom) / 2);
    };
    // One pixel in from the corner lies inside the owner's mark, which must be on top in both
    // modes.
    EXPECT_EQ(snapshot.At(form.lvwRows.GetItemRect(1).left + 1, form.lvwRows.GetItemRect(1).top + 1), mark);
    // In the owner's mode nothing but the owner paints the rows: the selection shows only
    // where the list view paints them.
    EXPECT_EQ(middle(1) == middle(0), customDraw);
  }
}

// A button that counts its paints.
class TCountingButton : public TSpeedButton {
public:
  using TSpeedButton::TSpeedButton;
  int Paints = 0;

protected:
  void Paint(HDC DC, const RECT& Client) override {
    ++Paints;
    TSpeedButton::Paint(DC, Client);
  }
};

// Rows in red and blue by turns, and a button floating over the first row in view.
class TFloatingButtonForm : public TListForm {
public:
  TFloatingButtonForm() : TListForm(true) {
    lvwRows.OnDrawItem = [](const TListItemPaint& item) {
      const TBrush brush(CreateSolidBrush(item.Index % 2 == 0 ? Red : Blue));
      FillRect(item.DC, &item.Rect, brush.Get());
    };
  }
  static constexpr COLORREF Red = RGB(255, 0, 0);
  static constexpr COLORREF Blue = RGB(0, 0, 255);
  // The list is part of the base form and exists before this member, so it can be the parent. The
  // button covers y 8 to 32, inside the first row's 0 to 40.
  TCountingButton btnEdit{*this, {.Bounds = {200, 8, 24, 24}, .Parent = &lvwRows}};
};

TEST(ImageListView, FloatingButtonsShowTheRowBeneathAndPaintAgainWhenTheRowsScroll) {
  TFloatingButtonForm form;
  form.Show();
  // 20 rows of 40 need 800 pixels, far more than the list's 220, so there is room to scroll.
  form.Prepare(20, -1);
  // Finishes any paint still pending, so that the counter below sees only what the test itself
  // causes.
  RedrawWindow(form.Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  EXPECT_EQ(TClientSnapshot(form.btnEdit.Handle()).At(2, 2), TFloatingButtonForm::Red);

  // A repaint of the list alone leaves the button be (the button's own paint prints the
  // list, which must not start another round).
  form.btnEdit.Paints = 0;
  InvalidateRect(form.lvwRows.Handle(), nullptr, TRUE);
  UpdateWindow(form.lvwRows.Handle());
  EXPECT_EQ(form.btnEdit.Paints, 0);

  // The distance is in pixels; one row height moves the list by exactly one row.
  SendMessageW(form.lvwRows.Handle(), LVM_SCROLL, 0, RowPixels(form.lvwRows, 0));
  UpdateWindow(form.lvwRows.Handle());
  // If the list had not scrolled by one row, the colour expected below would say nothing, so the
  // test stops here.
  ASSERT_EQ(SendMessageW(form.lvwRows.Handle(), LVM_GETTOPINDEX, 0, 0), 1);
  EXPECT_EQ(form.btnEdit.Paints, 1);
  EXPECT_EQ(TClientSnapshot(form.btnEdit.Handle()).At(2, 2), TFloatingButtonForm::Blue);
}

TEST(ImageListView, AHundredThousandRowsNeedNoMoreThanTheRowsInView) {
  TListForm form;
  // Counting starts before the rows are added, so a paint during the filling or the selecting is
  // held to the same limit.
  int rowsPainted = 0;
  form.lvwRows.OnDrawItem = [&](const TListItemPaint&) { ++rowsPainted; };
  form.Prepare(100000, -1);
  form.lvwRows.SelectItem(99999);
  EXPECT_EQ(form.ListViewCount(), 100000);
  EXPECT_EQ(form.ListViewSelection(), 99999);

  const RECT last = form.lvwRows.GetItemRect(99999);
  const RECT client = form.lvwRows.ClientRect();
  // Nothing but SelectItem has been called since the rows were added, so it is the selecting that
  // brought the row into view.
  EXPECT_GE(last.top, 0);
  EXPECT_LE(last.bottom, client.bottom);  // fully in view
  const TClientSnapshot snapshot(form.lvwRows.Handle());
  // At 96 DPI 220 / 40 is 5 whole rows, and one more for a row cut off at the edge makes 6.
  const int inView = client.bottom / form.Scale(RowHeight) + 1;
  EXPECT_GT(rowsPainted, 0);
  EXPECT_LE(rowsPainted, inView);
}

}  // namespace
