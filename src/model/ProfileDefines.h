#pragma once
// The in-memory model of what the user configures: profiles, their hotkey items, the
// command of each item and the recorded events some commands replay.
//
// Ownership: the profile list owns its profiles, a profile its items, an item its payload,
// all through std::unique_ptr. Everybody else (main window, running tasks) holds plain
// references that own nothing.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/HotkeyCode.h"
#include "model/InputData.h"
#include "model/Kinds.h"

struct TGUID {
  uint32_t Data1 = 0;
  uint16_t Data2 = 0;
  uint16_t Data3 = 0;
  uint8_t Data4[8] = {};

  friend bool operator==(const TGUID&, const TGUID&) = default;
};

// {6A610EA2-F13B-4F3A-95AA-78B8CB20F7EF}: the profile that applies wherever no other does.
inline constexpr TGUID DefaultProfileID{0x6A610EA2, 0xF13B, 0x4F3A,
                                        {0x95, 0xAA, 0x78, 0xB8, 0xCB, 0x20, 0xF7, 0xEF}};

// The model's generation: it moves on with every change that decides which item a trigger
// names (items and profiles added, deleted or replaced, a trigger assigned, a profile's
// programs rebuilt), so whatever is derived from those can tell that it is out of date.
// Main thread only, like the model.
uint64_t ModelGeneration();
void NoteModelChange();

// A number that tells an item or a profile from every other one of this run. Unlike an
// address, it is never taken again by one made later, so whoever holds on to an item
// across a wait (the item editor) finds out for sure whether it is still there. A copy
// gets a number of its own.
class TSerial {
public:
  TSerial();
  TSerial(const TSerial&) : TSerial() {}
  TSerial& operator=(const TSerial&) { return *this; }

  uint64_t Value() const { return m_Value; }

private:
  uint64_t m_Value;
};

// An item's trigger: a hotkey code whose every assignment moves the model's generation on.
// Reads as the code it holds.
class TTrigger {
public:
  TTrigger() = default;
  TTrigger(TKeyUtil code) : m_Code(code) {}
  TTrigger(const TTrigger&) = default;
  TTrigger& operator=(const TTrigger& other) { return *this = other.m_Code; }
  TTrigger& operator=(TKeyUtil code) {
    m_Code = code;
    NoteModelChange();
    return *this;
  }

  operator TKeyUtil() const { return m_Code; }
  TKeyUtil Code() const { return m_Code; }
  uint32_t Value() const { return m_Code.m_Value; }
  std::u16string ToString() const { return m_Code.ToString(); }

  friend bool operator==(const TTrigger& a, TKeyUtil b) { return a.m_Code == b; }
  friend bool operator==(const TTrigger& a, const TTrigger& b) { return a.m_Code == b.m_Code; }

private:
  TKeyUtil m_Code;
};

// An ordered list of recorded events (payload of the multi-key and playback commands).
// FList holds exactly the FCount valid events, packed, so it can be read and written as
// FCount * 11 raw bytes. Indexes are not range-checked: callers keep them below FCount.
class TCommandInput {
public:
  std::vector<TInputData> FList;
  int32_t FCount = 0;

  // Appends a copy and returns its index.
  int32_t Add(const TInputData& Item);
  // Appends an all-zero event for the caller to fill.
  PInputData NewItem();
  // Later events move down by one.
  void Delete(int32_t Index);
  // Empties the list and releases its storage.
  void Clean();
  // Makes room for exactly Count zeroed events and returns their first byte, for the file
  // reader to fill with Count * sizeof(TInputData) bytes.
  uint8_t* AllocItems(int32_t Count);
  // The first byte of the FCount packed events, for the file writer.
  uint8_t* GetBytes();
  const uint8_t* GetBytes() const;
  PInputData Get(int32_t Index);
  const TInputData* Get(int32_t Index) const;

  // Event lists are edited through delays, never time stamps. The delay before event 0 is
  // its own time stamp.
  int32_t GetDelay(int32_t Index) const;
  // Shifts event Index and every later event, so that only this one delay changes. Time
  // stamps wrap as unsigned 32-bit numbers.
  void SetDelay(int32_t Index, int32_t Value);

  void CopyTo(TCommandInput& Dest) const;
};

// Payload of the text command.
struct TCommandText {
  bool m_DelayChar = false;  // pause between characters
  uint32_t m_Delay = 100;    // ms, used only with m_DelayChar
  std::u16string m_Text;
};

// Payload of the shortcut command: what to open, as typed, and its working folder.
struct TCommandShortcut {
  std::u16string m_Application;
  std::u16string m_Directory;
};

// What an item does. m_Type selects the kind and with it the one payload field in use
// (see TCommandKind); the other fields stay 0 / empty.
struct TCommand {
  TCommand() = default;
  // Copies the payload too; explicit, so that no event list is copied by accident.
  explicit TCommand(const TCommand& Other);
  TCommand(TCommand&&) = default;
  TCommand& operator=(TCommand&&) = default;

