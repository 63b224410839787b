#pragma once
// The item editor: what one hotkey item does. The nine command kinds are a list on the left;
// the page of the chosen kind is the only one shown on the right. The editor never touches
// the item while the user works (recorded events are edited in private copies): only OK, or
// "Yes" to the closing question, writes the chosen page into the item (ApplyToItem).
//
// Modeless, with a task-bar button of its own (the main window hides while it is open). It
// is made with new and frees itself once closed; going, it reports through OnEnd. OK enabled
// means: something changed and the chosen page is complete.
#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "controls/GraphicsSpeedButton.h"
#include "controls/ImageListView.h"
#include "controls/LinkSpeedButton.h"
#include "controls/RowPaint.h"
#include "controls/ShortcutControl.h"
#include "engine/Dispatcher.h"
#include "environment/win32/SystemEnvironment.h"
#include "model/ProfileDefines.h"
#include "model/Settings.h"
#include "platform/Platform.h"
#include "ui/ItemEvents.h"
#include "ui/Options.h"  // TMessageBox
#include "forms/MessageBox.h"
#include "forms/Controls.h"
#include "forms/Edits.h"
#include "forms/Form.h"
#include "forms/Lists.h"
#include "forms/Menus.h"
#include "forms/PageControl.h"

class TfrmItem : public TForm {
public:
  // The recorders run through Dispatcher and Platform; Settings hold the recording options.
  // All must outlive the editor. MainWindow (may be null) is the window it opens centred
  // over; it is no owner, so the editor keeps its task-bar button while the main window is
  // hidden. The message box is the program's own unless a test gives another.
  TfrmItem(HWND MainWindow, THookDispatcher& Dispatcher, TPlatform& Platform, TConfigures& Settings,
           TMessageBox MessageBox = AppMessageBox);
  ~TfrmItem() override;

  // Loads an item of a profile, which keeps owning it (it must outlive the editor). The
  // default profile's items have no send modes.
  void InitForm(bool IsDefaultProfile, THookItem& Item);
  // Loads a new item, owned by the editor until OnEnd hands it back.
  void InitForm(bool IsDefaultProfile, std::unique_ptr<THookItem> NewItem);

  // Called once when the editor goes: IsOk when the item was written; a new item comes back
  // (null for an item of a profile), to be added to the profile only when IsOk.
  std::function<void(bool IsOk, std::unique_ptr<THookItem> NewItem)> OnEnd;

  // The kind chosen in the list (-1: none) and whether its page is complete.
  std::optional<TCommandKind> ChosenKind() const { return CommandKindFromFile(ListBoxMain.ItemIndex()); }
  bool IsPageComplete() const;
  // Writes the chosen page into the item; m_Enabled and m_Hotkey stay as they are.
  void ApplyToItem();
  // The delay popup changed the delay before event Index of the list shown.
  void OnTimerChanged(int Index, int NewTime);
  const TItemEventList& EventList2() const { return FEvents2; }
  const TItemEventList& EventList5() const { return FEvents5; }

  // The shortcut page's choosers: the system's dialogs unless a test gives others.
  std::function<std::optional<std::u16string>()> ChooseFile6;
  std::function<std::optional<std::u16string>()> ChooseFolder6;

  // ---- the kind list and the pages ----
  TVirtualListBox ListBoxMain{*this, {.Bounds = {8, 8, 200, 490}, .Count = 9, .RowHeight = 54}};
  TPageControl PageControl1{*this, {.Bounds = {216, 8, 402, 490}}};
  TPage TabSheet1{*this, PageControl1};
  TPage TabSheet2{*this, PageControl1};
  TPage TabSheet3{*this, PageControl1};
  TPage TabSheet4{*this, PageControl1};
  TPage TabSheet5{*this, PageControl1};
  TPage TabSheet6{*this, PageControl1};
  TPage TabSheet7{*this, PageControl1};
  TPage TabSheet8{*this, PageControl1};
  TPage TabSheet9{*this, PageControl1};

