// The profile editor created for real with the program's language file and pictures: adding
// programs (the file chooser replaced by the answers a user would give), removing them, the
// rule of the OK button, what the caller reads after OK, and its looks.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "TestFolders.h"
#include "WindowDriving.h"
#include "WindowShots.h"
#include "environment/win32/SystemEnvironment.h"
#include "model/ProfileDefines.h"
#include "resources/win32/ImageResource.h"
#include "resources/Language.h"
#include "ui/ProfileEdit.h"
#include "forms/FormStyle.h"
#include "ui/StyleTable.h"

namespace {

using TFiles = std::vector<std::u16string>;

// Hands the code to LoadLanguage in the form of a /Lang= argument. The loaded language is shared
// by the whole process: LookupText answers from the last load, so a test that switches to German
// would leave it to the next one if SetUp did not load English again.
void UseLanguage(const char16_t* code) {
  const std::u16string args[] = {std::u16string(u"/Lang=") + code};
  LoadLanguage(RepositoryLanguageFile(), args, u"en");
}

// The suite owns a temporary folder with three program files, made once before the first test and
// removed after the last. Tests get full paths from Program, which only joins names and so can
// also name a file that is not there, and open the editor through Dialog with scripted chooser
// answers.
class ProfileEdit : public testing::Test {
protected:
  static void SetUpTestSuite() {
    std::filesystem::create_directories(Folder());
    // Two bytes are the whole content, so the files exist but carry no description or version
    // data. A display name can therefore come only from the file name.
    for (const char* name : {"Paint Studio.exe", "Notes.exe", "Mail.exe"}) std::ofstream(Folder() / name) << "MZ";
  }
  static void TearDownTestSuite() { std::filesystem::remove_all(Folder()); }
  static std::filesystem::path Folder() { return std::filesystem::temp_directory_path() / "tapwell-profile-edit"; }
  static std::u16string Program(const char16_t* name) { return (Folder() / name).u16string(); }

  void SetUp() override { UseLanguage(u"en"); }

  // A dialog whose file chooser gives the answers in turn.
  std::unique_ptr<TfrmProfileEdit> Dialog(std::vector<TFiles> answers = {}) {
    auto dialog = std::make_unique<TfrmProfileEdit>(nullptr);
    // The lambda owns the answers and its own position, hence mutable. Each press on Add takes one
    // answer; once they are used up it returns an empty list, the same as a cancelled chooser.
    // With answers {paint} and {notes}, a third press would add nothing.
    dialog->OpenDialog1 = [answers = std::move(answers), next = std::size_t{0}]() mutable {
      return next < answers.size() ? answers[next++] : TFiles{};
    };
    return dialog;
  }

  static THookProfile Profile(std::u16string name, TFiles applications) {
    THookProfile profile;
    profile.m_Name = std::move(name);
    profile.m_Applications = std::move(applications);
    return profile;
  }

