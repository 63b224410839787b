// Drives the windows of another program from outside, for the end-to-end tests under Wine:
// finds windows and their controls, clicks, types, reads and selects, dumps a window's tree
// and saves screenshots. Keys and menus are left to xdotool.
//
//   wine tapwell_ui_driver.exe COMMAND ARGUMENTS...
//
// A query prints its result on stdout, one line of UTF-8 (list prints a line per window);
// an action prints nothing. A failure prints a message on stderr and exits with 1, a wrong
// command line with 2.
//
// WINDOW names a top-level window: a whole caption, or key=value terms joined by ';'
//   title=CAPTION  prefix=START  contains=PART  class=NAME  process=NAME[.exe]  hwnd=0x1A2B
//   visible=1|0|any (default 1: shown windows only)  front=1 (only the window in front)
//   index=N (the N-th match from 0, topmost first)
// CONTROL names a window inside WINDOW at any depth, hidden ones included: a whole caption,
// or key=value terms joined by ';'
//   text=CAPTION ("&" mnemonics optional)  class=NAME  id=N  hwnd=0x1A2B
//   index=N (the N-th match from 0 in creation order: class=Button;index=2 is the third button)
// A text is read as terms only when every piece between the ';' starts with one of the keys;
// a handle as printed (0x...) stands for hwnd=0x...
//
//   list [WINDOW]                      every top-level window; or WINDOW and its controls, indented
//   find-window WINDOW                 the window's handle (0x...)
//   foreground                         the window in front, as list prints it, or "none"
//   input-state WINDOW                 what the window's thread holds: active window, focus,
//                                      mouse capture, menu or move in progress
//   wait-window WINDOW [SECONDS=10]    waits for the window to appear, then its handle
//   wait-gone WINDOW [SECONDS=10]      waits until no window matches
//   find WINDOW CONTROL                the control's handle
//   rect WINDOW [CONTROL]              "x y width height" on the screen
//   get-text WINDOW [CONTROL]          the text (WM_GETTEXT)
//   set-text WINDOW CONTROL TEXT       an edit (or a combo box's edit) as if typed, with EN_CHANGE;
//                                      any other control by WM_SETTEXT
//   is-enabled|is-visible WINDOW CONTROL   true or false
//   accessible WINDOW CONTROL          what a screen reader learns of it: "button NAME" for a
//                                      push button, "other NAME" otherwise
//   is-checked WINDOW CONTROL          true, false or indeterminate
//   check|uncheck WINDOW CONTROL       clicks the box until it is so
//   click WINDOW CONTROL [OPTION...]   a button gets BM_CLICK; any other control, or a button
//                                      with an option, a real mouse click at its centre. Options:
//                                      right, double, mouse, at=X,Y (from the control's client
//                                      origin), row=N (row N of a list view or list box)
//                                      A hidden or disabled control, or one in a disabled window
//                                      (behind a modal one), fails: no user could click it.
//   count WINDOW CONTROL               the items of a list view, list box or combo box
//   selected WINDOW CONTROL            the selected item's index, -1 for none
//   select WINDOW CONTROL INDEX        selects an item (-1: none), notifying as a user's choice does
//   item-text WINDOW CONTROL INDEX [COLUMN]
//   item-rect WINDOW CONTROL INDEX     "x y width height" of a list view's or list box's row,
//                                      in the control's client area, scrolled into view
//   close WINDOW                       posts WM_CLOSE
//   screenshot WINDOW FILE.png         the window as it shows on the screen; FILE may be a Unix path
//   wait SECONDS EXPECTED QUERY...     repeats the query command until it prints EXPECTED
//
// Clicks and selections wait at most half a second for the program to handle them, so one
// that opens a modal window returns while the window is open; a program busy for longer
// still gets them once it takes its messages again.
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "AccessibleText.h"
#include "resources/win32/ImageResource.h"
#include "forms/ScopedWin.h"

