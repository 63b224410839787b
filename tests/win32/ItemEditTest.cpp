// The item editor created for real with the program's language file and pictures: what it
// loads, when OK may be pressed, what it writes into the item per kind, the closing
// question, the event lists and a recording through a real dispatcher, and its looks.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "TestFolders.h"
#include "WindowShots.h"
#include "engine/TaskList.h"
#include "engine/Dispatcher.h"
#include "engine/ProfileManager.h"
#include "environment/win32/SystemEnvironment.h"
#include "model/Settings.h"
#include "model/ProfileDefines.h"
#include "model/VirtualKeyUtils.h"
#include "platform/win32/Win32Platform.h"
#include "ui/RecordingWindow.h"
#include "resources/win32/ImageResource.h"
#include "resources/ItemTexts.h"
#include "resources/Language.h"
#include "ui/ItemEdit.h"
#include "forms/FormStyle.h"
#include "ui/StyleTable.h"
#include "forms/Radio.h"
#include "forms/UiThread.h"

namespace {

constexpr uint32_t CtrlA = ModifierControl | ('A' << 12) | 0x1E;
constexpr uint32_t ShiftF2 = ModifierShift | (VK_F2 << 12) | 0x3C;

void Settle() {
  for (int round = 0; round < 10; ++round) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    Sleep(5);
  }
}

// Events at the given time stamps (key downs of 'A').
std::unique_ptr<TCommandInput> Events(std::initializer_list<uint32_t> Times) {
  auto input = std::make_unique<TCommandInput>();
  for (const uint32_t time : Times) {
    TInputData event{};
    event.m_Type = 0;  // a key pressed
    event.m_ScanCode = 0x1E;
    event.m_VirtualKey = 'A';
    event.m_Time = time;
    input->Add(event);
  }
  return input;
}

std::vector<uint32_t> Times(const TCommandInput& Input) {
  std::vector<uint32_t> times;
  for (int i = 0; i < Input.FCount; ++i) times.push_back(Input.Get(i)->m_Time);
  return times;
}

// A text item with every field set, so that what the editor keeps shows.
std::unique_ptr<THookItem> TextItem() {
  auto item = std::make_unique<THookItem>();
  item->m_Name = u"old";
  item->m_Enabled = false;
  item->m_Repeat = TRepeat::WhileHeld;
  item->m_Delay = 700;
  item->m_Mode = TSendMode::WindowMessages;
  item->m_Hotkey = ShiftF2;
  item->m_Command.m_Type = TCommandKind::Text;
  item->m_Command.m_Text = std::make_unique<TCommandText>(TCommandText{.m_DelayChar = true, .m_Delay = 40, .m_Text = u"hello"});
  return item;
}

class ItemEdit : public testing::Test {
protected:
  void SetUp() override {
    const std::vector<std::u16string> args;
    LoadLanguage(RepositoryLanguageFile(), args, u"en");
    InitItemTexts();
    SetItemPictures(m_Images.ItemPictures());
    InitKeyTables(m_Platform);
    ResetKeyStates();
  }
  void TearDown() override {
    if (m_Editor != nullptr && !m_Ended) delete m_Editor;
    Settle();
    ResetKeyStates();
  }

  // An editor on an item of a profile, shown as the main window shows it.
  TfrmItem& Open(THookItem& Item, bool DefaultProfile = false) {
    TfrmItem& editor = Create();
    editor.InitForm(DefaultProfile, Item);
    ShowAndSettle(editor);
    return editor;
  }
  TfrmItem& OpenNew(std::unique_ptr<THookItem> Item) {
    TfrmItem& editor = Create();
    editor.InitForm(false, std::move(Item));
    ShowAndSettle(editor);
    return editor;
  }

  // As the user picks a row of the kind list.
  static void ChooseKind(TfrmItem& Editor, int Kind) {
    Editor.ListBoxMain.SetItemIndex(Kind);
    Editor.ListBoxMain.OnChange();
  }

  std::vector<std::u16string> m_Questions;
  int m_Answer = IDCANCEL;
  bool m_Ended = false;
  bool m_EndedOk = false;
  std::unique_ptr<THookItem> m_Returned;

