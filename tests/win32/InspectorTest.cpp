// The inspector created for real over a ring the test writes, as the dispatcher would.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "TestFolders.h"
#include "ClientSnapshot.h"
#include "WindowShots.h"
#include "engine/DiagnosticsReport.h"
#include "forms/FormStyle.h"
#include "model/VirtualKeyUtils.h"
#include "platform/win32/Win32Platform.h"
#include "resources/Language.h"
#include "resources/win32/ImageResource.h"
#include "ui/Inspector.h"
#include "ui/StyleTable.h"

namespace {

TEventRecord Event(uint32_t time, uint32_t key, TEventOutcome outcome, bool trigger, std::u16string_view item = {}) {
  TEventRecord record;
  record.Time = time;
  record.Trigger = (key << 12) | MapVirtualKeyW(key, MAPVK_VK_TO_VSC);
  record.Outcome = outcome;
  record.IsTrigger = trigger;
  record.Reason = TProfileReason::Bound;
  record.Kind = TCommandKind::Text;
  record.Process.Assign(u"notepad.exe");
  record.Title.Assign(u"Untitled - Notepad");
  record.Profile.Assign(u"Notepad");
  record.Item.Assign(item);
  return record;
}

std::u16string Time(uint32_t time) { return u"t" + FromWide(std::to_wstring(time)); }

std::u16string ClipboardText() {
  std::u16string text;
  if (!OpenClipboard(nullptr)) return text;
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    text = static_cast<const char16_t*>(GlobalLock(data));
    GlobalUnlock(data);
  }
  CloseClipboard();
  return text;
}

class Inspector : public testing::Test {
protected:
  void SetUp() override {
    InitKeyTables(m_Platform);
    MakeForm(u"en");
  }
  void TearDown() override { TrySetStyle(SystemStyleName); }

  // A new inspector in the language.
  void MakeForm(const std::u16string& language) {
    const std::u16string args[] = {u"/Lang=" + language};
    LoadLanguage(RepositoryLanguageFile(), args, u"en");
    m_Form.reset();
    m_Form = std::make_unique<TfrmInspector>(TInspectorServices{
        .Events = *m_Ring,
        .WriteReport =
            [this](const std::filesystem::path& File) {
              Written.push_back(u"report " + File.u16string());
              return m_Failure;
            },
        .WriteFile =
            [this](const std::filesystem::path& File, std::string_view Bytes) {
              Written.push_back(File.u16string() + u": " + Utf8ToUtf16(std::string(Bytes)));
              return m_Failure;
            },
        .TimeText = Time,
        .MessageBox =
            [this](std::u16string_view Text, uint32_t) {
              Told.emplace_back(Text);
              return IDOK;
            }});
    m_Form->ChooseFile = [](std::u16string_view, std::u16string_view) { return std::u16string(u"C:\\out.txt"); };
  }

  TReportList& List() { return m_Form->lvwEvents; }
  std::u16string CellText(int row, TInspectorLog::TColumn column) {
    wchar_t text[256] = {};
    ListView_GetItemText(List().Handle(), row, static_cast<int>(column), text, 256);
    return FromWide(text);
  }

  const TGdiplusSession m_Gdiplus;
  TWin32Platform m_Platform;
  std::unique_ptr<TEventRing> m_Ring = std::make_unique<TEventRing>();
  std::unique_ptr<TfrmInspector> m_Form;
  TFileResult m_Failure = TFileResult::Success();
  std::vector<std::u16string> Written;
  std::vector<std::u16string> Told;
};

