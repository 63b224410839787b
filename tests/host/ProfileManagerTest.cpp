#include "engine/ProfileManager.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "FakePlatform.h"

namespace {

constexpr uint32_t F1 = 0x3B, F2 = 0x3C, F3 = 0x3D, F5 = 0x3F;
constexpr uint32_t CtrlF1 = ModifierControl | F1;
// Puts a virtual key above the low 12 bits, giving 0x7003B. A lookup with it must still find an
// item stored under plain F1.
constexpr uint32_t F1WithVirtualKey = (0x70u << 12) | F1;

// Narrows each unit to one char, which keeps ASCII only. The compared names are ASCII; other
// characters go through it just for trace messages.
std::string Ascii(std::u16string_view text) { return std::string(text.begin(), text.end()); }

struct TItemSpec {
  const char* name;
  uint32_t code;
  bool enabled = true;
};

// A profile list, the fake system and a resolver over both; items are named so that
// answers can be told apart in messages.
class TResolution {
public:
  TResolution() {
    // The callback records the profiles in the order they are reported. It holds this, so the
    // object must stay where it was built; the tests create it in place and don't move it.
    m_Resolver.m_OnCountChanged = [this](THookProfile& profile) { m_Redrawn.push_back(Ascii(profile.m_Name)); };
  }

  // Profiles go in list order; the default profile is added last.
  THookProfile& AddProfile(const char* name, std::vector<std::u16string> applications,
                           std::initializer_list<TItemSpec> items) {
    auto profile = std::make_unique<THookProfile>();
    profile->m_Name = std::u16string(name, name + std::char_traits<char>::length(name));
    profile->m_Applications = std::move(applications);
    // Has to follow the assignment above, because the file names are derived from those paths and
    // processes are matched by file name.
    profile->RebuildFileNames();
    for (const TItemSpec& row : items) {
      auto item = std::make_unique<THookItem>();
      item->m_Name = std::u16string(row.name, row.name + std::char_traits<char>::length(row.name));
      item->m_Hotkey = TKeyUtil(row.code);
      item->m_Enabled = row.enabled;
      profile->m_Items.Add(std::move(item));
    }
    // The list takes over ownership, and the reference returned is to the profile now held there.
    return m_Profiles.Append(std::move(profile));
  }
  void Run(uint32_t processId, std::u16string imageName, uint32_t sessionId = 1) {
    m_Platform.m_Processes.push_back({processId, sessionId, std::move(imageName)});
  }
  std::string Resolve(uint32_t processId, uint32_t code) {
    const THookItem* item = m_Resolver.FindHookItem(processId, TKeyUtil(code));
    return item == nullptr ? "none" : Ascii(item->m_Name);
  }

