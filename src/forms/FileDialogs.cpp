#include "forms/FileDialogs.h"

#include "forms/ScopedWin.h"

#include <cderr.h>
#include <commdlg.h>
#include <objbase.h>
#include <shobjidl.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/win32/WideText.h"

namespace {

// Room for a good many file names at once; more makes the dialog ask again.
constexpr std::size_t OpenBufferLength = 32768;
// The longest path the system takes.
constexpr std::size_t SaveBufferLength = 32768;

OPENFILENAMEW FileDialog(HWND Owner, const std::wstring& Filter, std::wstring& Buffer, DWORD Flags) {
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = Owner;
  dialog.lpstrFilter = Filter.empty() ? nullptr : Filter.c_str();
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = Buffer.data();
  dialog.nMaxFile = static_cast<DWORD>(Buffer.size());
  // The program's current folder stays where it was: a dialog that moved it would keep the
  // folder chosen in use (it could not be deleted) and change what relative paths mean.
  dialog.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_NOCHANGEDIR | Flags;
  return dialog;
}

// After a dialog gave no file: cancelled, or failed.
void ThrowUnlessCancelled() {
  if (const DWORD error = CommDlgExtendedError(); error != 0) {
    throw std::runtime_error("the file dialog failed (error " + std::to_string(error) + ")");
  }
}

template <typename TInterface>
class TComPtr {
public:
  TComPtr() = default;
  TComPtr(const TComPtr&) = delete;
  TComPtr& operator=(const TComPtr&) = delete;
  ~TComPtr() {
    if (FPointer != nullptr) FPointer->Release();
  }
  TInterface* operator->() const { return FPointer; }
  // For the call that hands one out.
  TInterface** Receive() { return &FPointer; }

private:
  TInterface* FPointer = nullptr;
};

struct TCoTaskMemFree {
  void operator()(wchar_t* Memory) const { CoTaskMemFree(Memory); }
};

}  // namespace

std::u16string SystemFilter(std::u16string_view Filter) {
  std::u16string system;
  while (!Filter.empty()) {
    const std::size_t end = Filter.find(u'|');
    system.append(Filter.substr(0, end));
    system.push_back(u'\0');
    Filter.remove_prefix(end == std::u16string_view::npos ? Filter.size() : end + 1);
  }
  if (!system.empty()) system.push_back(u'\0');
  return system;
}

std::vector<std::u16string> ChosenFiles(std::u16string_view Answer) {
  std::vector<std::u16string_view> parts;
  while (!Answer.empty() && Answer.front() != u'\0') {
    const std::size_t end = std::min(Answer.find(u'\0'), Answer.size());
    parts.push_back(Answer.substr(0, end));
    Answer.remove_prefix(std::min(end + 1, Answer.size()));
  }
  if (parts.size() <= 1) return {parts.begin(), parts.end()};
  std::u16string folder(parts.front());
  if (folder.back() != u'\\') folder.push_back(u'\\');  // a drive's root ends with one already
  std::vector<std::u16string> files;
  for (auto name = parts.begin() + 1; name != parts.end(); ++name) files.push_back(folder + std::u16string(*name));
  return files;
}

std::vector<std::u16string> OpenFilesDialog(HWND Owner, std::u16string_view Filter, bool MultiSelect) {
  const std::wstring filter = ToWide(SystemFilter(Filter));
  std::wstring buffer(OpenBufferLength, L'\0');
  for (;;) {
    OPENFILENAMEW dialog =
        FileDialog(Owner, filter, buffer,
                   OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | (MultiSelect ? OFN_ALLOWMULTISELECT : 0u));
    if (GetOpenFileNameW(&dialog)) return ChosenFiles(FromWide(buffer));
    if (CommDlgExtendedError() != FNERR_BUFFERTOOSMALL) break;
    // Too many names for the buffer: the dialog is shown again with room for them.
    buffer.assign(buffer.size() * 2, L'\0');
  }
  ThrowUnlessCancelled();
  return {};
}

std::optional<std::u16string> SaveFileDialog(HWND Owner, std::u16string_view Filter,
                                             std::u16string_view DefaultExtension) {
  const std::wstring filter = ToWide(SystemFilter(Filter)), extension = ToWide(DefaultExtension);
  std::wstring buffer(SaveBufferLength, L'\0');
  OPENFILENAMEW dialog = FileDialog(Owner, filter, buffer, OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT);
  dialog.lpstrDefExt = extension.empty() ? nullptr : extension.c_str();
  if (!GetSaveFileNameW(&dialog)) {
    ThrowUnlessCancelled();
    return std::nullopt;
  }
  return FromWide(buffer.c_str());
}

std::optional<std::u16string> ChooseFolderDialog(HWND Owner) {
  const TComApartment apartment;
  TComPtr<IFileOpenDialog> dialog;
  if (FAILED(CoCreateInstance(__uuidof(FileOpenDialog), nullptr, CLSCTX_INPROC_SERVER, __uuidof(IFileOpenDialog),
                              reinterpret_cast<void**>(dialog.Receive())))) {
    throw std::runtime_error("the folder dialog could not be created");
  }
  FILEOPENDIALOGOPTIONS options = 0;
  dialog->GetOptions(&options);
  dialog->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST);
  if (FAILED(dialog->Show(Owner))) return std::nullopt;  // cancelled
  TComPtr<IShellItem> folder;
  wchar_t* path = nullptr;
  if (FAILED(dialog->GetResult(folder.Receive())) || FAILED(folder->GetDisplayName(SIGDN_FILESYSPATH, &path))) {
    return std::nullopt;
  }
  const std::unique_ptr<wchar_t, TCoTaskMemFree> owned(path);
  return FromWide(owned.get());
}
