// The file system of the native build, on POSIX calls so that every failure carries the
// system's own errno text.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>
#include <system_error>
#include <vector>

#include "platform/FileSystem.h"

namespace {

std::u16string SystemText(int error) { return Utf8ToUtf16(std::generic_category().message(error)); }

TFileContents ReadFailure(int error) {
  const bool locked = error == EACCES || error == EPERM || error == EBUSY || error == ETXTBSY;
  return {false, {}, SystemText(error), locked};
}

TFileResult LastError() { return TFileResult::Failure(SystemText(errno)); }

class TDescriptor {
public:
  explicit TDescriptor(int fd) : FFd(fd) {}
  TDescriptor(const TDescriptor&) = delete;
  TDescriptor& operator=(const TDescriptor&) = delete;
  ~TDescriptor() {
    if (FFd >= 0) ::close(FFd);
  }
  int Get() const { return FFd; }
  bool Valid() const { return FFd >= 0; }
  // Closes now, so that a failing close (a delayed write error) can be reported.
  bool Close() {
    const int fd = FFd;
    FFd = -1;
    return ::close(fd) == 0;
  }

private:
  int FFd;
};

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

class TNativeFileSystem final : public TFileSystem {
public:
  TPathStatus Status(const std::filesystem::path& Path) override {
    struct stat status {};
    if (::stat(Path.c_str(), &status) != 0) {
      if (errno == ENOENT || errno == ENOTDIR) return {};
      return {TPathStatus::Unreachable, SystemText(errno)};
    }
    if (S_ISDIR(status.st_mode)) return {TPathStatus::Folder, {}};
    return {TPathStatus::File, {}};
  }

  TFileContents ReadWholeFile(const std::filesystem::path& Path) override {
    TFileContents contents;
    TDescriptor file(::open(Path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file.Valid()) return ReadFailure(errno);
    // Read straight into a string of the file's size; a file that grows meanwhile is
    // read to its end all the same.
    struct stat status {};
    const std::size_t expected = ::fstat(file.Get(), &status) == 0 ? static_cast<std::size_t>(status.st_size) : 0;
    if (expected > MaxDocumentBytes) return {false, {}, std::u16string(TooLargeText), false};
    contents.Bytes.resize(expected + 1);
    std::size_t done = 0;
    for (;;) {
      if (done > MaxDocumentBytes) return {false, {}, std::u16string(TooLargeText), false};
      if (done == contents.Bytes.size()) contents.Bytes.resize(2 * done + 65536);
      const ssize_t got = ::read(file.Get(), contents.Bytes.data() + done, contents.Bytes.size() - done);
      if (got == 0) break;
      if (got < 0) {
        if (errno == EINTR) continue;
        return ReadFailure(errno);
      }
      done += static_cast<std::size_t>(got);
    }
    contents.Bytes.resize(done);
    return contents;
  }

  TFileResult WriteFileAtomically(const std::filesystem::path& Path, std::string_view Bytes) override {
    // A name no other writer uses: this process's id and a counter, created exclusively.
    static std::atomic<unsigned> counter{0};
    std::filesystem::path temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100; ++attempt) {
      temporary = Path;
      temporary += "." + std::to_string(::getpid()) + "-" + std::to_string(++counter) + ".tmp";
      fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd >= 0 || errno != EEXIST) break;
    }
    if (fd < 0) return LastError();

    TDescriptor file(fd);
    int error = 0;
    if (!WriteAll(fd, Bytes) || ::fsync(fd) != 0) error = errno;
    if (!file.Close() && error == 0) error = errno;
    if (error == 0 && ::rename(temporary.c_str(), Path.c_str()) != 0) error = errno;
    if (error != 0) {
      ::unlink(temporary.c_str());
      return TFileResult::Failure(SystemText(error));
    }
    SyncFolder(Path.parent_path());
    return TFileResult::Success();
  }

  TFileResult MakeDirectories(const std::filesystem::path& Path) override {
    std::error_code error;
    std::filesystem::create_directories(Path, error);
    if (error) return TFileResult::Failure(Utf8ToUtf16(error.message()));
    return TFileResult::Success();
  }

  TFileResult RenameFile(const std::filesystem::path& From, const std::filesystem::path& To) override {
    // rename() replaces silently; the check keeps an earlier file at To. The program is
    // the only writer of its folder, so nothing can slip in between.
    struct stat status {};
    if (::lstat(To.c_str(), &status) == 0) return TFileResult::Failure(SystemText(EEXIST));
    if (::rename(From.c_str(), To.c_str()) != 0) return LastError();
    return TFileResult::Success();
  }

  TFileResult RemoveFile(const std::filesystem::path& Path) override {
    if (::unlink(Path.c_str()) != 0 && errno != ENOENT) return LastError();
    return TFileResult::Success();
  }

  TFolderListing ListFiles(const std::filesystem::path& Folder) override {
    TFolderListing listing;
    std::error_code error;
    for (std::filesystem::directory_iterator it(Folder, error), end; !error && it != end; it.increment(error)) {
      std::error_code kind;
      if (it->is_regular_file(kind)) listing.Names.push_back(it->path().filename());
    }
    if (error) listing = {false, {}, Utf8ToUtf16(error.message())};
    return listing;
  }

private:
  // Makes the rename itself durable; a failure here changes nothing for the caller.
  static void SyncFolder(const std::filesystem::path& folder) {
    TDescriptor directory(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.Valid()) ::fsync(directory.Get());
  }
};

}  // namespace

std::unique_ptr<TFileSystem> CreateFileSystem() { return std::make_unique<TNativeFileSystem>(); }
