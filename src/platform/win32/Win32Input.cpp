// Delivering synthesized input: input records, window messages and opened shortcuts.
#include <windows.h>
#include <mmsystem.h>

#include "platform/win32/Win32Platform.h"

#include "platform/win32/Win32InputSender.h"
#include "platform/win32/Win32ShellOpener.h"

#include <vector>

namespace {

// Fills just the half of the system's union that the type selects; whatever is not a keyboard
// record is read as a mouse record.
INPUT ToSystemInput(const TInputRecord& record) {
  INPUT input{};
  input.type = record.type;
  if (record.type == TInputRecord::Keyboard) {
    input.ki.wVk = record.wVk;
    input.ki.wScan = record.wScan;
    input.ki.dwFlags = record.dwFlags;
    input.ki.time = record.time;
    input.ki.dwExtraInfo = record.dwExtraInfo;
  } else {
    input.mi.dx = record.dx;
    input.mi.dy = record.dy;
    // The cast keeps the bits of a negative value: -120 becomes 0xFFFFFF88.
    input.mi.mouseData = static_cast<DWORD>(record.mouseData);
    input.mi.dwFlags = record.dwFlags;
    input.mi.time = record.time;
    input.mi.dwExtraInfo = record.dwExtraInfo;
  }
  return input;
}

}  // namespace

uint32_t TWin32Platform::TimeGetTime() { return timeGetTime(); }

uint32_t TWin32Platform::SendInputRecords(const TInputRecord* records, uint32_t count) {
  if (count == 0) return 0;
  std::vector<INPUT> inputs(count);
  for (uint32_t i = 0; i < count; ++i) inputs[i] = ToSystemInput(records[i]);
  // Stamped before the batch goes to the sender's thread, on the same millisecond clock that
  // LastInputTime answers in, so the two can be compared.
  m_LastOwnInput = GetTickCount();
  // The sender reports nothing back: what the system refuses shows as records that never
  // reach the hook.
  m_InputSender->Send(std::move(inputs));
  return count;
}

uint32_t TWin32Platform::TickCount() { return GetTickCount(); }

// The system needs the structure's size filled in beforehand; a failed query gives 0.
uint32_t TWin32Platform::LastInputTime() {
  LASTINPUTINFO info{sizeof(info), 0};
  return GetLastInputInfo(&info) ? info.dwTime : 0;
}

// The high bit says the key is down now; the low bit, a press since an earlier call, is masked
// off.
bool TWin32Platform::KeyHeld(uint32_t vk) { return (GetAsyncKeyState(static_cast<int>(vk)) & 0x8000) != 0; }

bool TWin32Platform::PostWindowMessage(TWindowHandle window, uint32_t message, std::uintptr_t wParam,
                                       std::intptr_t lParam) {
  // Posted, not sent: true means the message was queued, not that the window has handled it.
  return PostMessageW(reinterpret_cast<HWND>(window), message, wParam, lParam) != FALSE;
}

void TWin32Platform::OpenShortcut(const std::u16string& application, const std::u16string& directory) {
  m_ShellOpener->Open(application, directory);
}
