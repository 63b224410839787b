#pragma once
// The system interface on Windows: each method converts its arguments and calls the
// system function named beside it in TPlatform.
#include <functional>
#include <memory>
#include <vector>

#include "platform/Platform.h"

class TWin32TaskTimer;
class TInputSender;
class TShellOpener;

// Not final: measured runs replace single answers (the foreground) and keep the rest.
class TWin32Platform : public TPlatform {
public:
  TWin32Platform();
  ~TWin32Platform() override;

  uint32_t MapKeyEx(uint32_t code, uint32_t mapType) override;
  uint32_t MapKey(uint32_t code, uint32_t mapType) override;
  int16_t CharKeyScan(char16_t ch) override;
  std::u16string KeyNameText(int32_t lParam) override;

  TPoint ScreenToClient(TWindowHandle window, TPoint screen) override;
  bool WindowExists(TWindowHandle window) override;
  TScreenArea VirtualScreen() override;
  void BringToFront(TWindowHandle window) override;

  uint32_t CurrentProcessId() override;
  uint32_t ForegroundProcessId() override;
  bool ForegroundOutranksUs() override;
  bool ProcessOutranksUs(uint32_t ProcessId) override;
  TWindowHandle ForegroundWindow() override;
  uint32_t WindowProcessId(TWindowHandle Window) override;
  std::size_t WindowTitle(TWindowHandle Window, std::span<char16_t> Title) override;
  TWindowHandle ForegroundFocusWindow() override;
  bool QueryProcesses(TProcessVisitor& visitor) override;
  uint32_t CurrentSessionId() override;
  std::size_t ProcessImageName(uint32_t processId, std::span<char16_t> name) override;

  uint32_t TimeGetTime() override;
  uint32_t SendInputRecords(const TInputRecord* records, uint32_t count) override;
  uint32_t TickCount() override;
  uint32_t LastInputTime() override;
  uint32_t LastOwnInputTime() override { return m_LastOwnInput; }
  bool KeyHeld(uint32_t vk) override;
  bool PostWindowMessage(TWindowHandle window, uint32_t message, std::uintptr_t wParam,
                         std::intptr_t lParam) override;
  void OpenShortcut(const std::u16string& application, const std::u16string& directory) override;

  void StartTaskTimer(TTaskTimerSink& sink) override;
  void StopTaskTimer() override;

  // Told, on the opener's thread, when a shortcut could not be opened: its command line
  // and the system's reason. Set before the hooks are installed.
  void SetOpenFailureHandler(std::function<void(const std::u16string& Target, const std::u16string& Reason)> Failed);

private:
  // The process query's answer buffer, kept between snapshots.
  std::vector<unsigned char> m_ProcessBuffer;
  std::unique_ptr<TWin32TaskTimer> m_TaskTimer;
  std::unique_ptr<TInputSender> m_InputSender;
  std::unique_ptr<TShellOpener> m_ShellOpener;
  uint32_t m_LastOwnInput = 0;
  // The last answer of ProcessOutranksUs, asked again after a while: a process id may be
  // given to another process once its own has ended.
  uint32_t m_RankedProcess = 0;
  bool m_RankedHigher = false;
  uint32_t m_RankedAt = 0;
};
