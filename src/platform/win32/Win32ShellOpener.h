#pragma once
// Opens programs, files, folders and addresses on a thread of its own with COM ready, as
// the shell wants it: whatever the shell does meanwhile (a slow network path, a security
// prompt, a program that takes its time) never holds up the thread that asked, the hook's.
#include <functional>
#include <string>

#include "platform/WorkerThread.h"

class TShellOpener {
public:
  // Told on the opener's thread, with the command line and the system's reason.
  using TFailed = std::function<void(const std::u16string& Target, const std::u16string& Reason)>;

  TShellOpener();

  // Never waits. The command line is split as the Run box does it; Directory is the
  // working folder (none when empty).
  void Open(std::u16string CommandLine, std::u16string Directory) {
    m_Worker.Post({std::move(CommandLine), std::move(Directory)});
  }
  // Set before the first Open.
  void SetFailureHandler(TFailed Failed) { m_Failed = std::move(Failed); }

private:
  struct TRequest {
    std::u16string CommandLine;
    std::u16string Directory;
  };
  void Handle(const TRequest& Request) const;

  TFailed m_Failed;
  TWorkerThread<TRequest> m_Worker;
};