  // Single key
  TLabel lblName1{*this, {.Bounds = {12, 14, 376, 15}, .Parent = &TabSheet1}};
  TEdit Name1{*this, {.Bounds = {12, 32, 376, 21}, .MaxLength = 50, .Parent = &TabSheet1}};
  TLabel lblKey1{*this, {.Bounds = {12, 68, 376, 15}, .Parent = &TabSheet1}};
  TShortcutInput ShortcutInput1{*this, {.Bounds = {12, 86, 376, 0}, .Parent = &TabSheet1}};
  TLabel lblRepeat1{*this, {.Bounds = RepeatLabelBounds, .Parent = &TabSheet1}};
  TComboBox Repeat1{*this, {.Bounds = RepeatBounds, .Parent = &TabSheet1}};
  TLabel lblDelay1{*this, {.Bounds = DelayLabelBounds, .Parent = &TabSheet1}};
  TEdit Delay1{*this, {.Bounds = DelayBounds, .DigitsOnly = true, .Parent = &TabSheet1}};
  TUpDown DelayUpdown1{*this, Delay1, DelayRange};
  TGraphicsSpeedButton btnAdvancedOptions1{*this, {.Bounds = AdvancedBounds, .Parent = &TabSheet1}};

  // Multi-key
  TLabel lblName2{*this, {.Bounds = {12, 14, 376, 15}, .Parent = &TabSheet2}};
  TEdit Name2{*this, {.Bounds = {12, 32, 376, 21}, .MaxLength = 50, .Parent = &TabSheet2}};
  TImageListView ImageListView2{*this, {.Bounds = EventListBounds, .ItemHeight = 36,
                                        .CustomDrawItem = OwnerPaintsRows(), .Parent = &TabSheet2}};
  TLinkSpeedButton btnTimer2{*this, {.Bounds = {0, 0, 60, 18}, .Parent = &ImageListView2}};
  TGraphicsSpeedButton btnDeleteEvent2{*this, {.Bounds = {0, 0, 28, 28}, .Parent = &ImageListView2}};
  TButton btnRecord2{*this, {.Bounds = RecordBounds, .Parent = &TabSheet2}};
  TButton btnOptions2{*this, {.Bounds = OptionsBounds, .Parent = &TabSheet2}};
  TLabel lblRepeat2{*this, {.Bounds = RepeatLabelBounds, .Parent = &TabSheet2}};
  TComboBox Repeat2{*this, {.Bounds = RepeatBounds, .Parent = &TabSheet2}};
  TLabel lblDelay2{*this, {.Bounds = DelayLabelBounds, .Parent = &TabSheet2}};
  TEdit Delay2{*this, {.Bounds = DelayBounds, .DigitsOnly = true, .Parent = &TabSheet2}};
  TUpDown DelayUpdown2{*this, Delay2, DelayRange};
  TGraphicsSpeedButton btnAdvancedOptions2{*this, {.Bounds = AdvancedBounds, .Parent = &TabSheet2}};

  // Mouse function: the labels first, so that the radio buttons form one group.
  TLabel Label1Group3{*this, {.Bounds = Heading(0, 0), .Parent = &TabSheet3}};
  TLabel Label2Group3{*this, {.Bounds = Heading(1, 3), .Parent = &TabSheet3}};
  TRadioButton LeftButton3{*this, {.Bounds = Radio(0, 0, 0), .GroupStart = true, .Checked = true, .Parent = &TabSheet3}};
  TRadioButton RightButton3{*this, {.Bounds = Radio(0, 1, 0), .Parent = &TabSheet3}};
  TRadioButton CenterButton2{*this, {.Bounds = Radio(0, 0, 1), .Parent = &TabSheet3}};
  TRadioButton DbClickButton3{*this, {.Bounds = Radio(0, 1, 1), .Parent = &TabSheet3}};
  TRadioButton ForwardButton3{*this, {.Bounds = Radio(0, 0, 2), .Parent = &TabSheet3}};
  TRadioButton BackButton3{*this, {.Bounds = Radio(0, 1, 2), .Parent = &TabSheet3}};
  TRadioButton ScrollUpButton3{*this, {.Bounds = Radio(1, 0, 3), .Parent = &TabSheet3}};
  TRadioButton ScrollDownButton3{*this, {.Bounds = Radio(1, 1, 3), .Parent = &TabSheet3}};
  TRadioButton ScrollLeftButton3{*this, {.Bounds = Radio(1, 0, 4), .Parent = &TabSheet3}};
  TRadioButton ScrollRightButton3{*this, {.Bounds = Radio(1, 1, 4), .Parent = &TabSheet3}};
  TLabel lblRepeat3{*this, {.Bounds = RepeatLabelBounds, .Parent = &TabSheet3}};
  TComboBox Repeat3{*this, {.Bounds = RepeatBounds, .Parent = &TabSheet3}};
  TLabel lblDelay3{*this, {.Bounds = DelayLabelBounds, .Parent = &TabSheet3}};
  TEdit Delay3{*this, {.Bounds = DelayBounds, .DigitsOnly = true, .Parent = &TabSheet3}};
  TUpDown DelayUpDown3{*this, Delay3, DelayRange};
  TGraphicsSpeedButton btnAdvancedOptions3{*this, {.Bounds = AdvancedBounds, .Parent = &TabSheet3}};

