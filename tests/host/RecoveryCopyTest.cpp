/*
 * Writes recovery copies into an in-memory file system and checks where they land, what a later
 * call reports and how a failure comes back.
 */
#include "persistence/RecoveryCopy.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "MemoryFileSystem.h"

namespace {

TEST(RecoveryCopy, KeepsTheFilesInAFolderOfTheirOwnAndIsToldOnce) {
  TMemoryFileSystem files;
  const std::filesystem::path root = "/local/Recovery";
  const TRecoveryResult first = WriteRecoveryCopy(files, root, "20261217-0930", {{"{A}.xml", "a"}, {"Groups.xml", "g"}});
  ASSERT_TRUE(first.Ok);
  EXPECT_EQ(first.Folder, root / "20261217-0930");
  EXPECT_EQ(files.Files.at(root / "20261217-0930" / "{A}.xml"), "a");
  // Within the same minute again: nothing is replaced.
  const TRecoveryResult second = WriteRecoveryCopy(files, root, "20261217-0930", {{"{A}.xml", "b"}});
  // The folder name is already taken, so the second copy goes to the same name with -2 added, and
  // "a" has to survive in the first.
  ASSERT_TRUE(second.Ok);
  EXPECT_EQ(second.Folder, root / "20261217-0930-2");
  EXPECT_EQ(files.Files.at(root / "20261217-0930" / "{A}.xml"), "a");

  // Taking the list also marks both folders as reported, so the next call comes back empty while
  // the files stay.
  EXPECT_THAT(TakeUnreportedRecoveries(files, root), testing::UnorderedElementsAre(first.Folder, second.Folder));
  EXPECT_TRUE(TakeUnreportedRecoveries(files, root).empty());
  EXPECT_TRUE(files.Files.contains(root / "20261217-0930-2" / "{A}.xml")) << "the copy itself stays";

  files.Unreachable["/away"] = u"Access is denied.";
  const TRecoveryResult failed = WriteRecoveryCopy(files, "/away", "x", {{"{A}.xml", "a"}});
  EXPECT_FALSE(failed.Ok);
  EXPECT_EQ(failed.Error, u"Access is denied.");
}

}  // namespace
