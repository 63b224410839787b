/*
 * Runs the profile store on real files in a temporary folder, from start-up through saving to
 * import and export. A test writes profile files and an index, loads them with Start, and compares
 * the list, the reports and the bytes left on disk. Start loads before it ensures the default
 * profile, and the save comes last, because it writes the order those two steps produced. The
 * fixture owns the file system and the record of icon calls that its stores use, so it has to
 * outlive them. A second store in one test plays the part of a restarted program.
 */
#include "persistence/ProfileStore.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <iterator>
#include <system_error>

#include "TempFolder.h"
#include "persistence/XMLGroups.h"
#include "persistence/XMLProfile.h"

namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

constexpr TGUID ProfileA{0x0123ABCD, 0x4567, 0x89EF, {0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54, 0x32, 0x10}};
constexpr TGUID ProfileB{0xB0B0B0B0, 0x0001, 0x0002, {0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A}};

std::string FileName(const TGUID& id) { return FormatGUID(id) + ".xml"; }

// Reasons and errors are UTF-16, while HasSubstr is given plain literals here, so the text is
// converted before matching.
std::string Narrow(const std::u16string& text) { return Utf16ToUtf8(text); }

// The item count serves as a fingerprint: a test that finds the expected number knows the profile
// came from its file and was not made anew.
std::unique_ptr<THookProfile> MakeProfile(const TGUID& id, const std::u16string& name, int32_t items = 0) {
  auto profile = std::make_unique<THookProfile>();
  profile->m_ID = id;
  profile->m_Name = name;
  for (int32_t i = 0; i < items; ++i) {
    auto item = std::make_unique<THookItem>();
    item->m_Command.m_Type = TCommandKind::HotkeyFunction;
    item->m_Command.m_Data = static_cast<uint32_t>(i);
    profile->m_Items.Add(std::move(item));
  }
  return profile;
}

// In list order, which ElementsAre then checks along with the members.
std::vector<TGUID> IDs(const THookProfileList& list) {
  std::vector<TGUID> ids;
  for (const auto& profile : list.FList) ids.push_back(profile->m_ID);
  return ids;
}

class ProfileStoreTest : public TTempFolderTest {
protected:
  // Without an argument the store gets the fixture's real file system; a test passes its own to
  // make certain calls fail. An object passed in must live as long as the store.
  TProfileStore Store(TFileSystem* fileSystem = nullptr) {
    // Records the identifier of every profile the store hands to the callback, in the order of the
    // calls. The lambda holds this, so a store must not be used after the fixture is gone.
    return TProfileStore(fileSystem ? *fileSystem : *m_FileSystem, m_Dir,
                         [this](THookProfile& profile) { m_IconsSet.push_back(profile.m_ID); });
  }

  // Writes through the fixture and not through a store, so the starting state does not depend on
  // the saving under test.
  void WriteProfileFile(const TGUID& id, const std::u16string& name, int32_t items = 0) {
    Write(FileName(id), WriteProfile(*MakeProfile(id, name, items)));
  }
  void WriteIndex(const std::vector<TGUID>& ids) { Write("Groups.xml", WriteGroups(ids).SaveToBytes()); }
  std::vector<TGUID> ReadIndex() const { return ReadGroups(LoadGroupsDocument(Read("Groups.xml")).Root()).value(); }

  // Start-up as the program does it.
  TProfileLoadReport Start(TProfileStore& store, THookProfileList& list, const std::u16string& defaultName = u"Default") {
    TProfileLoadReport report = store.LoadAllProfiles(list);
    store.EnsureDefaultProfile(list, defaultName);
    return report;
  }

  std::unique_ptr<TFileSystem> m_FileSystem = CreateFileSystem();
  // Shared by all stores of one test and not cleared in between, so a test that starts twice would
  // find the calls of both starts here.
  std::vector<TGUID> m_IconsSet;
};

// ---- Start-up and exit ----

