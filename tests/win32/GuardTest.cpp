// The instance guard library: its export table as the loader sees it, and what it shares
// between processes, observed through probe processes (this test process never calls the
// guard itself, so it never counts as an instance), from the build's folder and from a
// copy of the probe and the library in another folder, as a second installation has.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

std::wstring BinFolder() {
  wchar_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring folder(path, length);
  return folder.substr(0, folder.find_last_of(L"\\/") + 1);
}

// A started probe process, from Folder; the destructor waits for it and closes its handles.
class TProbe {
public:
  TProbe(const std::wstring& folder, const std::wstring& arguments) {
    std::wstring commandLine = L"\"" + folder + L"tapwell_guard_probe.exe\" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    if (CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &m_Process)) {
      CloseHandle(m_Process.hThread);
      m_Started = true;
    }
  }
  ~TProbe() {
    if (m_Started) {
      WaitForSingleObject(m_Process.hProcess, 30000);
      CloseHandle(m_Process.hProcess);
    }
  }
  bool Started() const { return m_Started; }
  DWORD ExitCode() {
    if (WaitForSingleObject(m_Process.hProcess, 30000) != WAIT_OBJECT_0) return 0xFFFFFFFF;
    DWORD code = 0;
    GetExitCodeProcess(m_Process.hProcess, &code);
    return code;
  }

private:
  PROCESS_INFORMATION m_Process{};
  bool m_Started = false;
};

// Runs a probe to its end: the instance count it saw, plus 1000 when it saw the holder's window.
DWORD RunProbe(const std::wstring& folder) {
  TProbe probe(folder, L"");
  return probe.Started() ? probe.ExitCode() : 0xFFFFFFFF;
}

// The probe and the guard library copied into a folder of their own, removed afterwards.
class TOtherCopy {
public:
  TOtherCopy() {
    const std::filesystem::path bin(BinFolder());
    std::filesystem::create_directories(m_Folder);
    for (const char* file : {"tapwell_guard_probe.exe", "Tapwell.dll"}) {
      std::filesystem::copy_file(bin / file, m_Folder / file, std::filesystem::copy_options::overwrite_existing);
    }
  }
  ~TOtherCopy() {
    std::error_code ignored;
    std::filesystem::remove_all(m_Folder, ignored);
  }
  std::wstring Folder() const { return m_Folder.wstring() + L"\\"; }

private:
  std::filesystem::path m_Folder =
      std::filesystem::temp_directory_path() / ("tapwell-guard-copy-" + std::to_string(GetCurrentProcessId()));
};

bool MutexExists() {
  HANDLE mutex = OpenMutexW(SYNCHRONIZE, FALSE, L"CorvantaTapwellMutex");
  if (mutex == nullptr) return false;
  CloseHandle(mutex);
  return true;
}

TEST(GuardLibrary, ExportsItsTwoEntryPointsByOrdinalOnly) {
  HMODULE library = LoadLibraryW(L"Tapwell.dll");
  ASSERT_NE(library, nullptr);
  const auto ordinal = [library](WORD number) {
    return GetProcAddress(library, reinterpret_cast<LPCSTR>(static_cast<ULONG_PTR>(number)));
  };
  EXPECT_NE(ordinal(1), nullptr);
  EXPECT_NE(ordinal(2), nullptr);
  EXPECT_EQ(GetProcAddress(library, "InstanceGuard"), nullptr);
  EXPECT_EQ(GetProcAddress(library, "SetInstanceWindow"), nullptr);
  FreeLibrary(library);
}

TEST(GuardAcrossProcesses, CountsInstancesFromAnyFolderWhileOneLivesAndStartsOverAfterwards) {
  const std::wstring name = L"TapwellGuardTest" + std::to_wstring(GetCurrentProcessId());
  HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, (name + L".ready").c_str());
  HANDLE release = CreateEventW(nullptr, TRUE, FALSE, (name + L".release").c_str());
  ASSERT_NE(ready, nullptr);
  ASSERT_NE(release, nullptr);
  const TOtherCopy other;
  const struct {
    const char* name;
    std::wstring holder, later;
  } cases[] = {{"one folder", BinFolder(), BinFolder()},
               {"the later copies in another folder", BinFolder(), other.Folder()},
               {"the first copy in another folder", other.Folder(), BinFolder()}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(MutexExists()) << "no instance runs yet";
    ResetEvent(ready);
    ResetEvent(release);
    {
      TProbe holder(c.holder, L"hold " + name);
      ASSERT_TRUE(holder.Started());
      ASSERT_EQ(WaitForSingleObject(ready, 30000), WAIT_OBJECT_0);

      EXPECT_TRUE(MutexExists()) << "the mutex lives as long as an instance does";
      // Each later caller sees the next count and the window the holder published.
      EXPECT_EQ(RunProbe(c.later), 1000u + 2);
      EXPECT_EQ(RunProbe(c.later), 1000u + 3);

      SetEvent(release);
      EXPECT_EQ(holder.ExitCode(), 1u) << "the first caller sees 1";
    }
    EXPECT_FALSE(MutexExists()) << "the mutex ends with the last instance";
    // What the copies shared ended with the last of them: a new first caller sees 1 and no window.
    EXPECT_EQ(RunProbe(c.later), 1u);
  }
  CloseHandle(ready);
  CloseHandle(release);
}

}  // namespace
