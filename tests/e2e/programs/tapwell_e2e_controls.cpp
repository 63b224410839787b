// A window of standard controls that logs the notifications it receives, for
// test_ui_driver.sh, which drives it from outside with tapwell_ui_driver.exe.
//
//   tapwell_e2e_controls.exe LOGFILE
//     Opens "Tapwell E2E Controls — Prüfung ✓" (class TapwellE2EControls) with, by control id:
//       101 button "&Press me": sets the label to "Pressed N" (N clicks so far)
//       102 label "Not pressed"             103 multi-line edit (WM_SETTEXT: no EN_CHANGE)
//       104 check box "&Remember"           105 button "Disabled", disabled
//       106 label "Hidden", hidden          107 list box of five fruits
//       108 drop-down list of four colours  109 owner-data list view of 1000 rows,
//                                               columns "Row N" and N squared
//       110 button "&Ask…": asks "Proceed?" in a modal message box "Tapwell E2E Question"
//     and appends to LOGFILE a line per notification: "CLICKED", "EDIT text" (EN_CHANGE,
//     the edit's text in UTF-8), "CHECK 0|1", "LIST n" (LBN_SELCHANGE), "COMBO n"
//     (CBN_SELCHANGE), "ROW n" (row n became selected), "DOUBLE n" and "RIGHT n" (a double
//     or right click on row n), "ANSWER n" (the message box's result). The first line is "READY", once the window is shown.
#include <windows.h>

#include <commctrl.h>

#include <string>

namespace {

constexpr wchar_t WindowClass[] = L"TapwellE2EControls";
constexpr wchar_t WindowTitle[] = L"Tapwell E2E Controls \u2014 Pr\u00fcfung \u2713";
constexpr int RowCount = 1000;

enum : int { PressId = 101, LabelId, EditId, RememberId, DisabledId, HiddenId, ListId, ComboId, RowsId, AskId };

constexpr const wchar_t* Fruits[] = {L"\u00c4pfel", L"Birnen", L"Kirschen", L"Pflaumen", L"\u65e5\u672c\u306e\u68a8"};
constexpr const wchar_t* Colours[] = {L"Rot", L"Gr\u00fcn", L"Blau", L"Gelb"};

std::wstring LogPath;
int Presses = 0;

std::string Utf8(const std::wstring& Text) {
  std::string bytes(Text.size() * 3, '\0');
  const int length = WideCharToMultiByte(CP_UTF8, 0, Text.c_str(), static_cast<int>(Text.size()), bytes.data(),
                                         static_cast<int>(bytes.size()), nullptr, nullptr);
  bytes.resize(static_cast<size_t>(length > 0 ? length : 0));
  return bytes;
}

// One write per line, so the test never reads half of one.
void Log(const std::wstring& Line) {
  HANDLE file = CreateFileW(LogPath.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  const std::string bytes = Utf8(Line + L"\n");
  DWORD written = 0;
  WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
}

std::wstring TextOf(HWND Window) {
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(Window)) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(Window, text.data(), static_cast<int>(text.size()))));
  return text;
}

HWND Add(HWND Parent, const wchar_t* Class, const wchar_t* Text, DWORD Style, int Id, RECT Place) {
  HWND control = CreateWindowExW(0, Class, Text, WS_CHILD | Style, Place.left, Place.top, Place.right, Place.bottom,
                                 Parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(Id)), nullptr, nullptr);
  SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
  return control;
}

void CreateControls(HWND Window) {
  Add(Window, L"BUTTON", L"&Press me", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, PressId, {10, 10, 100, 26});
  Add(Window, L"STATIC", L"Not pressed", WS_VISIBLE, LabelId, {120, 15, 200, 20});
  Add(Window, L"EDIT", L"", WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_MULTILINE | ES_AUTOHSCROLL, EditId, {10, 46, 310, 24});
  Add(Window, L"BUTTON", L"&Remember", WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, RememberId, {10, 80, 150, 22});
  Add(Window, L"BUTTON", L"Disabled", WS_VISIBLE | WS_DISABLED | BS_PUSHBUTTON, DisabledId, {170, 78, 100, 26});
  Add(Window, L"STATIC", L"Hidden", 0, HiddenId, {280, 82, 60, 20});

  HWND list = Add(Window, L"LISTBOX", nullptr, WS_VISIBLE | WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY, ListId,
                  {10, 112, 150, 100});
  for (const wchar_t* fruit : Fruits) SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(fruit));
  HWND combo = Add(Window, L"COMBOBOX", nullptr, WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, ComboId,
                   {170, 112, 150, 200});
  for (const wchar_t* colour : Colours) SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(colour));

  HWND rows = Add(Window, WC_LISTVIEWW, nullptr,
                  WS_VISIBLE | WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_OWNERDATA | LVS_SINGLESEL | LVS_SHOWSELALWAYS,
                  RowsId, {10, 220, 460, 150});
  LVCOLUMNW column{};
  column.mask = LVCF_TEXT | LVCF_WIDTH;
  column.cx = 200;
  column.pszText = const_cast<wchar_t*>(L"Name");
  SendMessageW(rows, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
  column.pszText = const_cast<wchar_t*>(L"Square");
  SendMessageW(rows, LVM_INSERTCOLUMNW, 1, reinterpret_cast<LPARAM>(&column));
  SendMessageW(rows, LVM_SETITEMCOUNT, RowCount, 0);
  Add(Window, L"BUTTON", L"&Ask\u2026", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, AskId, {370, 10, 100, 26});
}