namespace {

constexpr UINT AnswerTimeoutMs = 5000;  // a program that takes longer to answer is hung
constexpr UINT BusyAfterMs = 500;       // an action still running by then runs a modal loop
constexpr DWORD PollMs = 50;
constexpr double SettleSeconds = 2;     // for a window to come to the front, a box to change
// Wine puts a window's painting on the X screen once the program goes idle; a moment more
// than that lets the screen copy see the last of it.
constexpr DWORD ScreenFlushMs = 150;

using TArguments = std::span<const std::wstring>;

struct TFailure {
  std::wstring Message;
  int ExitCode;
};
[[noreturn]] void Fail(std::wstring Message) { throw TFailure{std::move(Message), 1}; }
[[noreturn]] void UsageError(std::wstring Message) { throw TFailure{std::move(Message), 2}; }

// ---- Text ----

std::string Utf8(std::wstring_view Text) {
  if (Text.empty()) return {};
  const int length = static_cast<int>(Text.size());
  const int size = WideCharToMultiByte(CP_UTF8, 0, Text.data(), length, nullptr, 0, nullptr, nullptr);
  std::string result(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, Text.data(), length, result.data(), size, nullptr, nullptr);
  return result;
}

// UTF-8 into a pipe or file, whatever the code page; wide text into a console.
void WriteLine(DWORD Stream, std::wstring_view Text) {
  const HANDLE handle = GetStdHandle(Stream);
  const std::wstring line = std::wstring(Text) + L'\n';
  DWORD mode = 0, written = 0;
  if (GetConsoleMode(handle, &mode)) {
    WriteConsoleW(handle, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    return;
  }
  const std::string bytes = Utf8(line);
  WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

bool SameText(std::wstring_view A, std::wstring_view B) {
  return CompareStringOrdinal(A.data(), static_cast<int>(A.size()), B.data(), static_cast<int>(B.size()), TRUE) ==
         CSTR_EQUAL;
}

// The caption as shown: "&x" underlines x, "&&" is one "&".
std::wstring WithoutMnemonics(std::wstring_view Caption) {
  std::wstring shown;
  for (size_t i = 0; i < Caption.size(); ++i) {
    if (Caption[i] == L'&' && i + 1 < Caption.size()) ++i;
    shown.push_back(Caption[i]);
  }
  return shown;
}

long long ParseNumber(const std::wstring& Text, std::wstring_view What, int Base = 10) {
  wchar_t* end = nullptr;
  const long long value = std::wcstoll(Text.c_str(), &end, Base);
  if (Text.empty() || *end != L'\0') UsageError(std::wstring(What) + L" must be a number, not '" + Text + L"'");
  return value;
}
int ParseInt(const std::wstring& Text, std::wstring_view What) {
  const long long value = ParseNumber(Text, What);
  if (value < INT_MIN || value > INT_MAX) UsageError(std::wstring(What) + L" is out of range: " + Text);
  return static_cast<int>(value);
}
HWND ParseHandle(const std::wstring& Text) {
  return reinterpret_cast<HWND>(static_cast<uintptr_t>(ParseNumber(Text, L"hwnd", 0)));
}
double ParseSeconds(const std::wstring& Text) {
  wchar_t* end = nullptr;
  const double seconds = std::wcstod(Text.c_str(), &end);
  if (Text.empty() || *end != L'\0' || seconds < 0) UsageError(L"seconds must be a number, not '" + Text + L"'");
  return seconds;
}

std::wstring HandleText(HWND Window) {
  wchar_t text[32];
  std::swprintf(text, 32, L"0x%08llX", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(Window)));
  return text;
}
std::wstring RectText(const RECT& Rect) {
  return std::to_wstring(Rect.left) + L' ' + std::to_wstring(Rect.top) + L' ' + std::to_wstring(Rect.right - Rect.left) +
         L' ' + std::to_wstring(Rect.bottom - Rect.top);
}
std::wstring Truth(bool Value) { return Value ? L"true" : L"false"; }

// Unix paths reach the Unix file system through Wine's drive Z:.
std::wstring WindowsPath(std::wstring Path) {
  if (!Path.starts_with(L'/')) return Path;
  std::replace(Path.begin(), Path.end(), L'/', L'\\');
  return L"Z:" + Path;
}

template <typename TCondition>
bool WaitFor(double Seconds, TCondition Condition) {
  const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(Seconds * 1000);
  while (!Condition()) {
    if (GetTickCount64() >= deadline) return false;
    Sleep(PollMs);
  }
  return true;
}

// ---- Windows of other processes ----

class TKernelHandle {
public:
  explicit TKernelHandle(HANDLE Handle) : FHandle(Handle) {}
  TKernelHandle(const TKernelHandle&) = delete;
  TKernelHandle& operator=(const TKernelHandle&) = delete;
  ~TKernelHandle() {
    if (FHandle != nullptr) CloseHandle(FHandle);
  }
  HANDLE Get() const { return FHandle; }

private:
  HANDLE FHandle;
};

std::wstring ClassOf(HWND Window) {
  wchar_t name[256];
  const int length = GetClassNameW(Window, name, 256);
  return std::wstring(name, static_cast<size_t>(std::max(length, 0)));
}

// The caption the system keeps for the window: asks its program nothing, so a hung program
// cannot hold up a search. An edit's content is not in it (see TextOf).
std::wstring CaptionOf(HWND Window) {
  wchar_t caption[1024];
  const int length = InternalGetWindowText(Window, caption, 1024);
  return std::wstring(caption, static_cast<size_t>(std::max(length, 0)));
}

std::wstring ProcessNameOf(HWND Window) {
  DWORD id = 0;
  GetWindowThreadProcessId(Window, &id);
  const TKernelHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id));
  wchar_t path[MAX_PATH];
  DWORD length = MAX_PATH;
  if (process.Get() == nullptr || !QueryFullProcessImageNameW(process.Get(), 0, path, &length)) return {};
  const std::wstring_view full(path, length);
  return std::wstring(full.substr(full.find_last_of(L"\\/") + 1));
}

std::wstring Describe(HWND Window) {
  return HandleText(Window) + L" (" + ClassOf(Window) + L" \"" + CaptionOf(Window) + L"\")";
}

BOOL CALLBACK CollectWindow(HWND Window, LPARAM List) {
  reinterpret_cast<std::vector<HWND>*>(List)->push_back(Window);
  return TRUE;
}
std::vector<HWND> TopWindows() {
  std::vector<HWND> windows;
  EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&windows));
  return windows;
}
std::vector<HWND> Descendants(HWND Parent) {
  std::vector<HWND> windows;
  EnumChildWindows(Parent, CollectWindow, reinterpret_cast<LPARAM>(&windows));
  return windows;
}

// Asks the window's program and waits for the answer.
LRESULT Ask(HWND Window, UINT Message, WPARAM wParam = 0, LPARAM lParam = 0) {
  DWORD_PTR result = 0;
  if (SendMessageTimeoutW(Window, Message, wParam, lParam, SMTO_ABORTIFHUNG, AnswerTimeoutMs, &result) == 0) {
    wchar_t number[16];
    std::swprintf(number, 16, L"0x%04X", Message);
    Fail(Describe(Window) + L" did not answer message " + number);
  }
  return static_cast<LRESULT>(result);
}

// Actions handed over, and the last one whose program has answered it.
ULONG_PTR DeliveredActions = 0;
ULONG_PTR AnsweredActions = 0;

void CALLBACK ActionAnswered(HWND, UINT, ULONG_PTR Action, LRESULT) {
  AnsweredActions = std::max(AnsweredActions, Action);
}

