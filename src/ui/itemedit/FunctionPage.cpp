/*
 * Builds a page of radio buttons from a TFunctionChoice and maps the ticked one to the command's
 * number. Positions run on through all groups, so they index FButtons, the sheet's radio buttons
 * and the caption list alike. The constructor lays out the headings first and the buttons second,
 * then adds the optional repeat group and the captions.
 */
#include "ui/itemedit/FunctionPage.h"

#include <algorithm>
#include <cstddef>

#include "resources/Language.h"
#include "forms/Radio.h"

namespace {

// At 96 DPI in the page. Rows count from the page's first row of buttons; each group starts
// on a new row, and each heading adds a gap.
constexpr int RadioTop = 40;
constexpr int RadioStep = 26;
constexpr int GroupGap = 32;

// Group 1, column 1, row 3 gives x = 28 + 186 = 214 and y = 40 + 3 * 26 + 32 = 150.
constexpr TBounds ButtonBounds(int Group, int Column, int Row) {
  return {28 + Column * 186, RadioTop + Row * RadioStep + Group * GroupGap, 176, 17};
}
// The heading over a group whose buttons start at Row.
constexpr TBounds HeadingBounds(int Group, int Row) {
  // The heading sits 24 above its group's first row: for group 1 starting at row 3, y = 150 - 24 =
  // 126.
  return {12, RadioTop + Row * RadioStep + Group * GroupGap - 24, 376, 15};
}

}  // namespace

TFunctionPage::TFunctionPage(TItemPageSite& Site, TPage& Sheet, const TFunctionChoice& Choice)
    : TItemPage(Site, Sheet) {
  std::vector<int> firstRows;
  int row = 0;
  for (std::size_t group = 0; group < Choice.Groups.size(); ++group) {
    firstRows.push_back(row);
    FHeadings.push_back(std::make_unique<TLabel>(
        Form(), TLabelArgs{.Bounds = HeadingBounds(static_cast<int>(group), row),
                           .Text = LookupText(Choice.Groups[group].Heading), .Parent = &Sheet}));
    // Two buttons to a row, rounded up: 5 buttons take 3 rows, and the next group starts below the
    // half-filled one.
    row += (Choice.Groups[group].Buttons + 1) / 2;
  }
  for (std::size_t group = 0; group < Choice.Groups.size(); ++group) {
    for (int button = 0; button < Choice.Groups[group].Buttons; ++button) {
      // Only the page's very first button starts a radio group and is ticked, so ticking one
      // clears the others across all headings.
      const bool first = FButtons.empty();
      const TBounds bounds = ButtonBounds(static_cast<int>(group), button % 2, firstRows[group] + button / 2);
      FButtons.push_back(std::make_unique<TRadioButton>(
          Form(), TRadioButtonArgs{.Bounds = bounds, .GroupStart = first, .Checked = first, .Parent = &Sheet}));
      FButtons.back()->OnClick = [this] { Changed(); };
    }
  }
  if (Choice.Repeats) Repeat.emplace(Site, Sheet, true);
  SetRadioCaptions(Sheet.Handle(), LookupList(Choice.Captions));
}

void TFunctionPage::Load(const THookItem& Item) {
  const std::uintptr_t function = Item.m_Command.m_Data;
  // The number is unsigned, so this one comparison covers the whole range before the cast to int.
  if (function < FButtons.size()) SetRadioIndex(Sheet().Handle(), static_cast<int>(function));
  if (Repeat) Repeat->Load(Item);
}

void TFunctionPage::Save(THookItem& Item) {
  // A negative index, meaning that no button is ticked, becomes 0; cast unclamped, it would turn
  // into a huge number.
  Item.m_Command.m_Data = static_cast<std::uintptr_t>(std::max(GetRadioIndex(Sheet().Handle()), 0));
  Item.m_Name.clear();
  if (Repeat) {
    Repeat->Save(Item);
  } else {
    SaveNoRepeat(Item);
  }
}

void TFunctionPage::OfferSendMode(bool Offered) {
  if (Repeat) Repeat->OfferSendMode(Offered);
}
