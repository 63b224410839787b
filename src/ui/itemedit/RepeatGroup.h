#pragma once
// The foot of the pages whose command repeats: how it repeats, the delay between
// repetitions (only while it repeats) and the button of the send-mode dialog. The send
// mode itself is the editor's, one for every page.
#include "controls/GraphicsSpeedButton.h"
#include "model/ProfileDefines.h"
#include "ui/itemedit/ItemPage.h"
#include "forms/Controls.h"
#include "forms/Edits.h"
#include "forms/Lists.h"
#include "forms/PageControl.h"

class TRepeatGroup {
public:
  // Made last on its page. SendModeNeedsRepeat: the send mode means something only while
  // the command repeats (a single key, a mouse function), so its button follows the choice.
  TRepeatGroup(TItemPageSite& Site, TPage& Sheet, bool SendModeNeedsRepeat);

  void OfferSendMode(bool Offered) { btnAdvancedOptions.SetVisible(Offered); }
  void Load(const THookItem& Item);
  // The repeat, the delay and the editor's send mode.
  void Save(THookItem& Item) const;

  TLabel lblRepeat;
  TComboBox cmbRepeat;
  TLabel lblDelay;
  TEdit edDelay;
  TUpDown udDelay;
  TGraphicsSpeedButton btnAdvancedOptions;

private:
  void ShowRepeatChoice();

  TItemPageSite& FSite;
  bool FSendModeNeedsRepeat;
};