TEST_F(ProfileStoreTest, FreshFolderStartsWithTheDefaultProfileAndWritesIt) {
  TProfileStore store = Store();
  THookProfileList list;
  // An empty folder is a normal first start: neither the missing index nor the missing default
  // file is reported.
  EXPECT_THAT(Start(store, list, u"Standardprofil").Unreadable, IsEmpty());
  ASSERT_EQ(list.FCount, 1);
  EXPECT_EQ(list.Get(0).m_ID, DefaultProfileID);
  EXPECT_EQ(list.Get(0).m_Name, u"Standardprofil");
  // The callback also runs for a default profile that was made and not loaded.
  EXPECT_THAT(m_IconsSet, ElementsAre(DefaultProfileID));

  const TProfileSaveReport saved = store.SaveAllProfiles(list);
  EXPECT_THAT(saved.Failed, IsEmpty());
  EXPECT_THAT(saved.Unwritten, IsEmpty());
  EXPECT_THAT(Files(), ElementsAre("Groups.xml", FileName(DefaultProfileID)));
  EXPECT_THAT(ReadIndex(), ElementsAre(DefaultProfileID));
}

TEST_F(ProfileStoreTest, KeepsTheIndexOrderAndNamesTheDefaultProfileInTheCurrentLanguage) {
  WriteProfileFile(ProfileA, u"A", 2);
  WriteProfileFile(ProfileB, u"B");
  WriteProfileFile(DefaultProfileID, u"Stored name", 1);
  // B before A, the reverse of their names and identifiers, so an order that came from sorting
  // would be noticed.
  WriteIndex({ProfileB, ProfileA, DefaultProfileID});

  TProfileStore store = Store();
  THookProfileList list;
  EXPECT_THAT(Start(store, list, u"Profil standard").Unreadable, IsEmpty());
  EXPECT_THAT(IDs(list), ElementsAre(ProfileB, ProfileA, DefaultProfileID));
  EXPECT_EQ(list.Get(1).m_Index, 1);
  EXPECT_EQ(list.Get(1).m_Items.FCount, 2);
  // The stored name gives way to the one passed to Start, while the item count below shows that
  // the rest of the file was kept.
  EXPECT_EQ(list.Get(2).m_Name, u"Profil standard");
  EXPECT_EQ(list.Get(2).m_Items.FCount, 1);
  EXPECT_THAT(m_IconsSet, ElementsAre(ProfileB, ProfileA, DefaultProfileID));

  // Taken before the save, to show that saving an unchanged profile yields the same bytes.
  const std::string fileOfA = Read(FileName(ProfileA));
  EXPECT_THAT(store.SaveAllProfiles(list).Failed, IsEmpty());
  EXPECT_THAT(ReadIndex(), ElementsAre(ProfileB, ProfileA, DefaultProfileID));
  EXPECT_EQ(Read(FileName(ProfileA)), fileOfA);
}

TEST_F(ProfileStoreTest, DefaultProfileNotLastIsMovedLastAndTheOthersStay) {
  WriteProfileFile(DefaultProfileID, u"D", 1);
  WriteProfileFile(ProfileA, u"A");
  WriteProfileFile(ProfileB, u"B");
  // The default profile sits in the middle, so moving it must close the gap: ProfileA goes from
  // position 2 to 1.
  WriteIndex({ProfileB, DefaultProfileID, ProfileA});

  TProfileStore store = Store();
  THookProfileList list;
  Start(store, list);
  EXPECT_THAT(IDs(list), ElementsAre(ProfileB, ProfileA, DefaultProfileID));
  // m_Index has to follow the move; a stale value would still give A the position 2 it was loaded
  // at.
  EXPECT_EQ(list.Get(1).m_Index, 1);
  EXPECT_EQ(list.Get(2).m_Index, 2);
  // The single item shows that the loaded profile was moved, not replaced by an empty new one.
  EXPECT_EQ(list.Get(2).m_Items.FCount, 1);

  store.SaveAllProfiles(list);
  EXPECT_THAT(ReadIndex(), ElementsAre(ProfileB, ProfileA, DefaultProfileID));
}

