/*
 * Edits a command line and its directory, typed in or picked through a dialog, and saves them as a
 * new TCommandShortcut. The browse buttons go through ChooseFile and ChooseFolder, which are set
 * here to the system dialogs and looked up at each click, so replacing them later takes effect.
 */
#include "ui/itemedit/ShortcutPage.h"

#include <memory>
#include <vector>

#include "resources/Language.h"
#include "ui/PortableEdits.h"
#include "forms/FileDialogs.h"

TShortcutPage::TShortcutPage(TItemPageSite& Site, TPage& Sheet) : TItemPage(Site, Sheet) {
  lblCommandLine.SetText(LookupText(u"Input Command Line"));
  lblDirectory.SetText(LookupText(u"Directory"));
  ChooseFile = [this]() -> std::optional<std::u16string> {
    const std::vector<std::u16string> files = OpenFilesDialog(Form().Handle(), u"*.*|*.*", false);
    // An empty result, as after a cancelled dialog, becomes nullopt, and the button's handler then
    // leaves the typed text alone.
    if (files.empty()) return std::nullopt;
    return files.front();
  };
  ChooseFolder = [this] { return ChooseFolderDialog(Form().Handle()); };
  for (TEdit* edit : {&Name.edName, &edCommandLine, &edDirectory}) edit->OnChange = [this] { Changed(); };
  KeepTextPortable(edCommandLine);
  KeepTextPortable(edDirectory);
  btnBrowse.OnClick = [this] {
    if (const std::optional<std::u16string> file = ChooseFile()) edCommandLine.SetText(*file);
  };
  btnSelectDir.OnClick = [this] {
    if (const std::optional<std::u16string> folder = ChooseFolder()) edDirectory.SetText(*folder);
  };
}

void TShortcutPage::Load(const THookItem& Item) {
  // An item without a shortcut leaves both edits as they are; only the name is set.
  if (const TCommandShortcut* shortcut = Item.m_Command.m_ShortCut.get()) {
    edCommandLine.SetText(shortcut->m_Application);
    edDirectory.SetText(shortcut->m_Directory);
  }
  Name.SetName(Item.m_Name);
}

void TShortcutPage::Save(THookItem& Item) {
  Item.m_Command.m_ShortCut =
      std::make_unique<TCommandShortcut>(TCommandShortcut{edCommandLine.Text(), edDirectory.Text()});
  Item.m_Name = Name.Name();
  // This page has no repeat group, so the item gets fixed values for repeat and send mode.
  SaveNoRepeat(Item);
}
