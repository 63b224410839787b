// Every profile that was in the data folder is still there after a start and an exit,
// whatever odd files the folder holds: missing, of another version, locked, unreadable,
// duplicated. One table of folders, run through the store on a file system in memory.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "MemoryFileSystem.h"
#include "persistence/ProfileStore.h"
#include "persistence/XMLGroups.h"
#include "persistence/XMLProfile.h"

namespace {

namespace fs = std::filesystem;
using testing::ElementsAreArray;
using testing::UnorderedElementsAreArray;

const fs::path Dir = "/data";
// These identifiers must stay distinct, since the rows tell files apart by name and by bytes. The
// expected lists all end with D, wherever the stored index puts it.
constexpr TGUID A{0xAAAAAAAA, 1, 1, {1, 1, 1, 1, 1, 1, 1, 1}};
constexpr TGUID B{0xBBBBBBBB, 2, 2, {2, 2, 2, 2, 2, 2, 2, 2}};
constexpr TGUID C{0xCCCCCCCC, 3, 3, {3, 3, 3, 3, 3, 3, 3, 3}};
constexpr TGUID D = DefaultProfileID;

std::string FileOf(const TGUID& id) { return FormatGUID(id) + ".xml"; }

// A profile document holding ID with Items items (its stored name, for D, is the name
// the test starts with, so an unchanged profile saves to the very same bytes).
std::string Profile(const TGUID& id, const std::u16string& name = u"P", int items = 2) {
  THookProfile profile;
  profile.m_ID = id;
  profile.m_Name = id == D ? u"Default" : name;
  for (int i = 0; i < items; ++i) {
    auto item = std::make_unique<THookItem>();
    item->m_Command.m_Type = TCommandKind::HotkeyFunction;
    item->m_Command.m_Data = static_cast<uint32_t>(i);
    profile.m_Items.Add(std::move(item));
  }
  return WriteProfile(profile);
}
std::string NextVersion(const TGUID& id) {
  return "<TapwellProfile version=\"2\"><ID>" + FormatGUID(id) + "</ID><Name>from a later program</Name></TapwellProfile>";
}
std::string Index(const std::vector<TGUID>& ids) { return WriteGroups(ids).SaveToBytes(); }
const std::string IndexOfNextVersion = "<TapwellProfiles version=\"2\"><ID>" + FormatGUID(A) + "</ID></TapwellProfiles>";
const std::string Broken = "<TapwellProfile version=\"1\"><ID>";
std::string UnknownKind(const TGUID& id) {
  return "<TapwellProfile version=\"1\"><ID>" + FormatGUID(id) +
         "</ID><Name>later</Name><Command><CommandType>9</CommandType></Command></TapwellProfile>";
}

// One row of the table. The rows fill the fields by position, so a field added or moved here
// shifts the braces of every row.
struct TOddFolder {
  const char* Name;
  // File name and content, written to the folder before the first start.
  std::vector<std::pair<std::string, std::string>> Files;
  std::vector<std::string> Locked;    // held by another program during the first start
  std::vector<TGUID> Listed;          // the list after start-up
  std::vector<std::string> Reported;  // the files the user is told about
  std::vector<TGUID> Indexed;         // Groups.xml after exit; empty: left as it was
  std::vector<std::string> KeptAside; // new file names holding a file moved aside
};

const TOddFolder OddFolders[] = {
    {"default file missing, others listed",
     {{FileOf(A), Profile(A)}, {FileOf(B), Profile(B)}, {"Groups.xml", Index({A, B, D})}},
     {}, {A, B, D}, {}, {A, B, D}, {}},
    {"default file of another version",
     {{FileOf(A), Profile(A)}, {FileOf(D), NextVersion(D)}, {"Groups.xml", Index({A, D})}},
     {}, {A, D}, {FileOf(D)}, {A, D}, {FileOf(D) + ".other-version"}},
    {"default file unreadable",
     {{FileOf(A), Profile(A)}, {FileOf(D), Broken}, {"Groups.xml", Index({A, D})}},
     {}, {A, D}, {FileOf(D)}, {A, D}, {FileOf(D) + ".unreadable"}},
    {"default listed first",
     {{FileOf(A), Profile(A)}, {FileOf(D), Profile(D)}, {"Groups.xml", Index({D, A})}},
     {}, {A, D}, {}, {A, D}, {}},
    {"default not listed",
     {{FileOf(A), Profile(A)}, {FileOf(D), Profile(D)}, {"Groups.xml", Index({A})}},
     {}, {A, D}, {}, {A, D}, {}},
    {"index missing: rebuilt by name, the default last",
     {{FileOf(D), Profile(D)}, {FileOf(A), Profile(A, u"zebra")}, {FileOf(B), Profile(B, u"apple")},
      {FileOf(C), Profile(C, u"apple")}, {"notes.txt", "not a profile"}, {FileOf(A) + ".unreadable", Broken}},
     {}, {B, C, A, D}, {}, {B, C, A, D}, {}},
    {"index missing, the default file too",
     {{FileOf(A), Profile(A)}}, {}, {A, D}, {}, {A, D}, {}},
    {"index of another version",
     {{FileOf(A), Profile(A)}, {FileOf(D), Profile(D)}, {"Groups.xml", IndexOfNextVersion}},
     {}, {A, D}, {"Groups.xml"}, {A, D}, {"Groups.xml.other-version"}},
    {"index unreadable",
     {{FileOf(A), Profile(A)}, {FileOf(D), Profile(D)}, {"Groups.xml", "<TapwellProfiles version=\"1\"><ID>"}},
     {}, {A, D}, {"Groups.xml"}, {A, D}, {"Groups.xml.unreadable"}},
    {"index missing, an unreadable profile file",
     {{FileOf(A), Broken}, {FileOf(B), Profile(B)}, {FileOf(D), Profile(D)}},
     {}, {B, D}, {FileOf(A)}, {B, D}, {FileOf(A) + ".unreadable"}},
    {"profile file locked",
     {{FileOf(A), Profile(A)}, {FileOf(B), Profile(B)}, {FileOf(D), Profile(D)}, {"Groups.xml", Index({A, B, D})}},
     {FileOf(A)}, {B, D}, {FileOf(A)}, {A, B, D}, {}},
    {"default file locked",
     {{FileOf(A), Profile(A)}, {FileOf(D), Profile(D)}, {"Groups.xml", Index({A, D})}},
     {FileOf(D)}, {A, D}, {FileOf(D)}, {A, D}, {}},
    {"index locked",
     {{FileOf(A), Profile(A)}, {FileOf(D), Profile(D)}, {"Groups.xml", Index({D, A})}},
     {"Groups.xml"}, {A, D}, {"Groups.xml"}, {}, {}},
    {"profile file with a command kind of a later version",
     {{FileOf(A), UnknownKind(A)}, {FileOf(B), Profile(B)}, {FileOf(D), Profile(D)}, {"Groups.xml", Index({A, B, D})}},
     {}, {B, D}, {FileOf(A)}, {B, D}, {FileOf(A) + ".unknown-values"}},
    {"profile file of another version",
     {{FileOf(A), NextVersion(A)}, {FileOf(B), Profile(B)}, {FileOf(D), Profile(D)}, {"Groups.xml", Index({A, B, D})}},
     {}, {B, D}, {FileOf(A)}, {A, B, D}, {}},
    {"an identifier listed twice",
     {{FileOf(A), Profile(A)}, {FileOf(D), Profile(D)}, {"Groups.xml", Index({A, A, D})}},
     {}, {A, D}, {}, {A, D}, {}},
    {"a file holding the identifier of another",
     {{FileOf(A), Profile(A, u"first")}, {FileOf(B), Profile(A, u"copy")}, {FileOf(D), Profile(D)},
      {"Groups.xml", Index({A, B, D})}},
     {}, {A, D}, {FileOf(B)}, {A, D}, {FileOf(B) + ".duplicate"}},
    {"a renamed file, and the file of its identifier listed after it",
     {{FileOf(A), Profile(A, u"own")}, {FileOf(B), Profile(A, u"renamed")}, {FileOf(D), Profile(D)},
      {"Groups.xml", Index({B, A, D})}},
     {}, {A, D}, {FileOf(A)}, {A, D}, {FileOf(A) + ".duplicate"}},
    {"index missing, two files of one identifier",
     {{FileOf(A), Profile(A, u"own")}, {FileOf(B), Profile(A, u"copy")}, {FileOf(D), Profile(D)}},
     {}, {A, D}, {FileOf(B)}, {A, D}, {FileOf(B) + ".duplicate"}},
};

// GoogleTest finds this by argument-dependent lookup and shows the row's name in a failure;
// without it the struct would be printed as raw bytes.
void PrintTo(const TOddFolder& folder, std::ostream* out) { *out << folder.Name; }

// Keeps the list's order, so that a comparison with ElementsAreArray checks the positions as well
// as the members.
std::vector<TGUID> IDs(const THookProfileList& list) {
  std::vector<TGUID> ids;
  for (const auto& profile : list.FList) ids.push_back(profile->m_ID);
  return ids;
}

// A start and an exit on a file system in memory, as the program does them.
template <typename TRow>
class TStoreRunTest : public testing::TestWithParam<TRow> {
protected:
  // The zero delay lets rows with a lasting lock use up their tries without slowing the test. The
  // store works on m_Files itself, so what it writes can be checked there afterwards.
  TProfileStore Store() {
    TProfileStore store(m_Files, Dir);
    store.SetLockRetry({3, std::chrono::milliseconds(0)});
    return store;
  }
  // Start-up and exit as the program does them; the list as it was after start-up.
  std::vector<TGUID> RunOnce(TProfileLoadReport* report = nullptr, TProfileSaveReport* saved = nullptr) {
    // A new store and a new list for each call: a second call knows the first one only through the
    // files, as a restarted program would.
    TProfileStore store = Store();
    THookProfileList list;
    TProfileLoadReport loaded = store.LoadAllProfiles(list);
    // Has to come between loading and saving. It supplies the default profile when no file gave
    // one and puts it last, and the save then writes that order to the index.
    store.EnsureDefaultProfile(list, u"Default");
    TProfileSaveReport written = store.SaveAllProfiles(list);
    // Both reports are optional; the later starts pass none and look at the list alone.
    if (report) *report = std::move(loaded);
    if (saved) *saved = std::move(written);
    return IDs(list);
  }
  std::string Name(const fs::path& path) const { return path.filename().string(); }

