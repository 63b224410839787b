#include "persistence/ProfileStore.h"

#include <algorithm>
#include <optional>
#include <string>

#include "persistence/XMLGroups.h"
#include "persistence/XMLProfile.h"

namespace {

std::u16string Text(std::string_view Ascii) { return Utf8ToUtf16(Ascii); }

// Where a run that could not replace the index leaves its own.
constexpr std::string_view PendingIndexName = "Groups.pending.xml";

constexpr std::string_view FolderAwayText =
    "Tapwell does not write over the files in this folder that it could not read; it keeps them in "
    "the list of profiles.";
constexpr std::string_view UnknownValuesText =
    "The file holds values this version of Tapwell does not know (it may come from a later version): "
    "it is kept aside.";

// Whether a file name is valid UTF-16 (a name with a lone surrogate is not, and can neither
// be converted nor be one of ours).
bool IsText(const std::filesystem::path& Name) {
  const auto& units = Name.native();
  if (sizeof(units[0]) != 2) return true;  // bytes: any name converts
  const auto unit = [&](std::size_t i) { return static_cast<uint32_t>(units[i]) & 0xFFFFu; };
  for (std::size_t i = 0; i < units.size(); ++i) {
    if (unit(i) >= 0xD800 && unit(i) <= 0xDBFF && i + 1 < units.size() && unit(i + 1) >= 0xDC00 &&
        unit(i + 1) <= 0xDFFF) {
      ++i;
    } else if (unit(i) >= 0xD800 && unit(i) <= 0xDFFF) {
      return false;
    }
  }
  return true;
}

// The name's characters when they are all ASCII (every name the store makes is).
std::optional<std::string> AsciiName(const std::filesystem::path& Name) {
  std::string ascii;
  for (const auto unit : Name.native()) {
    if (static_cast<uint32_t>(unit) > 0x7F) return std::nullopt;
    ascii += static_cast<char>(unit);
  }
  return ascii;
}

// "{…}.xml": the name the store gives a profile file; the identifier it names.
std::optional<TGUID> ProfileFileID(const std::filesystem::path& Name) {
  const std::optional<std::string> text = AsciiName(Name);
  TGUID id{};
  if (!text || text->size() != 42 || !text->ends_with(".xml") || !ParseGUID(std::string_view(*text).substr(0, 38), id)) {
    return std::nullopt;
  }
  return id;
}

// "<name>.<process>-<number>.tmp": the temporary file of an atomic write.
bool IsAtomicWriteLeftover(const std::filesystem::path& Name) {
  const std::optional<std::string> text = AsciiName(Name);
  if (!text || !text->ends_with(".tmp")) return false;
  const std::string_view stem = std::string_view(*text).substr(0, text->size() - 4);
  const std::size_t dot = stem.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return false;
  const std::string_view number = stem.substr(dot + 1);
  const std::size_t dash = number.find('-');
  const auto digits = [](std::string_view part) {
    return !part.empty() && std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  return dash != std::string_view::npos && digits(number.substr(0, dash)) && digits(number.substr(dash + 1));
}

// Puts ID into IDs unless it is there: after the profile that comes before it in Order
// and is in IDs, or else before the default profile (which stays last).
void ListAgain(std::vector<TGUID>& IDs, const TGUID& ID, const std::vector<TGUID>& Order) {
  const auto has = [&](const TGUID& id) { return std::find(IDs.begin(), IDs.end(), id) != IDs.end(); };
  if (has(ID)) return;
  auto at = IDs.empty() ? IDs.end() : IDs.end() - 1;
  const auto listed = std::find(Order.begin(), Order.end(), ID);
  if (listed != Order.end()) {
    const auto before = std::find_if(std::make_reverse_iterator(listed), Order.rend(), has);
    at = before == Order.rend() ? IDs.begin() : std::find(IDs.begin(), IDs.end(), *before) + 1;
  }
  if (at == IDs.end() && !IDs.empty() && IDs.back() == DefaultProfileID) --at;
  IDs.insert(at, ID);
}

TSaveStep ProfileStep(TSaveStep::TKind Kind, std::filesystem::path Path, const TGUID& ID) {
  TSaveStep step;
  step.Kind = Kind;
  step.Path = std::move(Path);
  step.Profile = ID;
  return step;
}

// Every identifier of Order that IDs lacks, but the deleted ones, joins IDs in its place.
void MergeUnlisted(std::vector<TGUID>& IDs, const std::vector<TGUID>& Order, const std::vector<TGUID>& Deleted) {
  for (const TGUID& id : Order) {
    if (std::find(Deleted.begin(), Deleted.end(), id) == Deleted.end()) ListAgain(IDs, id, Order);
  }
}

}  // namespace

bool ProfileExists(const THookProfileList& List, const TGUID& ID) {
  return std::any_of(List.FList.begin(), List.FList.end(), [&](const auto& profile) { return profile->m_ID == ID; });
}

TProfileStore::TProfileStore(TFileSystem& FileSystem, std::filesystem::path DataDir, TProfileIconSetter SetIcon)
    : FFileSystem(FileSystem), FDataDir(std::move(DataDir)), FSetIcon(std::move(SetIcon)) {}

std::filesystem::path TProfileStore::IndexPath() const { return FDataDir / "Groups.xml"; }

std::filesystem::path TProfileStore::PendingIndexPath() const { return FDataDir / PendingIndexName; }

// The name is made from the parsed identifier, never from text in a document, so no
// entry of the index (or ID of an imported file) can name a file outside the data folder.
std::filesystem::path TProfileStore::ProfileFilePath(const TGUID& ID) const {
  return FDataDir / (FormatGUID(ID) + ".xml");
}

TProfileFileResult TProfileStore::LoadProfileFile(const std::filesystem::path& Path) const {
  TProfileFileResult result;
  const TPathStatus status = FFileSystem.Status(Path);
  if (status.Kind == TPathStatus::Unreachable) {
    result.Error = status.Error;
    result.Locked = true;
    return result;
  }
  if (status.Kind != TPathStatus::File) return result;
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
  } catch (const EXMLUnknownValue& error) {
    result.UnknownValues = DescribeXMLError(error, FFileSystem.ReadWholeFile(Path).Bytes);
    return result;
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
  const TPathStatus folder = FFileSystem.Status(FDataDir);
  if (folder.Kind != TPathStatus::Folder) {
    // Nothing read now; whatever turns up there later is kept by every save.
    FFolderUnread = true;
    if (folder.Kind == TPathStatus::Unreachable) {
      report.Unreadable.push_back({FDataDir, folder.Error + u"\n" + Text(FolderAwayText), {}, {}});
    }
    return report;
  }
  RemoveLeftoverTemporaryFiles();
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
    // a fresh default profile.
    if (std::find(seen.begin(), seen.end(), DefaultProfileID) == seen.end()) {
      LoadListedProfile(List, DefaultProfileID, ProfileFilePath(DefaultProfileID), report);
    }
  } else {
    // No index was read: one that turns up later (a folder that was being restored or
    // synchronised) lists profiles this run never saw.
    FFolderUnread = true;
    RebuildFromFolder(List, report);
  }
  for (const auto& profile : List.FList) FKnown.push_back(profile->m_ID);
  return report;
}

