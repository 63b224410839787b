// A save ended at any moment loses nothing, with the program's own Windows file code: a
// child program saves 200 profiles and the index again and again and is ended with
// TerminateProcess at random moments while it saves. After every kill each file holds a
// whole version of its profile (the one it had, or a later one), and the store loads
// every profile. Fewer rounds than natively: a process starts slowly under Wine.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "SaveGenerations.h"
#include "environment/win32/SystemEnvironment.h"

namespace {

namespace fs = std::filesystem;

constexpr int Rounds = 40;

std::wstring SaverPath() {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  return (fs::path(path).parent_path() / "tapwell_e2e_save_forever.exe").wstring();
}

// A handle closed when it goes.
struct THandle {
  HANDLE h = nullptr;
  ~THandle() {
    if (h != nullptr) CloseHandle(h);
  }
};

class KillDuringSaveWine : public testing::Test {
protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH + 1];
    ASSERT_NE(GetTempPathW(MAX_PATH + 1, temp), 0u);
    m_Dir = fs::path(temp) / ("tapwell-kill-" + std::to_string(GetCurrentProcessId()));
    fs::remove_all(m_Dir);
    fs::create_directories(m_Dir);
    const DWORD start = GetTickCount();
    TProfileStore store(*m_Files, m_Dir);
    ASSERT_TRUE(SaveGeneration(store, 0));
    m_SaveMilliseconds = GetTickCount() - start + 1;
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(m_Dir, ignored);
  }

  fs::path m_Dir;
  std::unique_ptr<TFileSystem> m_Files = CreateFileSystem();
  std::vector<long> m_Generations;
  DWORD m_SaveMilliseconds = 0;
};

TEST_F(KillDuringSaveWine, EveryFileIsWholeAndEveryProfileLoadsAfterEachTerminateProcess) {
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed) + ", one save takes " + std::to_string(m_SaveMilliseconds) + " ms");
  std::mt19937 random(seed);
  // Up to about two whole saves after the saver has loaded the folder.
  std::uniform_int_distribution<DWORD> delayMilliseconds(0, 2 * m_SaveMilliseconds);
  const std::wstring eventName = L"TapwellKillTest-" + std::to_wstring(GetCurrentProcessId());
  THandle saving{CreateEventW(nullptr, TRUE, FALSE, eventName.c_str())};
  ASSERT_NE(saving.h, nullptr);

  for (int round = 0; round < Rounds; ++round) {
    ResetEvent(saving.h);
    std::wstring commandLine = L"\"" + SaverPath() + L"\" \"" + m_Dir.wstring() + L"\" " + eventName;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION child{};
    ASSERT_TRUE(CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                               &child))
        << "the saver does not start: error " << GetLastError();
    THandle process{child.hProcess}, thread{child.hThread};
    const HANDLE either[] = {saving.h, process.h};
    ASSERT_EQ(WaitForMultipleObjects(2, either, FALSE, 60000), WAIT_OBJECT_0) << "the saver did not begin saving";
    Sleep(delayMilliseconds(random));
    ASSERT_TRUE(TerminateProcess(process.h, 77));
    ASSERT_EQ(WaitForSingleObject(process.h, 30000), WAIT_OBJECT_0);
    DWORD code = 0;
    GetExitCodeProcess(process.h, &code);
    ASSERT_EQ(code, 77u) << "the saver ended by itself";
    ASSERT_EQ(CheckSavedGenerations(*m_Files, m_Dir, m_Generations), "") << "round " << round;
  }
  // The kills fell during saving, not only before it began.
  const long saves = LatestGeneration(m_Generations);
  EXPECT_GT(saves, Rounds / 4);
  RecordProperty("generations_saved", static_cast<int>(saves));
}

}  // namespace