  // Text
  TLabel lblName4{*this, {.Bounds = {12, 14, 376, 15}, .Parent = &TabSheet4}};
  TEdit Name4{*this, {.Bounds = {12, 32, 376, 21}, .MaxLength = 50, .Parent = &TabSheet4}};
  TMemo Text4{*this, {.Bounds = {12, 68, 376, 262}, .MaxLength = 1000, .Parent = &TabSheet4}};
  TCheckBox cbxDelayChar4{*this, {.Bounds = {12, 345, 160, 17}, .Parent = &TabSheet4}};
  TEdit DelayCharEdit4{*this, {.Bounds = {176, 343, 90, 21}, .DigitsOnly = true, .Parent = &TabSheet4}};
  TUpDown DelayCharUpdown4{*this, DelayCharEdit4, {.Min = 10, .Max = 1000, .Position = 100}};
  TLabel lblDelayCharEdit4{*this, {.Bounds = {272, 346, 116, 15}, .Parent = &TabSheet4}};
  TLabel lblRepeat4{*this, {.Bounds = RepeatLabelBounds, .Parent = &TabSheet4}};
  TComboBox Repeat4{*this, {.Bounds = RepeatBounds, .Parent = &TabSheet4}};
  TLabel lblDelay4{*this, {.Bounds = DelayLabelBounds, .Parent = &TabSheet4}};
  TEdit Delay4{*this, {.Bounds = DelayBounds, .DigitsOnly = true, .Parent = &TabSheet4}};
  TUpDown DelayUpDown4{*this, Delay4, DelayRange};
  TGraphicsSpeedButton btnAdvancedOptions4{*this, {.Bounds = AdvancedBounds, .Parent = &TabSheet4}};

  // Playback
  TLabel lblName5{*this, {.Bounds = {12, 14, 376, 15}, .Parent = &TabSheet5}};
  TEdit Name5{*this, {.Bounds = {12, 32, 376, 21}, .MaxLength = 50, .Parent = &TabSheet5}};
  TImageListView ImageListView5{*this, {.Bounds = EventListBounds, .ItemHeight = 36,
                                        .CustomDrawItem = OwnerPaintsRows(), .Parent = &TabSheet5}};
  TLinkSpeedButton btnTimer5{*this, {.Bounds = {0, 0, 60, 18}, .Parent = &ImageListView5}};
  TGraphicsSpeedButton btnDeleteEvent5{*this, {.Bounds = {0, 0, 28, 28}, .Parent = &ImageListView5}};
  TButton btnRecord5{*this, {.Bounds = RecordBounds, .Parent = &TabSheet5}};
  TButton btnOptions5{*this, {.Bounds = OptionsBounds, .Parent = &TabSheet5}};
  TLabel lblRepeat5{*this, {.Bounds = RepeatLabelBounds, .Parent = &TabSheet5}};
  TComboBox Repeat5{*this, {.Bounds = RepeatBounds, .Parent = &TabSheet5}};
  TLabel lblDelay5{*this, {.Bounds = DelayLabelBounds, .Parent = &TabSheet5}};
  TEdit Delay5{*this, {.Bounds = DelayBounds, .DigitsOnly = true, .Parent = &TabSheet5}};
  TUpDown DelayUpDown5{*this, Delay5, DelayRange};
  TGraphicsSpeedButton btnAdvancedOptions5{*this, {.Bounds = AdvancedBounds, .Parent = &TabSheet5}};

  // Shortcut
  TLabel lblName6{*this, {.Bounds = {12, 14, 376, 15}, .Parent = &TabSheet6}};
  TEdit Name6{*this, {.Bounds = {12, 32, 376, 21}, .MaxLength = 50, .Parent = &TabSheet6}};
  TLabel lblCommandLine6{*this, {.Bounds = {12, 68, 376, 15}, .Parent = &TabSheet6}};
  TEdit CommandLine6{*this, {.Bounds = {12, 86, 336, 21}, .Parent = &TabSheet6}};
  TButton btnBrowse6{*this, {.Bounds = {354, 85, 34, 23}, .Text = u"...", .Parent = &TabSheet6}};
  TLabel lblDirectory6{*this, {.Bounds = {12, 122, 376, 15}, .Parent = &TabSheet6}};
  TEdit Directory6{*this, {.Bounds = {12, 140, 336, 21}, .Parent = &TabSheet6}};
  TButton btnSelectDir6{*this, {.Bounds = {354, 139, 34, 23}, .Text = u"...", .Parent = &TabSheet6}};

