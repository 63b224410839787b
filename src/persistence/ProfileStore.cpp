#include "persistence/ProfileStore.h"

#include <algorithm>
#include <optional>
#include <string>

#include "persistence/XMLGroups.h"
#include "persistence/XMLProfile.h"

namespace {

std::u16string Text(const std::string& Ascii) { return Utf8ToUtf16(Ascii); }


// "{…}.xml": the name the store gives a profile file; the identifier it names.
std::optional<TGUID> ProfileFileID(const std::filesystem::path& Name) {
  const std::string text = Name.string();
  TGUID id{};
  if (text.size() != 42 || !text.ends_with(".xml") || !ParseGUID(std::string_view(text).substr(0, 38), id)) {
    return std::nullopt;
  }
  return id;
}

}  // namespace

bool ProfileExists(const THookProfileList& List, const TGUID& ID) {
  return std::any_of(List.FList.begin(), List.FList.end(), [&](const auto& profile) { return profile->m_ID == ID; });
}

TProfileStore::TProfileStore(TFileSystem& FileSystem, std::filesystem::path DataDir, TProfileIconSetter SetIcon)
    : FFileSystem(FileSystem), FDataDir(std::move(DataDir)), FSetIcon(std::move(SetIcon)) {}

std::filesystem::path TProfileStore::IndexPath() const { return FDataDir / "Groups.xml"; }

// The name is made from the parsed identifier, never from text in a document, so no
// entry of the index (or ID of an imported file) can name a file outside the data folder.
std::filesystem::path TProfileStore::ProfileFilePath(const TGUID& ID) const {
  return FDataDir / (FormatGUID(ID) + ".xml");
}

TProfileFileResult TProfileStore::LoadProfileFile(const std::filesystem::path& Path) const {
  TProfileFileResult result;
  if (!FFileSystem.FileExists(Path)) return result;
  TFileContents contents = ReadUnlessLocked(FFileSystem, Path, FLockRetry);
  if (!contents.Ok) {
    result.Error = contents.Error;
    result.Locked = contents.Locked;
    return result;
  }
  try {
    const TXMLProfileDocument document = LoadProfileDocument(std::move(contents.Bytes));
    result.Profile = ReadProfile(document.Root());
    if (!result.Profile) result.OtherVersion = document.Root().Version();
  } catch (const EXMLDocumentError& error) {
    // The document was parsed in place, so its bytes are no longer the file's: the
    // position is found in the file read again (and left out when that fails).
    result.Error = DescribeXMLError(error, FFileSystem.ReadWholeFile(Path).Bytes);
    return result;
  }
  if (result.Profile && FSetIcon) FSetIcon(*result.Profile);
  return result;
}

TFileResult TProfileStore::SaveProfileFile(const THookProfile& Profile, const std::filesystem::path& Path) const {
  return FFileSystem.WriteFileAtomically(Path, WriteProfile(Profile));
}

TProfileLoadReport TProfileStore::LoadAllProfiles(THookProfileList& List) {
  TProfileLoadReport report;
  if (std::optional<std::vector<TGUID>> ids = ReadIndex(report)) {
    FIndexOrder = std::move(*ids);
    std::vector<TGUID> seen;
    for (const TGUID& id : FIndexOrder) {
      // A repeated entry names the same file again: once is enough.
      if (std::find(seen.begin(), seen.end(), id) != seen.end()) continue;
      seen.push_back(id);
      LoadListedProfile(List, id, ProfileFilePath(id), report);
    }
    // An index without the default profile would otherwise have its file written over by
    // a fresh default profile at exit.
    if (std::find(seen.begin(), seen.end(), DefaultProfileID) == seen.end()) {
      LoadListedProfile(List, DefaultProfileID, ProfileFilePath(DefaultProfileID), report);
    }
  } else {
    RebuildFromFolder(List, report);
  }
  return report;
}