TEST_F(Inspector, FollowsTheRingAndPausesClearsAndFilters) {
  m_Ring->Write(Event(1, VK_F8, TEventOutcome::Fired, true, u"Greeting"));
  m_Ring->Write(Event(2, VK_F9, TEventOutcome::NoItem, false));
  m_Form->ShowInFront();
  ASSERT_EQ(List().Count(), 2);
  EXPECT_EQ(CellText(0, TInspectorLog::TColumn::Trigger), u"F8");
  EXPECT_EQ(CellText(0, TInspectorLog::TColumn::Outcome), u"Fired");
  EXPECT_EQ(CellText(1, TInspectorLog::TColumn::Outcome), u"No item for this trigger");

  // Paused, the rows stay as they are; resumed, what came meanwhile shows.
  m_Form->btnPause.Click();
  m_Ring->Write(Event(3, VK_F7, TEventOutcome::Disabled, true, u"Old"));
  m_Form->ReadEvents();
  EXPECT_EQ(List().Count(), 2);
  m_Form->btnPause.Click();
  EXPECT_EQ(List().Count(), 3);

  // Only triggers: the F9 without an item goes.
  m_Form->cbxShow.SetItemIndex(0);
  m_Form->cbxShow.OnChange();
  ASSERT_EQ(List().Count(), 2);
  EXPECT_EQ(CellText(1, TInspectorLog::TColumn::Item), u"Old (Type Text, No repeat)");

  m_Form->btnClear.Click();
  EXPECT_EQ(List().Count(), 0);
  m_Ring->Write(Event(4, VK_F8, TEventOutcome::Fired, true, u"Greeting"));
  m_Form->ReadEvents();
  EXPECT_EQ(List().Count(), 1);
}

TEST_F(Inspector, CopiesAndSavesRowsInTheReportsLineForm) {
  const TEventRecord fired = Event(1, VK_F8, TEventOutcome::Fired, true, u"Greeting");
  const TEventRecord missed = Event(2, VK_F9, TEventOutcome::NoItem, false);
  m_Ring->Write(fired);
  m_Ring->Write(missed);
  m_Form->ShowInFront();

  List().SelectAll();
  m_Form->btnCopy.Click();
  EXPECT_EQ(ClipboardText(), EventLine(fired, Time) + EventLine(missed, Time));

  m_Form->btnSaveText.Click();
  m_Form->btnSaveReport.Click();
  EXPECT_EQ(Written, (std::vector<std::u16string>{
                         u"C:\\out.txt: " + EventHeaderLine() + EventLine(fired, Time) + EventLine(missed, Time),
                         u"report C:\\out.txt"}));
  EXPECT_TRUE(Told.empty());

  m_Failure = TFileResult::Failure(u"Access is denied.");
  m_Form->btnSaveReport.Click();
  ASSERT_EQ(Told.size(), 1u);
  EXPECT_NE(Told[0].find(u"C:\\out.txt\nAccess is denied."), std::u16string::npos);
}

TEST_F(Inspector, Screenshots) {
  m_Ring->Write(Event(1, VK_F8, TEventOutcome::Fired, true, u"Greeting"));
  m_Ring->Write(Event(2, VK_F7, TEventOutcome::Disabled, true, u"Old greeting"));
  m_Ring->Write(Event(3, VK_F9, TEventOutcome::NoItem, false));
  m_Ring->Write(Event(4, 'Q', TEventOutcome::OwnWindow, false));
  // The longest texts of the six languages are German's and French's.
  const struct {
    const char16_t* style;
    const char16_t* language;
    const char16_t* file;
  } shots[] = {{u"Cyan Night", u"en", u"inspector-cyan-night"},
               {u"Paper", u"en", u"inspector-paper"},
               {u"Slate Night", u"de", u"inspector-slate-night-de"},
               {u"Sand", u"fr", u"inspector-sand-fr"}};
  for (const auto& shot : shots) {
    ASSERT_TRUE(TrySetStyle(shot.style));
    MakeForm(shot.language);
    m_Form->ShowInFront();
    ShowAndSettle(*m_Form);
    SaveScreenshot(m_Form->Handle(), shot.file);
    m_Form->Close(TModalResult::Cancel);
    PumpMessages();
  }
}

}  // namespace
