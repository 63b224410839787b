// The item editor created for real with the program's language file and pictures: what it
// loads, when OK may be pressed, what it writes into its copy of the item per kind, the
// closing question, the event lists and a recording through a real dispatcher, the edit
// boxes' refusal of control characters, and its looks.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "TestFolders.h"
#include "WindowDriving.h"
#include "WindowShots.h"
#include "engine/TaskList.h"
#include "engine/Dispatcher.h"
#include "engine/InputSite.h"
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
#include "ui/ItemTimer.h"
#include "ui/itemedit/EventsPage.h"
#include "ui/itemedit/FunctionPage.h"
#include "ui/itemedit/ShortcutPage.h"
#include "ui/itemedit/SingleKeyPage.h"
#include "ui/itemedit/TextPage.h"
#include "forms/FormStyle.h"
#include "ui/StyleTable.h"
#include "forms/Radio.h"
#include "forms/UiThread.h"

namespace {

// The layout of a stored hotkey: modifier flags, then the virtual key shifted left by 12 bits,
// then the scan code in the low bits. 'A' is 0x41, so the lower part is 0x41000 | 0x1E = 0x4101E.
// The scan code matches the one Events() gives its key downs.
constexpr uint32_t CtrlA = ModifierControl | ('A' << 12) | 0x1E;
constexpr uint32_t ShiftF2 = ModifierShift | (VK_F2 << 12) | 0x3C;

// Pumps the thread's messages for ten rounds with a 5 ms pause after each, so about 50 ms at
// least. The pauses give timers and work posted by earlier messages time to arrive. The closing
// tests need this before they look at the outcome, because a closed editor frees itself.
void Settle() {
  for (int round = 0; round < 10; ++round) {
    MSG message;
    // The null window handle takes in messages for every window of this thread, so child controls
    // and helper windows are served as well as the editor.
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    Sleep(5);
  }
}

// Events at the given time stamps (key downs of 'A').
std::unique_ptr<TCommandInput> Events(std::initializer_list<uint32_t> Times) {
  // The stamps are points in time, not delays: {100, 300} means the second event comes 200 after
  // the first. They are added in the order given and are not sorted here.
  auto input = std::make_unique<TCommandInput>();
  for (const uint32_t time : Times) {
    // Value-initialised, so fields not set below are zero.
    TInputData event{};
    event.m_Type = 0;  // a key pressed
    event.m_ScanCode = 0x1E;
    event.m_VirtualKey = 'A';
    event.m_Time = time;
    input->Add(event);
  }
  return input;
}

// Copies the time stamps out in list order, so that a whole list can be compared with one expected
// vector. Delays are the differences between neighbours.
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
  // Differs from the pages' starting delay of 500, so a test can tell whether a delay was kept
  // from the item or came from a page. The per-character delay of 40 below differs from its page
  // default of 100 for the same use.
  item->m_Delay = 700;
  item->m_Mode = TSendMode::WindowMessages;
  item->m_Hotkey = ShiftF2;
  item->m_Command.m_Type = TCommandKind::Text;
  item->m_Command.m_Text = std::make_unique<TCommandText>(TCommandText{.m_DelayChar = true, .m_Delay = 40, .m_Text = u"hello"});
  return item;
}

// Each kind's page, as the tests reach its controls.
template <typename TPageClass>
TPageClass& PageOf(TfrmItem& Editor, TCommandKind Kind) {
  // The cast to a reference throws std::bad_cast when the page of this kind has another class, so
  // a mix-up ends the test at once and does not read a wrong object.
  return dynamic_cast<TPageClass&>(Editor.Page(Kind));
}
TSingleKeyPage& SingleKeyPage(TfrmItem& Editor) { return PageOf<TSingleKeyPage>(Editor, TCommandKind::SingleKey); }
// Key sequence and playback share one page class but have separate page objects, so the kind
// passed here decides whose list and name a test sees.
TEventsPage& KeySequencePage(TfrmItem& Editor) { return PageOf<TEventsPage>(Editor, TCommandKind::KeySequence); }
// The mouse, hotkey function and media function pages share this class too. Repeat is a pointer on
// it, and the tests follow that pointer on the mouse page alone.
TFunctionPage& MousePage(TfrmItem& Editor) { return PageOf<TFunctionPage>(Editor, TCommandKind::MouseFunction); }
TTextPage& TextPage(TfrmItem& Editor) { return PageOf<TTextPage>(Editor, TCommandKind::Text); }
TEventsPage& PlaybackPage(TfrmItem& Editor) { return PageOf<TEventsPage>(Editor, TCommandKind::Playback); }
TShortcutPage& ShortcutPage(TfrmItem& Editor) { return PageOf<TShortcutPage>(Editor, TCommandKind::Shortcut); }
TFunctionPage& HotkeyFunctionPage(TfrmItem& Editor) {
  return PageOf<TFunctionPage>(Editor, TCommandKind::HotkeyFunction);
}
TFunctionPage& MediaFunctionPage(TfrmItem& Editor) {
  return PageOf<TFunctionPage>(Editor, TCommandKind::MediaFunction);
}

class ItemEdit : public testing::Test {
protected:
  // Language, item texts, pictures and key tables are set through free functions and so are shared
  // between tests; setting them here gives each test the same start. Key states are reset here and
  // again in TearDown, so a key fed to the dispatcher in one test cannot look held in the next.
  void SetUp() override {
    const std::vector<std::u16string> args;
    LoadLanguage(RepositoryLanguageFile(), args, u"en");
    InitItemTexts();
    SetItemPictures(m_Images.ItemPictures());
    InitKeyTables(m_Platform);
    ResetKeyStates();
  }
  void TearDown() override {
    // Deletes an editor the test left open. One that has ended frees itself, so deleting it too
    // would free it twice; m_Ended guards against that even when a failed ASSERT left the test
    // before it could clear m_Editor.
    if (m_Editor != nullptr && !m_Ended) delete m_Editor;
    // Runs while the platform, dispatcher and settings members are still alive, since messages
    // left over from the editor may be handled here.
    Settle();
    ResetKeyStates();
  }

