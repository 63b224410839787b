#include "persistence/ProfileStore.h"

#include <algorithm>
#include <optional>
#include <string>

#include "persistence/XMLGroups.h"
#include "persistence/XMLProfile.h"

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
  const TFileContents contents = FFileSystem.ReadWholeFile(Path);
  if (!contents.Ok) {
    result.Error = contents.Error;
    return result;
  }
  try {
    result.Profile = ReadProfile(LoadProfileDocument(contents.Bytes).Root());
  } catch (const EXMLDocumentError& error) {
    result.Error = DescribeXMLError(error, contents.Bytes);
    return result;
  }
  if (result.Profile && FSetIcon) FSetIcon(*result.Profile);
  return result;
}

TFileResult TProfileStore::SaveProfileFile(const THookProfile& Profile, const std::filesystem::path& Path) const {
  return FFileSystem.WriteFileAtomically(Path, WriteProfile(Profile).SaveToBytes());
}

TProfileLoadReport TProfileStore::LoadAllProfiles(THookProfileList& List) {
  TProfileLoadReport report;
  const std::filesystem::path indexPath = IndexPath();
  if (!FFileSystem.FileExists(indexPath)) return report;

  const TFileContents contents = FFileSystem.ReadWholeFile(indexPath);
  std::u16string reason = contents.Ok ? std::u16string() : contents.Error;
  std::optional<std::vector<TGUID>> ids;
  if (contents.Ok) {
    try {
      ids = ReadGroups(LoadGroupsDocument(contents.Bytes).Root());
    } catch (const EXMLDocumentError& error) {
      reason = DescribeXMLError(error, contents.Bytes);
    }
  }
  if (!reason.empty()) {
    // The index is written anew at exit and would then list only what could be read.
    // Moved aside under a name that says why, it keeps the identifiers it listed, in
    // their order, so the user can recover those profiles.
    FIndexLeftInPlace = !KeepAside(indexPath, std::move(reason), report);
    // No profile is listed now, yet the default profile's file is still there under its
    // fixed name, and the new empty default profile would be written over it at exit.
    // Reading it keeps it.
    LoadListedProfile(List, DefaultProfileID, report);
    return report;
  }
  if (!ids) return report;  // version not 1: ignored, a new index is written at exit
  for (const TGUID& id : *ids) LoadListedProfile(List, id, report);
  return report;
}

void TProfileStore::LoadListedProfile(THookProfileList& List, const TGUID& ID, TProfileLoadReport& Report) {
  const std::filesystem::path path = ProfileFilePath(ID);
  TProfileFileResult file = LoadProfileFile(path);
  if (file.Profile) {
    List.Append(std::move(file.Profile));
    return;
  }
  if (file.Error.empty()) return;  // missing, or not version 1: skipped without a word
  // Moved aside, the file cannot be written over at exit, neither by a new default
  // profile nor by an imported profile with the same identifier.
  if (!KeepAside(path, std::move(file.Error), Report)) FProfilesLeftInPlace.push_back(ID);
  // A new default profile stands in for an unreadable one, at the place the index gave
  // it: the default-profile rule then judges the index's order, and the profiles that
  // could be read are kept.
  if (ID == DefaultProfileID) List.Append(NewDefaultProfile({}));
}

bool TProfileStore::KeepAside(const std::filesystem::path& Path, std::u16string Reason, TProfileLoadReport& Report) {
  Report.Unreadable.push_back(KeepFileAside(FFileSystem, Path, std::move(Reason)));
  return !Report.Unreadable.back().KeptAs.empty();
}

std::unique_ptr<THookProfile> TProfileStore::NewDefaultProfile(const std::u16string& Name) const {
  auto profile = std::make_unique<THookProfile>();
  profile->m_ID = DefaultProfileID;
  profile->m_Name = Name;
  if (FSetIcon) FSetIcon(*profile);
  return profile;
}

void TProfileStore::EnsureDefaultProfile(THookProfileList& List, const std::u16string& DefaultName) const {
  if (List.FCount > 0 && List.Get(List.FCount - 1).m_ID != DefaultProfileID) List.Clear();
  // The stored name is not used: the default profile is named in the language of this run.
  if (List.FCount > 0) List.Get(List.FCount - 1).m_Name = DefaultName;
  else List.Append(NewDefaultProfile(DefaultName));
}

TProfileSaveReport TProfileStore::SaveAllProfiles(const THookProfileList& List) const {
  TProfileSaveReport report;
  if (TFileResult made = FFileSystem.MakeDirectories(FDataDir); !made.Ok) {
    report.Failed.push_back({FDataDir, std::move(made.Error)});
    return report;
  }
  const auto leftInPlace = [&](const TGUID& id) {
    return std::find(FProfilesLeftInPlace.begin(), FProfilesLeftInPlace.end(), id) != FProfilesLeftInPlace.end();
  };
  std::vector<TGUID> ids;
  for (const auto& profile : List.FList) {
    ids.push_back(profile->m_ID);
    const std::filesystem::path path = ProfileFilePath(profile->m_ID);
    if (leftInPlace(profile->m_ID)) {
      report.Unwritten.push_back(path);
      continue;
    }
    if (TFileResult saved = SaveProfileFile(*profile, path); !saved.Ok) {
      report.Failed.push_back({path, std::move(saved.Error)});
    }
  }
  // A profile whose file could be neither read nor moved aside stays listed, before the
  // default profile (which stays last), so that the next start tries it again.
  for (const TGUID& id : FProfilesLeftInPlace) {
    if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.insert(ids.empty() ? ids.end() : ids.end() - 1, id);
  }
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
                                           const std::function<bool()>& KeepExisting) const {
  TProfileFileResult file = LoadProfileFile(Path);
  if (!file.Profile) return {TImportResult::Unreadable, nullptr, std::move(file.Error)};
  THookProfile* imported = file.Profile.get();
  if (ProfileExists(List, imported->m_ID)) {
    if (KeepExisting()) return {TImportResult::KeptExisting, nullptr, {}};
    List.Replace(file.Profile);
    return {TImportResult::Replaced, imported, {}};
  }
  List.Insert(std::move(file.Profile));
  return {TImportResult::Inserted, imported, {}};
}