  // Hotkey function: labels first, as on the mouse page.
  TLabel lblWindow7{*this, {.Bounds = Heading(0, 0), .Parent = &TabSheet7}};
  TLabel lblZoom7{*this, {.Bounds = Heading(1, 3), .Parent = &TabSheet7}};
  TLabel lblEdit7{*this, {.Bounds = Heading(2, 5), .Parent = &TabSheet7}};
  TRadioButton CloseWindow7{*this, {.Bounds = Radio(0, 0, 0), .GroupStart = true, .Checked = true, .Parent = &TabSheet7}};
  TRadioButton Maximized7{*this, {.Bounds = Radio(0, 1, 0), .Parent = &TabSheet7}};
  TRadioButton Minimized7{*this, {.Bounds = Radio(0, 0, 1), .Parent = &TabSheet7}};
  TRadioButton Desktop7{*this, {.Bounds = Radio(0, 1, 1), .Parent = &TabSheet7}};
  TRadioButton NextTable7{*this, {.Bounds = Radio(0, 0, 2), .Parent = &TabSheet7}};
  TRadioButton PreTable7{*this, {.Bounds = Radio(0, 1, 2), .Parent = &TabSheet7}};
  TRadioButton ZommIn7{*this, {.Bounds = Radio(1, 0, 3), .Parent = &TabSheet7}};
  TRadioButton ZommOut7{*this, {.Bounds = Radio(1, 1, 3), .Parent = &TabSheet7}};
  TRadioButton Zoom7{*this, {.Bounds = Radio(1, 0, 4), .Parent = &TabSheet7}};
  TRadioButton Copy7{*this, {.Bounds = Radio(2, 0, 5), .Parent = &TabSheet7}};
  TRadioButton Cut7{*this, {.Bounds = Radio(2, 1, 5), .Parent = &TabSheet7}};
  TRadioButton Paste7{*this, {.Bounds = Radio(2, 0, 6), .Parent = &TabSheet7}};
  TRadioButton Undo7{*this, {.Bounds = Radio(2, 1, 6), .Parent = &TabSheet7}};
  TRadioButton Redo7{*this, {.Bounds = Radio(2, 0, 7), .Parent = &TabSheet7}};

  // Function: labels first.
  TLabel lblMedia8{*this, {.Bounds = Heading(0, 0), .Parent = &TabSheet8}};
  TLabel lblOther8{*this, {.Bounds = Heading(1, 4), .Parent = &TabSheet8}};
  TRadioButton PlayPause8{*this, {.Bounds = Radio(0, 0, 0), .GroupStart = true, .Checked = true, .Parent = &TabSheet8}};
  TRadioButton Stop8{*this, {.Bounds = Radio(0, 1, 0), .Parent = &TabSheet8}};
  TRadioButton Prev8{*this, {.Bounds = Radio(0, 0, 1), .Parent = &TabSheet8}};
  TRadioButton Next8{*this, {.Bounds = Radio(0, 1, 1), .Parent = &TabSheet8}};
  TRadioButton VolumeInc8{*this, {.Bounds = Radio(0, 0, 2), .Parent = &TabSheet8}};
  TRadioButton VolumeDec8{*this, {.Bounds = Radio(0, 1, 2), .Parent = &TabSheet8}};
  TRadioButton Mute8{*this, {.Bounds = Radio(0, 0, 3), .Parent = &TabSheet8}};
  TRadioButton EMail8{*this, {.Bounds = Radio(1, 0, 4), .Parent = &TabSheet8}};
  TRadioButton Browser8{*this, {.Bounds = Radio(1, 1, 4), .Parent = &TabSheet8}};
  TRadioButton Mplayer8{*this, {.Bounds = Radio(1, 0, 5), .Parent = &TabSheet8}};
  TRadioButton Calculators8{*this, {.Bounds = Radio(1, 1, 5), .Parent = &TabSheet8}};
  TRadioButton Home8{*this, {.Bounds = Radio(1, 0, 6), .Parent = &TabSheet8}};

  TButton btnOK{*this, {.Bounds = {462, 518, 75, 25}, .Default = true}};
  TButton btnCancel{*this, {.Bounds = {543, 518, 75, 25}, .Cancel = true}};

  // The event lists' menu: miTimer, a separator, miDelete.
  TPopupMenu PopupMenu1{Handle()};

