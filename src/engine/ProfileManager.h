#pragma once
// Which profile applies to the program in front, and which item a trigger names in it.
//
// A table of the running processes with their image names is kept between snapshots; the
// engine's timer refreshes it about once a second and a trigger from a process it does not
// know yet asks about that process alone. Everything here runs on the thread of the hooks,
// so lookups must neither allocate nor wait; the windows hand that thread copies of the
// profiles (TDispatchSnapshot) instead of sharing theirs.
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "model/HotkeyCode.h"
#include "model/ProfileDefines.h"
#include "platform/Platform.h"

// Image names compare equal when they differ at most in the case of the letters A-Z; every
// other character compares by code unit, so the answer never depends on a locale.
bool SameFileName(std::u16string_view a, std::u16string_view b);
// A hash of the name with A-Z folded: names that compare equal have equal keys.
uint32_t FileNameKey(std::u16string_view name);

// The running processes of the user's sessions, in the order they were first seen. Its
// storage is allocated once, so a refresh never allocates per process.
class TProcessTable final : private TProcessVisitor {
public:
  static constexpr int32_t Capacity = 2048;
  // Characters of an entry's name field, the terminating zero included.
  static constexpr std::size_t NameSize = 256;

  TProcessTable();
  ~TProcessTable();
  TProcessTable(const TProcessTable&) = delete;
  TProcessTable& operator=(const TProcessTable&) = delete;

  // Takes a snapshot: known processes stay where they are with the name they were first
  // stored with, new ones are appended while there is room, ended ones are removed. Only
  // the processes of this program's session count: not process 0, not the system's and
  // services' session 0, not other users' sessions on a shared computer (when the system
  // does not tell our session, every session but 0). When the query fails, the table stays
  // as it was and the result is false.
  bool Refresh(TPlatform& platform);
  // Appends one process that started since the last snapshot, asking the system about it
  // alone; its entry, or -1 when it cannot be asked or there is no room. Allocates nothing.
  int32_t AddProcess(TPlatform& platform, uint32_t processId);

  int32_t Count() const { return m_Count; }
  // The entry of the process, or -1. Constant time: the ids are hashed.
  int32_t IndexOf(uint32_t processId) const;
  uint32_t ProcessId(int32_t index) const;
  std::u16string_view ImageName(int32_t index) const;
  // How many entries bear this name (see SameFileName).
  int32_t CountNamed(std::u16string_view fileName) const;

  // The key of the entry's name: a hash of the name with A-Z folded, equal for names that
  // compare equal.
  uint32_t NameKey(int32_t index) const;

private:
  void VisitProcess(uint32_t processId, uint32_t sessionId, std::u16string_view imageName) override;
  // Fills the hash of process ids and the order by name key from the entries.
  void RebuildIdHash();
  // Stores a new entry at the end; false when the table is full.
  bool Append(uint32_t processId, std::u16string_view imageName);
  // Puts entry index into the hash of process ids.
  void HashId(int32_t index);

  // Column-wise, so the scans by name key walk small dense arrays instead of striding over
  // the 512-byte names.
  struct TStorage;
  std::unique_ptr<TStorage> m_Storage;
  int32_t m_Count = 0;
  // Snapshots list processes in a stable order, so the walk looks for each one right after
  // the previous one found, which makes a refresh linear instead of quadratic.
  int32_t m_WalkCursor = 0;
  uint32_t m_Session = 0;  // of this program, during a snapshot
};

// What resolution derives from the profile list, for lookups in constant time: each
// profile's first item per trigger, which profiles are bound to which image name, and every
// trigger of any profile. Rebuilt whenever the model's generation has moved on since, so a
// change can never be missed; the rebuild allocates, the lookups do not.
class TTriggerIndex {
public:
  // Up to date with the list: rebuilt when the model changed since the last call. For a
  // list on the model's own thread only.
  void Refresh(const THookProfileList& profiles);
  // Rebuilt from the list now.
  void Build(const THookProfileList& profiles);

  // The first item of the profile, in list order, whose trigger equals the code.
  THookItem* Find(int32_t profile, TKeyUtil code) const { return Lookup(Key(profile, code)); }
  // Whether the code is the trigger of any item of any profile, enabled or not.
  bool IsTrigger(TKeyUtil code) const { return Lookup(Key(AnyProfile, code)) != nullptr; }
  // The profiles but the last that may be bound to a name with this key, in list order;
  // whether one really is must be checked by name.
  const std::vector<int32_t>& ProfilesNamed(uint32_t nameKey) const;

private:
  // Open addressing over one array, at most half full: a rebuild allocates once, however
  // many items there are.
  struct TSlot {
    uint64_t key = 0;
    THookItem* item = nullptr;  // null: empty
  };
  static constexpr int32_t AnyProfile = -1;
  static uint64_t Key(int32_t profile, TKeyUtil code) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(profile)) << 32) | (code & TriggerMask);
  }
  // Keeps the first item stored under a key.
  void AddFirst(uint64_t key, THookItem* item);
  THookItem* Lookup(uint64_t key) const;

  uint64_t m_Generation = 0;
  std::vector<TSlot> m_Slots;
  uint64_t m_Mask = 0;
  int m_Shift = 64;
  std::unordered_map<uint32_t, std::vector<int32_t>> m_Bound;  // by name key
};