// Hands an action to the window's program and gives it a moment; an action that opens a
// modal window goes on after this returns. Sent without a time-out: Wine drops a message
// sent with one that its program has not yet taken when the time runs out, and so a click
// on a program busy for longer than that would be lost.
void Deliver(HWND Window, UINT Message, WPARAM wParam = 0, LPARAM lParam = 0) {
  const ULONG_PTR action = ++DeliveredActions;
  if (!SendMessageCallbackW(Window, Message, wParam, lParam, ActionAnswered, action)) {
    Fail(L"could not hand a message to " + Describe(Window));
  }
  // The answer arrives as a message of this thread's own.
  const ULONGLONG deadline = GetTickCount64() + BusyAfterMs;
  for (ULONGLONG now = GetTickCount64(); AnsweredActions < action && now < deadline; now = GetTickCount64()) {
    MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(deadline - now), QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
  }
}

// Memory inside the program that owns a window, for the messages whose pointers the
// system does not carry across processes (the list view's).
class TRemoteMemory {
public:
  TRemoteMemory(HWND Window, size_t Size) : FProcess(OpenOwner(Window)) {
    FAddress = VirtualAllocEx(FProcess.Get(), nullptr, Size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    if (FAddress == nullptr) Fail(L"no memory in the program of " + Describe(Window));
  }
  TRemoteMemory(const TRemoteMemory&) = delete;
  TRemoteMemory& operator=(const TRemoteMemory&) = delete;
  ~TRemoteMemory() { VirtualFreeEx(FProcess.Get(), FAddress, 0, MEM_RELEASE); }

  LPARAM Address(size_t Offset = 0) const { return reinterpret_cast<LPARAM>(static_cast<char*>(FAddress) + Offset); }
  void Write(const void* Data, size_t Size, size_t Offset = 0) {
    if (!WriteProcessMemory(FProcess.Get(), reinterpret_cast<void*>(Address(Offset)), Data, Size, nullptr)) {
      Fail(L"could not write into the program's memory");
    }
  }
  void Read(void* Data, size_t Size, size_t Offset = 0) const {
    if (!ReadProcessMemory(FProcess.Get(), reinterpret_cast<const void*>(Address(Offset)), Data, Size, nullptr)) {
      Fail(L"could not read the program's memory");
    }
  }
  template <typename T>
  void Write(const T& Value) { Write(&Value, sizeof Value); }
  template <typename T>
  T Read() const {
    T value{};
    Read(&value, sizeof value);
    return value;
  }

private:
  static HANDLE OpenOwner(HWND Window) {
    DWORD id = 0;
    GetWindowThreadProcessId(Window, &id);
    const HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, id);
    if (process == nullptr) Fail(L"could not open the program of " + Describe(Window));
    return process;
  }

  TKernelHandle FProcess;
  void* FAddress = nullptr;
};

// ---- Naming windows and controls ----

enum class TVisibility { Shown, Hidden, Any };

struct TWindowQuery {
  std::optional<std::wstring> Title, Prefix, Contains, Class, Process;
  std::optional<HWND> Handle;
  TVisibility Visibility = TVisibility::Shown;
  bool InFront = false;
  int Index = 0;

  bool Matches(HWND Window) const {
    const bool shown = IsWindowVisible(Window) != FALSE;
    if ((Visibility == TVisibility::Shown && !shown) || (Visibility == TVisibility::Hidden && shown)) return false;
    if (Handle && Window != *Handle) return false;
    if (InFront && Window != GetForegroundWindow()) return false;
    if (Class && !SameText(ClassOf(Window), *Class)) return false;
    const std::wstring caption = CaptionOf(Window);
    if (Title && caption != *Title) return false;
    if (Prefix && !caption.starts_with(*Prefix)) return false;
    if (Contains && caption.find(*Contains) == std::wstring::npos) return false;
    if (!Process) return true;
    const std::wstring process = ProcessNameOf(Window);
    return SameText(process, *Process) || SameText(process, *Process + L".exe");
  }
};

struct TControlQuery {
  std::optional<std::wstring> Text, Class;
  std::optional<int> Id;
  std::optional<HWND> Handle;
  int Index = 0;

  bool Matches(HWND Control) const {
    if (Handle && Control != *Handle) return false;
    if (Class && !SameText(ClassOf(Control), *Class)) return false;
    if (Id && GetDlgCtrlID(Control) != *Id) return false;
    if (!Text) return true;
    const std::wstring caption = CaptionOf(Control);
    return caption == *Text || WithoutMnemonics(caption) == *Text;
  }
};

template <typename TQuery>
struct TTerm {
  std::wstring_view Key;
  void (*Apply)(TQuery&, const std::wstring&);
};

TVisibility ParseVisibility(const std::wstring& Text) {
  if (Text == L"1") return TVisibility::Shown;
  if (Text == L"0") return TVisibility::Hidden;
  if (Text == L"any") return TVisibility::Any;
  UsageError(L"visible must be 1, 0 or any, not '" + Text + L"'");
}

const TTerm<TWindowQuery> WindowTerms[] = {
    {L"title", [](TWindowQuery& Query, const std::wstring& Value) { Query.Title = Value; }},
    {L"prefix", [](TWindowQuery& Query, const std::wstring& Value) { Query.Prefix = Value; }},
    {L"contains", [](TWindowQuery& Query, const std::wstring& Value) { Query.Contains = Value; }},
    {L"class", [](TWindowQuery& Query, const std::wstring& Value) { Query.Class = Value; }},
    {L"process", [](TWindowQuery& Query, const std::wstring& Value) { Query.Process = Value; }},
    {L"hwnd", [](TWindowQuery& Query, const std::wstring& Value) { Query.Handle = ParseHandle(Value); }},
    {L"visible", [](TWindowQuery& Query, const std::wstring& Value) { Query.Visibility = ParseVisibility(Value); }},
    {L"front", [](TWindowQuery& Query, const std::wstring& Value) { Query.InFront = ParseInt(Value, L"front") != 0; }},
    {L"index", [](TWindowQuery& Query, const std::wstring& Value) { Query.Index = ParseInt(Value, L"index"); }},
};
const TTerm<TControlQuery> ControlTerms[] = {
    {L"text", [](TControlQuery& Query, const std::wstring& Value) { Query.Text = Value; }},
    {L"class", [](TControlQuery& Query, const std::wstring& Value) { Query.Class = Value; }},
    {L"id", [](TControlQuery& Query, const std::wstring& Value) { Query.Id = ParseInt(Value, L"id"); }},
    {L"hwnd", [](TControlQuery& Query, const std::wstring& Value) { Query.Handle = ParseHandle(Value); }},
    {L"index", [](TControlQuery& Query, const std::wstring& Value) { Query.Index = ParseInt(Value, L"index"); }},
};

