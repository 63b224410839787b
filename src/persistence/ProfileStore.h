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
//
// Nothing the user had is lost at start-up, whatever the folder holds:
// - a listed file that cannot be read is moved aside (…".unreadable") and reported;
// - a listed file held by another program (locked, access denied) is tried again briefly,
//   then left as it is, reported, never written over and kept in the index, so that the
//   next start reads it;
// - a listed profile file of another version is left as it is, reported and kept in the
//   index; the default profile's file is moved aside instead (…".other-version"), since a
//   fresh default profile takes its name;
// - a file holding the identifier of a profile read before it is moved aside
//   (…".duplicate") and reported: no two profiles ever save to one file;
// - the default profile, missing or not last, is put last (a fresh one when needed) and
//   the other profiles stay;
// - without a usable index (missing, of another version, unreadable) the list is rebuilt
//   from the profile files in the folder, "{…}.xml": by profile name (UTF-16 code-unit
//   order), then by identifier, the default profile last. An index of another version or
//   an unreadable one is moved aside first.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/ProfileDefines.h"
#include "persistence/ReadRetry.h"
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
  bool Locked = false;                  // Error: the file is held by another program (see TFileContents)
  std::optional<int32_t> OtherVersion;  // no Error: the document's version, when it is not 1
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
  std::vector<std::filesystem::path> Unwritten;  // left alone: left in place at start-up (reported then)
};

// What the user chose for an imported profile whose identifier the list holds already.
enum class TImportChoice {
  Replace,   // the imported profile takes the existing one's place
  KeepBoth,  // the imported profile joins the list under a new identifier
  Skip,      // the list stays as it is
};

// One file of an import.
struct TImportResult {
  enum TOutcome { Unreadable, Inserted, Replaced, Skipped };
  TOutcome Outcome = Unreadable;
  THookProfile* Profile = nullptr;  // Inserted or Replaced: the imported profile, now in the list
  std::u16string Error;             // Unreadable: as TProfileFileResult::Error (empty when missing or not version 1)
};

// Makes a fresh identifier for a profile (the system's GUID generator in the program).
using TNewProfileID = std::function<TGUID()>;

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

  // Appends every profile the index lists and that can be read, in index order (or, with
  // no usable index, every profile file of the folder; see above). Files that cannot be
  // used never stop start-up; the report lists them. Call once, on an empty list, then
  // EnsureDefaultProfile.
  TProfileLoadReport LoadAllProfiles(THookProfileList& List);
  // Makes the default profile the last entry: moved there when it is elsewhere, created
  // when there is none; the other profiles stay. It is named DefaultName (the language
  // text "Default Profile").
  void EnsureDefaultProfile(THookProfileList& List, const std::u16string& DefaultName) const;
  // Writes every profile's file, then the index, in list order. A failure does not stop
  // the rest.
  TProfileSaveReport SaveAllProfiles(const THookProfileList& List) const;

  // How long a locked file is tried before it is left alone.
  void SetLockRetry(const TLockRetry& Retry) { FLockRetry = Retry; }

  // Export: the profile's document, exactly as the store keeps it.
  TFileResult ExportProfile(const THookProfile& Profile, const std::filesystem::path& Path) const;
  // Import of one chosen file. When the list holds a profile with the same identifier, Ask
  // says what to do (the main window's question); Replace puts the imported profile in
  // that one's place. A new profile, or one kept beside the existing one, goes to the
  // front of the list. The imported profile takes a new identifier (NewID) when it is
  // kept beside, and also when its identifier names a file that start-up left in place:
  // that file holds a profile this run never read, which must not be written over.
  TImportResult ImportProfile(THookProfileList& List, const std::filesystem::path& Path,
                              const std::function<TImportChoice()>& Ask, const TNewProfileID& NewID) const;

private:
  // A profile file that start-up left where it was: never written over at exit, and its
  // identifier stays in the index so that a later start tries it again.
  struct TLeftInPlace {
    TGUID ID;
    std::filesystem::path Path;
  };

  std::unique_ptr<THookProfile> NewDefaultProfile(const std::u16string& Name) const;
  // The identifiers of a usable index; nothing when the list is to be rebuilt.
  std::optional<std::vector<TGUID>> ReadIndex(TProfileLoadReport& Report);
  // Appends the profile of the file at Path (listed as ID) to List, unless it cannot be
  // used (then it is reported, and kept aside or left in place).
  void LoadListedProfile(THookProfileList& List, const TGUID& ID, const std::filesystem::path& Path,
                         TProfileLoadReport& Report);
  void RebuildFromFolder(THookProfileList& List, TProfileLoadReport& Report);
  // Moves the file aside (see KeepFileAside); when it cannot be moved, it is left in place.
  void KeepAside(const TGUID& ID, const std::filesystem::path& Path, std::u16string Reason, const std::string& Suffix,
                 TProfileLoadReport& Report);
  void LeaveInPlace(const TGUID& ID, const std::filesystem::path& Path, std::u16string Reason,
                    TProfileLoadReport& Report);
  bool IsLeftInPlace(const std::filesystem::path& Path) const;
  void ListAgain(std::vector<TGUID>& IDs, const TGUID& ID) const;

  TFileSystem& FFileSystem;
  std::filesystem::path FDataDir;
  TProfileIconSetter FSetIcon;
  TLockRetry FLockRetry;
  std::vector<TLeftInPlace> FLeftInPlace;
  std::vector<TGUID> FIndexOrder;  // the index as read; empty when the list was rebuilt
  bool FIndexLeftInPlace = false;  // locked, or unreadable and not movable: never written over
};
