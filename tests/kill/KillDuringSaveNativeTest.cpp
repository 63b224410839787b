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
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "SaveGenerations.h"

namespace {

namespace fs = std::filesystem;

constexpr int Rounds = 500;

class KillDuringSave : public testing::Test {
protected:
  void SetUp() override {
    const fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    m_Dir = base / ("tapwell-kill-" + std::to_string(::getpid()));
    fs::remove_all(m_Dir);
    fs::create_directories(m_Dir);
    TProfileStore store(*m_Files, m_Dir);
    ASSERT_TRUE(SaveGeneration(store, 0));
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(m_Dir, ignored);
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
  for (int round = 0; round < Rounds; ++round) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) SaveGenerationsForever(*m_Files, m_Dir, [] {});
    std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child ended by itself";
    ASSERT_EQ(CheckSavedGenerations(*m_Files, m_Dir, m_Generations), "") << "round " << round;
  }
  // The kills fell during saving, not only before it began.
  const long saves = LatestGeneration(m_Generations);
  EXPECT_GT(saves, Rounds / 10);
  RecordProperty("generations_saved", static_cast<int>(saves));
}

}  // namespace