// Temporary files of an atomic write ("name.<process>-<number>.tmp") that a crash left
// behind. Only one copy of the program runs, so none of them belongs to a live write.
void TProfileStore::RemoveLeftoverTemporaryFiles() {
  for (const std::filesystem::path& name : FFileSystem.ListFiles(FDataDir).Names) {
    if (IsAtomicWriteLeftover(name)) FFileSystem.RemoveFile(FDataDir / name);
  }
}

std::optional<std::vector<TGUID>> TProfileStore::ReadIndex(TProfileLoadReport& Report) {
  std::optional<std::vector<TGUID>> main = ReadMainIndex(Report);
  // A run that could not replace the index left its own beside it: it is the newer list,
  // and whatever the index in place lists besides stays.
  const std::filesystem::path pendingPath = PendingIndexPath();
  if (FFileSystem.Status(pendingPath).Kind != TPathStatus::File) return main;
  const TFileContents contents = FFileSystem.ReadWholeFile(pendingPath);
  std::optional<std::vector<TGUID>> pending;
  if (contents.Ok) {
    try {
      pending = ReadGroups(LoadGroupsDocument(contents.Bytes).Root());
    } catch (const EXMLDocumentError&) {
    }
  }
  if (!pending) return main;
  if (main) MergeUnlisted(*pending, *main, {});
  return pending;
}

