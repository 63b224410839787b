// Processes and the foreground window.
#include <windows.h>
#include <winternl.h>

#include "platform/win32/Win32Platform.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <string_view>

namespace {

constexpr SYSTEM_INFORMATION_CLASS ProcessInformationClass = static_cast<SYSTEM_INFORMATION_CLASS>(5);
constexpr size_t InitialProcessBufferSize = 0x10000;

// The buffer grows by doubling from 64 KiB until it holds the answer with some room, and
// is reused as long as it is larger than what the system asks for.
void FitProcessBuffer(std::vector<unsigned char>& buffer, ULONG needed) {
  // The comparison is strict, so an exact fit still grows; an empty buffer with a needed size of 0
  // also goes on and gets the initial 64 KiB.
  if (buffer.size() > needed) return;
  // For example, an empty buffer and a needed size of 100000 start at 65536, which is below
  // 100016, and end at 131072.
  size_t size = buffer.empty() ? InitialProcessBufferSize : buffer.size();
  while (size < static_cast<size_t>(needed) + 16) size *= 2;
  // Swapping in a fresh vector frees the old block without copying its stale contents.
  std::vector<unsigned char>(size).swap(buffer);
}

// The mandatory integrity level (its relative identifier: 0x2000 medium, 0x3000 high, ...)
// of a process's token; none when the process or its token cannot be asked.
std::optional<DWORD> IntegrityLevel(HANDLE process) {
  HANDLE token = nullptr;
  if (!OpenProcessToken(process, TOKEN_QUERY, &token)) return std::nullopt;
  alignas(TOKEN_MANDATORY_LABEL) unsigned char buffer[64];
  DWORD size = 0;
  std::optional<DWORD> level;
  if (GetTokenInformation(token, TokenIntegrityLevel, buffer, sizeof buffer, &size)) {
    const PSID sid = reinterpret_cast<const TOKEN_MANDATORY_LABEL*>(buffer)->Label.Sid;
    level = *GetSidSubAuthority(sid, static_cast<DWORD>(*GetSidSubAuthorityCount(sid) - 1));
  }
  CloseHandle(token);
  return level;
}

}  // namespace

bool TWin32Platform::ForegroundOutranksUs() {
  // The secure desktop (a consent prompt, the Ctrl+Alt+Del screen) is no one's to open.
  if (const HDESK input = OpenInputDesktop(0, FALSE, DESKTOP_READOBJECTS)) {
    CloseDesktop(input);
  } else {
    return true;
  }
  return ProcessOutranksUs(ForegroundProcessId());
}

bool TWin32Platform::ProcessOutranksUs(uint32_t ProcessId) {
  constexpr DWORD AnswerLifetime = 2000;
  if (ProcessId == 0 || ProcessId == GetCurrentProcessId()) return false;
  const DWORD now = GetTickCount();
  if (ProcessId == m_RankedProcess && now - m_RankedAt < AnswerLifetime) return m_RankedHigher;
  static const std::optional<DWORD> own = IntegrityLevel(GetCurrentProcess());
  bool higher = false;  // with nothing to compare with, the process is taken as ours
  if (own) {
    if (const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, ProcessId)) {
      const std::optional<DWORD> level = IntegrityLevel(process);
      CloseHandle(process);
      higher = !level || *level > *own;
    } else {
      // Refused is higher; a process that has ended is no one's.
      higher = GetLastError() == ERROR_ACCESS_DENIED;
    }
  }
  m_RankedProcess = ProcessId;
  m_RankedHigher = higher;
  m_RankedAt = now;
  return higher;
}

uint32_t TWin32Platform::CurrentProcessId() { return GetCurrentProcessId(); }

uint32_t TWin32Platform::ForegroundProcessId() {
  HWND foreground = GetForegroundWindow();
  // Windows can report no foreground window, for instance while activation is changing hands.
  if (foreground == nullptr) return 0;
  DWORD processId = 0;
  GetWindowThreadProcessId(foreground, &processId);
  return processId;
}

TWindowHandle TWin32Platform::ForegroundWindow() { return reinterpret_cast<TWindowHandle>(GetForegroundWindow()); }

uint32_t TWin32Platform::WindowProcessId(TWindowHandle Window) {
  DWORD processId = 0;
  GetWindowThreadProcessId(reinterpret_cast<HWND>(Window), &processId);
  return processId;
}

