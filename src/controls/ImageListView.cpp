#include "controls/ImageListView.h"

#include <windowsx.h>

#include <algorithm>
#include <string>

#include "model/InternalError.h"

namespace {

TControlInit ListViewInit(const TImageListViewArgs& Args) {
  const INITCOMMONCONTROLSEX classes{sizeof classes, ICC_LISTVIEW_CLASSES};
  InitCommonControlsEx(&classes);
  return {.ClassName = WC_LISTVIEWW,
          .Style = WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_VSCROLL | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL |
                   LVS_SHOWSELALWAYS | LVS_SHAREIMAGELISTS | LVS_OWNERDATA | LVS_NOCOLUMNHEADER | LVS_NOSORTHEADER,
          .ExStyle = WS_EX_CLIENTEDGE,
          .Bounds = Args.Bounds,
          .Parent = Args.Parent};
}

}  // namespace

TImageListView::TImageListView(TForm& Form, const TImageListViewArgs& Args)
    : TControl(Form, ListViewInit(Args)), FItemHeight(Args.ItemHeight), FCustomDrawItem(Args.CustomDrawItem) {
  constexpr DWORD extended = LVS_EX_FULLROWSELECT | LVS_EX_BORDERSELECT | LVS_EX_DOUBLEBUFFER | LVS_EX_AUTOSIZECOLUMNS;
  SendMessageW(Handle(), LVM_SETEXTENDEDLISTVIEWSTYLE, 0, extended);
  ApplyItemHeight();
  // One column as wide as the client area; WM_SIZE keeps it so.
  LVCOLUMNW column{};
  column.mask = LVCF_FMT | LVCF_WIDTH;
  column.fmt = LVCFMT_LEFT | LVCFMT_FILL | LVCFMT_NO_TITLE;
  column.cx = ClientRect().right;
  SendMessageW(Handle(), LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
}

void TImageListView::SetItemHeight(int Value) {
  if (Value == FItemHeight) return;
  FItemHeight = Value;
  ApplyItemHeight();
}

void TImageListView::ApplyItemHeight() {
  const int wanted = Scale(FItemHeight);
  if (FImageList && RowPixels() == wanted) return;
  SetImageListHeight(wanted);
  // Some list views add a pixel of their own to the picture's height.
  const int padding = RowPixels() - wanted;
  if (padding > 0 && padding < wanted) SetImageListHeight(wanted - padding);
}

void TImageListView::SetImageListHeight(int Height) {
  TImageList list(ImageList_Create(1, Height, ILC_COLOR32, 0, 0));
  SendMessageW(Handle(), LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(list.get()));
  FImageList = std::move(list);  // the old one only now that the list view let go of it
}

int TImageListView::RowPixels() const {
  // Measured on row 0, lent for the moment while the list has no rows.
  constexpr LPARAM quietly = LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL;
  if (FCount == 0) SendMessageW(Handle(), LVM_SETITEMCOUNT, 1, quietly);
  const RECT row = GetItemRect(0);
  if (FCount == 0) SendMessageW(Handle(), LVM_SETITEMCOUNT, 0, quietly);
  return row.bottom - row.top;
}

void TImageListView::SetItemCount(int Count) {
  FCount = Count;
  const int previous = FLastSelected;
  if (Count <= FLastSelected) FLastSelected = Count - 1;
  SendMessageW(Handle(), LVM_SETITEMCOUNT, static_cast<WPARAM>(FCount), 0);
  if (FCount > 0 && FLastSelected != previous) {
    SelectItem(FLastSelected);
  } else {
    ShowSelection();  // a new count may drop the list view's own selection state
  }
  if (OnItemCountChanged) OnItemCountChanged(FCount);
}

void TImageListView::DeleteItem(int Index) {
  if (Index < 0 || Index >= FCount) throw EInternalError();
  SendMessageW(Handle(), LVM_DELETEITEM, static_cast<WPARAM>(Index), 0);
  --FCount;
  if (FCount == 0) {
    FLastSelected = -1;
    if (OnItemSelected) OnItemSelected(-1);
  } else if (FLastSelected >= 0) {
    SelectItem(FLastSelected < FCount ? FLastSelected : FCount - 1);
  }
  if (OnItemCountChanged) OnItemCountChanged(FCount);
}

void TImageListView::SelectItem(int Index) {
  FLastSelected = Index;  // first, so that the list view's change notice fires nothing more
  ShowSelection();
  SendMessageW(Handle(), LVM_ENSUREVISIBLE, static_cast<WPARAM>(Index), FALSE);
  if (OnItemSelected) OnItemSelected(Index);
}

void TImageListView::ShowSelection() const {
  if (FLastSelected < 0) return;
  LVITEMW item{};
  item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  item.state = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageW(Handle(), LVM_SETITEMSTATE, static_cast<WPARAM>(FLastSelected), reinterpret_cast<LPARAM>(&item));
}

RECT TImageListView::GetItemRect(int Index) const {
  RECT rect{};
  rect.left = LVIR_BOUNDS;
  SendMessageW(Handle(), LVM_GETITEMRECT, static_cast<WPARAM>(Index), reinterpret_cast<LPARAM>(&rect));
  return rect;
}

void TImageListView::RedrawItemEx(int First, int Last) const {
  SendMessageW(Handle(), LVM_REDRAWITEMS, static_cast<WPARAM>(First), static_cast<LPARAM>(Last));
}

UINT TImageListView::GetItemState(int Index) const {
  return static_cast<UINT>(
      SendMessageW(Handle(), LVM_GETITEMSTATE, static_cast<WPARAM>(Index), LVIS_FOCUSED | LVIS_SELECTED));
}

bool TImageListView::HandleMessage(UINT Message, WPARAM wParam, LPARAM lParam, LRESULT& Result) {
  switch (Message) {
    case WM_SIZE:
      // The one column fills the client area, on systems without LVCFMT_FILL as well.
      SendMessageW(Handle(), LVM_SETCOLUMNWIDTH, 0, LOWORD(lParam));
      return false;
    case WM_GETDLGCODE: {
      // Enter activates the selected row instead of pressing the form's default button.
      const auto* key = reinterpret_cast<const MSG*>(lParam);
      if (key == nullptr || key->message != WM_KEYDOWN || key->wParam != VK_RETURN) return false;
      Result = DefSubclassProc(Handle(), Message, wParam, lParam) | DLGC_WANTMESSAGE;
      return true;
    }
    case WM_PAINT:
    case WM_PRINTCLIENT: {
      // A list without rows sends no custom-draw stage to paint in.
      if (FCount > 0 || !OnPaintEmpty) return false;
      Result = DefSubclassProc(Handle(), Message, wParam, lParam);
      if (Message == WM_PRINTCLIENT) {
        OnPaintEmpty(reinterpret_cast<HDC>(wParam), ClientRect());
      } else {
        const TWindowDC dc(Handle());
        OnPaintEmpty(dc.Get(), ClientRect());
      }
      return true;
    }
    case WM_KEYDOWN:
      if (wParam != VK_DELETE || FLastSelected < 0 || !OnDeleteKey) return false;
      OnDeleteKey(FLastSelected);
      Result = 0;
      return true;
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
      // Shift+F10 opens the menu here, so that its F10 never goes on to open the window menu.
      if (wParam != VK_F10 || GetKeyState(VK_SHIFT) >= 0) return false;
      if (Message == WM_SYSKEYDOWN) KeyboardMenu();
      Result = 0;
      return true;
    case WM_CONTEXTMENU:
      // At (-1, -1): the Apps key; a right click comes as NM_RCLICK.
      if (GET_X_LPARAM(lParam) != -1 || GET_Y_LPARAM(lParam) != -1) return false;
      KeyboardMenu();
      Result = 0;
      return true;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      // The selected row shows whether the list has the focus.
      if (FLastSelected >= 0) RedrawItem(FLastSelected);
      return false;
    default:
      return false;
  }
}

void TImageListView::KeyboardMenu() {
  if (!OnShowMenu) return;
  RECT client = ClientRect();
  POINT point{client.left + Scale(8), client.top + Scale(8)};
  if (FLastSelected >= 0) {
    SendMessageW(Handle(), LVM_ENSUREVISIBLE, static_cast<WPARAM>(FLastSelected), FALSE);
    const RECT row = GetItemRect(FLastSelected);
    point = {row.left + (row.right - row.left) / 4, row.top + (row.bottom - row.top) / 2};
  }
  ClientToScreen(Handle(), &point);
  OnShowMenu(FLastSelected, point);
}

bool TImageListView::Notify(UINT Message, WPARAM wParam, LPARAM lParam, LRESULT& Result) {
  if (Message != WM_NOTIFY) return TControl::Notify(Message, wParam, lParam, Result);
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  switch (header->code) {
    case NM_CUSTOMDRAW:
      Result = CustomDraw(*reinterpret_cast<const NMLVCUSTOMDRAW*>(lParam));
      return true;
    case LVN_ITEMCHANGED:
      ItemChanged(*reinterpret_cast<const NMLISTVIEW*>(lParam));
      Result = 0;
      return true;
    case LVN_GETDISPINFOW:
      GiveItemText(reinterpret_cast<NMLVDISPINFOW*>(lParam)->item);
      Result = 0;
      return true;
    case NM_RETURN:
      // Activation comes from here and from the double click rather than from
      // LVN_ITEMACTIVATE, which some list views send for Enter without the row's index.
      if (FLastSelected >= 0 && OnItemActivated) OnItemActivated(FLastSelected);
      Result = 0;
      return true;
    case NM_CLICK:
    case NM_DBLCLK:
    case NM_RCLICK:
    case NM_RDBLCLK:
      Clicked(*reinterpret_cast<const NMITEMACTIVATE*>(lParam));
      Result = 0;
      return true;
    default:
      return false;
  }
}

LRESULT TImageListView::CustomDraw(const NMLVCUSTOMDRAW& Draw) {
  switch (Draw.nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
      RepaintChildrenAfterScroll();
      if (OnDraw) OnDraw(Draw.nmcd.hdc, ClientRect());
      return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT:
      if (FCustomDrawItem && OnDrawItem) {
        PaintItem(Draw.nmcd);
        return CDRF_SKIPDEFAULT;
      }
      return CDRF_NOTIFYPOSTPAINT;
    case CDDS_ITEMPOSTPAINT:
      if (!FCustomDrawItem && OnDrawItem) PaintItem(Draw.nmcd);
      return CDRF_DODEFAULT;
    default:
      return CDRF_DODEFAULT;
  }
}

void TImageListView::PaintItem(const NMCUSTOMDRAW& Draw) const {
  const int index = static_cast<int>(Draw.dwItemSpec);
  // The record's rectangle is not the full row at every stage on every system; the list
  // view's own answer is.
  OnDrawItem({.Index = index, .DC = Draw.hdc, .Rect = GetItemRect(index), .Selected = index == FLastSelected,
              .Dpi = Form().Dpi()});
}

void TImageListView::RepaintChildrenAfterScroll() {
  // The rows move under the floating buttons when the list scrolls, and the buttons show
  // the rows beneath them: they paint again, once per scroll (their own paint prints the
  // list, which must not start another round).
  POINT origin{};
  SendMessageW(Handle(), LVM_GETORIGIN, 0, reinterpret_cast<LPARAM>(&origin));
  const POINT scrolledTo{origin.x, static_cast<LONG>(SendMessageW(Handle(), LVM_GETTOPINDEX, 0, 0))};
  if (scrolledTo.x == FScrolledTo.x && scrolledTo.y == FScrolledTo.y) return;
  FScrolledTo = scrolledTo;
  for (HWND child = GetWindow(Handle(), GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    if (TControl::FromHandle(child) != nullptr) InvalidateRect(child, nullptr, FALSE);
  }
}

void TImageListView::Clicked(const NMITEMACTIVATE& Click) {
  // The list view clears its selection on a click into empty space; the row stays selected.
  if (Click.iItem == -1) ShowSelection();
  if (Click.hdr.code == NM_DBLCLK && Click.iItem != -1 && OnItemActivated) OnItemActivated(Click.iItem);
  if (Click.hdr.code == NM_RCLICK && OnShowMenu) {
    POINT point = Click.ptAction;
    ClientToScreen(Handle(), &point);
    OnShowMenu(Click.iItem, point);
  }
}

void TImageListView::ItemChanged(const NMLISTVIEW& Change) {
  const bool selectedNow = (Change.uChanged & LVIF_STATE) != 0 && (Change.uOldState & LVIS_SELECTED) == 0 &&
                           (Change.uNewState & LVIS_SELECTED) != 0;
  if (!selectedNow || Change.iItem < 0 || Change.iItem == FLastSelected) return;
  FLastSelected = Change.iItem;
  if (OnItemSelected) OnItemSelected(FLastSelected);
}

void TImageListView::GiveItemText(LVITEMW& Item) const {
  if ((Item.mask & LVIF_TEXT) == 0 || Item.pszText == nullptr || Item.cchTextMax <= 0) return;
  const std::u16string text = OnItemText && Item.iItem >= 0 && Item.iItem < FCount ? OnItemText(Item.iItem) : u"";
  const std::size_t length = std::min(text.size(), static_cast<std::size_t>(Item.cchTextMax - 1));
  std::copy_n(text.data(), length, reinterpret_cast<char16_t*>(Item.pszText));
  Item.pszText[length] = L'\0';
}
