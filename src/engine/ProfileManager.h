#pragma once
// Which profile applies to the program in front, and which item a trigger names in it.
//
// A table of the running processes with their image names is kept between snapshots; the
// engine's timer refreshes it about once a second and a trigger from a process it does not
// know yet refreshes it on the spot. Everything here runs on the main thread, the hook
// procedures included, so lookups must neither allocate nor wait.
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "model/HotKeyUtils.h"
#include "model/ProfileDefines.h"
#include "platform/Platform.h"

// Image names compare equal when they differ at most in the case of the letters A-Z; every
// other character compares by code unit, so the answer never depends on a locale.
bool SameFileName(std::u16string_view a, std::u16string_view b);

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
  // stored with, new ones are appended while there is room, ended ones are removed. Process
  // 0 and session 0 (system and services) are left out. When the query fails, the table
  // stays as it was and the result is false.
  bool Refresh(TPlatform& platform);

  int32_t Count() const { return m_Count; }
  // The entry of the process, or -1.
  int32_t IndexOf(uint32_t processId) const;
  uint32_t ProcessId(int32_t index) const;
  std::u16string_view ImageName(int32_t index) const;
  // How many entries bear this name (see SameFileName).
  int32_t CountNamed(std::u16string_view fileName) const;

private:
  void VisitProcess(uint32_t processId, uint32_t sessionId, std::u16string_view imageName) override;

  // Column-wise, so the scans by process id and by name key walk small dense arrays
  // instead of striding over the 512-byte names.
  struct TStorage;
  std::unique_ptr<TStorage> m_Storage;
  int32_t m_Count = 0;
  // Snapshots list processes in a stable order, so the walk looks for each one right after
  // the previous one found, which makes a refresh linear instead of quadratic.
  int32_t m_WalkCursor = 0;
  // The foreground process rarely changes between triggers.
  mutable int32_t m_LookupHint = 0;
};

// The first item of the profile, in list order, whose trigger equals the code under the
// trigger mask, enabled or not; nullptr when there is none.
THookItem* FindProfileItem(THookProfile& profile, TKeyUtil code);

// Resolves triggers against the profile list for the process in front, and keeps each
// profile's count of running processes it is bound to. Holds references only: the platform
// and the profile list must outlive it.
class TProfileResolver {
public:
  TProfileResolver(TPlatform& platform, THookProfileList& profiles);

  // Called for a profile whose published count (m_cInitialize) has just changed, so its row
  // in the main window's profile list can be redrawn. May stay empty.
  std::function<void(THookProfile& profile)> m_OnCountChanged;

  // Rebuilds the process table and the counts of every profile but the default one (the
  // last). A failed process query changes nothing.
  void RefreshProcessList();

  // The item the code names for the process: the first profile bound to the process's
  // image that has an item for the code answers, else the default profile; nullptr when
  // none has one. A disabled item is an answer too (it ends the search; the caller then
  // lets the event pass). An unknown process refreshes the table, at most twice per call;
  // a process still unknown gets the default profile.
  THookItem* FindHookItem(uint32_t processId, TKeyUtil code);

  // The process of the foreground window; 0 when no window is in front.
  uint32_t GetForegroundProcessId() { return m_Platform.ForegroundProcessId(); }
  // The window with the keyboard focus in the foreground window's thread; 0 when none.
  TWindowHandle GetForegroundFocusWindow() { return m_Platform.ForegroundFocusWindow(); }

  const TProcessTable& Processes() const { return m_Processes; }

private:
  TPlatform& m_Platform;
  THookProfileList& m_Profiles;
  TProcessTable m_Processes;
};
