// The main window created for real over a profile list, driven through its menus and
// events as a user drives it: the rules of the lists and their buttons, deleting and
// importing profiles (and the question about one in the list already), what becomes of an
// item editor's work when its item or profile went meanwhile, the tray balloon's count,
// what a second start or the tray icon brings to the front, the style menu and the client
// size, the wheel; and pictures of it under the default and the system style.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ClientSnapshot.h"
#include "TestFolders.h"
#include "AccessibleText.h"
#include "WindowDriving.h"
#include "WindowShots.h"
#include "engine/TaskList.h"
#include "engine/Dispatcher.h"
#include "engine/InputSite.h"
#include "engine/ProfileManager.h"
#include "model/VirtualKeyUtils.h"
#include "platform/win32/Win32Platform.h"
#include "resources/win32/ImageResource.h"
#include "resources/ItemTexts.h"
#include "resources/Language.h"
#include "ui/StyleTable.h"
#include "ui/HotKey.h"
#include "ui/ItemEdit.h"
#include "ui/Main.h"
#include "ui/Options.h"
#include "ui/ProfileEdit.h"
#include "ui/itemedit/TextPage.h"
#include "forms/FormStyle.h"
#include "forms/ScopedWin.h"

namespace {

void Pump() {
  for (int round = 0; round < 10; ++round) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (!TForm::IsFormMessage(message)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
      }
    }
    Sleep(5);
  }
}

// The handle of the shown form of type T, or null.
template <typename T>
HWND ShownFormWindow() {
  const T* form = ShownForm<T>();
  return form != nullptr ? form->Handle() : nullptr;
}

// Runs Open, which shows a modal window, and calls Check from inside its loop as soon as
// Find gives that window; then closes it.
void WhileModal(const std::function<HWND()>& Find, const std::function<void(HWND)>& Check,
                const std::function<void()>& Open) {
  TTimer timer{50};
  bool checked = false;
  timer.OnTimer = [&] {
    const HWND modal = Find();
    if (modal == nullptr) return;
    timer.SetEnabled(false);
    Check(modal);
    checked = true;
    PostMessageW(modal, WM_CLOSE, 0, 0);
  };
  timer.SetEnabled(true);
  Open();
  EXPECT_TRUE(checked);
}

std::unique_ptr<THookItem> Item(TCommandKind Kind, uint32_t Hotkey, bool Enabled = true) {
  auto item = std::make_unique<THookItem>();
  item->m_Command.m_Type = Kind;
  item->m_Hotkey = Hotkey;
  item->m_Enabled = Enabled;
  return item;
}

class MainWindowTest : public ::testing::Test {
protected:
  void SetUp() override {
    const std::vector<std::u16string> args;
    LoadLanguage(RepositoryLanguageFile(), args, u"en");
    InitItemTexts();
    SetItemPictures(m_Images.ItemPictures());
    InitKeyTables(m_Platform);
    std::filesystem::create_directories(m_Folder);
  }
  void TearDown() override {
    TrySetStyle(SystemStyleName);
    std::error_code ignored;
    std::filesystem::remove_all(m_Folder, ignored);
  }

  // Profiles "Browser", "Editor" (with items), "Empty", then the default profile.
  void AddProfiles(int Extra = 0) {
    const auto add = [&](std::u16string Name, std::vector<std::u16string> Programs) -> THookProfile& {
      auto profile = std::make_unique<THookProfile>();
      profile->m_ID.Data1 = static_cast<uint32_t>(m_Profiles.FCount + 1);
      profile->m_Name = std::move(Name);
      profile->m_Applications = std::move(Programs);
      profile->RebuildFileNames();
      m_Images.SetProfileIcon(*profile);
      return m_Profiles.Append(std::move(profile));
    };
    add(u"Browser", {u"C:\\windows\\notepad.exe"});
    THookProfile& editor = add(u"Editor", {u"C:\\windows\\regedit.exe"});
    editor.m_cInitialize = 1;
    editor.m_Items.Add(Item(TCommandKind::Text, 0x200000 | (0x70 << 12) | 0x3B));
    editor.m_Items.Add(Item(TCommandKind::MouseFunction, 0x80000003, false));
    editor.m_Items.Add(Item(TCommandKind::Block, 0x400000 | (0x71 << 12) | 0x3C));
    add(u"Empty", {});
    for (int i = 0; i < Extra; ++i) add(u"Profile " + FromWide(std::to_wstring(i + 1)), {});
    auto defaults = std::make_unique<THookProfile>();
    defaults->m_ID = DefaultProfileID;
    defaults->m_Name = LookupText(u"Default Profile");
    m_Images.SetProfileIcon(*defaults);
    defaults->m_Items.Add(Item(TCommandKind::MediaFunction, 0x100000 | (0x72 << 12) | 0x3D));
    m_Profiles.Append(std::move(defaults));
  }

