#pragma once
// The item editor: what one hotkey item does. The nine command kinds are a list on the left;
// the page of the chosen kind is the only one shown on the right. Each kind's page is an
// object of its own (ui/itemedit/), made from the table of kind pages; the editor keeps
// the item, the chosen kind and the send mode, which all pages share. The editor works on
// an item of its own: a copy of the item it was opened for, or the new item. Only OK, or
// "Yes" to the closing question, writes the chosen page into it (ApplyToItem), and it goes
// back through OnEnd: whether the item it was copied from is still there to take it (the
// profile may have been deleted or replaced meanwhile) is for the caller to find out.
//
// Modeless, with a task-bar button of its own (the main window hides while it is open). It
// is made with new and frees itself once closed; going, it reports through OnEnd. OK enabled
// means: something changed and the chosen page is complete.
#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/InputSite.h"
#include "model/Kinds.h"
#include "model/ProfileDefines.h"
#include "model/Settings.h"
#include "platform/Platform.h"
#include "ui/itemedit/ItemPage.h"
#include "forms/MessageBox.h"
#include "forms/Controls.h"
#include "forms/Form.h"
#include "forms/Lists.h"
#include "forms/PageControl.h"

class TfrmItem : public TForm, private TItemPageSite {
public:
  // The recorders run through Input and Platform; Settings hold the recording options.
  // All must outlive the editor. MainWindow (may be null) is the window it opens centred
  // over; it is no owner, so the editor keeps its task-bar button while the main window is
  // hidden. The message box is the program's own unless a test gives another.
  TfrmItem(HWND MainWindow, TInputSite& Input, TPlatform& Platform, TConfigures& Settings,
           TMessageBox MessageBox = AppMessageBox);
  ~TfrmItem() override;

  // Loads a copy of an item of a profile; the item itself is never touched. The default
  // profile's items have no send modes.
  void InitForm(bool IsDefaultProfile, const THookItem& Item);
  // Loads a new item.
  void InitForm(bool IsDefaultProfile, std::unique_ptr<THookItem> NewItem);

  // Called once when the editor goes, with its item: IsOk when the item was written.
  std::function<void(bool IsOk, std::unique_ptr<THookItem> Item)> OnEnd;
  // The editor's own item, as ApplyToItem last wrote it.
  const THookItem& Item() const { return *FItem; }

  // The kind chosen in the list (none while no row is) and whether its page is complete.
  std::optional<TCommandKind> ChosenKind() const { return CommandKindFromFile(lstKinds.ItemIndex()); }
  bool IsPageComplete() const;
  // Writes the chosen page into the item; m_Enabled and m_Hotkey stay as they are.
  void ApplyToItem();

  TItemPage& Page(TCommandKind Kind) { return *FPages[KindIndex(Kind)]; }
  const TItemPage& Page(TCommandKind Kind) const { return *FPages[KindIndex(Kind)]; }

  TVirtualListBox lstKinds{*this, {.Bounds = {8, 8, 200, 490}, .Count = CommandKindCount, .RowHeight = 54}};
  TPageControl pgcPages{*this, {.Bounds = {216, 8, 402, 490}}};

private:
  // Declared before the pages, which reach them through the site while they are made.
  TItemEditorServices FServices;
  std::unique_ptr<THookItem> FItem = std::make_unique<THookItem>();
  bool FLoading = true;  // until the first show: loading is no change
  TSendMode FMode = TSendMode::InputQueue;
  TModalResult FResult = TModalResult::None;
  // A sheet per kind first, then the controls of each kind's page on its sheet: the
  // controls' order is the Tab order.
  std::vector<std::unique_ptr<TPage>> FSheets = MakeSheets();
  std::vector<std::unique_ptr<TItemPage>> FPages = MakePages();

public:
  TButton btnOK{*this, {.Bounds = {462, 518, 75, 25}, .Default = true}};
  TButton btnCancel{*this, {.Bounds = {543, 518, 75, 25}, .Cancel = true}};

  static constexpr SIZE ItemClientSize{626, 554};

protected:
  bool HandleMessage(UINT Message, WPARAM wParam, LPARAM lParam, LRESULT& Result) override;

private:
  // What the pages ask of the editor.
  TForm& Editor() override { return *this; }
  const TItemEditorServices& Services() const override { return FServices; }
  TSendMode SendMode() const override { return FMode; }
  void ChooseSendMode() override;
  void PageChanged() override { CheckOK(); }

  std::vector<std::unique_ptr<TPage>> MakeSheets();
  std::vector<std::unique_ptr<TItemPage>> MakePages();
  void FormCreate();
  void WireEvents();
  void CenterOver(HWND Window);
  void Load(bool IsDefaultProfile, std::unique_ptr<THookItem> Item);

  // OK follows the rules once the editor is shown.
  void CheckOK();
  void KindChosen();

  void btnOKClick();
  void btnCancelClick();
  bool FormCloseQuery(TModalResult& Result);
  bool WheelFocuses(POINT ScreenPoint);

  void DrawKindRow(int Kind, HDC DC, const RECT& Rect, bool Selected) const;
};