std::optional<std::vector<TGUID>> TProfileStore::ReadMainIndex(TProfileLoadReport& Report) {
  const std::filesystem::path path = IndexPath();
  const TPathStatus status = FFileSystem.Status(path);
  if (status.Kind == TPathStatus::Missing) return std::nullopt;
  const TFileContents contents = status.Kind == TPathStatus::Unreachable
                                     ? TFileContents{false, {}, status.Error, true}
                                     : ReadUnlessLocked(FFileSystem, path, FLockRetry);
  if (!contents.Ok && contents.Locked) {
    // Written over, it would list only this run's profiles; the next start reads it.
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
  // The index is written anew. Moved aside under a name that says why, the old one keeps
  // the identifiers it listed, in their order.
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
  if (!file.UnknownValues.empty()) {
    return KeepAside(ID, Path, file.UnknownValues + u"\n" + Text(UnknownValuesText), ".unknown-values", Report);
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
  TFolderListing listing = FFileSystem.ListFiles(FDataDir);
  if (!listing.Ok) {
    FFolderUnread = true;
    Report.Unreadable.push_back({FDataDir, listing.Error + u"\n" + Text(FolderAwayText), {}, {}});
    return;
  }
  std::vector<std::filesystem::path>& names = listing.Names;
  // The first of two files with one identifier is kept: the order must not be the
  // folder's whim.
  std::sort(names.begin(), names.end());
  THookProfileList found;
  for (const std::filesystem::path& name : names) {
    if (!IsText(name)) {
      Report.Unreadable.push_back({FDataDir / name, Text("The file's name is not valid text: the file is skipped."), {}, {}});
    } else if (const std::optional<TGUID> id = ProfileFileID(name)) {
      LoadListedProfile(found, *id, FDataDir / name, Report);
    }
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

bool TProfileStore::IsKnown(const TGUID& ID) const {
  return std::find(FKnown.begin(), FKnown.end(), ID) != FKnown.end();
}

std::unique_ptr<THookProfile> TProfileStore::NewDefaultProfile(const std::u16string& Name) const {
  auto profile = std::make_unique<THookProfile>();
  profile->m_ID = DefaultProfileID;
  profile->m_Name = Name;
  if (FSetIcon) FSetIcon(*profile);
  return profile;
}

void TProfileStore::EnsureDefaultProfile(THookProfileList& List, const std::u16string& DefaultName) {
  auto& profiles = List.FList;
  const auto found = std::find_if(profiles.begin(), profiles.end(),
                                  [](const auto& profile) { return profile->m_ID == DefaultProfileID; });
  if (found == profiles.end()) {
    List.Append(NewDefaultProfile(DefaultName));
    FDefaultFresh = true;
    return;
  }
  std::rotate(found, found + 1, profiles.end());
  for (int32_t i = 0; i < List.FCount; ++i) profiles[static_cast<std::size_t>(i)]->m_Index = i;
  // The stored name is not used: the default profile is named in the language of this run.
  profiles.back()->m_Name = DefaultName;
}

TFileResult TProfileStore::CheckWritable() const {
  if (TFileResult made = FFileSystem.MakeDirectories(FDataDir); !made.Ok) return made;
  const std::filesystem::path probe = FDataDir / "Tapwell write check";
  const std::filesystem::path renamed = FDataDir / "Tapwell write check.renamed";
  // Written atomically, the probe is made and renamed once already; the second rename
  // and the removal are what a deleted profile's file and a leftover need.
  TFileResult result = FFileSystem.WriteFileAtomically(probe, "probe");
  if (result.Ok) result = FFileSystem.RenameFile(probe, renamed);
  FFileSystem.RemoveFile(probe);
  if (TFileResult removed = FFileSystem.RemoveFile(renamed); result.Ok) result = std::move(removed);
  return result;
}

void TProfileStore::MarkChanged(const TGUID& ID) {
  if (!WasEdited(ID)) FEdited.push_back(ID);
  Mark(ID);
}

void TProfileStore::Mark(const TGUID& ID) {
  if (std::find(FMarked.begin(), FMarked.end(), ID) == FMarked.end()) FMarked.push_back(ID);
}

bool TProfileStore::WasEdited(const TGUID& ID) const {
  return std::find(FEdited.begin(), FEdited.end(), ID) != FEdited.end();
}

void TProfileStore::MarkListChanged() { FListMarked = true; }

// The list's identifiers, with those whose files start-up left in place, each after the
// profile the index had before it.
std::vector<TGUID> TProfileStore::IndexEntries(const THookProfileList& List) const {
  std::vector<TGUID> ids;
  for (const auto& profile : List.FList) {
    if (std::find(ids.begin(), ids.end(), profile->m_ID) == ids.end()) ids.push_back(profile->m_ID);
  }
  for (const TLeftInPlace& file : FLeftInPlace) ListAgain(ids, file.ID, FIndexOrder);
  return ids;
}

TSaveJob TProfileStore::TakePendingSave(const THookProfileList& List) {
  TSaveJob job;
  std::vector<TGUID> saved;
  for (const auto& profile : List.FList) {
    const TGUID& id = profile->m_ID;
    const bool marked = std::find(FMarked.begin(), FMarked.end(), id) != FMarked.end();
    // The first of two profiles with one identifier owns the file.
    const bool repeated = std::find(saved.begin(), saved.end(), id) != saved.end();
    saved.push_back(id);
    if (!marked || repeated) continue;
    const std::filesystem::path path = ProfileFilePath(id);
    TSaveStep step = ProfileStep(TSaveStep::Write, path, id);
    if (IsLeftInPlace(path)) {
      step.Kind = TSaveStep::LeaveAlone;
    } else {
      step.Bytes = WriteProfile(*profile);
      if (id == DefaultProfileID && FDefaultFresh) step.Kind = TSaveStep::WriteIfAbsent;
    }
    job.push_back(std::move(step));
  }
  FMarked.clear();

  // Known profiles no longer in the list were deleted: their files are kept aside.
  std::vector<TGUID> deleted;
  for (const TGUID& id : FKnown) {
    if (!ProfileExists(List, id)) deleted.push_back(id);
  }
  for (const TGUID& id : deleted) {
    FKnown.erase(std::find(FKnown.begin(), FKnown.end(), id));
    FDeleted.push_back(id);
    TSaveStep keep = ProfileStep(TSaveStep::KeepAside, ProfileFilePath(id), id);
    keep.Suffix = ".deleted";
    job.push_back(std::move(keep));
    FListMarked = true;
  }
  if (FListMarked) {
    TSaveStep index;
    index.Kind = TSaveStep::WriteIndex;
    index.Path = IndexPath();
    index.IDs = IndexEntries(List);
    index.Deleted = FDeleted;
    index.MergeFromDisk = FFolderUnread;
    index.Beside = FIndexLeftInPlace;
    job.push_back(std::move(index));
    FListMarked = false;
  }
  return job;
}

namespace {

// The identifiers the index in place lists and the profile files of the folder: what a
// new index must keep when this run never read the folder.
std::vector<TGUID> ListedOnDisk(TFileSystem& FileSystem, const std::filesystem::path& IndexPath, bool& Readable) {
  std::vector<TGUID> ids;
  Readable = true;
  const TPathStatus status = FileSystem.Status(IndexPath);
  if (status.Kind == TPathStatus::File) {
    const TFileContents contents = FileSystem.ReadWholeFile(IndexPath);
    std::optional<std::vector<TGUID>> listed;
    if (contents.Ok) {
      try {
        listed = ReadGroups(LoadGroupsDocument(contents.Bytes).Root());
      } catch (const EXMLDocumentError&) {
      }
    }
    if (listed) ids = std::move(*listed);
    else Readable = false;
  } else if (status.Kind == TPathStatus::Unreachable) {
    Readable = false;
  }
  TFolderListing listing = FileSystem.ListFiles(IndexPath.parent_path());
  std::sort(listing.Names.begin(), listing.Names.end());
  for (const std::filesystem::path& name : listing.Names) {
    const std::optional<TGUID> id = IsText(name) ? ProfileFileID(name) : std::nullopt;
    if (id && std::find(ids.begin(), ids.end(), *id) == ids.end()) ids.push_back(*id);
  }
  return ids;
}

void WriteIndex(TFileSystem& FileSystem, const TSaveStep& Step, TProfileSaveReport& Report) {
  std::vector<TGUID> ids = Step.IDs;
  bool beside = Step.Beside;
  if (Step.MergeFromDisk) {
    bool readable = true;
    MergeUnlisted(ids, ListedOnDisk(FileSystem, Step.Path, readable), Step.Deleted);
    beside = beside || !readable;
  }
  const std::string bytes = WriteGroups(ids).SaveToBytes();
  const std::filesystem::path besidePath = Step.Path.parent_path() / PendingIndexName;
  if (!beside) {
    TFileResult saved = FileSystem.WriteFileAtomically(Step.Path, bytes);
    if (saved.Ok) {
      // The index in place now holds everything; an older list beside it would undo it.
      FileSystem.RemoveFile(besidePath);
      return;
    }
    Report.Failed.push_back({Step.Path, std::move(saved.Error)});
  }
  if (TFileResult saved = FileSystem.WriteFileAtomically(besidePath, bytes); saved.Ok) {
    Report.IndexBeside = true;
    if (!beside) Report.Failed.pop_back();
  } else {
    if (beside) Report.Failed.push_back({besidePath, std::move(saved.Error)});
    Report.IndexFailed = true;
  }
}

}  // namespace

TProfileSaveReport TProfileStore::ExecuteSave(TFileSystem& FileSystem, const TSaveJob& Job) {
  TProfileSaveReport report;
  const auto notSaved = [&](const TSaveStep& step) {
    if (step.Profile) report.NotSaved.push_back(*step.Profile);
  };
  if (!Job.empty()) {
    if (TFileResult made = FileSystem.MakeDirectories(Job.front().Path.parent_path()); !made.Ok) {
      report.Failed.push_back({Job.front().Path.parent_path(), std::move(made.Error)});
      for (const TSaveStep& step : Job) {
        if (step.Kind == TSaveStep::Write || step.Kind == TSaveStep::WriteIfAbsent) notSaved(step);
        if (step.Kind == TSaveStep::WriteIndex) report.IndexFailed = true;
      }
      return report;
    }
  }
  // Documents first, then the index that lists them, then the deleted profiles' files.
  for (const TSaveStep& step : Job) {
    if (step.Kind == TSaveStep::LeaveAlone) {
      report.Unwritten.push_back(step.Path);
      notSaved(step);
    } else if (step.Kind == TSaveStep::WriteIfAbsent && FileSystem.Status(step.Path).Kind != TPathStatus::Missing) {
      report.Unwritten.push_back(step.Path);
      notSaved(step);
    } else if (step.Kind == TSaveStep::Write || step.Kind == TSaveStep::WriteIfAbsent) {
      if (TFileResult saved = FileSystem.WriteFileAtomically(step.Path, step.Bytes); !saved.Ok) {
        report.Failed.push_back({step.Path, std::move(saved.Error)});
        notSaved(step);
      } else if (step.Profile) {
        report.Written.push_back(*step.Profile);
      }
    }
  }
  for (const TSaveStep& step : Job) {
    if (step.Kind == TSaveStep::WriteIndex) WriteIndex(FileSystem, step, report);
  }
  for (const TSaveStep& step : Job) {
    if (step.Kind != TSaveStep::KeepAside) continue;
    if (FileSystem.Status(step.Path).Kind == TPathStatus::Missing) continue;
    TUnreadableFile kept = KeepFileAside(FileSystem, step.Path, {}, step.Suffix);
    if (kept.KeptAs.empty()) report.Failed.push_back({step.Path, std::move(kept.KeepError)});
  }
  return report;
}

void TProfileStore::NoteSaveOutcome(const TProfileSaveReport& Report) {
  // Tried again with the next save; a file left alone stays alone.
  for (const TGUID& id : Report.NotSaved) {
    const std::filesystem::path path = ProfileFilePath(id);
    if (std::find(Report.Unwritten.begin(), Report.Unwritten.end(), path) == Report.Unwritten.end()) Mark(id);
  }
  if (Report.IndexFailed) FListMarked = true;
  for (const TGUID& id : Report.Written) {
    if (id == DefaultProfileID) FDefaultFresh = false;  // the file is this run's now
    if (!IsKnown(id)) FKnown.push_back(id);
  }
}

TProfileSaveReport TProfileStore::SaveAllProfiles(const THookProfileList& List) {
  for (const auto& profile : List.FList) Mark(profile->m_ID);
  MarkListChanged();
  TProfileSaveReport report = ExecuteSave(FFileSystem, TakePendingSave(List));
  NoteSaveOutcome(report);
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
