#include "ui/ItemEdit.h"

#include <algorithm>

#include "controls/RowPaint.h"
#include "ui/RecordingWindow.h"
#include "ui/KeySequenceOptions.h"
#include "ui/TrackOptions.h"
#include "resources/win32/ImageResource.h"
#include "resources/Language.h"
#include "ui/AdvancedOptions.h"
#include "ui/ItemTimer.h"
#include "forms/Barrier.h"
#include "forms/FileDialogs.h"
#include "forms/FormStyle.h"
#include "forms/Radio.h"

namespace {

using enum TCommandKind;

// The kinds whose page has the repeat group (and the send mode with it).
bool Repeats(TCommandKind Kind) {
  return Kind == SingleKey || Kind == KeySequence || Kind == MouseFunction || Kind == Text || Kind == Playback;
}
// The kinds whose page has a name box.
bool HasOwnName(TCommandKind Kind) {
  return Kind == SingleKey || Kind == KeySequence || Kind == Text || Kind == Playback || Kind == Shortcut;
}

// The radio buttons of each radio page, for numbers read from a file.
constexpr int MouseFunctions = 10, HotkeyFunctions = 14, MediaFunctions = 12;

// A "Yes", "No", "Cancel" question.
constexpr uint32_t AskSave = MB_YESNOCANCEL | MB_ICONQUESTION;

}  // namespace

TfrmItem::TfrmItem(HWND MainWindow, THookDispatcher& Dispatcher, TPlatform& Platform, TConfigures& Settings,
                   TMessageBox MessageBox)
    : TForm({.Caption = std::u16string(ProductTitle), .ClientSize = ItemClientSize, .TaskbarButton = true}),
      FDispatcher(Dispatcher),
      FPlatform(Platform),
      FSettings(Settings),
      FMessageBox(std::move(MessageBox)),
      FRepeatGroups{{lblRepeat1, Repeat1, lblDelay1, Delay1, DelayUpdown1, btnAdvancedOptions1, true},
                    {lblRepeat2, Repeat2, lblDelay2, Delay2, DelayUpdown2, btnAdvancedOptions2, false},
                    {lblRepeat3, Repeat3, lblDelay3, Delay3, DelayUpDown3, btnAdvancedOptions3, true},
                    {lblRepeat4, Repeat4, lblDelay4, Delay4, DelayUpDown4, btnAdvancedOptions4, false},
                    {lblRepeat5, Repeat5, lblDelay5, Delay5, DelayUpDown5, btnAdvancedOptions5, false}},
      FEventPages{{KeySequence, FEvents2, ImageListView2, btnRecord2, btnOptions2},
                  {Playback, FEvents5, ImageListView5, btnRecord5, btnOptions5}} {
  ChooseFile6 = [this]() -> std::optional<std::u16string> {
    const std::vector<std::u16string> files = OpenFilesDialog(Handle(), u"*.*|*.*", false);
    if (files.empty()) return std::nullopt;
    return files.front();
  };
  ChooseFolder6 = [this] { return ChooseFolderDialog(Handle()); };
  FormCreate();
  WireEvents();
  if (MainWindow != nullptr) CenterOver(MainWindow);
}

TfrmItem::~TfrmItem() {
  Guarded([this] {
    if (OnEnd) OnEnd(FResult == TModalResult::OK, std::move(FNewItem));
  });
}

