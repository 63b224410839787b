#include "engine/ProfileManager.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

constexpr char16_t FoldCase(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 0x20) : c; }

// The hash of process ids: open addressing, at most half full, so a lookup probes about
// one slot.
constexpr uint32_t IdSlotBits = 12;
constexpr uint32_t IdSlots = 1u << IdSlotBits;
static_assert(IdSlots >= 2 * TProcessTable::Capacity);
constexpr int16_t EmptySlot = -1;

uint32_t IdSlot(uint32_t processId) { return (processId * 2654435761u) >> (32 - IdSlotBits); }

const std::vector<int32_t> NoProfiles;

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

uint32_t FileNameKey(std::u16string_view name) {
  uint32_t key = 2166136261u;  // FNV-1a over code units
  for (const char16_t c : name) key = (key ^ FoldCase(c)) * 16777619u;
  return key;
}

// ---- TProcessTable ----

struct TProcessTable::TStorage {
  std::array<uint32_t, Capacity> m_ProcessIds;
  std::array<uint32_t, Capacity> m_NameKeys;
  std::array<uint16_t, Capacity> m_NameLengths;
  std::array<uint8_t, Capacity> m_Seen;
  std::array<std::array<char16_t, NameSize>, Capacity> m_Names;  // zero-terminated
  std::array<int16_t, IdSlots> m_IdSlots;  // entry of the process hashed there, or EmptySlot
  std::array<int16_t, Capacity> m_ByNameKey;  // the entries ordered by name key
};

TProcessTable::TProcessTable() : m_Storage(std::make_unique<TStorage>()) { RebuildIdHash(); }

TProcessTable::~TProcessTable() = default;

bool TProcessTable::Refresh(TPlatform& platform) {
  TStorage& s = *m_Storage;
  // A failing query visits nothing, and marks mean nothing outside a refresh, so clearing
  // them before asking leaves a failed refresh without effect.
  std::fill_n(s.m_Seen.begin(), m_Count, uint8_t{0});
  m_WalkCursor = 0;
  m_Session = platform.CurrentSessionId();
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
  RebuildIdHash();
  return true;
}

void TProcessTable::HashId(int32_t index) {
  TStorage& s = *m_Storage;
  uint32_t slot = IdSlot(s.m_ProcessIds[index]);
  while (s.m_IdSlots[slot] != EmptySlot) slot = (slot + 1) & (IdSlots - 1);
  s.m_IdSlots[slot] = static_cast<int16_t>(index);
}

void TProcessTable::RebuildIdHash() {
  TStorage& s = *m_Storage;
  s.m_IdSlots.fill(EmptySlot);
  for (int32_t i = 0; i < m_Count; ++i) {
    HashId(i);
    s.m_ByNameKey[i] = static_cast<int16_t>(i);
  }
  // Counting a profile's processes then finds the names of one key in one place.
  std::sort(s.m_ByNameKey.begin(), s.m_ByNameKey.begin() + m_Count,
            [&](int16_t a, int16_t b) { return s.m_NameKeys[a] < s.m_NameKeys[b]; });
}

void TProcessTable::VisitProcess(uint32_t processId, uint32_t sessionId, std::u16string_view imageName) {
  if (processId == 0 || sessionId == 0 || (m_Session != 0 && sessionId != m_Session)) return;
  // A process just starting may be listed before its image is named (Wine does so). An
  // entry keeps the name it was first stored with, so a nameless one would never match
  // its profile: it is taken once it has its name, by a later snapshot or its first trigger.
  if (imageName.empty()) return;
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

  Append(processId, imageName);
}

bool TProcessTable::Append(uint32_t processId, std::u16string_view imageName) {
  if (m_Count >= Capacity) return false;
  TStorage& s = *m_Storage;
  const int32_t index = m_Count++;
  const std::size_t length = std::min(imageName.size(), NameSize - 1);
  const std::u16string_view name = imageName.substr(0, length);
  s.m_ProcessIds[index] = processId;
  s.m_NameKeys[index] = FileNameKey(name);
  s.m_NameLengths[index] = static_cast<uint16_t>(length);
  s.m_Seen[index] = 1;
  std::ranges::copy(name, s.m_Names[index].begin());
  s.m_Names[index][length] = u'\0';
  return true;
}

