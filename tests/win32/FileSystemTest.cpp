// The Windows file system behind the profile store, on a real folder.
#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/FileSystem.h"

namespace {

namespace fs = std::filesystem;
using testing::AnyOf;
using testing::ElementsAre;
using testing::Eq;

// The tests run the file system returned by CreateFileSystem on a real folder and check the
// outcome mostly through plain streams and std::filesystem, so a wrong result is not hidden by the
// code that produced it. Each test gets a folder of its own from SetUp, and TearDown removes it.
// Expected errors are built by MessageOf, which asks Windows for the text of a code, so the
// comparisons hold in whatever language the system speaks. Another program is played by a handle
// opened without sharing, which has to be closed again before the test reads the file.
std::u16string MessageOf(DWORD code) {
  wchar_t* buffer = nullptr;
  // With FORMAT_MESSAGE_ALLOCATE_BUFFER the function allocates the text itself and expects the
  // address of the pointer in the buffer argument, hence the cast.
  FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                 nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  // wchar_t has 16 bits on Windows, so the units can be read as char16_t. System messages end in a
  // line break, which is cut off below.
  std::u16string text(reinterpret_cast<const char16_t*>(buffer));
  LocalFree(buffer);
  while (!text.empty() && (text.back() == u'\r' || text.back() == u'\n' || text.back() == u' ')) text.pop_back();
  return text;
}

class FileSystemTest : public testing::Test {
protected:
  // The folder name holds the process id and the test name, so two runs at the same time, or two
  // tests of one run, do not share files.
  void SetUp() override {
    wchar_t temp[MAX_PATH + 1];
    ASSERT_NE(GetTempPathW(MAX_PATH + 1, temp), 0u);
    const std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
    m_Dir = fs::path(temp) / ("tapwell-fs-" + std::to_string(GetCurrentProcessId()) + "-" + name);
    // A folder left by an aborted run with the same process id would spoil the exact file lists.
    // Removing a folder that is not there is no error.
    fs::remove_all(m_Dir);
    fs::create_directories(m_Dir);
  }
  void TearDown() override {
    // The overload with an error code does not throw, so a file that cannot be deleted does not
    // fail a finished test.
    std::error_code ignored;
    fs::remove_all(m_Dir, ignored);
  }

