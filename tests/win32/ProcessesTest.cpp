// The process snapshot and the foreground queries against the real system (Wine on Xvfb).
#include <windows.h>

#include "platform/win32/Win32Platform.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/ProfileManager.h"

namespace {

// A child process that lives until the test ends it: Wine's notepad, started hidden so it
// neither shows up on the display nor takes the foreground.
class TChildProcess {
public:
  explicit TChildProcess(const wchar_t* commandLine) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
    // CreateProcessW may write to the command line it is given, so it gets a buffer of its own.
    std::wstring line(commandLine);
    if (CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &m_Info)) {
      // Only the process handle is needed, to end the program and wait for it.
      CloseHandle(m_Info.hThread);
    } else {
      // Cleared so that Started is false and End has nothing to do.
      m_Info = {};
    }
  }
  ~TChildProcess() { End(); }
  TChildProcess(const TChildProcess&) = delete;
  TChildProcess& operator=(const TChildProcess&) = delete;

  bool Started() const { return m_Info.hProcess != nullptr; }
  uint32_t Id() const { return m_Info.dwProcessId; }
  // May be called more than once: the destructor calls it again after a test has ended the process
  // itself.
  void End() {
    if (m_Info.hProcess == nullptr) return;
    TerminateProcess(m_Info.hProcess, 0);
    // TerminateProcess does not wait for the end, so without this a snapshot taken right
    // afterwards could still list the process.
    WaitForSingleObject(m_Info.hProcess, 5000);
    CloseHandle(m_Info.hProcess);
    // Only the handle is cleared; Id still gives the old number, which the test looks up after the
    // end.
    m_Info.hProcess = nullptr;
  }

private:
  PROCESS_INFORMATION m_Info{};
};

// Builds a profile with a single hotkey item. An empty application leaves the list empty, which
// makes the profile the fallback for programs no other profile names.
std::unique_ptr<THookProfile> MakeProfile(std::u16string application, TKeyUtil trigger) {
  auto profile = std::make_unique<THookProfile>();
  if (!application.empty()) profile->m_Applications = {std::move(application)};
  // Has to come after the applications are set, or the file names would not match them.
  profile->RebuildFileNames();
  auto item = std::make_unique<THookItem>();
  item->m_Hotkey = trigger;
  profile->m_Items.Add(std::move(item));
  return profile;
}

TEST(Processes, SnapshotSeesAStartedProgramUntilItEnds) {
  const TKeyUtil ctrlF1(ModifierControl | 0x3B);
  THookProfileList profiles;
  THookProfile& editor = profiles.Append(MakeProfile(u"C:\\windows\\NOTEPAD.EXE", ctrlF1));
  THookProfile& fallback = profiles.Append(MakeProfile(u"", ctrlF1));
  TWin32Platform platform;
  TProfileResolver resolver(platform, profiles);
  int redraws = 0;
  resolver.m_OnCountChanged = [&](THookProfile&) { ++redraws; };

  resolver.RefreshProcessList();
  const TProcessTable& table = resolver.Processes();
  const int32_t self = table.IndexOf(GetCurrentProcessId());
  ASSERT_GE(self, 0) << "the test's own process is in the user's session";
  EXPECT_TRUE(SameFileName(table.ImageName(self), u"tapwell_win32_tests.exe"))
      << std::string(table.ImageName(self).begin(), table.ImageName(self).end());
  const int32_t before = editor.m_cInitialize;

  TChildProcess notepad(L"notepad.exe");
  ASSERT_TRUE(notepad.Started()) << GetLastError();
  // The first trigger from the new process asks about that process alone; the counts
  // follow with the next refresh.
  EXPECT_EQ(resolver.FindHookItem(notepad.Id(), ctrlF1), &editor.m_Items.Get(0));
  const int32_t child = table.IndexOf(notepad.Id());
  ASSERT_GE(child, 0);
  EXPECT_TRUE(SameFileName(table.ImageName(child), u"notepad.exe"));
  resolver.RefreshProcessList();
  EXPECT_EQ(editor.m_cInitialize, before + 1);
  EXPECT_EQ(redraws, 1);

  notepad.End();
  resolver.RefreshProcessList();
  EXPECT_EQ(table.IndexOf(notepad.Id()), -1);
  EXPECT_EQ(editor.m_cInitialize, before);
  EXPECT_EQ(redraws, 2);
  EXPECT_EQ(resolver.FindHookItem(notepad.Id(), ctrlF1), &fallback.m_Items.Get(0));
}

