// The program's folders, environment and version, as the program sees them under Windows.
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "environment/win32/SystemEnvironment.h"

namespace {

// The size check comes first because sizes are unsigned: with a tail longer than the text, the
// subtraction would wrap round and substr would throw.
bool EndsWith(std::u16string_view text, std::u16string_view tail) {
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// True for a folder as well as for a file.
bool Exists(const std::u16string& path) { return GetFileAttributesW(ToWide(path).c_str()) != INVALID_FILE_ATTRIBUTES; }

// INVALID_FILE_ATTRIBUTES has every bit set, the directory bit too, so without the first
// comparison a missing path would pass as a folder.
bool IsFolder(const std::u16string& path) {
  const DWORD attributes = GetFileAttributesW(ToWide(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// For failure messages only; the paths of a test run are ASCII.
std::string Narrow(std::u16string_view text) { return std::string(text.begin(), text.end()); }

TEST(Paths, AreTheProgramsFolderItsResourcesTheTempFolderAndTheDataFolder) {
  InitPaths();
  // The folders end in a backslash so that a file name can be appended directly, as the next check
  // does.
  EXPECT_TRUE(EndsWith(AppDir(), u"\\")) << Narrow(AppDir());
  EXPECT_TRUE(Exists(AppDir() + u"tapwell_win32_tests.exe")) << Narrow(AppDir());
  // Compared as text only; whether the folder exists is not tested here.
  EXPECT_EQ(ResourceDir(), AppDir() + u"Resource\\");
  EXPECT_TRUE(EndsWith(TempDir(), u"\\")) << Narrow(TempDir());
  EXPECT_TRUE(IsFolder(TempDir())) << Narrow(TempDir());
  // Under the Documents folder, which the test prefix has.
  EXPECT_TRUE(EndsWith(DataDir(), u"\\Corvanta Tapwell\\")) << Narrow(DataDir());
  // With an empty Documents path only this tail would be left, and the check on the ending alone
  // would still pass.
  EXPECT_NE(DataDir(), u"\\Corvanta Tapwell\\");
  EXPECT_TRUE(IsFolder(DataDir())) << Narrow(DataDir());
}

// A Documents setting that names no absolute folder leaves Tapwell without a data folder
// rather than one beside wherever it was started.
TEST(Paths, TapwellsFoldersAreUnderAShellFolderThatIsAnAbsolutePath) {
  const struct {
    std::u16string_view documents;
    std::u16string_view dataDir;
  } cases[] = {
      {u"C:\\users\\ann\\Documents", u"C:\\users\\ann\\Documents\\Corvanta Tapwell\\"},
      {u"d:\\", u"d:\\Corvanta Tapwell\\"},
      {u"\\\\server\\home$\\ann\\", u"\\\\server\\home$\\ann\\Corvanta Tapwell\\"},
      {u"", u""},
      {u"Documents", u""},
      {u"\\Documents", u""},
      {u"C:Documents", u""},
      {u"%HOMESHARE%\\Documents", u""},
      {u"\\\\\\x", u""},
  };
  for (const auto& c : cases) EXPECT_EQ(TapwellFolderUnder(c.documents), c.dataDir) << Narrow(c.documents);
}

TEST(Themes, FollowTheWindowsVersionAndTheThemeManagerValue) {
  // Only the exact text "0" turns themes off from version 6 on: an empty value and "00" both leave
  // them on. Version 5 has them off even with "1", and a key that cannot be opened means off as
  // well.
  const struct {
    uint32_t major;
    std::optional<std::u16string> themeActive;  // nothing: the key cannot be opened
    bool enabled;
  } cases[] = {
      {5, u"1", false}, {6, std::nullopt, false}, {6, u"0", false},
      {6, u"1", true},  {10, u"", true},          {10, u"00", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ThemesEnabledFor(c.major, c.themeActive), c.enabled)
        << c.major << " " << (c.themeActive ? Narrow(*c.themeActive) : "(no key)");
  }
}

// InitPaths reads the value from the current user's registry (the test prefix's own).
TEST(Themes, InitPathsReadsThemeActive) {
  HKEY key = nullptr;
  DWORD disposition = 0;
  // Opens the key, or creates it when it is missing. The disposition records which of the two
  // happened, so that the end of the test knows whether to remove the key.
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\ThemeManager", 0,
                            nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &key, &disposition),
            ERROR_SUCCESS);
  wchar_t saved[64] = {};
  // Counted in bytes. The query replaces the buffer's size with the size of the data it read, and
  // that number is used again when the value is put back.
  DWORD savedSize = sizeof saved;
  const bool hadValue = RegQueryValueExW(key, L"ThemeActive", nullptr, nullptr,
                                         reinterpret_cast<BYTE*>(saved), &savedSize) == ERROR_SUCCESS;
  const auto set = [&](const wchar_t* value) {
    // The size of a REG_SZ value is in bytes and includes the closing null: "1" takes (1 + 1) * 2
    // = 4 bytes.
    RegSetValueExW(key, L"ThemeActive", 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                   static_cast<DWORD>((wcslen(value) + 1) * sizeof(wchar_t)));
  };

  set(L"0");
  // InitPaths runs again after each write, since it is the call that reads the value.
  InitPaths();
  EXPECT_FALSE(ThemesEnabled());
  set(L"1");
  InitPaths();
  EXPECT_TRUE(ThemesEnabled());

  // The checks above are EXPECT, not ASSERT, so a failed one still reaches this clean-up. A value
  // that was not there before is deleted rather than left at "1".
  if (hadValue) {
    RegSetValueExW(key, L"ThemeActive", 0, REG_SZ, reinterpret_cast<const BYTE*>(saved), savedSize);
  } else {
    RegDeleteValueW(key, L"ThemeActive");
  }
  RegCloseKey(key);
  // A key that was there before the test stays. One made here is deleted, after its handle has
  // been closed.
  if (disposition == REG_CREATED_NEW_KEY) {
    RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\ThemeManager");
  }
}

TEST(Version, ComesFromTheVersionResourceOrIsZero) {
  // Each number holds two parts, the high word first: 0x00010004 gives 1 and 4, 0x0000000C gives 0
  // and 12.
  EXPECT_EQ(VersionText(0x00010004, 0x0000000C), u"1.4.0.12");
  // The test program has no version resource.
  EXPECT_EQ(GetVersionText(), u"0.0.0.0");
  // A file that does not exist gives the same zeros as a file without a version resource.
  EXPECT_EQ(GetFileVersionText(u"Z:\\no\\such\\file.exe"), u"0.0.0.0");
}

// Both program files carry the project's version, in numbers and in text, and the product's
// names.
TEST(Version, OfTheProgramFilesIsTheProjectsVersion) {
  InitPaths();
  // The neighbouring literals are joined at compile time, so the macro must be a string literal.
  // It supplies the first three parts and ".0" the fourth.
  const std::u16string expected = u"" TAPWELL_VERSION_TEXT u".0";
  for (const char16_t* file : {u"Tapwell.exe", u"Tapwell.dll"}) {
    SCOPED_TRACE(Narrow(file));
    const std::wstring path = ToWide(AppDir() + file);
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &handle);
    // Stops here on zero, as the queries below need the data.
    ASSERT_NE(size, 0u) << "no version resource";
    std::vector<BYTE> data(size);
    ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, data.data()));
    const auto value = [&](const wchar_t* name) {
      wchar_t* text = nullptr;
      UINT length = 0;
      // The table is named by language and code page in hexadecimal: 0409 is US English, 04B0 is
      // 1200, Unicode. The program files must hold their texts under this pair to be found.
      const std::wstring query = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
      // The text found points into data, so it is copied out into a string. A name that is not
      // found gives an empty string, which then fails its comparison.
      return VerQueryValueW(data.data(), query.c_str(), reinterpret_cast<void**>(&text), &length) && text != nullptr
                 ? FromWide(text)
                 : std::u16string();
    };
    EXPECT_EQ(GetFileVersionText(FromWide(path)), expected);
    EXPECT_EQ(value(L"FileVersion"), expected);
    EXPECT_EQ(value(L"ProductVersion"), expected);
    EXPECT_EQ(value(L"ProductName"), u"Corvanta Tapwell");
    EXPECT_EQ(value(L"CompanyName"), u"Corvanta");
    EXPECT_EQ(value(L"OriginalFilename"), file);
  }
}

