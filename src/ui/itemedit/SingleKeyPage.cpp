#include "ui/itemedit/SingleKeyPage.h"

#include "resources/Language.h"

TSingleKeyPage::TSingleKeyPage(TItemPageSite& Site, TPage& Sheet) : TItemPage(Site, Sheet) {
  lblKey.SetText(LookupText(u"Keystroke"));
  lblHoldHint.SetText(LookupText(u"HINT_HOLD_KEYS"));
  KeyInput.CaptureHotkeys(Site.Services().Input, Site.Services().Platform);
  KeyInput.OnHotkey = [this](TShortcutInput&, TKeyUtil) { Changed(); };
  Name.edName.OnChange = [this] { Changed(); };
}

void TSingleKeyPage::Load(const THookItem& Item) {
  const TKeyUtil key = static_cast<uint32_t>(Item.m_Command.m_Data);
  KeyInput.StoreHotKey(key);
  KeyInput.SetDescText(key.ToString());
  Name.SetName(Item.m_Name);
  Repeat.Load(Item);
}

void TSingleKeyPage::Save(THookItem& Item) {
  // Load reads this number back through a 32-bit cast, so the packed key has to fit in 32 bits.
  Item.m_Command.m_Data = KeyInput.HotKey().m_Value;
  Item.m_Name = Name.Name();
  Repeat.Save(Item);
}
