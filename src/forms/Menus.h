#pragma once
// Pop-up menus. A menu is a tree of plain items; the system's menu is built from them each
// time the menu opens, so an item's caption or state may change at any time, also in
// OnPopup right before it shows.
//
//   TPopupMenu pmTray;
//   TMenuItem& miTrayOpen = pmTray.Items.Add(u"Open", [this] { Restore(); });
//   …
//   pmTray.Popup(point);
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "forms/ScopedWin.h"

class TMenuItem {
public:
  TMenuItem() = default;
  TMenuItem(const TMenuItem&) = delete;
  TMenuItem& operator=(const TMenuItem&) = delete;

  std::u16string Caption;  // "&" marks the access key; "-" makes the item a separator
  bool Enabled = true;
  bool Checked = false;
  bool RadioItem = false;  // shows its check as a bullet
  bool Default = false;    // bold: what a double click would do
  bool Visible = true;
  std::intptr_t Tag = 0;
  // After the menu has closed: it may open a modal dialog.
  std::function<void()> OnClick;

  bool IsSeparator() const { return Caption == u"-"; }

  // A sub-item: this item opens a submenu once it has any. The reference stays valid while
  // the item is not cleared.
  TMenuItem& Add(std::u16string Caption, std::function<void()> OnClick = {});
  TMenuItem& AddSeparator() { return Add(u"-"); }
  void Clear() { FItems.clear(); }
  std::size_t Count() const { return FItems.size(); }
  TMenuItem& operator[](std::size_t Index) { return *FItems[Index]; }
  const TMenuItem& operator[](std::size_t Index) const { return *FItems[Index]; }

private:
  std::vector<std::unique_ptr<TMenuItem>> FItems;
};

class TPopupMenu {
public:
  // The menu's messages go to Owner, which comes to the front while the menu shows; null:
  // a hidden window of the menu's own (what a menu of a tray icon needs, when no window
  // of the program may be in front).
  explicit TPopupMenu(HWND Owner = nullptr);
  TPopupMenu(const TPopupMenu&) = delete;
  TPopupMenu& operator=(const TPopupMenu&) = delete;

  // The menu's items; its own caption and states are not used.
  TMenuItem Items;
  // Right before the menu shows.
  std::function<void()> OnPopup;

  // Shows the menu with its top left corner at the point (in screen pixels). Once it has
  // closed, runs the OnClick of the item chosen, if any, and returns.
  void Popup(POINT ScreenPoint);

private:
  HWND Owner();
  // Shows the menu until it closes; gives the chosen item's OnClick.
  std::function<void()> Track(POINT ScreenPoint);

  HWND FOwner;
  TOwnedWindow FOwnWindow;
};