  void Write(const std::string& name, const std::string& bytes) {
    // The temporary stream is closed at the end of the statement, before the code under test opens
    // the file. Binary mode keeps line ends as given.
    std::ofstream(m_Dir / name, std::ios::binary) << bytes;
  }
  // A file that cannot be opened reads as an empty string, so a comparison with expected content
  // fails for it.
  std::string Read(const std::string& name) const {
    std::ifstream file(m_Dir / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
  }
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(m_Dir)) names.push_back(entry.path().filename().string());
    // Directory order is unspecified. The sort goes by character value, so "Groups.xml" comes
    // before "fresh.xml": capitals sort below small letters.
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path m_Dir;
  std::unique_ptr<TFileSystem> m_FileSystem = CreateFileSystem();
};

TEST_F(FileSystemTest, AtomicSaveCreatesOrReplacesAndLeavesNoTemporaryFile) {
  // The old content is longer than the new, so writing over it without shortening the file would
  // leave a tail that the comparison finds.
  Write("Groups.xml", "old content, longer than the new one");
  EXPECT_TRUE(m_FileSystem->WriteFileAtomically(m_Dir / "Groups.xml", "new").Ok);
  EXPECT_TRUE(m_FileSystem->WriteFileAtomically(m_Dir / "fresh.xml", std::string(100000, 'x')).Ok);

  EXPECT_EQ(Read("Groups.xml"), "new");
  EXPECT_EQ(Read("fresh.xml"), std::string(100000, 'x'));
  EXPECT_THAT(Files(), ElementsAre("Groups.xml", "fresh.xml"));
  const TFileContents contents = m_FileSystem->ReadWholeFile(m_Dir / "Groups.xml");
  EXPECT_TRUE(contents.Ok);
  EXPECT_EQ(contents.Bytes, "new");
}

TEST_F(FileSystemTest, FailedSaveLeavesTheOldContentAndReturnsTheSystemText) {
  // A folder where the file belongs.
  fs::create_directory(m_Dir / "target.xml");
  // The file inside shows that the failed save did not empty or replace the folder.
  Write("target.xml/inside", "untouched");
  TFileResult result = m_FileSystem->WriteFileAtomically(m_Dir / "target.xml", "new");
  EXPECT_FALSE(result.Ok);
  EXPECT_EQ(result.Error, MessageOf(ERROR_ACCESS_DENIED));
  EXPECT_EQ(Read("target.xml/inside"), "untouched");

  // A file another program holds open without sharing.
  Write("held.xml", "old");
  // Share mode 0 makes other attempts to open the file fail until this handle is closed.
  const HANDLE held = CreateFileW((m_Dir / "held.xml").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  result = m_FileSystem->WriteFileAtomically(m_Dir / "held.xml", "new");
  // Closed before the checks, because Read could not open the file while it is held and TearDown
  // could not delete it.
  CloseHandle(held);
  EXPECT_FALSE(result.Ok);
  // Which of the two codes comes back depends on the step at which the replacement is refused, so
  // both are accepted.
  EXPECT_THAT(result.Error, AnyOf(Eq(MessageOf(ERROR_SHARING_VIOLATION)), Eq(MessageOf(ERROR_ACCESS_DENIED))));
  EXPECT_EQ(Read("held.xml"), "old");

  EXPECT_THAT(Files(), ElementsAre("held.xml", "target.xml")) << "no temporary file is left behind";
}

TEST_F(FileSystemTest, ReadsRenamesWithoutReplacingAndMakesFolders) {
  const TFileContents missing = m_FileSystem->ReadWholeFile(m_Dir / "missing.xml");
  EXPECT_FALSE(missing.Ok);
  EXPECT_EQ(missing.Error, MessageOf(ERROR_FILE_NOT_FOUND));

  Write("a.xml", "a");
  Write("b.xml", "b");
  // The refused rename also has to leave a.xml in place, since the next rename starts from it.
  EXPECT_FALSE(m_FileSystem->RenameFile(m_Dir / "a.xml", m_Dir / "b.xml").Ok);
  EXPECT_EQ(Read("b.xml"), "b");
  EXPECT_TRUE(m_FileSystem->RenameFile(m_Dir / "a.xml", m_Dir / "a.xml.unreadable").Ok);
  EXPECT_FALSE(m_FileSystem->FileExists(m_Dir / "a.xml"));
  EXPECT_TRUE(m_FileSystem->FileExists(m_Dir / "a.xml.unreadable"));

  EXPECT_TRUE(m_FileSystem->MakeDirectories(m_Dir / "x" / "y" / "z").Ok);
  // x\y exists already from the call before, and asking for it again counts as success.
  EXPECT_TRUE(m_FileSystem->MakeDirectories(m_Dir / "x" / "y").Ok);
  EXPECT_TRUE(fs::is_directory(m_Dir / "x" / "y" / "z"));
  // A folder is not a file, even though the path exists.
  EXPECT_FALSE(m_FileSystem->FileExists(m_Dir / "x"));
}

// A file another program holds is locked, not damaged: the store leaves such a file alone.
TEST_F(FileSystemTest, FileHeldByAnotherProgramReadsAsLockedAndFoldersList) {
  Write("held.xml", "content");
  Write("free.xml", "content");
  fs::create_directory(m_Dir / "folder");
  const HANDLE held = CreateFileW((m_Dir / "held.xml").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  const TFileContents locked = m_FileSystem->ReadWholeFile(m_Dir / "held.xml");
  CloseHandle(held);
  EXPECT_FALSE(locked.Ok);
  EXPECT_TRUE(locked.Locked);
  EXPECT_FALSE(locked.Error.empty());

  const TFileContents missing = m_FileSystem->ReadWholeFile(m_Dir / "missing.xml");
  EXPECT_FALSE(missing.Ok);
  EXPECT_FALSE(missing.Locked);
  // The same file reads normally once the handle is closed, so being locked is a passing state and
  // not a property of the content.
  EXPECT_TRUE(m_FileSystem->ReadWholeFile(m_Dir / "held.xml").Ok);

  std::vector<std::string> names;
  // The names come back without the folder's path, and the subfolder is left out.
  for (const fs::path& name : m_FileSystem->ListFiles(m_Dir).Names) names.push_back(name.string());
  std::sort(names.begin(), names.end());
  EXPECT_THAT(names, testing::ElementsAre("free.xml", "held.xml"));
  // A folder that is not there cannot be listed, and says why.
  const TFolderListing none = m_FileSystem->ListFiles(m_Dir / "none");
  EXPECT_FALSE(none.Ok);
  EXPECT_FALSE(none.Error.empty());
}

// "Not there" is told apart from "cannot be looked at", for files and folders alike.
TEST_F(FileSystemTest, StatusTellsMissingFromUnreachableAndRemoveFileKeepsNothing) {
  ASSERT_TRUE(m_FileSystem->WriteFileAtomically(m_Dir / "a.xml", "a").Ok);
  EXPECT_EQ(m_FileSystem->Status(m_Dir / "a.xml").Kind, TPathStatus::File);
  EXPECT_EQ(m_FileSystem->Status(m_Dir).Kind, TPathStatus::Folder);
  EXPECT_EQ(m_FileSystem->Status(m_Dir / "none").Kind, TPathStatus::Missing);
  // Here the parent folder is missing too, which Windows reports with a different code than a
  // missing file. Both have to end as Missing.
  EXPECT_EQ(m_FileSystem->Status(m_Dir / "none" / "a.xml").Kind, TPathStatus::Missing);
  // A share on a server that does not answer.
  const TPathStatus away = m_FileSystem->Status(L"\\\\tapwell-no-such-server\\share\\a.xml");
  // Only File and Folder are ruled out, because the answer for an unknown server depends on the
  // network the test runs in.
  EXPECT_NE(away.Kind, TPathStatus::File);
  EXPECT_NE(away.Kind, TPathStatus::Folder);

  EXPECT_TRUE(m_FileSystem->RemoveFile(m_Dir / "a.xml").Ok);
  EXPECT_EQ(m_FileSystem->Status(m_Dir / "a.xml").Kind, TPathStatus::Missing);
  EXPECT_TRUE(m_FileSystem->RemoveFile(m_Dir / "a.xml").Ok) << "a file that is not there is removed already";
}

}  // namespace