  // GoogleTest builds a new fixture for each row, so rows share no files, while the starts within
  // one test do.
  TMemoryFileSystem m_Files;
};

using OddDataFolder = TStoreRunTest<TOddFolder>;

// Fills the folder from the row, runs a start and an exit, compares list, reports and index with
// the row, then looks for every earlier content in the folder. A second run without locks shows
// that a locked profile was set aside for that run and not dropped.
TEST_P(OddDataFolder, KeepsEveryProfileAndTellsTheUserOnce) {
  const TOddFolder& folder = GetParam();
  for (const auto& [name, bytes] : folder.Files) m_Files.Files[Dir / name] = bytes;
  // With -1 the lock does not run out however often the store tries; it ends when the test clears
  // the map. A positive number, as in ALockThatEndsSoonIsWaitedFor, does run out.
  for (const std::string& name : folder.Locked) m_Files.Locked[Dir / name] = -1;
  // A copy, not a reference: the runs below change m_Files.Files, and the comparisons need the
  // state before them.
  const auto before = m_Files.Files;

  TProfileLoadReport report;
  TProfileSaveReport saved;
  EXPECT_THAT(RunOnce(&report, &saved), ElementsAreArray(folder.Listed));
  std::vector<std::string> reported, keptAside;
  for (const TUnreadableFile& file : report.Unreadable) {
    reported.push_back(Name(file.Path));
    EXPECT_FALSE(file.Reason.empty());
    // KeptAs is empty for a file that was reported but stayed where it was, as with a locked one.
    // Collecting it would put an empty name among the expected ones.
    if (!file.KeptAs.empty()) keptAside.push_back(Name(file.KeptAs));
  }
  EXPECT_THAT(reported, UnorderedElementsAreArray(folder.Reported));
  EXPECT_THAT(keptAside, UnorderedElementsAreArray(folder.KeptAside));
  // Holds for the locked rows too: a file held back because it could not be read does not count as
  // a failed write.
  EXPECT_TRUE(saved.Failed.empty());

  // An empty Indexed stands for "unchanged" and not for an empty index, so the bytes are compared
  // instead of the identifiers.
  if (folder.Indexed.empty()) {
    EXPECT_EQ(m_Files.Files[Dir / "Groups.xml"], before.at(Dir / "Groups.xml"));
  } else {
    EXPECT_THAT(ReadGroups(LoadGroupsDocument(m_Files.Files[Dir / "Groups.xml"]).Root()).value(),
                ElementsAreArray(folder.Indexed));
  }
  // Nothing lost: every file that was there is still there, byte for byte, under its own
  // name or the name it was kept as; only a usable index is replaced.
  const bool indexUsable = !folder.Indexed.empty() && std::none_of(reported.begin(), reported.end(), [](const std::string& name) {
    return name == "Groups.xml";
  });
  for (const auto& [path, bytes] : before) {
    if (path.filename() == "Groups.xml" && indexUsable) continue;
    // Searching by content accepts a file under whatever name it was kept, without repeating the
    // naming rules here.
    EXPECT_TRUE(std::any_of(m_Files.Files.begin(), m_Files.Files.end(), [&](const auto& file) { return file.second == bytes; }))
        << path << " is lost";
  }

  // Once the other program lets go, the next start has every profile back.
  m_Files.Locked.clear();
  std::vector<TGUID> again = RunOnce();
  // The first list plus the profiles whose files were locked. For "profile file locked" that is B,
  // D and then A; for "default file locked" D is in the list already and is not added twice.
  std::vector<TGUID> expected = folder.Listed;
  for (const std::string& name : folder.Locked) {
    TGUID id{};
    // An identifier in braces takes 38 characters, which cuts off ".xml". "Groups.xml" is shorter,
    // so substr returns all of it, ParseGUID refuses it, and a locked index adds no profile.
    if (ParseGUID(std::string_view(name).substr(0, 38), id) && std::find(expected.begin(), expected.end(), id) == expected.end()) {
      expected.push_back(id);
    }
  }
  // Compared without order because the locked profiles were appended behind D above. The next
  // check pins down the one position that matters in every row.
  EXPECT_THAT(again, UnorderedElementsAreArray(expected));
  EXPECT_EQ(again.back(), D);
}

INSTANTIATE_TEST_SUITE_P(Store, OddDataFolder, testing::ValuesIn(OddFolders),
                         [](const testing::TestParamInfo<TOddFolder>& info) {
                           // Test names may hold only letters, digits and underscores and must
                           // differ within the suite, so two row names that differ in punctuation
                           // alone would clash. "index locked" becomes "index_locked".
                           std::string name = info.param.Name;
                           // The cast is needed because std::isalnum is undefined for negative
                           // values, which a plain char can have.
                           std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
                           return name;
                         });

TEST(OddDataFolderRetries, ALockThatEndsSoonIsWaitedFor) {
  TMemoryFileSystem files;
  files.Files[Dir / FileOf(A)] = Profile(A);
  files.Files[Dir / "Groups.xml"] = Index({A, D});
  // Fewer than the three tries set below, so the lock ends while the store is still trying and A
  // loads without a report.
  files.Locked[Dir / FileOf(A)] = 2;
  TProfileStore store(files, Dir);
  store.SetLockRetry({3, std::chrono::milliseconds(0)});
  THookProfileList list;
  // D has no file in this folder, so the empty report also shows that a missing default file is
  // nothing to tell the user about.
  EXPECT_TRUE(store.LoadAllProfiles(list).Unreadable.empty());
  store.EnsureDefaultProfile(list, u"Default");
  EXPECT_THAT(IDs(list), ElementsAreArray({A, D}));
}

TEST(OddDataFolderSaves, AFailedWriteKeepsTheOldFileWritesTheRestAndSaysWhy) {
  TMemoryFileSystem files;
  for (const TGUID& id : {A, B, D}) files.Files[Dir / FileOf(id)] = Profile(id, u"old", 1);
  files.Files[Dir / "Groups.xml"] = Index({A, B, D});
  files.FailingWrites[Dir / FileOf(A)] = u"There is not enough space on the disk.";
  TProfileStore store(files, Dir);
  THookProfileList list;
  store.LoadAllProfiles(list);
  store.EnsureDefaultProfile(list, u"Default");
  // Every loaded profile now differs from its file, so each of them has something to write and B's
  // new name can prove that the save went on after A failed.
  for (const auto& profile : list.FList) profile->m_Name = u"new";
  // Insert puts the profile at the front and returns a reference to it, hence C ahead of A in the
  // index expected below.
  list.Insert(std::make_unique<THookProfile>()).m_ID = C;

  const TProfileSaveReport report = store.SaveAllProfiles(list);
  ASSERT_EQ(report.Failed.size(), 1u);
  EXPECT_EQ(report.Failed[0].Path, Dir / FileOf(A));
  EXPECT_EQ(report.Failed[0].Error, u"There is not enough space on the disk.");
  EXPECT_EQ(files.Files[Dir / FileOf(A)], Profile(A, u"old", 1));
  EXPECT_EQ(ReadProfile(LoadProfileDocument(files.Files[Dir / FileOf(B)]).Root())->m_Name, u"new");
  EXPECT_TRUE(files.Files.contains(Dir / FileOf(C)));
  // A stays listed although its write failed: its old file is still there and the next start can
  // load it.
  EXPECT_THAT(ReadGroups(LoadGroupsDocument(files.Files[Dir / "Groups.xml"]).Root()).value(),
              ElementsAreArray({C, A, B, D}));
}

}  // namespace