  // An editor on an item of a profile, shown as the main window shows it.
  TfrmItem& Open(const THookItem& Item, bool DefaultProfile = false) {
    // For an item the caller keeps: it is passed by const reference, and the editor works on a
    // copy of its own, as the tests check by reading the caller's item afterwards.
    TfrmItem& editor = Create();
    editor.InitForm(DefaultProfile, Item);
    ShowAndSettle(editor);
    return editor;
  }
  // For a new item: ownership moves into the editor and comes back through OnEnd, into m_Returned,
  // whether the user accepts or cancels.
  TfrmItem& OpenNew(std::unique_ptr<THookItem> Item) {
    TfrmItem& editor = Create();
    editor.InitForm(false, std::move(Item));
    ShowAndSettle(editor);
    return editor;
  }

  // As the user picks a row of the kind list.
  static void ChooseKind(TfrmItem& Editor, int Kind) {
    // Moves the selection and then calls the change handler directly, which takes the place of the
    // notification a real click would bring. The row number equals the page index and the number
    // of the TCommandKind value.
    Editor.lstKinds.SetItemIndex(Kind);
    Editor.lstKinds.OnChange();
  }

  // The texts the editor asked, in order; an empty list proves that it asked nothing.
  std::vector<std::u16string> m_Questions;
  // The button the next question is answered with. IDCANCEL is the start value, so a question a
  // test did not plan for is answered with Cancel.
  int m_Answer = IDCANCEL;
  // Set by OnEnd. A test that opens several editors in turn must reset it before opening the next,
  // or it would read the earlier result.
  bool m_Ended = false;
  bool m_EndedOk = false;
  std::unique_ptr<THookItem> m_Returned;