// The first item of the profile, in list order, whose trigger equals the code under the
// trigger mask, enabled or not; nullptr when there is none.
THookItem* FindProfileItem(THookProfile& profile, TKeyUtil code);
const THookItem* FindProfileItem(const THookProfile& profile, TKeyUtil code);

// What the dispatcher reads of the model, copied for the thread of the hooks: every profile
// with its programs and items (not its picture, which belongs to the windows) and the
// trigger index over them. Made where the model lives, then handed over whole; from then on
// only the hooks' thread touches it, so nothing is shared and nothing is locked.
struct TDispatchSnapshot {
  // What an item is called where the windows show it; the copies carry it as their name,
  // so that what the dispatcher keeps of an event names the item as the user knows it.
  using TItemNamer = std::function<std::u16string(const THookItem& Item)>;
  explicit TDispatchSnapshot(const THookProfileList& model, const TItemNamer& Name = nullptr);
  TDispatchSnapshot(const TDispatchSnapshot&) = delete;
  TDispatchSnapshot& operator=(const TDispatchSnapshot&) = delete;

  THookProfileList Profiles;  // the copies keep the originals' identifiers (m_ID)
  TTriggerIndex Index;
};

// Resolves triggers against the profile list for the process in front, and keeps each
// profile's count of running processes it is bound to. Holds references only: the platform
// and a profile list it is given must outlive it.
class TProfileResolver {
public:
  // Resolves against this list, on its own thread, following every change of the model.
  TProfileResolver(TPlatform& platform, THookProfileList& profiles);
  // Resolves against the snapshots UseSnapshot hands over; with none yet, nothing fires.
  explicit TProfileResolver(TPlatform& platform);

  // Called for a profile whose published count (m_cInitialize) has just changed, so its row
  // in the main window's profile list can be redrawn. May stay empty. With snapshots, the
  // profile is the snapshot's copy: its m_ID names the original.
  std::function<void(THookProfile& profile)> m_OnCountChanged;

  // Between two events: resolution goes on against Snapshot, whose profiles are counted at
  // once. The one it replaces comes back, for the caller to keep while tasks started from
  // its items may still be running.
  std::unique_ptr<TDispatchSnapshot> UseSnapshot(std::unique_ptr<TDispatchSnapshot> Snapshot);

  // Rebuilds the process table and the counts of every profile but the default one (the
  // last). A failed process query changes nothing.
  void RefreshProcessList();

  // The item the code names for the process: the first profile bound to the process's
  // image that has an item for the code answers, else the default profile; nullptr when
  // none has one. A disabled item is an answer too (it ends the search; the caller then
  // lets the event pass). An unknown process is asked about alone, never by a snapshot of
  // every process; one that cannot be asked gets the default profile.
  THookItem* FindHookItem(uint32_t processId, TKeyUtil code) { return Resolve(processId, code).Item; }

  // The item FindHookItem answers, with the profile that applied and the program in front.
  struct TResolution {
    THookItem* Item = nullptr;
    // The item's profile; without an item, the first profile bound to the program, else
    // the default one; null when there are no profiles.
    const THookProfile* Profile = nullptr;
    bool Bound = false;               // Profile is bound to the program
    std::u16string_view ImageName;    // of the process; empty when it cannot be asked
  };
  TResolution Resolve(uint32_t processId, TKeyUtil code);

  // Whether the code is a trigger in any profile: when not, no process has an item for it.
  // Asks the system nothing.
  bool IsTrigger(TKeyUtil code);

  // The process of the foreground window; 0 when no window is in front.
  uint32_t GetForegroundProcessId() { return m_Platform.ForegroundProcessId(); }
  // The window with the keyboard focus in the foreground window's thread; 0 when none.
  TWindowHandle GetForegroundFocusWindow() { return m_Platform.ForegroundFocusWindow(); }

  const TProcessTable& Processes() const { return m_Processes; }

private:
  // The index of the profiles in use: the snapshot's, or the own one kept up to date with
  // the model.
  const TTriggerIndex& Index();
  // The counts of every profile but the default one from the process table as it is.
  void CountProfiles();

  TPlatform& m_Platform;
  THookProfileList m_NoProfiles;
  THookProfileList* m_Profiles;
  const bool m_FollowsModel;
  std::unique_ptr<TDispatchSnapshot> m_Snapshot;
  TProcessTable m_Processes;
  TTriggerIndex m_OwnIndex;
};
