#pragma once
// A block: the trigger is swallowed and nothing happens. The page is empty, always
// complete, and writes nothing: the item keeps its name, repeat, delay and send mode.
#include "ui/itemedit/ItemPage.h"

class TBlockPage final : public TItemPage {
public:
  using TItemPage::TItemPage;

  void Load(const THookItem&) override {}
  bool IsComplete() const override { return true; }
  void Save(THookItem&) override {}
};
