/*
 * Names the folder after the process id, the suite and the test, so that tests running side by
 * side do not share one. A derived class that overrides SetUp() has to call this one first,
 * because the helpers work under m_Dir.
 */
#pragma once
// A real folder of its own per test, removed afterwards, with small file helpers.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

class TTempFolderTest : public testing::Test {
protected:
  void SetUp() override {
    m_Dir = std::filesystem::temp_directory_path() /
            ("tapwell-" + std::to_string(::getpid()) + "-" +
             testing::UnitTest::GetInstance()->current_test_info()->test_suite_name() + "-" +
             testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an earlier run with the same name may have left behind.
    std::filesystem::remove_all(m_Dir);
    std::filesystem::create_directories(m_Dir);
  }
  void TearDown() override {
    // With an error code the removal does not throw when it fails.
    std::error_code ignored;
    std::filesystem::remove_all(m_Dir, ignored);
  }
  void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(m_Dir / name, std::ios::binary) << bytes;
  }
  std::string Read(const std::string& name) const {
    // A missing file reads as an empty string, just like an empty one.
    std::ifstream file(m_Dir / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
  }
  // The names in the folder, sorted.
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(m_Dir)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  std::filesystem::path m_Dir;
};