// A run in which something happens between start-up and exit: the folder comes back, the
// user changes the list while a file stays locked. Whatever this run could not read is
// still there after it, and the next start has every profile.
struct TChangedRun {
  // Filled by position like TOddFolder. Here the order of NextStart counts, as the last start is
  // compared element by element.
  const char* Name;
  std::vector<std::pair<std::string, std::string>> Files;
  std::vector<std::string> Locked;  // held by another program during the whole run
  bool FolderAwayAtStart;           // the folder cannot be looked at until the user's change
  // Called after EnsureDefaultProfile, so the default profile is in the list and last, also when
  // the folder was away.
  std::function<void(THookProfileList&)> Change;
  std::vector<TGUID> Indexed;     // Groups.xml after exit; empty: as it was
  std::vector<TGUID> Pending;     // Groups.pending.xml after exit; empty: none
  std::vector<TGUID> NextStart;   // the list of the next start, every file free
};

// Inserted at the front. In the first row the list is then C, D, since nothing could be loaded; in
// the second it is C, A, D.
void AddProfileC(THookProfileList& list) { list.Insert(std::make_unique<THookProfile>()).m_ID = C; }

// In the first row the list at exit is C, D while the index on disk says A, B, D. The save may not
// take A and B for deleted, so the result is A, B, C, D. In the last row A was loaded and then
// removed by the user, so there the index does shrink to B, D.
const TChangedRun ChangedRuns[] = {
    {"folder away at start and back at exit",
     {{FileOf(A), Profile(A)}, {FileOf(B), Profile(B)}, {FileOf(D), Profile(D)}, {"Groups.xml", Index({A, B, D})}},
     {}, true, AddProfileC, {A, B, C, D}, {}, {A, B, C, D}},
    {"index locked, a profile made",
     {{FileOf(A), Profile(A)}, {FileOf(D), Profile(D)}, {"Groups.xml", Index({A, D})}},
     {"Groups.xml"}, false, AddProfileC, {}, {C, A, D}, {C, A, D}},
    {"default file locked, the default profile edited",
     {{FileOf(A), Profile(A)}, {FileOf(D), Profile(D)}, {"Groups.xml", Index({A, D})}},
     {FileOf(D)}, false, [](THookProfileList& list) { list.Get(list.FCount - 1).m_Name = u"edited"; },
     {A, D}, {}, {A, D}},
    {"a profile deleted",
     {{FileOf(A), Profile(A)}, {FileOf(B), Profile(B)}, {FileOf(D), Profile(D)}, {"Groups.xml", Index({A, B, D})}},
     {}, false, [](THookProfileList& list) { list.Delete(0); }, {B, D}, {}, {B, D}},
};