std::size_t TWin32Platform::WindowTitle(TWindowHandle Window, std::span<char16_t> Title) {
  if (Window == 0 || Title.empty()) return 0;
  const int length = InternalGetWindowText(reinterpret_cast<HWND>(Window), reinterpret_cast<wchar_t*>(Title.data()),
                                           static_cast<int>(Title.size()));
  return length > 0 ? static_cast<std::size_t>(length) : 0;
}

TWindowHandle TWin32Platform::ForegroundFocusWindow() {
  HWND foreground = GetForegroundWindow();
  if (foreground == nullptr) return 0;
  const DWORD foregroundThread = GetWindowThreadProcessId(foreground, nullptr);
  const DWORD ownThread = GetCurrentThreadId();
  // GetFocus only sees the focus of threads that share our input state.
  const bool attached = foregroundThread != ownThread && AttachThreadInput(ownThread, foregroundThread, TRUE);
  HWND focus = GetFocus();
  // Undone only when the attach succeeded, and after GetFocus, so the two threads do not go on
  // sharing input state.
  if (attached) AttachThreadInput(ownThread, foregroundThread, FALSE);
  return reinterpret_cast<TWindowHandle>(focus);
}

bool TWin32Platform::QueryProcesses(TProcessVisitor& visitor) {
  ULONG needed = 0;
  // A sizing call without a buffer: its status is ignored because only the size it reports
  // matters.
  NtQuerySystemInformation(ProcessInformationClass, nullptr, 0, &needed);
  FitProcessBuffer(m_ProcessBuffer, needed);
  const NTSTATUS status = NtQuerySystemInformation(ProcessInformationClass, m_ProcessBuffer.data(),
                                                   static_cast<ULONG>(m_ProcessBuffer.size()), &needed);
  // Processes may start between the two calls; if the list then outgrows the buffer, the query
  // fails before the visitor has seen anything.
  if (status < 0) return false;

  const unsigned char* record = m_ProcessBuffer.data();
  for (;;) {
    const auto* process = reinterpret_cast<const SYSTEM_PROCESS_INFORMATION*>(record);
    // Length counts bytes, so 22 means 11 characters. A record without a name gives an empty view.
    // The view points into m_ProcessBuffer, which the next query overwrites.
    const std::u16string_view imageName(reinterpret_cast<const char16_t*>(process->ImageName.Buffer),
                                        process->ImageName.Buffer ? process->ImageName.Length / sizeof(WCHAR) : 0);
    visitor.VisitProcess(static_cast<uint32_t>(reinterpret_cast<ULONG_PTR>(process->UniqueProcessId)),
                         process->SessionId, imageName);
    if (process->NextEntryOffset == 0) break;
    // The offset is in bytes from the current record, hence the byte pointer.
    record += process->NextEntryOffset;
  }
  return true;
}

uint32_t TWin32Platform::CurrentSessionId() {
  DWORD session = 0;
  return ProcessIdToSessionId(GetCurrentProcessId(), &session) ? session : 0;
}

std::size_t TWin32Platform::ProcessImageName(uint32_t processId, std::span<char16_t> name) {
  DWORD session = 0;
  if (!ProcessIdToSessionId(processId, &session) || session == 0) return 0;
  if (const uint32_t own = CurrentSessionId(); own != 0 && session != own) return 0;
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
  if (process == nullptr) return 0;
  wchar_t path[MAX_PATH * 2];
  DWORD length = static_cast<DWORD>(std::size(path));
  // A process that has ended, whose handle some program still holds, is not running.
  DWORD exitCode = 0;
  const bool running = GetExitCodeProcess(process, &exitCode) && exitCode == STILL_ACTIVE;
  const bool known = running && QueryFullProcessImageNameW(process, 0, path, &length) != FALSE;
  CloseHandle(process);
  if (!known) return 0;
  const std::wstring_view full(path, length);
  const std::size_t slash = full.find_last_of(L"\\/");
  const std::wstring_view file = slash == std::wstring_view::npos ? full : full.substr(slash + 1);
  const std::size_t count = std::min(file.size(), name.size());
  for (std::size_t i = 0; i < count; ++i) name[i] = static_cast<char16_t>(file[i]);
  return count;
}