  // Declared before the pictures, so it is constructed first and destroyed last: the pictures are
  // loaded and released while the session exists.
  const TGdiplusSession m_Gdiplus;
  // The callback answers IDOK at once, so a report about the pictures cannot stop the run at a
  // window.
  const TImageResources m_Images{PictureFolder(), [](auto, auto, auto) { return IDOK; }};
};

TEST_F(ProfileEdit, CreatedEmptyWithTheLanguagesTexts) {
  const auto dialog = Dialog();
  wchar_t caption[64];
  GetWindowTextW(dialog->Handle(), caption, 64);
  EXPECT_EQ(FromWide(caption), ProductTitle);
  EXPECT_EQ(dialog->lblName.Text(), LookupText(u"Name"));
  EXPECT_EQ(dialog->lblApplications.Text(), LookupText(u"Applications"));
  EXPECT_EQ(dialog->btnOK.Text(), LookupText(u"OK"));
  EXPECT_EQ(dialog->btnCancel.Text(), LookupText(u"Cancel"));
  // A new profile has neither a name nor a program yet, so there is nothing to accept.
  EXPECT_FALSE(dialog->btnOK.Enabled());
  EXPECT_EQ(SendMessageW(dialog->edName.Handle(), EM_GETLIMITTEXT, 0, 0), 100);
  RECT client{};
  GetClientRect(dialog->Handle(), &client);
  // A client rectangle starts at 0, 0, so right and bottom are the width and height in pixels. The
  // layout numbers are unscaled, and Scale converts them for the display in use.
  EXPECT_EQ(client.right, dialog->Scale(548));
  EXPECT_EQ(client.bottom, dialog->Scale(352));
}

TEST_F(ProfileEdit, DisplayNameOfAProgramFile) {
  const std::u16string name = FileDisplayName(Program(u"Paint Studio.exe"));
  // Both spellings pass, with and without the extension. For the same reason the tests below
  // compare with what FileDisplayName returns here instead of a fixed text.
  EXPECT_TRUE(name == u"Paint Studio" || name == u"Paint Studio.exe") << std::string(name.begin(), name.end());
  EXPECT_EQ(FileDisplayName(Program(u"Missing.exe")), u"");
}

TEST_F(ProfileEdit, AddingKeepsOneEntryPerPathAndNamesANewProfile) {
  const std::u16string paint = Program(u"Paint Studio.exe"), notes = Program(u"Notes.exe");
  // The whole path is raised to capitals, folders included. Windows treats it as the same file, so
  // the list has to compare paths without regard to case.
  std::u16string upperPaint = paint;
  for (char16_t& c : upperPaint) c = static_cast<char16_t>(towupper(c));
  const std::u16string paintName = FileDisplayName(paint), notesName = FileDisplayName(notes);
  // A row is played in a fixed order: open the existing profile, type the name, then press Add
  // once per answer. In the row with another case, the first press lists paint and names the
  // profile; the second brings upperPaint, which is already there and is dropped, and notes, which
  // is appended. The first spelling of the path stays.
  const struct {
    const char* title;
    bool existing;  // opened for a profile named "Work" with the mail program
    std::u16string typed;
    // The outer list holds one entry per press on Add, the inner one the files chosen in that
    // press. An empty inner list is a cancelled chooser.
    std::vector<TFiles> answers;
    TFiles list;
    std::u16string name;
    bool ok;
  } cases[] = {
      {"one program names the profile", false, u"", {{paint}}, {paint}, paintName, true},
      {"the first of several names it", false, u"", {{notes, paint}}, {notes, paint}, notesName, true},
      {"a later program leaves the name", false, u"", {{paint}, {notes}}, {paint, notes}, paintName, true},
      {"a typed name stays", false, u"Drawing", {{paint}}, {paint}, u"Drawing", true},
      {"the same path in one choice", false, u"", {{paint, paint}}, {paint}, paintName, true},
      {"the same path in another case", false, u"", {{paint}, {upperPaint, notes}}, {paint, notes}, paintName, true},
      {"cancelled", false, u"", {{}}, {}, u"", false},
      {"an existing profile keeps its name", true, u"", {{paint}},
       {Program(u"Mail.exe"), paint}, u"Work", true},
      {"an existing profile's program again", true, u"", {{Program(u"MAIL.EXE")}},
       {Program(u"Mail.exe")}, u"Work", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    const auto dialog = Dialog(c.answers);
    if (c.existing) dialog->InitForm(Profile(u"Work", {Program(u"Mail.exe")}));
    // Typed before the first press, because the name is taken from a program only while the field
    // is empty.
    if (!c.typed.empty()) dialog->edName.SetText(c.typed);
    for (std::size_t round = 0; round < c.answers.size(); ++round) dialog->btnAdd.Click();
    EXPECT_EQ(dialog->lstApplications.Items(), c.list);
    EXPECT_EQ(dialog->edName.Text(), c.name);
    // In the last row the chosen program is already listed and the list stays as it was, yet OK is
    // expected to be on.
    EXPECT_EQ(dialog->btnOK.Enabled(), c.ok);
  }
}

TEST_F(ProfileEdit, RemovingTheSelectedProgram) {
  const TFiles programs = {Program(u"Paint Studio.exe"), Program(u"Notes.exe"), Program(u"Mail.exe")};
  const struct {
    TFiles list;
    // A zero-based position in the list. Selecting 1 of Paint Studio, Notes, Mail takes out Notes
    // and keeps the other two in order.
    int selected;
    TFiles after;
    bool ok;
  } cases[] = {
      {programs, 1, {programs[0], programs[2]}, true},
      {programs, 0, {programs[1], programs[2]}, true},
      {{programs[0]}, 0, {}, false},    // the last program: nothing left to accept
      {programs, -1, programs, false},  // nothing selected: nothing changes, OK stays off
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.selected);
    const auto dialog = Dialog();
    dialog->InitForm(Profile(u"Work", c.list));
    dialog->lstApplications.SetItemIndex(c.selected);
    dialog->btnRemove.Click();
    EXPECT_EQ(dialog->lstApplications.Items(), c.after);
    EXPECT_EQ(dialog->edName.Text(), u"Work");
    // InitForm leaves OK off, so an enabled button here is the result of the removal.
    EXPECT_EQ(dialog->btnOK.Enabled(), c.ok);
  }
}

TEST_F(ProfileEdit, ExistingProfileOpensWithOkOffUntilSomethingChanges) {
  const TFiles programs = {Program(u"Notes.exe"), Program(u"Mail.exe")};
  const auto dialog = Dialog({{Program(u"Paint Studio.exe")}});
  dialog->InitForm(Profile(u"Work", programs));
  EXPECT_EQ(dialog->edName.Text(), u"Work");
  EXPECT_EQ(dialog->lstApplications.Items(), programs);
  // Filling the fields from the profile does not count as a change, whereas the SetText calls
  // below do.
  EXPECT_FALSE(dialog->btnOK.Enabled());

  // The list keeps its two programs throughout, so the second pass shows that an empty name alone
  // does not turn OK off again.
  for (const std::u16string name : {u"Work and mail", u""}) {  // an emptied name is the caller's business
    dialog->edName.SetText(name);
    EXPECT_TRUE(dialog->btnOK.Enabled());
  }
}

TEST_F(ProfileEdit, AfterOkTheCallerReadsNameAndPrograms) {
  const std::u16string paint = Program(u"Paint Studio.exe");
  const struct {
    const char* name;
    WPARAM key;
    TModalResult result;
  } ways[] = {{"Enter", VK_RETURN, TModalResult::OK}, {"Esc", VK_ESCAPE, TModalResult::Cancel}};
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    const auto dialog = Dialog({{paint}});
    dialog->InitForm(Profile(u"Work", {Program(u"Mail.exe")}));
    dialog->btnAdd.Click();
    dialog->edName.SetText(u"Work and paint");
    // Posted, not sent: the key waits in the queue until the modal loop fetches it, and Enter and
    // Esc are turned into answers there. A sent message would go straight to the edit, before the
    // dialog is shown.
    PostMessageW(dialog->edName.Handle(), WM_KEYDOWN, way.key, 0);
    EXPECT_EQ(ShowModalWithin(*dialog), way.result);
    // The dialog object outlives its modal loop, so its fields can still be read. They hold the
    // edits after Esc as well; a caller has to go by the result to know whether to take them.
    EXPECT_EQ(dialog->edName.Text(), u"Work and paint");
    EXPECT_EQ(dialog->lstApplications.Items(), (TFiles{Program(u"Mail.exe"), paint}));
  }
}