  const TGdiplusSession m_Gdiplus;
  const TImageResources m_Images{PictureFolder(), [](auto, auto, auto) { return IDOK; }};
  const TDrawingTools m_Tools{false};
  TWin32Platform m_Platform;
  THookProfileList m_Profiles;
  TProfileResolver m_Resolver{m_Platform, m_Profiles};
  THookTaskList m_Tasks{m_Platform};
  THookDispatcher m_Dispatcher{m_Platform, m_Resolver, m_Tasks};
  TSameThreadInputSite m_Input{m_Dispatcher};
  TConfigures m_Settings;
  TfrmItem* m_Editor = nullptr;

private:
  TfrmItem& Create() {
    // Made with new: it frees itself once closed.
    m_Editor = new TfrmItem(nullptr, m_Input, m_Platform, m_Settings, [this](std::u16string_view Text, uint32_t) {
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
  // The expected sizes are design units; Scale converts them the way the editor does, so that the
  // check does not depend on the screen's DPI.
  EXPECT_EQ(client.right, editor.Scale(626));
  EXPECT_EQ(client.bottom, editor.Scale(554));
  EXPECT_NE(GetWindowLongW(editor.Handle(), GWL_EXSTYLE) & WS_EX_APPWINDOW, 0) << "a task-bar button of its own";
  EXPECT_EQ(editor.lstKinds.Count(), 9);
  // Kinds whose page has a name box. The function kinds are left out: applying one of them empties
  // the item's name, as the ApplyToItem test shows.
  for (const TEdit* name : {&SingleKeyPage(editor).Name.edName, &KeySequencePage(editor).Name.edName,
                            &TextPage(editor).Name.edName, &PlaybackPage(editor).Name.edName,
                            &ShortcutPage(editor).Name.edName}) {
    EXPECT_EQ(SendMessageW(name->Handle(), EM_GETLIMITTEXT, 0, 0), 50);
  }
  EXPECT_EQ(SendMessageW(TextPage(editor).memText.Handle(), EM_GETLIMITTEXT, 0, 0), 1000);
  // Expected captions are looked up in the language file loaded by SetUp rather than written out
  // here, so rewording a text does not break the test.
  EXPECT_EQ(TextPage(editor).Name.lblName.Text(), LookupText(u"Name"));
  EXPECT_EQ(MousePage(editor).Repeat->lblRepeat.Text(), LookupText(u"Repeat Options"));
  EXPECT_EQ(PlaybackPage(editor).btnRecord.Text(), LookupText(u"Start Recording"));
  EXPECT_EQ(KeySequencePage(editor).Repeat.cmbRepeat.Items(), LookupList(u"ACTION_REPEAT_DESC"));
  EXPECT_EQ(MousePage(editor).Button(4).Text(), LookupList(u"MOUSE_NAMES")[4]) << "captions follow creation order";
  EXPECT_EQ(HotkeyFunctionPage(editor).Button(5).Text(), LookupList(u"HOTKEY_NAMES")[5]);
  EXPECT_EQ(MediaFunctionPage(editor).Button(11).Text(), LookupList(u"FUNCTION_NAMES")[11]);
  // Pages of other kinds keep their creation defaults.
  EXPECT_EQ(TextPage(editor).Repeat.cmbRepeat.ItemIndex(), 0);
  EXPECT_EQ(TextPage(editor).Repeat.udDelay.Position(), 500);
  EXPECT_EQ(TextPage(editor).udDelayChar.Position(), 100);
  EXPECT_FALSE(TextPage(editor).edDelayChar.Enabled());
  for (const HWND page : {MousePage(editor).Sheet().Handle(), HotkeyFunctionPage(editor).Sheet().Handle(),
                          MediaFunctionPage(editor).Sheet().Handle()}) {
    // The first button is checked on a fresh page, so a function page has a valid choice from the
    // start. That is why OK can be enabled as soon as such a kind is chosen.
    EXPECT_EQ(GetRadioIndex(page), 0);
  }
  // Positions outside the range are pulled to its nearest end: 1 becomes 25 and 200,000,000
  // becomes 100,000,000. The per-character delay below has its own upper end, so 5000 becomes
  // 1000.
  MousePage(editor).Repeat->udDelay.SetPosition(1);
  EXPECT_EQ(MousePage(editor).Repeat->udDelay.Position(), 25);
  MousePage(editor).Repeat->udDelay.SetPosition(200'000'000);
  EXPECT_EQ(MousePage(editor).Repeat->udDelay.Position(), 100'000'000);
  TextPage(editor).udDelayChar.SetPosition(5000);
  EXPECT_EQ(TextPage(editor).udDelayChar.Position(), 1000);
}

TEST_F(ItemEdit, LoadsOnlyTheItemsPageAndLeavesOkDisabled) {
  // One row per kind: fill puts the payload that kind uses into the item, and check looks at the
  // controls after loading. The loop sets the name, repeat and delay that the rows have in common.
  struct TCase {
    int kind;
    std::function<void(THookItem&)> fill;
    std::function<void(TfrmItem&)> check;
  };
  const TCase cases[] = {
      {0, [](THookItem& i) { i.m_Command.m_Data = CtrlA; },
       [](TfrmItem& e) {
         EXPECT_EQ(SingleKeyPage(e).Name.edName.Text(), u"name");
         EXPECT_EQ(SingleKeyPage(e).KeyInput.HotKey().m_Value, CtrlA);
         EXPECT_EQ(SingleKeyPage(e).KeyInput.Text(), TKeyUtil(CtrlA).ToString());
         // The list index follows the repeat value: TRepeat::UntilPressedAgain is entry 2 and
         // TRepeat::Once is entry 0.
         EXPECT_EQ(SingleKeyPage(e).Repeat.cmbRepeat.ItemIndex(), 2);
         EXPECT_EQ(SingleKeyPage(e).Repeat.udDelay.Position(), 900);
       }},
      {1, [](THookItem& i) { i.m_Command.m_Input = Events({10, 20}); },
       [](TfrmItem& e) {
         EXPECT_EQ(KeySequencePage(e).Name.edName.Text(), u"name");
         EXPECT_EQ(Times(KeySequencePage(e).Events().Input()), (std::vector<uint32_t>{10, 20}));
         EXPECT_EQ(KeySequencePage(e).lvwEvents.ItemCount(), 2);
         // Loading selects the first event, so the delete button has a row to work on straight
         // away.
         EXPECT_EQ(KeySequencePage(e).lvwEvents.GetSelected(), 0);
       }},
      {2, [](THookItem& i) { i.m_Command.m_Data = 5; },
       [](TfrmItem& e) {
         EXPECT_EQ(GetRadioIndex(MousePage(e).Sheet().Handle()), 5);
         EXPECT_TRUE(MousePage(e).Button(5).Checked());
         EXPECT_EQ(MousePage(e).Repeat->cmbRepeat.ItemIndex(), 2) << "an edited mouse item reopens with its repeat";
         EXPECT_EQ(MousePage(e).Repeat->udDelay.Position(), 900);
         EXPECT_TRUE(MousePage(e).Repeat->edDelay.Enabled());
         EXPECT_TRUE(MousePage(e).Repeat->btnAdvancedOptions.Enabled());
       }},
      {3, [](THookItem& i) { i.m_Command.m_Text = std::make_unique<TCommandText>(TCommandText{false, 250, u"typed"}); },
       [](TfrmItem& e) {
         EXPECT_EQ(TextPage(e).memText.Text(), u"typed");
         EXPECT_FALSE(TextPage(e).cbxDelayChar.Checked());
         EXPECT_EQ(TextPage(e).udDelayChar.Position(), 250);
         EXPECT_FALSE(TextPage(e).edDelayChar.Enabled());
         EXPECT_FALSE(TextPage(e).lblDelayCharUnit.Enabled());
       }},
      {4, [](THookItem& i) { i.m_Command.m_Input = Events({5}); },
       [](TfrmItem& e) {
         EXPECT_EQ(PlaybackPage(e).Name.edName.Text(), u"name");
         EXPECT_EQ(PlaybackPage(e).lvwEvents.ItemCount(), 1);
         // Both kinds use the same page class and the same payload field, so this checks that the
         // events went to the playback page and not to its twin.
         EXPECT_EQ(KeySequencePage(e).lvwEvents.ItemCount(), 0);
       }},
      {5, [](THookItem& i) { i.m_Command.m_ShortCut = std::make_unique<TCommandShortcut>(TCommandShortcut{u"notepad.exe", u"C:\\"}); },
       [](TfrmItem& e) {
         EXPECT_EQ(ShortcutPage(e).Name.edName.Text(), u"name");
         EXPECT_EQ(ShortcutPage(e).edCommandLine.Text(), u"notepad.exe");
         EXPECT_EQ(ShortcutPage(e).edDirectory.Text(), u"C:\\");
       }},
      {6, [](THookItem& i) { i.m_Command.m_Data = 13; },
       [](TfrmItem& e) { EXPECT_TRUE(HotkeyFunctionPage(e).Button(13).Checked()); }},
      {7, [](THookItem& i) { i.m_Command.m_Data = 99; },
       [](TfrmItem& e) { EXPECT_TRUE(MediaFunctionPage(e).Button(0).Checked()) << "a number no button stands for"; }},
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
    EXPECT_EQ(editor.pgcPages.ActivePageIndex(), c.kind);
    // Loading sets edit boxes, lists and buttons, and none of that may count as a change by the
    // user.
    EXPECT_FALSE(editor.btnOK.Enabled());
    // Reads as: the name box is empty exactly when the kind is not 0. For kind 0 it holds "name",
    // so false equals false; for kind 1 it is empty, so true equals true.
    EXPECT_EQ(SingleKeyPage(editor).Name.edName.Text().empty(), c.kind != 0) << "only the item's page is filled";
    c.check(editor);
    // The next round's Create overwrites m_Editor, so this editor has to go first.
    delete m_Editor;
    m_Editor = nullptr;
  }
}

TEST_F(ItemEdit, OkNeedsAChangeThatLeavesTheChosenPageComplete) {
  TfrmItem& editor = OpenNew(std::make_unique<THookItem>());
  EXPECT_FALSE(editor.btnOK.Enabled());
  // Choosing each kind on a fresh page: the always-complete ones enable OK at once.
  const bool completeWhenEmpty[9] = {false, false, true, false, false, false, true, true, true};
  // The loop also shows that OK follows the chosen page in both directions: kind 2 turns it on and
  // kind 3 turns it off again, although the change of kind remains. Kinds 2, 6 and 7 start with a
  // checked button, and kind 8 has nothing to fill in.
  for (int kind = 0; kind < 9; ++kind) {
    ChooseKind(editor, kind);
    EXPECT_EQ(editor.pgcPages.ActivePageIndex(), kind);
    EXPECT_EQ(editor.IsPageComplete(), completeWhenEmpty[kind]) << kind;
    EXPECT_EQ(editor.btnOK.Enabled(), completeWhenEmpty[kind]) << kind;
  }
  // Filling the pages that need it.
  ChooseKind(editor, 0);
  // A name does not make the page complete; the key does. Likewise the text and shortcut pages
  // below become complete without a name.
  SingleKeyPage(editor).Name.edName.SetText(u"a name alone");
  EXPECT_FALSE(editor.btnOK.Enabled());
  SingleKeyPage(editor).KeyInput.StoreHotKey(ModifierControl);
  EXPECT_FALSE(editor.btnOK.Enabled()) << "a modifier without a key";
  SingleKeyPage(editor).KeyInput.StoreHotKey(CtrlA);
  EXPECT_TRUE(editor.btnOK.Enabled());
  ChooseKind(editor, 3);
  EXPECT_FALSE(editor.btnOK.Enabled());
  TextPage(editor).memText.SetText(u"hi");
  EXPECT_TRUE(editor.btnOK.Enabled());
  // Completeness is worked out again after an edit, so emptying the text turns OK off although the
  // user has changed something.
  TextPage(editor).memText.SetText(u"");
  EXPECT_FALSE(editor.btnOK.Enabled());
  ChooseKind(editor, 5);
  ShortcutPage(editor).edDirectory.SetText(u"C:\\");
  EXPECT_FALSE(editor.btnOK.Enabled()) << "a directory without a command line";
  ShortcutPage(editor).edCommandLine.SetText(u"notepad.exe");
  EXPECT_TRUE(editor.btnOK.Enabled());
}

TEST_F(ItemEdit, EditingOnlyTheDirectoryOrTheBrowsersCountsAsAChange) {
  THookItem item;
  item.m_Command.m_Type = TCommandKind::Shortcut;
  item.m_Command.m_ShortCut = std::make_unique<TCommandShortcut>(TCommandShortcut{u"notepad.exe", u""});
  TfrmItem& editor = Open(item);
  // Replaces the folder dialog with a fixed answer, so that the button's handler runs without
  // opening a window. An empty optional stands for a cancelled dialog.
  ShortcutPage(editor).ChooseFolder = [] { return std::optional<std::u16string>(u"D:\\Work"); };
  ShortcutPage(editor).ChooseFile = [] { return std::optional<std::u16string>(u"C:\\Tools\\calc.exe"); };
  ShortcutPage(editor).btnSelectDir.Click();
  EXPECT_EQ(ShortcutPage(editor).edDirectory.Text(), u"D:\\Work");
  // The command line was complete from the start, so the new directory alone is the change that
  // enables OK.
  EXPECT_TRUE(editor.btnOK.Enabled());
  ShortcutPage(editor).btnBrowse.Click();
  EXPECT_EQ(ShortcutPage(editor).edCommandLine.Text(), u"C:\\Tools\\calc.exe");
  ShortcutPage(editor).ChooseFile = [] { return std::optional<std::u16string>(); };  // cancelled
  ShortcutPage(editor).btnBrowse.Click();
  EXPECT_EQ(ShortcutPage(editor).edCommandLine.Text(), u"C:\\Tools\\calc.exe");
}

TEST_F(ItemEdit, RepeatChoiceEnablesTheDelayAndTheSendModeAsTheItemRules) {
  THookItem item;
  TfrmItem& editor = Open(item);
  // Single key and mouse offer a send mode only while repeating; the others always.
  EXPECT_FALSE(SingleKeyPage(editor).Repeat.btnAdvancedOptions.Enabled());
  EXPECT_FALSE(MousePage(editor).Repeat->btnAdvancedOptions.Enabled());
  for (const TGraphicsSpeedButton* always : {&KeySequencePage(editor).Repeat.btnAdvancedOptions,
                                             &TextPage(editor).Repeat.btnAdvancedOptions,
                                             &PlaybackPage(editor).Repeat.btnAdvancedOptions}) {
    EXPECT_TRUE(always->Enabled());
  }
  EXPECT_FALSE(SingleKeyPage(editor).Repeat.edDelay.Enabled());
  // As in ChooseKind, the index is set and the handler called by hand; the handler is what enables
  // the delay box, its up-down and the send mode button.
  SingleKeyPage(editor).Repeat.cmbRepeat.SetItemIndex(1);
  SingleKeyPage(editor).Repeat.cmbRepeat.OnChange();
  EXPECT_TRUE(SingleKeyPage(editor).Repeat.edDelay.Enabled());
  EXPECT_TRUE(SingleKeyPage(editor).Repeat.udDelay.Enabled());
  EXPECT_TRUE(SingleKeyPage(editor).Repeat.btnAdvancedOptions.Enabled());
  EXPECT_FALSE(editor.btnOK.Enabled()) << "still no key";

  TextPage(editor).cbxDelayChar.SetChecked(true);
  TextPage(editor).cbxDelayChar.OnClick();
  EXPECT_TRUE(TextPage(editor).edDelayChar.Enabled());
  EXPECT_TRUE(TextPage(editor).lblDelayCharUnit.Enabled());
}

TEST_F(ItemEdit, DefaultProfileHidesTheSendModeButtons) {
  for (const bool defaultProfile : {false, true}) {
    THookItem item;
    TfrmItem& editor = Open(item, defaultProfile);
    for (const TGraphicsSpeedButton* button :
         {&SingleKeyPage(editor).Repeat.btnAdvancedOptions, &KeySequencePage(editor).Repeat.btnAdvancedOptions,
          &MousePage(editor).Repeat->btnAdvancedOptions, &TextPage(editor).Repeat.btnAdvancedOptions,
          &PlaybackPage(editor).Repeat.btnAdvancedOptions}) {
      // Visibility is separate from the enabled state the repeat choice controls: with the default
      // profile the buttons are hidden on these five pages whatever the repeat setting is.
      EXPECT_EQ(button->Visible(), !defaultProfile);
    }
    delete m_Editor;
    m_Editor = nullptr;
  }
}

TEST_F(ItemEdit, ApplyToItemWritesTheChosenPageAndKeepsTheRest) {
  // Each row starts from the same text item, switches to a kind, edits that page and states what
  // the item must hold afterwards. Fields a kind does not use are either reset or left alone, and
  // the rows pin down which.
  struct TCase {
    const char* what;
    int kind;
    std::function<void(TfrmItem&)> edit;
    std::function<void(const THookItem&)> check;
  };
  const TCase cases[] = {
      {"single key", 0,
       [](TfrmItem& e) {
         SingleKeyPage(e).Name.edName.SetText(u"copy");
         SingleKeyPage(e).KeyInput.StoreHotKey(CtrlA);
         SingleKeyPage(e).Repeat.cmbRepeat.SetItemIndex(2);
         SingleKeyPage(e).Repeat.udDelay.SetPosition(1234);
       },
       [](const THookItem& i) {
         EXPECT_EQ(i.m_Name, u"copy");
         EXPECT_EQ(i.m_Command.m_Data, CtrlA);
         EXPECT_EQ(i.m_Repeat, TRepeat::UntilPressedAgain);
         EXPECT_EQ(i.m_Delay, 1234);
         EXPECT_EQ(i.m_Mode, TSendMode::WindowMessages) << "the mode being edited";
         EXPECT_EQ(i.m_Command.m_Text, nullptr) << "the text payload is destroyed";
       }},
      {"mouse", 2, [](TfrmItem& e) { SetRadioIndex(MousePage(e).Sheet().Handle(), 3); },
       [](const THookItem& i) {
         EXPECT_EQ(i.m_Name, u"");
         EXPECT_EQ(i.m_Command.m_Data, 3u);
         // The item's WhileHeld and 700 were loaded into the text page alone, so the mouse page
         // still has its starting values, Once and 500, and these replace the item's.
         EXPECT_EQ(i.m_Repeat, TRepeat::Once);
         EXPECT_EQ(i.m_Delay, 500) << "from the page's defaults";
       }},
      {"text, per-character delay unticked", 3,
       [](TfrmItem& e) {
         TextPage(e).memText.SetText(u"new text");
         TextPage(e).cbxDelayChar.SetChecked(false);
         TextPage(e).udDelayChar.SetPosition(300);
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
         ShortcutPage(e).Name.edName.SetText(u"editor");
         ShortcutPage(e).edCommandLine.SetText(u"notepad.exe");
         ShortcutPage(e).edDirectory.SetText(u"C:\\Temp");
       },
       [](const THookItem& i) {
         ASSERT_NE(i.m_Command.m_ShortCut, nullptr);
         EXPECT_EQ(i.m_Command.m_ShortCut->m_Application, u"notepad.exe");
         EXPECT_EQ(i.m_Command.m_ShortCut->m_Directory, u"C:\\Temp");
         EXPECT_EQ(i.m_Name, u"editor");
         EXPECT_EQ(i.m_Repeat, TRepeat::Once);
         EXPECT_EQ(i.m_Mode, TSendMode::InputQueue);
         // Shortcut and function kinds reset the repeat and the send mode but do not write the
         // delay, so 700 from the original item survives. The mouse kind differs, as it takes the
         // delay from its page.
         EXPECT_EQ(i.m_Delay, 700) << "the delay stays";
         EXPECT_EQ(i.m_Command.m_Text, nullptr);
       }},
      {"hotkey function", 6, [](TfrmItem& e) { SetRadioIndex(HotkeyFunctionPage(e).Sheet().Handle(), 9); },
       [](const THookItem& i) {
         EXPECT_EQ(i.m_Command.m_Data, 9u);
         EXPECT_EQ(i.m_Name, u"");
         EXPECT_EQ(i.m_Repeat, TRepeat::Once);
         EXPECT_EQ(i.m_Mode, TSendMode::InputQueue);
         EXPECT_EQ(i.m_Delay, 700);
       }},
      {"function", 7, [](TfrmItem& e) { SetRadioIndex(MediaFunctionPage(e).Sheet().Handle(), 11); },
       [](const THookItem& i) {
         EXPECT_EQ(i.m_Command.m_Data, 11u);
         EXPECT_EQ(i.m_Repeat, TRepeat::Once);
         EXPECT_EQ(i.m_Mode, TSendMode::InputQueue);
         EXPECT_EQ(i.m_Delay, 700);
       }},
      {"block", 8, [](TfrmItem&) {},
       [](const THookItem& i) {
         // This kind changes the type and drops the old payload; name, repeat, delay and mode stay
         // as they were.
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
    // Called directly rather than through OK, which would close the editor and free it before its
    // item could be read.
    editor.ApplyToItem();
    const THookItem& written = editor.Item();
    EXPECT_EQ(FileValue(written.m_Command.m_Type), c.kind);
    c.check(written);
    EXPECT_FALSE(written.m_Enabled) << "never touched";
    EXPECT_EQ(written.m_Hotkey, ShiftF2) << "never touched";
    EXPECT_EQ(item->m_Command.m_Text->m_Text, u"hello") << "the editor writes its own copy";
    delete m_Editor;
    m_Editor = nullptr;
  }
}

// The events travel from the item to the page and back into the editor's copy with their stamps
// unchanged, while the edited name is written alongside.
TEST_F(ItemEdit, EventListsGoToTheItemOnlyOfTheChosenKind) {
  THookItem item;
  item.m_Command.m_Type = TCommandKind::Playback;
  item.m_Command.m_Input = Events({100, 250});
  TfrmItem& editor = Open(item);
  PlaybackPage(editor).Name.edName.SetText(u"track");
  editor.ApplyToItem();
  ASSERT_NE(editor.Item().m_Command.m_Input, nullptr);
  EXPECT_EQ(Times(*editor.Item().m_Command.m_Input), (std::vector<uint32_t>{100, 250}));
  EXPECT_EQ(editor.Item().m_Name, u"track");
}

TEST_F(ItemEdit, ClosingAsksOnlyAfterAChangeAndFollowsTheAnswer) {
  // Order matters for the last row: m_EndedOk is not reset between rounds, and with IDCANCEL the
  // editor does not end, so the false expected there is the one the IDNO round left behind.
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
    if (c.change) TextPage(editor).memText.SetText(u"changed");
    // SendMessageW returns after the question has been asked and answered; Settle then lets a
    // closing editor finish and free itself.
    SendMessageW(editor.Handle(), WM_CLOSE, 0, 0);  // the close box
    Settle();
    EXPECT_EQ(m_Questions, c.asked ? std::vector<std::u16string>{LookupText(u"Save?")} : std::vector<std::u16string>{});
    EXPECT_EQ(m_Ended, c.closes);
    EXPECT_EQ(m_EndedOk, c.ok);
    if (c.closes) {
      ASSERT_NE(m_Returned, nullptr) << "the edited copy comes back";
      // With IDYES the pages are written into the copy first, giving "changed". With IDNO the copy
      // comes back without the edits, so it still says "hello".
      EXPECT_EQ(m_Returned->m_Command.m_Text->m_Text, c.text);
    }
    EXPECT_EQ(item->m_Command.m_Text->m_Text, u"hello") << "the item itself is for the caller to change";
    if (!c.closes) {
      EXPECT_TRUE(IsWindowVisible(editor.Handle()));
      // After IDCANCEL the editor is still open and has to be deleted by hand; in the other rounds
      // it has freed itself and must not be touched again.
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
    // Choosing kind 2 moved only the page. The item takes the new type when OK applies it, so
    // after Cancel it still has the type of a fresh item, SingleKey.
    EXPECT_EQ(m_Returned->m_Command.m_Type, ok ? TCommandKind::MouseFunction : TCommandKind::SingleKey);
    // The Cancel button ends the editor without a question even after a change, unlike the close
    // box in the test above.
    EXPECT_TRUE(m_Questions.empty());
    m_Editor = nullptr;
  }
}

TEST_F(ItemEdit, DelayChangeMovesTheEventAndTheLaterOnes) {
  THookItem item;
  item.m_Command.m_Type = TCommandKind::KeySequence;
  item.m_Command.m_Input = Events({100, 300, 600, 800, 1100});  // delays 100 200 300 200 300
  TfrmItem& editor = Open(item);
  // Event 3 stands at 800, 200 after event 2. A delay of 500 puts it at 600 + 500 = 1100, and the
  // same shift of 300 takes the last event from 1100 to 1400. Events before it stay put, and the
  // delays after it keep their length.
  KeySequencePage(editor).OnTimerChanged(3, 500);
  EXPECT_EQ(Times(KeySequencePage(editor).Events().Input()), (std::vector<uint32_t>{100, 300, 600, 1100, 1400}));
  EXPECT_TRUE(editor.btnOK.Enabled());
  // OK depends on whether something was edited, not on a comparison with the original, so undoing
  // an edit by hand leaves it enabled.
  KeySequencePage(editor).OnTimerChanged(3, 200);  // back to the old value: still a change
  EXPECT_TRUE(editor.btnOK.Enabled());
  EXPECT_EQ(Times(*item.m_Command.m_Input), (std::vector<uint32_t>{100, 300, 600, 800, 1100})) << "a private copy";
}

TEST_F(ItemEdit, DeletingAnEventKeepsTheLaterTimeStamps) {
  THookItem item;
  item.m_Command.m_Type = TCommandKind::Playback;
  item.m_Command.m_Input = Events({100, 300, 600, 800});
  TfrmItem& editor = Open(item);
  // Row 2 is the event at 600. Once it is gone, the event at 800 follows the one at 300, so its
  // delay becomes 500, the old 300 plus 200. The recording's total length is unchanged.
  PlaybackPage(editor).lvwEvents.SelectItem(2);
  PlaybackPage(editor).btnDeleteEvent.Click();
  const TCommandInput& events = PlaybackPage(editor).Events().Input();
  EXPECT_EQ(Times(events), (std::vector<uint32_t>{100, 300, 800}));
  EXPECT_EQ(events.GetDelay(2), 500) << "the sum of both delays";
  EXPECT_EQ(PlaybackPage(editor).lvwEvents.ItemCount(), 3);
  // The selection stays at the same index, which now shows the event that followed the deleted
  // one, so repeated presses delete forward.
  EXPECT_EQ(PlaybackPage(editor).lvwEvents.GetSelected(), 2);
  EXPECT_TRUE(editor.btnOK.Enabled());
  PlaybackPage(editor).btnDeleteEvent.Click();  // the last row: the new last one is selected
  EXPECT_EQ(PlaybackPage(editor).lvwEvents.GetSelected(), 1);
}

// Tab goes from the kind list through the shown page to the editor's buttons and round;
// the row buttons floating over an event list are no stops (Enter and Delete do their work).
TEST_F(ItemEdit, TabGoesFromTheKindListThroughTheShownPageAndRound) {
  const struct {
    const char* page;
    TCommandKind kind;
    std::function<std::vector<const TControl*>(TfrmItem&)> order;
  } cases[] = {
      {"text", TCommandKind::Text,
       [](TfrmItem& e) -> std::vector<const TControl*> {
         TTextPage& page = TextPage(e);
         return {&page.Name.edName, &page.memText, &page.cbxDelayChar, &page.edDelayChar, &page.Repeat.cmbRepeat,
                 &page.Repeat.btnAdvancedOptions, &e.btnCancel, &e.lstKinds};
       }},
      {"key sequence", TCommandKind::KeySequence,
       [](TfrmItem& e) -> std::vector<const TControl*> {
         TEventsPage& page = KeySequencePage(e);
         return {&page.Name.edName,        &page.lvwEvents, &page.btnRecord, &page.btnRecordOptions,
                 &page.Repeat.cmbRepeat,   &page.Repeat.btnAdvancedOptions, &e.btnCancel, &e.lstKinds};
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.page);
    auto item = TextItem();
    item->m_Repeat = TRepeat::Once;  // the delay is off then
    item->m_Command.m_Type = c.kind;
    item->m_Command.m_Input = Events({100, 300});
    TfrmItem& editor = Open(*item);
    editor.lstKinds.SetFocus();
    const std::vector<const TControl*> order = c.order(editor);
    for (std::size_t step = 0; step < order.size(); ++step) {
      TypeKey(VK_TAB);
      EXPECT_EQ(GetFocus(), order[step]->Handle()) << "step " << step;
    }
    delete m_Editor;
    m_Editor = nullptr;
  }
}

// The kind list, the event list and Esc from the keyboard.
TEST_F(ItemEdit, TheKeysOfTheKindListTheEventListAndEsc) {
  THookItem item;
  item.m_Command.m_Type = TCommandKind::KeySequence;
  item.m_Command.m_Input = Events({100, 300, 600});
  TfrmItem& editor = Open(item);
  TEventsPage& page = KeySequencePage(editor);

  // Enter on an event: the delay popup for it.
  page.lvwEvents.SelectItem(1);
  page.lvwEvents.SetFocus();
  bool popup = false;
  TTimer watch{50};
  watch.OnTimer = [&] {
    if (TfrmItemTimer* timer = ShownForm<TfrmItemTimer>()) {
      popup = true;
      EXPECT_EQ(timer->UpDown.Position(), 200) << "the pause before the second event";
      PostMessageW(timer->Handle(), WM_CLOSE, 0, 0);
    }
  };
  watch.SetEnabled(true);
  TypeKey(VK_RETURN);
  watch.SetEnabled(false);
  EXPECT_TRUE(popup);

  // Delete: the event goes, as with its button.
  TypeKey(VK_DELETE);
  EXPECT_EQ(Times(page.Events().Input()), (std::vector<uint32_t>{100, 600}));
  EXPECT_TRUE(editor.btnOK.Enabled());

  // Down in the kind list: the next kind's page.
  editor.lstKinds.SetFocus();
  TypeKey(VK_DOWN);
  EXPECT_EQ(editor.ChosenKind(), TCommandKind::MouseFunction);
  EXPECT_EQ(editor.pgcPages.ActivePageIndex(), static_cast<int>(KindIndex(TCommandKind::MouseFunction)));

  // Esc: Cancel, the edits go without a question.
  TypeKey(VK_ESCAPE);
  Settle();
  EXPECT_TRUE(m_Questions.empty());
  EXPECT_TRUE(m_Ended);
  EXPECT_FALSE(m_EndedOk);
}

TEST_F(ItemEdit, DeletingTheOnlyEventDisablesOk) {
  THookItem item;
  item.m_Command.m_Type = TCommandKind::KeySequence;
  item.m_Command.m_Input = Events({50});
  TfrmItem& editor = Open(item);
  // Makes a change first, so that OK is enabled and the later check shows it being turned off for
  // lack of events.
  KeySequencePage(editor).Name.edName.SetText(u"renamed");
  ASSERT_TRUE(editor.btnOK.Enabled());
  KeySequencePage(editor).btnDeleteEvent.Click();
  EXPECT_EQ(KeySequencePage(editor).Events().Count(), 0);
  EXPECT_EQ(KeySequencePage(editor).lvwEvents.ItemCount(), 0);
  EXPECT_FALSE(editor.btnOK.Enabled());
}

// A recording through the real recorder: keys handed to the dispatcher while the recording
// window's loop runs, then its stop or cancel button. Cancelled, the list is as it was just
// before, with the user's unsaved edits (an event deleted), not as the item has it.
TEST_F(ItemEdit, RecordingKeepsStoppedEventsAndCancelGivesBackTheListAsItWasBefore) {
  m_Settings.Mutikey = 0;
  for (const bool stop : {true, false}) {
    SCOPED_TRACE(stop);
    THookItem item;
    item.m_Command.m_Type = TCommandKind::KeySequence;
    item.m_Command.m_Input = Events({7, 9, 11});
    TfrmItem& editor = Open(item);
    // Deletes the event at 9, leaving 7 and 11. The list now differs from the item's, so the
    // cancel round can tell which of the two is restored.
    KeySequencePage(editor).lvwEvents.SelectItem(1);
    KeySequencePage(editor).btnDeleteEvent.Click();
    int ticks = 0;
    bool typed = false;
    // Has to run before the record button is clicked, because that click returns only when the
    // recording window has closed. The timer's ticks arrive inside that window's message loop and
    // play the user.
    TTimer driver(50, true);
    driver.OnTimer = [&] {
      auto* recorder = dynamic_cast<TfrmActionRecorder*>(TForm::FromHandle(GetActiveWindow()));
      // Ticks that come before the recording window is active are only counted. After more than
      // 100 of them, about five seconds at 50 ms, the timer stops itself.
      if (recorder == nullptr) {
        if (++ticks > 100) driver.SetEnabled(false);
        return;
      }
      if (!typed) {  // this turn of the loop: the keys; the next one: the rows follow
        typed = true;
        const uint32_t scan = MapVirtualKeyW('B', MAPVK_VK_TO_VSC);
        // A press and then a release of B: flags 0 means down and 0x80 is the hook's key-up flag.
        // The leading 0 is the hook code for a regular event. Both are recorded, which gives the
        // two rows expected on the next tick.
        m_Dispatcher.KeyboardHookProc(0, {'B', scan, 0, GetTickCount(), 0});
        m_Dispatcher.KeyboardHookProc(0, {'B', scan, 0x80, GetTickCount(), 0});
        return;
      }
      // Stopped before the click, so that no further tick presses a button on a window that is
      // closing.
      driver.SetEnabled(false);
      EXPECT_EQ(KeySequencePage(editor).lvwEvents.ItemCount(), 2) << "rows follow the recording";
      (stop ? recorder->btnOK : recorder->btnCancel).Click();
    };
    KeySequencePage(editor).btnRecord.Click();
    const TCommandInput& events = KeySequencePage(editor).Events().Input();
    ASSERT_EQ(events.FCount, 2);
    // The count is 2 in both rounds, so the key tells them apart: B comes from the recording, A
    // from the list before it.
    EXPECT_EQ(events.Get(0)->m_VirtualKey, stop ? 'B' : 'A');
    if (!stop) {
      EXPECT_EQ(Times(events), (std::vector<uint32_t>{7, 11})) << "the edited list, not the item's";
    }
    EXPECT_EQ(KeySequencePage(editor).lvwEvents.ItemCount(), 2);
    // In the cancel round the change is the event deleted before recording; cancelling takes back
    // the recording, not that edit.
    EXPECT_TRUE(editor.btnOK.Enabled());
    EXPECT_FALSE(m_Dispatcher.HasEventRecorder()) << "the recorder is stopped";
    delete m_Editor;
    m_Editor = nullptr;
  }
}

// What the user pastes into a text the profile file keeps loses its control characters but
// tab and line breaks, and a note says so; a text that came with one (from the file) keeps it.
TEST_F(ItemEdit, EditBoxesOfProfileTextsLeaveOutPastedControlCharactersAndSaySo) {
  const std::unique_ptr<THookItem> item = TextItem();
  // Control characters are put into the item itself, as if read from a file, so that loading can
  // be told apart from pasting.
  item->m_Name = u"old\u0001name";
  item->m_Command.m_Text->m_Text = u"line\u001B";
  TfrmItem& editor = Open(*item);
  // The expected text of each box after the same paste. The single-line boxes end at the line
  // break, so "d" does not arrive there; the memo keeps the break and has its loaded text in
  // front.
  const struct {
    const char* box;
    TCustomEdit& edit;
    std::u16string kept;
  } boxes[] = {
      {"single key's name", SingleKeyPage(editor).Name.edName, u"ab\tc"},
      {"key sequence's name", KeySequencePage(editor).Name.edName, u"ab\tc"},
      {"playback's name", PlaybackPage(editor).Name.edName, u"ab\tc"},
      {"shortcut's name", ShortcutPage(editor).Name.edName, u"ab\tc"},
      {"command line", ShortcutPage(editor).edCommandLine, u"ab\tc"},
      {"working folder", ShortcutPage(editor).edDirectory, u"ab\tc"},
      {"text to type", TextPage(editor).memText, u"line\u001Bab\tc\r\nd"},
  };
  for (const auto& b : boxes) {
    SCOPED_TRACE(b.box);
    // The paste goes in at the caret, so this puts it behind the loaded text and shows that the
    // old control character is neither removed nor replaced.
    CaretToEnd(b.edit.Handle());
    // Mixes characters to be dropped (1, 2, 7F and 85) with tab and line break, which stay. The
    // dropped ones sit at the start, middle and end of the text, including right before the line
    // break.
    CopyToClipboard(u"a\u0001b\tc\u007F\u0085\r\nd\u0002");
    SendMessageW(b.edit.Handle(), WM_PASTE, 0, 0);
    EXPECT_EQ(b.edit.Text(), b.kept);
    ASSERT_NE(b.edit.InputNote(), nullptr);
    EXPECT_TRUE(b.edit.InputNote()->Visible());
    EXPECT_EQ(b.edit.InputNote()->Text(), LookupText(u"HINT_CONTROL_CHARACTERS"));
  }
  // This box was not pasted into, so it shows that loading alone leaves the character in place;
  // the returned item below shows that applying does too.
  EXPECT_EQ(TextPage(editor).Name.edName.Text(), u"old\u0001name");
  editor.btnOK.Click();
  Settle();
  ASSERT_NE(m_Returned, nullptr);
  EXPECT_EQ(m_Returned->m_Name, u"old\u0001name");
  EXPECT_EQ(m_Returned->m_Command.m_Text->m_Text, u"line\u001Bab\tc\r\nd");
  m_Editor = nullptr;
}

TEST_F(ItemEdit, Screenshots) {
  THookItem item;
  item.m_Command.m_Type = TCommandKind::Playback;
  item.m_Name = u"Open the report";
  item.m_Repeat = TRepeat::WhileHeld;
  item.m_Delay = 750;
  // Uneven gaps and several rows, so that the event list in the picture looks like a real
  // recording.
  item.m_Command.m_Input = Events({0, 120, 480, 900, 1250, 1600, 2200, 2900, 3100});
  const struct {
    std::u16string_view style;
    const char16_t* file;
  } looks[] = {{u"Cyan Night", u"item-editor-cyan-night-"}, {u"Windows", u"item-editor-windows-"}};
  for (const auto& look : looks) {
    // Set before the editor is created, so that its controls are built with the style being
    // pictured.
    ASSERT_TRUE(TrySetStyle(look.style));
    TfrmItem& editor = Open(item);
    PlaybackPage(editor).lvwEvents.SelectItem(2);
    // Loading fills the playback page alone, so the other pages are given some content here to
    // make their pictures useful.
    TextPage(editor).memText.SetText(u"Dear team,\r\nthe report is ready.");
    ShortcutPage(editor).edCommandLine.SetText(u"C:\\Program Files\\Reports\\report.exe /open");
    SingleKeyPage(editor).KeyInput.StoreHotKey(CtrlA);
    // Sets the shown text separately from the stored value, using the same wording an item with
    // this key shows when loaded.
    SingleKeyPage(editor).KeyInput.SetDescText(TKeyUtil(CtrlA).ToString());
    for (int kind = 0; kind < 9; ++kind) {
      ChooseKind(editor, kind);
      // Shown again after the page switch, so that the new page is painted before it is captured.
      ShowAndSettle(editor);
      // The file name ends in a digit from 1 to 9: kind 0 gives 1 and kind 8 gives 9.
      SaveScreenshot(editor.Handle(), std::u16string(look.file) + static_cast<char16_t>(u'1' + kind));
    }
    delete m_Editor;
    m_Editor = nullptr;
  }
  // The style is shared by the whole program, so it is put back for tests that run later.
  TrySetStyle(SystemStyleName);
}

}  // namespace