TEST_F(ProfileStoreTest, ListedFileThatIsMissingIsSkippedSilently) {
  WriteProfileFile(DefaultProfileID, u"D");
  WriteIndex({ProfileA, DefaultProfileID});
  TProfileStore store = Store();
  THookProfileList list;
  EXPECT_THAT(Start(store, list).Unreadable, IsEmpty());
  EXPECT_THAT(IDs(list), ElementsAre(DefaultProfileID));
  store.SaveAllProfiles(list);
  // A file that is gone leaves the index at the next save, unlike one that exists but could not be
  // read or moved, which stays listed.
  EXPECT_THAT(ReadIndex(), ElementsAre(DefaultProfileID));
}

TEST_F(ProfileStoreTest, RenamedFileIsReadAndSavedUnderItsInnerIdentifier) {
  WriteProfileFile(ProfileA, u"A");
  // The name now says B while the content says A. The index lists B, because it leads to files by
  // their names.
  fs::rename(m_Dir / FileName(ProfileA), m_Dir / FileName(ProfileB));
  WriteProfileFile(DefaultProfileID, u"D");
  WriteIndex({ProfileB, DefaultProfileID});

  TProfileStore store = Store();
  THookProfileList list;
  Start(store, list);
  EXPECT_THAT(IDs(list), ElementsAre(ProfileA, DefaultProfileID));

  store.SaveAllProfiles(list);
  EXPECT_THAT(ReadIndex(), ElementsAre(ProfileA, DefaultProfileID));
  // The save writes A under its own name and leaves the renamed file alone, so both exist. The
  // index lists A and no longer leads to B's file.
  EXPECT_THAT(Files(), ElementsAre("Groups.xml", FileName(ProfileA), FileName(DefaultProfileID), FileName(ProfileB)));
}

// ---- Files that cannot be read ----

TEST_F(ProfileStoreTest, UnreadableProfileFileIsKeptAsideAndTheOthersLoad) {
  const std::string broken = "<TapwellProfile version=\"1\">\n<ID>" + FormatGUID(ProfileA) +
                             "</ID>\n<Name>A</Nmae>\n</TapwellProfile>\n";
  Write(FileName(ProfileA), broken);
  // Takes the first choice of name, so the file has to move to ".unreadable-2" and the one kept
  // earlier stays as it is.
  Write(FileName(ProfileA) + ".unreadable", "kept by an earlier start");
  WriteProfileFile(ProfileB, u"B");
  WriteProfileFile(DefaultProfileID, u"D");
  WriteIndex({ProfileA, ProfileB, DefaultProfileID});

  TProfileStore store = Store();
  THookProfileList list;
  const TProfileLoadReport report = Start(store, list);
  EXPECT_THAT(IDs(list), ElementsAre(ProfileB, DefaultProfileID));

  ASSERT_EQ(report.Unreadable.size(), 1u);
  const TUnreadableFile& file = report.Unreadable[0];
  EXPECT_EQ(file.Path, m_Dir / FileName(ProfileA));
  EXPECT_THAT(Narrow(file.Reason), HasSubstr("mismatch (line 3, column"));
  EXPECT_EQ(file.KeptAs, m_Dir / (FileName(ProfileA) + ".unreadable-2"));
  EXPECT_THAT(file.KeepError, IsEmpty());
  EXPECT_EQ(Read(FileName(ProfileA) + ".unreadable-2"), broken);
  EXPECT_EQ(Read(FileName(ProfileA) + ".unreadable"), "kept by an earlier start");

  store.SaveAllProfiles(list);
  // The file was moved at start-up, and its profile is not in the list, so the save does not
  // create it again.
  EXPECT_FALSE(fs::exists(m_Dir / FileName(ProfileA)));
  EXPECT_THAT(ReadIndex(), ElementsAre(ProfileB, DefaultProfileID));
}

// The reader parses a file's bytes in place, decoding escapes and ending names and texts
// where they stand: lines counted in those bytes would be off. The position is the file's.
TEST_F(ProfileStoreTest, DamagedFileIsReportedAtItsPositionPastEscapedText) {
  Write("p.xml", "<?xml version=\"1.0\"?>\n<TapwellProfile version=\"1\">\n<Name>a&amp;&amp;&amp;\n\n\n</Name\n>"
                 "<ID>x</I>\n</TapwellProfile>\n");
  EXPECT_THAT(Narrow(Store().LoadProfileFile(m_Dir / "p.xml").Error), HasSubstr("mismatch (line 7, column 9)"));
}

