// Holds a program's first thread (the one that runs its windows) still for a while, as a
// hung window procedure or a long wait on the windows' side would, for the end-to-end
// tests:
//   tapwell_e2e_freeze IMAGE.exe SECONDS
// prints "frozen" once the thread is suspended and "thawed" once it runs again. Exit code
// 2 when no such process or thread is found, 1 when it cannot be suspended.
#include <windows.h>

#include <tlhelp32.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

DWORD ProcessNamed(const wchar_t* image) {
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return 0;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof(entry);
  DWORD found = 0;
  for (BOOL more = Process32FirstW(snapshot, &entry); more && found == 0; more = Process32NextW(snapshot, &entry)) {
    if (_wcsicmp(entry.szExeFile, image) == 0) found = entry.th32ProcessID;
  }
  CloseHandle(snapshot);
  return found;
}

ULONGLONG CreationTime(HANDLE thread) {
  FILETIME created{}, exited{}, kernel{}, user{};
  if (!GetThreadTimes(thread, &created, &exited, &kernel, &user)) return ~0ull;
  return (static_cast<ULONGLONG>(created.dwHighDateTime) << 32) | created.dwLowDateTime;
}

// The process's oldest thread: the one its entry point ran on.
HANDLE FirstThread(DWORD process) {
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return nullptr;
  THREADENTRY32 entry{};
  entry.dwSize = sizeof(entry);
  HANDLE oldest = nullptr;
  ULONGLONG oldestTime = ~0ull;
  for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
    if (entry.th32OwnerProcessID != process) continue;
    const HANDLE thread = OpenThread(THREAD_SUSPEND_RESUME | THREAD_QUERY_INFORMATION, FALSE, entry.th32ThreadID);
    if (thread == nullptr) continue;
    const ULONGLONG created = CreationTime(thread);
    if (oldest == nullptr || created < oldestTime) {
      if (oldest != nullptr) CloseHandle(oldest);
      oldest = thread;
      oldestTime = created;
    } else {
      CloseHandle(thread);
    }
  }
  CloseHandle(snapshot);
  return oldest;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: tapwell_e2e_freeze IMAGE.exe SECONDS\n");
    return 2;
  }
  const DWORD process = ProcessNamed(argv[1]);
  const HANDLE thread = process == 0 ? nullptr : FirstThread(process);
  if (thread == nullptr) {
    std::fprintf(stderr, "no thread of %ls found\n", argv[1]);
    return 2;
  }
  if (SuspendThread(thread) == static_cast<DWORD>(-1)) {
    std::fprintf(stderr, "the thread could not be suspended\n");
    return 1;
  }
  std::printf("frozen\n");
  std::fflush(stdout);
  Sleep(static_cast<DWORD>(std::wcstoul(argv[2], nullptr, 10) * 1000));
  ResumeThread(thread);
  CloseHandle(thread);
  std::printf("thawed\n");
  std::fflush(stdout);
  return 0;
}
