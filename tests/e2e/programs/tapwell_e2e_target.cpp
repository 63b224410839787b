// The program the end-to-end tests type into: a window with a focused multi-line edit that
// reports everything it receives, so a test can check what arrived and what did not.
//
//   tapwell_e2e_target.exe LOGFILE
//     Opens "Tapwell E2E Target" at a fixed place and keeps LOGFILE up to date after every
//     event, one line each:  "D vk" key down, "U vk" key up, "C code" character (hex),
//     "B button d|u" mouse button (L, R, M) in the edit. LOGFILE.text holds what the edit
//     contains (UTF-8). The first line is "READY" once the edit has the focus.
//   tapwell_e2e_target.exe
//     Started without arguments (as a shortcut item opens it): writes "launched.txt" into
//     its working folder and ends.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr wchar_t WindowClass[] = L"TapwellE2ETarget";
constexpr wchar_t WindowTitle[] = L"Tapwell E2E Target";

std::wstring LogPath;
std::string Log = "READY\n";
HWND Edit = nullptr;
WNDPROC EditProc = nullptr;

// Replaced as a whole, so the test never reads half a file.
void SaveFile(const std::wstring& path, const std::string& bytes) {
  const std::wstring temporary = path + L".tmp";
  HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
  MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING);
}

void Record(const char* kind, unsigned value, int digits) {
  char line[32];
  std::snprintf(line, sizeof line, "%s %0*X\n", kind, digits, value);
  Log += line;
  SaveFile(LogPath, Log);
}

void RecordButton(char button, bool down) {
  Log += std::string("B ") + button + (down ? " d\n" : " u\n");
  SaveFile(LogPath, Log);
}

void WriteEditText() {
  const int length = GetWindowTextLengthW(Edit);
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  GetWindowTextW(Edit, text.data(), length + 1);
  text.resize(static_cast<size_t>(length));
  std::string utf8(static_cast<size_t>(length) * 3 + 1, '\0');
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), length, utf8.data(),
                                        static_cast<int>(utf8.size()), nullptr, nullptr);
  utf8.resize(static_cast<size_t>(bytes > 0 ? bytes : 0));
  SaveFile(LogPath + L".text", utf8);
}

LRESULT CALLBACK EditSubclass(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_KEYDOWN: case WM_SYSKEYDOWN: Record("D", static_cast<unsigned>(wParam), 2); break;
    case WM_KEYUP: case WM_SYSKEYUP: Record("U", static_cast<unsigned>(wParam), 2); break;
    case WM_CHAR: case WM_SYSCHAR: Record("C", static_cast<unsigned>(wParam), 4); break;
    case WM_LBUTTONDOWN: RecordButton('L', true); break;
    case WM_LBUTTONUP: RecordButton('L', false); break;
    case WM_RBUTTONDOWN: RecordButton('R', true); break;
    case WM_RBUTTONUP: RecordButton('R', false); break;
    case WM_MBUTTONDOWN: RecordButton('M', true); break;
    case WM_MBUTTONUP: RecordButton('M', false); break;
    default: break;
  }
  return CallWindowProcW(EditProc, window, message, wParam, lParam);
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SIZE:
      if (Edit != nullptr) MoveWindow(Edit, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
      return 0;
    case WM_SETFOCUS:
      if (Edit != nullptr) SetFocus(Edit);
      return 0;
    case WM_COMMAND:
      if (reinterpret_cast<HWND>(lParam) == Edit && HIWORD(wParam) == EN_CHANGE) WriteEditText();
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

int Launched() {
  HANDLE file = CreateFileW(L"launched.txt", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 1;
  CloseHandle(file);
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) return Launched();
  LogPath = argv[1];

  const HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  windowClass.lpszClassName = WindowClass;
  RegisterClassExW(&windowClass);
  // Away from where the program's main window opens, so a click finds either of them.
  HWND window = CreateWindowExW(0, WindowClass, WindowTitle, WS_OVERLAPPEDWINDOW, 830, 600, 440, 300, nullptr,
                                nullptr, instance, nullptr);
  if (window == nullptr) return 1;
  RECT client{};
  GetClientRect(window, &client);
  Edit = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN,
                         0, 0, client.right, client.bottom, window, nullptr, instance, nullptr);
  EditProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(Edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(EditSubclass)));
  ShowWindow(window, SW_SHOWNORMAL);
  SetForegroundWindow(window);
  SetFocus(Edit);
  SaveFile(LogPath, Log);
  WriteEditText();

  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}