  TCommandKind m_Type = TCommandKind::SingleKey;
  std::uintptr_t m_Data = 0;
  std::unique_ptr<TCommandInput> m_Input;
  std::unique_ptr<TCommandText> m_Text;
  std::unique_ptr<TCommandShortcut> m_ShortCut;
};

class THookItem {
public:
  THookItem() = default;
  THookItem(THookItem&&) = default;
  THookItem& operator=(THookItem&&) = default;

  TSerial m_Serial;
  int32_t m_Index = 0;    // position in its item list, kept by the list
  std::u16string m_Name;  // empty: the name is derived from the command
  bool m_Enabled = true;  // a disabled item matches its trigger but does nothing
  TRepeat m_Repeat = TRepeat::Once;
  int32_t m_Delay = 500;  // ms between repetitions
  TTrigger m_Hotkey;      // the trigger
  TCommand m_Command;
  TSendMode m_Mode = TSendMode::InputQueue;

  // Clears the command's payload before the editor writes a new command, freeing the
  // owned object. A block command has none and is left as it is.
  void ReleaseAll();
  // Whether the send mode means anything for this item, i.e. whether the user is offered
  // the choice.
  bool HasAdvanced() const;

  // A copy in no list, with a copy of the command's payload and a serial of its own.
  std::unique_ptr<THookItem> Clone() const;
  // Takes what the item does from Edited (a copy edited meanwhile): its name, command,
  // repeat, delay and send mode. The serial, the place in the list, the enabled state and
  // the trigger stay this item's own.
  void TakeActionFrom(THookItem& Edited);

private:
  // Only through Clone, so that no event list is copied by accident.
  THookItem(const THookItem&) = default;
};

// FList holds exactly the FCount items; m_Index of each equals its position.
class THookItemList {
public:
  std::vector<std::unique_ptr<THookItem>> FList;
  int32_t FCount = 0;

  // Takes the item, appends it and returns its index (also stored in its m_Index).
  int32_t Add(std::unique_ptr<THookItem> Item);
  // Frees the item; later items move down and are renumbered.
  void Delete(int32_t Index);
  THookItem& Get(int32_t Index);
  const THookItem& Get(int32_t Index) const;
};

// A GDI+ picture; only the Win32 layer knows the type.
class TGPBitmap;

class THookProfile {
public:
  TSerial m_Serial;
  int32_t m_Index = 0;  // position in the profile list, kept by the list
  TGUID m_ID;           // identity; names the profile's file
  std::u16string m_Name;
  std::vector<std::u16string> m_Applications;  // full paths of the programs it is bound to
  std::vector<std::u16string> m_FileNames;     // derived from m_Applications by RebuildFileNames
  // Shared, not owned outright: the pictures for the default profile and for a profile
  // without applications belong to the image resources, which keep their own reference,
  // so destroying a profile frees only a picture made for it alone.
  std::shared_ptr<TGPBitmap> m_Icon;
  THookItemList m_Items;
  int32_t m_cInitialize = 0;   // running processes that match, as last published
  int32_t m_cInitialize1 = 0;  // the same count while a refresh computes it

  THookItem& Get(int32_t Index);
  const THookItem& Get(int32_t Index) const;
  // The first application, shown in the profile's row; empty when there is none.
  std::u16string GetSubString() const;
  // Call whenever m_Applications has been filled or edited.
  void RebuildFileNames();
};

// The one list of profiles. FList holds exactly the FCount profiles; m_Index of each
// equals its position. After start-up its last entry is the default profile.
class THookProfileList {
public:
  std::vector<std::unique_ptr<THookProfile>> FList;
  int32_t FCount = 0;

  // Takes the profile and adds it at the end.
  THookProfile& Append(std::unique_ptr<THookProfile> Item);
  // Takes the profile and adds it at position 0; the others move up.
  THookProfile& Insert(std::unique_ptr<THookProfile> Item);
  // Frees the first profile with Item's m_ID and puts Item in its place, emptying Item.
  // When no profile has that m_ID, nothing changes, Item stays with the caller and the
  // result is false.
  bool Replace(std::unique_ptr<THookProfile>& Item);
  // Frees the profile; later ones move down and are renumbered.
  void Delete(int32_t Index);
  void Clear();
  THookProfile& Get(int32_t Index);
  const THookProfile& Get(int32_t Index) const;
};

// Where an item is, to be found again after a wait only if its profile and the item itself
// are still in the list: not replaced (an import), not deleted.
struct TItemPlace {
  uint64_t Profile = 0;  // the profile's serial
  uint64_t Item = 0;     // the item's serial; 0 for an item that is not in the profile yet
};

TItemPlace PlaceOf(const THookProfile& Profile, const THookItem* Item = nullptr);
// The profile of the place; null when it has gone from the list.
THookProfile* FindProfile(THookProfileList& List, const TItemPlace& Place);
// The item of the place; null when it or its profile has gone, and for a new item's place.
THookItem* FindItem(THookProfileList& List, const TItemPlace& Place);