TEST_F(ProfileStoreTest, UnreadableDefaultProfileFileKeepsTheOtherProfiles) {
  WriteProfileFile(ProfileA, u"A");
  // Well-formed XML with a value that is no valid hotkey. It covers the second kind of unreadable
  // file, and the reason must name the element and the value instead of a position.
  const std::string broken = "<TapwellProfile version=\"1\"><Command><Hotkey>F1</Hotkey></Command></TapwellProfile>";
  Write(FileName(DefaultProfileID), broken);
  WriteIndex({ProfileA, DefaultProfileID});

  TProfileStore store = Store();
  THookProfileList list;
  const TProfileLoadReport report = Start(store, list, u"Default");
  EXPECT_THAT(IDs(list), ElementsAre(ProfileA, DefaultProfileID));
  // A new default profile takes the place of the unreadable one, with the given name and no items.
  EXPECT_EQ(list.Get(1).m_Name, u"Default");
  EXPECT_EQ(list.Get(1).m_Items.FCount, 0);
  ASSERT_EQ(report.Unreadable.size(), 1u);
  EXPECT_THAT(Narrow(report.Unreadable[0].Reason), HasSubstr("Hotkey: \"F1\""));

  store.SaveAllProfiles(list);
  EXPECT_EQ(Read(FileName(DefaultProfileID) + ".unreadable"), broken);
  EXPECT_THAT(ReadIndex(), ElementsAre(ProfileA, DefaultProfileID));
}

TEST_F(ProfileStoreTest, UnreadableIndexIsKeptAsideAndTheListRebuiltFromTheFiles) {
  const std::string indexes[] = {
      "<TapwellProfiles version=\"1\">\n<ID>" + FormatGUID(ProfileA) + "</ID>\n",  // cut off
      "<TapwellProfiles version=\"1\">\n<ID>../../outside</ID>\n</TapwellProfiles>",  // never names a file
  };
  for (const std::string& index : indexes) {
    SCOPED_TRACE(index);
    // Each index needs an empty folder: a "Groups.xml.unreadable" from the round before would push
    // the second one to another name.
    fs::remove_all(m_Dir);
    fs::create_directories(m_Dir);
    WriteProfileFile(ProfileA, u"A");
    // The items matter: a rebuild that made a new default profile instead of finding this file
    // would show 0 here and lose the 3 at the next save.
    WriteProfileFile(DefaultProfileID, u"D", 3);
    Write("Groups.xml", index);

    TProfileStore store = Store();
    THookProfileList list;
    const TProfileLoadReport report = Start(store, list);
    // The cut-off index names only ProfileA, yet D is loaded from its file: the list comes from
    // the folder, not from the readable part of the index.
    ASSERT_THAT(IDs(list), ElementsAre(ProfileA, DefaultProfileID));
    EXPECT_EQ(list.Get(1).m_Items.FCount, 3);
    ASSERT_EQ(report.Unreadable.size(), 1u);
    EXPECT_EQ(report.Unreadable[0].Path, m_Dir / "Groups.xml");
    EXPECT_THAT(Narrow(report.Unreadable[0].Reason), HasSubstr("(line 2, column"));
    EXPECT_EQ(Read("Groups.xml.unreadable"), index);

    store.SaveAllProfiles(list);
    EXPECT_THAT(ReadIndex(), ElementsAre(ProfileA, DefaultProfileID));
    EXPECT_EQ(LoadProfileDocument(Read(FileName(DefaultProfileID))).Root().Count(), 3);
    EXPECT_TRUE(fs::exists(m_Dir / FileName(ProfileA)));
  }
}