// The name ends in the profile's file: pasted control characters stay out of it, a note says
// so, and a name that came with one keeps it.
TEST_F(ProfileEdit, ThePastedNameLeavesOutControlCharactersAndSaysSo) {
  const auto dialog = Dialog();
  dialog->InitForm(Profile(u"Mail\u0007", {Program(u"Mail.exe")}));
  // The paste goes in at the caret, so the caret has to stand behind the old name for the two to
  // join.
  CaretToEnd(dialog->edName.Handle());
  CopyToClipboard(u" \u0001and calendar\u001F");
  // The clipboard text loses U+0001 and U+001F and keeps its leading space, so " and calendar" is
  // added. The U+0007 that InitForm brought is left where it was.
  SendMessageW(dialog->edName.Handle(), WM_PASTE, 0, 0);
  EXPECT_EQ(dialog->edName.Text(), u"Mail\u0007 and calendar");
  // An assertion that ends the test, because the next lines dereference the pointer.
  ASSERT_NE(dialog->edName.InputNote(), nullptr);
  EXPECT_TRUE(dialog->edName.InputNote()->Visible());
  EXPECT_EQ(dialog->edName.InputNote()->Text(), LookupText(u"HINT_CONTROL_CHARACTERS"));
}

TEST_F(ProfileEdit, Screenshots) {
  // Fixed paths, which need not exist, keep the temporary folder of the machine out of the
  // pictures.
  const THookProfile profile =
      Profile(u"Drawing and notes", {u"C:\\Program Files\\Paint Studio\\PaintStudio.exe",
                                     u"C:\\Windows\\notepad.exe", u"D:\\Tools\\Sketch Pad\\bin\\sketchpad64.exe"});
  const struct {
    std::u16string_view style;
    const char16_t* language;
    const char16_t* file;
  } looks[] = {
      {u"Cyan Night", u"en", u"profile-editor-cyan-night"},
      {u"Windows", u"en", u"profile-editor-windows"},
      {u"Cyan Night", u"de", u"profile-editor-cyan-night-de"},
      {u"Windows", u"de", u"profile-editor-windows-de"},
  };
  for (const auto& look : looks) {
    // Style and language are both shared state, so they are set before the dialog that is to show
    // them is created.
    ASSERT_TRUE(TrySetStyle(look.style));
    UseLanguage(look.language);
    const auto dialog = Dialog();
    dialog->InitForm(profile);
    dialog->lstApplications.SetItemIndex(1);
    ShowAndSettle(*dialog);
    SaveScreenshot(dialog->Handle(), look.file);
  }
  // SetUp restores the language but not the style, so the test puts the system style back itself.
  TrySetStyle(SystemStyleName);
}

}  // namespace