TEST(StartUpSwitch, IsAWholeArgumentInAnyCase) {
  using Args = std::vector<std::u16string>;
  // The switch may stand at any place, as after "/Lang=de", but it has to be the whole argument
  // with its slash: "/StartUp=1" and "/Start" do not count.
  const struct {
    Args args;
    bool startUp;
  } cases[] = {
      {{u"/StartUp"}, true},   {{u"/startup"}, true},    {{u"/STARTUP"}, true}, {{u"/Lang=de", u"/startup"}, true},
      {{u"StartUp"}, false},   {{u"/StartUp=1"}, false}, {{u"/Start"}, false},  {{}, false},
  };
  for (const auto& c : cases) {
    // back() must not be called on an empty list, so the row without arguments prints nothing.
    EXPECT_EQ(IsStartUpLaunch(c.args), c.startUp) << (c.args.empty() ? "" : Narrow(c.args.back()));
  }
}

TEST(InstanceRequests, AreReadFromTheirArgumentsInAnyCase) {
  using Args = std::vector<std::u16string>;
  using K = TInstanceRequest::TKind;
  const struct {
    Args args;
    TInstanceRequest request;
  } cases[] = {
      {{u"/Diagnostics", u"C:\\out.txt"}, {K::Diagnostics, u"C:\\out.txt"}},
      {{u"/Lang=de", u"/diagnostics", u"r.txt"}, {K::Diagnostics, u"r.txt"}},
      {{u"/Diagnostics"}, {K::Diagnostics, u""}},
      {{u"/INSPECT"}, {K::Inspect, u""}},
      {{u"/StartUp"}, {}},
      {{u"/Diagnostics=x"}, {}},
      {{}, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(InstanceRequestOf(c.args), c.request) << (c.args.empty() ? "" : Narrow(c.args.front()));
  }
}

}  // namespace
