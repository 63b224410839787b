#pragma once
// The kill tests' world: 200 profiles saved again and again, each save a new generation
// (the profile's name carries it). A saver is killed at random moments; after each kill
// every file must hold a whole version of its profile, no older than before, and the store
// must load every profile. No test framework here: the savers are programs of their own.
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ProfileFixtures.h"
#include "persistence/ProfileStore.h"
#include "persistence/XMLGroups.h"

inline constexpr int SavedProfileCount = 200;  // the default profile, last, included

inline TGUID SavedProfileID(int index) {
  return index + 1 < SavedProfileCount
             ? TGUID{0x51000000u + static_cast<uint32_t>(index), 7, 7, {1, 2, 3, 4, 5, 6, 7, 8}}
             : DefaultProfileID;
}

// Profile `index` as generation `generation` writes it: the every-kind items (their events
// and texts make files of some size), the generation in the name.
inline std::unique_ptr<THookProfile> GenerationProfile(int index, long generation) {
  std::unique_ptr<THookProfile> profile = EveryKindProfile(SavedProfileID(index));
  profile->m_Name = u"generation " + Utf8ToUtf16(std::to_string(generation));
  return profile;
}

inline long GenerationOf(const THookProfile& profile) {
  return std::stol(Utf16ToUtf8(profile.m_Name.substr(std::u16string_view(u"generation ").size())));
}

// Saves generation `generation` of every profile and the index.
inline bool SaveGeneration(TProfileStore& store, long generation) {
  THookProfileList list;
  for (int i = 0; i < SavedProfileCount; ++i) list.Append(GenerationProfile(i, generation));
  return store.SaveAllProfiles(list).Failed.empty();
}

// The saver: starts from what the store loads, as the program does, calls `saving` once
// loaded, then saves a new generation after another until it is killed.
template <typename Saving>
[[noreturn]] void SaveGenerationsForever(TFileSystem& files, const std::filesystem::path& dir, Saving saving) {
  TProfileStore store(files, dir);
  THookProfileList list;
  store.LoadAllProfiles(list);
  long generation = list.FCount > 0 ? GenerationOf(list.Get(0)) : 0;
  saving();
  for (;;) SaveGeneration(store, ++generation);
}

// What is wrong with the folder after a kill, "" when nothing: the index lists every
// profile in order, every file holds a whole generation no older than `generations` says
// (which then moves on), and the store loads every profile.
inline std::string CheckSavedGenerations(TFileSystem& files, const std::filesystem::path& dir,
                                         std::vector<long>& generations) {
  const TFileContents index = files.ReadWholeFile(dir / "Groups.xml");
  if (!index.Ok) return "the index does not read";
  std::vector<TGUID> ids;
  for (int i = 0; i < SavedProfileCount; ++i) ids.push_back(SavedProfileID(i));
  if (ReadGroups(LoadGroupsDocument(index.Bytes).Root()) != ids) return "the index does not list every profile in order";

  const TProfileStore store(files, dir);
  generations.resize(SavedProfileCount, 0);
  for (int i = 0; i < SavedProfileCount; ++i) {
    const std::string name = "profile " + std::to_string(i);
    const TProfileFileResult file = store.LoadProfileFile(store.ProfileFilePath(SavedProfileID(i)));
    if (!file.Profile) return name + " does not load: " + Utf16ToUtf8(file.Error);
    const long generation = GenerationOf(*file.Profile);
    if (generation < generations[static_cast<std::size_t>(i)]) return name + " went back to an older generation";
    if (const std::string difference = ProfileDifference(*file.Profile, *GenerationProfile(i, generation));
        !difference.empty()) {
      return name + " is not whole: " + difference;
    }
    generations[static_cast<std::size_t>(i)] = generation;
  }
  TProfileStore loader(files, dir);
  THookProfileList list;
  if (!loader.LoadAllProfiles(list).Unreadable.empty()) return "the store reports unreadable files";
  if (list.FCount != SavedProfileCount) return "the store loads " + std::to_string(list.FCount) + " profiles";
  return "";
}

inline long LatestGeneration(const std::vector<long>& generations) {
  return generations.empty() ? 0 : *std::max_element(generations.begin(), generations.end());
}
