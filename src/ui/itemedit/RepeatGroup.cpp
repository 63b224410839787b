/*
 * Shows and writes an item's repeat and delay, and takes the send mode from the editor through
 * FSite when saving. The repeat list drives the rest: ShowRepeatChoice enables the delay controls,
 * and where needed the send-mode button, from the chosen row. User changes are passed on to the
 * editor through PageChanged.
 */
#include "ui/itemedit/RepeatGroup.h"

#include "resources/Language.h"
#include "resources/win32/ImageResource.h"

namespace {

// At 96 DPI in the page.
constexpr int Top = 426;
constexpr TBounds RepeatLabelBounds{12, Top, 200, 15};
constexpr TBounds RepeatBounds{12, Top + 18, 200, 21};
constexpr TBounds DelayLabelBounds{224, Top, 120, 15};
constexpr TBounds DelayBounds{224, Top + 18, 120, 21};
constexpr TBounds AdvancedBounds{356, Top + 15, 28, 26};
// Position is the delay a fresh page starts with, until Load sets the item's own.
constexpr TUpDownArgs DelayRange{.Min = 25, .Max = 100'000'000, .Position = 500, .Increment = 1};

}  // namespace

TRepeatGroup::TRepeatGroup(TItemPageSite& Site, TPage& Sheet, bool SendModeNeedsRepeat)
    : lblRepeat(Site.Editor(), {.Bounds = RepeatLabelBounds, .Text = LookupText(u"Repeat Options"), .Parent = &Sheet}),
      cmbRepeat(Site.Editor(), {.Bounds = RepeatBounds, .Items = LookupList(u"ACTION_REPEAT_DESC"), .Parent = &Sheet}),
      lblDelay(Site.Editor(), {.Bounds = DelayLabelBounds, .Text = LookupText(u"Delay"), .Parent = &Sheet}),
      edDelay(Site.Editor(), {.Bounds = DelayBounds, .DigitsOnly = true, .Parent = &Sheet}),
      udDelay(Site.Editor(), edDelay, DelayRange),
      btnAdvancedOptions(Site.Editor(), {.Bounds = AdvancedBounds, .Parent = &Sheet}),
      FSite(Site),
      FSendModeNeedsRepeat(SendModeNeedsRepeat) {
  const TImageResources& images = Images();
  btnAdvancedOptions.SetImage(&images.Image(TImage::AdvancedOptions));
  btnAdvancedOptions.SetDisableImage(&images.AdvancedOptionsGrey());
  cmbRepeat.SetItemIndex(0);
  // Called directly because OnChange is assigned only below; it brings the controls in line with
  // row 0.
  ShowRepeatChoice();
  cmbRepeat.OnChange = [this] {
    ShowRepeatChoice();
    FSite.PageChanged();
  };
  edDelay.OnChange = [this] { FSite.PageChanged(); };
  udDelay.OnClick = [this] { FSite.PageChanged(); };
  btnAdvancedOptions.OnClick = [this] { FSite.ChooseSendMode(); };
}

void TRepeatGroup::Load(const THookItem& Item) {
  // The list's rows follow the order of TRepeat, so the value's index is its row; Save goes the
  // opposite way.
  cmbRepeat.SetItemIndex(static_cast<int>(KindIndex(Item.m_Repeat)));
  udDelay.SetPosition(Item.m_Delay);
  // Has to follow SetItemIndex, since it reads the chosen row.
  ShowRepeatChoice();
}

void TRepeatGroup::Save(THookItem& Item) const {
  // A row that stands for no repeat value, such as the negative index of an empty selection, is
  // saved as Once.
  Item.m_Repeat = RepeatFromFile(cmbRepeat.ItemIndex()).value_or(TRepeat::Once);
  // Written even while the delay is disabled, so an item that does not repeat keeps its number.
  Item.m_Delay = udDelay.Position();
  Item.m_Mode = FSite.SendMode();
}

void TRepeatGroup::ShowRepeatChoice() {
  // Row 0 is the choice without repetition, and a negative index counts the same.
  const bool repeats = cmbRepeat.ItemIndex() > 0;
  udDelay.SetEnabled(repeats);
  edDelay.SetEnabled(repeats);
  // With FSendModeNeedsRepeat false the button stays enabled on every row; with it true, row 0
  // disables it.
  btnAdvancedOptions.SetEnabled(!FSendModeNeedsRepeat || repeats);
}
