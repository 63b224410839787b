// The standard controls of the forms layer, created for real and driven through the
// messages the user's keys and clicks produce.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/forms/Bevel.h"
#include "ui/forms/Controls.h"
#include "ui/forms/Edits.h"
#include "ui/forms/Form.h"
#include "ui/forms/FormStyle.h"
#include "ui/forms/LinkLabel.h"
#include "ui/forms/Lists.h"
#include "ui/forms/PageControl.h"
#include "WindowDriving.h"

namespace {

void Type(const TControl& Control, std::u16string_view Text) {
  for (const char16_t c : Text) SendMessageW(Control.Handle(), WM_CHAR, c, 1);
}

void PressKey(const TControl& Control, WPARAM Key) {
  SendMessageW(Control.Handle(), WM_KEYDOWN, Key, 1);
  SendMessageW(Control.Handle(), WM_KEYUP, Key, 0xC0000001);
}

RECT RectIn(const TForm& Form, const TControl& Control) {
  RECT rect{};
  GetWindowRect(Control.Handle(), &rect);
  MapWindowPoints(nullptr, Form.Handle(), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

// ---- edits, memo, up-down ----

class TEditsForm : public TForm {
public:
  TEditsForm() : TForm({.Caption = u"Edits", .ClientSize = {300, 200}}) {}
  // On a panel: a memo's own handling of Tab and Esc would reach the panel, not the form.
  TPanel pnlText{*this, {.Bounds = {8, 8, 200, 60}}};
  TMemo memText{*this, {.Bounds = {0, 0, 200, 60}, .MaxLength = 1000, .Parent = &pnlText}};
  TEdit edtName{*this, {.Bounds = {8, 76, 120, 21}, .MaxLength = 5}};
  TEdit edtDigits{*this, {.Bounds = {8, 104, 120, 21}, .DigitsOnly = true}};
  TEdit edtFixed{*this, {.Bounds = {140, 76, 120, 21}, .Text = u"fixed", .ReadOnly = true}};
  TEdit edtDelay{*this, {.Bounds = {140, 104, 120, 21}, .DigitsOnly = true}};
  TUpDown udDelay{*this, edtDelay, {.Min = 25, .Max = 100'000'000, .Position = 500, .Increment = 25}};
  TButton btnOK{*this, {.Bounds = {215, 165, 75, 25}, .Text = u"OK", .Default = true, .ModalResult = TModalResult::OK}};
};

TEST(StandardControlsEdit, TypingKeepsToTheLimits) {
  const struct {
    const char* name;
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
  form.edtName.SetText(u"abc");
  form.memText.SetText(u"one\r\ntwo");
  EXPECT_EQ(editChanges, 2);
  EXPECT_EQ(memoChanges, 2);

  form.edtName.SelectAll();
  DWORD start = 1, end = 0;
  SendMessageW(form.edtName.Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 0u);
  EXPECT_EQ(end, 3u);
}

// The dialog manager turns Enter into a click of the default button unless the control with
// the focus asks for it; Tab and Esc must still work for the form.
TEST(StandardControlsMemo, EnterStartsALineWhileTabAndEscStillServeTheForm) {
  TEditsForm form;
  int okClicks = 0;
  form.btnOK.OnClick = [&] { ++okClicks; };
  HWND focusAtClose = nullptr;
  form.OnCloseQuery = [&](TModalResult&) {
    focusAtClose = GetFocus();
    return true;
  };
  // The line break arrives as a character after the key; only then do Tab and Esc follow.
  form.memText.OnChange = [&] {
    PostMessageW(form.memText.Handle(), WM_KEYDOWN, VK_TAB, 1);
    PostMessageW(form.memText.Handle(), WM_KEYDOWN, VK_ESCAPE, 1);
  };
  PostMessageW(form.memText.Handle(), WM_KEYDOWN, VK_RETURN, 1);

  EXPECT_EQ(ShowModalWithin(form), TModalResult::Cancel);
  EXPECT_EQ(form.memText.Text(), u"\r\n");
  EXPECT_EQ(okClicks, 0);
  EXPECT_EQ(focusAtClose, form.edtName.Handle());
}

TEST(StandardControlsUpDown, KeepsToItsRangeOfThirtyTwoBitsWithoutSeparators) {
  TEditsForm form;
  TUpDown& upDown = form.udDelay;
  EXPECT_EQ(form.edtDelay.Text(), u"500");

  upDown.SetPosition(100'000'000);
  EXPECT_EQ(form.edtDelay.Text(), u"100000000");
  upDown.SetPosition(200'000'000);
  EXPECT_EQ(form.edtDelay.Text(), u"100000000");
  upDown.SetPosition(3);
  EXPECT_EQ(form.edtDelay.Text(), u"25");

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
  for (const auto& t : typed) {
    form.edtDelay.SetText(t.text);
    EXPECT_EQ(upDown.Position(), t.position) << "reading \"" << std::string(t.text.begin(), t.text.end()) << '"';
  }
}

TEST(StandardControlsUpDown, ArrowKeysStepTheEditAndTheArrowsSitAtItsRightEnd) {
  TEditsForm form;
  int clicks = 0;
  form.udDelay.OnClick = [&] { ++clicks; };
  PressKey(form.edtDelay, VK_UP);
  PressKey(form.edtDelay, VK_UP);
  EXPECT_EQ(form.edtDelay.Text(), u"550");
  PressKey(form.edtDelay, VK_DOWN);
  EXPECT_EQ(form.udDelay.Position(), 525);
  EXPECT_EQ(clicks, 3);
  form.udDelay.SetIncrement(1000);
  PressKey(form.edtDelay, VK_UP);
  EXPECT_EQ(form.udDelay.Position(), 1525);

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
  TComboBox cmbRepeat{*this, {.Bounds = {8, 8, 150, 21}, .Items = {u"None", u"Held", u"Toggle"}}};
  TListBox lstApps{*this, {.Bounds = {8, 40, 150, 80}, .Items = {u"None", u"Held", u"Toggle"}}};
  TVirtualListBox lstKinds{*this, {.Bounds = {8, 130, 200, 120}, .Count = 9, .RowHeight = 54}};
};

TEST(StandardControlsLists, ComboAndListBoxHoldTheirItemsAndReportOnlyTheUsersChoice) {
  TListsForm form;
  for (TTextListControl* list : std::vector<TTextListControl*>{&form.cmbRepeat, &form.lstApps}) {
    SCOPED_TRACE(list == &form.cmbRepeat ? "combo box" : "list box");
    int changes = 0;
    list->OnChange = [&] { ++changes; };
    EXPECT_EQ(list->Items(), (std::vector<std::u16string>{u"None", u"Held", u"Toggle"}));
    EXPECT_EQ(list->ItemIndex(), -1);

    list->SetItemIndex(1);
    EXPECT_EQ(list->ItemIndex(), 1);
    EXPECT_EQ(changes, 0);
    PressKey(*list, VK_DOWN);
    EXPECT_EQ(list->ItemIndex(), 2);
    EXPECT_EQ(changes, 1);

    EXPECT_EQ(list->AddItem(u"Fourth"), 3);
    list->DeleteItem(0);
    EXPECT_EQ(list->Items(), (std::vector<std::u16string>{u"Held", u"Toggle", u"Fourth"}));
    EXPECT_EQ(list->Item(2), u"Fourth");
    list->SetItems({u"Only"});
    EXPECT_EQ(list->Count(), 1);
    EXPECT_EQ(list->ItemIndex(), -1);
    list->Clear();
    EXPECT_EQ(list->Count(), 0);
    EXPECT_EQ(list->Item(0), u"");
  }
}

TEST(StandardControlsLists, ListBoxReportsADoubleClick) {
  TListsForm form;
  int doubleClicks = 0;
  form.lstApps.OnDblClick = [&] { ++doubleClicks; };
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
    drawn.push_back({Index, Selected, GetPixel(DC, Rect.left + 2, Rect.top + 2), GetTextColor(DC)});
  };
  list.SetItemIndex(1);
  form.Show();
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
  SendMessageW(form.Handle(), WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
  EXPECT_EQ(SendMessageW(list.Handle(), LB_GETITEMHEIGHT, 0, 0), 81);
}

// ---- pages ----

class TPagesForm : public TForm {
public:
  TPagesForm() : TForm({.Caption = u"Pages", .ClientSize = {300, 200}}) {}
  TEdit edtBefore{*this, {.Bounds = {8, 8, 100, 21}}};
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
  EXPECT_EQ(TabCycle(form, form.edtBefore.Handle()),
            (std::vector<HWND>{form.edtBefore.Handle(), form.edtFirstA.Handle(), form.edtFirstB.Handle(),
                               form.btnAfter.Handle()}));

  // The focus on the page that goes moves to the page that comes.
  form.FocusControl(form.edtFirstB);
  form.pcPages.SetActivePageIndex(1);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(GetFocus(), form.edtSecond.Handle());
  EXPECT_FALSE(IsWindowVisible(form.edtFirstA.Handle()));
  EXPECT_TRUE(IsWindowVisible(form.edtSecond.Handle()));
  EXPECT_EQ(TabCycle(form, form.edtBefore.Handle()),
            (std::vector<HWND>{form.edtBefore.Handle(), form.edtSecond.Handle(), form.btnAfter.Handle()}));

  form.pcPages.SetActivePageIndex(1);
  form.pcPages.SetActivePageIndex(3);
  form.pcPages.SetActivePageIndex(-1);
  EXPECT_EQ(form.pcPages.ActivePageIndex(), 1);
  EXPECT_EQ(changes, 1);

  form.pcPages.SetActivePageIndex(2);
  EXPECT_EQ(TabCycle(form, form.edtBefore.Handle()),
            (std::vector<HWND>{form.edtBefore.Handle(), form.btnAfter.Handle()}));
}

// ---- link label, bevel ----

class TDecorForm : public TForm {
public:
  TDecorForm() : TForm({.Caption = u"Decor", .ClientSize = {300, 200}}) {}
  TLinkLabel lblLinks{*this,
                      {.Bounds = {8, 8, 280, 40},
                       .Text = u"Read <a href=\"https://example.org/help\">the help pages</a> or "
                               u"<a>write to us</a> when something does not work as it should."}};
  TBevel bvlLine{*this, {.Bounds = {8, 60, 100, 5}, .Shape = TBevelShape::HorizontalLine}};
  TBevel bvlUpright{*this, {.Bounds = {120, 60, 5, 40}, .Shape = TBevelShape::VerticalLine}};
  TBevel bvlFrame{*this, {.Bounds = {140, 60, 60, 40}, .Shape = TBevelShape::EtchedFrame}};
};

TEST(StandardControlsLinkLabel, NeedsMoreHeightWhenNarrowerAndReportsTheLinkChosen) {
  TDecorForm form;
  const int wide = form.lblLinks.IdealHeight(600), narrow = form.lblLinks.IdealHeight(100);
  EXPECT_GT(wide, 0);
  EXPECT_GT(narrow, wide);

  std::vector<std::pair<int, std::u16string>> clicks;
  form.lblLinks.OnClick = [&](int Index, const std::u16string& Url) { clicks.emplace_back(Index, Url); };
  form.Show();
  form.FocusControl(form.lblLinks);
  PressKey(form.lblLinks, VK_RETURN);
  PressKey(form.lblLinks, VK_TAB);  // within the label, to its next link
  PressKey(form.lblLinks, VK_RETURN);
  EXPECT_EQ(clicks, (std::vector<std::pair<int, std::u16string>>{{0, u"https://example.org/help"}, {1, u""}}));
}

// The link control of some systems deletes the brush it is given for its background: the
// style's shared brush must survive it.
TEST(StandardControlsLinkLabel, PaintsThePalettesBackgroundAndLeavesItsBrushAlone) {
  ASSERT_TRUE(TrySetStyle(StyleNames().at(1)));
  struct TSystemStyleAgain {
    ~TSystemStyleAgain() { TrySetStyle(SystemStyleName); }
  } systemStyleAgain;
  TDecorForm form;
  form.Show();
  UpdateWindow(form.lblLinks.Handle());
  EXPECT_EQ(GetObjectType(StyleBackgroundBrush()), static_cast<DWORD>(OBJ_BRUSH));
  const RECT client = form.lblLinks.ClientRect();
  const HDC dc = GetDC(form.lblLinks.Handle());
  EXPECT_EQ(GetPixel(dc, client.right - 2, client.bottom - 2), StyleColor(TStyleColor::Window));
  ReleaseDC(form.lblLinks.Handle(), dc);
}

TEST(StandardControlsBevel, PaintsItsLinesInTheBorderColour) {
  TDecorForm form;
  const COLORREF border = StyleColor(TStyleColor::Border), light = StyleColor(TStyleColor::Field);
  LOGBRUSH background{};
  GetObjectW(StyleBackgroundBrush(), sizeof background, &background);
  const int w = form.Scale(1);
  const auto paint = [](const TBevel& Bevel, std::vector<POINT> Points) {
    const RECT client = Bevel.ClientRect();
    const TScreenDC screen;
    const HDC dc = CreateCompatibleDC(screen.Get());
    TGdiObject<HBITMAP> bitmap(CreateCompatibleBitmap(screen.Get(), client.right, client.bottom));
    const HGDIOBJ previous = SelectObject(dc, bitmap.Get());
    SendMessageW(Bevel.Handle(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    std::vector<COLORREF> colours;
    for (const POINT& point : Points) colours.push_back(GetPixel(dc, point.x, point.y));
    SelectObject(dc, previous);
    DeleteDC(dc);
    return colours;
  };
  const RECT line = form.bvlLine.ClientRect(), upright = form.bvlUpright.ClientRect(),
             frame = form.bvlFrame.ClientRect();
  const LONG lineY = (line.bottom - w) / 2, uprightX = (upright.right - w) / 2;
  EXPECT_EQ(paint(form.bvlLine, {{0, lineY}, {line.right - 1, lineY}, {0, 0}, {0, line.bottom - 1}}),
            (std::vector<COLORREF>{border, border, background.lbColor, background.lbColor}));
  EXPECT_EQ(paint(form.bvlUpright, {{uprightX, 0}, {uprightX, upright.bottom - 1}, {0, 0}}),
            (std::vector<COLORREF>{border, border, background.lbColor}));
  EXPECT_EQ(paint(form.bvlFrame, {{0, 0}, {w, w}, {frame.right - 1, frame.bottom - 1},
                                  {frame.right - 1 - w, frame.bottom - 1 - w}, {frame.right / 2, frame.bottom / 2}}),
            (std::vector<COLORREF>{border, light, light, border, background.lbColor}));
}

}  // namespace
#include "ui/forms/Fonts.h"
#include "ClientSnapshot.h"
TEST(StandardControlsZZExperiment, Measure) {
  for (UINT dpi : {96u, 144u}) {
    TFont font = CreateFormFont(dpi);
    const std::wstring s = L"Hilfe und Neuigkeiten auf der ";
    const HDC dc = CreateCompatibleDC(nullptr);
    BITMAPINFO info{}; info.bmiHeader.biSize = sizeof info.bmiHeader; info.bmiHeader.biWidth=600; info.bmiHeader.biHeight=-60; info.bmiHeader.biPlanes=1; info.bmiHeader.biBitCount=32;
    void* bits = nullptr;
    TGdiObject<HBITMAP> bitmap(CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    SelectObject(dc, bitmap.Get());
    SelectObject(dc, font.Get());
    SIZE size{}; GetTextExtentPoint32W(dc, s.c_str(), (int)s.size(), &size);
    SIZE size2{}; GetTextExtentPoint32W(dc, L"Hilfe", 5, &size2);
    PatBlt(dc, 0, 0, 600, 60, WHITENESS);
    const std::wstring t = s + L"|"; ExtTextOutW(dc, 0, 0, 0, nullptr, t.c_str(), (int)t.size(), nullptr);
    GdiFlush();
    int right = 0; const auto* px = static_cast<const uint32_t*>(bits);
    for (int y = 0; y < 60; ++y) for (int x = 0; x < 600; ++x) if ((px[y*600+x] & 0xFFFFFF) != 0xFFFFFF) right = std::max(right, x);
    TEXTMETRICW tm; GetTextMetricsW(dc, &tm);
    wchar_t face[64]; GetTextFaceW(dc, 64, face);
    for (const wchar_t* probe : {L"i", L"iiiiiiiiii", L"          ", L"HHHHHHHHHH", L"und Neu"}) {
      std::wstring q = probe; SIZE ps{}; GetTextExtentPoint32W(dc, q.c_str(), (int)q.size(), &ps);
      PatBlt(dc, 0, 0, 600, 60, WHITENESS); q = L"|" + q + L"|"; ExtTextOutW(dc, 0, 0, 0, nullptr, q.c_str(), (int)q.size(), nullptr); GdiFlush();
      int r = 0; for (int y = 0; y < 60; ++y) for (int x = 0; x < 600; ++x) if ((px[y*600+x] & 0xFFFFFF) != 0xFFFFFF) r = std::max(r, x);
      SIZE bar{}; GetTextExtentPoint32W(dc, L"|", 1, &bar);
      printf("'%ls' measured %ld drawn %ld (bar %ld)\n", probe, ps.cx, r - bar.cx, bar.cx);
    }
    printf("dpi %u full %ld hilfe %ld drawn-right-of-bar %d height %ld overhang %ld face %ls\n", dpi, size.cx, size2.cx, right, tm.tmHeight, tm.tmOverhang, face);
    DeleteDC(dc);
  }
}