LRESULT CALLBACK PlainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(window, message, wParam, lParam);
}

// A window with a focused edit field, brought to the front by a thread of its own: the
// foreground thread is then not the caller's, as when another program is in front.
class TFrontWindowThread {
public:
  TFrontWindowThread() {
    // Created before the thread, which signals it, and with manual reset.
    m_Ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    m_Thread = CreateThread(nullptr, 0, &TFrontWindowThread::Run, this, 0, &m_ThreadId);
    // Until the event is set the window handles may still be null or half set up. The wait is
    // limited, so the test checks m_Edit before going on.
    WaitForSingleObject(m_Ready, 10000);
  }
  ~TFrontWindowThread() {
    // Makes GetMessageW return 0 in the thread, which ends its loop.
    PostThreadMessageW(m_ThreadId, WM_QUIT, 0, 0);
    // The thread uses this object and its event, so it has to finish before the handles are closed
    // and the members go away.
    WaitForSingleObject(m_Thread, 10000);
    CloseHandle(m_Thread);
    CloseHandle(m_Ready);
  }
  TFrontWindowThread(const TFrontWindowThread&) = delete;
  TFrontWindowThread& operator=(const TFrontWindowThread&) = delete;

  // Both handles are written by the thread before it signals m_Ready and are only read after that.
  HWND m_Window = nullptr;
  HWND m_Edit = nullptr;

private:
  static DWORD WINAPI Run(void* parameter) {
    auto* self = static_cast<TFrontWindowThread*>(parameter);
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = PlainWindowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"TapwellForegroundProbe";
    RegisterClassW(&windowClass);
    self->m_Window = CreateWindowExW(0, windowClass.lpszClassName, L"Foreground probe",
                                     WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 300, 200, nullptr, nullptr,
                                     windowClass.hInstance, nullptr);
    self->m_Edit = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE, 10, 10, 200, 24, self->m_Window,
                                   nullptr, windowClass.hInstance, nullptr);
    SetForegroundWindow(self->m_Window);
    // Works because the edit field belongs to this same thread; SetFocus cannot reach windows of
    // another thread's queue.
    SetFocus(self->m_Edit);
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    // Signalled only after the waiting messages are handled, so that activation and focus have
    // settled when the constructor returns.
    SetEvent(self->m_Ready);
    while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
    // Done here because only the thread that created a window can destroy it; the class can be
    // unregistered only once its window is gone.
    DestroyWindow(self->m_Window);
    UnregisterClassW(windowClass.lpszClassName, windowClass.hInstance);
    return 0;
  }

  HANDLE m_Ready = nullptr;
  HANDLE m_Thread = nullptr;
  DWORD m_ThreadId = 0;
};

TEST(Processes, ForegroundIsTheProcessOfTheWindowBroughtToTheFront) {
  TFrontWindowThread front;
  ASSERT_NE(front.m_Edit, nullptr);
  ASSERT_EQ(GetForegroundWindow(), front.m_Window);

  THookProfileList profiles;
  TWin32Platform platform;
  TProfileResolver resolver(platform, profiles);
  // The window belongs to another thread but to this same process, hence the test's own id.
  EXPECT_EQ(resolver.GetForegroundProcessId(), GetCurrentProcessId());
  EXPECT_EQ(resolver.GetForegroundFocusWindow(), reinterpret_cast<TWindowHandle>(front.m_Edit));
  // GetFocus sees only the caller's own input queue. Were it still joined to the other thread's,
  // the edit field would come back here instead of null.
  EXPECT_EQ(GetFocus(), nullptr) << "the caller's input is detached again";
}

}  // namespace