void PrintTo(const TChangedRun& run, std::ostream* out) { *out << run.Name; }

using ChangedRun = TStoreRunTest<TChangedRun>;

// Makes one run with a change in the middle, then checks index, pending index and old contents,
// and ends with a start on which nothing is locked. The inner block ends the first store's life,
// so that the last start has just the files to work from.
TEST_P(ChangedRun, KeepsWhatItDidNotReadAndTheNextStartHasEveryProfile) {
  const TChangedRun& run = GetParam();
  for (const auto& [name, bytes] : run.Files) m_Files.Files[Dir / name] = bytes;
  for (const std::string& name : run.Locked) m_Files.Locked[Dir / name] = -1;
  const auto before = m_Files.Files;
  {
    if (run.FolderAwayAtStart) m_Files.Unreachable[Dir] = u"The network path was not found.";
    TProfileStore store = Store();
    THookProfileList list;
    const TProfileLoadReport report = store.LoadAllProfiles(list);
    store.EnsureDefaultProfile(list, u"Default");
    if (run.FolderAwayAtStart) {
      // One entry for the folder itself, not one for each file or for the index. ASSERT stops here
      // because the next line reads element 0.
      ASSERT_EQ(report.Unreadable.size(), 1u);
      EXPECT_EQ(report.Unreadable[0].Path, Dir);
      m_Files.Unreachable.clear();
    }
    run.Change(list);
    store.MarkListChanged();
    // Marks every profile, whether changed or not. A locked default file is thus asked for as
    // well, and the store itself has to hold back that write.
    for (const auto& profile : list.FList) store.MarkChanged(profile->m_ID);
    // The save while the program runs has three steps: take the marked work from the store, carry
    // it out with nothing but the file system and that work, and hand the outcome back. The call
    // after it is the save at exit, which must not undo what this one held back.
    store.NoteSaveOutcome(TProfileStore::ExecuteSave(m_Files, store.TakePendingSave(list)));
    EXPECT_TRUE(store.SaveAllProfiles(list).Failed.empty());
  }
  const auto index = [&](const char* name) {
    return ReadGroups(LoadGroupsDocument(m_Files.Files.at(Dir / name)).Root()).value();
  };
  if (run.Indexed.empty()) {
    EXPECT_EQ(m_Files.Files[Dir / "Groups.xml"], before.at(Dir / "Groups.xml"));
  } else {
    EXPECT_THAT(index("Groups.xml"), ElementsAreArray(run.Indexed));
  }
  if (run.Pending.empty()) {
    EXPECT_FALSE(m_Files.Files.contains(Dir / "Groups.pending.xml"));
  } else {
    EXPECT_THAT(index("Groups.pending.xml"), ElementsAreArray(run.Pending));
  }
  for (const auto& [path, bytes] : before) {
    // The index was compared above and may change by design; the profile files may be renamed but
    // their contents must survive, also for the deleted profile.
    if (path.filename() == "Groups.xml") continue;
    EXPECT_TRUE(std::any_of(m_Files.Files.begin(), m_Files.Files.end(), [&](const auto& file) { return file.second == bytes; }))
        << path << " is lost";
  }

  m_Files.Locked.clear();
  EXPECT_THAT(RunOnce(), ElementsAreArray(run.NextStart));
  EXPECT_FALSE(m_Files.Files.contains(Dir / "Groups.pending.xml")) << "merged into the index";
}

