#pragma once
// A program, file, folder or web address to open, with the folder it starts in.
#include <functional>
#include <optional>
#include <string>

#include "ui/itemedit/ItemPage.h"
#include "ui/itemedit/NameBox.h"
#include "forms/Controls.h"
#include "forms/Edits.h"

class TShortcutPage final : public TItemPage {
public:
  TShortcutPage(TItemPageSite& Site, TPage& Sheet);

  void Load(const THookItem& Item) override;
  bool IsComplete() const override { return !edCommandLine.Text().empty(); }
  // A shortcut neither repeats nor has a send mode; the delay stays.
  void Save(THookItem& Item) override;

  // The choosers behind the two browse buttons: the system's dialogs unless a test gives
  // others.
  std::function<std::optional<std::u16string>()> ChooseFile;
  std::function<std::optional<std::u16string>()> ChooseFolder;

  TNameBox Name{Form(), Sheet()};
  TLabel lblCommandLine{Form(), {.Bounds = {12, 68, 376, 15}, .Parent = &Sheet()}};
  TEdit edCommandLine{Form(), {.Bounds = {12, 86, 336, 21}, .Parent = &Sheet()}};
  TButton btnBrowse{Form(), {.Bounds = {354, 85, 34, 23}, .Text = u"...", .Parent = &Sheet()}};
  TLabel lblDirectory{Form(), {.Bounds = {12, 122, 376, 15}, .Parent = &Sheet()}};
  TEdit edDirectory{Form(), {.Bounds = {12, 140, 336, 21}, .Parent = &Sheet()}};
  TButton btnSelectDir{Form(), {.Bounds = {354, 139, 34, 23}, .Text = u"...", .Parent = &Sheet()}};
};
