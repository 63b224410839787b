// The options dialog created for real, with the test prefix's own registry.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "resources/Language.h"
#include "environment/win32/SystemEnvironment.h"
#include "ui/Options.h"

namespace {

// Runs the options dialog against settings held by the fixture and checks its texts, its result
// and what it leaves in the registry. Dialog builds it with a message callback that records
// instead of showing a box, and with either the real autostart entry or a recorder in its place.
// Keys go through the modal loop in RunWithKeys, while button clicks are sent directly. The Run
// value is shared by the tests that use the real entry, so it is deleted before and after each
// test.
std::string Narrow(std::u16string_view text) { return std::string(text.begin(), text.end()); }

// Gives nullopt for any failed read: no value, a value that is not a string, or one that does not
// fit. The size is in bytes, and RegGetValueW sees to the terminating null.
std::optional<std::u16string> RunValue() {
  wchar_t value[1024];
  DWORD size = sizeof value;
  if (RegGetValueW(HKEY_CURRENT_USER, TRunKeyAutoStart::KeyPath, TRunKeyAutoStart::ValueName, RRF_RT_REG_SZ, nullptr,
                   value, &size) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  return FromWide(value);
}

void SetRunValue(const std::wstring& text) {
  // The byte count includes the terminating null: "stale" is 5 characters, so (5 + 1) * 2 = 12
  // bytes.
  ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, TRunKeyAutoStart::KeyPath, TRunKeyAutoStart::ValueName, REG_SZ,
                            text.c_str(), static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))),
            ERROR_SUCCESS);
}

void DeleteRunValue() {
  // The result is ignored because a missing value is the normal case here.
  RegDeleteKeyValueW(HKEY_CURRENT_USER, TRunKeyAutoStart::KeyPath, TRunKeyAutoStart::ValueName);
}

// Records what the dialog asks of the autostart entry.
class TRecordingAutoStart final : public TAutoStart {
public:
  std::u16string Register(const std::u16string& commandLine) override {
    Calls.push_back("Register " + Narrow(commandLine));
    return Failure;
  }
  void Unregister() override { Calls.push_back("Unregister"); }

  // What Register returns. Left empty it stands for success; any text is what the dialog has to
  // report.
  std::u16string Failure;
  std::vector<std::string> Calls;
};

class Options : public testing::Test {
protected:
  // Runs once for the suite, as the loaded language is shared by all dialogs. The texts differ
  // from their IDs, such as Okay for OK, so a dialog that showed the bare ID would fail.
  static void SetUpTestSuite() {
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "tapwell-options-lang.xml";
    // The stream is a temporary that ends with this statement, so the file is written and closed
    // before LoadLanguage opens it.
    std::ofstream(file, std::ios::binary) << R"(<?xml version="1.0" encoding="UTF-8"?>
<Languages><Language Name="en">
<Item ID="OK">Okay</Item><Item ID="Cancel">Forget it</Item>
<Item ID="StartUp">Start with Windows</Item><Item ID="Minimize to tray">Hide in the tray</Item>
</Language></Languages>)";
    LoadLanguage(file.u16string(), {}, u"en");
    std::filesystem::remove(file);
  }
  // Also cleared beforehand, in case an interrupted run left a value behind.
  void SetUp() override { DeleteRunValue(); }
  void TearDown() override { DeleteRunValue(); }

  // Without an autoStart the dialog works on the real Run value. The dialog uses m_Settings
  // itself, not a copy, so the tests can read there what OK has stored.
  TfrmOptions Dialog(TAutoStart* autoStart = nullptr) {
    return TfrmOptions(nullptr, m_Settings, autoStart, [this](std::u16string_view text, uint32_t flags) {
      // Text and flags go into one string, so a single comparison covers both; MB_OK |
      // MB_ICONERROR, for example, ends in " / 16".
      m_Messages.push_back(Narrow(text) + " / " + std::to_string(flags));
      return IDOK;
    });
  }

  // As the main window runs it; the keys are posted first, so the loop ends by itself (a
  // timer closes the dialog should it not).
  TModalResult RunWithKeys(TfrmOptions& dialog, std::initializer_list<WPARAM> keys) {
    // Posted to a control inside the dialog, as if typed there, so that the modal loop has to turn
    // Return and Escape into OK and Cancel.
    for (const WPARAM key : keys) PostMessageW(dialog.cbxStartUp.Handle(), WM_KEYDOWN, key, 0);
    SetTimer(dialog.Handle(), 1, 5000,
             [](HWND window, UINT, UINT_PTR, DWORD) { PostMessageW(window, WM_CLOSE, 0, 0); });
    return dialog.ShowModal();
  }

  // New for each test, since the fixture is built anew each time.
  TConfigures m_Settings;
  std::vector<std::string> m_Messages;
};

TEST_F(Options, ShowsTheSettingsWithTheLanguagesTexts) {
  const struct {
    // The two values always differ, so boxes wired to each other's setting would be noticed.
    bool startUp, tray;
  } cases[] = {{true, false}, {false, true}};
  for (const auto& c : cases) {
    m_Settings.StartUp = c.startUp;
    m_Settings.Tray = c.tray;
    TfrmOptions dialog = Dialog();
    EXPECT_EQ(dialog.cbxStartUp.Checked(), c.startUp);
    EXPECT_EQ(dialog.cbxTray.Checked(), c.tray);

    wchar_t caption[64];
    GetWindowTextW(dialog.Handle(), caption, 64);
    EXPECT_EQ(FromWide(caption), ProductTitle);
    EXPECT_EQ(dialog.cbxStartUp.Text(), u"Start with Windows");
    EXPECT_EQ(dialog.cbxTray.Text(), u"Hide in the tray");
    EXPECT_EQ(dialog.btnOK.Text(), u"Okay");
    EXPECT_EQ(dialog.btnCancel.Text(), u"Forget it");
    RECT client{};
    GetClientRect(dialog.Handle(), &client);
    EXPECT_EQ(client.right, dialog.Scale(272));
    EXPECT_EQ(client.bottom, dialog.Scale(144));
    // With no control to start from, this gives the first tab stop, which must be the startup box.
    EXPECT_EQ(GetNextDlgTabItem(dialog.Handle(), nullptr, FALSE), dialog.cbxStartUp.Handle());
  }
}

