#pragma once
// Changes that could not be written to the data folder at exit are not dropped: their
// documents go to a folder of their own under the recovery folder, and the next start
// says where they are (once).
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/FileSystem.h"

struct TRecoveryFile {
  std::filesystem::path Name;  // the file's name in the data folder
  std::string Bytes;
};

// Writes the files into Root / Stamp (a new folder; Stamp names the moment, "20261217-0930")
// and leaves the note Root / (Stamp + ".unreported") for the next start. The folder, or
// why nothing could be kept.
struct TRecoveryResult {
  bool Ok = false;
  std::filesystem::path Folder;
  std::u16string Error;
};
TRecoveryResult WriteRecoveryCopy(TFileSystem& FileSystem, const std::filesystem::path& Root, const std::string& Stamp,
                                  const std::vector<TRecoveryFile>& Files);

// The recovery folders whose notes are still there, removing the notes: each is told once.
std::vector<std::filesystem::path> TakeUnreportedRecoveries(TFileSystem& FileSystem, const std::filesystem::path& Root);
