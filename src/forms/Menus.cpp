#include "forms/Menus.h"

#include <stdexcept>
#include <utility>

#include "platform/win32/WideText.h"

namespace {

// A menu this program built: DestroyMenu on destruction (which takes its submenus along),
// unless a parent menu took it over.
class TMenuHandle {
public:
  explicit TMenuHandle(HMENU Menu) : FMenu(Menu) {}
  TMenuHandle(const TMenuHandle&) = delete;
  TMenuHandle& operator=(const TMenuHandle&) = delete;
  ~TMenuHandle() {
    if (FMenu != nullptr) DestroyMenu(FMenu);
  }
  HMENU Get() const { return FMenu; }
  HMENU Release() { return std::exchange(FMenu, nullptr); }

private:
  HMENU FMenu;
};

HMENU NewPopupMenu() {
  const HMENU menu = CreatePopupMenu();
  if (menu == nullptr) throw std::runtime_error("a menu could not be created");
  return menu;
}

UINT ItemState(const TMenuItem& Item) {
  return (Item.Enabled ? MFS_ENABLED : MFS_DISABLED) | (Item.Checked ? MFS_CHECKED : 0u) |
         (Item.Default ? MFS_DEFAULT : 0u);
}

// Appends the visible sub-items of Parent to Menu. Each item's command id is its position
// in Chosen plus one (0 is "nothing chosen").
void AppendItems(HMENU Menu, const TMenuItem& Parent, std::vector<const TMenuItem*>& Chosen) {
  for (std::size_t index = 0; index < Parent.Count(); ++index) {
    const TMenuItem& item = Parent[index];
    if (!item.Visible) continue;
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    const UINT position = static_cast<UINT>(GetMenuItemCount(Menu));
    if (item.IsSeparator()) {
      info.fMask = MIIM_FTYPE;
      info.fType = MFT_SEPARATOR;
      InsertMenuItemW(Menu, position, TRUE, &info);
      continue;
    }
    Chosen.push_back(&item);
    std::wstring caption = ToWide(item.Caption);
    info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_STRING;
    info.fType = item.RadioItem ? MFT_RADIOCHECK : MFT_STRING;
    info.fState = ItemState(item);
    info.wID = static_cast<UINT>(Chosen.size());
    info.dwTypeData = caption.data();
    TMenuHandle submenu(item.Count() > 0 ? NewPopupMenu() : nullptr);
    if (submenu.Get() != nullptr) {
      AppendItems(submenu.Get(), item, Chosen);
      info.fMask |= MIIM_SUBMENU;
      info.hSubMenu = submenu.Get();
    }
    if (InsertMenuItemW(Menu, position, TRUE, &info)) submenu.Release();  // the menu owns it now
  }
}

}  // namespace

TMenuItem& TMenuItem::Add(std::u16string Caption, std::function<void()> OnClick) {
  auto& item = *FItems.emplace_back(std::make_unique<TMenuItem>());
  item.Caption = std::move(Caption);
  item.OnClick = std::move(OnClick);
  return item;
}

TPopupMenu::TPopupMenu(HWND Owner) : FOwner(Owner) {}

HWND TPopupMenu::Owner() {
  if (FOwner != nullptr) return FOwner;
  if (FOwnWindow.Get() == nullptr) {
    // Top-level, since a message-only window can never be in front; hidden and without a
    // task bar button.
    FOwnWindow.Reset(CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                     GetModuleHandleW(nullptr), nullptr));
    if (FOwnWindow.Get() == nullptr) throw std::runtime_error("the window of a menu could not be created");
  }
  return FOwnWindow.Get();
}

void TPopupMenu::Popup(POINT ScreenPoint) {
  if (OnPopup) OnPopup();
  // A copy: the handler may change or clear the very items it belongs to.
  const std::function<void()> click = Track(ScreenPoint);
  if (click) click();
}

std::function<void()> TPopupMenu::Track(POINT ScreenPoint) {
  std::vector<const TMenuItem*> chosen;
  const TMenuHandle menu(NewPopupMenu());
  AppendItems(menu.Get(), Items, chosen);
  const HWND owner = Owner();
  // A menu whose owner is not in front stays open when the user clicks elsewhere; the
  // message after it makes the owner's thread notice at once that the menu has ended.
  SetForegroundWindow(owner);
  const auto id = static_cast<std::size_t>(
      TrackPopupMenuEx(menu.Get(), TPM_RETURNCMD | TPM_RIGHTBUTTON, ScreenPoint.x, ScreenPoint.y, owner, nullptr));
  PostMessageW(owner, WM_NULL, 0, 0);
  if (id == 0 || id > chosen.size()) return {};
  return chosen[id - 1]->OnClick;
}
