// Pop-up menus, driven with keys while the system's menu loop runs, and the tray icon as far
// as the shell under test shows it.
#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/Menus.h"
#include "forms/TrayIcon.h"
#include "WindowDriving.h"

namespace {

// Opens real pop-up menus and a real tray icon and checks what the system reports about them. A
// menu blocks its caller in the system's own loop, so each menu test first sets up a TModalDriver
// for windows of this class, which posts keys or reads the native items while the menu is open.
// The tray tests send the icon's window the messages the shell would send, and ask the shell
// itself whether the icon is there.
constexpr wchar_t MenuClass[] = L"#32768";

// EndMenu closes the calling thread's active menu, so the window passed in is not needed.
void EndMenuLoop(HWND) { EndMenu(); }

// Shows the menu and presses Keys in it once it is open.
bool PopupAndPress(TPopupMenu& Menu, std::vector<WPARAM> Keys, POINT At = {100, 100}) {
  // The driver has to exist before Popup is called, because Popup does not come back until the
  // menu is closed.
  const TModalDriver driver(
      MenuClass,
      [&](HWND Window) {
        // Posted rather than sent, so that the menu loop takes the keys from the queue in order,
        // as it does typed ones.
        for (const WPARAM key : Keys) PostMessageW(Window, WM_KEYDOWN, key, 1);
        return true;
      },
      EndMenuLoop);
  Menu.Popup(At);
  return !driver.GaveUp();
}

// One item as the system holds it, reduced to the bits the tests care about; the defaulted
// comparison lets whole lists be checked at once.
struct TShownItem {
  std::wstring Caption;
  UINT Type;   // MFT_SEPARATOR, MFT_RADIOCHECK
  UINT State;  // MFS_DEFAULT, MFS_DISABLED, MFS_CHECKED
  bool Submenu;
  bool operator==(const TShownItem&) const = default;
};

// Reads the native menu by position. For an invalid handle the count is -1, so the loop is skipped
// and the list stays empty.
std::vector<TShownItem> ShownItems(HMENU Menu) {
  std::vector<TShownItem> items;
  for (int index = 0; index < GetMenuItemCount(Menu); ++index) {
    wchar_t caption[64] = {};
    // Set up anew for each item, because GetMenuItemInfoW overwrites cch with the caption's
    // length; carried over, a short caption would leave too little room for the next.
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_STRING | MIIM_SUBMENU;
    info.dwTypeData = caption;
    info.cch = 64;
    GetMenuItemInfoW(Menu, static_cast<UINT>(index), TRUE, &info);
    // The masks drop bits such as MFS_HILITE, which depend on the selection and not on the item. A
    // plain enabled item therefore has 0 for both Type and State.
    items.push_back({caption, info.fType & (MFT_SEPARATOR | MFT_RADIOCHECK),
                     info.fState & (MFS_DEFAULT | MFS_DISABLED | MFS_CHECKED), info.hSubMenu != nullptr});
  }
  return items;
}

TEST(MenuPopup, OnPopupPreparesTheItemsAndTheMenuShowsTheirStates) {
  TPopupMenu menu;
  menu.Items.Add(u"Edit...").Default = true;
  // The references are used after more items have been added, so Add must not move the items
  // already there.
  TMenuItem& enable = menu.Items.Add(u"Enable");
  TMenuItem& advanced = menu.Items.Add(u"Advanced");
  menu.Items.AddSeparator();
  menu.Items.Add(u"Hidden").Visible = false;
  TMenuItem& style = menu.Items.Add(u"Style");
  TMenuItem& system = style.Add(u"Windows");
  system.RadioItem = system.Checked = true;
  style.AddSeparator();
  style.Add(u"Cyan Night").RadioItem = true;
  // Both changes are expected in the native menu below, so the event has to run before captions
  // and states are taken from the items.
  menu.OnPopup = [&] {
    enable.Caption = u"Disable";
    advanced.Enabled = false;
  };

  std::vector<TShownItem> shown, submenu;
  const TModalDriver driver(
      MenuClass,
      [&](HWND Window) {
        // The items are read here, while the menu is open, and copied out for the checks after
        // Popup.
        const auto handle = reinterpret_cast<HMENU>(SendMessageW(Window, MN_GETHMENU, 0, 0));
        shown = ShownItems(handle);
        // Positions count the visible items only: Edit... is 0, Disable 1, Advanced 2, the
        // separator 3 and Style 4, as Hidden takes no place.
        submenu = ShownItems(GetSubMenu(handle, 4));
        PostMessageW(Window, WM_KEYDOWN, VK_ESCAPE, 1);
        return true;
      },
      EndMenuLoop);
  menu.Popup({100, 100});

  EXPECT_FALSE(driver.GaveUp());
  EXPECT_EQ(shown, (std::vector<TShownItem>{{L"Edit...", 0, MFS_DEFAULT, false},
                                            {L"Disable", 0, 0, false},
                                            {L"Advanced", 0, MFS_DISABLED, false},
                                            {L"", MFT_SEPARATOR, 0, false},
                                            {L"Style", 0, 0, true}}));
  EXPECT_EQ(submenu, (std::vector<TShownItem>{{L"Windows", MFT_RADIOCHECK, MFS_CHECKED, false},
                                              {L"", MFT_SEPARATOR, 0, false},
                                              {L"Cyan Night", MFT_RADIOCHECK, 0, false}}));
}

TEST(MenuPopup, TheChosenItemRunsOnceTheMenuHasClosed) {
  const struct {
    const char* name;
    // Nothing is selected when the menu opens. Down goes to First, and a second Down skips the
    // separator to Second; Up wraps round to the last item, Submenu, where Right opens it with
    // Inner selected.
    std::vector<WPARAM> keys;
    std::vector<std::string> clicks;
  } cases[] = {
      {"the first item", {VK_DOWN, VK_RETURN}, {"First"}},
      {"past the separator", {VK_DOWN, VK_DOWN, VK_RETURN}, {"Second"}},
      {"into the submenu", {VK_UP, VK_RIGHT, VK_RETURN}, {"Inner"}},
      {"nothing", {VK_ESCAPE}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TPopupMenu menu;
    std::vector<std::string> clicks;
    bool menuShownMeanwhile = false;
    const auto click = [&](const char* Name) {
      // Name is captured by value because it is a parameter of the outer lambda and is gone when
      // the item is clicked.
      return [&clicks, &menuShownMeanwhile, Name] {
        clicks.push_back(Name);
        // Looked up during the click itself, since after Popup the menu would be closed in any
        // case.
        menuShownMeanwhile = ShownThreadWindow(MenuClass) != nullptr;
      };
    };
    menu.Items.Add(u"First", click("First"));
    menu.Items.AddSeparator();
    menu.Items.Add(u"Second", click("Second"));
    menu.Items.Add(u"Submenu").Add(u"Inner", click("Inner"));

    EXPECT_TRUE(PopupAndPress(menu, c.keys));
    EXPECT_EQ(clicks, c.clicks);
    EXPECT_FALSE(menuShownMeanwhile);
  }
}

// ---- tray icon ----

bool ShellHasIcon(const TTrayIcon& Tray) {
  // With uFlags left at 0 the call changes nothing; it only succeeds if the shell knows an icon
  // with this window and id.
  NOTIFYICONDATAW data{};
  data.cbSize = sizeof data;
  data.hWnd = Tray.Handle();
  data.uID = TTrayIcon::IconId;
  return Shell_NotifyIconW(NIM_MODIFY, &data) != FALSE;
}

TEST(TrayIcon, IsAddedRemovedAndAddedAgainWhenTheTaskBarRestarts) {
  // The same string gives the same message number throughout the session, so this is the number
  // the icon's window listens for.
  const UINT taskbarCreated = RegisterWindowMessageW(L"TaskbarCreated");
  TTrayIcon tray;
  tray.SetHint(u"Tapwell");
  EXPECT_FALSE(tray.ShowBalloon(u"Tapwell", u"not shown yet", 1000));
  ASSERT_TRUE(tray.SetVisible(true));
  EXPECT_TRUE(ShellHasIcon(tray));
  EXPECT_TRUE(tray.ShowBalloon(u"Tapwell", u"Still running here.", 1000));

  // A task bar that restarts has lost every icon.
  NOTIFYICONDATAW lost{};
  lost.cbSize = sizeof lost;
  lost.hWnd = tray.Handle();
  lost.uID = TTrayIcon::IconId;
  // Removed behind the object's back: tray still takes its icon for visible, which is what makes
  // it add the icon again.
  ASSERT_TRUE(Shell_NotifyIconW(NIM_DELETE, &lost));
  SendMessageW(tray.Handle(), taskbarCreated, 0, 0);
  EXPECT_TRUE(ShellHasIcon(tray));

  EXPECT_TRUE(tray.SetVisible(false));
  EXPECT_FALSE(ShellHasIcon(tray));
  // A hidden icon must stay hidden when the task bar comes back.
  SendMessageW(tray.Handle(), taskbarCreated, 0, 0);
  EXPECT_FALSE(ShellHasIcon(tray));

  // The destructor takes a shown icon away.
  {
    TTrayIcon shown;
    ASSERT_TRUE(shown.SetVisible(true));
    // The handle is noted while the object lives; uID is still set from above. Once the scope
    // ends, deleting the icon must fail because it is already gone.
    lost.hWnd = shown.Handle();
  }
  EXPECT_FALSE(Shell_NotifyIconW(NIM_DELETE, &lost));
}

TEST(TrayIcon, TheShellsMessagesRaiseTheEvents) {
  TTrayIcon tray;
  std::vector<std::string> events;
  tray.OnClick = [&] { events.push_back("click"); };
  tray.OnDblClick = [&] { events.push_back("double click"); };
  tray.OnBalloonClick = [&] { events.push_back("balloon click"); };
  const struct {
    UINT message;
    std::vector<std::string> events;
  } cases[] = {
      {WM_LBUTTONDOWN, {}},
      {WM_LBUTTONUP, {"click"}},
      {WM_LBUTTONDBLCLK, {"double click"}},
      {NIN_BALLOONUSERCLICK, {"balloon click"}},
      {WM_MOUSEMOVE, {}},
      {WM_RBUTTONUP, {}},  // no menu
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    events.clear();
    // The shell passes the icon's id in wParam and the mouse or balloon message in lParam.
    SendMessageW(tray.Handle(), TTrayIcon::CallbackMessage, TTrayIcon::IconId, c.message);
    EXPECT_EQ(events, c.events);
  }
}

TEST(TrayIcon, TheRightButtonOpensTheMenuAtThePointer) {
  TTrayIcon tray;
  TPopupMenu menu;
  bool opened = false;
  menu.Items.Add(u"Open Main Window", [&] { opened = true; });
  tray.PopupMenu = &menu;
  // The expected corner of the menu; the point is far enough from the screen's edges for the menu
  // to open there without being shifted.
  SetCursorPos(300, 200);
  RECT shownAt{};
  const TModalDriver driver(
      MenuClass,
      [&](HWND Window) {
        GetWindowRect(Window, &shownAt);
        PostMessageW(Window, WM_KEYDOWN, VK_DOWN, 1);
        PostMessageW(Window, WM_KEYDOWN, VK_RETURN, 1);
        return true;
      },
      EndMenuLoop);
  // Returns only after the menu loop has ended, so the chosen item must have run by the next
  // lines.
  SendMessageW(tray.Handle(), TTrayIcon::CallbackMessage, TTrayIcon::IconId, WM_RBUTTONUP);
  EXPECT_FALSE(driver.GaveUp());
  EXPECT_TRUE(opened);
  EXPECT_EQ(shownAt.left, 300);
  EXPECT_EQ(shownAt.top, 200);
}

}  // namespace
