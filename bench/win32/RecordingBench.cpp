// What one incoming record costs the low-level hook while a recording runs, under the
// real system: the item editor's event list and the recording window as the program
// shows them, a multi-key recording started through the recording window, and a second
// thread injecting key presses until the buffer is full. Each hook call is timed from the
// moment our hook procedure is entered until it returns (the recorder appends the record,
// the window is asked to show the count). Printed: the median and the slowest call for the
// first records and for the records beyond 8,000; then the list's row count and selection,
// which follow once per turn of the message loop, outside the hook.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

#include "controls/RowPaint.h"
#include "engine/Dispatcher.h"
#include "engine/ProfileManager.h"
#include "engine/TaskList.h"
#include "engine/win32/Win32InputEngine.h"
#include "environment/win32/SystemEnvironment.h"
#include "model/Settings.h"
#include "model/VirtualKeyUtils.h"
#include "persistence/SettingsFile.h"
#include "platform/win32/Win32Platform.h"
#include "resources/ItemTexts.h"
#include "resources/Language.h"
#include "resources/win32/ImageResource.h"
#include "ui/ItemEvents.h"
#include "ui/RecordingWindow.h"

namespace {

constexpr WORD BenchKey = VK_F24;  // no program acts on it
constexpr int Injected = MaxRecordedEvents + 2;

THookDispatcher* Dispatcher = nullptr;
HWND RecorderWindow = nullptr;
std::atomic<bool> Recording{true};
LARGE_INTEGER Frequency;
std::vector<double> CallMicroseconds;  // main thread only: one per recorded event

int64_t Now() {
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return now.QuadPart;
}

double Microseconds(int64_t Ticks) { return 1e6 * static_cast<double>(Ticks) / static_cast<double>(Frequency.QuadPart); }

// Our hook goes in last, so it is called first: it hands the event to the dispatcher as a
// real key (without the injected flags), which is what the program's hook does.
LRESULT CALLBACK HookProc(int code, WPARAM wParam, LPARAM lParam) {
  const auto& system = *reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
  if (code >= 0 && system.vkCode == BenchKey) {
    const int64_t start = Now();
    const TKeyboardHookEvent event{system.vkCode, system.scanCode,
                                   system.flags & ~(LLKHF_INJECTED | LLKHF_LOWER_IL_INJECTED), system.time,
                                   system.dwExtraInfo};
    const THookDecision decision = Dispatcher->KeyboardHookProc(code, event);
    CallMicroseconds.push_back(Microseconds(Now() - start));
    if (decision == THookDecision::Swallow) return 1;
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

DWORD WINAPI Inject(void*) {
  Sleep(500);  // the recording window is up
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = BenchKey;
  for (int i = 0; i < Injected; ++i) {
    input.ki.dwFlags = i % 2 == 0 ? 0 : KEYEVENTF_KEYUP;
    InputApi().SendInput(1, &input, sizeof(INPUT));
  }
  // The full buffer ends the recording; should a record have been lost, end it anyway.
  Sleep(5000);
  if (Recording) PostMessageW(RecorderWindow, WM_CLOSE, 0, 0);
  return 0;
}

// The editor's multi-key page as far as a recording touches it.
class TEventPage : public TForm {
public:
  TEventPage()
      : TForm({.Caption = u"Recording bench", .ClientSize = {402, 420}, .Kind = TFormKind::Fixed}) {}
  TImageListView List{*this, {.Bounds = {12, 12, 376, 300}, .ItemHeight = 36, .CustomDrawItem = OwnerPaintsRows()}};
  TLinkSpeedButton TimerButton{*this, {.Bounds = {0, 0, 60, 18}, .Parent = &List}};
  TGraphicsSpeedButton DeleteButton{*this, {.Bounds = {0, 0, 28, 28}, .Parent = &List}};
  TButton Record{*this, {.Bounds = {12, 330, 184, 27}, .Text = u"Record"}};
  TItemEventList Events{List, TimerButton, DeleteButton};
};

struct TFigures {
  double Median;
  double Slowest;
};

TFigures Figures(std::vector<double> Values) {
  std::sort(Values.begin(), Values.end());
  return Values.empty() ? TFigures{0, 0} : TFigures{Values[Values.size() / 2], Values.back()};
}

void Print(const char* What, TFigures Figures) {
  std::printf("  %-46s median %9.1f us   slowest %9.1f us\n", What, Figures.Median, Figures.Slowest);
}

}  // namespace

int main() {
  QueryPerformanceFrequency(&Frequency);
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  LoadInputApi();
  InitPaths();
  const std::u16string dist = AppDir() + u"..\\..\\..\\dist\\Tapwell\\Resource\\";
  LoadLanguage(dist + u"Lang.xml", {}, u"en");
  InitItemTexts();
  TWin32Platform platform;
  InitKeyTables(platform);
  const TGdiplusSession gdiplus;
  const TImageResources images(dist);
  SetItemPictures(images.ItemPictures());

  THookProfileList profiles;
  TProfileResolver resolver(platform, profiles);
  THookTaskList tasks(platform);
  THookDispatcher dispatcher(platform, resolver, tasks);
  Dispatcher = &dispatcher;
  TSameThreadInputSite input(dispatcher);
  const TConfigures settings{.Mutikey = MutikeyRecordDelays};

  HHOOK hook = InputApi().SetWindowsHookExW(WH_KEYBOARD_LL, HookProc, GetModuleHandleW(nullptr), 0);
  if (hook == nullptr) {
    std::printf("the keyboard hook could not be installed\n");
    return 1;
  }
  CallMicroseconds.reserve(Injected);
  {
    TEventPage page;
    page.Show();
    page.Events.Clear();
    page.Events.SetRecording(true);
    RECT button{};
    GetWindowRect(page.Record.Handle(), &button);
    TfrmActionRecorder recorder(page.Handle(), button, input, settings, [](std::u16string_view, uint32_t) { return IDOK; });
    // The list's rows follow once per turn of the message loop, outside the hook.
    std::vector<double> listUpdates;
    recorder.OnRecorded = [&page, &listUpdates](int32_t Count) {
      const int64_t start = Now();
      page.Events.ShowRecorded(Count);
      listUpdates.push_back(Microseconds(Now() - start));
    };
    RecorderWindow = recorder.Handle();
    HANDLE thread = CreateThread(nullptr, 0, Inject, nullptr, 0, nullptr);
    const int64_t start = Now();
    recorder.Record(TRecordMode::MultiKey, page.Events.Events());  // ends with the full buffer
    Recording = false;
    const double seconds = static_cast<double>(Now() - start) / static_cast<double>(Frequency.QuadPart);
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);

    const std::size_t recorded = std::min<std::size_t>(CallMicroseconds.size(), MaxRecordedEvents + 1);
    std::printf("One incoming record inside the keyboard hook while recording (%zu records, %.1f s in all)\n",
                recorded, seconds);
    const auto from = [&](std::size_t First, std::size_t Last) {
      Last = std::min(Last, recorded);
      return std::vector<double>(CallMicroseconds.begin() + static_cast<std::ptrdiff_t>(std::min(First, Last)),
                                 CallMicroseconds.begin() + static_cast<std::ptrdiff_t>(Last));
    };
    Print("records 1 to 100 (a short list)", Figures(from(0, 100)));
    Print("records 8,001 to 8,193 (the list holds 8,000)", Figures(from(8000, recorded)));
    std::printf("The list's rows brought up to date outside the hook, %zu times (once per turn of the loop)\n",
                listUpdates.size());
    Print("row count and selection of the last row", Figures(listUpdates));
  }
  InputApi().UnhookWindowsHookEx(hook);
  return 0;
}
