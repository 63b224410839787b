/*
 * Drives the system's combo box and list box through one set of calls: the shared methods send
 * whichever message number the control's table holds, so the base classes need not know which kind
 * they have. Rows, count and selection live in the window and are asked for afresh. Selection
 * changes come back through Command, and the virtual list also answers drawing requests in Notify.
 * Sizes that depend on the DPI are worked out in Rescaled, which the constructors of the lists
 * overriding it also call.
 */
#include "forms/Lists.h"

#include "forms/FormStyle.h"
#include "platform/win32/WideText.h"

namespace {

// The values are matched to the fields of TListMessages by position, so their order must follow
// that struct. TListControl keeps only a reference, which is why these tables need to live as long
// as the program.
constexpr TListMessages ComboBoxMessages{CB_GETCOUNT,     CB_GETCURSEL,    CB_SETCURSEL,
                                         CB_ADDSTRING,    CB_DELETESTRING, CB_RESETCONTENT,
                                         CB_GETLBTEXTLEN, CB_GETLBTEXT,    CBN_SELCHANGE};
constexpr TListMessages ListBoxMessages{LB_GETCOUNT,   LB_GETCURSEL,    LB_SETCURSEL,
                                        LB_ADDSTRING,  LB_DELETESTRING, LB_RESETCONTENT,
                                        LB_GETTEXTLEN, LB_GETTEXT,      LBN_SELCHANGE};

DWORD TabStop(bool On) { return On ? WS_TABSTOP : 0u; }

}  // namespace

// ---- TListControl ----

TListControl::TListControl(TForm& Form, const TControlInit& Init, const TListMessages& Messages)
    : TControl(Form, Init), FMessages(Messages) {}

int TListControl::Count() const { return static_cast<int>(SendMessageW(Handle(), FMessages.GetCount, 0, 0)); }

int TListControl::ItemIndex() const {
  return static_cast<int>(SendMessageW(Handle(), FMessages.GetCurSel, 0, 0));  // CB_ERR and LB_ERR are -1
}

// An Index of -1 clears the selection.
void TListControl::SetItemIndex(int Index) {
  SendMessageW(Handle(), FMessages.SetCurSel, static_cast<WPARAM>(Index), 0);
}

void TListControl::Command(WORD Code) {
  if (Code == FMessages.SelChange && OnChange) OnChange();
}

// ---- TTextListControl ----

std::u16string TTextListControl::Item(int Index) const {
  // The length excludes the terminator and is negative for an index that is no row, which gives an
  // empty text.
  const LRESULT length = SendMessageW(Handle(), Messages().GetTextLen, static_cast<WPARAM>(Index), 0);
  if (length < 0) return {};
  // One more character than the length, because the list writes a terminator too. For "abc" the
  // buffer holds 4, the list reports 3 copied, and the resize drops the terminator.
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  text.resize(static_cast<std::size_t>(
      SendMessageW(Handle(), Messages().GetText, static_cast<WPARAM>(Index), reinterpret_cast<LPARAM>(text.data()))));
  return FromWide(text);
}

std::vector<std::u16string> TTextListControl::Items() const {
  std::vector<std::u16string> items;
  for (int index = 0, count = Count(); index < count; ++index) items.push_back(Item(index));
  return items;
}

void TTextListControl::SetItems(const std::vector<std::u16string>& Items) {
  Clear();
  for (const std::u16string& item : Items) AddItem(item);
}

// Without a sort style the row goes to the end. A negative result means that the list could not
// add it.
int TTextListControl::AddItem(std::u16string_view Text) {
  return static_cast<int>(
      SendMessageW(Handle(), Messages().AddString, 0, reinterpret_cast<LPARAM>(ToWide(Text).c_str())));
}

void TTextListControl::DeleteItem(int Index) {
  SendMessageW(Handle(), Messages().DeleteString, static_cast<WPARAM>(Index), 0);
}

void TTextListControl::Clear() { SendMessageW(Handle(), Messages().ResetContent, 0, 0); }

// ---- TComboBox ----

TComboBox::TComboBox(TForm& Form, const TComboBoxArgs& Args)
    : TTextListControl(Form,
                       {.ClassName = L"COMBOBOX",
                        .Style = CBS_DROPDOWNLIST | WS_VSCROLL | TabStop(Args.TabStop),
                        .Bounds = Args.Bounds,
                        .Parent = Args.Parent},
                       ComboBoxMessages),
      FDropDownCount(Args.DropDownCount) {
  // The window already exists here, since the base constructor created it; the rows are messages
  // to it.
  SetItems(Args.Items);
  Rescaled();
}

