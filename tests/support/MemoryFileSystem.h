#pragma once
// A file system in memory for the store's tests: files by full path, and the faults of a
// real disk on demand (a file another program holds, a write that fails, a file that
// cannot be moved).
#include <algorithm>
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
  // Paths (files or folders, and everything under them) that cannot be looked at, as a
  // network path that is down or a folder closed to us; the text is the system's.
  std::map<std::filesystem::path, std::u16string> Unreachable;
  // Folders that exist without holding a file.
  std::set<std::filesystem::path> Folders;
  bool RenamesFail = false;
  int Reads = 0;

  TPathStatus Status(const std::filesystem::path& Path) override {
    if (const std::u16string* error = UnreachableError(Path)) return {TPathStatus::Unreachable, *error};
    if (Files.contains(Path)) return {TPathStatus::File, {}};
    if (Folders.contains(Path)) return {TPathStatus::Folder, {}};
    for (const auto& [file, bytes] : Files) {
      for (std::filesystem::path folder = file.parent_path(); !folder.empty() && folder != folder.root_path();
           folder = folder.parent_path()) {
        if (folder == Path) return {TPathStatus::Folder, {}};
      }
    }
    return {};
  }
  TFileContents ReadWholeFile(const std::filesystem::path& Path) override {
    ++Reads;
    if (const std::u16string* error = UnreachableError(Path)) return {false, {}, *error, true};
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
    if (const std::u16string* error = UnreachableError(Path)) return TFileResult::Failure(*error);
    Files[Path] = std::string(Bytes);
    return TFileResult::Success();
  }
  TFileResult MakeDirectories(const std::filesystem::path& Path) override {
    if (const std::u16string* error = UnreachableError(Path)) return TFileResult::Failure(*error);
    Folders.insert(Path);
    return TFileResult::Success();
  }
  TFileResult RenameFile(const std::filesystem::path& From, const std::filesystem::path& To) override {
    if (RenamesFail) return TFileResult::Failure(u"Access is denied.");
    if (const std::u16string* error = UnreachableError(From)) return TFileResult::Failure(*error);
    if (Files.contains(To) || !Files.contains(From)) return TFileResult::Failure(u"Cannot create a file when that file already exists.");
    Files[To] = std::move(Files[From]);
    Files.erase(From);
    return TFileResult::Success();
  }
  TFileResult RemoveFile(const std::filesystem::path& Path) override {
    if (const std::u16string* error = UnreachableError(Path)) return TFileResult::Failure(*error);
    Files.erase(Path);
    return TFileResult::Success();
  }
  TFolderListing ListFiles(const std::filesystem::path& Folder) override {
    if (const std::u16string* error = UnreachableError(Folder)) return {false, {}, *error};
    TFolderListing listing;
    // Newest name first, as a folder may list them: the store must not depend on it.
    for (auto it = Files.rbegin(); it != Files.rend(); ++it) {
      if (it->first.parent_path() == Folder) listing.Names.push_back(it->first.filename());
    }
    return listing;
  }

private:
  const std::u16string* UnreachableError(const std::filesystem::path& Path) const {
    for (const auto& [away, error] : Unreachable) {
      const auto [end, rest] = std::mismatch(away.begin(), away.end(), Path.begin(), Path.end());
      if (end == away.end()) return &error;
    }
    return nullptr;
  }
};