// "key=value;key=value" when every piece names a term, a handle as printed, or else the
// value of the first term as a whole, so a caption holding ';' or '=' needs no escaping.
bool IsHandleText(const std::wstring& Text) {
  return Text.size() > 2 && Text.starts_with(L"0x") && Text.find_first_not_of(L"0123456789abcdefABCDEF", 2) == std::wstring::npos;
}

template <typename TQuery, size_t Count>
TQuery ParseQuery(const std::wstring& Text, const TTerm<TQuery> (&Terms)[Count]) {
  std::vector<std::pair<const TTerm<TQuery>*, std::wstring>> pieces;
  if (IsHandleText(Text)) {
    TQuery query;
    query.Handle = ParseHandle(Text);
    return query;
  }
  for (size_t start = 0; start <= Text.size();) {
    const size_t end = std::min(Text.find(L';', start), Text.size());
    const std::wstring piece = Text.substr(start, end - start);
    const size_t equals = piece.find(L'=');
    const auto term = std::find_if(std::begin(Terms), std::end(Terms), [&](const TTerm<TQuery>& Term) {
      return equals != std::wstring::npos && Term.Key == std::wstring_view(piece).substr(0, equals);
    });
    if (term == std::end(Terms)) {
      pieces = {{&Terms[0], Text}};
      break;
    }
    pieces.emplace_back(term, piece.substr(equals + 1));
    start = end + 1;
  }
  TQuery query;
  for (const auto& [term, value] : pieces) term->Apply(query, value);
  return query;
}

template <typename TQuery>
std::optional<HWND> NthMatch(const std::vector<HWND>& Windows, const TQuery& Query) {
  int seen = 0;
  for (HWND window : Windows) {
    if (Query.Matches(window) && seen++ == Query.Index) return window;
  }
  return std::nullopt;
}

std::optional<HWND> FindTopWindow(const std::wstring& Name) {
  return NthMatch(TopWindows(), ParseQuery(Name, WindowTerms));
}

HWND WindowNamed(const std::wstring& Name) {
  if (const auto window = FindTopWindow(Name)) return *window;
  Fail(L"no window matches '" + Name + L"'");
}

HWND ControlNamed(HWND Window, const std::wstring& Name) {
  if (const auto control = NthMatch(Descendants(Window), ParseQuery(Name, ControlTerms))) return *control;
  Fail(L"nothing in " + Describe(Window) + L" matches '" + Name + L"'");
}

// The arguments WINDOW CONTROL.
HWND Control(TArguments Arguments) { return ControlNamed(WindowNamed(Arguments[0]), Arguments[1]); }
// The arguments WINDOW [CONTROL].
HWND WindowOrControl(TArguments Arguments) {
  return Arguments.size() > 1 ? Control(Arguments) : WindowNamed(Arguments[0]);
}

double SecondsArgument(TArguments Arguments, size_t Index) {
  return Arguments.size() > Index ? ParseSeconds(Arguments[Index]) : 10;
}

// ---- Reading and listing ----

std::wstring TextOf(HWND Window) {
  const LRESULT length = Ask(Window, WM_GETTEXTLENGTH);
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  const LRESULT copied = Ask(Window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<size_t>(std::clamp<LRESULT>(copied, 0, length)));
  return text;
}

std::wstring CheckText(LRESULT State) {
  if (State == BST_INDETERMINATE) return L"indeterminate";
  return Truth(State == BST_CHECKED);
}

RECT ScreenRect(HWND Window) {
  RECT rect{};
  GetWindowRect(Window, &rect);
  return rect;
}

std::wstring WindowLine(HWND Window, int Depth) {
  return std::wstring(static_cast<size_t>(Depth) * 2, L' ') + HandleText(Window) + L' ' + ClassOf(Window) +
         L" id=" + std::to_wstring(GetDlgCtrlID(Window)) + L" \"" + CaptionOf(Window) + L"\" " +
         RectText(ScreenRect(Window)) + (IsWindowVisible(Window) ? L" visible" : L" hidden") +
         (IsWindowEnabled(Window) ? L"" : L" disabled");
}

