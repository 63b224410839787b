/*
 * Saves documents into a fresh folder and drops an empty note beside it, named after that folder,
 * so that a later call can turn each note it removes back into the folder to report.
 */
#include "persistence/RecoveryCopy.h"

#include <algorithm>

namespace {
constexpr std::string_view NoteSuffix = ".unreported";
}

TRecoveryResult WriteRecoveryCopy(TFileSystem& FileSystem, const std::filesystem::path& Root, const std::string& Stamp,
                                  const std::vector<TRecoveryFile>& Files) {
  TRecoveryResult result;
  // A second exit within the same minute gets a folder of its own.
  std::filesystem::path folder = Root / Stamp;
  // With "20261217-0930" taken, "20261217-0930-2" is tried next; a folder that cannot be looked at
  // counts as taken.
  for (int number = 2; FileSystem.Status(folder).Kind != TPathStatus::Missing && number < 100; ++number) {
    folder = Root / (Stamp + "-" + std::to_string(number));
  }
  if (TFileResult made = FileSystem.MakeDirectories(folder); !made.Ok) return {false, {}, std::move(made.Error)};
  for (const TRecoveryFile& file : Files) {
    if (TFileResult written = FileSystem.WriteFileAtomically(folder / file.Name, file.Bytes); !written.Ok) {
      return {false, folder, std::move(written.Error)};
    }
  }
  // The note comes after all the files, so a copy that failed partway leaves none.
  std::filesystem::path note = folder;
  note += NoteSuffix;
  FileSystem.WriteFileAtomically(note, {});
  return {true, folder, {}};
}

std::vector<std::filesystem::path> TakeUnreportedRecoveries(TFileSystem& FileSystem, const std::filesystem::path& Root) {
  std::vector<std::filesystem::path> folders;
  TFolderListing listing = FileSystem.ListFiles(Root);
  std::sort(listing.Names.begin(), listing.Names.end());
  for (const std::filesystem::path& name : listing.Names) {
    const std::u16string text = name.u16string();
    const std::u16string suffix(NoteSuffix.begin(), NoteSuffix.end());
    if (text.size() <= suffix.size() || !text.ends_with(suffix)) continue;
    // A folder is told only once its note is gone, otherwise a later call would tell it again.
    // "20261217-0930.unreported" loses 11 characters and gives "20261217-0930".
    if (FileSystem.RemoveFile(Root / name).Ok) folders.push_back(Root / text.substr(0, text.size() - suffix.size()));
  }
  return folders;
}
