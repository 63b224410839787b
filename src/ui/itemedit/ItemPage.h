#pragma once
// One page of the item editor: the controls of one command kind on their sheet of the
// page control, and what the editor asks of them. The editor owns the item, the chosen
// kind and the send mode; a page shows and writes only its own part of the item.
#include <windows.h>

#include "engine/InputSite.h"
#include "model/ProfileDefines.h"
#include "model/Settings.h"
#include "platform/Platform.h"
#include "forms/MessageBox.h"
#include "forms/Controls.h"
#include "forms/Form.h"
#include "forms/PageControl.h"

// The program's objects an item editor works with; they outlive it.
struct TItemEditorServices {
  TInputSite& Input;  // the recorders attach to its dispatcher
  TPlatform& Platform;
  TConfigures& Settings;        // the recording options
  TMessageBox MessageBox;
};

// What a page asks of the editor it sits in.
class TItemPageSite {
public:
  // The form the pages' controls belong to, which owns the dialogs they open.
  virtual TForm& Editor() = 0;
  virtual const TItemEditorServices& Services() const = 0;
  // One send mode for the whole editor: the item's, or what the user chose since, on
  // whichever page.
  virtual TSendMode SendMode() const = 0;
  virtual void ChooseSendMode() = 0;
  // The user changed something on a page.
  virtual void PageChanged() = 0;

protected:
  ~TItemPageSite() = default;
};

class TItemPage {
public:
  TItemPage(TItemPageSite& Site, TPage& Sheet) : FSite(Site), FSheet(Sheet) {}
  virtual ~TItemPage() = default;
  TItemPage(const TItemPage&) = delete;
  TItemPage& operator=(const TItemPage&) = delete;

  TPage& Sheet() const { return FSheet; }

  // Shows the item's command, and its name and repeat where the page has them.
  virtual void Load(const THookItem& Item) = 0;
  // Whether the page describes a whole command, as OK needs.
  virtual bool IsComplete() const = 0;
  // Writes the page into the item, whose command is of the page's kind and holds no
  // payload yet; m_Enabled and m_Hotkey are not the page's.
  virtual void Save(THookItem& Item) = 0;
  // The default profile's items have no send mode: its button hides.
  virtual void OfferSendMode(bool /*Offered*/) {}
  // The control the mouse wheel focuses while the page is shown, if any.
  virtual const TControl* WheelTarget() const { return nullptr; }

protected:
  TItemPageSite& Site() const { return FSite; }
  TForm& Form() const { return FSite.Editor(); }
  // What the page's change handlers call.
  void Changed() const { FSite.PageChanged(); }

private:
  TItemPageSite& FSite;
  TPage& FSheet;
};

// What a page whose command neither repeats nor has a send mode writes of them; the delay
// stays as it was.
inline void SaveNoRepeat(THookItem& Item) {
  Item.m_Repeat = TRepeat::Once;
  Item.m_Mode = TSendMode::InputQueue;
}