std::optional<std::vector<TGUID>> TProfileStore::ReadIndex(TProfileLoadReport& Report) {
  const std::filesystem::path path = IndexPath();
  if (!FFileSystem.FileExists(path)) return std::nullopt;
  const TFileContents contents = ReadUnlessLocked(FFileSystem, path, FLockRetry);
  if (!contents.Ok && contents.Locked) {
    // Written at exit it would list only this run's profiles; the next start reads it.
    FIndexLeftInPlace = true;
    Report.Unreadable.push_back({path, LockedFileReason(contents.Error), {}, {}});
    return std::nullopt;
  }
  std::u16string reason = contents.Error;
  std::string suffix = ".unreadable";
  if (contents.Ok) {
    try {
      const TXMLGroupsDocument document = LoadGroupsDocument(contents.Bytes);
      if (std::optional<std::vector<TGUID>> ids = ReadGroups(document.Root())) return ids;
      reason = VersionReason(document.Root().Version());
      suffix = ".other-version";
    } catch (const EXMLDocumentError& error) {
      reason = DescribeXMLError(error, contents.Bytes);
    }
  }
  // The index is written anew at exit. Moved aside under a name that says why, the old
  // one keeps the identifiers it listed, in their order.
  Report.Unreadable.push_back(KeepFileAside(FFileSystem, path, std::move(reason), suffix));
  FIndexLeftInPlace = Report.Unreadable.back().KeptAs.empty();
  return std::nullopt;
}

void TProfileStore::LoadListedProfile(THookProfileList& List, const TGUID& ID, const std::filesystem::path& Path,
                                      TProfileLoadReport& Report) {
  TProfileFileResult file = LoadProfileFile(Path);
  if (file.Locked) return LeaveInPlace(ID, Path, LockedFileReason(file.Error), Report);
  // Moved aside, an unreadable file cannot be written over at exit, neither by a new
  // default profile nor by an imported profile with the same identifier.
  if (!file.Error.empty()) return KeepAside(ID, Path, std::move(file.Error), ".unreadable", Report);
  if (file.OtherVersion) {
    // A later program's file stays for that program; only the default profile's name is
    // needed now, by the fresh default profile that takes its place.
    if (ID == DefaultProfileID) return KeepAside(ID, Path, VersionReason(*file.OtherVersion), ".other-version", Report);
    return LeaveInPlace(ID, Path, VersionReason(*file.OtherVersion), Report);
  }
  if (!file.Profile) return;  // no file: nothing to keep
  if (ProfileExists(List, file.Profile->m_ID)) {
    // Both would be saved to one file at exit. The first stays; this file is kept.
    const std::string reason = "The file holds the identifier " + FormatGUID(file.Profile->m_ID) +
                               " of a profile read before it; it is kept aside.";
    return KeepAside(file.Profile->m_ID, Path, Text(reason), ".duplicate", Report);
  }
  List.Append(std::move(file.Profile));
}

void TProfileStore::RebuildFromFolder(THookProfileList& List, TProfileLoadReport& Report) {
  std::vector<std::filesystem::path> names = FFileSystem.ListFiles(FDataDir);
  // The first of two files with one identifier is kept: the order must not be the
  // folder's whim.
  std::sort(names.begin(), names.end());
  THookProfileList found;
  for (const std::filesystem::path& name : names) {
    if (const std::optional<TGUID> id = ProfileFileID(name)) LoadListedProfile(found, *id, FDataDir / name, Report);
  }
  std::stable_sort(found.FList.begin(), found.FList.end(), [](const auto& a, const auto& b) {
    const bool aDefault = a->m_ID == DefaultProfileID, bDefault = b->m_ID == DefaultProfileID;
    if (aDefault != bDefault) return bDefault;
    if (a->m_Name != b->m_Name) return a->m_Name < b->m_Name;
    return FormatGUID(a->m_ID) < FormatGUID(b->m_ID);
  });
  for (auto& profile : found.FList) List.Append(std::move(profile));
}

void TProfileStore::KeepAside(const TGUID& ID, const std::filesystem::path& Path, std::u16string Reason,
                              const std::string& Suffix, TProfileLoadReport& Report) {
  Report.Unreadable.push_back(KeepFileAside(FFileSystem, Path, std::move(Reason), Suffix));
  if (Report.Unreadable.back().KeptAs.empty()) FLeftInPlace.push_back({ID, Path});
}

void TProfileStore::LeaveInPlace(const TGUID& ID, const std::filesystem::path& Path, std::u16string Reason,
                                 TProfileLoadReport& Report) {
  Report.Unreadable.push_back({Path, std::move(Reason), {}, {}});
  FLeftInPlace.push_back({ID, Path});
}

bool TProfileStore::IsLeftInPlace(const std::filesystem::path& Path) const {
  return std::any_of(FLeftInPlace.begin(), FLeftInPlace.end(), [&](const TLeftInPlace& file) { return file.Path == Path; });
}