void AppendTree(std::wstring& Lines, HWND Window, int Depth) {
  if (!Lines.empty()) Lines += L'\n';
  Lines += WindowLine(Window, Depth);
  for (HWND child = GetWindow(Window, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    AppendTree(Lines, child, Depth + 1);
  }
}

std::wstring TopWindowLine(HWND Window) {
  return HandleText(Window) + L' ' + ClassOf(Window) + L" \"" + CaptionOf(Window) + L"\" " + ProcessNameOf(Window) +
         (IsWindowVisible(Window) ? L" visible" : L" hidden");
}

std::wstring ListTopWindows() {
  std::wstring lines;
  for (HWND window : TopWindows()) {
    if (!lines.empty()) lines += L'\n';
    lines += TopWindowLine(window);
  }
  return lines;
}

// The window that takes the keyboard: what a hotkey's foreground process is.
std::wstring ForegroundText() {
  const HWND front = GetForegroundWindow();
  return front != nullptr ? TopWindowLine(front) : L"none";
}

// What the window's thread holds of the input: its active and focus windows, the mouse
// capture, and whether it runs a menu or a move, each of which keeps clicks from a button.
std::wstring InputStateText(HWND Window) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(Window, nullptr), &info)) Fail(L"no input state for " + Describe(Window));
  const auto name = [](HWND Held) { return Held != nullptr ? Describe(Held) : std::wstring(L"none"); };
  std::wstring text = L"active " + name(info.hwndActive) + L", focus " + name(info.hwndFocus) + L", capture " +
                      name(info.hwndCapture);
  if (info.hwndMenuOwner != nullptr) text += L", menu of " + name(info.hwndMenuOwner);
  if (info.hwndMoveSize != nullptr) text += L", moving " + name(info.hwndMoveSize);
  if ((info.flags & GUI_INMENUMODE) != 0) text += L", in menu mode";
  if ((info.flags & GUI_POPUPMENUMODE) != 0) text += L", in a pop-up menu";
  if ((info.flags & GUI_INMOVESIZE) != 0) text += L", in a move or size";
  return text;
}

std::wstring ListTree(HWND Window) {
  std::wstring lines;
  AppendTree(lines, Window, 0);
  return lines;
}

// ---- Typing and checking ----

// A user can click neither a hidden control nor one that is disabled, by itself or with
// its window (as behind a modal window).
void CheckClickable(HWND Control) {
  if (!IsWindowVisible(Control)) Fail(Describe(Control) + L" is hidden");
  for (HWND window = Control; window != nullptr; window = GetAncestor(window, GA_PARENT)) {
    if (!IsWindowEnabled(window)) Fail(Describe(window) + L" is disabled");
    if ((GetWindowLongPtrW(window, GWL_STYLE) & WS_CHILD) == 0) break;
  }
}

// The edit that takes the typing: the control itself, or the edit inside a combo box.
HWND EditOf(HWND Control) {
  const std::wstring name = ClassOf(Control);
  if (SameText(name, L"Edit")) return Control;
  if (SameText(name, L"ComboBox")) return FindWindowExW(Control, nullptr, L"Edit", nullptr);
  return nullptr;
}

// WM_SETTEXT leaves a multi-line edit's parent without EN_CHANGE; replacing the whole
// selection is an edit as typing makes it, and notifies.
void SetText(HWND Control, const std::wstring& Text) {
  if (const HWND edit = EditOf(Control)) {
    Ask(edit, EM_SETSEL, 0, -1);
    Ask(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(Text.c_str()));
  } else {
    Ask(Control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Text.c_str()));
  }
}

// Clicks, so the program hears of it as of a user's click; a three-state box may pass
// through its third state on the way.
void SetChecked(HWND Box, bool Checked) {
  CheckClickable(Box);
  const LRESULT goal = Checked ? BST_CHECKED : BST_UNCHECKED;
  for (int clicks = 0;; ++clicks) {
    const LRESULT state = Ask(Box, BM_GETCHECK);
    if (state == goal) return;
    if (clicks == 2) Fail(Describe(Box) + L" does not become " + (Checked ? L"checked" : L"unchecked"));
    Deliver(Box, BM_CLICK);
    if (!WaitFor(SettleSeconds, [&] { return Ask(Box, BM_GETCHECK) != state; })) {
      Fail(Describe(Box) + L" does not change when clicked");
    }
  }
}

// ---- Lists ----

// List boxes and combo boxes keep their items alike; only the messages differ.
struct TStringListMessages {
  UINT Count, GetSelection, SetSelection, TextLength, Text, SelectionChange;
};
constexpr TStringListMessages ListBoxMessages{LB_GETCOUNT,   LB_GETCURSEL, LB_SETCURSEL,
                                              LB_GETTEXTLEN, LB_GETTEXT,   LBN_SELCHANGE};
constexpr TStringListMessages ComboBoxMessages{CB_GETCOUNT,     CB_GETCURSEL,  CB_SETCURSEL,
                                               CB_GETLBTEXTLEN, CB_GETLBTEXT, CBN_SELCHANGE};

// A list view, list box or combo box.
class TList {
public:
  explicit TList(HWND Control) : FControl(Control) {
    const std::wstring name = ClassOf(Control);
    if (SameText(name, L"ListBox") || SameText(name, L"ComboLBox")) {
      FStrings = &ListBoxMessages;
    } else if (SameText(name, L"ComboBox")) {
      FStrings = &ComboBoxMessages;
    } else if (!SameText(name, WC_LISTVIEWW)) {
      Fail(Describe(Control) + L" is not a list view, list box or combo box");
    }
  }

  int Count() const {
    return static_cast<int>(Ask(FControl, FStrings != nullptr ? FStrings->Count : LVM_GETITEMCOUNT));
  }

