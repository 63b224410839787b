// The window the modifier checks type into: it keeps the characters it receives and both
// states of the eight sided modifier keys, so a test can tell a stuck key from a held one.
//
//   tapwell_e2e_key_probe.exe STATEFILE
//     Opens "Tapwell E2E Key Probe" and keeps STATEFILE up to date, three lines:
//       physical: the sided modifiers the hardware holds (from a low-level keyboard hook,
//                 counting only events nobody injected), as hex virtual keys
//       logical:  the sided modifiers the system holds (GetAsyncKeyState)
//       chars:    every character the window received, printable ones as they are and
//                 the others as \xNN
//       keys:     the last key events in the order they came: "+A0" a press and "-A0" a
//                 release reaching the hook (then "*" when injected), "=5A" a key-down
//                 reaching the window (then "S" when Shift was down for it)
//     The file is replaced as a whole whenever one of them changes.
//
// Started after Tapwell, its hook runs first, so it sees the triggers Tapwell swallows.
// The window ignores the menu key (a lone Alt or F10): menu mode would eat the characters
// this check is about.
#include <windows.h>

#include <cstdio>
#include <deque>
#include <string>

namespace {

constexpr wchar_t WindowClass[] = L"TapwellE2EKeyProbe";
constexpr wchar_t WindowTitle[] = L"Tapwell E2E Key Probe";
constexpr int SidedModifiers[] = {VK_LSHIFT, VK_RSHIFT, VK_LCONTROL, VK_RCONTROL, VK_LMENU, VK_RMENU, VK_LWIN, VK_RWIN};
constexpr UINT_PTR PollTimer = 1;
constexpr UINT PollMilliseconds = 10;

std::wstring StatePath;
bool PhysicallyDown[256] = {};
std::string Chars;
std::string Written;
// What a failed check prints: whether a key came late, early or without its Shift.
constexpr size_t KeptKeyEvents = 96;
std::deque<std::string> KeyEvents;

void NoteKeyEvent(char Kind, DWORD Vk, const char* Suffix) {
  char token[16];
  std::snprintf(token, sizeof token, "%c%02lX%s", Kind, static_cast<unsigned long>(Vk & 0xFF), Suffix);
  KeyEvents.emplace_back(token);
  if (KeyEvents.size() > KeptKeyEvents) KeyEvents.pop_front();
}

std::string KeyEventList() {
  std::string list;
  for (const std::string& token : KeyEvents) list += (list.empty() ? "" : " ") + token;
  return list;
}

std::string ModifierList(bool (*down)(int)) {
  std::string list;
  for (const int vk : SidedModifiers) {
    if (!down(vk)) continue;
    char name[4];
    std::snprintf(name, sizeof name, "%02X", vk);
    if (!list.empty()) list += ' ';
    list += name;
  }
  return list;
}

// Replaced as a whole, so the test never reads half a file.
void SaveState() {
  const std::string state =
      "physical:" + ModifierList([](int vk) { return PhysicallyDown[vk]; }) + "\nlogical:" +
      ModifierList([](int vk) { return (GetAsyncKeyState(vk) & 0x8000) != 0; }) + "\nchars:" + Chars +
      "\nkeys:" + KeyEventList() + "\n";
  if (state == Written) return;
  const std::wstring temporary = StatePath + L".tmp";
  HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD done = 0;
  const BOOL wrote = WriteFile(file, state.data(), static_cast<DWORD>(state.size()), &done, nullptr);
  CloseHandle(file);
  if (wrote && MoveFileExW(temporary.c_str(), StatePath.c_str(), MOVEFILE_REPLACE_EXISTING)) Written = state;
}

LRESULT CALLBACK KeyboardHook(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION) {
    const auto* event = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
    const bool injected = (event->flags & LLKHF_INJECTED) != 0;
    const bool down = wParam == WM_KEYDOWN || wParam == WM_SYSKEYDOWN;
    if (!injected && event->vkCode < 256) PhysicallyDown[event->vkCode] = down;
    // Noted only: the timer writes the file, so the hook stays quick.
    NoteKeyEvent(down ? '+' : '-', event->vkCode, injected ? "*" : "");
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

void AddChar(WPARAM c) {
  if (c >= 0x20 && c < 0x7F) {
    Chars += static_cast<char>(c);
  } else {
    char escaped[12];
    std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned>(c));
    Chars += escaped;
  }
  SaveState();
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      NoteKeyEvent('=', static_cast<DWORD>(wParam), GetKeyState(VK_SHIFT) < 0 ? "S" : "");
      break;
    case WM_CHAR:
    case WM_SYSCHAR:
      AddChar(wParam);
      return 0;
    case WM_SYSCOMMAND:
      if ((wParam & 0xFFF0) == SC_KEYMENU) return 0;
      break;
    case WM_TIMER:
      SaveState();
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) {
    std::fputs("usage: tapwell_e2e_key_probe STATEFILE\n", stderr);
    return 1;
  }
  StatePath = argv[1];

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
  HHOOK hook = SetWindowsHookExW(WH_KEYBOARD_LL, KeyboardHook, instance, 0);
  if (hook == nullptr) return 1;
  ShowWindow(window, SW_SHOWNORMAL);
  SetForegroundWindow(window);
  SetFocus(window);
  SetTimer(window, PollTimer, PollMilliseconds, nullptr);
  SaveState();

  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  UnhookWindowsHookEx(hook);
  return 0;
}