// Passes everything to the real file system, but no file can be moved.
class TNoRenameFileSystem final : public TFileSystem {
public:
  // Keeps a reference, so the real file system must outlive this object; here the fixture owns it.
  explicit TNoRenameFileSystem(TFileSystem& real) : FReal(real) {}
  TPathStatus Status(const fs::path& path) override { return FReal.Status(path); }
  TFileContents ReadWholeFile(const fs::path& path) override { return FReal.ReadWholeFile(path); }
  // Forwarded whole, so whatever the real file system does to replace a file still works. The
  // refusal concerns just the moves the store asks for by RenameFile.
  TFileResult WriteFileAtomically(const fs::path& path, std::string_view bytes) override {
    return FReal.WriteFileAtomically(path, bytes);
  }
  TFileResult MakeDirectories(const fs::path& path) override { return FReal.MakeDirectories(path); }
  // The test expects this very text in KeepError, which shows that the reason for a failed move
  // reaches the report unchanged.
  TFileResult RenameFile(const fs::path&, const fs::path&) override { return TFileResult::Failure(u"Access is denied."); }
  TFileResult RemoveFile(const fs::path& path) override { return FReal.RemoveFile(path); }
  TFolderListing ListFiles(const fs::path& folder) override { return FReal.ListFiles(folder); }

private:
  TFileSystem& FReal;
};

// Two starts in one folder, the first with a good index and the second with an unreadable one. As
// nothing can be moved aside, the store must hold back its own writes to keep the files.
TEST_F(ProfileStoreTest, UnreadableFilesThatCannotBeMovedAreNeverWrittenOver) {
  TNoRenameFileSystem noRename(*m_FileSystem);
  Write(FileName(ProfileA), "<TapwellProfile");
  Write(FileName(DefaultProfileID), "<TapwellProfile version=\"x\"/>");
  WriteProfileFile(ProfileB, u"B");
  WriteIndex({ProfileA, ProfileB, DefaultProfileID});
  {
    TProfileStore store = Store(&noRename);
    THookProfileList list;
    const TProfileLoadReport report = Start(store, list);
    EXPECT_THAT(IDs(list), ElementsAre(ProfileB, DefaultProfileID));
    ASSERT_EQ(report.Unreadable.size(), 2u);
    EXPECT_TRUE(report.Unreadable[0].KeptAs.empty());
    EXPECT_EQ(report.Unreadable[0].KeepError, u"Access is denied.");

    const TProfileSaveReport saved = store.SaveAllProfiles(list);
    // ProfileA is not named here because it is not in the list and so has nothing to write. The
    // default profile is in the list, made anew, and its write is withheld as the unreadable file
    // still has that name.
    EXPECT_THAT(saved.Unwritten, ElementsAre(m_Dir / FileName(DefaultProfileID)));
    EXPECT_EQ(Read(FileName(ProfileA)), "<TapwellProfile");
    EXPECT_EQ(Read(FileName(DefaultProfileID)), "<TapwellProfile version=\"x\"/>");
    // Still listed where they were, so that the next start tries them again.
    EXPECT_THAT(ReadIndex(), ElementsAre(ProfileA, ProfileB, DefaultProfileID));
  }
  // From here on the index is one more file that can be neither read nor moved, so the save must
  // not replace it either.
  Write("Groups.xml", "not an index");
  {
    TProfileStore store = Store(&noRename);
    THookProfileList list;
    Start(store, list);
    const TProfileSaveReport saved = store.SaveAllProfiles(list);
    EXPECT_THAT(saved.Unwritten, ElementsAre(m_Dir / FileName(DefaultProfileID)));
    EXPECT_EQ(Read("Groups.xml"), "not an index");
    // The new list waits beside it for the next start.
    EXPECT_TRUE(saved.IndexBeside);
    // The unreadable index gives no place for ProfileA, so it comes after the loaded B and before
    // the default profile; in the first block it kept its place at the front.
    EXPECT_THAT(ReadGroups(LoadGroupsDocument(Read("Groups.pending.xml")).Root()).value(),
                ElementsAre(ProfileB, ProfileA, DefaultProfileID));
  }
}

// ---- Atomic saves ----