  std::unique_ptr<TfrmMain> Open() {
    auto window = std::make_unique<TfrmMain>(TMainServices{
        .Profiles = m_Profiles,
        .Store = m_Store,
        .Input = m_Input,
        .Platform = m_Platform,
        .Settings = m_Settings,
        .UninstallHooks = [] {},
        .MessageBox =
            [this](std::u16string_view Text, uint32_t) {
              m_Messages.emplace_back(Text);
              return m_Answer;
            },
        .Open = [this](const std::u16string& Target) { m_Opened.push_back(Target); },
        .ProfileChanged = [this](const THookProfile* Profile) { m_Changed.push_back(Profile ? Profile->m_Name : u"(list)"); },
        .SettingsChanged = [this] { m_Changed.push_back(u"(settings)"); },
        .Question =
            [this](const TQuestion& Question) {
              m_Questions.push_back(Question);
              if (m_OnQuestion) m_OnQuestion();
              return m_Choice;
            }});
    window->Show();
    Pump();
    return window;
  }

  static bool Shown(const TControl& Control) { return IsWindowVisible(Control.Handle()) != FALSE; }

  // A file as another list exported it: a profile with that identifier and one item.
  std::u16string ExportedProfile(uint32_t Identifier, const std::u16string& Name) {
    THookProfile profile;
    profile.m_ID.Data1 = Identifier;
    profile.m_Name = Name;
    profile.m_Items.Add(Item(TCommandKind::Block, 0x200000 | (0x74 << 12) | 0x3F));
    const auto path = m_Folder / (Name + u".xml");
    EXPECT_TRUE(m_Store.ExportProfile(profile, path).Ok);
    return path.u16string();
  }
  // Imports the files, each question answered with Choice.
  void Import(TfrmMain& Window, const std::vector<std::u16string>& Files, std::size_t Choice) {
    Window.ChooseImportFiles = [Files] { return Files; };
    m_Choice = Choice;
    Window.mnuMore.Items[1].OnClick();  // "Import"
  }
  std::vector<std::u16string> Names() const {
    std::vector<std::u16string> names;
    for (const auto& profile : m_Profiles.FList) names.push_back(profile->m_Name);
    return names;
  }
  // The item editor the main window opened, the main window hidden meanwhile.
  TfrmItem& OpenedEditor(const TfrmMain& Window) {
    TfrmItem* editor = ShownForm<TfrmItem>();
    EXPECT_NE(editor, nullptr);
    EXPECT_FALSE(IsWindowVisible(Window.Handle()));
    return *editor;
  }

  TGdiplusSession m_Gdiplus;
  TImageResources m_Images{PictureFolder(), [](auto, auto, auto) { return IDOK; }};
  TDrawingTools m_Tools{false};
  TWin32Platform m_Platform;
  THookProfileList m_Profiles;
  TProfileResolver m_Resolver{m_Platform, m_Profiles};
  THookTaskList m_Tasks{m_Platform};
  THookDispatcher m_Dispatcher{m_Platform, m_Resolver, m_Tasks};
  TSameThreadInputSite m_Input{m_Dispatcher};
  std::unique_ptr<TFileSystem> m_FileSystem = CreateFileSystem();
  std::filesystem::path m_Folder = std::filesystem::temp_directory_path() / "tapwell-main-window";
  TProfileStore m_Store{*m_FileSystem, m_Folder, m_Images.IconSetter()};
  TConfigures m_Settings;
  std::vector<std::u16string> m_Messages;
  std::vector<std::u16string> m_Opened;
  // What the window said it changed, to be saved: a profile's name, "(list)" or "(settings)".
  std::vector<std::u16string> m_Changed;
  int m_Answer = IDOK;
  std::vector<TQuestion> m_Questions;
  std::size_t m_Choice = 2;
  std::function<void()> m_OnQuestion;  // while a question is open
};

TEST_F(MainWindowTest, ShowsTheProfilesAndTheFirstProfilesItemsInAWindowOfTheFixedSize) {
  AddProfiles();
  const auto window = Open();
  RECT client{};
  GetClientRect(window->Handle(), &client);
  EXPECT_EQ(client.right, window->Scale(758));
  EXPECT_EQ(client.bottom, window->Scale(468));
  EXPECT_EQ(window->btnMore.Bounds().Left + window->btnMore.Bounds().Width, 757);
  EXPECT_EQ(window->Handle() != nullptr && (GetWindowLongW(window->Handle(), GWL_STYLE) & WS_MAXIMIZEBOX), 0);

  EXPECT_EQ(window->lvwProfiles.ItemCount(), 4);
  EXPECT_EQ(window->lvwProfiles.GetSelected(), 0);
  EXPECT_EQ(window->lvwItems.ItemCount(), 0);
  EXPECT_TRUE(Shown(window->btnProfileEdit));
  EXPECT_FALSE(Shown(window->btnItemEdit));
  EXPECT_FALSE(window->btnEnableAll.Enabled());

  window->lvwProfiles.SelectItem(1);
  Pump();
  EXPECT_EQ(window->lvwItems.ItemCount(), 3);
  EXPECT_EQ(window->lvwItems.GetSelected(), 0);
  EXPECT_TRUE(Shown(window->btnItemEdit));
  EXPECT_TRUE(window->btnEnableAll.Enabled());

  // The default profile: no edit buttons, its own menu everywhere, activation does nothing.
  window->lvwProfiles.SelectItem(3);
  Pump();
  EXPECT_FALSE(Shown(window->btnProfileEdit));
  EXPECT_EQ(window->lvwItems.ItemCount(), 1);
}

