// The file system on Windows: the wide Win32 calls, with the system's message text for
// every failure.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/win32/SystemErrorText.h"

namespace {

// Both codes mean that nothing is there: either the last name is missing or a folder on the way to
// it is. Status and RemoveFile take that as an answer, not as a failure.
bool IsNotFound(DWORD error) { return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND; }

// Call it directly after the failing call, because any system call in between may replace the
// thread's last error.
TFileResult LastError() { return TFileResult::Failure(SystemErrorText(GetLastError())); }

// A refused access counts as locked along with the two sharing errors; for other codes the text
// alone tells the reason.
TFileContents ReadFailure(DWORD error) {
  const bool locked = error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION || error == ERROR_ACCESS_DENIED;
  return {false, {}, SystemErrorText(error), locked};
}

// Owns one file handle and closes it once; a copy would close the same handle again, so copying is
// deleted. Invalid is INVALID_HANDLE_VALUE, which CreateFileW returns on failure, not null.
class THandle {
public:
  explicit THandle(HANDLE handle) : FHandle(handle) {}
  THandle(const THandle&) = delete;
  THandle& operator=(const THandle&) = delete;
  ~THandle() {
    if (Valid()) CloseHandle(FHandle);
  }
  HANDLE Get() const { return FHandle; }
  bool Valid() const { return FHandle != INVALID_HANDLE_VALUE; }
  // Closes now, so that a failing close can be reported.
  bool Close() {
    const HANDLE handle = FHandle;
    // Cleared before the close, so the destructor does not close the handle again, even when this
    // close fails.
    FHandle = INVALID_HANDLE_VALUE;
    return CloseHandle(handle) != FALSE;
  }

private:
  HANDLE FHandle;
};

// WriteFile takes a 32-bit count, so the bytes go out in pieces of at most 1 GiB: 2.5 GiB becomes
// 1, 1 and 0.5. A partial write continues at the first unwritten byte. On false the last error is
// still WriteFile's, for the caller to read.
bool WriteAll(HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
    DWORD written = 0;
    if (!WriteFile(file, bytes.data(), chunk, &written, nullptr)) return false;
    bytes.remove_prefix(written);
  }
  return true;
}