void TfrmItem::FormCreate() {
  SetClientSize(ItemClientSize.cx, ItemClientSize.cy);
  SetCaption(ProductTitle);
  btnOK.SetText(LookupText(u"OK"));
  btnCancel.SetText(LookupText(u"Cancel"));
  SetRadioCaptions(TabSheet3.Handle(), LookupList(u"MOUSE_NAMES"));
  SetRadioCaptions(TabSheet7.Handle(), LookupList(u"HOTKEY_NAMES"));
  SetRadioCaptions(TabSheet8.Handle(), LookupList(u"FUNCTION_NAMES"));
  for (TLabel* name : {&lblName1, &lblName2, &lblName4, &lblName5, &lblName6}) name->SetText(LookupText(u"Name"));
  lblKey1.SetText(LookupText(u"Keystroke"));
  Label1Group3.SetText(LookupText(u"Button Functions"));
  Label2Group3.SetText(LookupText(u"Scroll Functions"));
  cbxDelayChar4.SetText(LookupText(u"Delay Char"));
  lblDelayCharEdit4.SetText(LookupText(u"Milliseconds"));
  lblCommandLine6.SetText(LookupText(u"Input Command Line"));
  lblDirectory6.SetText(LookupText(u"Directory"));
  lblWindow7.SetText(LookupText(u"Window Commands"));
  lblZoom7.SetText(LookupText(u"Zoom Commands"));
  lblEdit7.SetText(LookupText(u"Editing Commands"));
  lblMedia8.SetText(LookupText(u"Media Commands"));
  lblOther8.SetText(LookupText(u"Other Functions"));
  const std::vector<std::u16string>& repeats = LookupList(u"ACTION_REPEAT_DESC");
  const TImageResources& images = Images();
  for (const TRepeatGroup& group : FRepeatGroups) {
    group.lblRepeat.SetText(LookupText(u"Repeat Options"));
    group.lblDelay.SetText(LookupText(u"Delay"));
    group.Repeat.SetItems(repeats);
    group.Repeat.SetItemIndex(0);
    group.Advanced.SetImage(&images.Image(TImage::AdvancedOptions));
    group.Advanced.SetDisableImage(&images.AdvancedOptionsGrey());
  }
  for (const TEventPage& page : FEventPages) {
    page.Record.SetText(LookupText(u"Start Recording"));
    page.Options.SetText(LookupText(u"Recording Options"));
  }
  for (TGraphicsSpeedButton* remove : {&btnDeleteEvent2, &btnDeleteEvent5}) {
    remove->SetImage(&images.Image(TImage::Delete));
    remove->SetHint(u"Delete this item");
  }
  for (TLinkSpeedButton* timer : {&btnTimer2, &btnTimer5}) timer->SetHint(u"Modify the delay time");
  PopupMenu1.Items.Add(LookupText(u"Modify Time"), [this] {
    if (const TEventPage* page = ShownEventPage(); page != nullptr && page->List.GetSelected() >= 0) {
      EditDelay(*page, page->List.GetSelected());
    }
  }).Default = true;
  PopupMenu1.Items.AddSeparator();
  PopupMenu1.Items.Add(LookupText(u"Delete"), [this] {
    if (const TEventPage* page = ShownEventPage()) DeleteEvent(*page);
  });
  ListBoxMain.SetItemIndex(-1);
  btnOK.SetEnabled(false);
  UpdateRepeatControls();
}

