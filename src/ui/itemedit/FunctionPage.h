#pragma once
// A choice among fixed functions: radio buttons in two columns, in groups under headings.
// The item's command holds the chosen button's position.
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "ui/itemedit/ItemPage.h"
#include "ui/itemedit/RepeatGroup.h"
#include "forms/Controls.h"

// A group of buttons under its heading (a language ID).
struct TFunctionGroup {
  std::u16string_view Heading;
  int Buttons;
};

struct TFunctionChoice {
  std::u16string_view Captions;  // the language list of the buttons' captions, in order
  std::span<const TFunctionGroup> Groups;
  bool Repeats;  // with the repeat group; otherwise no repeat and no send mode
};

class TFunctionPage final : public TItemPage {
public:
  TFunctionPage(TItemPageSite& Site, TPage& Sheet, const TFunctionChoice& Choice);

  // A number no button stands for (a damaged file) keeps the first one ticked.
  void Load(const THookItem& Item) override;
  bool IsComplete() const override { return true; }
  // The item's name is derived from the function: it is emptied.
  void Save(THookItem& Item) override;
  void OfferSendMode(bool Offered) override;

  TRadioButton& Button(int Position) const { return *FButtons.at(static_cast<std::size_t>(Position)); }

private:
  // The headings come first, so that the buttons form one group that the arrow keys walk.
  std::vector<std::unique_ptr<TLabel>> FHeadings;
  std::vector<std::unique_ptr<TRadioButton>> FButtons;

public:
  // Made after the buttons, when the functions repeat.
  std::optional<TRepeatGroup> Repeat;
};
