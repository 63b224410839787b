#pragma once
// The system services the portable core asks for. The core never includes <windows.h>:
// the Win32 layer implements this interface by converting and calling, and the host
// tests use a fake, so the real logic runs in both.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/InputRecords.h"

// Receives one running process of a snapshot.
class TProcessVisitor {
public:
  virtual void VisitProcess(uint32_t processId, uint32_t sessionId, std::u16string_view imageName) = 0;

protected:
  ~TProcessVisitor() = default;
};

// Receives the task timer's ticks, on the thread that started the timer (the hooks' one).
class TTaskTimerSink {
public:
  virtual void OnTaskTimer() = 0;

protected:
  ~TTaskTimerSink() = default;
};

class TPlatform {
public:
  virtual ~TPlatform() = default;

  // Keyboard layout queries used to build the key tables.
  // MapVirtualKeyExW(code, mapType, 0)
  virtual uint32_t MapKeyEx(uint32_t code, uint32_t mapType) = 0;
  // MapVirtualKeyW(code, mapType)
  virtual uint32_t MapKey(uint32_t code, uint32_t mapType) = 0;
  // VkKeyScanW(ch): low byte virtual key, high byte shift state; -1 when no key types it.
  virtual int16_t CharKeyScan(char16_t ch) = 0;
  // GetKeyNameTextW(lParam, buffer of 256 characters, 256); empty when the system gives no name.
  virtual std::u16string KeyNameText(int32_t lParam) = 0;

  // Windows.
  // ScreenToClient(window, point)
  virtual TPoint ScreenToClient(TWindowHandle window, TPoint screen) = 0;
  // IsWindow(window)
  virtual bool WindowExists(TWindowHandle window) = 0;
  // The virtual desktop, every monitor: GetSystemMetrics(SM_XVIRTUALSCREEN, SM_YVIRTUALSCREEN,
  // SM_CXVIRTUALSCREEN, SM_CYVIRTUALSCREEN).
  virtual TScreenArea VirtualScreen() = 0;
  // SetForegroundWindow(window)
  virtual void BringToFront(TWindowHandle window) = 0;

  // Processes and the foreground.
  // GetCurrentProcessId()
  virtual uint32_t CurrentProcessId() = 0;
  // GetWindowThreadProcessId(GetForegroundWindow()); 0 when no window is in front.
  virtual uint32_t ForegroundProcessId() = 0;
  // Whether the system keeps input in front from this program's hooks: the secure desktop
  // is the input desktop (OpenInputDesktop refused), or the foreground window's process
  // runs at a higher integrity level than this one; a process that refuses to be asked
  // counts as higher.
  virtual bool ForegroundOutranksUs() = 0;
  // Whether the process runs at a higher integrity level than this one, so that the system
  // drops the input we send while it is in front; a process that refuses to be asked
  // counts as higher, one that no longer runs does not. Cheap to ask again about the same
  // process.
  virtual bool ProcessOutranksUs(uint32_t ProcessId) = 0;
  // GetForegroundWindow(); 0 when no window is in front.
  virtual TWindowHandle ForegroundWindow() = 0;
  // GetWindowThreadProcessId(window): the process that owns it; 0 when it is gone.
  virtual uint32_t WindowProcessId(TWindowHandle Window) = 0;
  // The window's title written to Title (cut to its size), as the system keeps it:
  // InternalGetWindowText, which never waits for the window's program. The length
  // written; 0 when it has none.
  virtual std::size_t WindowTitle(TWindowHandle Window, std::span<char16_t> Title) = 0;
  // The window with the keyboard focus in the foreground window's thread: the calling
  // thread's input is attached to that thread (AttachThreadInput) while GetFocus is read.
  // 0 when there is none.
  virtual TWindowHandle ForegroundFocusWindow() = 0;
  // NtQuerySystemInformation(SystemProcessInformation): every record of the answer, in
  // order. False, with nothing visited, when the query fails.
  virtual bool QueryProcesses(TProcessVisitor& visitor) = 0;
  // ProcessIdToSessionId(GetCurrentProcessId()): the session this program runs in; 0 when
  // the system does not say.
  virtual uint32_t CurrentSessionId() = 0;
  // The image file name of one process of this program's session, without its folder,
  // written to name (cut to its size): QueryFullProcessImageNameW with limited query
  // rights. The length written; 0 when the process cannot be asked or belongs to another
  // session. Asks about that process alone.
  virtual std::size_t ProcessImageName(uint32_t processId, std::span<char16_t> name) = 0;

  // Delivering input.
  // timeGetTime(): milliseconds, wrapping at 2^32.
  virtual uint32_t TimeGetTime() = 0;
  // SendInput(count, records, sizeof(INPUT)); the number of records inserted.
  virtual uint32_t SendInputRecords(const TInputRecord* records, uint32_t count) = 0;

  // Watching the input hooks. All three on the clock of GetTickCount.
  // GetTickCount()
  virtual uint32_t TickCount() = 0;
  // GetLastInputInfo(): when the system last received input, from anyone.
  virtual uint32_t LastInputTime() = 0;
  // GetTickCount() at the last SendInputRecords of this process; 0 before the first.
  virtual uint32_t LastOwnInputTime() = 0;
  // GetAsyncKeyState(vk) says the key is down now.
  virtual bool KeyHeld(uint32_t vk) = 0;
  // PostMessageW(window, message, wParam, lParam)
  virtual bool PostWindowMessage(TWindowHandle window, uint32_t message, std::uintptr_t wParam,
                                 std::intptr_t lParam) = 0;
  // Opens the application (a command line: a program with its arguments, a file, a folder
  // or an address) in the working folder directory, with the default verb and SW_SHOW.
  // Never waits: the shell runs elsewhere, and a failure is told to the user from there.
  virtual void OpenShortcut(const std::u16string& application, const std::u16string& directory) = 0;

  // The task timer: a periodic timer at the finest period the system offers, whose ticks
  // reach the sink on the thread that started it. Starting again replaces the sink.
  virtual void StartTaskTimer(TTaskTimerSink& sink) = 0;
  // Stops the ticks; safe to call when none run.
  virtual void StopTaskTimer() = 0;
};
