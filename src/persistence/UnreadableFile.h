#pragma once
// A document that cannot be read at start-up is never written over at exit: it is moved
// aside first, so that whatever the user had in it can still be recovered by hand. The
// profile store and the configuration share this.
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>

#include "platform/FileSystem.h"

// A file that could not be read at start-up.
struct TUnreadableFile {
  std::filesystem::path Path;    // the file as it was looked for
  std::u16string Reason;         // the system's text, or the reader's message with line and column
  std::filesystem::path KeptAs;  // where the file was moved to keep it; empty when it could not be moved
  std::u16string KeepError;      // why it could not be moved (it then stays in place, never written over)
};

// Why a document of another version (of a later program, most likely) is not read.
inline std::u16string VersionReason(int32_t Version) {
  return Utf8ToUtf16("The file's version is " + std::to_string(Version) + ", not 1: this program does not read it.");
}

// Moves the file at Path to Path + Suffix (".unreadable", or a word that says why it is
// kept). A file kept aside by an earlier start is never replaced: the next free name
// (".unreadable-2", …) is used.
inline TUnreadableFile KeepFileAside(TFileSystem& FileSystem, const std::filesystem::path& Path,
                                     std::u16string Reason, const std::string& Suffix = ".unreadable") {
  TUnreadableFile entry{Path, std::move(Reason), {}, {}};
  std::filesystem::path target;
  for (int number = 1; number <= 1000; ++number) {
    std::filesystem::path candidate = Path;
    candidate += number == 1 ? Suffix : Suffix + "-" + std::to_string(number);
    if (FileSystem.Status(candidate).Kind == TPathStatus::Missing) {
      target = std::move(candidate);
      break;
    }
  }
  TFileResult moved = target.empty() ? TFileResult::Failure(u"no free name to keep the file aside")
                                     : FileSystem.RenameFile(Path, target);
  if (moved.Ok) entry.KeptAs = std::move(target);
  else entry.KeepError = std::move(moved.Error);
  return entry;
}