void TComboBox::Rescaled() {
  // The closed box takes its height from the font; the window reaches down over the
  // dropped list, which is as high as the window leaves room for.
  const auto row = static_cast<int>(SendMessageW(Handle(), CB_GETITEMHEIGHT, 0, 0));
  // The row height comes from the control in actual pixels, so only the other parts are scaled. At
  // 96 DPI a box 21 high with 8 rows of 15 gets 21 + 120 + 2 = 143.
  SetWindowPos(Handle(), nullptr, 0, 0, Scale(Bounds().Width), Scale(Bounds().Height) + row * FDropDownCount + Scale(2),
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// ---- TListBox ----

TListBox::TListBox(TForm& Form, const TListBoxArgs& Args)
    : TTextListControl(Form,
                       {.ClassName = L"LISTBOX",
                        .Style = LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | TabStop(Args.TabStop),
                        .ExStyle = WS_EX_CLIENTEDGE,
                        .Bounds = Args.Bounds,
                        .Parent = Args.Parent},
                       ListBoxMessages) {
  SetItems(Args.Items);
}

void TListBox::Command(WORD Code) {
  // A double click is a list box notification only, so it is taken here; everything else goes on
  // to the base, which raises OnChange.
  if (Code == LBN_DBLCLK) {
    if (OnDblClick) OnDblClick();
    return;
  }
  TTextListControl::Command(Code);
}

// ---- TVirtualListBox ----

TVirtualListBox::TVirtualListBox(TForm& Form, const TVirtualListBoxArgs& Args)
    : TListControl(Form,
                   {.ClassName = L"LISTBOX",
                    .Style = LBS_NODATA | LBS_OWNERDRAWFIXED | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL |
                             TabStop(Args.TabStop),
                    .ExStyle = WS_EX_CLIENTEDGE,
                    .Bounds = Args.Bounds,
                    .Parent = Args.Parent},
                   ListBoxMessages),
      FRowHeight(Args.RowHeight) {
  // The list asked its parent for the row height while it was being created, before this
  // object could answer.
  Rescaled();
  // A list without data takes no strings, so its length is set as a bare number.
  SetCount(Args.Count);
}

void TVirtualListBox::SetCount(int Count) { SendMessageW(Handle(), LB_SETCOUNT, static_cast<WPARAM>(Count), 0); }

// All rows share one height, hence item 0. Scaling starts from the 96 DPI value each time, so
// rounding does not add up over several DPI changes.
void TVirtualListBox::Rescaled() { SendMessageW(Handle(), LB_SETITEMHEIGHT, 0, Scale(FRowHeight)); }

bool TVirtualListBox::Notify(UINT Message, WPARAM wParam, LPARAM lParam, LRESULT& Result) {
  if (Message != WM_DRAWITEM) return TListControl::Notify(Message, wParam, lParam, Result);
  // The structure belongs to the sender and is used only during this call.
  DrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
  Result = TRUE;
  return true;
}

void TVirtualListBox::DrawItem(const DRAWITEMSTRUCT& Item) {
  const HDC dc = Item.hDC;
  const bool focused = (Item.itemState & ODS_FOCUS) != 0;
  // Every action (a whole row, a selection or a focus change) repaints the whole row, so
  // the focus rectangle is drawn exactly once over it.
  if (Item.itemID != static_cast<UINT>(-1)) {  // -1: an empty list showing its focus
    const bool selected = (Item.itemState & ODS_SELECTED) != 0;
    SetBkColor(dc, StyleColor(selected ? TStyleColor::Highlight : TStyleColor::Field));
    // With no text, the opaque option just fills the rectangle with the background colour set
    // above.
    ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &Item.rcItem, nullptr, 0, nullptr);
    SetTextColor(dc, StyleColor(selected ? TStyleColor::HighlightText : TStyleColor::FieldText));
    if (OnDrawItem) {
      // Whatever the handler does to the DC's font, colours or clipping is undone, so it cannot
      // affect the focus rectangle below.
      const int saved = SaveDC(dc);
      OnDrawItem(static_cast<int>(Item.itemID), dc, Item.rcItem, selected, focused);
      RestoreDC(dc, saved);
    }
  }
  // DrawFocusRect inverts pixels, so a second call over the same rectangle would erase it.
  if (focused && (Item.itemState & ODS_NOFOCUSRECT) == 0) DrawFocusRect(dc, &Item.rcItem);
}
