#include <windows.h>
#include <objbase.h>
#include <shellapi.h>

#include "platform/win32/Win32ShellOpener.h"

#include "platform/CommandLine.h"
#include "platform/win32/SystemErrorText.h"

namespace {

const wchar_t* Wide(const std::u16string& text) { return reinterpret_cast<const wchar_t*>(text.c_str()); }

// A path names a file or folder; one without a drive or share is looked for in the working
// folder, where the shell would start it.
bool PathExists(std::u16string_view path, const std::u16string& directory) {
  std::u16string full(path);
  const bool absolute = (path.size() >= 2 && path[1] == u':') || path.starts_with(u"\\\\");
  if (!absolute && !directory.empty()) {
    full = directory;
    if (!full.ends_with(u'\\')) full += u'\\';
    full += path;
  }
  return GetFileAttributesW(Wide(full)) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace

TShellOpener::TShellOpener()
    : m_Worker([this](TRequest& request) { Handle(request); },
               [] { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE); },
               [] { CoUninitialize(); }) {}

void TShellOpener::Handle(const TRequest& Request) const {
  const TCommandLine command = SplitCommandLine(
      Request.CommandLine, [&](std::u16string_view path) { return PathExists(path, Request.Directory); });
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof(info);
  // No box of the system's: the failure is told by whoever set the handler, with the
  // command line the user wrote.
  info.fMask = SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
  info.lpFile = Wide(command.Target);
  info.lpParameters = command.Arguments.empty() ? nullptr : Wide(command.Arguments);
  info.lpDirectory = Request.Directory.empty() ? nullptr : Wide(Request.Directory);
  info.nShow = SW_SHOW;
  if (ShellExecuteExW(&info)) return;
  const DWORD error = GetLastError();
  if (m_Failed) m_Failed(Request.CommandLine, SystemErrorText(error));
}
