#include "forms/ReportList.h"

#include <commctrl.h>

#include "platform/win32/WideText.h"

namespace {

TControlInit ReportListInit(const TReportListArgs& Args) {
  const INITCOMMONCONTROLSEX classes{sizeof classes, ICC_LISTVIEW_CLASSES};
  InitCommonControlsEx(&classes);
  return {.ClassName = WC_LISTVIEWW,
          .Style = WS_TABSTOP | WS_VSCROLL | WS_HSCROLL | LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDATA |
                   LVS_NOSORTHEADER,
          .ExStyle = WS_EX_CLIENTEDGE,
          .Bounds = Args.Bounds,
          .Parent = Args.Parent};
}

}  // namespace

TReportList::TReportList(TForm& Form, const TReportListArgs& Args)
    : TControl(Form, ReportListInit(Args)), FColumns(Args.Columns) {
  SendMessageW(Handle(), LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
  for (std::size_t i = 0; i < FColumns.size(); ++i) {
    const std::wstring caption = ToWide(FColumns[i].Caption);
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.pszText = const_cast<wchar_t*>(caption.c_str());
    column.cx = Scale(FColumns[i].Width);
    SendMessageW(Handle(), LVM_INSERTCOLUMNW, i, reinterpret_cast<LPARAM>(&column));
  }
}

void TReportList::Rescaled() {
  for (std::size_t i = 0; i < FColumns.size(); ++i) {
    SendMessageW(Handle(), LVM_SETCOLUMNWIDTH, i, MAKELPARAM(Scale(FColumns[i].Width), 0));
  }
}

int TReportList::Count() const { return static_cast<int>(SendMessageW(Handle(), LVM_GETITEMCOUNT, 0, 0)); }

bool TReportList::LastRowVisible() const {
  const int count = Count();
  if (count == 0) return true;
  const auto top = static_cast<int>(SendMessageW(Handle(), LVM_GETTOPINDEX, 0, 0));
  const auto page = static_cast<int>(SendMessageW(Handle(), LVM_GETCOUNTPERPAGE, 0, 0));
  return top + page >= count;
}

void TReportList::SetCount(int Count) {
  const bool follow = LastRowVisible();
  SendMessageW(Handle(), LVM_SETITEMCOUNT, Count, LVSICF_NOSCROLL);
  if (follow && Count > 0) SendMessageW(Handle(), LVM_ENSUREVISIBLE, Count - 1, FALSE);
  Invalidate();
}

std::vector<int> TReportList::SelectedRows() const {
  std::vector<int> rows;
  for (int row = -1; (row = static_cast<int>(SendMessageW(Handle(), LVM_GETNEXTITEM, row, LVNI_SELECTED))) >= 0;) {
    rows.push_back(row);
  }
  return rows;
}

void TReportList::SelectAll() {
  LVITEMW item{};
  item.stateMask = LVIS_SELECTED;
  item.state = LVIS_SELECTED;
  SendMessageW(Handle(), LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&item));
}

bool TReportList::HandleMessage(UINT Message, WPARAM wParam, LPARAM lParam, LRESULT& Result) {
  if (Message == WM_KEYDOWN && wParam == 'A' && GetKeyState(VK_CONTROL) < 0) {
    SelectAll();
    Result = 0;
    return true;
  }
  return TControl::HandleMessage(Message, wParam, lParam, Result);
}

bool TReportList::Notify(UINT Message, WPARAM wParam, LPARAM lParam, LRESULT& Result) {
  if (Message != WM_NOTIFY) return TControl::Notify(Message, wParam, lParam, Result);
  if (reinterpret_cast<const NMHDR*>(lParam)->code != LVN_GETDISPINFOW) return false;
  LVITEMW& item = reinterpret_cast<NMLVDISPINFOW*>(lParam)->item;
  if ((item.mask & LVIF_TEXT) != 0 && item.cchTextMax > 0) {
    FCellText = OnCellText ? ToWide(OnCellText(item.iItem, item.iSubItem)) : std::wstring();
    // The list view shows what fits in its buffer.
    FCellText.resize(std::min<std::size_t>(FCellText.size(), static_cast<std::size_t>(item.cchTextMax - 1)));
    item.pszText = FCellText.data();
  }
  Result = 0;
  return true;
}
