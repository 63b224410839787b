/*
 * Checks that the settings survive a trip through Configures.xml and that a file which cannot be
 * read is never lost. Each store test points a TConfigureStore at a temporary folder, loads into a
 * TConfigures, and compares both the settings and what is left on disk. The store carries the
 * outcome of Load into Save, so tests about refused files use one store for both calls, in that
 * order. Failures that a real disk does not give on demand come from a file system wrapper with
 * switches and counters. The last test needs no file and checks the hotkey default alone.
 */
#include "persistence/SettingsFile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <iterator>
#include <system_error>

#include "FakePlatform.h"
#include "TempFolder.h"
#include "model/VirtualKeyUtils.h"

namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::HasSubstr;

// F12 on the fake US layout: virtual key 123, key part 0x58.
constexpr uint32_t F12Code = (123u << 12) | 0x58;

// The store's messages are UTF-16 while the expected fragments are narrow literals, so they are
// converted before HasSubstr compares them.
std::string Narrow(const std::u16string& text) { return Utf16ToUtf8(text); }

class ConfigureFile : public TTempFolderTest {
protected:
  std::unique_ptr<TFileSystem> m_FileSystem = CreateFileSystem();
};

TEST_F(ConfigureFile, FirstRunHasTheDefaultsAndWritesAllSevenElementsInOrder) {
  // Nothing here creates "new folder", so the save below succeeds only if the store makes the
  // missing folder itself.
  TConfigureStore store(*m_FileSystem, m_Dir / "new folder");
  TConfigures settings;
  settings.Tray = false;  // whatever was there before
  // An empty result means there is no unreadable file to report: a missing file is a normal first
  // run. The settings passed in are still reset, which is why Tray was changed beforehand.
  EXPECT_FALSE(store.Load(settings));
  EXPECT_EQ(settings, TConfigures{});
  EXPECT_TRUE(settings.StartUp);
  EXPECT_TRUE(settings.Tray);
  EXPECT_EQ(settings.Record, RecordKeys | RecordMouse);
  EXPECT_EQ(settings.SystemStyle, u"Cyan Night");

  // The expected code is the one for the fake layout, so the key tables are filled from it before
  // the default is asked for.
  TFakePlatform layout;
  InitKeyTables(layout);
  ApplyRecordHotkeyDefault(settings);
  EXPECT_EQ(settings.RecordHotkey, F12Code);

  const TConfigureSaveResult saved = store.Save(settings);
  EXPECT_TRUE(saved.Written) << Narrow(saved.Error);
  const std::string text = Read("new folder/Configures.xml");
  const TXMLConfigureDocument document = LoadConfigureDocument(text);
  std::vector<std::string> names;
  // Names are collected in document order, so ElementsAre fails on a missing, extra or moved
  // element.
  for (const pugi::xml_node child : document.Root().Node().children()) names.emplace_back(child.name());
  EXPECT_THAT(names, ElementsAre("StartUp", "Tray", "Mutikey", "Record", "RecordHotkey", "BalloonHintCount",
                                 "SystemStyle"));
  EXPECT_THAT(text, HasSubstr("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
  EXPECT_THAT(text, HasSubstr("<TapwellConfigure version=\"1\">"));
  // The code is written in decimal: 123 * 4096 + 88 = 503896.
  EXPECT_THAT(text, HasSubstr("<RecordHotkey>503896</RecordHotkey>"));
}

TEST_F(ConfigureFile, ReadsWhatTheFileHoldsAndNotTheDefaultsForMissingElements) {
  TConfigures all;
  all.StartUp = false;
  all.BalloonHintCount = 10;
  all.Mutikey = MutikeyRecordDelays | MutikeyHookWindow;
  all.Record = RecordKeys | RecordMouse | RecordMouseMove;
  // The top bit is set, so as a signed 32-bit number this is -2145386494; the round trip must
  // bring back the same unsigned bits.
  all.RecordHotkey = 0x80200002;  // Ctrl + right mouse button: negative in the file
  all.SystemStyle = u"Ünïcode Style";
  TConfigures missingOnes;  // what a file holding only <StartUp>true</StartUp> gives
  missingOnes.StartUp = true;
  missingOnes.Tray = false;
  missingOnes.Record = 0;
  missingOnes.SystemStyle.clear();

  // Missing, empty and blank elements must all read alike. Tray shows the difference from a first
  // run: its default is true, but a file without it gives false, just as <Tray/> does.
  const struct {
    const char* name;
    std::string document;
    TConfigures expected;
  } cases[] = {
      {"everything", WriteConfigures(all).SaveToBytes(), all},
      {"only StartUp", "<TapwellConfigure version=\"1\"><StartUp>true</StartUp></TapwellConfigure>", missingOnes},
      {"empty elements",
       "<TapwellConfigure version=\"1\"><StartUp>true</StartUp><Tray/><Record> </Record><SystemStyle/>"
       "</TapwellConfigure>",
       missingOnes},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Write("Configures.xml", c.document);
    TConfigureStore store(*m_FileSystem, m_Dir);
    // Starts out with the defaults, so a reader that merely skipped absent elements would leave
    // Tray true and fail the comparison.
    TConfigures settings;
    EXPECT_FALSE(store.Load(settings));
    EXPECT_EQ(settings, c.expected);
  }
  // Reading a good file leaves no kept-aside copy behind.
  EXPECT_THAT(Files(), ElementsAre("Configures.xml"));
}

// A file this version cannot take, damaged or of another version, gives the defaults, is
// reported, and is kept aside so that the settings saved at exit do not replace it.
TEST_F(ConfigureFile, UnreadableFileGivesTheDefaultsIsReportedAndKeptAside) {
  const struct {
    const char* name;
    std::string document;
    const char* reason;
    bool otherVersion;
  } cases[] = {
      {"not well-formed", "<TapwellConfigure version=\"1\">\n<Tray>false</Tray>\n<Record>", "(line 3, column", false},
      {"another root", "<TapwellProfiles version=\"1\"/>", "not <TapwellConfigure>", false},
      {"value not in its form",
       "<TapwellConfigure version=\"1\"><StartUp>false</StartUp><Tray>yes</Tray></TapwellConfigure>",
       "Tray: \"yes\"", false},
      {"version not a number", "<TapwellConfigure version=\"one\"/>", "version", false},
      {"another version", "<TapwellConfigure version=\"2\"><Tray>false</Tray></TapwellConfigure>", "version is 2",
       true},
      {"no version", "<TapwellConfigure><Tray>false</Tray></TapwellConfigure>", "version is 0", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Several cases expect the same kept name, so the folder is emptied to keep one case's file
    // from standing in for the next one's.
    fs::remove_all(m_Dir);
    fs::create_directories(m_Dir);
    Write("Configures.xml", c.document);

    TConfigureStore store(*m_FileSystem, m_Dir);
    TConfigures settings;
    // A value that differs from the default, so the comparison below proves that Load reset the
    // settings even though it refused the file.
    settings.Mutikey = 99;
    const std::optional<TUnreadableFile> unreadable = store.Load(settings);
    EXPECT_EQ(settings, TConfigures{});  // StartUp stays true: nothing of a bad file is taken
    ASSERT_TRUE(unreadable);
    EXPECT_EQ(unreadable->Path, m_Dir / "Configures.xml");
    EXPECT_THAT(Narrow(unreadable->Reason), HasSubstr(c.reason));
    const std::string keptAs = std::string("Configures.xml") + (c.otherVersion ? ".other-version" : ".unreadable");
    EXPECT_EQ(unreadable->KeptAs, m_Dir / keptAs);
    EXPECT_EQ(Read(keptAs), c.document);

    // Once the bad file has been moved aside, saving is allowed again; it must create a fresh
    // Configures.xml and leave the kept copy byte for byte as it was.
    EXPECT_TRUE(store.Save(settings).Written);
    EXPECT_EQ(ReadConfigures(LoadConfigureDocument(Read("Configures.xml")).Root()), TConfigures{});
    EXPECT_EQ(Read(keptAs), c.document);
  }
}

// Passes everything to the real file system, except what the test makes fail.
class TFailingFileSystem final : public TFileSystem {
public:
  explicit TFailingFileSystem(TFileSystem& real) : FReal(real) {}
  TPathStatus Status(const fs::path& path) override { return FReal.Status(path); }
  TFileContents ReadWholeFile(const fs::path& path) override {
    // Counted before the lock is simulated, so m_Reads includes the refused attempts.
    ++m_Reads;
    if (m_Locked) return {false, {}, u"The process cannot access the file because it is being used by another process.", true};
    return FReal.ReadWholeFile(path);
  }
  TFileResult WriteFileAtomically(const fs::path& path, std::string_view bytes) override {
    // Failed attempts count too, so m_Writes == 0 means the store did not even try to write.
    ++m_Writes;
    return m_FailWrites ? TFileResult::Failure(u"No space left on device") : FReal.WriteFileAtomically(path, bytes);
  }
  TFileResult MakeDirectories(const fs::path& path) override { return FReal.MakeDirectories(path); }
  TFileResult RenameFile(const fs::path& from, const fs::path& to) override {
    return m_FailRenames ? TFileResult::Failure(u"Access is denied.") : FReal.RenameFile(from, to);
  }
  TFileResult RemoveFile(const fs::path& path) override { return FReal.RemoveFile(path); }
  TFolderListing ListFiles(const fs::path& folder) override { return FReal.ListFiles(folder); }

  bool m_FailWrites = false;
  bool m_FailRenames = false;
  bool m_Locked = false;
  int m_Writes = 0;
  int m_Reads = 0;

private:
  // Not owned: the real file system must outlive this wrapper, which the fixture's member does.
  TFileSystem& FReal;
};

TEST_F(ConfigureFile, LockedFileGivesTheDefaultsAndIsLeftAsItIs) {
  TFailingFileSystem fileSystem(*m_FileSystem);
  // Tray differs from its default, so getting the defaults back shows that nothing was taken from
  // the locked file.
  Write("Configures.xml", WriteConfigures(TConfigures{.Tray = false}).SaveToBytes());
  fileSystem.m_Locked = true;
  TConfigureStore store(fileSystem, m_Dir);
  // Four attempts with no wait between them; the first read is one of the four, so m_Reads ends at
  // 4.
  store.SetLockRetry({4, std::chrono::milliseconds(0)});
  TConfigures settings;
  const std::optional<TUnreadableFile> locked = store.Load(settings);
  EXPECT_EQ(fileSystem.m_Reads, 4);
  EXPECT_EQ(settings, TConfigures{});
  ASSERT_TRUE(locked);
  EXPECT_THAT(Narrow(locked->Reason), HasSubstr("being used by another process"));
  // Both are empty because no move was tried. A move that failed would fill KeepError, as in the
  // next test.
  EXPECT_TRUE(locked->KeptAs.empty());
  EXPECT_TRUE(locked->KeepError.empty());

  // The file may hold good settings that could not be read, so the same store refuses to replace
  // it with the defaults.
  EXPECT_FALSE(store.Save(settings).Written);
  EXPECT_EQ(fileSystem.m_Writes, 0);
  EXPECT_THAT(Files(), ElementsAre("Configures.xml"));
}

TEST_F(ConfigureFile, UnreadableFileThatCannotBeMovedIsNeverWrittenOver) {
  TFailingFileSystem fileSystem(*m_FileSystem);
  fileSystem.m_FailRenames = true;
  Write("Configures.xml", "<TapwellConfigure");
  TConfigureStore store(fileSystem, m_Dir);
  TConfigures settings;
  const std::optional<TUnreadableFile> unreadable = store.Load(settings);
  ASSERT_TRUE(unreadable);
  EXPECT_TRUE(unreadable->KeptAs.empty());
  EXPECT_EQ(unreadable->KeepError, u"Access is denied.");

  // The store remembers from Load that the bad file is still in place, and Save gives up before
  // any write reaches the file system.
  const TConfigureSaveResult saved = store.Save(settings);
  EXPECT_FALSE(saved.Written);
  EXPECT_TRUE(saved.Error.empty());  // already reported at start-up
  EXPECT_EQ(fileSystem.m_Writes, 0);
  EXPECT_EQ(Read("Configures.xml"), "<TapwellConfigure");
}

TEST_F(ConfigureFile, SaveReplacesTheFileAtomicallyAndReportsAFailure) {
  TFailingFileSystem fileSystem(*m_FileSystem);
  TConfigureStore store(fileSystem, m_Dir);
  TConfigures settings;
  settings.BalloonHintCount = 3;
  ASSERT_TRUE(store.Save(settings).Written);
  EXPECT_EQ(fileSystem.m_Writes, 1);

  // The simulated failure returns before the real file system is called, so the file keeps the 3
  // of the first save, and the later Load must give 3, not 4.
  fileSystem.m_FailWrites = true;
  settings.BalloonHintCount = 4;
  const TConfigureSaveResult saved = store.Save(settings);
  EXPECT_FALSE(saved.Written);
  EXPECT_EQ(saved.Error, u"No space left on device");
  TConfigures read;
  EXPECT_FALSE(store.Load(read));
  EXPECT_EQ(read.BalloonHintCount, 3);
}

TEST(RecordHotkeyDefault, BecomesF12OnlyWhenTheCodeHasNoKeyModifierOrMouseFlag) {
  TFakePlatform layout;
  InitKeyTables(layout);
  // A virtual key without a key part does not count as a key: 0x41000 has key part 0 and becomes
  // 0x7B058, while 0x1E alone is kept. Bits outside the fields do not prevent the default and
  // survive it: 0x7F000E00 becomes 0x7F07BE58.
  const struct {
    const char* name;
    uint32_t stored, expected;
  } cases[] = {
      {"nothing", 0, F12Code},
      {"a virtual key only", 0x41000, F12Code},
      {"bits outside the code's fields stay", 0x7F000E00, 0x7F000E00 | F12Code},
      {"modifiers only", ModifierControl | ModifierShift, ModifierControl | ModifierShift},
      {"a key", (0x41u << 12) | 0x1E, (0x41u << 12) | 0x1E},
      {"a key part without virtual key", 0x1E, 0x1E},
      {"the mouse flag alone", MouseFlag, MouseFlag},
      {"a mouse button", MouseFlag | 4, MouseFlag | 4},
  };
  for (const auto& c : cases) {
    TConfigures settings;
    settings.RecordHotkey = c.stored;
    ApplyRecordHotkeyDefault(settings);
    EXPECT_EQ(settings.RecordHotkey, c.expected) << c.name;
  }
}

}  // namespace
