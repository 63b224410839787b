#pragma once
// The item editor's page of each command kind. Adding a kind to the editor takes one page
// class and one row of this table.
#include <memory>
#include <span>

#include "model/Kinds.h"
#include "ui/itemedit/ItemPage.h"
#include "forms/PageControl.h"

struct TKindPage {
  TCommandKind Kind;
  // Makes the page's controls on its sheet.
  std::unique_ptr<TItemPage> (*Make)(TItemPageSite& Site, TPage& Sheet);
};

// One row per kind, in the kinds' order: the kind list's rows and the page control's
// sheets follow it.
std::span<const TKindPage> KindPages();