INSTANTIATE_TEST_SUITE_P(Store, ChangedRun, testing::ValuesIn(ChangedRuns),
                         [](const testing::TestParamInfo<TChangedRun>& info) {
                           std::string name = info.param.Name;
                           std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
                           return name;
                         });

TEST(OddDataFolderSaves, ADeletedProfilesFileIsKeptAsideAndLeftOversOfACrashAreRemoved) {
  TMemoryFileSystem files;
  for (const TGUID& id : {A, B, D}) files.Files[Dir / FileOf(id)] = Profile(id);
  files.Files[Dir / "Groups.xml"] = Index({A, B, D});
  // Leftovers are told by the whole ending, two numbers joined by a hyphen and then ".tmp". The
  // two files of the user below each match a part of it: one has the numbers, the other the
  // ".tmp".
  files.Files[Dir / (FileOf(A) + ".4242-7.tmp")] = "half a document";
  files.Files[Dir / "Groups.xml.12-1.tmp"] = "half an index";
  files.Files[Dir / "notes.1-2.txt"] = "the user's";
  files.Files[Dir / "backup.tmp"] = "the user's too";
  TProfileStore store(files, Dir);
  THookProfileList list;
  store.LoadAllProfiles(list);
  store.EnsureDefaultProfile(list, u"Default");
  // Checked before anything is saved, which shows that start-up does the removing.
  EXPECT_FALSE(files.Files.contains(Dir / (FileOf(A) + ".4242-7.tmp")));
  EXPECT_FALSE(files.Files.contains(Dir / "Groups.xml.12-1.tmp"));
  EXPECT_TRUE(files.Files.contains(Dir / "notes.1-2.txt"));
  EXPECT_TRUE(files.Files.contains(Dir / "backup.tmp"));

  // Position 0 is A, as the index lists it first.
  list.Delete(0);
  store.SaveAllProfiles(list);
  EXPECT_FALSE(files.Files.contains(Dir / FileOf(A)));
  EXPECT_EQ(files.Files.at(Dir / (FileOf(A) + ".deleted")), Profile(A));
}