TEST_F(MainWindowTest, EnableAllAndDisableAllAndTheItemMenu) {
  AddProfiles();
  const auto window = Open();
  window->lvwProfiles.SelectItem(1);
  Pump();
  THookProfile& editor = m_Profiles.Get(1);
  SendMessageW(window->btnEnableAll.Handle(), BM_CLICK, 0, 0);
  for (auto& item : editor.m_Items.FList) EXPECT_TRUE(item->m_Enabled);
  SendMessageW(window->btnDisableAll.Handle(), BM_CLICK, 0, 0);
  for (auto& item : editor.m_Items.FList) EXPECT_FALSE(item->m_Enabled);
  // Each change goes to be saved at once, naming the profile it changed.
  EXPECT_EQ(m_Changed, (std::vector<std::u16string>{editor.m_Name, editor.m_Name}));

  // The item menu's captions and states are set when it opens.
  const struct {
    const char* name;
    int profile, item;
    bool enabled;
    const char16_t* caption;
    bool advanced;
  } cases[] = {{"a disabled text item", 1, 0, false, u"Enable", true},
               {"an enabled text item", 1, 0, true, u"Disable", true},
               {"a mouse click without repeat", 1, 1, true, u"Disable", false},
               {"any item of the default profile", 3, 0, true, u"Disable", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    window->lvwProfiles.SelectItem(c.profile);
    window->lvwItems.SelectItem(c.item);
    m_Profiles.Get(c.profile).m_Items.Get(c.item).m_Enabled = c.enabled;
    window->mnuItem.OnPopup();
    EXPECT_EQ(window->mnuItem.Items[2].Caption, LookupText(c.caption));
    EXPECT_EQ(window->mnuItem.Items[4].Enabled, c.advanced);
  }
}

TEST_F(MainWindowTest, DeletingAProfileSelectsTheOneThatTookItsRow) {
  const struct {
    const char* name;
    int row;
    int answer;
    int count;
    std::u16string selected;
  } cases[] = {{"in the middle", 1, IDOK, 3, u"Empty"},
               {"the last above the default", 2, IDOK, 3, u"Default Profile"},
               {"answered Cancel", 1, IDCANCEL, 4, u"Editor"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    m_Profiles.Clear();
    AddProfiles();
    const auto window = Open();
    window->lvwProfiles.SelectItem(c.row);
    m_Answer = c.answer;
    m_Messages.clear();
    window->mnuProfile.Items[3].OnClick();  // "Delete..."
    EXPECT_EQ(m_Messages, std::vector<std::u16string>{LookupText(u"PROFILE_DELETE")});
    EXPECT_EQ(m_Profiles.FCount, c.count);
    EXPECT_EQ(window->lvwProfiles.ItemCount(), c.count);
    EXPECT_EQ(m_Changed.empty(), c.answer != IDOK) << "a deletion changes the list";
    m_Changed.clear();
    const int selected = window->lvwProfiles.GetSelected();
    ASSERT_GE(selected, 0);
    EXPECT_EQ(m_Profiles.Get(selected).m_Name, c.selected);
  }
}

TEST_F(MainWindowTest, ImportReportsAFileThatIsNoProfileAndSelectsTheLastImported) {
  AddProfiles();
  // Two profiles exported from another list, and one file that is not a profile.
  std::vector<std::u16string> files;
  for (const char16_t* name : {u"Mail", u"Games"}) {
    THookProfile profile;
    profile.m_ID.Data1 = 0x1000 + static_cast<uint32_t>(files.size());
    profile.m_Name = name;
    const auto path = m_Folder / (std::u16string(name) + u".xml");
    ASSERT_TRUE(m_Store.ExportProfile(profile, path).Ok);
    files.push_back(path.u16string());
  }
  const auto broken = m_Folder / "notes.xml";
  std::ofstream(broken) << "not a profile";
  files.insert(files.begin() + 1, broken.u16string());

  const auto window = Open();
  window->ChooseImportFiles = [&] { return files; };
  window->mnuMore.Items[1].OnClick();  // "Import"
  ASSERT_EQ(m_Messages.size(), 1u);
  EXPECT_EQ(m_Messages[0].rfind(LookupText(u"HINT_ERROR_FILE"), 0), 0u);
  EXPECT_EQ(m_Profiles.FCount, 6);
  EXPECT_EQ(window->lvwProfiles.ItemCount(), 6);
  EXPECT_EQ(m_Profiles.Get(window->lvwProfiles.GetSelected()).m_Name, u"Games");
}

// A reflexive Enter or Esc must not write over the user's profile: the question's buttons say
// what they do, and skipping is both the default and what Esc chooses.
TEST_F(MainWindowTest, ImportAsksWhatBecomesOfAProfileInTheListAlreadyAndSkippingIsTheDefault) {
  const struct {
    const char* answer;
    std::size_t choice;
    std::vector<std::u16string> names;
    bool sameIdentifier;
  } cases[] = {
      {"replace the existing profile", 0, {u"Browser", u"Editor, exported", u"Empty", u"Default Profile"}, true},
      {"keep both", 1, {u"Editor, exported", u"Browser", u"Editor", u"Empty", u"Default Profile"}, false},
      {"skip it", 2, {u"Browser", u"Editor", u"Empty", u"Default Profile"}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    m_Profiles.Clear();
    AddProfiles();
    m_Questions.clear();
    const std::u16string file = ExportedProfile(2, u"Editor, exported");  // the identifier of "Editor"
    const auto window = Open();
    Import(*window, {file}, c.choice);
    ASSERT_EQ(m_Questions.size(), 1u);
    const TQuestion& question = m_Questions[0];
    EXPECT_EQ(question.Text, LookupText(u"HINT_PROFILE_EXISTS") + u"\r\n" + file);
    const std::vector<std::u16string> buttons = {LookupText(u"Import Replace"), LookupText(u"Import Keep Both"),
                                                 LookupText(u"Import Skip")};
    EXPECT_EQ(question.Buttons, buttons);
    EXPECT_EQ(question.Default, 2u);
    EXPECT_EQ(question.Cancel, 2u);
    EXPECT_EQ(Names(), c.names);
    EXPECT_EQ(window->lvwProfiles.ItemCount(), m_Profiles.FCount);
    for (const auto& profile : m_Profiles.FList) {
      if (profile->m_Name == u"Editor, exported") {
        EXPECT_EQ(profile->m_ID.Data1 == 2, c.sameIdentifier);
      }
    }
    EXPECT_TRUE(m_Messages.empty());
  }
}

// The next file's question lets the window repaint: by then nothing may lead to a profile
// the file before replaced.
TEST_F(MainWindowTest, AReplacedProfileIsLetGoOfBeforeTheNextFileIsAskedAbout) {
  AddProfiles();
  const std::vector<std::u16string> files = {ExportedProfile(2, u"Editor again"), ExportedProfile(1, u"Browser again")};
  const auto window = Open();
  window->lvwProfiles.SelectItem(1);  // "Editor", with its items
  window->lvwItems.SelectItem(2);
  Pump();
  ASSERT_EQ(window->lvwItems.ItemCount(), 3);
  m_OnQuestion = [&] {
    if (m_Questions.size() != 2) return;
    EXPECT_EQ(window->lvwItems.ItemCount(), 0);
    EXPECT_EQ(window->lvwItems.GetSelected(), -1);
    RedrawWindow(window->lvwItems.Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    window->mnuItem.OnPopup();  // reads the selected item
  };
  Import(*window, files, 0);
  EXPECT_EQ(m_Questions.size(), 2u);
  EXPECT_EQ(Names(), (std::vector<std::u16string>{u"Browser again", u"Editor again", u"Empty", u"Default Profile"}));
  EXPECT_EQ(m_Profiles.Get(window->lvwProfiles.GetSelected()).m_Name, u"Browser again");
  EXPECT_EQ(window->lvwItems.ItemCount(), 1);
}

// The item editor works on a copy while the main window can be brought back (from the
// tray) and used. On OK the edits go to the item they were made for only while it and its
// profile are still in the list; otherwise the user is told, and nothing else is written.
TEST_F(MainWindowTest, EditsGoToTheirItemOnlyWhileItAndItsProfileAreStillThere) {
  const struct {
    const char* meanwhile;
    std::function<void(TfrmMain&)> act;
    bool kept;
    bool enabled;  // the item, when kept
  } cases[] = {
      {"nothing", [](TfrmMain&) {}, true, true},
      {"the item disabled", [](TfrmMain& Window) { Window.mnuItem.Items[2].OnClick(); }, true, false},
      {"the item deleted", [](TfrmMain& Window) { Window.mnuItem.Items[6].OnClick(); }, false, false},
      {"the profile deleted", [](TfrmMain& Window) { Window.mnuProfile.Items[3].OnClick(); }, false, false},
      {"the profile replaced by an import",
       [this](TfrmMain& Window) { Import(Window, {ExportedProfile(2, u"Editor again")}, 0); }, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.meanwhile);
    m_Profiles.Clear();
    AddProfiles();
    const auto window = Open();
    window->lvwProfiles.SelectItem(1);  // "Editor"
    window->lvwItems.OnItemActivated(0);  // its text item
    TfrmItem& editor = OpenedEditor(*window);
    dynamic_cast<TTextPage&>(editor.Page(TCommandKind::Text)).memText.SetText(u"changed");
    window->Restore();
    c.act(*window);
    m_Messages.clear();
    editor.btnOK.Click();
    Pump();
    EXPECT_TRUE(IsWindowVisible(window->Handle()));
    EXPECT_EQ(m_Messages, c.kept ? std::vector<std::u16string>{} : std::vector{LookupText(u"HINT_ITEM_GONE")});
    int changed = 0;
    for (const auto& profile : m_Profiles.FList) {
      for (const auto& item : profile->m_Items.FList) {
        changed += item->m_Command.m_Text != nullptr && item->m_Command.m_Text->m_Text == u"changed";
      }
    }
    EXPECT_EQ(changed, c.kept ? 1 : 0);
    if (c.kept) {
      EXPECT_EQ(m_Profiles.Get(1).m_Items.Get(0).m_Enabled, c.enabled);
    }
  }
}

TEST_F(MainWindowTest, ANewItemJoinsItsProfileOnlyWhileThatProfileIsStillThere) {
  const struct {
    const char* meanwhile;
    std::function<void(TfrmMain&)> act;
    bool added;
    std::vector<int32_t> counts;  // the profiles' items afterwards
  } cases[] = {
      {"nothing", [](TfrmMain&) {}, true, {0, 4, 0, 1}},
      {"another profile chosen", [](TfrmMain& Window) { Window.lvwProfiles.SelectItem(0); }, true, {0, 4, 0, 1}},
      {"the profile deleted", [](TfrmMain& Window) { Window.mnuProfile.Items[3].OnClick(); }, false, {0, 0, 1}},
      {"the profile replaced by an import",
       [this](TfrmMain& Window) { Import(Window, {ExportedProfile(2, u"Editor again")}, 0); }, false, {0, 1, 0, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.meanwhile);
    m_Profiles.Clear();
    AddProfiles();
    const auto window = Open();
    window->lvwProfiles.SelectItem(1);  // "Editor"
    // The hotkey dialog comes first: a mouse button no item of the profile has.
    RunLater([] {
      TfrmHotKey* hotkey = ShownForm<TfrmHotKey>();
      ASSERT_NE(hotkey, nullptr);
      hotkey->rbMouse.SetChecked(true);
      hotkey->rbMouse.OnClick();
      hotkey->cmbMouseButton.SetItemIndex(6);
      hotkey->btnOK.Click();
    });
    window->mnuItemList.Items[0].OnClick();  // "New Item..."
    TfrmItem& editor = OpenedEditor(*window);
    editor.lstKinds.SetItemIndex(static_cast<int>(KindIndex(TCommandKind::Block)));
    editor.lstKinds.OnChange();
    window->Restore();
    c.act(*window);
    m_Messages.clear();
    editor.btnOK.Click();
    Pump();
    EXPECT_EQ(m_Messages, c.added ? std::vector<std::u16string>{} : std::vector{LookupText(u"HINT_PROFILE_GONE")});
    std::vector<int32_t> counts;
    for (const auto& profile : m_Profiles.FList) counts.push_back(profile->m_Items.FCount);
    EXPECT_EQ(counts, c.counts);
    // The item list shows the chosen profile's items, whichever it is now.
    EXPECT_EQ(window->lvwItems.ItemCount(), m_Profiles.Get(window->lvwProfiles.GetSelected()).m_Items.FCount);
  }
}

TEST_F(MainWindowTest, TheTrayBalloonShowsTenTimesAtMostAndNeverAgainOnceClicked) {
  AddProfiles();
  const auto window = Open();
  for (int i = 0; i < 11; ++i) {
    window->Minimize();
    EXPECT_FALSE(IsWindowVisible(window->Handle()));
    EXPECT_TRUE(window->TrayIcon.Visible());
    window->Restore();
    EXPECT_TRUE(IsWindowVisible(window->Handle()));
    EXPECT_FALSE(window->TrayIcon.Visible());
  }
  EXPECT_EQ(m_Settings.BalloonHintCount, 10);

  m_Settings.BalloonHintCount = 3;
  window->TrayIcon.OnBalloonClick();
  EXPECT_EQ(m_Settings.BalloonHintCount, 10);

  // Without minimising to the tray the window goes to the task bar.
  m_Settings.Tray = false;
  window->Minimize();
  EXPECT_TRUE(IsIconic(window->Handle()));
  EXPECT_FALSE(window->TrayIcon.Visible());
}

TEST_F(MainWindowTest, ASecondStartOrTheTrayIconBringsTheOpenEditorOrDialogToTheFrontInsteadOfTheWindow) {
  AddProfiles();
  const auto window = Open();
  window->lvwProfiles.SelectItem(1);
  Pump();
  // Another program's window, in front before each call.
  TForm other({.Caption = u"Another program", .ClientSize = {200, 100}});
  other.Show();
  // Called back as a second start does and as a click on the tray icon does, the window
  // Expected comes to the front; the main window is shown or not.
  const auto expectFront = [&](HWND Expected, bool MainShown) {
    for (const bool tray : {false, true}) {
      SCOPED_TRACE(tray ? "a click on the tray icon" : "a second start");
      SetForegroundWindow(other.Handle());
      Pump();
      ASSERT_EQ(GetForegroundWindow(), other.Handle());
      if (tray) {
        window->TrayIcon.OnClick();
      } else {
        PostMessageW(window->Handle(), TfrmMain::ShowYourselfMessage(), 0, 0);
      }
      Pump();
      EXPECT_EQ(GetForegroundWindow(), Expected);
      EXPECT_EQ(IsWindowVisible(window->Handle()) != FALSE, MainShown);
    }
  };
  const auto messageBoxOver = [&](HWND Owner, bool MainShown) {
    WhileModal([] { return ShownThreadWindow(L"#32770"); }, [&](HWND Box) { expectFront(Box, MainShown); },
               [&] { MessageBoxW(Owner, L"A question", L"Test", MB_OK); });
  };

  {
    SCOPED_TRACE("nothing open");
    expectFront(window->Handle(), true);
  }
  {
    SCOPED_TRACE("a dialog of the main window");
    WhileModal(ShownFormWindow<TfrmOptions>, [&](HWND Dialog) { expectFront(Dialog, true); },
               [&] { window->mnuMore.Items[0].OnClick(); });
  }
  {
    SCOPED_TRACE("a message box over the main window");
    messageBoxOver(window->Handle(), true);
  }

  window->mnuItem.Items[0].OnClick();  // "Edit..."
  Pump();
  const HWND editor = ShownFormWindow<TfrmItem>();
  ASSERT_NE(editor, nullptr);
  {
    SCOPED_TRACE("the item editor");
    expectFront(editor, false);
  }
  {
    SCOPED_TRACE("a message box over the item editor");
    messageBoxOver(editor, false);
  }
  PostMessageW(editor, WM_CLOSE, 0, 0);
  Pump();
  ASSERT_EQ(ShownForm<TfrmItem>(), nullptr);
  {
    SCOPED_TRACE("the item editor closed");
    expectFront(window->Handle(), true);
  }
}

TEST_F(MainWindowTest, TheTrayTipSaysWhetherTheHotkeysFire) {
  AddProfiles();
  const auto window = Open();
  window->HotkeysChanged(true);
  EXPECT_EQ(window->TrayIcon.Hint(), std::u16string(ProductTitle) + u"\n" + LookupText(u"Hotkeys active"));
  window->HotkeysChanged(false);
  EXPECT_EQ(window->TrayIcon.Hint(), std::u16string(ProductTitle) + u"\n" + LookupText(u"Hotkeys inactive"));
  EXPECT_NE(LookupText(u"Hotkeys active"), LookupText(u"Hotkeys inactive"));
  // A window out of the hooks' reach in front: the tip says so until it goes.
  window->HotkeysChanged(true);
  window->HotkeysOutranked(true);
  EXPECT_EQ(window->TrayIcon.Hint(), std::u16string(ProductTitle) + u"\n" + LookupText(u"Hotkeys outranked"));
  window->HotkeysOutranked(false);
  EXPECT_EQ(window->TrayIcon.Hint(), std::u16string(ProductTitle) + u"\n" + LookupText(u"Hotkeys active"));
}

TEST_F(MainWindowTest, TheStyleMenuListsTheSystemStyleFirstAndStoresTheChoiceAndTheSizeComesBack) {
  AddProfiles();
  const auto window = Open();
  TMenuItem& styles = window->mnuMore.Items[5];
  const std::vector<std::u16string> order = MenuOrder(StyleNames());
  ASSERT_EQ(styles.Count(), order.size() + 1);
  EXPECT_EQ(styles[0].Caption, SystemStyleName);
  EXPECT_TRUE(styles[1].IsSeparator());
  for (std::size_t i = 1; i < order.size(); ++i) EXPECT_EQ(styles[i + 1].Caption, order[i]);

  // A changed frame: the client area is brought back to its size step by step.
  RECT outer{};
  GetWindowRect(window->Handle(), &outer);
  SetWindowPos(window->Handle(), nullptr, 0, 0, outer.right - outer.left + 7, outer.bottom - outer.top - 5,
               SWP_NOMOVE | SWP_NOZORDER);
  styles[2].OnClick();
  EXPECT_EQ(m_Settings.SystemStyle, order[1]);
  EXPECT_EQ(ChosenStyleName(), order[1]);
  window->mnuMore.OnPopup();
  EXPECT_TRUE(styles[2].Checked);
  EXPECT_FALSE(styles[0].Checked);
  const DWORD start = GetTickCount();
  RECT client{};
  do {
    Pump();
    GetClientRect(window->Handle(), &client);
  } while ((client.right != window->Scale(758) || client.bottom != window->Scale(468)) &&
           GetTickCount() - start < 5000);
  EXPECT_EQ(client.right, window->Scale(758));
  EXPECT_EQ(client.bottom, window->Scale(468));
}

TEST_F(MainWindowTest, AWheelTurnOverAnUnfocusedListOnlyFocusesIt) {
  AddProfiles();
  const auto window = Open();
  RECT items{};
  GetWindowRect(window->lvwItems.Handle(), &items);
  const POINT over{items.left + 20, items.top + 20};
  window->btnEnableAll.SetFocus();
  EXPECT_TRUE(window->OnMouseWheel(over, -WHEEL_DELTA));
  EXPECT_TRUE(window->lvwItems.Focused());
  EXPECT_FALSE(window->OnMouseWheel(over, -WHEEL_DELTA));  // focused now: it scrolls
}

TEST_F(MainWindowTest, HelpOpensThePageOfTheLanguageOrTheDefaultOne) {
  InitPaths();  // the program's folder: the test program's, which has no help pages
  AddProfiles();
  const auto window = Open();
  SendMessageW(window->btnHelp.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
  SendMessageW(window->btnHelp.Handle(), WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
  ASSERT_EQ(m_Opened.size(), 1u);
  EXPECT_EQ(m_Opened[0], AppDir() + u"Help\\Default\\Index.htm");
}

// The lists first, as the window opens with the profile list focused, then the buttons
// below the items, then those at the top; Shift+Tab goes back the same way. The buttons
// floating over the rows are no stops: Enter and the Apps key do what they do.
TEST_F(MainWindowTest, TheProfileListHasTheFocusAtOpenAndTabGoesThroughTheListsAndEveryButton) {
  AddProfiles();
  const auto window = Open();
  EXPECT_TRUE(window->lvwProfiles.Focused());
  window->lvwProfiles.SelectItem(1);  // "Editor": its items enable the buttons below them
  Pump();
  const std::vector<const TControl*> order = {&window->lvwItems,      &window->btnNewItem, &window->btnEnableAll,
                                              &window->btnDisableAll, &window->btnNewProfile, &window->btnHelp,
                                              &window->btnMore,       &window->lvwProfiles};
  for (const bool back : {false, true}) {
    SCOPED_TRACE(back ? "Shift+Tab" : "Tab");
    for (std::size_t step = 0; step < order.size(); ++step) {
      TypeKey(VK_TAB, back ? std::vector<BYTE>{VK_SHIFT} : std::vector<BYTE>{});
      const std::size_t expected = back ? (order.size() * 2 - step - 2) % order.size() : step;
      EXPECT_EQ(GetFocus(), order[expected]->Handle()) << "step " << step;
    }
  }
}

// A screen reader announces every image button of the main window as a button with a name,
// the row buttons floating over the lists included.
TEST_F(MainWindowTest, EveryImageButtonIsAnnouncedAsAButtonWithItsName) {
  const TComApartment apartment;
  AddProfiles();
  const auto window = Open();
  window->lvwProfiles.SelectItem(1);
  Pump();
  const struct {
    const TControl* button;
    const char16_t* text;
  } buttons[] = {{&window->btnNewProfile, u"New Profile"}, {&window->btnNewItem, u"New Action"},
                 {&window->btnHelp, u"Help hint"},         {&window->btnMore, u"More hint"},
                 {&window->btnItemEdit, u"Edit..."},       {&window->btnItemEditDropDown, u"More hint"},
                 {&window->btnProfileEdit, u"Edit..."},    {&window->btnProfileEditDropDown, u"More hint"}};
  for (const auto& b : buttons) {
    const std::wstring name = ToWide(WithoutAccessKey(LookupText(b.text)));
    EXPECT_EQ(AccessibleDescription(b.button->Handle()), L"button " + name);
  }
}

// What each key does on the main window, with the focus where the case puts it. Dialogs
// that open are seen from inside their loop and closed.
TEST_F(MainWindowTest, TheKeysOfTheMainWindowAndItsLists) {
  const struct {
    const char* name;
    bool inItems;  // the focus in the item list, else in the profile list
    int profile;
    WPARAM key;
    std::vector<BYTE> held;
    int answer;
    std::string outcome;
  } cases[] = {
      {"Enter edits the item", true, 1, VK_RETURN, {}, IDOK, "item editor"},
      {"Enter edits the profile", false, 1, VK_RETURN, {}, IDOK, "profile editor"},
      {"Delete asks and deletes the item", true, 1, VK_DELETE, {}, IDOK, "asked; items 2"},
      {"Delete answered Cancel keeps the item", true, 1, VK_DELETE, {}, IDCANCEL, "asked; items 3"},
      {"Delete asks and deletes the profile", false, 1, VK_DELETE, {}, IDOK, "asked; profiles 3"},
      {"Delete on the default profile asks nothing", false, 3, VK_DELETE, {}, IDOK, ""},
      {"Ctrl+N makes an item", false, 1, 'N', {VK_CONTROL}, IDOK, "hotkey dialog"},
      {"Ctrl+Shift+N makes a profile", true, 1, 'N', {VK_CONTROL, VK_SHIFT}, IDOK, "profile editor"},
      {"F1 opens the help", true, 1, VK_F1, {}, IDOK, "help"},
      {"Esc does nothing", true, 1, VK_ESCAPE, {}, IDOK, ""},
      {"Esc does nothing on the profile list", false, 1, VK_ESCAPE, {}, IDOK, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    m_Profiles.Clear();
    AddProfiles();
    m_Messages.clear();
    m_Opened.clear();
    m_Answer = c.answer;
    const auto window = Open();
    window->lvwProfiles.SelectItem(c.profile);
    Pump();
    (c.inItems ? window->lvwItems : window->lvwProfiles).SetFocus();
    std::vector<std::string> seen;
    TTimer watch{50};
    watch.OnTimer = [&] {
      const auto close = [&](const TForm* Form, const char* Name) {
        if (Form == nullptr) return;
        seen.emplace_back(Name);
        PostMessageW(Form->Handle(), WM_CLOSE, 0, 0);
      };
      close(ShownForm<TfrmHotKey>(), "hotkey dialog");
      close(ShownForm<TfrmProfileEdit>(), "profile editor");
    };
    watch.SetEnabled(true);
    TypeKey(c.key, c.held);
    watch.SetEnabled(false);
    if (TfrmItem* editor = ShownForm<TfrmItem>()) {
      seen.emplace_back("item editor");
      editor->btnCancel.Click();
      Pump();
    }
    if (!m_Messages.empty()) {
      EXPECT_EQ(m_Messages, std::vector<std::u16string>{LookupText(u"PROFILE_DELETE")});
      seen.emplace_back("asked");
      seen.push_back(c.inItems ? "items " + std::to_string(window->lvwItems.ItemCount())
                               : "profiles " + std::to_string(window->lvwProfiles.ItemCount()));
    }
    if (!m_Opened.empty()) seen.emplace_back("help");
    std::string outcome;
    for (const std::string& part : seen) outcome += (outcome.empty() ? "" : "; ") + part;
    EXPECT_EQ(outcome, c.outcome);
    EXPECT_TRUE(IsWindowVisible(window->Handle())) << "the main window stays";
    EXPECT_EQ(window->ModalResult(), TModalResult::None) << "nothing closed it";
  }
}

// The button and the row that have the focus show it, under the system style, a dark and a
// light palette.
TEST_F(MainWindowTest, TheFocusedButtonAndTheFocusedListsSelectedRowShowTheFocusInEveryStyle) {
  AddProfiles();
  for (const auto& [style, name] : {std::pair{SystemStyleName, "system"}, std::pair{DefaultStyleName, "dark"},
                                     std::pair{std::u16string_view(u"Paper"), "light"}}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(TrySetStyle(style));
    const auto window = Open();
    window->lvwProfiles.SelectItem(1);
    Pump();
    window->btnHelp.SetFocus();
    const TClientSnapshot buttonFocused(window->btnNewItem.Handle());
    const TClientSnapshot itemsFocused(window->lvwItems.Handle());
    window->btnNewItem.SetFocus();
    EXPECT_FALSE(TClientSnapshot(window->btnNewItem.Handle()) == buttonFocused) << "the button's focus";
    window->lvwItems.SetFocus();
    EXPECT_FALSE(TClientSnapshot(window->lvwItems.Handle()) == itemsFocused) << "the list's focus";
  }
}

// An empty item list says how to make the first item, where its first rows would be.
TEST_F(MainWindowTest, AnEmptyItemListSaysHowToMakeTheFirstItem) {
  AddProfiles();
  const auto window = Open();
  for (const int profile : {0, 2}) {  // "Browser" and "Empty", both without items
    window->lvwProfiles.SelectItem(profile);
    Pump();
    const TClientSnapshot list(window->lvwItems.Handle());
    const COLORREF background = list.At(window->Scale(8), list.Height() - window->Scale(8));
    const int hint = list.Count({0, 0, list.Width() - window->Scale(24), window->Scale(112)},
                                [&](COLORREF Pixel) { return Pixel != background; });
    EXPECT_GT(hint, 100) << "profile " << profile;
  }
  SaveScreenshot(window->Handle(), u"main-window-no-items");
}

TEST_F(MainWindowTest, PicturesUnderTheDefaultAndTheSystemStyle) {
  AddProfiles(4);
  for (const auto& [style, file] : {std::pair{DefaultStyleName, u"main-window-cyan-night"},
                                    std::pair{SystemStyleName, u"main-window-windows"}}) {
    ASSERT_TRUE(TrySetStyle(style));
    const auto window = Open();
    window->lvwProfiles.SelectItem(1);
    Pump();
    SaveScreenshot(window->Handle(), file);
  }
}

}  // namespace