  const TGdiplusSession m_Gdiplus;
  const TImageResources m_Images{PictureFolder(), [](auto, auto, auto) { return IDOK; }};
  const TDrawingTools m_Tools{false};
  TWin32Platform m_Platform;
  THookProfileList m_Profiles;
  TProfileResolver m_Resolver{m_Platform, m_Profiles};
  THookTaskList m_Tasks{m_Platform, {}};
  THookDispatcher m_Dispatcher{m_Platform, m_Resolver, m_Tasks};
  TConfigures m_Settings;
  TfrmItem* m_Editor = nullptr;

private:
  TfrmItem& Create() {
    // Made with new: it frees itself once closed.
    m_Editor = new TfrmItem(nullptr, m_Dispatcher, m_Platform, m_Settings, [this](std::u16string_view Text, uint32_t) {
      m_Questions.emplace_back(Text);
      return m_Answer;
    });
    m_Editor->OnEnd = [this](bool IsOk, std::unique_ptr<THookItem> Item) {
      m_Ended = true;
      m_EndedOk = IsOk;
      m_Returned = std::move(Item);
    };
    return *m_Editor;
  }
};

TEST_F(ItemEdit, CreatedWithTheLanguagesTextsLimitsAndDefaults) {
  THookItem item;
  TfrmItem& editor = Open(item);
  wchar_t caption[64];
  GetWindowTextW(editor.Handle(), caption, 64);
  EXPECT_EQ(FromWide(caption), ProductTitle);
  RECT client{};
  GetClientRect(editor.Handle(), &client);
  EXPECT_EQ(client.right, editor.Scale(626));
  EXPECT_EQ(client.bottom, editor.Scale(554));
  EXPECT_NE(GetWindowLongW(editor.Handle(), GWL_EXSTYLE) & WS_EX_APPWINDOW, 0) << "a task-bar button of its own";
  EXPECT_EQ(editor.ListBoxMain.Count(), 9);
  for (const TEdit* name : {&editor.Name1, &editor.Name2, &editor.Name4, &editor.Name5, &editor.Name6}) {
    EXPECT_EQ(SendMessageW(name->Handle(), EM_GETLIMITTEXT, 0, 0), 50);
  }
  EXPECT_EQ(SendMessageW(editor.Text4.Handle(), EM_GETLIMITTEXT, 0, 0), 1000);
  EXPECT_EQ(editor.lblName4.Text(), LookupText(u"Name"));
  EXPECT_EQ(editor.lblRepeat3.Text(), LookupText(u"Repeat Options"));
  EXPECT_EQ(editor.btnRecord5.Text(), LookupText(u"Start Recording"));
  EXPECT_EQ(editor.Repeat2.Items(), LookupList(u"ACTION_REPEAT_DESC"));
  EXPECT_EQ(editor.ForwardButton3.Text(), LookupList(u"MOUSE_NAMES")[4]) << "captions follow creation order";
  EXPECT_EQ(editor.PreTable7.Text(), LookupList(u"HOTKEY_NAMES")[5]);
  EXPECT_EQ(editor.Home8.Text(), LookupList(u"FUNCTION_NAMES")[11]);
  // Pages of other kinds keep their creation defaults.
  EXPECT_EQ(editor.Repeat4.ItemIndex(), 0);
  EXPECT_EQ(editor.DelayUpDown4.Position(), 500);
  EXPECT_EQ(editor.DelayCharUpdown4.Position(), 100);
  EXPECT_FALSE(editor.DelayCharEdit4.Enabled());
  for (const HWND page : {editor.TabSheet3.Handle(), editor.TabSheet7.Handle(), editor.TabSheet8.Handle()}) {
    EXPECT_EQ(GetRadioIndex(page), 0);
  }
  editor.DelayUpDown3.SetPosition(1);
  EXPECT_EQ(editor.DelayUpDown3.Position(), 25);
  editor.DelayUpDown3.SetPosition(200'000'000);
  EXPECT_EQ(editor.DelayUpDown3.Position(), 100'000'000);
  editor.DelayCharUpdown4.SetPosition(5000);
  EXPECT_EQ(editor.DelayCharUpdown4.Position(), 1000);
}