void OnCommand(HWND Window, int Id, int Code, HWND Control) {
  if (Id == PressId && Code == BN_CLICKED) {
    Log(L"CLICKED");
    SetDlgItemTextW(Window, LabelId, (L"Pressed " + std::to_wstring(++Presses)).c_str());
  } else if (Id == AskId && Code == BN_CLICKED) {
    Log(L"ANSWER " + std::to_wstring(MessageBoxW(Window, L"Proceed?", L"Tapwell E2E Question", MB_OKCANCEL)));
  } else if (Id == EditId && Code == EN_CHANGE) {
    Log(L"EDIT " + TextOf(Control));
  } else if (Id == RememberId && Code == BN_CLICKED) {
    Log(L"CHECK " + std::to_wstring(SendMessageW(Control, BM_GETCHECK, 0, 0)));
  } else if (Id == ListId && Code == LBN_SELCHANGE) {
    Log(L"LIST " + std::to_wstring(SendMessageW(Control, LB_GETCURSEL, 0, 0)));
  } else if (Id == ComboId && Code == CBN_SELCHANGE) {
    Log(L"COMBO " + std::to_wstring(SendMessageW(Control, CB_GETCURSEL, 0, 0)));
  }
}

// The rows' texts come from here: the list view keeps none.
void FillRow(NMLVDISPINFOW& Info) {
  if ((Info.item.mask & LVIF_TEXT) == 0) return;
  const long long row = Info.item.iItem;
  const std::wstring text = Info.item.iSubItem == 0 ? L"Row " + std::to_wstring(row) : std::to_wstring(row * row);
  lstrcpynW(Info.item.pszText, text.c_str(), Info.item.cchTextMax);
}

void OnRowsNotify(NMHDR& Header) {
  switch (Header.code) {
    case LVN_GETDISPINFOW: FillRow(reinterpret_cast<NMLVDISPINFOW&>(Header)); break;
    case LVN_ITEMCHANGED: {
      const auto& change = reinterpret_cast<NMLISTVIEW&>(Header);
      if ((change.uChanged & LVIF_STATE) && (change.uNewState & LVIS_SELECTED) && !(change.uOldState & LVIS_SELECTED)) {
        Log(L"ROW " + std::to_wstring(change.iItem));
      }
      break;
    }
    case NM_DBLCLK: Log(L"DOUBLE " + std::to_wstring(reinterpret_cast<NMITEMACTIVATE&>(Header).iItem)); break;
    case NM_RCLICK: Log(L"RIGHT " + std::to_wstring(reinterpret_cast<NMITEMACTIVATE&>(Header).iItem)); break;
    default: break;
  }
}

LRESULT CALLBACK WindowProc(HWND Window, UINT Message, WPARAM wParam, LPARAM lParam) {
  switch (Message) {
    case WM_CREATE:
      CreateControls(Window);
      return 0;
    case WM_COMMAND:
      OnCommand(Window, LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
      return 0;
    case WM_NOTIFY:
      if (reinterpret_cast<NMHDR*>(lParam)->idFrom == RowsId) OnRowsNotify(*reinterpret_cast<NMHDR*>(lParam));
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(Window, Message, wParam, lParam);
  }
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) return 2;
  LogPath = argv[1];
  const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_LISTVIEW_CLASSES};
  InitCommonControlsEx(&controls);

  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = WindowClass;
  RegisterClassExW(&windowClass);
  RECT frame{0, 0, 480, 380};
  AdjustWindowRectEx(&frame, WS_OVERLAPPEDWINDOW, FALSE, 0);
  HWND window = CreateWindowExW(0, WindowClass, WindowTitle, WS_OVERLAPPEDWINDOW, 100, 100, frame.right - frame.left,
                                frame.bottom - frame.top, nullptr, nullptr, windowClass.hInstance, nullptr);
  if (window == nullptr) return 1;
  ShowWindow(window, SW_SHOWNORMAL);
  UpdateWindow(window);
  Log(L"READY");

  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (IsDialogMessageW(window, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}