  int Selected() const {
    if (FStrings != nullptr) return static_cast<int>(Ask(FControl, FStrings->GetSelection));
    return static_cast<int>(Ask(FControl, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
  }

  // As a user's choice: the parent hears of it. A list view notifies by itself.
  void Select(int Index) const {
    if (Index != -1) CheckIndex(Index);
    if (FStrings == nullptr) {
      SelectListViewItem(Index);
      return;
    }
    Ask(FControl, FStrings->SetSelection, static_cast<WPARAM>(Index));
    Deliver(GetParent(FControl), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(FControl), FStrings->SelectionChange),
            reinterpret_cast<LPARAM>(FControl));
  }

  std::wstring ItemText(int Index, int Column) const {
    CheckIndex(Index);
    if (FStrings == nullptr) return ListViewItemText(Index, Column);
    const LRESULT length = Ask(FControl, FStrings->TextLength, static_cast<WPARAM>(Index));
    std::wstring text(static_cast<size_t>(std::max<LRESULT>(length, 0)) + 1, L'\0');
    const LRESULT copied =
        Ask(FControl, FStrings->Text, static_cast<WPARAM>(Index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(std::clamp<LRESULT>(copied, 0, length)));
    return text;
  }

  // In the control's client area, scrolled into view first. Part: which of a list view
  // row's rectangles (LVIR_BOUNDS, LVIR_LABEL, ...).
  RECT ItemRect(int Index, int Part) const {
    CheckIndex(Index);
    if (FStrings == &ListBoxMessages) return ListBoxItemRect(Index);
    if (FStrings != nullptr) Fail(Describe(FControl) + L" has no rows on the screen to measure");
    Ask(FControl, LVM_ENSUREVISIBLE, static_cast<WPARAM>(Index), FALSE);
    TRemoteMemory memory(FControl, sizeof(RECT));
    memory.Write(RECT{Part, 0, 0, 0});
    if (Ask(FControl, LVM_GETITEMRECT, static_cast<WPARAM>(Index), memory.Address()) == 0) {
      Fail(Describe(FControl) + L" has no rectangle for row " + std::to_wstring(Index));
    }
    return memory.Read<RECT>();
  }

private:
  void CheckIndex(int Index) const {
    const int count = Count();
    if (Index < 0 || Index >= count) {
      Fail(L"no item " + std::to_wstring(Index) + L" in " + Describe(FControl) + L", which has " +
           std::to_wstring(count));
    }
  }

  void SelectListViewItem(int Index) const {
    TRemoteMemory memory(FControl, sizeof(LVITEMW));
    LVITEMW item{};
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    memory.Write(item);
    Ask(FControl, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), memory.Address());
    if (Index < 0) return;
    item.state = LVIS_SELECTED | LVIS_FOCUSED;
    memory.Write(item);
    Ask(FControl, LVM_SETITEMSTATE, static_cast<WPARAM>(Index), memory.Address());
    Ask(FControl, LVM_ENSUREVISIBLE, static_cast<WPARAM>(Index), FALSE);
  }

  std::wstring ListViewItemText(int Index, int Column) const {
    constexpr int Capacity = 1024;
    TRemoteMemory memory(FControl, sizeof(LVITEMW) + Capacity * sizeof(wchar_t));
    LVITEMW item{};
    item.iSubItem = Column;
    item.cchTextMax = Capacity;
    item.pszText = reinterpret_cast<LPWSTR>(memory.Address(sizeof(LVITEMW)));
    memory.Write(item);
    const LRESULT length = std::clamp<LRESULT>(
        Ask(FControl, LVM_GETITEMTEXTW, static_cast<WPARAM>(Index), memory.Address()), 0, Capacity - 1);
    std::wstring text(static_cast<size_t>(length), L'\0');
    memory.Read(text.data(), text.size() * sizeof(wchar_t), sizeof(LVITEMW));
    return text;
  }

  RECT ListBoxItemRect(int Index) const {
    RECT client{}, item{};
    GetClientRect(FControl, &client);
    Ask(FControl, LB_GETITEMRECT, static_cast<WPARAM>(Index), reinterpret_cast<LPARAM>(&item));
    if (item.top < client.top || item.bottom > client.bottom) {
      Ask(FControl, LB_SETTOPINDEX, static_cast<WPARAM>(Index));
      Ask(FControl, LB_GETITEMRECT, static_cast<WPARAM>(Index), reinterpret_cast<LPARAM>(&item));
    }
    return item;
  }

  HWND FControl;
  const TStringListMessages* FStrings = nullptr;  // null for a list view
};

// ---- Mouse ----

struct TClick {
  bool Right = false;
  bool Twice = false;
  bool Mouse = false;  // a real click even on a button
  std::optional<POINT> Offset;
  std::optional<int> Row;
};

TClick ParseClick(TArguments Options) {
  TClick click;
  for (const std::wstring& option : Options) {
    click.Mouse = true;
    if (option == L"right") {
      click.Right = true;
    } else if (option == L"double") {
      click.Twice = true;
    } else if (option.starts_with(L"row=")) {
      click.Row = ParseInt(option.substr(4), L"row");
    } else if (option.starts_with(L"at=") && option.find(L',') != std::wstring::npos) {
      const size_t comma = option.find(L',');
      click.Offset = POINT{ParseInt(option.substr(3, comma - 3), L"x"), ParseInt(option.substr(comma + 1), L"y")};
    } else if (option != L"mouse") {
      UsageError(L"unknown click option '" + option + L"' (right, double, mouse, at=X,Y, row=N)");
    }
  }
  return click;
}

POINT Centre(const RECT& Rect) { return {(Rect.left + Rect.right) / 2, (Rect.top + Rect.bottom) / 2}; }

// Raises the top-level window as a click on it would; a window behind a modal one stays
// behind it.
void BringToFront(HWND Window) {
  if (IsIconic(Window)) ShowWindowAsync(Window, SW_RESTORE);
  SetForegroundWindow(Window);
  WaitFor(SettleSeconds, [&] { return GetForegroundWindow() == Window; });
}

// Waits until a click at Point lands on the control rather than on what covers it.
void MakeReachable(HWND Control, POINT Point) {
  BringToFront(GetAncestor(Control, GA_ROOT));
  HWND hit = nullptr;
  const bool reached = WaitFor(SettleSeconds, [&] {
    hit = WindowFromPoint(Point);
    return hit == Control || IsChild(Control, hit);
  });
  if (!reached) {
    Fail(L"the point " + std::to_wstring(Point.x) + L',' + std::to_wstring(Point.y) + L" of " + Describe(Control) +
         L" is covered by " + (hit != nullptr ? Describe(hit) : std::wstring(L"nothing")));
  }
}

void MouseClick(HWND Control, const TClick& Click) {
  POINT point{};
  if (Click.Row) {
    point = Centre(TList(Control).ItemRect(*Click.Row, LVIR_LABEL));
  } else if (Click.Offset) {
    point = *Click.Offset;
  } else {
    RECT client{};
    GetClientRect(Control, &client);
    point = Centre(client);
  }
  ClientToScreen(Control, &point);
  MakeReachable(Control, point);
  SetCursorPos(point.x, point.y);
  const DWORD down = Click.Right ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN;
  const DWORD up = Click.Right ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP;
  std::vector<INPUT> inputs;
  for (int i = 0; i < (Click.Twice ? 2 : 1); ++i) {
    for (const DWORD flags : {down, up}) {
      INPUT input{};
      input.type = INPUT_MOUSE;
      input.mi.dwFlags = flags;
      inputs.push_back(input);
    }
  }
  if (SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)) != inputs.size()) {
    Fail(L"the system refused the click");
  }
}