class TWin32FileSystem final : public TFileSystem {
public:
  TPathStatus Status(const std::filesystem::path& Path) override {
    const DWORD attributes = GetFileAttributesW(Path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
      const DWORD error = GetLastError();
      if (IsNotFound(error)) return {};
      // Unreachable keeps "cannot tell" apart from "not there": a refused access must not pass for
      // a missing file.
      return {TPathStatus::Unreachable, SystemErrorText(error)};
    }
    return {(attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? TPathStatus::Folder : TPathStatus::File, {}};
  }

  TFileContents ReadWholeFile(const std::filesystem::path& Path) override {
    // Sharing only reads means a file that someone has open for writing is refused with a sharing
    // violation, which ReadFailure marks as locked.
    THandle file(CreateFileW(Path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file.Valid()) return ReadFailure(GetLastError());
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.Get(), &size)) return ReadFailure(GetLastError());
    // Tested before the buffer is sized, so a file over the limit costs no memory.
    if (static_cast<std::uint64_t>(size.QuadPart) > MaxDocumentBytes) {
      return {false, {}, std::u16string(TooLargeText), false};
    }
    TFileContents contents;
    contents.Bytes.resize(static_cast<std::size_t>(size.QuadPart));
    std::size_t done = 0;
    while (done < contents.Bytes.size()) {
      const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(contents.Bytes.size() - done, 1u << 30));
      DWORD got = 0;
      if (!ReadFile(file.Get(), contents.Bytes.data() + done, chunk, &got, nullptr)) {
        return ReadFailure(GetLastError());
      }
      if (got == 0) break;  // the file shrank while we read it
      done += got;
    }
    // Drops the zero-filled tail after an early end: with 100 bytes expected and 60 read, 60
    // remain.
    contents.Bytes.resize(done);
    return contents;
  }

  // Writes a temporary file beside the target and then renames it over the target, so a failure
  // before the rename leaves the old contents whole. The same folder keeps the rename on one
  // volume.
  TFileResult WriteFileAtomically(const std::filesystem::path& Path, std::string_view Bytes) override {
    // A name no other writer uses: this process's id and a counter, created exclusively.
    static std::atomic<unsigned> counter{0};
    std::filesystem::path temporary;
    HANDLE handle = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 100; ++attempt) {
      temporary = Path;
      temporary += L"." + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++counter) + L".tmp";
      handle = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
      // Only a name already taken, perhaps left by an earlier process with the same id, is worth
      // another try with the next number; any other error ends the loop at once.
      if (handle != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) break;
    }
    if (handle == INVALID_HANDLE_VALUE) return LastError();

    THandle file(handle);
    DWORD error = ERROR_SUCCESS;
    // Flushed before the rename, so the final name is not given to data that is still only in the
    // cache.
    if (!WriteAll(handle, Bytes) || !FlushFileBuffers(handle)) error = GetLastError();
    // The temporary was opened without sharing, so it must be closed before it can be moved. An
    // earlier write error is kept over a failing close.
    if (!file.Close() && error == ERROR_SUCCESS) error = GetLastError();
    if (error == ERROR_SUCCESS &&
        !MoveFileExW(temporary.c_str(), Path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      error = GetLastError();
    }
    if (error != ERROR_SUCCESS) {
      // The error was saved beforehand, since this call may replace the last error.
      DeleteFileW(temporary.c_str());
      return TFileResult::Failure(SystemErrorText(error));
    }
    return TFileResult::Success();
  }

  // Makes missing parents first by calling itself: for C:\a\b\c with only C:\a present, it makes
  // C:\a\b and then C:\a\b\c. It climbs no further than an existing folder, the root or an empty
  // parent.
  TFileResult MakeDirectories(const std::filesystem::path& Path) override {
    const DWORD attributes = GetFileAttributesW(Path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      return TFileResult::Success();
    }
    const std::filesystem::path parent = Path.parent_path();
    if (!parent.empty() && parent != Path && parent != Path.root_path()) {
      if (TFileResult made = MakeDirectories(parent); !made.Ok) return made;
    }
    if (!CreateDirectoryW(Path.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) return LastError();
    return TFileResult::Success();
  }

  TFileResult RenameFile(const std::filesystem::path& From, const std::filesystem::path& To) override {
    // Without MOVEFILE_REPLACE_EXISTING the move fails when To exists.
    if (!MoveFileExW(From.c_str(), To.c_str(), MOVEFILE_WRITE_THROUGH)) return LastError();
    return TFileResult::Success();
  }

  TFileResult RemoveFile(const std::filesystem::path& Path) override {
    // A file that is already gone counts as removed, so a repeated call succeeds.
    if (!DeleteFileW(Path.c_str()) && !IsNotFound(GetLastError())) return LastError();
    return TFileResult::Success();
  }

  TFolderListing ListFiles(const std::filesystem::path& Folder) override {
    TFolderListing listing;
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileExW((Folder / L"*").c_str(), FindExInfoBasic, &found,
                                           FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) {
      const DWORD error = GetLastError();
      // An empty folder has no entry to find; it lists as empty.
      if (error != ERROR_FILE_NOT_FOUND) listing = {false, {}, SystemErrorText(error)};
      return listing;
    }
    // The opening search has already filled in the first entry, so it is handled before the next
    // is asked for. Folders are skipped, "." and ".." with them.
    do {
      if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) listing.Names.emplace_back(found.cFileName);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return listing;
  }
};

}  // namespace

std::unique_ptr<TFileSystem> CreateFileSystem() { return std::make_unique<TWin32FileSystem>(); }
