/*
 * Lays out the page for a text command, building its controls as members on the form and sheet the
 * base class supplies. The page counts as complete once the text is not empty, so a single space
 * is enough.
 */
#pragma once
// A text to type, optionally with a pause after each character.
#include "ui/itemedit/ItemPage.h"
#include "ui/itemedit/NameBox.h"
#include "ui/itemedit/RepeatGroup.h"
#include "forms/Controls.h"
#include "forms/Edits.h"

class TTextPage final : public TItemPage {
public:
  TTextPage(TItemPageSite& Site, TPage& Sheet);

  void Load(const THookItem& Item) override;
  bool IsComplete() const override { return !memText.Text().empty(); }
  void Save(THookItem& Item) override;
  void OfferSendMode(bool Offered) override { Repeat.OfferSendMode(Offered); }

  TNameBox Name{Form(), Sheet()};
  TMemo memText{Form(), {.Bounds = {12, 68, 376, 262}, .MaxLength = 1000, .Parent = &Sheet()}};
  TCheckBox cbxDelayChar{Form(), {.Bounds = {12, 345, 160, 17}, .Parent = &Sheet()}};
  TEdit edDelayChar{Form(), {.Bounds = {176, 343, 90, 21}, .DigitsOnly = true, .Parent = &Sheet()}};
  // Takes edDelayChar in its constructor, so it must stay declared after it: members are built in
  // declaration order.
  TUpDown udDelayChar{Form(), edDelayChar, {.Min = 10, .Max = 1000, .Position = 100}};
  TLabel lblDelayCharUnit{Form(), {.Bounds = {272, 346, 116, 15}, .Parent = &Sheet()}};
  TRepeatGroup Repeat{Site(), Sheet(), false};

private:
  // The pause's controls only while it is ticked.
  void ShowDelayChar();
};
