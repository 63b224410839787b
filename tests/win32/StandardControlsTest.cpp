// The standard controls of the forms layer, created for real and driven through the
// messages the user's keys and clicks produce.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "forms/Bevel.h"
#include "forms/Controls.h"
#include "forms/Edits.h"
#include "forms/Form.h"
#include "forms/FormStyle.h"
#include "ui/StyleTable.h"
#include "forms/LinkLabel.h"
#include "forms/Lists.h"
#include "forms/PageControl.h"
#include "ClientSnapshot.h"
#include "WindowDriving.h"

namespace {

// Each UTF-16 unit goes straight to the window procedure as WM_CHAR, so the form's keyboard
// handling never sees it. SendMessageW returns after the control has handled the character, and a
// test can read the text at once.
void Type(const TControl& Control, std::u16string_view Text) {
  for (const char16_t c : Text) SendMessageW(Control.Handle(), WM_CHAR, c, 1);
}

// The key-up's 0xC0000001 is a repeat count of 1 plus bits 30 and 31: the key was down before and
// is now being released. Nothing here translates the key into a WM_CHAR, so this helper suits keys
// a control handles on WM_KEYDOWN, such as the arrows.
void PressKey(const TControl& Control, WPARAM Key) {
  SendMessageW(Control.Handle(), WM_KEYDOWN, Key, 1);
  SendMessageW(Control.Handle(), WM_KEYUP, Key, 0xC0000001);
}

RECT RectIn(const TForm& Form, const TControl& Control) {
  RECT rect{};
  GetWindowRect(Control.Handle(), &rect);
  // Passing a count of 2 makes the call treat the rectangle as its two corner points, moving both
  // from screen to client coordinates of the form.
  MapWindowPoints(nullptr, Form.Handle(), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

// ---- edits, memo, up-down ----

class TEditsForm : public TForm {
public:
  TEditsForm() : TForm({.Caption = u"Edits", .ClientSize = {300, 200}}) {}
  // On a panel: a memo's own handling of Tab and Esc would reach the panel, not the form.
  TPanel pnlText{*this, {.Bounds = {8, 8, 200, 60}}};
  // Members are constructed in declaration order, so the panel has to stand above the memo that
  // names it as its parent.
  TMemo memText{*this, {.Bounds = {0, 0, 200, 60}, .MaxLength = 1000, .Parent = &pnlText}};
  TEdit edtName{*this, {.Bounds = {8, 76, 120, 21}, .MaxLength = 5}};
  TEdit edtDigits{*this, {.Bounds = {8, 104, 120, 21}, .DigitsOnly = true}};
  TEdit edtFixed{*this, {.Bounds = {140, 76, 120, 21}, .Text = u"fixed", .ReadOnly = true}};
  // Starts without text: the 500 the tests read from it comes from the up-down below, which must
  // be declared after this edit because it takes it as its partner.
  TEdit edtDelay{*this, {.Bounds = {140, 104, 120, 21}, .DigitsOnly = true}};
  TUpDown udDelay{*this, edtDelay, {.Min = 25, .Max = 100'000'000, .Position = 500, .Increment = 25}};
  // Being the default button with a result of its own, it makes a stray Enter visible: the form
  // would close with OK instead of Cancel.
  TButton btnOK{*this, {.Bounds = {215, 165, 75, 25}, .Text = u"OK", .Default = true, .ModalResult = TModalResult::OK}};
};

TEST(StandardControlsEdit, TypingKeepsToTheLimits) {
  const struct {
    const char* name;
    // A pointer to member rather than a reference, because each row gets a fresh form inside the
    // loop and the edit does not exist yet when the table is built.
    TEdit TEditsForm::*edit;
    std::u16string typed;
    std::u16string text;
  } cases[] = {
      {"the maximum length", &TEditsForm::edtName, u"abcdefg", u"abcde"},
      {"digits only", &TEditsForm::edtDigits, u"1a2-3", u"123"},
      {"read-only", &TEditsForm::edtFixed, u"xyz", u"fixed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TEditsForm form;
    TEdit& edit = form.*c.edit;
    SendMessageW(edit.Handle(), EM_SETSEL, static_cast<WPARAM>(-1), -1);  // the caret after the text
    // For the length case seven characters are typed into a limit of five, so "f" and "g" are
    // dropped. The digits case loses "a" and "-" but keeps the digits around them.
    Type(edit, c.typed);
    EXPECT_EQ(edit.Text(), c.text);
  }
}

TEST(StandardControlsEdit, TypedAndSetTextAreChangesAndSelectAllSelectsIt) {
  TEditsForm form;
  int editChanges = 0, memoChanges = 0;
  form.edtName.OnChange = [&] { ++editChanges; };
  form.memText.OnChange = [&] { ++memoChanges; };
  Type(form.edtName, u"a");
  Type(form.memText, u"a");
  EXPECT_EQ(editChanges, 1);
  EXPECT_EQ(memoChanges, 1);
  // Text set by the program raises OnChange just as typing does, once for the whole text and not
  // once per character: both counters go from 1 to 2.
  form.edtName.SetText(u"abc");
  form.memText.SetText(u"one\r\ntwo");
  EXPECT_EQ(editChanges, 2);
  EXPECT_EQ(memoChanges, 2);

  form.edtName.SelectAll();
  // Both start values differ from the expected 0 and 3, so a message that wrote nothing could not
  // pass.
  DWORD start = 1, end = 0;
  SendMessageW(form.edtName.Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 0u);
  EXPECT_EQ(end, 3u);
}

// Shift held, as GetKeyState sees it, while the object lives.
class THeldShift {
public:
  // GetKeyState reads the calling thread's key table, which this changes without any real key
  // press. The high bit, 0x80, marks a key as down. The saved table is copied rather than edited,
  // since the destructor needs the untouched one.
  THeldShift() {
    GetKeyboardState(FSaved);
    BYTE held[256];
    std::copy(std::begin(FSaved), std::end(FSaved), held);
    held[VK_SHIFT] = 0x80;
    SetKeyboardState(held);
  }
  ~THeldShift() { SetKeyboardState(FSaved); }
  // A copy would write the saved table back a second time, at whatever moment it happened to die.
  THeldShift(const THeldShift&) = delete;
  THeldShift& operator=(const THeldShift&) = delete;

private:
  BYTE FSaved[256];
};

// Every way text comes in from the user passes the filter; text the program sets does not.
TEST(StandardControlsEdit, AnInputFilterDecidesWhatIsTypedOrPastedAndNotesWhatItLeftOut) {
  // The filter is handed the input and returns what may stay. A result that differs from the input
  // is what makes the note appear in the cases below.
  const auto withoutHashes = [](std::u16string_view Input) {
    std::u16string kept(Input);
    std::erase(kept, u'#');
    return kept;
  };
  using TPick = TCustomEdit& (*)(TEditsForm&);
  // The return type is spelled out so that the memo and the single-line edits, which are different
  // classes, fit one function pointer type through their common base. The lambdas capture nothing,
  // which is what lets them convert to it.
  const TPick memo = [](TEditsForm& Form) -> TCustomEdit& { return Form.memText; };
  const TPick name = [](TEditsForm& Form) -> TCustomEdit& { return Form.edtName; };
  const TPick fixed = [](TEditsForm& Form) -> TCustomEdit& { return Form.edtFixed; };
  const struct {
    const char* way;
    TPick edit;
    std::u16string clipboard;
    std::function<void(HWND)> input;
    std::u16string text;
    bool noted;
  } cases[] = {
      {"pasted by the context menu", memo, u"a#b\r\n#c", [](HWND e) { SendMessageW(e, WM_PASTE, 0, 0); },
       u"xab\r\nc", true},
      {"pasted with Ctrl+V", memo, u"a#b", [](HWND e) { SendMessageW(e, WM_CHAR, 0x16, 1); }, u"xab",
       true},
      {"pasted with Shift+Insert", memo, u"#a#b#",
       [](HWND e) {
         // The object has to outlive the SendMessageW call: the key is handled inside that call,
         // and Shift must still read as down then.
         const THeldShift shift;
         SendMessageW(e, WM_KEYDOWN, VK_INSERT, 1);
       },
       u"xab", true},
      {"typed", memo, u"", [](HWND e) { Type(*TControl::FromHandle(e), u"a#b"); }, u"xab", true},
      {"a single line takes the first line, as the edit's own paste", name, u"a#b\r\nc#d",
       [](HWND e) { SendMessageW(e, WM_PASTE, 0, 0); }, u"xab", true},
      {"the maximum length holds", name, u"abc#def", [](HWND e) { SendMessageW(e, WM_PASTE, 0, 0); },
       u"xabcd", true},
      {"nothing to leave out: the edit's own paste", memo, u"ab\r\nc",
       [](HWND e) { SendMessageW(e, WM_PASTE, 0, 0); }, u"xab\r\nc", false},
      {"read-only", fixed, u"a#b", [](HWND e) { SendMessageW(e, WM_PASTE, 0, 0); }, u"x", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.way);
    TEditsForm form;
    TCustomEdit& edit = c.edit(form);
    edit.SetInputFilter(withoutHashes, u"No hashes here.");
    // Set after the filter is in place, and short enough to leave room under the name edit's limit
    // of 5. With "x" there, pasting "abc#def" filters to "abcdef" and only "abcd" still fits,
    // giving "xabcd".
    edit.SetText(u"x");
    CaretToEnd(edit.Handle());
    CopyToClipboard(c.clipboard);
    c.input(edit.Handle());
    EXPECT_EQ(edit.Text(), c.text);
    // The note may not exist before something has been left out, hence the null check in the
    // condition. This is an assertion because the next step dereferences the note.
    ASSERT_EQ(edit.InputNote() != nullptr && edit.InputNote()->Visible(), c.noted);
    if (c.noted) {
      EXPECT_EQ(edit.InputNote()->Text(), u"No hashes here.");
    }
  }

  TEditsForm form;
  form.memText.SetInputFilter(withoutHashes, u"No hashes here.");
  form.memText.SetText(u"#set#");
  EXPECT_EQ(form.memText.Text(), u"#set#") << "set by the program";
  Type(form.memText, u"#");
  ASSERT_NE(form.memText.InputNote(), nullptr);
  EXPECT_TRUE(form.memText.InputNote()->Visible());
  // The message is sent by hand, so hiding the note is tested without moving the real focus.
  SendMessageW(form.memText.Handle(), WM_KILLFOCUS, 0, 0);
  EXPECT_FALSE(form.memText.InputNote()->Visible()) << "gone with the focus";
}

// The dialog manager turns Enter into a click of the default button unless the control with
// the focus asks for it; Tab and Esc must still work for the form.
TEST(StandardControlsMemo, EnterStartsALineWhileTabAndEscStillServeTheForm) {
  TEditsForm form;
  int okClicks = 0;
  form.btnOK.OnClick = [&] { ++okClicks; };
  HWND focusAtClose = nullptr;
  // The focus is read while the form is still open, since it is the proof that Tab worked before
  // Esc closed the form. Returning true lets the closing go ahead.
  form.OnCloseQuery = [&](TModalResult&) {
    focusAtClose = GetFocus();
    return true;
  };
  // The line break arrives as a character after the key; only then do Tab and Esc follow.
  form.memText.OnChange = [&] {
    // Posted, not sent, so that both keys pass through the modal loop and its keyboard handling in
    // this order: Tab leaves the memo for edtName, then Esc cancels the form.
    PostMessageW(form.memText.Handle(), WM_KEYDOWN, VK_TAB, 1);
    PostMessageW(form.memText.Handle(), WM_KEYDOWN, VK_ESCAPE, 1);
  };
  // The key waits in the thread's queue until the modal loop below starts to take messages, so it
  // can be posted before the form is shown.
  PostMessageW(form.memText.Handle(), WM_KEYDOWN, VK_RETURN, 1);

  EXPECT_EQ(ShowModalWithin(form), TModalResult::Cancel);
  EXPECT_EQ(form.memText.Text(), u"\r\n");
  EXPECT_EQ(okClicks, 0);
  EXPECT_EQ(focusAtClose, form.edtName.Handle());
}

// Checks clamping in both directions, for positions set by the program and for text read from the
// edit. The large maximum lies far beyond what 16 bits hold, and the text must be plain digits
// without thousands separators.
TEST(StandardControlsUpDown, KeepsToItsRangeOfThirtyTwoBitsWithoutSeparators) {
  TEditsForm form;
  TUpDown& upDown = form.udDelay;
  EXPECT_EQ(form.edtDelay.Text(), u"500");

  upDown.SetPosition(100'000'000);
  EXPECT_EQ(form.edtDelay.Text(), u"100000000");
  // Beyond the maximum of 100,000,000 the position stays at the maximum, and 3 below comes up to
  // the minimum of 25.
  upDown.SetPosition(200'000'000);
  EXPECT_EQ(form.edtDelay.Text(), u"100000000");
  upDown.SetPosition(3);
  EXPECT_EQ(form.edtDelay.Text(), u"25");

  // The position the rows without a number fall back to.
  upDown.SetPosition(700);
  const struct {
    std::u16string text;
    int position;
  } typed[] = {
      {u"1234567", 1'234'567},
      {u"5", 25},
      {u"99999999999999999999", 100'000'000},
      {u"-40", 25},
      {u"", 700},  // no number: the last position
      {u"7x", 700},
  };
  // The rows share one form, yet the last two expect 700 and not the 25 just read from "-40".
  // Reading a clamped number must therefore leave the position last set untouched. SetText also
  // gets "-40" and "7x" past the edit's digits-only rule, which holds for typing.
  for (const auto& t : typed) {
    form.edtDelay.SetText(t.text);
    EXPECT_EQ(upDown.Position(), t.position) << "reading \"" << std::string(t.text.begin(), t.text.end()) << '"';
  }
}

TEST(StandardControlsUpDown, ArrowKeysStepTheEditAndTheArrowsSitAtItsRightEnd) {
  TEditsForm form;
  int clicks = 0;
  form.udDelay.OnClick = [&] { ++clicks; };
  // The arrow keys go to the edit, not to the up-down, because the edit is where the user's focus
  // is. From 500 in steps of 25, two ups give 550 and one down 525, and each step counts as a
  // click.
  PressKey(form.edtDelay, VK_UP);
  PressKey(form.edtDelay, VK_UP);
  EXPECT_EQ(form.edtDelay.Text(), u"550");
  PressKey(form.edtDelay, VK_DOWN);
  EXPECT_EQ(form.udDelay.Position(), 525);
  EXPECT_EQ(clicks, 3);
  // A new increment takes effect from the current position, without rounding to a multiple: 525 +
  // 1000 = 1525.
  form.udDelay.SetIncrement(1000);
  PressKey(form.edtDelay, VK_UP);
  EXPECT_EQ(form.udDelay.Position(), 1525);

  // The edit was laid out from 140 to 260. The arrows take their width out of that space, so the
  // edit ends where they begin and the pair still ends at 260.
  const RECT edit = RectIn(form, form.edtDelay), arrows = RectIn(form, form.udDelay);
  EXPECT_EQ(edit.left, form.Scale(140));
  EXPECT_EQ(edit.right, arrows.left);
  EXPECT_EQ(arrows.right, form.Scale(260));
  EXPECT_EQ(arrows.bottom - arrows.top, edit.bottom - edit.top);
}

// ---- lists ----

class TListsForm : public TForm {
public:
  TListsForm() : TForm({.Caption = u"Lists", .ClientSize = {300, 260}}) {}
  // Holds the same items as the list box below, so that one test body can run over both through
  // their common base.
  TComboBox cmbRepeat{*this, {.Bounds = {8, 8, 150, 21}, .Items = {u"None", u"Held", u"Toggle"}}};
  TListBox lstApps{*this, {.Bounds = {8, 40, 150, 80}, .Items = {u"None", u"Held", u"Toggle"}}};
  // Has a row count but no item texts; what a row shows is left to OnDrawItem.
  TVirtualListBox lstKinds{*this, {.Bounds = {8, 130, 200, 120}, .Count = 9, .RowHeight = 54}};
};

TEST(StandardControlsLists, ComboAndListBoxHoldTheirItemsAndReportOnlyTheUsersChoice) {
  TListsForm form;
  // The combo box and the list box must behave alike, so the same steps run on each through the
  // base class.
  for (TTextListControl* list : std::vector<TTextListControl*>{&form.cmbRepeat, &form.lstApps}) {
    SCOPED_TRACE(list == &form.cmbRepeat ? "combo box" : "list box");
    int changes = 0;
    list->OnChange = [&] { ++changes; };
    EXPECT_EQ(list->Items(), (std::vector<std::u16string>{u"None", u"Held", u"Toggle"}));
    EXPECT_EQ(list->ItemIndex(), -1);

    // A choice made by the program is silent; the arrow key after it stands for the user and
    // raises OnChange once.
    list->SetItemIndex(1);
    EXPECT_EQ(list->ItemIndex(), 1);
    EXPECT_EQ(changes, 0);
    PressKey(*list, VK_DOWN);
    EXPECT_EQ(list->ItemIndex(), 2);
    EXPECT_EQ(changes, 1);

    // The index of the new item comes back, here 3 behind the existing 0 to 2. Deleting item 0
    // then moves the others down by one, which puts "Fourth" at 2.
    EXPECT_EQ(list->AddItem(u"Fourth"), 3);
    list->DeleteItem(0);
    EXPECT_EQ(list->Items(), (std::vector<std::u16string>{u"Held", u"Toggle", u"Fourth"}));
    EXPECT_EQ(list->Item(2), u"Fourth");
    // Replacing the items drops the selection as well, so an index into the old list cannot
    // survive into the new one.
    list->SetItems({u"Only"});
    EXPECT_EQ(list->Count(), 1);
    EXPECT_EQ(list->ItemIndex(), -1);
    list->Clear();
    EXPECT_EQ(list->Count(), 0);
    // Asking for an item that is not there yields an empty text, not an error.
    EXPECT_EQ(list->Item(0), u"");
  }
}

TEST(StandardControlsLists, ListBoxReportsADoubleClick) {
  TListsForm form;
  int doubleClicks = 0;
  form.lstApps.OnDblClick = [&] { ++doubleClicks; };
  // The point (4, 4) lies in the first row. The button-up that follows completes the click, as a
  // real mouse would.
  SendMessageW(form.lstApps.Handle(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(4, 4));
  SendMessageW(form.lstApps.Handle(), WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
  EXPECT_EQ(doubleClicks, 1);
}

TEST(StandardControlsVirtualList, RowsHaveTheScaledHeightAndArePaintedByTheOwner) {
  TListsForm form;
  TVirtualListBox& list = form.lstKinds;
  EXPECT_EQ(list.Count(), 9);
  EXPECT_EQ(SendMessageW(list.Handle(), LB_GETITEMHEIGHT, 0, 0), form.Scale(54));

  struct TDrawn {
    int index;
    bool selected;
    COLORREF background;
    COLORREF text;
  };
  std::vector<TDrawn> drawn;
  list.OnDrawItem = [&](int Index, HDC DC, const RECT& Rect, bool Selected, bool) {
    // Both colours are sampled before the handler draws anything, so they show what the list has
    // prepared: the row's background already filled and the text colour already chosen in the DC.
    drawn.push_back({Index, Selected, GetPixel(DC, Rect.left + 2, Rect.top + 2), GetTextColor(DC)});
  };
  // Selected before the form is shown, so that the first painting already has row 1 highlighted
  // and no row is drawn twice.
  list.SetItemIndex(1);
  form.Show();
  // Forces the pending painting to happen now rather than in a later message loop. With rows of 54
  // pixels, two take 108 of the 120 and the remaining 12 show the top of the third.
  UpdateWindow(list.Handle());
  // 120 pixels show rows 0 and 1 whole and row 2 in part.
  ASSERT_EQ(drawn.size(), 3u);
  for (const TDrawn& row : drawn) {
    SCOPED_TRACE(row.index);
    EXPECT_EQ(row.selected, row.index == 1);
    EXPECT_EQ(row.background, StyleColor(row.selected ? TStyleColor::Highlight : TStyleColor::Field));
    EXPECT_EQ(row.text, StyleColor(row.selected ? TStyleColor::HighlightText : TStyleColor::FieldText));
  }

  int changes = 0;
  list.OnChange = [&] { ++changes; };
  PressKey(list, VK_DOWN);
  EXPECT_EQ(list.ItemIndex(), 2);
  EXPECT_EQ(changes, 1);
  list.SetCount(3);
  EXPECT_EQ(list.Count(), 3);

  RECT suggested{0, 0, 600, 600};
  // Imitates a move to a monitor at 144 DPI, which is 150 % of 96: the row height of 54 becomes
  // 81. The message carries the suggested window rectangle in its LPARAM, so a valid one has to be
  // supplied.
  SendMessageW(form.Handle(), WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
  EXPECT_EQ(SendMessageW(list.Handle(), LB_GETITEMHEIGHT, 0, 0), 81);
}

// ---- pages ----

class TPagesForm : public TForm {
public:
  TPagesForm() : TForm({.Caption = u"Pages", .ClientSize = {300, 200}}) {}
  TEdit edtBefore{*this, {.Bounds = {8, 8, 100, 21}}};
  // Pages take their index from the order in which they are declared after it: tsFirst is 0,
  // tsSecond 1 and tsEmpty 2.
  TPageControl pcPages{*this, {.Bounds = {8, 36, 284, 120}}};
  TPage tsFirst{*this, pcPages};
  TEdit edtFirstA{*this, {.Bounds = {8, 8, 100, 21}, .Parent = &tsFirst}};
  TEdit edtFirstB{*this, {.Bounds = {8, 36, 100, 21}, .Parent = &tsFirst}};
  TPage tsSecond{*this, pcPages};
  TEdit edtSecond{*this, {.Bounds = {8, 8, 100, 21}, .Parent = &tsSecond}};
  TPage tsEmpty{*this, pcPages};
  TButton btnAfter{*this, {.Bounds = {215, 165, 75, 25}, .Text = u"OK"}};
};

// The windows Tab visits from the first control until it comes round again.
std::vector<HWND> TabCycle(TForm& Form, HWND First) {
  Form.FocusControl(*TControl::FromHandle(First));
  std::vector<HWND> visited{GetFocus()};
  // Ten steps are more than these forms need. The bound ends the loop if the focus never returns
  // to the first control; the overlong list then fails the comparison.
  for (int step = 0; step < 10; ++step) {
    MSG tab{GetFocus(), WM_KEYDOWN, VK_TAB, 1, 0, {}};
    TForm::IsFormMessage(tab);
    if (GetFocus() == First) break;
    visited.push_back(GetFocus());
  }
  return visited;
}

TEST(StandardControlsPages, OnlyTheActivePageIsShownAndReachedByTab) {
  TPagesForm form;
  int changes = 0;
  form.pcPages.OnChange = [&] { ++changes; };
  form.Show();
  EXPECT_EQ(form.pcPages.PageCount(), 3);
  EXPECT_EQ(form.pcPages.ActivePageIndex(), 0);
  EXPECT_TRUE(IsWindowVisible(form.edtFirstA.Handle()));
  EXPECT_FALSE(IsWindowVisible(form.edtSecond.Handle()));
  // The page control is itself no tab stop here, and the hidden pages' edits are skipped.
  EXPECT_EQ(TabCycle(form, form.edtBefore.Handle()),
            (std::vector<HWND>{form.edtBefore.Handle(), form.edtFirstA.Handle(), form.edtFirstB.Handle(),
                               form.btnAfter.Handle()}));

  // The focus on the page that goes moves to the page that comes.
  form.FocusControl(form.edtFirstB);
  // Unlike the choice in a list, a page change made by the program does raise OnChange.
  form.pcPages.SetActivePageIndex(1);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(GetFocus(), form.edtSecond.Handle());
  EXPECT_FALSE(IsWindowVisible(form.edtFirstA.Handle()));
  EXPECT_TRUE(IsWindowVisible(form.edtSecond.Handle()));
  EXPECT_EQ(TabCycle(form, form.edtBefore.Handle()),
            (std::vector<HWND>{form.edtBefore.Handle(), form.edtSecond.Handle(), form.btnAfter.Handle()}));

  // The page already active, an index past the last page and a negative one are all ignored: the
  // page stays and OnChange is not raised.
  form.pcPages.SetActivePageIndex(1);
  form.pcPages.SetActivePageIndex(3);
  form.pcPages.SetActivePageIndex(-1);
  EXPECT_EQ(form.pcPages.ActivePageIndex(), 1);
  EXPECT_EQ(changes, 1);

  // A page without controls adds no stop, so Tab goes from the edit before it straight to the
  // button after it.
  form.pcPages.SetActivePageIndex(2);
  EXPECT_EQ(TabCycle(form, form.edtBefore.Handle()),
            (std::vector<HWND>{form.edtBefore.Handle(), form.btnAfter.Handle()}));
}

// ---- link label ----

TEST(StandardControlsLinkLabel, MarkupGivesTheTextAndItsLinks) {
  using TLinks = std::vector<TLinkText::TLink>;
  const struct {
    std::u16string_view markup;
    std::u16string text;
    // Start and end offsets count in the resulting text, not the markup, and the end is exclusive.
    // In the first case "Read " takes 0 to 4, so "the help" is 5 to 13, and after " or " the
    // second link is 17 to 22. A link without an address has an empty one.
    TLinks links;
  } cases[] = {
      {u"Read <a href=\"https://x.org/?a=1&amp;b=2\">the help</a> or <a>write</a>.", u"Read the help or write.",
       TLinks{{5, 13, u"https://x.org/?a=1&b=2"}, {17, 22, u""}}},
      {u"<A ID=1 HREF='q>r'>y</A>z", u"yz", TLinks{{0, 1, u"q>r"}}},
      {u"<a id=x href=bare>y</a>", u"y", TLinks{{0, 1, u"bare"}}},
      {u"a &lt;b&gt; &amp; &quot;c&quot; &copy;", u"a <b> & \"c\" &copy;", TLinks{}},
      {u"<b>bold</b> <abbr> <a", u"<b>bold</b> <abbr> <a", TLinks{}},
      {u"</a>x<a>open <a href=\"u\">next", u"xopen next", TLinks{{1, 6, u""}, {6, 10, u"u"}}},
      {u"one\r\ntwo", u"one\ntwo", TLinks{}},
  };
  // The odd cases fix the parser's tolerance: a stray closing tag vanishes, a new link ends the
  // one still open, and an unclosed link runs to the end of the text. Other tags, unknown entities
  // and an unfinished tag stay as literal text.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.markup.begin(), c.markup.end()));
    const TLinkText parsed = ParseLinkMarkup(c.markup);
    EXPECT_EQ(parsed.Text, c.text);
    EXPECT_EQ(parsed.Links, c.links);
  }
}

// Every character 10 pixels wide, lines 10 high.
TLinkTextLayout LayOutByTens(std::u16string_view Markup, int Width) {
  return LayOutLinkText(ParseLinkMarkup(Markup), Width, 10,
                        [](std::u16string_view Text) { return 10 * static_cast<int>(Text.size()); });
}

// The layout as text: lines apart by "/", each piece of link n as "[n…]".
std::string Rendered(std::u16string_view Markup, int Width) {
  // Pieces hold offsets into the parsed text and not the text itself, so the markup is parsed here
  // once more to cut the parts out.
  const TLinkText text = ParseLinkMarkup(Markup);
  const TLinkTextLayout layout = LayOutByTens(Markup, Width);
  std::string rendered;
  int line = 0;
  for (const TLinkTextPiece& piece : layout.Pieces) {
    for (; line < piece.Box.top / 10; ++line) rendered += '/';
    const std::string part(text.Text.begin() + static_cast<std::ptrdiff_t>(piece.Start),
                           text.Text.begin() + static_cast<std::ptrdiff_t>(piece.End));
    rendered += piece.Link < 0 ? part : "[" + std::to_string(piece.Link) + part + "]";
  }
  // Empty lines at the end have no piece to announce them; they show only in the total height.
  for (; line + 1 < layout.Height / 10; ++line) rendered += '/';
  return rendered;
}

TEST(StandardControlsLinkLabel, WrapsAtSpacesAndBreaksWordsTooLongForALine) {
  const struct {
    std::u16string_view markup;
    // Seven characters need exactly 70, so "aaa bbb" fits at 70 and breaks at 69. At 35 a long
    // word is cut after three characters, and at 0 each line still takes one character, which
    // keeps the layout moving forward.
    int width;
    std::string rendered;
  } cases[] = {
      {u"aaa bbb ccc", 70, "aaa bbb/ccc"},
      {u"aaa bbb ccc", 69, "aaa/bbb/ccc"},
      {u"a   b", 20, "a/b"},
      {u"abcdefghij", 35, "abc/def/ghi/j"},
      {u"ab abcdefgh", 50, "ab/abcde/fgh"},
      {u"abc", 0, "a/b/c"},
      {u"a\n\nb c", 100, "a//b c"},
      {u"xx <a>yy zz</a> ww", 50, "xx [0yy]/[0zz] ww"},
      {u"(<a>link</a>) <a>next</a>", 60, "([0link])/[1next]"},
  };
  // Spaces at a break disappear, however many there are. The brackets in the last case touch the
  // link without a space, so "([0link])" stays together on its line of 60.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.markup.begin(), c.markup.end()) + " at " + std::to_string(c.width));
    EXPECT_EQ(Rendered(c.markup, c.width), c.rendered);
  }
}

TEST(StandardControlsLinkLabel, PiecesSitWhereTheirTextIsMeasuredAndTheLinksAreFoundThere) {
  const TLinkTextLayout layout = LayOutByTens(u"xx <a>yy zz</a> ww", 50);
  EXPECT_EQ(layout.Height, 20);
  // RECT has no comparison operator of its own, so each box is unpacked into a tuple that the
  // vectors can compare.
  std::vector<std::tuple<int, LONG, LONG, LONG, LONG>> boxes;
  for (const TLinkTextPiece& piece : layout.Pieces) {
    boxes.emplace_back(piece.Link, piece.Box.left, piece.Box.top, piece.Box.right, piece.Box.bottom);
  }
  EXPECT_EQ(boxes, (std::vector<std::tuple<int, LONG, LONG, LONG, LONG>>{
                       {-1, 0, 0, 30, 10}, {0, 30, 0, 50, 10}, {0, 0, 10, 20, 20}, {-1, 20, 10, 50, 20}}));
  // The link breaks across two lines into two pieces, and both must report link 0. The space
  // before "ww" belongs to the plain piece, and a point at y = 25 is below the text's height of
  // 20, so both miss.
  const std::pair<POINT, int> hits[] = {{{35, 5}, 0}, {{25, 5}, -1}, {{5, 15}, 0}, {{25, 15}, -1}, {{5, 25}, -1}};
  for (const auto& [point, link] : hits) EXPECT_EQ(layout.LinkAt(point), link) << point.x << "," << point.y;
}

class TLinkForm : public TForm {
public:
  TLinkForm() : TForm({.Caption = u"Links", .ClientSize = {300, 120}}) {}
  TEdit edtBefore{*this, {.Bounds = {8, 8, 100, 21}}};
  // Long enough to wrap at this width and carrying one link with an address and one without, so
  // the tests can tell them apart by index and address.
  TLinkLabel lblLinks{*this,
                      {.Bounds = {8, 36, 280, 40},
                       .Text = u"Read <a href=\"https://example.org/help\">the help pages</a> or "
                               u"<a>write to us</a> when something does not work as it should."}};
  TLinkLabel lblPlain{*this, {.Bounds = {8, 80, 280, 14}, .Text = u"Nothing to follow here."}};
  TButton btnOK{*this, {.Bounds = {215, 90, 75, 25}, .Text = u"OK", .Default = true}};

  using TClicks = std::vector<std::pair<int, std::u16string>>;
  TClicks Clicks;
  int OKClicks = 0;

  // Kept apart from construction because the tests of height and tab stops need neither handlers
  // nor a visible window. The handlers capture this form, so it must stay where it is while they
  // are set.
  void Prepare() {
    lblLinks.OnClick = [this](int Index, const std::u16string& Url) { Clicks.emplace_back(Index, Url); };
    btnOK.OnClick = [this] { ++OKClicks; };
    Show();
  }
};

// The label's layout, measured as it measures it: the form's font on the screen.
TLinkTextLayout LayoutOf(const TLinkLabel& Label) {
  const TScreenDC screen;
  // The font has to be selected before anything is measured, and the previous object put back
  // before the screen DC is released at the end of the function.
  const HGDIOBJ previous = SelectObject(screen.Get(), Label.Form().Font());
  TEXTMETRICW metrics{};
  GetTextMetricsW(screen.Get(), &metrics);
  TLinkTextLayout layout = LayOutLinkText(
      ParseLinkMarkup(Label.Text()), Label.ClientRect().right, metrics.tmHeight, [&](std::u16string_view Text) {
        // GetTextExtentPoint32W wants wchar_t, a type distinct from char16_t although both have 16
        // bits on Windows, so the text is copied over.
        const std::wstring wide(Text.begin(), Text.end());
        SIZE size{};
        GetTextExtentPoint32W(screen.Get(), wide.c_str(), static_cast<int>(wide.size()), &size);
        return static_cast<int>(size.cx);
      });
  SelectObject(screen.Get(), previous);
  return layout;
}

// The middle of the first piece of that link (-1: of plain text).
POINT MiddleOf(const TLinkTextLayout& Layout, int Link) {
  for (const TLinkTextPiece& piece : Layout.Pieces) {
    if (piece.Link == Link) return {(piece.Box.left + piece.Box.right) / 2, (piece.Box.top + piece.Box.bottom) / 2};
  }
  // Records the failure without stopping the test; the caller goes on with the point (0, 0).
  ADD_FAILURE() << "no piece of link " << Link;
  return {};
}

TEST(StandardControlsLinkLabel, NeedsMoreHeightWhenNarrower) {
  TLinkForm form;
  // The widths are passed in, so the label need not be resized to learn its height at another
  // width.
  const int wide = form.lblLinks.IdealHeight(600), narrow = form.lblLinks.IdealHeight(100);
  EXPECT_GT(wide, 0);
  EXPECT_GT(narrow, wide);
}

TEST(StandardControlsLinkLabel, IsATabStopWhileItHasALinkToStopAt) {
  TLinkForm form;
  // Declared after the form and so destroyed before it. Its TabStop of false must win even though
  // its text has a link.
  TLinkLabel lblUntabbed{form, {.Text = u"<a>link</a>", .TabStop = false}};
  const auto tabStops = [&] {
    std::vector<bool> stops;
    for (const TControl* label : {&form.lblLinks, &form.lblPlain, &lblUntabbed}) {
      stops.push_back((GetWindowLongW(label->Handle(), GWL_STYLE) & WS_TABSTOP) != 0);
    }
    return stops;
  };
  EXPECT_EQ(tabStops(), (std::vector<bool>{true, false, false}));
  // The tab stop follows the current text: the label that loses its links loses the stop, the one
  // that gains a link gains it, and the one that opted out stays without.
  form.lblLinks.SetText(u"No link any more.");
  form.lblPlain.SetText(u"Now <a>a link</a>.");
  lblUntabbed.SetText(u"<a>another link</a>");
  EXPECT_EQ(tabStops(), (std::vector<bool>{false, true, false}));
}

TEST(StandardControlsLinkLabel, AClickReleasedOnTheLinkPressedFollowsItAndOnlyTheLinksShowTheHand) {
  TLinkForm form;
  form.Prepare();
  const HWND label = form.lblLinks.Handle();
  const TLinkTextLayout layout = LayoutOf(form.lblLinks);
  const POINT help = MiddleOf(layout, 0), write = MiddleOf(layout, 1), plain = MiddleOf(layout, -1);
  const struct {
    const char* name;
    POINT down, up;
    TLinkForm::TClicks clicks;
  } cases[] = {
      {"the first link", help, help, {{0, u"https://example.org/help"}}},
      {"the second link", write, write, {{1, u""}}},
      {"plain text", plain, plain, {}},
      {"released on another link", help, write, {}},
      {"released off the link", write, plain, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one form, so clicks recorded by the previous one have to be cleared.
    form.Clicks.clear();
    PostMessageW(label, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(c.down.x, c.down.y));
    PostMessageW(label, WM_LBUTTONUP, 0, MAKELPARAM(c.up.x, c.up.y));
    PumpMessages();
    EXPECT_EQ(form.Clicks, c.clicks);
  }
  EXPECT_EQ(GetFocus(), label);  // a click on a link takes the focus to it

  const std::pair<POINT, LPCWSTR> cursors[] = {{help, IDC_HAND}, {write, IDC_HAND}, {plain, IDC_ARROW}};
  // Taken by value, because ClientToScreen overwrites the point with its screen coordinates.
  for (auto [point, cursor] : cursors) {
    ClientToScreen(label, &point);
    // WM_SETCURSOR carries a hit-test code but no position, so the real cursor has to be moved to
    // the point before the message is sent.
    SetCursorPos(point.x, point.y);
    SendMessageW(label, WM_SETCURSOR, reinterpret_cast<WPARAM>(label), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, cursor)) << point.x << "," << point.y;
  }
}

// A key pressed where the focus is, through the form's keyboard handling; Tab and Shift
// held down meanwhile as the system would show them.
void PressInForm(WPARAM Key, bool Shift = false) {
  BYTE keys[256]{};
  GetKeyboardState(keys);
  BYTE pressed[256];
  std::copy(std::begin(keys), std::end(keys), std::begin(pressed));
  pressed[Key] = 0x80;
  if (Shift) pressed[VK_SHIFT] = 0x80;
  SetKeyboardState(pressed);
  MSG message{GetFocus(), WM_KEYDOWN, Key, 1, GetTickCount(), {}};
  if (!TForm::IsFormMessage(message)) DispatchMessageW(&message);
  // Anything posted while the key was handled runs here, before the key table is put back, so that
  // it still sees Shift as held.
  PumpMessages();
  SetKeyboardState(keys);
}

TEST(StandardControlsLinkLabel, TabVisitsEachLinkAndEnterFollowsTheFocusedOne) {
  TLinkForm form;
  form.Prepare();
  form.FocusControl(form.edtBefore);
  const HWND label = form.lblLinks.Handle();
  // Each step ends with Enter, which reveals the focused link through the click it records. Tab
  // alone could not, since both links share the label's window handle.
  const auto step = [&](WPARAM Key, bool Shift = false) {
    PressInForm(Key, Shift);
    PressInForm(VK_RETURN);  // the focused link's, else the default button's
    return GetFocus();
  };
  EXPECT_EQ(step(VK_TAB), label);
  EXPECT_EQ(step(VK_TAB), label);
  EXPECT_EQ(step(VK_TAB), form.btnOK.Handle());  // past the label without links
  EXPECT_EQ(step(VK_TAB, true), label);          // back at the last link
  EXPECT_EQ(step(VK_TAB, true), label);
  EXPECT_EQ(step(VK_SPACE), label);
  EXPECT_EQ(step(VK_TAB, true), form.edtBefore.Handle());
  const std::u16string help = u"https://example.org/help";
  // The first two entries come from tabbing forward, the next two from Shift+Tab back through the
  // links. Space then follows link 0 itself, and the Enter after it follows link 0 again, making
  // six.
  EXPECT_EQ(form.Clicks, (TLinkForm::TClicks{{0, help}, {1, u""}, {1, u""}, {0, help}, {0, help}, {0, help}}));
  EXPECT_EQ(form.OKClicks, 2);  // Enter on the button and on the edit
}

TEST(StandardControlsLinkLabel, PaintsPlainTextAndLinksInThePalettesColoursAndFramesTheFocusedLink) {
  ASSERT_TRUE(TrySetStyle(u"Cyan Night"));
  // Puts the system style back however the test ends, including an early return from a failed
  // assertion. It is declared before the form, so the form is destroyed first.
  struct TSystemStyleAgain {
    ~TSystemStyleAgain() { TrySetStyle(SystemStyleName); }
  } systemStyleAgain;
  TLinkForm form;
  form.Show();
  const TLinkTextLayout layout = LayoutOf(form.lblLinks);
  const TClientSnapshot painted(form.lblLinks.Handle());
  const auto count = [](const TClientSnapshot& Snapshot, const RECT& Area, COLORREF Colour) {
    return Snapshot.Count(Area, [Colour](COLORREF Pixel) { return Pixel == Colour; });
  };
  const COLORREF text = StyleColor(TStyleColor::WindowText), link = StyleColor(TStyleColor::Link);
  int linkPixels = 0;
  for (const TLinkTextPiece& piece : layout.Pieces) {
    EXPECT_GT(count(painted, piece.Box, piece.Link < 0 ? text : link), 0) << piece.Start;
    if (piece.Link < 0) continue;
    linkPixels += count(painted, piece.Box, link);
    // Underlined from end to end: drawn as wide as laid out, where the clicks find it.
    const RECT& box = piece.Box;
    // A letter need not touch the edge of its box, but the underline must, so the first and last
    // pixel columns are checked for link colour.
    EXPECT_GT(count(painted, {box.left, box.top, box.left + 1, box.bottom}, link), 0) << piece.Start;
    EXPECT_GT(count(painted, {box.right - 1, box.top, box.right, box.bottom}, link), 0) << piece.Start;
  }
  const RECT client{0, 0, painted.Width(), painted.Height()};
  // The sum over the link boxes equals the count over the whole client area, which leaves no room
  // for link colour anywhere else.
  EXPECT_EQ(count(painted, client, link), linkPixels);  // nothing in link colour outside the links
  EXPECT_EQ(painted.At(painted.Width() - 1, painted.Height() - 1), StyleColor(TStyleColor::Window));

  // Focused, its second link framed: the pixels that change lie within that link.
  form.FocusControl(form.lblLinks);
  // Taking the focus lands on the first link, and this Tab moves on to the second.
  PressInForm(VK_TAB);
  const TClientSnapshot focused(form.lblLinks.Handle());
  RECT second{};
  for (const TLinkTextPiece& piece : layout.Pieces) {
    // UnionRect ignores an empty rectangle, so starting from zeros works, and a link wrapped over
    // several lines ends up in one enclosing box.
    if (piece.Link == 1) UnionRect(&second, &second, &piece.Box);
  }
  int inside = 0, outside = 0;
  for (int y = 0; y < painted.Height(); ++y) {
    for (int x = 0; x < painted.Width(); ++x) {
      // The conditional yields one of the two counters itself, not a copy, so the increment
      // reaches it.
      if (painted.At(x, y) != focused.At(x, y)) ++(PtInRect(&second, {x, y}) ? inside : outside);
    }
  }
  EXPECT_GT(inside, 0);
  EXPECT_EQ(outside, 0);

  form.lblLinks.SetEnabled(false);
  const TClientSnapshot disabled(form.lblLinks.Handle());
  EXPECT_EQ(count(disabled, client, text) + count(disabled, client, link), 0);
  EXPECT_GT(count(disabled, client, StyleColor(TStyleColor::DisabledText)), 0);
}

// ---- bevel ----

class TDecorForm : public TForm {
public:
  TDecorForm() : TForm({.Caption = u"Decor", .ClientSize = {300, 200}}) {}
  // Five pixels high for a line one pixel thick, so there is background above and below it to
  // check.
  TBevel bvlLine{*this, {.Bounds = {8, 60, 100, 5}, .Shape = TBevelShape::HorizontalLine}};
  TBevel bvlUpright{*this, {.Bounds = {120, 60, 5, 40}, .Shape = TBevelShape::VerticalLine}};
  TBevel bvlFrame{*this, {.Bounds = {140, 60, 60, 40}, .Shape = TBevelShape::EtchedFrame}};
};

TEST(StandardControlsBevel, PaintsItsLinesInTheBorderColour) {
  TDecorForm form;
  const COLORREF border = StyleColor(TStyleColor::Border), light = StyleColor(TStyleColor::Field);
  LOGBRUSH background{};
  // The background is available as a brush; its colour is read out of the brush's description for
  // comparison with pixels.
  GetObjectW(StyleBackgroundBrush(), sizeof background, &background);
  const int w = form.Scale(1);
  // The bevel is asked to draw itself into a bitmap in memory, so the form never has to be shown
  // and no other window can cover the pixels.
  const auto paint = [](const TBevel& Bevel, std::vector<POINT> Points) {
    const RECT client = Bevel.ClientRect();
    const TScreenDC screen;
    const HDC dc = CreateCompatibleDC(screen.Get());
    // Made compatible with the screen DC and not the memory DC: a new memory DC holds a monochrome
    // bitmap, and a bitmap made from it would have no colours.
    TGdiObject<HBITMAP> bitmap(CreateCompatibleBitmap(screen.Get(), client.right, client.bottom));
    const HGDIOBJ previous = SelectObject(dc, bitmap.Get());
    SendMessageW(Bevel.Handle(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    std::vector<COLORREF> colours;
    for (const POINT& point : Points) colours.push_back(GetPixel(dc, point.x, point.y));
    // The bitmap must be out of the DC before it can be deleted, which its wrapper does when the
    // lambda returns.
    SelectObject(dc, previous);
    DeleteDC(dc);
    return colours;
  };
  const RECT line = form.bvlLine.ClientRect(), upright = form.bvlUpright.ClientRect(),
             frame = form.bvlFrame.ClientRect();
  // The line sits in the middle of its control: at a scale of 1, (5 - 1) / 2 puts it at 2.
  const LONG lineY = (line.bottom - w) / 2, uprightX = (upright.right - w) / 2;
  EXPECT_EQ(paint(form.bvlLine, {{0, lineY}, {line.right - 1, lineY}, {0, 0}, {0, line.bottom - 1}}),
            (std::vector<COLORREF>{border, border, background.lbColor, background.lbColor}));
  EXPECT_EQ(paint(form.bvlUpright, {{uprightX, 0}, {uprightX, upright.bottom - 1}, {0, 0}}),
            (std::vector<COLORREF>{border, border, background.lbColor}));
  // The etched look comes from two frames offset by one line width. At the top left the border
  // colour is outside and the light one inside; at the bottom right the order is reversed, and the
  // middle stays background.
  EXPECT_EQ(paint(form.bvlFrame, {{0, 0}, {w, w}, {frame.right - 1, frame.bottom - 1},
                                  {frame.right - 1 - w, frame.bottom - 1 - w}, {frame.right / 2, frame.bottom / 2}}),
            (std::vector<COLORREF>{border, light, light, border, background.lbColor}));
}

}  // namespace