  static constexpr SIZE ItemClientSize{626, 554};

protected:
  bool HandleMessage(UINT Message, WPARAM wParam, LPARAM lParam, LRESULT& Result) override;

private:
  // Page layout, at 96 DPI in the page.
  static constexpr int RepeatTop = 426;
  static constexpr TBounds RepeatLabelBounds{12, RepeatTop, 200, 15};
  static constexpr TBounds RepeatBounds{12, RepeatTop + 18, 200, 21};
  static constexpr TBounds DelayLabelBounds{224, RepeatTop, 120, 15};
  static constexpr TBounds DelayBounds{224, RepeatTop + 18, 120, 21};
  static constexpr TBounds AdvancedBounds{356, RepeatTop + 15, 28, 26};
  static constexpr TUpDownArgs DelayRange{.Min = 25, .Max = 100'000'000, .Position = 500, .Increment = 1};
  static constexpr TBounds EventListBounds{12, 68, 376, 300};
  static constexpr TBounds RecordBounds{12, 378, 184, 27};
  static constexpr TBounds OptionsBounds{204, 378, 184, 27};
  static constexpr int RadioTop = 40;
  static constexpr int RadioStep = 26;
  // A radio button in one of two columns; Row counts from the page's first row of buttons,
  // Group adds the gap under each group's heading.
  static constexpr int GroupGap = 32;
  static constexpr TBounds Radio(int Group, int Column, int Row) {
    return {28 + Column * 186, RadioTop + Row * RadioStep + Group * GroupGap, 176, 17};
  }
  // The heading over a group whose buttons start at Row.
  static constexpr TBounds Heading(int Group, int Row) {
    return {12, RadioTop + Row * RadioStep + Group * GroupGap - 24, 376, 15};
  }

  // One of the five pages with a repeat choice.
  struct TRepeatGroup {
    TLabel& lblRepeat;
    TComboBox& Repeat;
    TLabel& lblDelay;
    TEdit& DelayEdit;
    TUpDown& Delay;
    TGraphicsSpeedButton& Advanced;
    bool AdvancedNeedsRepeat;  // the send mode matters only to a repeating item
  };
  // An event-list page.
  struct TEventPage {
    TCommandKind Kind;
    TItemEventList& Events;
    TImageListView& List;
    TButton& Record;
    TButton& Options;
  };

  void FormCreate();
  void WireEvents();
  void WireEventPage(const TEventPage& Page);
  void CenterOver(HWND Window);
  void Load(bool IsDefaultProfile, THookItem& Item);
  void LoadRepeat(TCommandKind Kind, const THookItem& Item);
  void ApplyRepeat(TCommandKind Kind);
  const TRepeatGroup* RepeatGroup(TCommandKind Kind) const;
  TEdit& NameEdit(TCommandKind Kind);
  HWND RadioPage(TCommandKind Kind) const;

  // Change handlers
  void CheckOK();
  void UpdownClick();
  void UpdateRepeatControls();
  void cbxDelayChar4Click();
  void ListBoxMainClick();
  void btnAdvancedOptionsClick();
  void btnBrowse6Click();
  void btnSelectDir6Click();
  void SetOK() { btnOK.SetEnabled(IsPageComplete()); }

  // Event lists
  void EditDelay(const TEventPage& Page, int Index);
  void DeleteEvent(const TEventPage& Page);
  void RecordEvents(const TEventPage& Page);
  void ShowRecordOptions(const TEventPage& Page);
  const TEventPage* ShownEventPage();

  // Closing
  void btnOKClick();
  void btnCancelClick();
  bool FormCloseQuery(TModalResult& Result);
  bool WheelFocuses(POINT ScreenPoint);

  void DrawKindRow(int Kind, HDC DC, const RECT& Rect, bool Selected) const;

  THookDispatcher& FDispatcher;
  TPlatform& FPlatform;
  TConfigures& FSettings;
  TMessageBox FMessageBox;
  THookItem* FItem = nullptr;
  std::unique_ptr<THookItem> FNewItem;  // the item, while it is new and ours
  bool FLoading = true;  // until the first show: loading is no change
  TSendMode FMode = TSendMode::InputQueue;
  TModalResult FResult = TModalResult::None;
  TItemEventList FEvents2{ImageListView2, btnTimer2, btnDeleteEvent2};
  TItemEventList FEvents5{ImageListView5, btnTimer5, btnDeleteEvent5};
  std::vector<TRepeatGroup> FRepeatGroups;
  std::vector<TEventPage> FEventPages;
};
