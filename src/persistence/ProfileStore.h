#pragma once
// The profile store: keeps the profile list and the files in the data folder in step.
// Everything is read once at start-up (LoadAllProfiles, then EnsureDefaultProfile) and
// written once at exit (SaveAllProfiles); in between only an export writes a file. No
// operation ever deletes a file: a profile removed from the list keeps its file, unlisted.
//
// Files in the data folder: Groups.xml (the index, XMLGroups) and one profile document
// per profile named after its identifier, "{…}.xml" (XMLProfile).
//
// The store never shows anything: it returns what went wrong, and the caller (start-up,
// the main window) tells the user with its own texts.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/ProfileDefines.h"
#include "persistence/UnreadableFile.h"
#include "platform/FileSystem.h"

// Gives a profile its picture after it has been read or created (the icon rule belongs
// to the image resources). May be empty: profiles then have no icon.
using TProfileIconSetter = std::function<void(THookProfile&)>;

// What LoadProfileFile found at a path.
struct TProfileFileResult {
  std::unique_ptr<THookProfile> Profile;  // null: no profile
  // When Profile is null: empty when there is no file or its version is not 1; otherwise
  // why the file is not a readable profile document (the system's text, or the reader's
  // message with line and column).
  std::u16string Error;
};

// What the caller tells the user, once, after start-up. Empty when all went well.
struct TProfileLoadReport {
  std::vector<TUnreadableFile> Unreadable;
};

struct TFileFailure {
  std::filesystem::path Path;
  std::u16string Error;  // the system's text
};

struct TProfileSaveReport {
  std::vector<TFileFailure> Failed;              // the old file, if any, is intact
  std::vector<std::filesystem::path> Unwritten;  // left alone: unreadable at start-up and still in place
};

// One file of an import.
struct TImportResult {
  enum TOutcome { Unreadable, Inserted, Replaced, KeptExisting };
  TOutcome Outcome = Unreadable;
  THookProfile* Profile = nullptr;  // Inserted or Replaced: the imported profile, now in the list
  std::u16string Error;             // Unreadable: as TProfileFileResult::Error (empty when missing or not version 1)
};

bool ProfileExists(const THookProfileList& List, const TGUID& ID);

class TProfileStore {
public:
  // DataDir: the folder of Groups.xml and the profile documents. The file system must
  // outlive the store.
  TProfileStore(TFileSystem& FileSystem, std::filesystem::path DataDir, TProfileIconSetter SetIcon = {});

  std::filesystem::path IndexPath() const;
  // DataDir joined with the braced upper-case identifier and ".xml".
  std::filesystem::path ProfileFilePath(const TGUID& ID) const;

  // The profile in the file at Path, with its icon (see TProfileFileResult).
  TProfileFileResult LoadProfileFile(const std::filesystem::path& Path) const;
  // Writes the profile's document to Path atomically, replacing any file there.
  TFileResult SaveProfileFile(const THookProfile& Profile, const std::filesystem::path& Path) const;

  // Appends every profile the index lists and that can be read, in index order. Files
  // that cannot be read never stop start-up: they are moved aside (…".unreadable") and
  // listed in the report. Call once, on an empty list, then EnsureDefaultProfile.
  TProfileLoadReport LoadAllProfiles(THookProfileList& List);
  // Makes the default profile the last entry: when the last profile read is another one,
  // every profile read is dropped (their files stay); then the default profile, read or
  // created, is named DefaultName (the language text "Default Profile").
  void EnsureDefaultProfile(THookProfileList& List, const std::u16string& DefaultName) const;
  // Writes every profile's file, then the index, in list order. A failure does not stop
  // the rest.
  TProfileSaveReport SaveAllProfiles(const THookProfileList& List) const;

  // Export: the profile's document, exactly as the store keeps it.
  TFileResult ExportProfile(const THookProfile& Profile, const std::filesystem::path& Path) const;
  // Import of one chosen file. When the list holds a profile with the same identifier,
  // KeepExisting is asked (the main window's question): true leaves the list as it is,
  // false replaces that profile in place. A new profile goes to the front of the list.
  TImportResult ImportProfile(THookProfileList& List, const std::filesystem::path& Path,
                              const std::function<bool()>& KeepExisting) const;

private:
  std::unique_ptr<THookProfile> NewDefaultProfile(const std::u16string& Name) const;
  void LoadListedProfile(THookProfileList& List, const TGUID& ID, TProfileLoadReport& Report);
  bool KeepAside(const std::filesystem::path& Path, std::u16string Reason, TProfileLoadReport& Report);

  TFileSystem& FFileSystem;
  std::filesystem::path FDataDir;
  TProfileIconSetter FSetIcon;
  // Unreadable files that could not be moved aside: never written over, and their
  // profiles stay listed in the index so that a later start tries them again.
  std::vector<TGUID> FProfilesLeftInPlace;
  bool FIndexLeftInPlace = false;
};
