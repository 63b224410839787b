/*
 * Edits a text command: Load copies the item into the controls, and Save builds a new command text
 * from them. Edits to name, text or pause end in Changed, while ShowDelayChar ties the pause
 * controls to the tick.
 */
#include "ui/itemedit/TextPage.h"

#include <memory>

#include "resources/Language.h"
#include "ui/PortableEdits.h"

TTextPage::TTextPage(TItemPageSite& Site, TPage& Sheet) : TItemPage(Site, Sheet) {
  KeepTextPortable(memText);
  cbxDelayChar.SetText(LookupText(u"Delay Char"));
  lblDelayCharUnit.SetText(LookupText(u"Milliseconds"));
  ShowDelayChar();
  for (TCustomEdit* edit : {static_cast<TCustomEdit*>(&Name.edName), static_cast<TCustomEdit*>(&memText),
                            static_cast<TCustomEdit*>(&edDelayChar)}) {
    edit->OnChange = [this] { Changed(); };
  }
  udDelayChar.OnClick = [this] { Changed(); };
  cbxDelayChar.OnClick = [this] {
    ShowDelayChar();
    Changed();
  };
}

void TTextPage::Load(const THookItem& Item) {
  // An item without a text leaves the text and pause controls as they are; name and repeat
  // settings still load.
  if (const TCommandText* text = Item.m_Command.m_Text.get()) {
    memText.SetText(text->m_Text);
    cbxDelayChar.SetChecked(text->m_DelayChar);
    udDelayChar.SetPosition(static_cast<int>(text->m_Delay));
  }
  ShowDelayChar();
  Name.SetName(Item.m_Name);
  Repeat.Load(Item);
}

void TTextPage::Save(THookItem& Item) {
  // The pause is kept even when unticked: 250 with the box clear is stored as false and 250.
  Item.m_Command.m_Text = std::make_unique<TCommandText>(TCommandText{
      .m_DelayChar = cbxDelayChar.Checked(),
      .m_Delay = static_cast<uint32_t>(udDelayChar.Position()),
      .m_Text = memText.Text()});
  Item.m_Name = Name.Name();
  Repeat.Save(Item);
}

void TTextPage::ShowDelayChar() {
  const bool ticked = cbxDelayChar.Checked();
  edDelayChar.SetEnabled(ticked);
  udDelayChar.SetEnabled(ticked);
  lblDelayCharUnit.SetEnabled(ticked);
}
