#include "engine/ProfileManager.h"

#include <algorithm>
#include <array>

namespace {

constexpr char16_t FoldCase(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 0x20) : c; }

// A hash of the case-folded name, so that counting a profile's processes compares one
// integer per entry and reads a name only when the hashes agree.
uint32_t NameKey(std::u16string_view name) {
  uint32_t key = 2166136261u;  // FNV-1a over code units
  for (const char16_t c : name) key = (key ^ FoldCase(c)) * 16777619u;
  return key;
}

// Profiles whose file names were not rebuilt after an edit may have fewer of them than
// applications; only names of listed applications count.
std::size_t BoundNameCount(const THookProfile& profile) {
  return std::min(profile.m_Applications.size(), profile.m_FileNames.size());
}

bool IsBoundTo(const THookProfile& profile, std::u16string_view imageName) {
  const std::size_t count = BoundNameCount(profile);
  for (std::size_t i = 0; i < count; ++i) {
    if (SameFileName(profile.m_FileNames[i], imageName)) return true;
  }
  return false;
}

}  // namespace

bool SameFileName(std::u16string_view a, std::u16string_view b) {
  return std::ranges::equal(a, b, [](char16_t x, char16_t y) { return FoldCase(x) == FoldCase(y); });
}

// ---- TProcessTable ----

struct TProcessTable::TStorage {
  std::array<uint32_t, Capacity> m_ProcessIds;
  std::array<uint32_t, Capacity> m_NameKeys;
  std::array<uint16_t, Capacity> m_NameLengths;
  std::array<uint8_t, Capacity> m_Seen;
  std::array<std::array<char16_t, NameSize>, Capacity> m_Names;  // zero-terminated
};

TProcessTable::TProcessTable() : m_Storage(std::make_unique<TStorage>()) {}

TProcessTable::~TProcessTable() = default;

bool TProcessTable::Refresh(TPlatform& platform) {
  TStorage& s = *m_Storage;
  // A failing query visits nothing, and marks mean nothing outside a refresh, so clearing
  // them before asking leaves a failed refresh without effect.
  std::fill_n(s.m_Seen.begin(), m_Count, uint8_t{0});
  m_WalkCursor = 0;
  if (!platform.QueryProcesses(*this)) return false;

  int32_t kept = 0;
  for (int32_t i = 0; i < m_Count; ++i) {
    if (s.m_Seen[i] == 0) continue;
    if (kept != i) {
      s.m_ProcessIds[kept] = s.m_ProcessIds[i];
      s.m_NameKeys[kept] = s.m_NameKeys[i];
      s.m_NameLengths[kept] = s.m_NameLengths[i];
      s.m_Seen[kept] = 1;
      std::copy_n(s.m_Names[i].begin(), s.m_NameLengths[i] + 1, s.m_Names[kept].begin());
    }
    ++kept;
  }
  m_Count = kept;
  return true;
}

void TProcessTable::VisitProcess(uint32_t processId, uint32_t sessionId, std::u16string_view imageName) {
  if (processId == 0 || sessionId == 0) return;
  TStorage& s = *m_Storage;

  const auto mark = [&](int32_t index) {
    s.m_Seen[index] = 1;
    m_WalkCursor = index + 1;
  };
  for (int32_t i = m_WalkCursor; i < m_Count; ++i) {
    if (s.m_ProcessIds[i] == processId) return mark(i);
  }
  for (int32_t i = 0; i < m_WalkCursor; ++i) {
    if (s.m_ProcessIds[i] == processId) return mark(i);
  }

  if (m_Count >= Capacity) return;
  const int32_t index = m_Count++;
  const std::size_t length = std::min(imageName.size(), NameSize - 1);
  const std::u16string_view name = imageName.substr(0, length);
  s.m_ProcessIds[index] = processId;
  s.m_NameKeys[index] = NameKey(name);
  s.m_NameLengths[index] = static_cast<uint16_t>(length);
  s.m_Seen[index] = 1;
  std::ranges::copy(name, s.m_Names[index].begin());
  s.m_Names[index][length] = u'\0';
}

int32_t TProcessTable::IndexOf(uint32_t processId) const {
  const TStorage& s = *m_Storage;
  if (m_LookupHint < m_Count && s.m_ProcessIds[m_LookupHint] == processId) return m_LookupHint;
  for (int32_t i = 0; i < m_Count; ++i) {
    if (s.m_ProcessIds[i] == processId) {
      m_LookupHint = i;
      return i;
    }
  }
  return -1;
}

uint32_t TProcessTable::ProcessId(int32_t index) const { return m_Storage->m_ProcessIds[index]; }

std::u16string_view TProcessTable::ImageName(int32_t index) const {
  return {m_Storage->m_Names[index].data(), m_Storage->m_NameLengths[index]};
}

int32_t TProcessTable::CountNamed(std::u16string_view fileName) const {
  if (fileName.size() >= NameSize) return 0;  // longer than any stored name
  const TStorage& s = *m_Storage;
  const uint32_t key = NameKey(fileName);
  int32_t count = 0;
  for (int32_t i = 0; i < m_Count; ++i) {
    if (s.m_NameKeys[i] == key && SameFileName(ImageName(i), fileName)) ++count;
  }
  return count;
}

// ---- Resolution ----

THookItem* FindProfileItem(THookProfile& profile, TKeyUtil code) {
  for (int32_t i = 0; i < profile.m_Items.FCount; ++i) {
    THookItem& item = profile.m_Items.Get(i);
    if (item.m_Hotkey == code) return &item;
  }
  return nullptr;
}

TProfileResolver::TProfileResolver(TPlatform& platform, THookProfileList& profiles)
    : m_Platform(platform), m_Profiles(profiles) {}

void TProfileResolver::RefreshProcessList() {
  if (!m_Processes.Refresh(m_Platform)) return;
  // The default profile applies everywhere else; it has nothing to count.
  for (int32_t p = 0; p + 1 < m_Profiles.FCount; ++p) {
    THookProfile& profile = m_Profiles.Get(p);
    const std::size_t names = BoundNameCount(profile);
    int32_t count = 0;
    for (std::size_t i = 0; i < names; ++i) count += m_Processes.CountNamed(profile.m_FileNames[i]);
    profile.m_cInitialize1 = count;
    if (profile.m_cInitialize1 == profile.m_cInitialize) continue;
    profile.m_cInitialize = profile.m_cInitialize1;
    if (m_OnCountChanged) m_OnCountChanged(profile);
  }
}

THookItem* TProfileResolver::FindHookItem(uint32_t processId, TKeyUtil code) {
  if (m_Profiles.FCount == 0) return nullptr;
  int32_t entry = m_Processes.IndexOf(processId);
  // A process started since the last timer refresh is picked up on its first trigger.
  for (int refreshes = 0; entry < 0 && refreshes < 2; ++refreshes) {
    RefreshProcessList();
    entry = m_Processes.IndexOf(processId);
  }

  if (entry >= 0) {
    const std::u16string_view imageName = m_Processes.ImageName(entry);
    for (int32_t p = 0; p + 1 < m_Profiles.FCount; ++p) {
      THookProfile& profile = m_Profiles.Get(p);
      if (!IsBoundTo(profile, imageName)) continue;
      // A bound profile without the item lets later profiles of the same program answer.
      if (THookItem* item = FindProfileItem(profile, code)) return item;
    }
  }
  return FindProfileItem(m_Profiles.Get(m_Profiles.FCount - 1), code);
}