  TFakePlatform m_Platform;
  THookProfileList m_Profiles;
  // Refers to the platform and the list, so it is declared after them: members are built in
  // declaration order and destroyed in reverse.
  TProfileResolver m_Resolver{m_Platform, m_Profiles};
  std::vector<std::string> m_Redrawn;
};

std::vector<std::pair<uint32_t, std::u16string>> Entries(const TProcessTable& table) {
  std::vector<std::pair<uint32_t, std::u16string>> entries;
  for (int32_t i = 0; i < table.Count(); ++i) entries.emplace_back(table.ProcessId(i), table.ImageName(i));
  return entries;
}

// ---- The process table ----

TEST(ProcessTableTest, KeepsFirstSeenOrderAndNamesAndDropsEndedAndSystemProcesses) {
  TFakePlatform platform;
  platform.m_SessionId = 0;  // not told: every session but the system's
  TProcessTable table;
  platform.m_Processes = {{0, 1, u"Idle"}, {4, 0, u"System"}, {30, 1, u"b.exe"}, {10, 1, u"a.exe"},
                          {500, 0, u"service.exe"}, {20, 2, u"c.exe"}};
  ASSERT_TRUE(table.Refresh(platform));
  EXPECT_EQ(Entries(table), (std::vector<std::pair<uint32_t, std::u16string>>{{30, u"b.exe"}, {10, u"a.exe"}, {20, u"c.exe"}}));

  // 10 ended, 20 reports another name, 40 is new and listed before the others.
  const std::u16string longName(300, u'x');
  platform.m_Processes = {{40, 1, longName}, {20, 2, u"renamed.exe"}, {30, 1, u"b.exe"}};
  ASSERT_TRUE(table.Refresh(platform));
  EXPECT_EQ(Entries(table), (std::vector<std::pair<uint32_t, std::u16string>>{
                                {30, u"b.exe"}, {20, u"c.exe"}, {40, std::u16string(255, u'x')}}));
  EXPECT_EQ(table.IndexOf(20), 1);
  EXPECT_EQ(table.IndexOf(10), -1);
}

// On a shared computer other users' programs are not ours to count or resolve; one that
// started since the last snapshot is asked about alone and kept in name order for the counts.
TEST(ProcessTableTest, HoldsThisSessionsProcessesAndTakesANewOneAlone) {
  TFakePlatform platform;
  platform.m_SessionId = 2;
  TProcessTable table;
  platform.m_Processes = {{10, 1, u"other user.exe"}, {20, 2, u"b.exe"}, {30, 0, u"service.exe"}, {40, 2, u"a.exe"}};
  ASSERT_TRUE(table.Refresh(platform));
  EXPECT_EQ(Entries(table), (std::vector<std::pair<uint32_t, std::u16string>>{{20, u"b.exe"}, {40, u"a.exe"}}));

  platform.m_Processes.push_back({50, 2, u"A.EXE"});
  const int queries = platform.m_ProcessQueries;
  EXPECT_EQ(table.AddProcess(platform, 50), 2);
  EXPECT_EQ(table.AddProcess(platform, 60), -1) << "no such process";
  EXPECT_EQ(platform.m_ProcessQueries, queries);
  EXPECT_EQ(table.IndexOf(50), 2);
  EXPECT_EQ(table.CountNamed(u"a.exe"), 2);
  EXPECT_EQ(table.CountNamed(u"b.exe"), 1);
}

TEST(ProcessTableTest, HoldsAtMost2048AndTakesNewOnesOnceRoomIsMade) {
  TFakePlatform platform;
  TProcessTable table;
  // Ids 1 to 2048 fill the table, so index 2047 holds id 2048, and 2049 and 2050 find no room.
  for (uint32_t id = 1; id <= 2050; ++id) platform.m_Processes.push_back({id, 1, u"p.exe"});
  ASSERT_TRUE(table.Refresh(platform));
  ASSERT_EQ(table.Count(), 2048);
  EXPECT_EQ(table.ProcessId(2047), 2048u);
  EXPECT_EQ(table.IndexOf(2049), -1);

  // Ended processes leave after the walk, so the slot they free is taken on the next refresh.
  platform.m_Processes.erase(platform.m_Processes.begin());
  ASSERT_TRUE(table.Refresh(platform));
  ASSERT_EQ(table.Count(), 2047);
  EXPECT_EQ(table.ProcessId(0), 2u);
  // Now 2049 takes the last slot, and 2050 has to wait because the table is full again.
  ASSERT_TRUE(table.Refresh(platform));
  ASSERT_EQ(table.Count(), 2048);
  EXPECT_EQ(table.ProcessId(2047), 2049u);
  EXPECT_EQ(table.IndexOf(2050), -1);
}

// ---- Matching names and counting ----

TEST(ProfileResolverTest, FileNamesMatchIgnoringTheCaseOfAToZOnly) {
  // The pairs with É, [ and @ differ from their partners by 0x20, just as A differs from a, so a
  // comparison that merely ignores that bit would wrongly match them. Both slash forms separate
  // folders, and a name that is only the beginning of the other doesn't match.
  const struct {
    const char16_t* application;
    const char16_t* image;
    bool matches;
  } cases[] = {
      {u"C:\\Windows\\NOTEPAD.EXE", u"notepad.exe", true},
      {u"C:/Tools/Calc.Exe", u"cALC.eXE", true},
      {u"C:\\Apps\\\u00C9diteur.exe", u"\u00E9diteur.exe", false},  // É, é
      {u"C:\\Apps\\[x].exe", u"{x}.exe", false},                     // differ by 0x20, not letters
      {u"C:\\Apps\\@.exe", u"`.exe", false},
      {u"C:\\Apps\\notepad.exe", u"notepad.ex", false},
      {u"C:\\Apps\\notepad", u"notepad.exe", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Ascii(c.application) + " / " + Ascii(c.image));
    // Each case gets new objects, so counts and table entries from an earlier pair can't affect
    // it.
    TResolution r;
    r.AddProfile("Bound", {c.application}, {{"Bound.F1", F1}});
    r.AddProfile("Default", {}, {{"Default.F1", F1}});
    r.Run(50, c.image);
    r.m_Resolver.RefreshProcessList();
    EXPECT_EQ(r.m_Profiles.Get(0).m_cInitialize, c.matches ? 1 : 0);
    EXPECT_EQ(r.Resolve(50, F1), c.matches ? "Bound.F1" : "Default.F1");
  }
}

TEST(ProfileResolverTest, CountsMatchingProcessesAndNotifiesOnlyChanges) {
  TResolution r;
  r.AddProfile("Editor", {u"C:\\Windows\\notepad.exe"}, {});
  r.AddProfile("Twice", {u"notepad.exe", u"D:\\NOTEPAD.EXE"}, {});
  r.AddProfile("Calc", {u"calc.exe"}, {});
  r.AddProfile("Default", {u"notepad.exe"}, {});  // applies everywhere else; never counted
  r.Run(15, u"explorer.exe");
  for (uint32_t id : {11u, 12u, 13u}) r.Run(id, u"notepad.exe");
  r.Run(14, u"notepad.exe", 0);

  // Three notepad processes count; the fourth is in session 0 and is left out. Twice lists the
  // name two times, giving 2 * 3 = 6. Calc stays at 0 and so causes no notification.
  r.m_Resolver.RefreshProcessList();
  EXPECT_EQ(r.m_Profiles.Get(0).m_cInitialize, 3);
  EXPECT_EQ(r.m_Profiles.Get(0).m_cInitialize1, 3);
  EXPECT_EQ(r.m_Profiles.Get(1).m_cInitialize, 6) << "listed twice, running three times";
  EXPECT_EQ(r.m_Profiles.Get(2).m_cInitialize, 0);
  EXPECT_EQ(r.m_Profiles.Get(3).m_cInitialize, 0);
  EXPECT_EQ(r.m_Redrawn, (std::vector<std::string>{"Editor", "Twice"}));

  // The entries behind the ended one move up and must still count.
  r.m_Platform.m_Processes.erase(r.m_Platform.m_Processes.begin());
  r.m_Resolver.RefreshProcessList();
  EXPECT_EQ(r.m_Profiles.Get(0).m_cInitialize, 3);
  EXPECT_EQ(r.m_Redrawn.size(), 2u) << "nothing changed";

  // The counts fall from 3 and 6 to 0, and each profile is reported once for the whole change, not
  // once per ended process.
  r.m_Platform.m_Processes = {{15, 1, u"explorer.exe"}};
  r.m_Resolver.RefreshProcessList();
  EXPECT_EQ(r.m_Profiles.Get(0).m_cInitialize, 0);
  EXPECT_EQ(r.m_Profiles.Get(1).m_cInitialize, 0);
  EXPECT_EQ(r.m_Redrawn, (std::vector<std::string>{"Editor", "Twice", "Editor", "Twice"}));
}

TEST(ProfileResolverTest, FailedQueryLeavesTableAndCountsAsTheyWere) {
  TResolution r;
  r.AddProfile("Editor", {u"notepad.exe"}, {{"Editor.F1", F1}});
  r.AddProfile("Default", {}, {{"Default.F1", F1}});
  r.Run(11, u"notepad.exe");
  r.Run(12, u"notepad.exe");
  r.m_Resolver.RefreshProcessList();

  // The fake now lists only process 13, but the query fails. A failure must not be taken for an
  // empty system, or the counts would drop to 0 and the profile would be reported as changed.
  r.m_Platform.m_ProcessQueryFails = true;
  r.m_Platform.m_Processes = {{13, 1, u"notepad.exe"}};
  r.m_Resolver.RefreshProcessList();
  EXPECT_EQ(Entries(r.m_Resolver.Processes()),
            (std::vector<std::pair<uint32_t, std::u16string>>{{11, u"notepad.exe"}, {12, u"notepad.exe"}}));
  EXPECT_EQ(r.m_Profiles.Get(0).m_cInitialize, 2);
  EXPECT_EQ(r.m_Redrawn, (std::vector<std::string>{"Editor"}));
  EXPECT_EQ(r.Resolve(12, F1), "Editor.F1");
  EXPECT_EQ(r.Resolve(13, F1), "Default.F1") << "unknown while the system does not answer";
}

// ---- Choosing the item ----

TEST(ProfileResolverTest, FirstBoundProfileWithTheItemAnswersElseTheDefault) {
  // Profiles are asked in list order, and within one profile the first item with the code wins, so
  // Editor.F1.again never answers. The default comes in only when no bound profile has the code.
  TResolution r;
  r.AddProfile("Editor", {u"C:\\Windows\\NOTEPAD.EXE"},
               {{"Editor.F1", F1}, {"Editor.F1.again", F1}, {"Editor.CtrlF1", CtrlF1, false}});
  r.AddProfile("Unrelated", {u"calc.exe"}, {{"Unrelated.F2", F2}, {"Unrelated.F3", F3}});
  r.AddProfile("Editor2", {u"D:\\other.exe", u"notepad.exe"}, {{"Editor2.F1", F1}, {"Editor2.F2", F2}});
  r.AddProfile("Default", {}, {{"Default.F1", F1}, {"Default.F2", F2}, {"Default.F3", F3}, {"Default.CtrlF1", CtrlF1}});
  r.Run(10, u"notepad.exe");
  r.Run(11, u"calc.exe");
  r.Run(12, u"explorer.exe");
  r.Run(13, u"notepad.exe", 0);
  r.m_Resolver.RefreshProcessList();

  const struct {
    uint32_t processId;
    uint32_t code;
    const char* answer;
  } cases[] = {
      {10, F1WithVirtualKey, "Editor.F1"},  // first in list order; the virtual key plays no part
      {10, CtrlF1, "Editor.CtrlF1"},        // disabled, yet it shadows the default's
      {10, F2, "Editor2.F2"},               // Editor lacks it: the next profile of the program
      {10, F3, "Default.F3"},               // profiles of other programs are not asked
      {10, F5, "none"},
      {11, F3, "Unrelated.F3"},
      {12, F1, "Default.F1"},
      {13, F1, "Default.F1"},  // session 0 never matches
      {99, F2, "Default.F2"},  // unknown process
  };
  for (const auto& c : cases) {
    EXPECT_EQ(r.Resolve(c.processId, c.code), c.answer) << "process " << c.processId << std::hex << " code " << c.code;
  }
  // The search returns disabled items as well, so a caller has to check m_Enabled before acting on
  // one.
  EXPECT_FALSE(r.m_Resolver.FindHookItem(10, TKeyUtil(CtrlF1))->m_Enabled);
}

// A process listed while it is starting, before its image has a name, is not kept nameless:
// its first trigger asks about it, or the next snapshot takes it with its name.
TEST(ProfileResolverTest, AProcessListedBeforeItHasANameGetsItsProfileOnceNamed) {
  TResolution r;
  r.AddProfile("Editor", {u"notepad.exe"}, {{"Editor.F1", F1}});
  r.AddProfile("Default", {}, {{"Default.F1", F1}});
  r.Run(20, u"");
  r.m_Resolver.RefreshProcessList();
  r.m_Platform.m_Processes = {{20, 1, u"notepad.exe"}};
  EXPECT_EQ(r.Resolve(20, F1), "Editor.F1");

  r.Run(30, u"");
  r.m_Resolver.RefreshProcessList();
  r.m_Platform.m_Processes.back().imageName = u"notepad.exe";
  r.m_Resolver.RefreshProcessList();
  EXPECT_EQ(r.m_Profiles.Get(0).m_cInitialize, 2) << "both counted by name";
}

// A trigger never costs a snapshot of every process: an unknown one is asked about alone.
TEST(ProfileResolverTest, AnUnknownProcessIsAskedAboutAlone) {
  TResolution r;
  r.AddProfile("Editor", {u"notepad.exe"}, {{"Editor.F1", F1}});
  r.AddProfile("Default", {}, {{"Default.F1", F1}});
  r.Run(10, u"explorer.exe");
  r.m_Resolver.RefreshProcessList();
  int queries = r.m_Platform.m_ProcessQueries;

  EXPECT_EQ(r.Resolve(10, F1), "Default.F1");
  EXPECT_EQ(r.m_Platform.m_ProcessQueries, queries) << "known process";

  r.Run(20, u"notepad.exe");  // started since the last refresh
  EXPECT_EQ(r.Resolve(20, F1), "Editor.F1");
  EXPECT_EQ(r.Resolve(20, F1), "Editor.F1");
  EXPECT_EQ(r.m_Platform.m_ImageNameQueries, 1) << "once, then known";
  EXPECT_EQ(r.Resolve(30, F1), "Default.F1") << "a process that cannot be asked";
  EXPECT_EQ(r.m_Platform.m_ProcessQueries, queries);

  r.m_Resolver.RefreshProcessList();
  EXPECT_EQ(r.m_Profiles.Get(0).m_cInitialize, 1) << "the next refresh counts it";
}

}  // namespace
