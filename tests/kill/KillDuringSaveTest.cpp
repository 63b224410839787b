// A save killed at any moment loses nothing: a child process saves 200 profiles and the
// index again and again, as the program does at exit, and is killed at random moments.
// After every kill each file parses and holds a whole version of its profile (the one it
// had, or a later one), and the store loads every profile.
//
// The folder is in memory (/dev/shm) when there is one: a kill tests the order of writes
// and renames, which memory keeps exactly as a disk does, and the rounds stay quick.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "ProfileFixtures.h"
#include "persistence/ProfileStore.h"
#include "persistence/XMLGroups.h"
#include "persistence/XMLProfile.h"

namespace {

namespace fs = std::filesystem;

constexpr int ProfileCount = 200;  // the default profile, last, included
constexpr int Rounds = 500;

TGUID IDOf(int index) {
  return index + 1 < ProfileCount ? TGUID{0x51000000u + static_cast<uint32_t>(index), 7, 7, {1, 2, 3, 4, 5, 6, 7, 8}}
                                  : DefaultProfileID;
}

// Profile Index as generation Generation writes it: the name carries the generation, the
// items are the every-kind set (their events and texts make files of some size).
std::unique_ptr<THookProfile> Version(int Index, long Generation) {
  std::unique_ptr<THookProfile> profile = EveryKindProfile(IDOf(Index));
  profile->m_Name = u"generation " + Utf8ToUtf16(std::to_string(Generation));
  return profile;
}

long GenerationOf(const THookProfile& Profile) {
  return std::stol(Utf16ToUtf8(Profile.m_Name.substr(std::u16string_view(u"generation ").size())));
}

// The child: saves every profile and the index, with a new generation each time, until
// it is killed. It starts from what the store loads, as the program would.
[[noreturn]] void SaveForever(const fs::path& Dir) {
  std::unique_ptr<TFileSystem> files = CreateFileSystem();
  TProfileStore store(*files, Dir);
  THookProfileList list;
  store.LoadAllProfiles(list);
  long generation = list.FCount > 0 ? GenerationOf(list.Get(0)) : 0;
  for (;;) {
    ++generation;
    THookProfileList next;
    for (int i = 0; i < ProfileCount; ++i) next.Append(Version(i, generation));
    store.SaveAllProfiles(next);
  }
}

class KillDuringSave : public testing::Test {
protected:
  void SetUp() override {
    const fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    m_Dir = base / ("tapwell-kill-" + std::to_string(::getpid()));
    fs::remove_all(m_Dir);
    fs::create_directories(m_Dir);
    THookProfileList first;
    for (int i = 0; i < ProfileCount; ++i) first.Append(Version(i, 0));
    ASSERT_TRUE(TProfileStore(*m_Files, m_Dir).SaveAllProfiles(first).Failed.empty());
    m_Generations.assign(ProfileCount, 0);
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(m_Dir, ignored);
  }

  // Every file whole and no older than before the round; the store loads them all.
  void ExpectWholeFiles(int Round) {
    SCOPED_TRACE("round " + std::to_string(Round));
    const TFileContents index = m_Files->ReadWholeFile(m_Dir / "Groups.xml");
    ASSERT_TRUE(index.Ok);
    std::vector<TGUID> ids;
    for (int i = 0; i < ProfileCount; ++i) ids.push_back(IDOf(i));
    ASSERT_EQ(ReadGroups(LoadGroupsDocument(index.Bytes).Root()), ids);

    const TProfileStore store(*m_Files, m_Dir);
    for (int i = 0; i < ProfileCount; ++i) {
      const TProfileFileResult file = store.LoadProfileFile(store.ProfileFilePath(IDOf(i)));
      ASSERT_TRUE(file.Profile) << "profile " << i << ": " << Utf16ToUtf8(file.Error);
      const long generation = GenerationOf(*file.Profile);
      ASSERT_GE(generation, m_Generations[static_cast<std::size_t>(i)]) << "profile " << i << " went back";
      ASSERT_EQ(ProfileDifference(*file.Profile, *Version(i, generation)), "") << "profile " << i;
      m_Generations[static_cast<std::size_t>(i)] = generation;
    }
    TProfileStore loader(*m_Files, m_Dir);
    THookProfileList list;
    ASSERT_TRUE(loader.LoadAllProfiles(list).Unreadable.empty());
    ASSERT_EQ(list.FCount, ProfileCount);
  }

  fs::path m_Dir;
  std::unique_ptr<TFileSystem> m_Files = CreateFileSystem();
  std::vector<long> m_Generations;
};

TEST_F(KillDuringSave, EveryFileIsWholeAndEveryProfileLoadsAfterEachKill) {
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  // Up to about two whole saves: kills fall in loading, in writing, between files, in
  // the index.
  std::uniform_int_distribution<int> delayMicroseconds(0, 60000);
  long saves = 0;
  for (int round = 0; round < Rounds && !HasFatalFailure(); ++round) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) SaveForever(m_Dir);
    std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child ended by itself";
    ExpectWholeFiles(round);
    saves = *std::max_element(m_Generations.begin(), m_Generations.end());
  }
  // The kills fell during saving, not only before it began.
  EXPECT_GT(saves, Rounds / 10);
  RecordProperty("generations_saved", static_cast<int>(saves));
}

}  // namespace
