#pragma once
// A file system in memory for the store's tests: files by full path, and the faults of a
// real disk on demand (a file another program holds, a write that fails, a file that
// cannot be moved).
#include <map>
#include <set>
#include <string>

#include "platform/FileSystem.h"

class TMemoryFileSystem final : public TFileSystem {
public:
  std::map<std::filesystem::path, std::string> Files;
  // Reads of these fail as a sharing violation; the count is how many more times (-1: always).
  std::map<std::filesystem::path, int> Locked;
  // Writes of these fail with the text given.
  std::map<std::filesystem::path, std::u16string> FailingWrites;
  bool RenamesFail = false;
  int Reads = 0;

  bool FileExists(const std::filesystem::path& Path) override { return Files.contains(Path); }
  TFileContents ReadWholeFile(const std::filesystem::path& Path) override {
    ++Reads;
    if (auto locked = Locked.find(Path); locked != Locked.end() && locked->second != 0) {
      if (locked->second > 0) --locked->second;
      return {false, {}, u"The process cannot access the file because it is being used by another process.", true};
    }
    const auto file = Files.find(Path);
    if (file == Files.end()) return {false, {}, u"The system cannot find the file specified.", false};
    return {true, file->second, {}, false};
  }
  TFileResult WriteFileAtomically(const std::filesystem::path& Path, std::string_view Bytes) override {
    if (const auto failing = FailingWrites.find(Path); failing != FailingWrites.end()) {
      return TFileResult::Failure(failing->second);
    }
    Files[Path] = std::string(Bytes);
    return TFileResult::Success();
  }
  TFileResult MakeDirectories(const std::filesystem::path&) override { return TFileResult::Success(); }
  TFileResult RenameFile(const std::filesystem::path& From, const std::filesystem::path& To) override {
    if (RenamesFail) return TFileResult::Failure(u"Access is denied.");
    if (Files.contains(To) || !Files.contains(From)) return TFileResult::Failure(u"Cannot create a file when that file already exists.");
    Files[To] = std::move(Files[From]);
    Files.erase(From);
    return TFileResult::Success();
  }
  std::vector<std::filesystem::path> ListFiles(const std::filesystem::path& Folder) override {
    std::vector<std::filesystem::path> names;
    // Newest name first, as a folder may list them: the store must not depend on it.
    for (auto it = Files.rbegin(); it != Files.rend(); ++it) {
      if (it->first.parent_path() == Folder) names.push_back(it->first.filename());
    }
    return names;
  }
};