void Click(HWND Control, const TClick& Click) {
  CheckClickable(Control);
  if (!Click.Mouse && SameText(ClassOf(Control), L"Button")) {
    Deliver(Control, BM_CLICK);
  } else {
    MouseClick(Control, Click);
  }
}

// ---- Screenshots ----

class TMemoryDC {
public:
  explicit TMemoryDC(HDC Like) : FDC(CreateCompatibleDC(Like)) {}
  TMemoryDC(const TMemoryDC&) = delete;
  TMemoryDC& operator=(const TMemoryDC&) = delete;
  ~TMemoryDC() {
    if (FDC != nullptr) DeleteDC(FDC);
  }
  HDC Get() const { return FDC; }

private:
  HDC FDC;
};

// What the screen shows there. PrintWindow would not do: under Wine it gives a blank
// picture of another program's window.
TGdiObject<HBITMAP> CopyScreen(const RECT& Area) {
  const int width = Area.right - Area.left;
  const int height = Area.bottom - Area.top;
  const TScreenDC screen;
  const TMemoryDC memory(screen.Get());
  TGdiObject<HBITMAP> bitmap(CreateCompatibleBitmap(screen.Get(), width, height));
  if (memory.Get() == nullptr || !bitmap) Fail(L"no bitmap of " + std::to_wstring(width) + L" x " + std::to_wstring(height));
  const HGDIOBJ previous = SelectObject(memory.Get(), bitmap.Get());
  const BOOL copied = BitBlt(memory.Get(), 0, 0, width, height, screen.Get(), Area.left, Area.top, SRCCOPY | CAPTUREBLT);
  SelectObject(memory.Get(), previous);
  if (!copied) Fail(L"could not copy the screen");
  return bitmap;
}

CLSID PngEncoder() {
  UINT count = 0, size = 0;
  Gdiplus::GetImageEncodersSize(&count, &size);
  std::vector<BYTE> buffer(size);
  const auto* encoders = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
  if (Gdiplus::GetImageEncoders(count, size, const_cast<Gdiplus::ImageCodecInfo*>(encoders)) == Gdiplus::Ok) {
    for (UINT i = 0; i < count; ++i) {
      if (std::wstring_view(encoders[i].MimeType) == L"image/png") return encoders[i].Clsid;
    }
  }
  Fail(L"GDI+ has no PNG encoder");
}

void Screenshot(HWND Window, const std::wstring& File) {
  BringToFront(Window);
  Ask(Window, WM_NULL);  // the program has caught up with its messages, painting too
  Sleep(ScreenFlushMs);
  const TGdiObject<HBITMAP> bitmap = CopyScreen(ScreenRect(Window));
  const TGdiplusSession gdiplus;
  Gdiplus::Bitmap image(bitmap.Get(), nullptr);
  const CLSID png = PngEncoder();
  if (image.Save(WindowsPath(File).c_str(), &png, nullptr) != Gdiplus::Ok) Fail(L"could not save " + File);
}

// ---- Commands ----

struct TCommand {
  std::wstring_view Name;
  std::wstring_view Syntax;
  size_t Least, Most;  // arguments
  bool Query;          // changes nothing, so wait may repeat it
  std::wstring (*Run)(TArguments);
};

std::wstring RunCommand(TArguments Line);
std::wstring WaitForOutput(TArguments Arguments);

