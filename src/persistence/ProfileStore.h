#pragma once
// The profile store: keeps the profile list and the files in the data folder in step.
// Everything is read once at start-up (LoadAllProfiles, then EnsureDefaultProfile). While
// the program runs, every change is saved as it is made: the windows say what changed
// (MarkChanged, MarkListChanged), TakePendingSave turns that into a save job on the main
// thread (the documents' bytes, never a file access), and a background writer runs the
// job (ExecuteSave) and hands the outcome back (NoteSaveOutcome). Exit saves whatever is
// still pending the same way (SaveAllProfiles).
//
// Files in the data folder: Groups.xml (the index, XMLGroups) and one profile document
// per profile named after its identifier, "{…}.xml" (XMLProfile).
//
// The store never shows anything: it returns what went wrong, and the caller (start-up,
// the main window) tells the user with its own texts.
//
// Nothing the user had is lost, whatever the folder holds:
// - a listed file that cannot be read is moved aside (…".unreadable") and reported;
// - a listed file held by another program (locked, access denied), or one that cannot
//   even be looked at, is tried again briefly, then left as it is, reported, never
//   written over and kept in the index, so that the next start reads it;
// - a listed profile file of another version is left as it is, reported and kept in the
//   index; the default profile's file is moved aside instead (…".other-version"), since a
//   fresh default profile takes its name; a file holding values this program does not
//   know (most likely from a later version) is moved aside (…".unknown-values");
// - a file holding the identifier of a profile read before it is moved aside
//   (…".duplicate") and reported: no two profiles ever save to one file;
// - the default profile, missing or not last, is put last (a fresh one when needed) and
//   the other profiles stay; a fresh default profile never replaces a file that turns up
//   later under its name;
// - without a usable index (missing, of another version, unreadable) the list is rebuilt
//   from the profile files in the folder, "{…}.xml": by profile name (UTF-16 code-unit
//   order), then by identifier, the default profile last. An index of another version or
//   an unreadable one is moved aside first;
// - an index this run did not read (locked, or the folder was missing or unreadable at
//   start) is never written over with a shorter list: each save merges the profiles it
//   lists, and those of the folder's files, into the new one; when it still cannot be
//   read or replaced, the new index goes beside it (Groups.pending.xml) and the next
//   start merges the two;
// - a deleted profile's file is kept aside (…".deleted"), where a rebuilt index does not
//   find it and a person can restore it by hand.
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
  // Error: the file is held by another program or cannot be looked at (see TFileContents,
  // TPathStatus): not damaged, so never moved or written over.
  bool Locked = false;
  std::optional<int32_t> OtherVersion;  // no Error: the document's version, when it is not 1
  std::u16string UnknownValues;         // no Error: a value the program does not know, and where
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
  std::vector<std::filesystem::path> Unwritten;  // left alone: a file this run did not read
  // Profiles whose changes are not on disk (Failed or Unwritten), for a recovery copy.
  std::vector<TGUID> NotSaved;
  std::vector<TGUID> Written;  // profiles whose documents were written
  // The index went beside the one in place, which another program holds.
  bool IndexBeside = false;
  bool IndexFailed = false;  // the index is written neither in place nor beside
};

// One step of a save job, for the background writer. Steps on one path replace each other:
// only the last one of a path runs.
struct TSaveStep {
  enum TKind {
    Write,          // the document, atomically
    WriteIfAbsent,  // the same, unless a file is there already (then left alone)
    KeepAside,      // the file is renamed to Path + Suffix (the next free name)
    WriteIndex,     // the index (see TProfileStore: merged and written beside when needed)
    LeaveAlone,     // a file this run did not read: never written, reported as unwritten
  };
  TKind Kind = Write;
  std::filesystem::path Path;
  std::string Bytes;             // Write, WriteIfAbsent
  std::string Suffix;            // KeepAside
  std::optional<TGUID> Profile;  // whose document this is
  // WriteIndex: the list, the profiles this run deleted, and how the index in place is
  // to be treated.
  std::vector<TGUID> IDs;
  std::vector<TGUID> Deleted;
  bool MergeFromDisk = false;  // the index in place was never read: keep what it lists
  bool Beside = false;         // never replace the index in place
};

using TSaveJob = std::vector<TSaveStep>;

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
  // Where the index goes while the one in place cannot be replaced.
  std::filesystem::path PendingIndexPath() const;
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
  void EnsureDefaultProfile(THookProfileList& List, const std::u16string& DefaultName);

  // Whether a file can be made, renamed and removed in the data folder; the system's text
  // when not. Made at start, so that trouble is known before any change is lost to it.
  TFileResult CheckWritable() const;

  // The profile's document, or the list itself (order, profiles added or removed), has
  // changed and is to be saved.
  void MarkChanged(const TGUID& ID);
  void MarkListChanged();
  // Whether the user changed the profile during this run (MarkChanged): what a recovery
  // copy must hold when it could not be saved.
  bool WasEdited(const TGUID& ID) const;
  // The save job for everything marked since the last call: each marked profile's
  // document, the index when the list changed, and the files of deleted profiles to keep
  // aside. Main thread; reads the list, touches no file.
  TSaveJob TakePendingSave(const THookProfileList& List);
  // Runs a job on any thread: it touches only files.
  static TProfileSaveReport ExecuteSave(TFileSystem& FileSystem, const TSaveJob& Job);
  // What a job did: a profile that failed is marked again, so that the next save tries
  // it again.
  void NoteSaveOutcome(const TProfileSaveReport& Report);
  // Every profile and the index, now, on this thread (exit, tests).
  TProfileSaveReport SaveAllProfiles(const THookProfileList& List);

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
  // A profile file that start-up left where it was: never written over, and its
  // identifier stays in the index so that a later start tries it again.
  struct TLeftInPlace {
    TGUID ID;
    std::filesystem::path Path;
  };

  std::unique_ptr<THookProfile> NewDefaultProfile(const std::u16string& Name) const;
  void RemoveLeftoverTemporaryFiles();
  void Mark(const TGUID& ID);
  // The identifiers of a usable index, merged with one left beside it by an earlier run;
  // nothing when the list is to be rebuilt.
  std::optional<std::vector<TGUID>> ReadIndex(TProfileLoadReport& Report);
  std::optional<std::vector<TGUID>> ReadMainIndex(TProfileLoadReport& Report);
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
  bool IsKnown(const TGUID& ID) const;
  std::vector<TGUID> IndexEntries(const THookProfileList& List) const;

  TFileSystem& FFileSystem;
  std::filesystem::path FDataDir;
  TProfileIconSetter FSetIcon;
  TLockRetry FLockRetry;
  std::vector<TLeftInPlace> FLeftInPlace;
  std::vector<TGUID> FIndexOrder;  // the index as read; empty when the list was rebuilt
  // The index in place was not read (locked, or unreadable and not movable): the new one
  // goes beside it.
  bool FIndexLeftInPlace = false;
  // The folder, or its index, was missing or could not be read at start: whatever turns
  // up in it later was never read, so saves keep it.
  bool FFolderUnread = false;
  // The default profile is a fresh one: its file is made, never replaced.
  bool FDefaultFresh = false;
  // Profiles whose files are this run's: read at start or written since. One that leaves
  // the list has its file kept aside.
  std::vector<TGUID> FKnown;
  std::vector<TGUID> FDeleted;  // known profiles deleted this run
  std::vector<TGUID> FMarked;   // to be saved with the next job
  std::vector<TGUID> FEdited;   // changed by the user during this run
  bool FListMarked = false;
};