void TfrmItem::WireEvents() {
  ShortcutInput1.CaptureHotkeys(FDispatcher, FPlatform);
  ShortcutInput1.OnHotkey = [this](TShortcutInput&, TKeyUtil Code) {
    if (!FLoading) btnOK.SetEnabled(Code.IsValid());
  };
  for (TCustomEdit* edit : std::initializer_list<TCustomEdit*>{&Name1, &Name2, &Name4, &Name5, &Name6, &Text4,
                                                               &CommandLine6, &Directory6, &DelayCharEdit4}) {
    edit->OnChange = [this] { CheckOK(); };
  }
  for (const TRepeatGroup& group : FRepeatGroups) {
    group.Repeat.OnChange = [this] { CheckOK(); };
    group.DelayEdit.OnChange = [this] { CheckOK(); };
    group.Delay.OnClick = [this] { UpdownClick(); };
    group.Advanced.OnClick = [this] { btnAdvancedOptionsClick(); };
  }
  DelayCharUpdown4.OnClick = [this] { UpdownClick(); };
  for (const TCommandKind kind : {MouseFunction, HotkeyFunction, MediaFunction}) {
    for (HWND child = GetWindow(RadioPage(kind), GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
      if (auto* radio = dynamic_cast<TRadioButton*>(TControl::FromHandle(child))) radio->OnClick = [this] { CheckOK(); };
    }
  }
  cbxDelayChar4.OnClick = [this] { cbxDelayChar4Click(); };
  ListBoxMain.OnChange = [this] { ListBoxMainClick(); };
  ListBoxMain.OnDrawItem = [this](int Index, HDC DC, const RECT& Rect, bool Selected, bool) {
    DrawKindRow(Index, DC, Rect, Selected);
  };
  PageControl1.OnChange = [this] { CheckOK(); };
  btnBrowse6.OnClick = [this] { btnBrowse6Click(); };
  btnSelectDir6.OnClick = [this] { btnSelectDir6Click(); };
  for (const TEventPage& page : FEventPages) WireEventPage(page);
  btnOK.OnClick = [this] { btnOKClick(); };
  btnCancel.OnClick = [this] { btnCancelClick(); };
  OnCloseQuery = [this](TModalResult& Result) { return FormCloseQuery(Result); };
  SetFreeOnClose(true);
  OnMouseWheel = [this](POINT Point, int) { return WheelFocuses(Point); };
}

void TfrmItem::WireEventPage(const TEventPage& Page) {
  Page.Events.OnEditDelay = [this, &Page](int Index) { EditDelay(Page, Index); };
  Page.Events.OnDeleted = [this, &Page] { btnOK.SetEnabled(Page.Events.Count() > 0); };
  Page.List.OnShowMenu = [this](int Index, POINT Point) {
    if (Index >= 0) PopupMenu1.Popup(Point);
  };
  Page.Record.OnClick = [this, &Page] { RecordEvents(Page); };
  Page.Options.OnClick = [this, &Page] { ShowRecordOptions(Page); };
}

void TfrmItem::CenterOver(HWND Window) {
  RECT around{}, own{};
  GetWindowRect(Window, &around);
  GetWindowRect(Handle(), &own);
  SetPosition(around.left + ((around.right - around.left) - (own.right - own.left)) / 2,
              around.top + ((around.bottom - around.top) - (own.bottom - own.top)) / 2);
}

// ---- loading ----

void TfrmItem::InitForm(bool IsDefaultProfile, THookItem& Item) { Load(IsDefaultProfile, Item); }

void TfrmItem::InitForm(bool IsDefaultProfile, std::unique_ptr<THookItem> NewItem) {
  FNewItem = std::move(NewItem);
  Load(IsDefaultProfile, *FNewItem);
}

void TfrmItem::Load(bool IsDefaultProfile, THookItem& Item) {
  for (const TRepeatGroup& group : FRepeatGroups) group.Advanced.SetVisible(!IsDefaultProfile);
  FItem = &Item;
  FMode = Item.m_Mode;
  const TCommandKind kind = Item.m_Command.m_Type;
  ListBoxMain.SetItemIndex(static_cast<int>(KindIndex(kind)));
  PageControl1.SetActivePageIndex(static_cast<int>(KindIndex(kind)));
  const TCommand& command = Item.m_Command;
  switch (kind) {
    case SingleKey:
      ShortcutInput1.StoreHotKey(static_cast<uint32_t>(command.m_Data));
      ShortcutInput1.SetDescText(TKeyUtil(static_cast<uint32_t>(command.m_Data)).ToString());
      break;
    case KeySequence:
      FEvents2.Load(command.m_Input.get());
      break;
    case Text:
      if (command.m_Text) {
        Text4.SetText(command.m_Text->m_Text);
        cbxDelayChar4.SetChecked(command.m_Text->m_DelayChar);
        DelayCharUpdown4.SetPosition(static_cast<int>(command.m_Text->m_Delay));
      }
      break;
    case Playback:
      FEvents5.Load(command.m_Input.get());
      break;
    case Shortcut:
      if (command.m_ShortCut) {
        CommandLine6.SetText(command.m_ShortCut->m_Application);
        Directory6.SetText(command.m_ShortCut->m_Directory);
      }
      break;
    case MouseFunction:
    case HotkeyFunction:
    case MediaFunction: {
      // A number no button stands for (a damaged file) keeps the first one ticked.
      const int count = kind == MouseFunction ? MouseFunctions : kind == HotkeyFunction ? HotkeyFunctions : MediaFunctions;
      if (command.m_Data < static_cast<std::uintptr_t>(count)) SetRadioIndex(RadioPage(kind), static_cast<int>(command.m_Data));
      break;
    }
    case Block:
      break;
  }
  if (HasOwnName(kind)) NameEdit(kind).SetText(Item.m_Name);
  LoadRepeat(kind, Item);
  cbxDelayChar4Click();
  UpdateRepeatControls();
}

void TfrmItem::LoadRepeat(TCommandKind Kind, const THookItem& Item) {
  const TRepeatGroup* group = RepeatGroup(Kind);
  if (group == nullptr) return;
  group->Repeat.SetItemIndex(static_cast<int>(KindIndex(Item.m_Repeat)));
  group->Delay.SetPosition(Item.m_Delay);
}

const TfrmItem::TRepeatGroup* TfrmItem::RepeatGroup(TCommandKind Kind) const {
  if (!Repeats(Kind)) return nullptr;
  return &FRepeatGroups[KindIndex(Kind)];
}

TEdit& TfrmItem::NameEdit(TCommandKind Kind) {
  switch (Kind) {
    case SingleKey: return Name1;
    case KeySequence: return Name2;
    case Text: return Name4;
    case Playback: return Name5;
    default: return Name6;
  }
}

HWND TfrmItem::RadioPage(TCommandKind Kind) const {
  return Kind == MouseFunction ? TabSheet3.Handle() : Kind == HotkeyFunction ? TabSheet7.Handle() : TabSheet8.Handle();
}

// ---- the rules ----

bool TfrmItem::IsPageComplete() const {
  const std::optional<TCommandKind> chosen = ChosenKind();
  if (!chosen) return false;
  switch (*chosen) {
    case SingleKey: return ShortcutInput1.HotKey().IsValid();
    case KeySequence: return FEvents2.Count() > 0;
    case Text: return !Text4.Text().empty();
    case Playback: return FEvents5.Count() > 0;
    case Shortcut: return !CommandLine6.Text().empty();
    case MouseFunction:
    case HotkeyFunction:
    case MediaFunction:
    case Block: return true;
  }
  return false;
}

void TfrmItem::CheckOK() {
  if (FLoading) return;
  SetOK();
  UpdateRepeatControls();
}

void TfrmItem::UpdownClick() {
  if (!FLoading) SetOK();
}

void TfrmItem::UpdateRepeatControls() {
  for (const TRepeatGroup& group : FRepeatGroups) {
    const bool repeats = group.Repeat.ItemIndex() > 0;
    group.Delay.SetEnabled(repeats);
    group.DelayEdit.SetEnabled(repeats);
    group.Advanced.SetEnabled(!group.AdvancedNeedsRepeat || repeats);
  }
}

void TfrmItem::cbxDelayChar4Click() {
  const bool ticked = cbxDelayChar4.Checked();
  DelayCharEdit4.SetEnabled(ticked);
  DelayCharUpdown4.SetEnabled(ticked);
  lblDelayCharEdit4.SetEnabled(ticked);
  CheckOK();
}

void TfrmItem::ListBoxMainClick() {
  PageControl1.SetActivePageIndex(ListBoxMain.ItemIndex());
  btnOK.SetEnabled(IsPageComplete());
}

void TfrmItem::btnAdvancedOptionsClick() {
  TfrmAdvanced dialog(Handle());
  dialog.CenterOver(PageControl1.Handle());
  dialog.SetMode(FMode);
  dialog.ShowModal();
  const TSendMode mode = dialog.GetMode();  // whatever closed it
  // A new mode is a change like any other, so that OK can keep it.
  if (mode != FMode) {
    FMode = mode;
    CheckOK();
  }
}

void TfrmItem::btnBrowse6Click() {
  if (const std::optional<std::u16string> file = ChooseFile6()) CommandLine6.SetText(*file);
}

void TfrmItem::btnSelectDir6Click() {
  if (const std::optional<std::u16string> folder = ChooseFolder6()) Directory6.SetText(*folder);
}

// ---- writing ----

void TfrmItem::ApplyRepeat(TCommandKind Kind) {
  const TRepeatGroup& group = *RepeatGroup(Kind);
  FItem->m_Repeat = RepeatFromFile(group.Repeat.ItemIndex()).value_or(TRepeat::Once);
  FItem->m_Delay = group.Delay.Position();
  FItem->m_Mode = FMode;
}

void TfrmItem::ApplyToItem() {
  if (FItem == nullptr) return;
  const std::optional<TCommandKind> chosen = ChosenKind();
  if (!chosen) return;
  const TCommandKind kind = *chosen;
  FItem->ReleaseAll();
  TCommand& command = FItem->m_Command;
  command.m_Type = kind;
  switch (kind) {
    case SingleKey:
      command.m_Data = ShortcutInput1.HotKey().m_Value;
      break;
    case KeySequence:
      command.m_Input = FEvents2.Take();
      break;
    case Text:
      command.m_Text = std::make_unique<TCommandText>(TCommandText{
          .m_DelayChar = cbxDelayChar4.Checked(),
          .m_Delay = static_cast<uint32_t>(DelayCharUpdown4.Position()),
          .m_Text = Text4.Text()});
      break;
    case Playback:
      command.m_Input = FEvents5.Take();
      break;
    case Shortcut:
      command.m_ShortCut = std::make_unique<TCommandShortcut>(TCommandShortcut{CommandLine6.Text(), Directory6.Text()});
      break;
    case MouseFunction:
    case HotkeyFunction:
    case MediaFunction:
      command.m_Data = static_cast<std::uintptr_t>(std::max(GetRadioIndex(RadioPage(kind)), 0));
      break;
    case Block:
      return;  // name, repeat, delay and mode stay
  }
  if (Repeats(kind)) {
    FItem->m_Name = kind == MouseFunction ? std::u16string() : NameEdit(kind).Text();
    ApplyRepeat(kind);
    return;
  }
  // Shortcut and function kinds neither repeat nor have a send mode; the delay stays.
  FItem->m_Name = kind == Shortcut ? Name6.Text() : std::u16string();
  FItem->m_Repeat = TRepeat::Once;
  FItem->m_Mode = TSendMode::InputQueue;
}

// ---- event lists ----

const TfrmItem::TEventPage* TfrmItem::ShownEventPage() {
  const std::optional<TCommandKind> shown = CommandKindFromFile(PageControl1.ActivePageIndex());
  if (shown == KeySequence) return &FEventPages[0];
  if (shown == Playback) return &FEventPages[1];
  return nullptr;
}

void TfrmItem::OnTimerChanged(int Index, int NewTime) {
  const TEventPage* page = ShownEventPage();
  if (page == nullptr) return;
  page->Events.SetDelay(Index, NewTime);
  btnOK.SetEnabled(page->Events.Count() > 0);
}

void TfrmItem::EditDelay(const TEventPage& Page, int Index) {
  const TCommandInput& events = Page.Events.Input();
  if (Index < 0 || Index >= events.FCount) return;
  const int start = Index == 0 ? 0 : static_cast<int>(events.Get(Index - 1)->m_Time);
  TfrmItemTimer popup(Handle());
  RECT row = Page.List.GetItemRect(Index);
  MapWindowPoints(Page.List.Handle(), nullptr, reinterpret_cast<POINT*>(&row), 2);
  popup.PlaceUnder(row);
  popup.InitForm(Index, start, events.GetDelay(Index));
  popup.OnTimerChanged = [this](int32_t Changed, int32_t NewTime) { OnTimerChanged(Changed, NewTime); };
  popup.ShowModal();
}

void TfrmItem::DeleteEvent(const TEventPage& Page) {
  Page.Events.DeleteSelected();
  btnOK.SetEnabled(Page.Events.Count() > 0);
}

void TfrmItem::RecordEvents(const TEventPage& Page) {
  RECT button{};
  GetWindowRect(Page.Record.Handle(), &button);
  TfrmActionRecorder recorder(Handle(), button, FDispatcher, FSettings, FMessageBox);
  Page.Events.Clear();
  Page.Events.SetRecording(true);
  recorder.OnRecorded = [&Page](int32_t Count) { Page.Events.ShowRecorded(Count); };
  const TModalResult result =
      recorder.Record(Page.Kind == KeySequence ? TRecordMode::MultiKey : TRecordMode::Track, Page.Events.Events());
  Page.Events.SetRecording(false);
  if (result != TModalResult::OK) {
    // Back to what the item holds: earlier unsaved edits of this list are gone too.
    Page.Events.Load(FItem != nullptr && FItem->m_Command.m_Type == Page.Kind ? FItem->m_Command.m_Input.get() : nullptr);
  }
  btnOK.SetEnabled(Page.Events.Count() > 0);
}

void TfrmItem::ShowRecordOptions(const TEventPage& Page) {
  if (Page.Kind == KeySequence) {
    TfrmKeySequenceOptions dialog(Handle(), FSettings);
    dialog.ShowModal();
  } else {
    TfrmRecordOptions dialog(Handle(), FSettings, FDispatcher, FPlatform);
    dialog.ShowModal();
  }
}

// ---- closing ----

void TfrmItem::btnOKClick() {
  ApplyToItem();
  FResult = TModalResult::OK;
  Close(TModalResult::OK);
}

void TfrmItem::btnCancelClick() {
  FResult = TModalResult::Cancel;
  Close(TModalResult::Cancel);
}

bool TfrmItem::FormCloseQuery(TModalResult& Result) {
  if (FResult != TModalResult::None || !btnOK.Enabled()) return true;
  switch (FMessageBox(LookupText(u"Save?"), AskSave)) {
    case IDYES:
      ApplyToItem();
      FResult = TModalResult::OK;
      Result = TModalResult::OK;
      return true;
    case IDNO:
      FResult = TModalResult::Cancel;
      Result = TModalResult::Cancel;
      return true;
    default:
      return false;
  }
}

// ---- the window ----

bool TfrmItem::HandleMessage(UINT Message, WPARAM wParam, LPARAM lParam, LRESULT&) {
  if (Message == WM_SHOWWINDOW && wParam != FALSE && lParam == 0) FLoading = false;
  return false;
}

bool TfrmItem::WheelFocuses(POINT ScreenPoint) {
  const auto focusOver = [&](const TControl& Control) {
    RECT client = Control.ClientRect();
    MapWindowPoints(Control.Handle(), nullptr, reinterpret_cast<POINT*>(&client), 2);
    if (!PtInRect(&client, ScreenPoint) || Control.Focused()) return false;
    Control.SetFocus();
    return true;
  };
  if (focusOver(ListBoxMain)) return true;
  const TEventPage* page = ShownEventPage();
  return page != nullptr && focusOver(page->List);
}

void TfrmItem::DrawKindRow(int Kind, HDC DC, const RECT& Rect, bool Selected) const {
  if (!CommandKindFromFile(Kind)) return;
  Gdiplus::Graphics graphics(DC);
  PrepareGraphics(graphics, Dpi());
  const float scale = 96.0f / static_cast<float>(Dpi());
  const float left = static_cast<float>(Rect.left) * scale, top = static_cast<float>(Rect.top) * scale;
  const float width = static_cast<float>(Rect.right - Rect.left) * scale;
  const float height = static_cast<float>(Rect.bottom - Rect.top) * scale;
  if (CurrentFormStyle().Native) {
    // The warm gradient of the chosen kind; the list has filled the others white already.
    if (Selected) {
      Gdiplus::LinearGradientBrush brush(Gdiplus::PointF(0.0f, top - 1.0f), Gdiplus::PointF(0.0f, top + height + 1.0f),
                                         Gdiplus::Color(0xFFFDF1E3), Gdiplus::Color(0xFFFFFDD0));
      const Gdiplus::Color colours[] = {Gdiplus::Color(0xFFFDF1E3), Gdiplus::Color(0xFFFDDFBB),
                                        Gdiplus::Color(0xFFFFCE69), Gdiplus::Color(0xFFFFFDD0)};
      const Gdiplus::REAL positions[] = {0.0f, 0.4f, 0.4f, 1.0f};
      brush.SetInterpolationColors(colours, positions, 4);
      graphics.FillRectangle(&brush, left, top, width, height);
    } else {
      Gdiplus::SolidBrush white(Gdiplus::Color(0xFFFFFFFF));
      graphics.FillRectangle(&white, left, top, width, height);
    }
  } else {
    PaintRowBackground(graphics, static_cast<int>(left), static_cast<int>(top), static_cast<int>(width),
                       static_cast<int>(height), Selected);
  }
  Gdiplus::Pen line(RowSeparatorColor(), 1.0f);
  graphics.DrawLine(&line, left, top + height - 1.0f, left + width, top + height - 1.0f);
  const TGPBitmap& picture = CommandImage(Kind, false);
  if (!picture.Empty()) {
    graphics.DrawImage(picture.Get(), left + 3.0f, top + 5.0f, static_cast<float>(picture.Width()),
                       static_cast<float>(picture.Height()));
  }
  const std::wstring name = ToWide(LookupList(u"ACTION_NAMES").at(static_cast<std::size_t>(Kind)));
  const Gdiplus::Color colour = CurrentFormStyle().Native
                                    ? Gdiplus::Color(Selected ? 0xFF000000 : 0xFF151C71)
                                    : RowTextColor(Selected);
  Gdiplus::SolidBrush text(colour);
  graphics.DrawString(name.c_str(), static_cast<INT>(name.size()), &DrawingTools().HeadingFont(),
                      Gdiplus::PointF(left + 54.0f, top + 23.0f), &text);
}
