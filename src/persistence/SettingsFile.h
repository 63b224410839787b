#pragma once
// The settings file, Configures.xml in the data folder: read once at start-up, written
// once at exit.
//
//   <TapwellConfigure version="1">
//     <StartUp/> <Tray/> <Mutikey/> <Record/> <RecordHotkey/> <BalloonHintCount/> <SystemStyle/>
//   </TapwellConfigure>
//
// Portable: the caller passes the data folder and the file system.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "model/Settings.h"
#include "persistence/ReadRetry.h"
#include "persistence/UnreadableFile.h"
#include "persistence/XMLNode.h"
#include "platform/FileSystem.h"

inline constexpr std::string_view ConfigureFileName = "Configures.xml";

// <TapwellConfigure>
class TXMLTapwellConfigureType : public TXMLNode {
public:
  using TXMLNode::TXMLNode;
  int32_t Version() const { return ReadAttribute<int32_t>("version"); }
  void SetVersion(int32_t Value) { WriteAttribute("version", Value); }
  bool StartUp() const { return ReadChild<bool>("StartUp"); }
  void SetStartUp(bool Value) { WriteChild("StartUp", Value); }
  bool Tray() const { return ReadChild<bool>("Tray"); }
  void SetTray(bool Value) { WriteChild("Tray", Value); }
  int32_t Mutikey() const { return ReadChild<int32_t>("Mutikey"); }
  void SetMutikey(int32_t Value) { WriteChild("Mutikey", Value); }
  int32_t Record() const { return ReadChild<int32_t>("Record"); }
  void SetRecord(int32_t Value) { WriteChild("Record", Value); }
  uint32_t RecordHotkey() const { return ReadChild<uint32_t>("RecordHotkey"); }
  void SetRecordHotkey(uint32_t Value) { WriteChild("RecordHotkey", Value); }
  int32_t BalloonHintCount() const { return ReadChild<int32_t>("BalloonHintCount"); }
  void SetBalloonHintCount(int32_t Value) { WriteChild("BalloonHintCount", Value); }
  std::u16string SystemStyle() const { return ReadChild<std::u16string>("SystemStyle"); }
  void SetSystemStyle(const std::u16string& Value) { WriteChild("SystemStyle", Value); }
};

using TXMLConfigureDocument = TXMLDocument<TXMLTapwellConfigureType>;

// The document in Bytes (the file's content). Throws EXMLDocumentError when it is not
// well-formed or its root is not <TapwellConfigure>.
TXMLConfigureDocument LoadConfigureDocument(std::string_view Bytes);
// The declaration and an empty <TapwellConfigure> root.
TXMLConfigureDocument NewConfigureDocument();

// The settings in the document; nothing when its version does not read as 1. A missing
// element reads as false, 0 or the empty text, not as the first-run value. Throws
// EXMLDocumentError for a value not in its form.
std::optional<TConfigures> ReadConfigures(const TXMLTapwellConfigureType& Root);
// A new document holding Settings, version 1, elements in the file's order.
TXMLConfigureDocument WriteConfigures(const TConfigures& Settings);

struct TConfigureSaveResult {
  bool Written = false;
  // Why not: the system's text. Empty when the file was left alone on purpose (unreadable
  // at start-up and it could not be moved aside; the load already reported it).
  std::u16string Error;
};

// The file. One per run: Load at start-up, Save at exit.
class TConfigureStore {
public:
  // The file system must outlive the store.
  TConfigureStore(TFileSystem& FileSystem, std::filesystem::path DataDir);

  std::filesystem::path FilePath() const { return FDataDir / ConfigureFileName; }

  // Sets Settings from the file. No file, or a version other than 1: the first-run values,
  // silently. A file that cannot be read: the first-run values, and the file is moved
  // aside (…".unreadable") so that the save at exit cannot overwrite it; a file another
  // program holds is left where it is and not written at exit. The result says which file
  // and why, for the caller to tell the user once.
  std::optional<TUnreadableFile> Load(TConfigures& Settings);
  // Replaces the file atomically with Settings, creating the data folder when needed.
  TConfigureSaveResult Save(const TConfigures& Settings) const;
  // The file's new content, for a background save; nothing when the file is never
  // written over (see Load).
  std::optional<std::string> BytesToSave(const TConfigures& Settings) const;
  // How long a locked file is tried before it is left alone (and the defaults used).
  void SetLockRetry(const TLockRetry& Retry) { FLockRetry = Retry; }

private:
  TFileSystem& FFileSystem;
  std::filesystem::path FDataDir;
  TLockRetry FLockRetry;
  bool FLeftInPlace = false;  // locked, or unreadable and not moved aside: never written over
};
