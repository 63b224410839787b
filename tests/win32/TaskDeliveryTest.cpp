// Tasks delivered for real: the task timer's ticks on the main thread, text typed into a
// window through the input queue and through WM_CHAR, and a shortcut that starts a program.
#include <windows.h>

#include "platform/win32/Win32Platform.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>

#include "engine/Dispatcher.h"
#include "engine/TaskList.h"
#include "model/ProfileDefines.h"
#include "model/VirtualKeyUtils.h"

namespace {

// Runs this thread's messages for `ms` milliseconds, or until `done` holds.
template <typename Done>
bool PumpUntil(DWORD ms, Done done) {
  const DWORD start = GetTickCount();
  for (;;) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    if (done()) return true;
    if (GetTickCount() - start >= ms) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
  }
}
void Pump(DWORD ms) {
  PumpUntil(ms, [] { return false; });
}

class TTickCounter final : public TTaskTimerSink {
public:
  void OnTaskTimer() override { ++m_Ticks; }
  int m_Ticks = 0;
};

TEST(TaskTimer, TicksReachTheMainThreadUntilStopped) {
  TWin32Platform platform;
  TTickCounter counter;
  platform.StartTaskTimer(counter);
  Pump(200);
  platform.StopTaskTimer();
  const int ticks = counter.m_Ticks;
  // A 1 ms period gives about 200; leave room for a slow machine.
  EXPECT_GE(ticks, 50);
  Pump(50);
  EXPECT_EQ(counter.m_Ticks, ticks) << "ticks still queued after the stop are dropped";
  // Started again, as for every task after an idle time.
  platform.StartTaskTimer(counter);
  Pump(200);
  platform.StopTaskTimer();
  EXPECT_GE(counter.m_Ticks, ticks + 50);
}

// A top-level window of this test with an edit control that has the keyboard focus.
class TaskTyping : public ::testing::Test {
protected:
  void SetUp() override {
    InitKeyTables(m_Platform);
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    m_Frame = CreateWindowExW(0, L"STATIC", L"Task target", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 400, 200,
                              nullptr, nullptr, instance, nullptr);
    ASSERT_NE(m_Frame, nullptr);
    m_Edit = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, 10, 10, 300, 30,
                             m_Frame, nullptr, instance, nullptr);
    ASSERT_NE(m_Edit, nullptr);
    SetForegroundWindow(m_Frame);
    SetFocus(m_Edit);
    Pump(100);
    ASSERT_EQ(GetForegroundWindow(), m_Frame);
    ASSERT_EQ(GetFocus(), m_Edit);
  }
  void TearDown() override {
    if (m_Frame != nullptr) DestroyWindow(m_Frame);
    Pump(20);
  }

  std::unique_ptr<THookItem> TextItem(const std::u16string& text, TSendMode mode) {
    auto item = std::make_unique<THookItem>();
    item->m_Command.m_Type = TCommandKind::Text;
    item->m_Command.m_Text = std::make_unique<TCommandText>();
    item->m_Command.m_Text->m_Text = text;
    item->m_Mode = mode;
    return item;
  }
  std::wstring EditText() const {
    wchar_t buffer[256] = {};
    GetWindowTextW(m_Edit, buffer, 256);
    return buffer;
  }
  bool WaitForText(const std::wstring& text) {
    return PumpUntil(3000, [&] { return EditText() == text; });
  }

  TWin32Platform m_Platform;
  TModifierLedger m_Modifiers;
  HWND m_Frame = nullptr;
  HWND m_Edit = nullptr;
};

TEST_F(TaskTyping, TextGoesThroughTheInputQueueToTheFocusedWindow) {
  const auto item = TextItem(u"Hello, World!", TSendMode::InputQueue);
  THookTask task(m_Platform, GetCurrentProcessId(), *item);
  ASSERT_TRUE(task.AtOnce());
  EXPECT_EQ(task.TargetWindow(), 0u);
  task.ExecuteOnce(m_Modifiers);
  EXPECT_TRUE(WaitForText(L"Hello, World!")) << "got " << EditText().size() << " characters";
}

TEST_F(TaskTyping, TextGoesAsCharacterMessagesToTheFocusWindowInSendModeTwo) {
  const auto item = TextItem(u"h\u00E9llo", TSendMode::WindowMessages);
  THookTask task(m_Platform, GetCurrentProcessId(), *item);
  EXPECT_EQ(task.TargetWindow(), reinterpret_cast<TWindowHandle>(m_Edit));
  task.ExecuteOnce(m_Modifiers);
  EXPECT_TRUE(WaitForText(L"h\u00E9llo")) << "got " << EditText().size() << " characters";
}

// Opened away from the caller, with the arguments the command line gives, in its working
// folder.
TEST(TaskShortcut, OpensTheTargetWithItsArgumentsInItsWorkingFolder) {
  wchar_t temp[MAX_PATH];
  ASSERT_NE(GetTempPathW(MAX_PATH, temp), 0u);
  const std::wstring folder = std::wstring(temp) + L"tapwell shortcut " + std::to_wstring(GetCurrentProcessId());
  CreateDirectoryW(folder.c_str(), nullptr);
  const std::wstring script = folder + L"\\mark.cmd";
  const std::wstring marker = folder + L"\\marker.txt";
  DeleteFileW(marker.c_str());
  {
    // A relative name: the marker lands in the working folder only when it was given.
    HANDLE file = CreateFileW(script.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    const char text[] = "@echo %1> marker.txt\r\n";
    DWORD written = 0;
    WriteFile(file, text, sizeof text - 1, &written, nullptr);
    CloseHandle(file);
  }

  TWin32Platform platform;
  const auto wide = [](const std::wstring& s) { return std::u16string(s.begin(), s.end()); };
  // Unquoted, with a blank in the folder's name: as typed into the Run box.
  RunShortcut(platform, TCommandShortcut{wide(script) + u" hello", wide(folder)});
  // The script ends by itself once it has written the marker.
  std::string text;
  const bool started = PumpUntil(20000, [&] {
    HANDLE file = CreateFileW(marker.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    char buffer[64] = {};
    DWORD read = 0;
    ReadFile(file, buffer, sizeof buffer - 1, &read, nullptr);
    CloseHandle(file);
    text.assign(buffer, read);
    return text.find("\r\n") != std::string::npos;
  });
  EXPECT_TRUE(started);
  EXPECT_EQ(text, "hello\r\n");

  Pump(200);
  DeleteFileW(marker.c_str());
  DeleteFileW(script.c_str());
  RemoveDirectoryW(folder.c_str());
}

// A target that cannot be opened is told, with the system's reason, and nothing waits.
TEST(TaskShortcut, AFailureIsToldWithTheSystemsReason) {
  TWin32Platform platform;
  std::mutex lock;
  std::u16string target, reason;
  platform.SetOpenFailureHandler([&](const std::u16string& Target, const std::u16string& Reason) {
    const std::lock_guard<std::mutex> guard(lock);
    target = Target;
    reason = Reason;
  });
  RunShortcut(platform, TCommandShortcut{u"C:\\no such folder\\tool.exe -x", u""});
  const bool told = PumpUntil(20000, [&] {
    const std::lock_guard<std::mutex> guard(lock);
    return !target.empty();
  });
  ASSERT_TRUE(told);
  EXPECT_EQ(target, u"C:\\no such folder\\tool.exe -x");
  EXPECT_FALSE(reason.empty());
}

}  // namespace