// A profile whose file was left in place stays listed, so that the next start tries it
// again: after the profile the index had before it, or else before the default profile
// (which stays last).
void TProfileStore::ListAgain(std::vector<TGUID>& IDs, const TGUID& ID) const {
  const auto has = [&](const TGUID& id) { return std::find(IDs.begin(), IDs.end(), id) != IDs.end(); };
  if (has(ID)) return;
  auto at = IDs.empty() ? IDs.end() : IDs.end() - 1;
  const auto listed = std::find(FIndexOrder.begin(), FIndexOrder.end(), ID);
  if (listed != FIndexOrder.end()) {
    const auto before = std::find_if(std::make_reverse_iterator(listed), FIndexOrder.rend(), has);
    at = before == FIndexOrder.rend() ? IDs.begin() : std::find(IDs.begin(), IDs.end(), *before) + 1;
  }
  if (at == IDs.end() && !IDs.empty() && IDs.back() == DefaultProfileID) --at;
  IDs.insert(at, ID);
}

std::unique_ptr<THookProfile> TProfileStore::NewDefaultProfile(const std::u16string& Name) const {
  auto profile = std::make_unique<THookProfile>();
  profile->m_ID = DefaultProfileID;
  profile->m_Name = Name;
  if (FSetIcon) FSetIcon(*profile);
  return profile;
}

void TProfileStore::EnsureDefaultProfile(THookProfileList& List, const std::u16string& DefaultName) const {
  auto& profiles = List.FList;
  const auto found = std::find_if(profiles.begin(), profiles.end(),
                                  [](const auto& profile) { return profile->m_ID == DefaultProfileID; });
  if (found == profiles.end()) {
    List.Append(NewDefaultProfile(DefaultName));
    return;
  }
  std::rotate(found, found + 1, profiles.end());
  for (int32_t i = 0; i < List.FCount; ++i) profiles[static_cast<std::size_t>(i)]->m_Index = i;
  // The stored name is not used: the default profile is named in the language of this run.
  profiles.back()->m_Name = DefaultName;
}

TProfileSaveReport TProfileStore::SaveAllProfiles(const THookProfileList& List) const {
  TProfileSaveReport report;
  if (TFileResult made = FFileSystem.MakeDirectories(FDataDir); !made.Ok) {
    report.Failed.push_back({FDataDir, std::move(made.Error)});
    return report;
  }
  std::vector<TGUID> ids;
  for (const auto& profile : List.FList) {
    const std::filesystem::path path = ProfileFilePath(profile->m_ID);
    if (std::find(ids.begin(), ids.end(), profile->m_ID) != ids.end()) {
      report.Failed.push_back({path, Text("Another profile of the list has the same identifier and was saved there.")});
      continue;
    }
    ids.push_back(profile->m_ID);
    if (IsLeftInPlace(path)) {
      report.Unwritten.push_back(path);
      continue;
    }
    if (TFileResult saved = SaveProfileFile(*profile, path); !saved.Ok) {
      report.Failed.push_back({path, std::move(saved.Error)});
    }
  }
  for (const TLeftInPlace& file : FLeftInPlace) ListAgain(ids, file.ID);
  if (FIndexLeftInPlace) {
    report.Unwritten.push_back(IndexPath());
    return report;
  }
  if (TFileResult saved = FFileSystem.WriteFileAtomically(IndexPath(), WriteGroups(ids).SaveToBytes()); !saved.Ok) {
    report.Failed.push_back({IndexPath(), std::move(saved.Error)});
  }
  return report;
}

TFileResult TProfileStore::ExportProfile(const THookProfile& Profile, const std::filesystem::path& Path) const {
  return SaveProfileFile(Profile, Path);
}

TImportResult TProfileStore::ImportProfile(THookProfileList& List, const std::filesystem::path& Path,
                                           const std::function<TImportChoice()>& Ask,
                                           const TNewProfileID& NewID) const {
  TProfileFileResult file = LoadProfileFile(Path);
  if (!file.Profile) return {TImportResult::Unreadable, nullptr, std::move(file.Error)};
  THookProfile* imported = file.Profile.get();
  if (ProfileExists(List, imported->m_ID)) {
    switch (Ask()) {
      case TImportChoice::Skip:
        return {TImportResult::Skipped, nullptr, {}};
      case TImportChoice::Replace:
        List.Replace(file.Profile);
        return {TImportResult::Replaced, imported, {}};
      case TImportChoice::KeepBoth:
        imported->m_ID = NewID();
        break;
    }
  } else if (IsLeftInPlace(ProfileFilePath(imported->m_ID))) {
    imported->m_ID = NewID();
  }
  List.Insert(std::move(file.Profile));
  return {TImportResult::Inserted, imported, {}};
}