TEST_F(Options, EveryOkWritesOrRemovesTheRunValue) {
  wchar_t program[MAX_PATH];
  GetModuleFileNameW(nullptr, program, MAX_PATH);
  // The path is in quotes so that spaces in it do not split the command line; the switch stays
  // outside them.
  const std::u16string expected = u"\"" + FromWide(program) + u"\" /StartUp";
  ASSERT_NE(expected.find(u"tapwell_win32_tests.exe\" /StartUp"), std::u16string::npos);
  m_Settings.StartUp = false;
  {
    TfrmOptions dialog = Dialog();
    // Both boxes are set against the start values or defaults as needed, so that the settings
    // checked below can only come from the boxes.
    dialog.cbxStartUp.SetChecked(true);
    dialog.cbxTray.SetChecked(false);
    EXPECT_EQ(RunWithKeys(dialog, {VK_RETURN}), TModalResult::OK);
  }
  EXPECT_TRUE(m_Settings.StartUp);
  EXPECT_FALSE(m_Settings.Tray);
  EXPECT_EQ(Narrow(RunValue().value_or(u"(none)")), Narrow(expected));

  SetRunValue(L"stale");  // the setting says on, the registry disagrees: OK puts it right
  {
    TfrmOptions dialog = Dialog();
    EXPECT_EQ(RunWithKeys(dialog, {VK_RETURN}), TModalResult::OK);
  }
  EXPECT_EQ(Narrow(RunValue().value_or(u"(none)")), Narrow(expected));

  for (int round = 0; round < 2; ++round) {  // the second time there is nothing to remove
    TfrmOptions dialog = Dialog();
    dialog.cbxStartUp.SetChecked(false);
    EXPECT_EQ(RunWithKeys(dialog, {VK_RETURN}), TModalResult::OK);
    EXPECT_FALSE(m_Settings.StartUp);
    EXPECT_FALSE(RunValue());
  }
  // Removing a value that is not there must not be reported as an error either.
  EXPECT_TRUE(m_Messages.empty());
}

TEST_F(Options, OkActsEvenWhenNothingChanged) {
  TRecordingAutoStart autoStart;
  // Each value comes twice, and the setting already matches the box when OK is clicked. Four calls
  // must still be recorded, so OK may not skip the entry just because the setting is unchanged.
  for (const bool startUp : {true, true, false, false}) {
    m_Settings.StartUp = startUp;
    TfrmOptions dialog = Dialog(&autoStart);
    // Sent straight to the button without a modal loop; the result is kept in the dialog and read
    // from there.
    SendMessageW(dialog.btnOK.Handle(), BM_CLICK, 0, 0);
    EXPECT_EQ(dialog.ModalResult(), TModalResult::OK);
  }
  const std::string registered = "Register " + Narrow(AutoStartCommandLine());
  EXPECT_EQ(autoStart.Calls, (std::vector<std::string>{registered, registered, "Unregister", "Unregister"}));
}

TEST_F(Options, CancelChangesNothing) {
  SetRunValue(L"left alone");
  TRecordingAutoStart autoStart;
  m_Settings.StartUp = true;
  m_Settings.Tray = true;
  // A copy taken before the dialogs run, to compare the settings as a whole afterwards.
  const TConfigures before = m_Settings;
  for (const bool byKey : {true, false}) {
    TfrmOptions dialog = Dialog(&autoStart);
    // The boxes are changed first, so that Cancel has something to discard.
    dialog.cbxStartUp.SetChecked(false);
    dialog.cbxTray.SetChecked(false);
    if (byKey) {
      EXPECT_EQ(RunWithKeys(dialog, {VK_ESCAPE}), TModalResult::Cancel);
    } else {
      dialog.Show();
      SendMessageW(dialog.btnCancel.Handle(), BM_CLICK, 0, 0);
      EXPECT_EQ(dialog.ModalResult(), TModalResult::Cancel);
    }
  }
  EXPECT_EQ(m_Settings, before);
  EXPECT_TRUE(autoStart.Calls.empty());
  EXPECT_EQ(Narrow(RunValue().value_or(u"(none)")), "left alone");
}

TEST_F(Options, FailedRegistryWriteIsReportedWithTheSystemsText) {
  TRecordingAutoStart autoStart;
  autoStart.Failure = SystemErrorText(ERROR_ACCESS_DENIED);
  // An empty text would mean success, and the test would prove nothing.
  ASSERT_FALSE(autoStart.Failure.empty());
  m_Settings.StartUp = false;
  m_Settings.Tray = true;
  TfrmOptions dialog = Dialog(&autoStart);
  dialog.cbxStartUp.SetChecked(true);
  dialog.cbxTray.SetChecked(false);
  SendMessageW(dialog.btnOK.Handle(), BM_CLICK, 0, 0);
  // Both sides go through Narrow, so a system text with characters beyond ASCII still compares
  // equal.
  const std::string shown = Narrow(autoStart.Failure) + " / " + std::to_string(MB_OK | MB_ICONERROR);
  EXPECT_EQ(m_Messages, std::vector<std::string>{shown});
  EXPECT_TRUE(m_Settings.StartUp);  // taken from the boxes all the same
  EXPECT_FALSE(m_Settings.Tray);
}

}  // namespace
