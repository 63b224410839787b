#pragma once
// A single key with modifiers, captured by the hotkey recorder while its input has the focus.
#include "controls/ShortcutControl.h"
#include "ui/itemedit/ItemPage.h"
#include "ui/itemedit/NameBox.h"
#include "ui/itemedit/RepeatGroup.h"
#include "forms/Controls.h"

class TSingleKeyPage final : public TItemPage {
public:
  TSingleKeyPage(TItemPageSite& Site, TPage& Sheet);

  void Load(const THookItem& Item) override;
  bool IsComplete() const override { return KeyInput.HotKey().IsValid(); }
  void Save(THookItem& Item) override;
  void OfferSendMode(bool Offered) override { Repeat.OfferSendMode(Offered); }

  TNameBox Name{Form(), Sheet()};
  TLabel lblKey{Form(), {.Bounds = {12, 68, 376, 15}, .Parent = &Sheet()}};
  TShortcutInput KeyInput{Form(), {.Bounds = {12, 86, 376, 0}, .Parent = &Sheet()}};
  TLabel lblHoldHint{Form(), {.Bounds = {12, 112, 376, 30}, .NoPrefix = true, .Parent = &Sheet()}};
  TRepeatGroup Repeat{Site(), Sheet(), true};
};