constexpr size_t Any = SIZE_MAX;
const TCommand Commands[] = {
    {L"list", L"[WINDOW]", 0, 1, true,
     [](TArguments a) { return a.empty() ? ListTopWindows() : ListTree(WindowNamed(a[0])); }},
    {L"find-window", L"WINDOW", 1, 1, true, [](TArguments a) { return HandleText(WindowNamed(a[0])); }},
    {L"foreground", L"", 0, 0, true, [](TArguments) { return ForegroundText(); }},
    {L"input-state", L"WINDOW", 1, 1, true, [](TArguments a) { return InputStateText(WindowNamed(a[0])); }},
    {L"wait-window", L"WINDOW [SECONDS]", 1, 2, false,
     [](TArguments a) {
       std::optional<HWND> window;
       if (!WaitFor(SecondsArgument(a, 1), [&] { return (window = FindTopWindow(a[0])).has_value(); })) {
         Fail(L"no window matching '" + a[0] + L"' appeared");
       }
       return HandleText(*window);
     }},
    {L"wait-gone", L"WINDOW [SECONDS]", 1, 2, false,
     [](TArguments a) {
       if (!WaitFor(SecondsArgument(a, 1), [&] { return !FindTopWindow(a[0]); })) {
         Fail(L"the window matching '" + a[0] + L"' is still there");
       }
       return std::wstring();
     }},
    {L"find", L"WINDOW CONTROL", 2, 2, true, [](TArguments a) { return HandleText(Control(a)); }},
    {L"rect", L"WINDOW [CONTROL]", 1, 2, true,
     [](TArguments a) { return RectText(ScreenRect(WindowOrControl(a))); }},
    {L"get-text", L"WINDOW [CONTROL]", 1, 2, true, [](TArguments a) { return TextOf(WindowOrControl(a)); }},
    {L"accessible", L"WINDOW CONTROL", 2, 2, true,
     [](TArguments a) {
       const TComApartment apartment;
       return AccessibleDescription(Control(a));
     }},
    {L"set-text", L"WINDOW CONTROL TEXT", 3, 3, false,
     [](TArguments a) {
       SetText(Control(a), a[2]);
       return std::wstring();
     }},
    {L"is-enabled", L"WINDOW CONTROL", 2, 2, true,
     [](TArguments a) { return Truth(IsWindowEnabled(Control(a)) != FALSE); }},
    {L"is-visible", L"WINDOW CONTROL", 2, 2, true,
     [](TArguments a) { return Truth(IsWindowVisible(Control(a)) != FALSE); }},
    {L"is-checked", L"WINDOW CONTROL", 2, 2, true, [](TArguments a) { return CheckText(Ask(Control(a), BM_GETCHECK)); }},
    {L"check", L"WINDOW CONTROL", 2, 2, false,
     [](TArguments a) {
       SetChecked(Control(a), true);
       return std::wstring();
     }},
    {L"uncheck", L"WINDOW CONTROL", 2, 2, false,
     [](TArguments a) {
       SetChecked(Control(a), false);
       return std::wstring();
     }},
    {L"click", L"WINDOW CONTROL [right] [double] [mouse] [at=X,Y] [row=N]", 2, Any, false,
     [](TArguments a) {
       Click(Control(a), ParseClick(a.subspan(2)));
       return std::wstring();
     }},
    {L"count", L"WINDOW CONTROL", 2, 2, true, [](TArguments a) { return std::to_wstring(TList(Control(a)).Count()); }},
    {L"selected", L"WINDOW CONTROL", 2, 2, true,
     [](TArguments a) { return std::to_wstring(TList(Control(a)).Selected()); }},
    {L"select", L"WINDOW CONTROL INDEX", 3, 3, false,
     [](TArguments a) {
       TList(Control(a)).Select(ParseInt(a[2], L"index"));
       return std::wstring();
     }},
    {L"item-text", L"WINDOW CONTROL INDEX [COLUMN]", 3, 4, true,
     [](TArguments a) {
       return TList(Control(a)).ItemText(ParseInt(a[2], L"index"), a.size() > 3 ? ParseInt(a[3], L"column") : 0);
     }},
    {L"item-rect", L"WINDOW CONTROL INDEX", 3, 3, true,
     [](TArguments a) { return RectText(TList(Control(a)).ItemRect(ParseInt(a[2], L"index"), LVIR_BOUNDS)); }},
    {L"close", L"WINDOW", 1, 1, false,
     [](TArguments a) {
       PostMessageW(WindowNamed(a[0]), WM_CLOSE, 0, 0);
       return std::wstring();
     }},
    {L"screenshot", L"WINDOW FILE.png", 2, 2, false,
     [](TArguments a) {
       Screenshot(WindowNamed(a[0]), a[1]);
       return std::wstring();
     }},
    {L"wait", L"SECONDS EXPECTED QUERY...", 3, Any, false, WaitForOutput},
};

std::wstring UsageText() {
  std::wstring text = L"usage: tapwell_ui_driver COMMAND ARGUMENTS...";
  for (const TCommand& command : Commands) {
    text += L"\n  " + std::wstring(command.Name) + L' ' + std::wstring(command.Syntax);
  }
  return text;
}

const TCommand& CommandNamed(const std::wstring& Name) {
  const auto command =
      std::find_if(std::begin(Commands), std::end(Commands), [&](const TCommand& c) { return c.Name == Name; });
  if (command == std::end(Commands)) UsageError(L"unknown command '" + Name + L"'\n" + UsageText());
  return *command;
}

std::wstring RunCommand(TArguments Line) {
  if (Line.empty()) UsageError(UsageText());
  const TCommand& command = CommandNamed(Line[0]);
  const TArguments arguments = Line.subspan(1);
  if (arguments.size() < command.Least || arguments.size() > command.Most) {
    UsageError(L"usage: " + std::wstring(command.Name) + L' ' + std::wstring(command.Syntax));
  }
  return command.Run(arguments);
}

std::wstring WaitForOutput(TArguments Arguments) {
  const double seconds = ParseSeconds(Arguments[0]);
  const std::wstring& expected = Arguments[1];
  const TArguments query = Arguments.subspan(2);
  if (!CommandNamed(query[0]).Query) UsageError(L"wait repeats queries, and " + query[0] + L" is an action");
  std::wstring last;
  const bool arrived = WaitFor(seconds, [&] {
    try {
      last = RunCommand(query);
    } catch (const TFailure& failure) {
      if (failure.ExitCode != 1) throw;
      last = L"(" + failure.Message + L")";
    }
    return last == expected;
  });
  if (!arrived) Fail(query[0] + L" gives '" + last + L"', not '" + expected + L"'");
  return last;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  // Physical pixels, as the screen copy and the mouse use them.
  SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
  const std::vector<std::wstring> line(argv + 1, argv + argc);
  try {
    const std::wstring output = RunCommand(line);
    if (!output.empty()) WriteLine(STD_OUTPUT_HANDLE, output);
    return 0;
  } catch (const TFailure& failure) {
    WriteLine(STD_ERROR_HANDLE, L"tapwell_ui_driver: " + failure.Message);
    return failure.ExitCode;
  } catch (const std::exception& error) {
    WriteLine(STD_ERROR_HANDLE, L"tapwell_ui_driver: " + std::wstring(error.what(), error.what() + std::strlen(error.what())));
    return 1;
  }
}