int32_t TProcessTable::AddProcess(TPlatform& platform, uint32_t processId) {
  if (processId == 0 || m_Count >= Capacity) return -1;
  std::array<char16_t, NameSize> name;
  const std::size_t length = platform.ProcessImageName(processId, name);
  if (length == 0 || !Append(processId, std::u16string_view(name.data(), length))) return -1;
  const int32_t index = m_Count - 1;
  HashId(index);
  // Kept in order by name key, as the counts of the next snapshot expect.
  TStorage& s = *m_Storage;
  const auto end = s.m_ByNameKey.begin() + index;
  const auto at = std::upper_bound(s.m_ByNameKey.begin(), end, s.m_NameKeys[index],
                                   [&](uint32_t key, int16_t entry) { return key < s.m_NameKeys[entry]; });
  std::move_backward(at, end, end + 1);
  *at = static_cast<int16_t>(index);
  return index;
}

int32_t TProcessTable::IndexOf(uint32_t processId) const {
  const TStorage& s = *m_Storage;
  for (uint32_t slot = IdSlot(processId);; slot = (slot + 1) & (IdSlots - 1)) {
    const int16_t entry = s.m_IdSlots[slot];
    if (entry == EmptySlot) return -1;
    if (s.m_ProcessIds[entry] == processId) return entry;
  }
}

uint32_t TProcessTable::NameKey(int32_t index) const { return m_Storage->m_NameKeys[index]; }

uint32_t TProcessTable::ProcessId(int32_t index) const { return m_Storage->m_ProcessIds[index]; }

std::u16string_view TProcessTable::ImageName(int32_t index) const {
  return {m_Storage->m_Names[index].data(), m_Storage->m_NameLengths[index]};
}

int32_t TProcessTable::CountNamed(std::u16string_view fileName) const {
  if (fileName.size() >= NameSize) return 0;  // longer than any stored name
  const TStorage& s = *m_Storage;
  const uint32_t key = FileNameKey(fileName);
  const auto begin = s.m_ByNameKey.begin(), end = begin + m_Count;
  const auto first = std::lower_bound(begin, end, key, [&](int16_t i, uint32_t k) { return s.m_NameKeys[i] < k; });
  int32_t count = 0;
  for (auto i = first; i != end && s.m_NameKeys[*i] == key; ++i) {
    if (SameFileName(ImageName(*i), fileName)) ++count;
  }
  return count;
}

// ---- Resolution ----

const THookItem* FindProfileItem(const THookProfile& profile, TKeyUtil code) {
  for (int32_t i = 0; i < profile.m_Items.FCount; ++i) {
    const THookItem& item = profile.m_Items.Get(i);
    if (item.m_Hotkey == code) return &item;
  }
  return nullptr;
}

THookItem* FindProfileItem(THookProfile& profile, TKeyUtil code) {
  return const_cast<THookItem*>(FindProfileItem(std::as_const(profile), code));
}

// ---- TDispatchSnapshot ----

namespace {

std::unique_ptr<THookProfile> CopyForDispatch(const THookProfile& original, const TDispatchSnapshot::TItemNamer& name) {
  auto copy = std::make_unique<THookProfile>();
  copy->m_ID = original.m_ID;
  copy->m_Name = original.m_Name;
  copy->m_Applications = original.m_Applications;
  copy->m_FileNames = original.m_FileNames;
  copy->m_cInitialize = original.m_cInitialize;
  for (const auto& item : original.m_Items.FList) {
    std::unique_ptr<THookItem> itemCopy = item->Clone();
    if (name) itemCopy->m_Name = name(*item);
    copy->m_Items.Add(std::move(itemCopy));
  }
  return copy;
}

}  // namespace

TDispatchSnapshot::TDispatchSnapshot(const THookProfileList& model, const TItemNamer& Name) {
  for (const auto& profile : model.FList) Profiles.Append(CopyForDispatch(*profile, Name));
  Index.Build(Profiles);
}

// ---- TProfileResolver ----

TProfileResolver::TProfileResolver(TPlatform& platform, THookProfileList& profiles)
    : m_Platform(platform), m_Profiles(&profiles), m_FollowsModel(true) {}

TProfileResolver::TProfileResolver(TPlatform& platform)
    : m_Platform(platform), m_Profiles(&m_NoProfiles), m_FollowsModel(false) {}

const TTriggerIndex& TProfileResolver::Index() {
  if (m_Snapshot) return m_Snapshot->Index;
  if (m_FollowsModel) m_OwnIndex.Refresh(*m_Profiles);
  return m_OwnIndex;
}

std::unique_ptr<TDispatchSnapshot> TProfileResolver::UseSnapshot(std::unique_ptr<TDispatchSnapshot> Snapshot) {
  m_Profiles = Snapshot ? &Snapshot->Profiles : &m_NoProfiles;
  std::swap(m_Snapshot, Snapshot);
  CountProfiles();
  return Snapshot;
}

void TProfileResolver::RefreshProcessList() {
  if (m_Processes.Refresh(m_Platform)) CountProfiles();
}