TEST_F(ItemEdit, LoadsOnlyTheItemsPageAndLeavesOkDisabled) {
  struct TCase {
    int kind;
    std::function<void(THookItem&)> fill;
    std::function<void(TfrmItem&)> check;
  };
  const TCase cases[] = {
      {0, [](THookItem& i) { i.m_Command.m_Data = CtrlA; },
       [](TfrmItem& e) {
         EXPECT_EQ(e.Name1.Text(), u"name");
         EXPECT_EQ(e.ShortcutInput1.HotKey().m_Value, CtrlA);
         EXPECT_EQ(e.ShortcutInput1.Text(), TKeyUtil(CtrlA).ToString());
         EXPECT_EQ(e.Repeat1.ItemIndex(), 2);
         EXPECT_EQ(e.DelayUpdown1.Position(), 900);
       }},
      {1, [](THookItem& i) { i.m_Command.m_Input = Events({10, 20}); },
       [](TfrmItem& e) {
         EXPECT_EQ(e.Name2.Text(), u"name");
         EXPECT_EQ(Times(e.EventList2().Input()), (std::vector<uint32_t>{10, 20}));
         EXPECT_EQ(e.ImageListView2.ItemCount(), 2);
         EXPECT_EQ(e.ImageListView2.GetSelected(), 0);
       }},
      {2, [](THookItem& i) { i.m_Command.m_Data = 5; },
       [](TfrmItem& e) {
         EXPECT_EQ(GetRadioIndex(e.TabSheet3.Handle()), 5);
         EXPECT_TRUE(e.BackButton3.Checked());
         EXPECT_EQ(e.Repeat3.ItemIndex(), 2) << "an edited mouse item reopens with its repeat";
         EXPECT_EQ(e.DelayUpDown3.Position(), 900);
         EXPECT_TRUE(e.Delay3.Enabled());
         EXPECT_TRUE(e.btnAdvancedOptions3.Enabled());
       }},
      {3, [](THookItem& i) { i.m_Command.m_Text = std::make_unique<TCommandText>(TCommandText{false, 250, u"typed"}); },
       [](TfrmItem& e) {
         EXPECT_EQ(e.Text4.Text(), u"typed");
         EXPECT_FALSE(e.cbxDelayChar4.Checked());
         EXPECT_EQ(e.DelayCharUpdown4.Position(), 250);
         EXPECT_FALSE(e.DelayCharEdit4.Enabled());
         EXPECT_FALSE(e.lblDelayCharEdit4.Enabled());
       }},
      {4, [](THookItem& i) { i.m_Command.m_Input = Events({5}); },
       [](TfrmItem& e) {
         EXPECT_EQ(e.Name5.Text(), u"name");
         EXPECT_EQ(e.ImageListView5.ItemCount(), 1);
         EXPECT_EQ(e.ImageListView2.ItemCount(), 0);
       }},
      {5, [](THookItem& i) { i.m_Command.m_ShortCut = std::make_unique<TCommandShortcut>(TCommandShortcut{u"notepad.exe", u"C:\\"}); },
       [](TfrmItem& e) {
         EXPECT_EQ(e.Name6.Text(), u"name");
         EXPECT_EQ(e.CommandLine6.Text(), u"notepad.exe");
         EXPECT_EQ(e.Directory6.Text(), u"C:\\");
       }},
      {6, [](THookItem& i) { i.m_Command.m_Data = 13; }, [](TfrmItem& e) { EXPECT_TRUE(e.Redo7.Checked()); }},
      {7, [](THookItem& i) { i.m_Command.m_Data = 99; },
       [](TfrmItem& e) { EXPECT_TRUE(e.PlayPause8.Checked()) << "a number no button stands for"; }},
      {8, [](THookItem&) {}, [](TfrmItem&) {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.kind);
    THookItem item;
    item.m_Command.m_Type = static_cast<TCommandKind>(c.kind);
    item.m_Name = u"name";
    item.m_Repeat = TRepeat::UntilPressedAgain;
    item.m_Delay = 900;
    c.fill(item);
    TfrmItem& editor = Open(item);
    EXPECT_EQ(editor.ChosenKind(), static_cast<TCommandKind>(c.kind));
    EXPECT_EQ(editor.PageControl1.ActivePageIndex(), c.kind);
    EXPECT_FALSE(editor.btnOK.Enabled());
    EXPECT_EQ(editor.Name1.Text().empty(), c.kind != 0) << "only the item's page is filled";
    c.check(editor);
    delete m_Editor;
    m_Editor = nullptr;
  }
}

TEST_F(ItemEdit, OkNeedsAChangeThatLeavesTheChosenPageComplete) {
  TfrmItem& editor = OpenNew(std::make_unique<THookItem>());
  EXPECT_FALSE(editor.btnOK.Enabled());
  // Choosing each kind on a fresh page: the always-complete ones enable OK at once.
  const bool completeWhenEmpty[9] = {false, false, true, false, false, false, true, true, true};
  for (int kind = 0; kind < 9; ++kind) {
    ChooseKind(editor, kind);
    EXPECT_EQ(editor.PageControl1.ActivePageIndex(), kind);
    EXPECT_EQ(editor.IsPageComplete(), completeWhenEmpty[kind]) << kind;
    EXPECT_EQ(editor.btnOK.Enabled(), completeWhenEmpty[kind]) << kind;
  }
  // Filling the pages that need it.
  ChooseKind(editor, 0);
  editor.Name1.SetText(u"a name alone");
  EXPECT_FALSE(editor.btnOK.Enabled());
  editor.ShortcutInput1.StoreHotKey(ModifierControl);
  EXPECT_FALSE(editor.btnOK.Enabled()) << "a modifier without a key";
  editor.ShortcutInput1.StoreHotKey(CtrlA);
  EXPECT_TRUE(editor.btnOK.Enabled());
  ChooseKind(editor, 3);
  EXPECT_FALSE(editor.btnOK.Enabled());
  editor.Text4.SetText(u"hi");
  EXPECT_TRUE(editor.btnOK.Enabled());
  editor.Text4.SetText(u"");
  EXPECT_FALSE(editor.btnOK.Enabled());
  ChooseKind(editor, 5);
  editor.Directory6.SetText(u"C:\\");
  EXPECT_FALSE(editor.btnOK.Enabled()) << "a directory without a command line";
  editor.CommandLine6.SetText(u"notepad.exe");
  EXPECT_TRUE(editor.btnOK.Enabled());
}

TEST_F(ItemEdit, EditingOnlyTheDirectoryOrTheBrowsersCountsAsAChange) {
  THookItem item;
  item.m_Command.m_Type = TCommandKind::Shortcut;
  item.m_Command.m_ShortCut = std::make_unique<TCommandShortcut>(TCommandShortcut{u"notepad.exe", u""});
  TfrmItem& editor = Open(item);
  editor.ChooseFolder6 = [] { return std::optional<std::u16string>(u"D:\\Work"); };
  editor.ChooseFile6 = [] { return std::optional<std::u16string>(u"C:\\Tools\\calc.exe"); };
  editor.btnSelectDir6.Click();
  EXPECT_EQ(editor.Directory6.Text(), u"D:\\Work");
  EXPECT_TRUE(editor.btnOK.Enabled());
  editor.btnBrowse6.Click();
  EXPECT_EQ(editor.CommandLine6.Text(), u"C:\\Tools\\calc.exe");
  editor.ChooseFile6 = [] { return std::optional<std::u16string>(); };  // cancelled
  editor.btnBrowse6.Click();
  EXPECT_EQ(editor.CommandLine6.Text(), u"C:\\Tools\\calc.exe");
}

TEST_F(ItemEdit, RepeatChoiceEnablesTheDelayAndTheSendModeAsTheItemRules) {
  THookItem item;
  TfrmItem& editor = Open(item);
  // Single key and mouse offer a send mode only while repeating; the others always.
  EXPECT_FALSE(editor.btnAdvancedOptions1.Enabled());
  EXPECT_FALSE(editor.btnAdvancedOptions3.Enabled());
  for (const TGraphicsSpeedButton* always : {&editor.btnAdvancedOptions2, &editor.btnAdvancedOptions4, &editor.btnAdvancedOptions5}) {
    EXPECT_TRUE(always->Enabled());
  }
  EXPECT_FALSE(editor.Delay1.Enabled());
  editor.Repeat1.SetItemIndex(1);
  editor.Repeat1.OnChange();
  EXPECT_TRUE(editor.Delay1.Enabled());
  EXPECT_TRUE(editor.DelayUpdown1.Enabled());
  EXPECT_TRUE(editor.btnAdvancedOptions1.Enabled());
  EXPECT_FALSE(editor.btnOK.Enabled()) << "still no key";

  editor.cbxDelayChar4.SetChecked(true);
  editor.cbxDelayChar4.OnClick();
  EXPECT_TRUE(editor.DelayCharEdit4.Enabled());
  EXPECT_TRUE(editor.lblDelayCharEdit4.Enabled());
}

TEST_F(ItemEdit, DefaultProfileHidesTheSendModeButtons) {
  for (const bool defaultProfile : {false, true}) {
    THookItem item;
    TfrmItem& editor = Open(item, defaultProfile);
    for (const TGraphicsSpeedButton* button :
         {&editor.btnAdvancedOptions1, &editor.btnAdvancedOptions2, &editor.btnAdvancedOptions3,
          &editor.btnAdvancedOptions4, &editor.btnAdvancedOptions5}) {
      EXPECT_EQ(button->Visible(), !defaultProfile);
    }
    delete m_Editor;
    m_Editor = nullptr;
  }
}

TEST_F(ItemEdit, ApplyToItemWritesTheChosenPageAndKeepsTheRest) {
  struct TCase {
    const char* what;
    int kind;
    std::function<void(TfrmItem&)> edit;
    std::function<void(const THookItem&)> check;
  };
  const TCase cases[] = {
      {"single key", 0,
       [](TfrmItem& e) {
         e.Name1.SetText(u"copy");
         e.ShortcutInput1.StoreHotKey(CtrlA);
         e.Repeat1.SetItemIndex(2);
         e.DelayUpdown1.SetPosition(1234);
       },
       [](const THookItem& i) {
         EXPECT_EQ(i.m_Name, u"copy");
         EXPECT_EQ(i.m_Command.m_Data, CtrlA);
         EXPECT_EQ(i.m_Repeat, TRepeat::UntilPressedAgain);
         EXPECT_EQ(i.m_Delay, 1234);
         EXPECT_EQ(i.m_Mode, TSendMode::WindowMessages) << "the mode being edited";
         EXPECT_EQ(i.m_Command.m_Text, nullptr) << "the text payload is destroyed";
       }},
      {"mouse", 2, [](TfrmItem& e) { SetRadioIndex(e.TabSheet3.Handle(), 3); },
       [](const THookItem& i) {
         EXPECT_EQ(i.m_Name, u"");
         EXPECT_EQ(i.m_Command.m_Data, 3u);
         EXPECT_EQ(i.m_Repeat, TRepeat::Once);
         EXPECT_EQ(i.m_Delay, 500) << "from the page's defaults";
       }},
      {"text, per-character delay unticked", 3,
       [](TfrmItem& e) {
         e.Text4.SetText(u"new text");
         e.cbxDelayChar4.SetChecked(false);
         e.DelayCharUpdown4.SetPosition(300);
       },
       [](const THookItem& i) {
         ASSERT_NE(i.m_Command.m_Text, nullptr);
         EXPECT_EQ(i.m_Command.m_Text->m_Text, u"new text");
         EXPECT_FALSE(i.m_Command.m_Text->m_DelayChar);
         EXPECT_EQ(i.m_Command.m_Text->m_Delay, 300u) << "stored although unticked";
         EXPECT_EQ(i.m_Name, u"old");
         EXPECT_EQ(i.m_Repeat, TRepeat::WhileHeld);
         EXPECT_EQ(i.m_Delay, 700);
       }},
      {"shortcut", 5,
       [](TfrmItem& e) {
         e.Name6.SetText(u"editor");
         e.CommandLine6.SetText(u"notepad.exe");
         e.Directory6.SetText(u"C:\\Temp");
       },
       [](const THookItem& i) {
         ASSERT_NE(i.m_Command.m_ShortCut, nullptr);
         EXPECT_EQ(i.m_Command.m_ShortCut->m_Application, u"notepad.exe");
         EXPECT_EQ(i.m_Command.m_ShortCut->m_Directory, u"C:\\Temp");
         EXPECT_EQ(i.m_Name, u"editor");
         EXPECT_EQ(i.m_Repeat, TRepeat::Once);
         EXPECT_EQ(i.m_Mode, TSendMode::InputQueue);
         EXPECT_EQ(i.m_Delay, 700) << "the delay stays";
         EXPECT_EQ(i.m_Command.m_Text, nullptr);
       }},
      {"hotkey function", 6, [](TfrmItem& e) { SetRadioIndex(e.TabSheet7.Handle(), 9); },
       [](const THookItem& i) {
         EXPECT_EQ(i.m_Command.m_Data, 9u);
         EXPECT_EQ(i.m_Name, u"");
         EXPECT_EQ(i.m_Repeat, TRepeat::Once);
         EXPECT_EQ(i.m_Mode, TSendMode::InputQueue);
         EXPECT_EQ(i.m_Delay, 700);
       }},
      {"function", 7, [](TfrmItem& e) { SetRadioIndex(e.TabSheet8.Handle(), 11); },
       [](const THookItem& i) {
         EXPECT_EQ(i.m_Command.m_Data, 11u);
         EXPECT_EQ(i.m_Repeat, TRepeat::Once);
         EXPECT_EQ(i.m_Mode, TSendMode::InputQueue);
         EXPECT_EQ(i.m_Delay, 700);
       }},
      {"block", 8, [](TfrmItem&) {},
       [](const THookItem& i) {
         EXPECT_EQ(i.m_Name, u"old");
         EXPECT_EQ(i.m_Repeat, TRepeat::WhileHeld);
         EXPECT_EQ(i.m_Delay, 700);
         EXPECT_EQ(i.m_Mode, TSendMode::WindowMessages);
         EXPECT_EQ(i.m_Command.m_Text, nullptr);
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::unique_ptr<THookItem> item = TextItem();
    TfrmItem& editor = Open(*item);
    ChooseKind(editor, c.kind);
    c.edit(editor);
    editor.ApplyToItem();
    EXPECT_EQ(FileValue(item->m_Command.m_Type), c.kind);
    c.check(*item);
    EXPECT_FALSE(item->m_Enabled) << "never touched";
    EXPECT_EQ(item->m_Hotkey, ShiftF2) << "never touched";
    delete m_Editor;
    m_Editor = nullptr;
  }
}

TEST_F(ItemEdit, EventListsGoToTheItemOnlyOfTheChosenKind) {
  THookItem item;
  item.m_Command.m_Type = TCommandKind::Playback;
  item.m_Command.m_Input = Events({100, 250});
  TfrmItem& editor = Open(item);
  editor.Name5.SetText(u"track");
  editor.ApplyToItem();
  ASSERT_NE(item.m_Command.m_Input, nullptr);
  EXPECT_EQ(Times(*item.m_Command.m_Input), (std::vector<uint32_t>{100, 250}));
  EXPECT_EQ(item.m_Name, u"track");
}

TEST_F(ItemEdit, ClosingAsksOnlyAfterAChangeAndFollowsTheAnswer) {
  const struct {
    bool change;
    int answer;
    bool asked, closes, ok;
    const char16_t* text;
  } cases[] = {
      {false, IDYES, false, true, false, u"hello"},
      {true, IDYES, true, true, true, u"changed"},
      {true, IDNO, true, true, false, u"hello"},
      {true, IDCANCEL, true, false, false, u"hello"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    m_Questions.clear();
    m_Ended = false;
    m_Answer = c.answer;
    const std::unique_ptr<THookItem> item = TextItem();
    TfrmItem& editor = Open(*item);
    if (c.change) editor.Text4.SetText(u"changed");
    SendMessageW(editor.Handle(), WM_CLOSE, 0, 0);  // the close box
    Settle();
    EXPECT_EQ(m_Questions, c.asked ? std::vector<std::u16string>{LookupText(u"Save?")} : std::vector<std::u16string>{});
    EXPECT_EQ(m_Ended, c.closes);
    EXPECT_EQ(m_EndedOk, c.ok);
    EXPECT_EQ(m_Returned, nullptr) << "an item of a profile stays there";
    EXPECT_EQ(item->m_Command.m_Text->m_Text, c.text);
    if (!c.closes) {
      EXPECT_TRUE(IsWindowVisible(editor.Handle()));
      delete m_Editor;
    }
    m_Editor = nullptr;
  }
}

TEST_F(ItemEdit, NewItemComesBackWithTheOutcome) {
  for (const bool ok : {true, false}) {
    SCOPED_TRACE(ok);
    m_Ended = false;
    TfrmItem& editor = OpenNew(std::make_unique<THookItem>());
    ChooseKind(editor, 2);
    (ok ? editor.btnOK : editor.btnCancel).Click();
    Settle();
    EXPECT_TRUE(m_Ended);
    EXPECT_EQ(m_EndedOk, ok);
    ASSERT_NE(m_Returned, nullptr);
    EXPECT_EQ(m_Returned->m_Command.m_Type, ok ? TCommandKind::MouseFunction : TCommandKind::SingleKey);
    EXPECT_TRUE(m_Questions.empty());
    m_Editor = nullptr;
  }
}

TEST_F(ItemEdit, DelayChangeMovesTheEventAndTheLaterOnes) {
  THookItem item;
  item.m_Command.m_Type = TCommandKind::KeySequence;
  item.m_Command.m_Input = Events({100, 300, 600, 800, 1100});  // delays 100 200 300 200 300
  TfrmItem& editor = Open(item);
  editor.OnTimerChanged(3, 500);
  EXPECT_EQ(Times(editor.EventList2().Input()), (std::vector<uint32_t>{100, 300, 600, 1100, 1400}));
  EXPECT_TRUE(editor.btnOK.Enabled());
  editor.OnTimerChanged(3, 200);  // back to the old value: still a change
  EXPECT_TRUE(editor.btnOK.Enabled());
  EXPECT_EQ(Times(*item.m_Command.m_Input), (std::vector<uint32_t>{100, 300, 600, 800, 1100})) << "a private copy";
}

TEST_F(ItemEdit, DeletingAnEventKeepsTheLaterTimeStamps) {
  THookItem item;
  item.m_Command.m_Type = TCommandKind::Playback;
  item.m_Command.m_Input = Events({100, 300, 600, 800});
  TfrmItem& editor = Open(item);
  editor.ImageListView5.SelectItem(2);
  editor.btnDeleteEvent5.Click();
  const TCommandInput& events = editor.EventList5().Input();
  EXPECT_EQ(Times(events), (std::vector<uint32_t>{100, 300, 800}));
  EXPECT_EQ(events.GetDelay(2), 500) << "the sum of both delays";
  EXPECT_EQ(editor.ImageListView5.ItemCount(), 3);
  EXPECT_EQ(editor.ImageListView5.GetSelected(), 2);
  EXPECT_TRUE(editor.btnOK.Enabled());
  editor.btnDeleteEvent5.Click();  // the last row: the new last one is selected
  EXPECT_EQ(editor.ImageListView5.GetSelected(), 1);
}

TEST_F(ItemEdit, DeletingTheOnlyEventDisablesOk) {
  THookItem item;
  item.m_Command.m_Type = TCommandKind::KeySequence;
  item.m_Command.m_Input = Events({50});
  TfrmItem& editor = Open(item);
  editor.Name2.SetText(u"renamed");
  ASSERT_TRUE(editor.btnOK.Enabled());
  editor.btnDeleteEvent2.Click();
  EXPECT_EQ(editor.EventList2().Count(), 0);
  EXPECT_EQ(editor.ImageListView2.ItemCount(), 0);
  EXPECT_FALSE(editor.btnOK.Enabled());
}

// A recording through the real recorder: keys handed to the dispatcher while the recording
// window's loop runs, then its stop or cancel button.
TEST_F(ItemEdit, RecordingKeepsStoppedEventsAndRestoresTheSavedOnesOnCancel) {
  m_Settings.Mutikey = 0;
  for (const bool stop : {true, false}) {
    SCOPED_TRACE(stop);
    THookItem item;
    item.m_Command.m_Type = TCommandKind::KeySequence;
    item.m_Command.m_Input = Events({7, 9, 11});
    TfrmItem& editor = Open(item);
    int ticks = 0;
    bool typed = false;
    TTimer driver(50, true);
    driver.OnTimer = [&] {
      auto* recorder = dynamic_cast<TfrmActionRecorder*>(TForm::FromHandle(GetActiveWindow()));
      if (recorder == nullptr) {
        if (++ticks > 100) driver.SetEnabled(false);
        return;
      }
      if (!typed) {  // this turn of the loop: the keys; the next one: the rows follow
        typed = true;
        const uint32_t scan = MapVirtualKeyW('B', MAPVK_VK_TO_VSC);
        m_Dispatcher.KeyboardHookProc(0, {'B', scan, 0, GetTickCount(), 0});
        m_Dispatcher.KeyboardHookProc(0, {'B', scan, 0x80, GetTickCount(), 0});
        return;
      }
      driver.SetEnabled(false);
      EXPECT_EQ(editor.ImageListView2.ItemCount(), 2) << "rows follow the recording";
      (stop ? recorder->btnOK : recorder->btnCancel).Click();
    };
    editor.btnRecord2.Click();
    EXPECT_EQ(editor.EventList2().Count(), stop ? 2 : 3);
    EXPECT_EQ(editor.ImageListView2.ItemCount(), stop ? 2 : 3);
    EXPECT_TRUE(editor.btnOK.Enabled());
    EXPECT_FALSE(m_Dispatcher.HasEventRecorder()) << "the recorder is stopped";
    delete m_Editor;
    m_Editor = nullptr;
  }
}

TEST_F(ItemEdit, Screenshots) {
  THookItem item;
  item.m_Command.m_Type = TCommandKind::Playback;
  item.m_Name = u"Open the report";
  item.m_Repeat = TRepeat::WhileHeld;
  item.m_Delay = 750;
  item.m_Command.m_Input = Events({0, 120, 480, 900, 1250, 1600, 2200, 2900, 3100});
  const struct {
    std::u16string_view style;
    const char16_t* file;
  } looks[] = {{u"Cyan Night", u"item-editor-cyan-night-"}, {u"Windows", u"item-editor-windows-"}};
  for (const auto& look : looks) {
    ASSERT_TRUE(TrySetStyle(look.style));
    TfrmItem& editor = Open(item);
    editor.ImageListView5.SelectItem(2);
    editor.Text4.SetText(u"Dear team,\r\nthe report is ready.");
    editor.CommandLine6.SetText(u"C:\\Program Files\\Reports\\report.exe /open");
    editor.ShortcutInput1.StoreHotKey(CtrlA);
    editor.ShortcutInput1.SetDescText(TKeyUtil(CtrlA).ToString());
    for (int kind = 0; kind < 9; ++kind) {
      ChooseKind(editor, kind);
      ShowAndSettle(editor);
      SaveScreenshot(editor.Handle(), std::u16string(look.file) + static_cast<char16_t>(u'1' + kind));
    }
    delete m_Editor;
    m_Editor = nullptr;
  }
  TrySetStyle(SystemStyleName);
}

}  // namespace