TEST(OddDataFolderSaves, AWriteThatFailsIsTriedAgainWithTheNextSave) {
  TMemoryFileSystem files;
  TProfileStore store(files, Dir);
  THookProfileList list;
  store.LoadAllProfiles(list);
  store.EnsureDefaultProfile(list, u"Default");
  list.Insert(std::make_unique<THookProfile>()).m_ID = A;
  files.Unreachable[Dir] = u"Access is denied.";
  EXPECT_FALSE(store.CheckWritable().Ok);
  // Two separate marks: one for the profile's file and one for the index that has to list it.
  store.MarkChanged(A);
  store.MarkListChanged();
  const TProfileSaveReport failed = TProfileStore::ExecuteSave(files, store.TakePendingSave(list));
  EXPECT_THAT(failed.NotSaved, ElementsAreArray({A}));
  // Without this the store would not learn that the work it gave away was not done, and A would
  // not be in the next pending save.
  store.NoteSaveOutcome(failed);

  files.Unreachable.clear();
  EXPECT_TRUE(store.CheckWritable().Ok);
  EXPECT_TRUE(files.Files.empty()) << "the check leaves nothing behind";
  // Another change, to another profile: the failed one goes with it.
  store.MarkChanged(D);
  const TProfileSaveReport saved = TProfileStore::ExecuteSave(files, store.TakePendingSave(list));
  EXPECT_TRUE(saved.Failed.empty());
  EXPECT_TRUE(files.Files.contains(Dir / FileOf(A)));
  EXPECT_TRUE(files.Files.contains(Dir / FileOf(D)));
  // The index is written as well, although MarkListChanged was not called again: the failed index
  // write was carried over together with A.
  EXPECT_THAT(ReadGroups(LoadGroupsDocument(files.Files.at(Dir / "Groups.xml")).Root()).value(), ElementsAreArray({A, D}));
}