void TProfileResolver::CountProfiles() {
  // The default profile applies everywhere else; it has nothing to count.
  for (int32_t p = 0; p + 1 < m_Profiles->FCount; ++p) {
    THookProfile& profile = m_Profiles->Get(p);
    const std::size_t names = BoundNameCount(profile);
    int32_t count = 0;
    for (std::size_t i = 0; i < names; ++i) count += m_Processes.CountNamed(profile.m_FileNames[i]);
    profile.m_cInitialize1 = count;
    if (profile.m_cInitialize1 == profile.m_cInitialize) continue;
    profile.m_cInitialize = profile.m_cInitialize1;
    if (m_OnCountChanged) m_OnCountChanged(profile);
  }
}

bool TProfileResolver::IsTrigger(TKeyUtil code) { return Index().IsTrigger(code); }

TProfileResolver::TResolution TProfileResolver::Resolve(uint32_t processId, TKeyUtil code) {
  if (m_Profiles->FCount == 0) return {};
  const TTriggerIndex& index = Index();
  int32_t entry = m_Processes.IndexOf(processId);
  // A process started since the last refresh is picked up on its first trigger; the
  // profile counts follow with the next refresh.
  if (entry < 0) entry = m_Processes.AddProcess(m_Platform, processId);

  TResolution resolution;
  if (entry >= 0) {
    resolution.ImageName = m_Processes.ImageName(entry);
    for (const int32_t p : index.ProfilesNamed(m_Processes.NameKey(entry))) {
      const THookProfile& profile = m_Profiles->Get(p);
      // The key may be shared by another name: the name decides.
      if (!IsBoundTo(profile, resolution.ImageName)) continue;
      if (resolution.Profile == nullptr) resolution = {nullptr, &profile, true, resolution.ImageName};
      // A bound profile without the item lets later profiles of the same program answer.
      if (THookItem* item = index.Find(p, code)) return {item, &profile, true, resolution.ImageName};
    }
  }
  const int32_t fallback = m_Profiles->FCount - 1;
  if (THookItem* item = index.Find(fallback, code)) return {item, &m_Profiles->Get(fallback), false, resolution.ImageName};
  if (resolution.Profile == nullptr) resolution.Profile = &m_Profiles->Get(fallback);
  return resolution;
}

// ---- TTriggerIndex ----

void TTriggerIndex::Refresh(const THookProfileList& profiles) {
  if (m_Generation == ModelGeneration()) return;
  m_Generation = ModelGeneration();
  Build(profiles);
}

void TTriggerIndex::Build(const THookProfileList& profiles) {
  std::size_t items = 0;
  for (const auto& profile : profiles.FList) items += profile->m_Items.FList.size();
  // Each item under its profile and once more under any profile.
  std::size_t size = 16;
  m_Shift = 60;
  while (size < 4 * items) {
    size *= 2;
    --m_Shift;
  }
  m_Slots.assign(size, TSlot{});
  m_Mask = size - 1;
  m_Bound.clear();
  for (int32_t p = 0; p < profiles.FCount; ++p) {
    const THookProfile& profile = profiles.Get(p);
    for (const auto& item : profile.m_Items.FList) {
      AddFirst(Key(p, item->m_Hotkey), item.get());  // the first in list order answers
      AddFirst(Key(AnyProfile, item->m_Hotkey), item.get());
    }
    // The default profile applies everywhere else; its programs do not count.
    if (p + 1 == profiles.FCount) continue;
    const std::size_t names = BoundNameCount(profile);
    for (std::size_t i = 0; i < names; ++i) {
      std::vector<int32_t>& bound = m_Bound[FileNameKey(profile.m_FileNames[i])];
      if (bound.empty() || bound.back() != p) bound.push_back(p);
    }
  }
}

void TTriggerIndex::AddFirst(uint64_t key, THookItem* item) {
  for (uint64_t slot = (key * 0x9E3779B97F4A7C15u) >> m_Shift;; slot = (slot + 1) & m_Mask) {
    TSlot& entry = m_Slots[slot];
    if (entry.item == nullptr) {
      entry = {key, item};
      return;
    }
    if (entry.key == key) return;
  }
}

THookItem* TTriggerIndex::Lookup(uint64_t key) const {
  if (m_Slots.empty()) return nullptr;
  for (uint64_t slot = (key * 0x9E3779B97F4A7C15u) >> m_Shift;; slot = (slot + 1) & m_Mask) {
    const TSlot& entry = m_Slots[slot];
    if (entry.item == nullptr) return nullptr;
    if (entry.key == key) return entry.item;
  }
}

const std::vector<int32_t>& TTriggerIndex::ProfilesNamed(uint32_t nameKey) const {
  const auto found = m_Bound.find(nameKey);
  return found != m_Bound.end() ? found->second : NoProfiles;
}
