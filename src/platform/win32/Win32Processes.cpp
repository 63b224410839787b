// Processes and the foreground window.
#include <windows.h>
#include <winternl.h>

#include "platform/win32/Win32Platform.h"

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

}  // namespace

uint32_t TWin32Platform::CurrentProcessId() { return GetCurrentProcessId(); }

uint32_t TWin32Platform::ForegroundProcessId() {
  HWND foreground = GetForegroundWindow();
  // Windows can report no foreground window, for instance while activation is changing hands.
  if (foreground == nullptr) return 0;
  DWORD processId = 0;
  GetWindowThreadProcessId(foreground, &processId);
  return processId;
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
