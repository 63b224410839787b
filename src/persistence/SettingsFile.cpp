/*
 * Turns the settings into an XML document and back, and guards the file on disk between start-up
 * and exit. Load starts from the first-run values and replaces them only with a completely read
 * document; a file it cannot use is either moved aside or left in place. That last outcome is
 * remembered in FLeftInPlace, which both Save and BytesToSave check, so Load has to run before
 * them.
 */
#include "persistence/SettingsFile.h"

#include <utility>


// Parses a copy, because parsing changes the text in place and Load still needs the original bytes
// to work out an error's line and column.
TXMLConfigureDocument LoadConfigureDocument(std::string_view Bytes) { return TXMLConfigureDocument::Load(std::string(Bytes), "TapwellConfigure"); }

TXMLConfigureDocument NewConfigureDocument() { return TXMLConfigureDocument::New("TapwellConfigure"); }

std::optional<TConfigures> ReadConfigures(const TXMLTapwellConfigureType& Root) {
  // A missing version attribute reads as 0 and is refused too.
  if (Root.Version() != 1) return std::nullopt;
  TConfigures settings;
  settings.StartUp = Root.StartUp();
  settings.Tray = Root.Tray();
  settings.BalloonHintCount = Root.BalloonHintCount();
  settings.Mutikey = Root.Mutikey();
  settings.Record = Root.Record();
  settings.RecordHotkey = Root.RecordHotkey();
  settings.SystemStyle = Root.SystemStyle();
  return settings;
}

TXMLConfigureDocument WriteConfigures(const TConfigures& Settings) {
  TXMLConfigureDocument document = NewConfigureDocument();
  TXMLTapwellConfigureType root = document.Root();
  root.SetVersion(1);
  root.SetStartUp(Settings.StartUp);
  root.SetTray(Settings.Tray);
  root.SetMutikey(Settings.Mutikey);
  root.SetRecord(Settings.Record);
  // Stored as the signed number of the same bits: 0x80000001 is written as -2147483647.
  root.SetRecordHotkey(Settings.RecordHotkey);
  root.SetBalloonHintCount(Settings.BalloonHintCount);
  root.SetSystemStyle(Settings.SystemStyle);
  return document;
}

TConfigureStore::TConfigureStore(TFileSystem& FileSystem, std::filesystem::path DataDir)
    : FFileSystem(FileSystem), FDataDir(std::move(DataDir)) {}

std::optional<TUnreadableFile> TConfigureStore::Load(TConfigures& Settings) {
  Settings = TConfigures{};
  const std::filesystem::path path = FilePath();
  const TPathStatus status = FFileSystem.Status(path);
  // There is nothing to protect here, so a later save may create the file.
  if (status.Kind == TPathStatus::Missing) return std::nullopt;
  // A file that cannot even be looked at is treated as a locked one.
  const TFileContents contents = status.Kind == TPathStatus::Unreachable
                                     ? TFileContents{false, {}, status.Error, true}
                                     : ReadUnlessLocked(FFileSystem, path, FLockRetry);
  if (!contents.Ok && contents.Locked) {
    // Not damaged: kept where it is, never written over, read again at the next start.
    FLeftInPlace = true;
    return TUnreadableFile{path, LockedFileReason(contents.Error), {}, {}};
  }
  std::u16string reason = contents.Error;
  std::string suffix = ".unreadable";
  if (contents.Ok) {
    try {
      // All or nothing: a fault halfway leaves every setting at its first-run value.
      const TXMLConfigureDocument document = LoadConfigureDocument(contents.Bytes);
      if (std::optional<TConfigures> read = ReadConfigures(document.Root())) {
        Settings = std::move(*read);
        return std::nullopt;
      }
      // Another version's settings: kept aside, so that saving at exit does not replace
      // them with this version's.
      reason = VersionReason(document.Root().Version());
      suffix = ".other-version";
    } catch (const EXMLDocumentError& error) {
      reason = DescribeXMLError(error, contents.Bytes);
    }
  }
  // Reached by a failed read, a malformed document and another version alike; the last gives
  // "Configures.xml.other-version".
  TUnreadableFile unreadable = KeepFileAside(FFileSystem, path, std::move(reason), suffix);
  // Without a new place the original is still at its path, so saving is blocked.
  FLeftInPlace = unreadable.KeptAs.empty();
  return unreadable;
}

TConfigureSaveResult TConfigureStore::Save(const TConfigures& Settings) const {
  if (FLeftInPlace) return {};
  if (TFileResult made = FFileSystem.MakeDirectories(FDataDir); !made.Ok) return {false, std::move(made.Error)};
  TFileResult saved = FFileSystem.WriteFileAtomically(FilePath(), WriteConfigures(Settings).SaveToBytes());
  return {saved.Ok, std::move(saved.Error)};
}

std::optional<std::string> TConfigureStore::BytesToSave(const TConfigures& Settings) const {
  // Returns nothing rather than empty bytes, which a caller could write over the file.
  if (FLeftInPlace) return std::nullopt;
  return WriteConfigures(Settings).SaveToBytes();
}
