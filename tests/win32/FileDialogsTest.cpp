// The file and folder dialogs: the conversions around them as tables, and the dialogs
// themselves driven as a user would, by typing a name and pressing OK.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "forms/FileDialogs.h"
#include "WindowDriving.h"

namespace {

namespace fs = std::filesystem;
using namespace std::string_view_literals;

// The class name Windows gives its standard dialog boxes.
constexpr wchar_t DialogClass[] = L"#32770";

// The expected lists contain NULs, so they need the sv suffix: a view made from a plain pointer
// would end at the first one. A closing "|" adds no empty entry, and an empty filter stays empty
// instead of becoming bare terminators.
TEST(FileDialogFilter, PairsBecomeTheSystemsNulSeparatedList) {
  const struct {
    std::u16string_view filter;
    std::u16string_view system;
  } cases[] = {
      {u"Profile|*.xml", u"Profile\0*.xml\0\0"sv},
      {u"Profile|*.xml|All files|*.*", u"Profile\0*.xml\0All files\0*.*\0\0"sv},
      {u"Pictures|*.png;*.bmp|", u"Pictures\0*.png;*.bmp\0\0"sv},
      {u"", u""},
  };
  for (const auto& c : cases) EXPECT_EQ(SystemFilter(c.filter), c.system);
}

// A single file comes as one full path, several as the folder followed by the bare names.
// "C:\data", "one.xml", "two.xml" therefore give two joined paths, while "C:\" already ends in a
// backslash and gets no second one. Whatever follows the double NUL is ignored.
TEST(FileDialogAnswer, GivesFullPathsForOneFileAndForSeveral) {
  const struct {
    std::u16string_view answer;
    std::vector<std::u16string> files;
  } cases[] = {
      {u"C:\\data\\one.xml\0\0"sv, {u"C:\\data\\one.xml"}},
      {u"C:\\data\0one.xml\0two.xml\0\0"sv, {u"C:\\data\\one.xml", u"C:\\data\\two.xml"}},
      {u"C:\\\0one.xml\0two.xml\0\0"sv, {u"C:\\one.xml", u"C:\\two.xml"}},
      {u"C:\\data\\one.xml\0\0left over\0"sv, {u"C:\\data\\one.xml"}},
      {u"\0\0"sv, {}},
      {u""sv, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(ChosenFiles(c.answer), c.files);
}

// The box the user types a file or folder name into: the dialog's only edit (inside a combo
// box in some versions of the dialog).
HWND FileNameBox(HWND Dialog) {
  // Stays null when no such box is visible yet, which the caller takes as a sign to try again
  // later.
  HWND found = nullptr;
  EnumChildWindows(
      Dialog,
      [](HWND Window, LPARAM Found) -> BOOL {
        wchar_t name[16];
        if (GetClassNameW(Window, name, 16) == 0 || lstrcmpiW(name, L"Edit") != 0 || !IsWindowVisible(Window)) {
          return TRUE;
        }
        *reinterpret_cast<HWND*>(Found) = Window;
        // FALSE ends the search at the first match. The enumeration also visits children of
        // children, so an edit inside a combo box is reached.
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

void Press(HWND Dialog, int Button) {
  const HWND button = GetDlgItem(Dialog, Button);
  // The same message a real click produces, with the button's identifier and the notification
  // packed into one value. It is posted, so the caller gets control back before the dialog acts on
  // it.
  PostMessageW(Dialog, WM_COMMAND, MAKEWPARAM(Button, BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

// Types each text in turn and presses OK after it; one step a tick, as the dialog may have
// moved to another folder in between.
TModalDriver TypeAndConfirm(std::vector<std::wstring> Texts) {
  return TModalDriver(
      DialogClass,
      [Texts = std::move(Texts), step = std::size_t{0}](HWND Dialog) mutable {
        // The box is looked up anew at each step and no handle is kept between ticks.
        const HWND box = FileNameBox(Dialog);
        if (box == nullptr) return false;
        SetWindowTextW(box, Texts[step].c_str());
        Press(Dialog, IDOK);
        // The step count lives in the function object from tick to tick. With two texts the first
        // call gives false and the second true; the list must hold at least one text, since the
        // first is read unconditionally.
        return ++step == Texts.size();
      },
      [](HWND Dialog) { Press(Dialog, IDCANCEL); });
}

TModalDriver Cancel() {
  return TModalDriver(
      DialogClass,
      [](HWND Dialog) {
        // Nothing is typed, so one press completes the job and the step reports that it is done at
        // once.
        Press(Dialog, IDCANCEL);
        return true;
      },
      [](HWND Dialog) { PostMessageW(Dialog, WM_CLOSE, 0, 0); });
}

class FileDialogShown : public testing::Test {
protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH + 1];
    ASSERT_NE(GetTempPathW(MAX_PATH + 1, temp), 0u);
    const std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
    // The process id and the test's name keep runs at the same time out of each other's folders.
    FDir = fs::path(temp) / ("tapwell-dialogs-" + std::to_string(GetCurrentProcessId()) + "-" + name);
    // Process ids are reused, so a folder of this name may be left from an earlier run.
    fs::remove_all(FDir);
    fs::create_directories(FDir);
    for (const char* file : {"one.xml", "two.xml", "three.xml"}) std::ofstream(FDir / file) << "<Profile/>";
  }
  void TearDown() override {
    std::error_code ignored;
    // With an error code the removal doesn't throw, so a file still held open can't fail a test
    // that has passed.
    fs::remove_all(FDir, ignored);
  }

  std::u16string Path(const char* Name = nullptr) const {
    return (Name == nullptr ? FDir : FDir / Name).u16string();
  }

  fs::path FDir;
};

TEST_F(FileDialogShown, OpenGivesTheFilesChosenInTheirFolderAndLeavesTheCurrentFolder) {
  const fs::path current = fs::current_path();
  // The driver must exist before the dialog is opened, because that call returns only once the
  // dialog is closed. The first text moves the dialog into the folder; the quoted names are then
  // taken from there, and "two.xml" has to stay out of the answer.
  const TModalDriver driver = TypeAndConfirm({FDir.wstring(), L"\"one.xml\" \"three.xml\""});
  EXPECT_EQ(OpenFilesDialog(nullptr, u"Profile|*.xml", true),
            (std::vector<std::u16string>{Path("one.xml"), Path("three.xml")}));
  EXPECT_FALSE(driver.GaveUp());
  EXPECT_EQ(fs::current_path(), current);
}

TEST_F(FileDialogShown, OpenForOneFileGivesItsPath) {
  const TModalDriver driver = TypeAndConfirm({(FDir / "two.xml").wstring()});
  EXPECT_EQ(OpenFilesDialog(nullptr, u"Profile|*.xml", false), std::vector<std::u16string>{Path("two.xml")});
  EXPECT_FALSE(driver.GaveUp());
}

TEST_F(FileDialogShown, SaveAddsTheDefaultExtension) {
  // The folder is new and has no "export.xml", so no question about overwriting comes up.
  const TModalDriver driver = TypeAndConfirm({(FDir / "export").wstring()});
  EXPECT_EQ(SaveFileDialog(nullptr, u"Profile|*.xml", u"xml"), Path("export.xml"));
  EXPECT_FALSE(driver.GaveUp());
}

TEST_F(FileDialogShown, FolderGivesTheFolderChosen) {
  // Made beforehand, so that the typed path names an existing folder.
  fs::create_directories(FDir / "inner");
  const TModalDriver driver = TypeAndConfirm({(FDir / "inner").wstring()});
  EXPECT_EQ(ChooseFolderDialog(nullptr), Path("inner"));
  EXPECT_FALSE(driver.GaveUp());
}

TEST_F(FileDialogShown, CancellingGivesNothing) {
  {
    // Each dialog has a block of its own, so one driver is gone before the next is made.
    // Cancelling gives an empty list here and no value from the other two dialogs.
    const TModalDriver driver = Cancel();
    EXPECT_TRUE(OpenFilesDialog(nullptr, u"Profile|*.xml", true).empty());
  }
  {
    const TModalDriver driver = Cancel();
    EXPECT_EQ(SaveFileDialog(nullptr, u"Profile|*.xml", u"xml"), std::nullopt);
  }
  {
    const TModalDriver driver = Cancel();
    EXPECT_EQ(ChooseFolderDialog(nullptr), std::nullopt);
  }
}

}  // namespace