TEST_F(ProfileStoreTest, FailedWriteLeavesTheOldFileAndReportsTheSystemText) {
  // Fifty items make the document far longer than the 64 bytes allowed below, so the write is sure
  // to hit the limit.
  const std::unique_ptr<THookProfile> profile = MakeProfile(ProfileA, u"A", 50);
  Write(FileName(ProfileA), "old content");
  TProfileStore store = Store();

  // The disk fills up halfway: a file-size limit binds root too. SIGXFSZ would end the
  // process; ignored, the write fails with EFBIG instead.
  rlimit previous{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous), 0);
  const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = previous;
  // Only the soft limit is lowered. The hard one stays, so the process may raise the limit again
  // afterwards without special rights.
  small.rlim_cur = 64;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  // No assertion may stand between setting the limit and restoring it: one that returned early
  // would leave the whole test process unable to write larger files.
  const TFileResult result = store.SaveProfileFile(*profile, m_Dir / FileName(ProfileA));
  ::setrlimit(RLIMIT_FSIZE, &previous);
  std::signal(SIGXFSZ, previousHandler);

  EXPECT_FALSE(result.Ok);
  // The error is the system's own message for the code, so the expected text is built the same way
  // and not spelled out.
  EXPECT_EQ(result.Error, Utf8ToUtf16(std::generic_category().message(EFBIG)));
  EXPECT_EQ(Read(FileName(ProfileA)), "old content");
  EXPECT_THAT(Files(), ElementsAre(FileName(ProfileA))) << "no temporary file is left behind";
}

TEST_F(ProfileStoreTest, SaveAllReportsAFileThatCannotBeReplacedAndWritesTheRest) {
  // A folder where A's file belongs: the move over it fails whoever runs the test.
  fs::create_directory(m_Dir / FileName(ProfileA));
  // A file inside keeps the folder from being empty and shows afterwards that nothing in it was
  // touched.
  Write(FileName(ProfileA) + "/inside", "untouched");
  // The list is made by hand and the store has loaded nothing, so this also covers a save without
  // a start before it.
  THookProfileList list;
  list.Append(MakeProfile(ProfileA, u"A"));
  list.Append(MakeProfile(DefaultProfileID, u"D"));

  const TProfileSaveReport report = Store().SaveAllProfiles(list);
  ASSERT_EQ(report.Failed.size(), 1u);
  EXPECT_EQ(report.Failed[0].Path, m_Dir / FileName(ProfileA));
  EXPECT_EQ(report.Failed[0].Error, Utf8ToUtf16(std::generic_category().message(EISDIR)));
  EXPECT_EQ(Read(FileName(ProfileA) + "/inside"), "untouched");
  // A's name is still the folder, and no temporary file remains from the attempt to replace it.
  EXPECT_THAT(Files(), ElementsAre("Groups.xml", FileName(ProfileA), FileName(DefaultProfileID)));
  EXPECT_THAT(ReadIndex(), ElementsAre(ProfileA, DefaultProfileID));
}

// ---- Import and export ----

TEST_F(ProfileStoreTest, ExportWritesTheStoredFormAndImportInsertsReplacesKeepsBothOrSkips) {
  TProfileStore store = Store();
  THookProfileList list;
  list.Append(MakeProfile(ProfileB, u"B"));
  list.Append(MakeProfile(DefaultProfileID, u"D"));

  // Export gives exactly the file the store keeps.
  ASSERT_TRUE(store.ExportProfile(list.Get(0), m_Dir / "b export.xml").Ok);
  store.SaveAllProfiles(list);
  EXPECT_EQ(Read("b export.xml"), Read(FileName(ProfileB)));

  ASSERT_TRUE(store.ExportProfile(*MakeProfile(ProfileA, u"A", 1), m_Dir / "a.xml").Ok);
  ASSERT_TRUE(store.ExportProfile(*MakeProfile(ProfileB, u"B again"), m_Dir / "b.xml").Ok);
  ASSERT_TRUE(store.ExportProfile(*MakeProfile(DefaultProfileID, u"D again", 2), m_Dir / "d.xml").Ok);
  Write("broken.xml", "<TapwellProfile version=\"1\">\n<Name>");

  int asked = 0;
  // Makes a callback that counts its calls and gives a fixed answer. The counter is captured by
  // reference to add up over all imports, the choice by value because the parameter is gone when
  // the callback runs.
  const auto answer = [&asked](TImportChoice choice) {
    return [&asked, choice] {
      ++asked;
      return choice;
    };
  };
  constexpr TGUID Fresh{0xF4E5, 0x1, 0x2, {3, 4, 5, 6, 7, 8, 9, 10}};
  // A fixed identifier instead of a random one, so the list after KeepBoth can be compared
  // exactly.
  const auto newID = [] { return Fresh; };

  // The callback would answer Skip, so the insertion itself shows that it was not asked.
  TImportResult result = store.ImportProfile(list, m_Dir / "a.xml", answer(TImportChoice::Skip), newID);
  EXPECT_EQ(result.Outcome, TImportResult::Inserted);
  EXPECT_EQ(asked, 0) << "no question without a profile of that identifier";
  // The result points at the profile inside the list, not at a copy, so it is valid no longer than
  // that profile stays there.
  EXPECT_EQ(result.Profile, &list.Get(0));
  EXPECT_THAT(IDs(list), ElementsAre(ProfileA, ProfileB, DefaultProfileID));

  // The address is kept to show that Skip leaves the very same object in place, not an equal one.
  THookProfile* existing = &list.Get(1);
  result = store.ImportProfile(list, m_Dir / "b.xml", answer(TImportChoice::Skip), newID);
  EXPECT_EQ(result.Outcome, TImportResult::Skipped);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(&list.Get(1), existing);
  EXPECT_EQ(list.Get(1).m_Name, u"B");

  result = store.ImportProfile(list, m_Dir / "b.xml", answer(TImportChoice::Replace), newID);
  EXPECT_EQ(result.Outcome, TImportResult::Replaced);
  EXPECT_EQ(result.Profile, &list.Get(1));
  EXPECT_EQ(list.Get(1).m_Name, u"B again");
  // Replacing keeps the position: the profile is still at 1, while an insertion would have gone to
  // the front.
  EXPECT_EQ(list.Get(1).m_Index, 1);

  result = store.ImportProfile(list, m_Dir / "d.xml", answer(TImportChoice::Replace), newID);
  EXPECT_EQ(result.Outcome, TImportResult::Replaced);
  EXPECT_THAT(IDs(list), ElementsAre(ProfileA, ProfileB, DefaultProfileID));
  // Two items come from d.xml, as the profile in the list had none. The default profile can be
  // replaced by its file and stays last.
  EXPECT_EQ(list.Get(2).m_Items.FCount, 2);

  // Kept beside the existing one: the same profile under a new identifier, first.
  result = store.ImportProfile(list, m_Dir / "b.xml", answer(TImportChoice::KeepBoth), newID);
  EXPECT_EQ(result.Outcome, TImportResult::Inserted);
  EXPECT_EQ(result.Profile, &list.Get(0));
  EXPECT_EQ(list.Get(0).m_Name, u"B again");
  EXPECT_THAT(IDs(list), ElementsAre(Fresh, ProfileA, ProfileB, DefaultProfileID));
  // Removes the extra copy, so the checks below deal with three profiles again.
  list.Delete(0);

  result = store.ImportProfile(list, m_Dir / "broken.xml", answer(TImportChoice::Replace), newID);
  EXPECT_EQ(result.Outcome, TImportResult::Unreadable);
  EXPECT_THAT(Narrow(result.Error), HasSubstr("(line 2, column"));
  result = store.ImportProfile(list, m_Dir / "missing.xml", answer(TImportChoice::Replace), newID);
  EXPECT_EQ(result.Outcome, TImportResult::Unreadable);
  // A missing file has the same outcome as a damaged one; the empty error text is what tells them
  // apart.
  EXPECT_THAT(result.Error, IsEmpty());
  // Both failed imports were given Replace as the answer, yet the list is unchanged: reading fails
  // before anything in it is touched.
  EXPECT_EQ(list.FCount, 3);

  // The imported profile is still first after a restart.
  store.SaveAllProfiles(list);
  TProfileStore next = Store();
  THookProfileList reloaded;
  Start(next, reloaded);
  EXPECT_THAT(IDs(reloaded), ElementsAre(ProfileA, ProfileB, DefaultProfileID));
}

}  // namespace
