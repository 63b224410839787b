#include "ui/Main.h"

#include <objbase.h>
#include <shlwapi.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <stdexcept>

#include "controls/RowPaint.h"
#include "environment/win32/SystemEnvironment.h"
#include "environment/Product.h"
#include "resources/win32/ImageResource.h"
#include "resources/ItemTexts.h"
#include "resources/Language.h"
#include "ui/StyleTable.h"
#include "ui/About.h"
#include "ui/AdvancedOptions.h"
#include "ui/HotKey.h"
#include "ui/InstanceRequests.h"
#include "ui/ItemEdit.h"
#include "ui/ProfileEdit.h"
#include "ui/Options.h"
#include "forms/FileDialogs.h"
#include "forms/FormStyle.h"

namespace {

constexpr std::u16string_view ProfileFilter = u"Profile|*.xml";
// Question with OK and Cancel, warning icon, Cancel as the default button.
constexpr uint32_t AskOkCancel = MB_OKCANCEL | MB_ICONWARNING | MB_DEFBUTTON2;

std::u16string Text(std::u16string_view Id) { return LookupText(Id); }

// "PROFILE_DESC" holds one %d for the count.
std::u16string CountText(std::u16string_view Format, int32_t Count) {
  std::u16string text(Format);
  const std::size_t at = text.find(u"%d");
  const std::wstring number = std::to_wstring(Count);
  // Fills the first %d and no other: "%d runs" with 12 gives "12 runs". A text without one comes
  // back unchanged.
  if (at != std::u16string::npos) text.replace(at, 2, FromWide(number));
  return text;
}

// The answers to an imported profile that exists already, as its question's buttons show
// them, left to right.
struct TImportAnswer {
  TImportChoice Choice;
  std::u16string_view TextID;
};
// A button's position here is the number the question returns for it, so SkipAnswer and AskImport
// both depend on this order.
constexpr TImportAnswer ImportAnswers[] = {
    {TImportChoice::Replace, u"Import Replace"},
    {TImportChoice::KeepBoth, u"Import Keep Both"},
    {TImportChoice::Skip, u"Import Skip"},
};
// What a reflexive Enter or Esc chooses: nothing the user had is written over by accident.
constexpr std::size_t SkipAnswer = 2;
// Stops the build when the answers are reordered and SkipAnswer is not moved along.
static_assert(ImportAnswers[SkipAnswer].Choice == TImportChoice::Skip);

// A fresh identity for a new profile (it names the profile's file).
TGUID NewProfileID() {
  GUID guid{};
  // Going on with the zeroed guid would give such profiles the same identity, and so the same
  // file; the exception ends the command instead.
  if (FAILED(CoCreateGuid(&guid))) throw std::runtime_error("no identifier could be made for the new profile");
  TGUID id;
  id.Data1 = guid.Data1;
  id.Data2 = guid.Data2;
  id.Data3 = guid.Data3;
  std::copy(std::begin(guid.Data4), std::end(guid.Data4), std::begin(id.Data4));
  return id;
}

}  // namespace

UINT TfrmMain::ShowYourselfMessage() {
  // Windows gives the same number to every program of the session that registers this string, so
  // another process can send the message. The static asks for it once, on the first call.
  static const UINT message = RegisterWindowMessageW(L"Corvanta.Tapwell.ShowYourself");
  return message;
}

TfrmMain::TfrmMain(TMainServices Services)
    : TForm({.Caption = std::u16string(ProductTitle), .ClientSize = MainClientSize, .Kind = TFormKind::Fixed,
               .EscCloses = false}),
      FServices(std::move(Services)) {
  FormCreate();
}

void TfrmMain::FormCreate() {
  SetClientSize(MainClientSize.cx, MainClientSize.cy);
  btnMore.SetBounds({757 - btnMore.Bounds().Width, btnMore.Bounds().Top, btnMore.Bounds().Width,
                     btnMore.Bounds().Height});
  ChooseRowPainting();

  TrayIcon.SetHint(ProductTitle);
  btnNewProfile.SetHint(Text(u"New Profile"));
  btnNewItem.SetHint(Text(u"New Action"));
  btnHelp.SetHint(Text(u"Help hint"));
  btnMore.SetHint(Text(u"More hint"));
  for (TGraphicsSpeedButton* edit : {&btnProfileEdit, &btnItemEdit}) edit->SetHint(WithoutAccessKey(Text(u"Edit...")));
  for (TGraphicsSpeedButton* menu : {&btnProfileEditDropDown, &btnItemEditDropDown}) menu->SetHint(Text(u"More hint"));
  btnEnableAll.SetText(Text(u"Enable all"));
  btnEnableAll.SetHint(Text(u"Enable all hint"));
  btnDisableAll.SetText(Text(u"Disable all"));
  btnDisableAll.SetHint(Text(u"Disable all hint"));
  btnEnableAll.SetUnderlined(true);
  btnDisableAll.SetUnderlined(true);
  // Plain text: a warning sign is missing from the dialog fonts of some systems (Wine's),
  // where it shows as an empty box.
  lblSaveTrouble.SetText(Text(u"SAVE_TROUBLE"));
  lblSaveTrouble.SetVisible(false);

  const TImageResources& images = Images();
  btnNewProfile.SetImage(&images.Image(TImage::NewProfile));
  btnHelp.SetImage(&images.Image(TImage::Help));
  btnMore.SetImage(&images.Image(TImage::More));
  btnMore.SetFireImage(&images.Image(TImage::More2));
  btnProfileEdit.SetImage(&images.Image(TImage::Edit));
  btnProfileEditDropDown.SetImage(&images.Image(TImage::DropDown));
  btnItemEdit.SetImage(&images.Image(TImage::Edit));
  btnItemEditDropDown.SetImage(&images.Image(TImage::DropDown));
  btnNewItem.SetImage(&images.Image(TImage::NewItem));
  CreateMenus();

  // The edit button and its drop-down arrow at the row's right end, the arrow rightmost.
  FProfilePane.AddButton(btnProfileEditDropDown, {.Top = 25});
  FProfilePane.AddButton(btnProfileEdit, {.Top = 25});
  FProfilePane.ShowsButtons = [this](int Index) { return !IsDefaultRow(Index); };
  FProfilePane.OnPaintRow = [this](Gdiplus::Graphics& Graphics, const TPaneRow& Row) { PaintProfileRow(Graphics, Row); };
  lvwProfiles.OnItemSelected = [this](int Index) { ProfileSelected(Index); };
  lvwProfiles.OnItemActivated = [this](int Index) {
    if (!IsDefaultRow(Index)) EditProfile();
  };
  lvwProfiles.OnShowMenu = [this](int Index, POINT Point) {
    (Index >= 0 && !IsDefaultRow(Index) ? mnuProfile : mnuProfileList).Popup(Point);
  };
  lvwProfiles.OnDeleteKey = [this](int) { DeleteProfile(); };
  FItemPane.AddButton(btnItemEditDropDown, {.Top = 16});
  FItemPane.AddButton(btnItemEdit, {.Top = 16});
  FItemPane.OnPaintRow = [this](Gdiplus::Graphics& Graphics, const TPaneRow& Row) { PaintItemRow(Graphics, Row); };
  lvwProfiles.OnItemText = [this](int Index) { return ProfileSpokenText(Index); };
  lvwItems.OnItemText = [this](int Index) {
    const bool shown = FProfile != nullptr && Index < FProfile->m_Items.FCount;
    return shown ? GetItemSpokenText(FProfile->m_Items.Get(Index)) : std::u16string();
  };
  lvwItems.OnItemSelected = [this](int Index) { ItemSelected(Index); };
  lvwItems.OnItemCountChanged = [this](int Count) {
    btnEnableAll.SetEnabled(Count > 0);
    btnDisableAll.SetEnabled(Count > 0);
  };
  lvwItems.OnShowMenu = [this](int Index, POINT Point) {
    if (Index < 0) {
      mnuItemList.Popup(Point);
      return;
    }
    FItem = &FProfile->m_Items.Get(Index);
    mnuItem.Popup(Point);
  };
  lvwItems.OnDeleteKey = [this](int) { DeleteItem(); };
  FItemPane.EmptyHint = Text(u"NO_ITEMS");
  btnEnableAll.SetEnabled(false);
  btnDisableAll.SetEnabled(false);

  btnNewProfile.OnClick = [this] { NewProfile(); };
  btnProfileEdit.OnClick = [this] { EditProfile(); };
  btnProfileEditDropDown.OnClick = [this] {
    lvwProfiles.SetFocus();
    PopupBelow(mnuProfile, btnProfileEdit, 1);
  };
  btnItemEdit.OnClick = [this] { EditItem(); };
  btnNewItem.OnClick = [this] { NewItem(); };
  lvwItems.OnItemActivated = [this](int Index) {
    if (FProfile == nullptr || Index < 0) return;
    FItem = &FProfile->m_Items.Get(Index);
    EditItem();
  };
  btnItemEditDropDown.OnClick = [this] {
    lvwItems.SetFocus();
    PopupBelow(mnuItem, btnItemEdit, 0);
  };
  btnEnableAll.OnClick = [this] { SetAllEnabled(true); };
  btnDisableAll.OnClick = [this] { SetAllEnabled(false); };
  btnHelp.OnClick = [this] { OpenHelp(); };
  btnMore.OnClick = [this] { MoreClick(); };
  tmrReleaseMore.OnTimer = [this] {
    tmrReleaseMore.SetEnabled(false);
    btnMore.SetDown(false);
  };
  tmrRestoreSize.OnTimer = [this] { RestoreClientSize(); };

  TrayIcon.OnClick = [this] { Restore(); };
  TrayIcon.OnDblClick = [this] { Restore(); };
  TrayIcon.OnBalloonClick = [this] {
    FServices.Settings.BalloonHintCount = 10;
    SettingsChanged();
  };
  TrayIcon.PopupMenu = &mnuTray;

  ChooseExportFile = [this] { return SaveFileDialog(Handle(), ProfileFilter, u"xml"); };
  ChooseImportFiles = [this] { return OpenFilesDialog(Handle(), ProfileFilter, true); };
  OnMouseWheel = [this](POINT Point, int) { return WheelFocusesList(Point); };
  OnKeyDown = [this](WPARAM Key) { return Shortcut(Key); };
  // The lists first, as the window opens with the profiles focused; then the buttons
  // below the items, then those at the top.
  SetTabOrder({&lvwProfiles, &lvwItems, &btnNewItem, &btnEnableAll, &btnDisableAll, &btnNewProfile, &btnHelp, &btnMore});
  OnCloseQuery = [this](TModalResult&) {
    FServices.UninstallHooks();
    return true;
  };
  OnClose = [this] {
    TrayIcon.SetVisible(false);
    PostQuitMessage(0);
  };
}

void TfrmMain::CreateMenus() {
  TMenuItem& edit = mnuProfile.Items.Add(Text(u"Edit..."), [this] { EditProfile(); });
  edit.Default = true;
  mnuProfile.Items.Add(Text(u"Export"), [this] { ExportProfile(); });
  mnuProfile.Items.AddSeparator();
  mnuProfile.Items.Add(Text(u"Delete..."), [this] { DeleteProfile(); });
  mnuProfile.Items.AddSeparator();
  mnuProfile.Items.Add(Text(u"Cancel"));

  mnuProfileList.Items.Add(Text(u"New..."), [this] { NewProfile(); }).Default = true;
  mnuProfileList.Items.Add(Text(u"Import"), [this] { ImportProfiles(); });
  mnuProfileList.Items.AddSeparator();
  mnuProfileList.Items.Add(Text(u"Cancel"));

  mnuItem.Items.Add(Text(u"Edit..."), [this] { EditItem(); }).Default = true;
  mnuItem.Items.Add(Text(u"Change hotkey"), [this] { ChangeHotkey(); });
  TMenuItem& enable = mnuItem.Items.Add(Text(u"Disable"), [this] { EnableItem(); });
  mnuItem.Items.AddSeparator();
  TMenuItem& advanced = mnuItem.Items.Add(Text(u"Advanced options"), [this] { SendMode(); });
  mnuItem.Items.AddSeparator();
  mnuItem.Items.Add(Text(u"Delete..."), [this] { DeleteItem(); });
  mnuItem.Items.AddSeparator();
  mnuItem.Items.Add(Text(u"Cancel"));
  mnuItem.OnPopup = [this, &enable, &advanced] {
    const THookItem* item = SelectedItem();
    enable.Caption = Text(item != nullptr && item->m_Enabled ? u"Disable" : u"Enable");
    advanced.Enabled = item != nullptr && !IsDefaultProfileSelected() && item->HasAdvanced();
  };

  mnuItemList.Items.Add(Text(u"New Item..."), [this] { NewItem(); });
  mnuItemList.Items.AddSeparator();
  mnuItemList.Items.Add(Text(u"Cancel"));

  mnuMore.Items.Add(Text(u"System Options"), [this] { ShowOptions(); });
  mnuMore.Items.Add(Text(u"Import"), [this] { ImportProfiles(); });
  mnuMore.Items.AddSeparator();
  mnuMore.Items.Add(Text(u"System About"), [this] { ShowAbout(); });
  mnuMore.Items.Add(Text(u"System HomePage"), [this] { FServices.Open(std::u16string(HomePageAddress)); });
  BuildStyleMenu();
  // Last, so that the entries above keep their places.
  if (FServices.ShowInspector) mnuMore.Items.Add(Text(u"Open Inspector"), FServices.ShowInspector);

  mnuTray.Items.Add(Text(u"Open Main Window"), [this] { Restore(); }).Default = true;
  if (FServices.ShowInspector) mnuTray.Items.Add(Text(u"Open Inspector"), FServices.ShowInspector);
  mnuTray.Items.AddSeparator();
  mnuTray.Items.Add(Text(u"Exit"), [this] {
    FServices.UninstallHooks();
    Close(TModalResult::Cancel);
  });
  mnuTray.Items.AddSeparator();
  mnuTray.Items.Add(Text(u"Cancel"));
}

void TfrmMain::BuildStyleMenu() {
  TMenuItem& styles = mnuMore.Items.Add(Text(u"System Style"));
  // The entries keep positions in FStyleNames, both in their handlers and in Tag, so this list
  // must not be reordered once the menu is built.
  FStyleNames = MenuOrder(StyleNames());
  for (std::size_t i = 0; i < FStyleNames.size(); ++i) {
    TMenuItem& entry = styles.Add(FStyleNames[i], [this, i] { ChooseStyle(i); });
    // The separator after the first name shifts the entries that follow: name 1 is entry 2 of the
    // submenu. Tag therefore carries the name's own index.
    entry.Tag = static_cast<std::intptr_t>(i);
    entry.RadioItem = true;
    if (i == 0) styles.AddSeparator();
  }
  // The tick follows the style in force when the menu opens.
  mnuMore.OnPopup = [this, &styles] {
    for (std::size_t i = 0; i < styles.Count(); ++i) {
      TMenuItem& entry = styles[i];
      // Separators are passed over because they stand for no name; their Tag was never set here.
      if (!entry.IsSeparator()) entry.Checked = FStyleNames[static_cast<std::size_t>(entry.Tag)] == ChosenStyleName();
    }
  };
}

bool TfrmMain::HandleMessage(UINT Message, WPARAM wParam, LPARAM lParam, LRESULT& Result) {
  if (Message == ShowYourselfMessage()) {
    Restore();
    Result = 0;
    return true;
  }
  switch (Message) {
    case WM_SHOWWINDOW:
      if (wParam != FALSE && !FLoaded) RunLater([this] { FormShow(); });
      return false;
    case WM_SYSCOMMAND:
      if ((wParam & 0xFFF0) == SC_MINIMIZE && FServices.Settings.Tray) {
        ToTray();
        Result = 0;
        return true;
      }
      return false;
    case WM_COPYDATA:
      Result = AnswerRequest(*reinterpret_cast<const COPYDATASTRUCT*>(lParam));
      return true;
    case WM_QUERYENDSESSION:
      Result = TRUE;
      return true;
    case WM_ENDSESSION:
      // FALSE: the session goes on after all. Nothing was taken down when it was asked
      // about, so the hooks and the windows simply work on.
      if (wParam != FALSE && OnEndSession) OnEndSession();
      Result = 0;
      return true;
    default:
      return false;
  }
}

LRESULT TfrmMain::AnswerRequest(const COPYDATASTRUCT& Data) {
  const std::optional<TInstanceRequest> request = ReadInstanceRequest(Data);
  TRequestAnswer answer = TRequestAnswer::NoAnswer;
  if (!request) return static_cast<LRESULT>(answer);
  switch (request->Kind) {
    case TInstanceRequest::TKind::Diagnostics:
      if (FServices.WriteReport) {
        const bool written = FServices.WriteReport(std::filesystem::path(ToWide(request->File))).Ok;
        answer = written ? TRequestAnswer::Done : TRequestAnswer::Failed;
      }
      break;
    case TInstanceRequest::TKind::Inspect:
      if (FServices.ShowInspector) {
        FServices.ShowInspector();
        answer = TRequestAnswer::Done;
      }
      break;
    case TInstanceRequest::TKind::None:
      break;
  }
  return static_cast<LRESULT>(answer);
}

void TfrmMain::ChooseRowPainting() {
  FProfilePane.ChooseRowPainting();
  FItemPane.ChooseRowPainting();
}

void TfrmMain::FormShow() {
  // Two shows before the first queued call has run would queue it twice; the second call ends
  // here.
  if (FLoaded) return;
  FLoaded = true;
  lvwProfiles.SetItemCount(FServices.Profiles.FCount);
  // The selection runs ProfileSelected, which sets FProfile and fills the item list.
  lvwProfiles.SelectItem(0);
}

// No selection also gives false, so callers that need a profile test FProfile for null as well.
bool TfrmMain::IsDefaultProfileSelected() const { return FProfile != nullptr && IsDefaultRow(FProfile->m_Index); }

// ItemSelected ignores an index below 0, so FItem can keep its old value after the selection is
// gone. Asking the list first keeps that leftover from the commands.
THookItem* TfrmMain::SelectedItem() const { return lvwItems.GetSelected() >= 0 ? FItem : nullptr; }

// ---- rows ----

void TfrmMain::PaintProfileRow(Gdiplus::Graphics& Graphics, const TPaneRow& Row) const {
  // The list can still have more rows than there are profiles, as between Delete and DeleteItem in
  // DeleteProfile. Such a row stays blank.
  if (Row.Index >= FServices.Profiles.FCount) return;
  const THookProfile& profile = FServices.Profiles.Get(Row.Index);
  DrawRowPicture(Graphics, profile.m_Icon.get(), 5.0f, Row.Top + 6.0f);
  const TDrawingTools& tools = DrawingTools();
  const Gdiplus::Color name = RowTextColor(Row.Selected);
  // This row shows a name alone, so the name is drawn 20 below the row's top instead of 4.
  if (IsDefaultRow(Row.Index)) {
    DrawRowText(Graphics, profile.m_Name, tools.TitleFont(), 72.0f, Row.Top + 20.0f, name);
    return;
  }
  DrawRowText(Graphics, profile.m_Name, tools.TitleFont(), 72.0f, Row.Top + 4.0f, name);
  DrawRowText(Graphics, profile.GetSubString(), tools.TextFont(), 72.0f, Row.Top + 28.0f, name);
  DrawRowText(Graphics, CountText(Text(u"PROFILE_DESC"), profile.m_cInitialize), tools.SmallFont(), 72.0f,
              Row.Top + 42.0f, RowDetailColor(Row.Selected));
}

std::u16string TfrmMain::ProfileSpokenText(int Index) const {
  if (Index >= FServices.Profiles.FCount) return {};
  const THookProfile& profile = FServices.Profiles.Get(Index);
  if (IsDefaultRow(Index)) return profile.m_Name;
  return profile.m_Name + u", " + profile.GetSubString() + u", " + CountText(Text(u"PROFILE_DESC"), profile.m_cInitialize);
}

void TfrmMain::ProfileSelected(int Index) {
  if (Index < 0) {
    FProfile = nullptr;
    // Without a profile there must be no item rows, because painting and the row handlers look
    // their items up in FProfile.
    lvwItems.SetItemCount(0);
    return;
  }
  FProfile = &FServices.Profiles.Get(Index);
  lvwItems.SetItemCount(FProfile->m_Items.FCount);
  if (FProfile->m_Items.FCount > 0) {
    lvwItems.SelectItem(0);
    // Two profiles with three items each give the same count and the same selected row, so the
    // repaint is asked for explicitly.
    lvwItems.Invalidate();
  }
}

void TfrmMain::PaintItemRow(Gdiplus::Graphics& Graphics, const TPaneRow& Row) const {
  if (FProfile == nullptr || Row.Index >= FProfile->m_Items.FCount) return;
  const THookItem& item = FProfile->m_Items.Get(Row.Index);
  DrawRowPicture(Graphics, GetItemImage(item), 5.0f, Row.Top + 1.0f);
  const std::u16string warning = ConflictWarning(item.m_Hotkey);
  // A warning goes under the name, which moves up to make room.
  const float nameTop = Row.Top + (warning.empty() ? 20.0f : 12.0f);
  DrawRowText(Graphics, GetItemName(item), DrawingTools().TextFont(), 58.0f, nameTop,
              RowTextColor(Row.Selected, item.m_Enabled));
  if (!warning.empty()) {
    DrawRowText(Graphics, warning, DrawingTools().SmallFont(), 58.0f, Row.Top + 30.0f, RowDetailColor(Row.Selected));
  }
}

std::u16string TfrmMain::ConflictWarning(TKeyUtil Code) const {
  if (!FServices.Conflicts || FProfile == nullptr) return {};
  std::u16string warning;
  for (const TConflict& conflict : FServices.Conflicts(*FProfile, Code)) {
    if (!warning.empty()) warning += u"; ";
    warning += ConflictText(conflict);
  }
  return warning;
}

void TfrmMain::OfferConflicts(TfrmHotKey& Dialog) const {
  Dialog.DescribeConflict = [this](TKeyUtil Code) { return ConflictWarning(Code); };
}

void TfrmMain::ItemSelected(int Index) {
  if (Index >= 0 && FProfile != nullptr) FItem = &FProfile->m_Items.Get(Index);
}

void TfrmMain::ProfileCountChanged(const THookProfile& Profile) {
  // Before FormShow there are no rows to redraw. A count that changes earlier is not lost, since
  // PaintProfileRow reads it from the profile.
  if (FLoaded) lvwProfiles.RedrawItem(Profile.m_Index);
}

// ---- commands ----

void TfrmMain::NewProfile() {
  TfrmProfileEdit editor(Handle());
  if (editor.ShowModal() != TModalResult::OK) return;
  auto profile = std::make_unique<THookProfile>();
  profile->m_ID = NewProfileID();
  profile->m_Applications = editor.lstApplications.Items();
  const std::u16string first = profile->m_Applications.empty() ? u"" : profile->m_Applications.front();
  // With no name typed, the profile is named after its first application; with no application
  // either, FileDisplayName gets an empty text.
  profile->m_Name = editor.edName.Text().empty() ? FileDisplayName(first) : editor.edName.Text();
  profile->RebuildFileNames();
  Images().SetProfileIcon(*profile);
  // Two reports are needed: this one for the profile's own contents, the next for the list that
  // gained a member.
  ProfileChanged(FServices.Profiles.Insert(std::move(profile)));
  ListChanged();
  lvwProfiles.SetItemCount(FServices.Profiles.FCount);
  lvwProfiles.SelectItem(0);
  lvwProfiles.Invalidate();
}

void TfrmMain::EditProfile() {
  if (FProfile == nullptr || IsDefaultProfileSelected()) return;
  lvwProfiles.SetFocus();
  TfrmProfileEdit editor(Handle());
  editor.InitForm(*FProfile);
  if (editor.ShowModal() != TModalResult::OK) return;
  if (!editor.edName.Text().empty()) FProfile->m_Name = editor.edName.Text();  // an emptied name keeps the old one
  // Read before m_Applications is replaced, so the two texts can be compared below and the icon is
  // set anew only when they differ.
  const std::u16string oldFirst = FProfile->GetSubString();
  FProfile->m_Applications = editor.lstApplications.Items();
  FProfile->RebuildFileNames();
  if (FProfile->GetSubString() != oldFirst) Images().SetProfileIcon(*FProfile);
  ProfileChanged(*FProfile);
  lvwProfiles.RedrawItem(FProfile->m_Index);
}

void TfrmMain::DeleteProfile() {
  if (FProfile == nullptr || IsDefaultProfileSelected()) return;
  if (FServices.MessageBox(Text(u"PROFILE_DELETE"), AskOkCancel) != IDOK) return;
  // The index is copied and FProfile cleared before the deletion: the row still has to be removed
  // by number, and nothing may reach the profile once it is freed.
  const int index = FProfile->m_Index;
  FProfile = nullptr;
  // The model shrinks before the list does, so the selection DeleteItem makes finds the right
  // profile. With row 2 of five deleted, the former row 3 is at index 2 by then.
  FServices.Profiles.Delete(index);
  ListChanged();
  lvwProfiles.DeleteItem(index);  // selects the row that took its place, or the one above
}

void TfrmMain::ExportProfile() {
  if (FProfile == nullptr) return;
  const auto path = ChooseExportFile();
  if (!path) return;
  const TFileResult saved = FServices.Store.ExportProfile(*FProfile, std::filesystem::path(ToWide(*path)));
  // A failed export would otherwise look like a success.
  if (!saved.Ok) FServices.MessageBox(*path + u"\r\n" + saved.Error, MB_OK | MB_ICONERROR);
}

void TfrmMain::ImportProfiles() {
  const std::vector<std::u16string> files = ChooseImportFiles();
  const THookProfile* last = nullptr;
  for (const std::u16string& file : files) {
    const TImportResult result = FServices.Store.ImportProfile(
        FServices.Profiles, std::filesystem::path(ToWide(file)), [&] { return AskImport(file); }, NewProfileID);
    if (result.Outcome == TImportResult::Replaced) {
      // The replaced profile is gone: nothing may reach it while the next file's question
      // lets the window repaint.
      FProfile = nullptr;
      FItem = nullptr;
      lvwItems.SetItemCount(0);
    }
    if (result.Outcome == TImportResult::Unreadable) {
      FServices.MessageBox(Text(u"HINT_ERROR_FILE") + u"\r\n" + file, MB_OK | MB_ICONERROR);
    } else if (result.Profile != nullptr) {
      // An outcome without a profile changes nothing here: it is not reported, and last keeps the
      // profile of an earlier file.
      last = result.Profile;
      ProfileChanged(*result.Profile);
      ListChanged();
    }
  }
  if (last == nullptr) return;
  lvwProfiles.SetItemCount(FServices.Profiles.FCount);
  // Done once, after all the files. The index is read only now because later imports may have
  // moved the profile to another row.
  lvwProfiles.SelectItem(last->m_Index);
  lvwProfiles.Invalidate();
}

TImportChoice TfrmMain::AskImport(const std::u16string& File) {
  std::vector<std::u16string> buttons;
  for (const TImportAnswer& answer : ImportAnswers) buttons.push_back(Text(answer.TextID));
  const std::size_t chosen = FServices.Question({.Text = Text(u"HINT_PROFILE_EXISTS") + u"\r\n" + File,
                                                 .Buttons = std::move(buttons),
                                                 .Default = SkipAnswer,
                                                 .Cancel = SkipAnswer,
                                                 .Icon = IDI_WARNING});
  // The buttons were added in the order of ImportAnswers, so 0 is Replace, 1 is Keep Both and 2 is
  // Skip. A number past the end counts as Skip.
  return chosen < std::size(ImportAnswers) ? ImportAnswers[chosen].Choice : TImportChoice::Skip;
}

void TfrmMain::NewItem() {
  if (FProfile == nullptr) return;
  auto item = std::make_unique<THookItem>();
  TfrmHotKey hotkey(Handle(), FServices.Input, FServices.Platform, FServices.MessageBox);
  OfferConflicts(hotkey);
  hotkey.InitForm(FProfile->m_Items, *item);
  if (hotkey.ShowModal() != TModalResult::OK) return;
  OpenItemEditor(PlaceOf(*FProfile),
                 [&](TfrmItem& Editor) { Editor.InitForm(IsDefaultProfileSelected(), std::move(item)); });
}

void TfrmMain::EditItem() {
  THookItem* item = SelectedItem();
  if (item == nullptr || FProfile == nullptr) return;
  lvwItems.SetFocus();
  OpenItemEditor(PlaceOf(*FProfile, item), [&](TfrmItem& Editor) { Editor.InitForm(IsDefaultProfileSelected(), *item); });
}

void TfrmMain::OpenItemEditor(const TItemPlace& Place, const std::function<void(TfrmItem&)>& Load) {
  // Modeless, with its own task-bar button; it frees itself and reports when it is gone.
  auto* editor = new TfrmItem(Handle(), FServices.Input, FServices.Platform, FServices.Settings, FServices.MessageBox);
  FEditor = editor;
  editor->OnEnd = [this, Place](bool IsOk, std::unique_ptr<THookItem> Edited) {
    FEditor = nullptr;
    ItemEditEnded(Place, IsOk, std::move(Edited));
  };
  Load(*editor);
  editor->Show();
  Hide();
}

void TfrmMain::ItemEditEnded(const TItemPlace& Place, bool IsOk, std::unique_ptr<THookItem> Edited) {
  // OpenItemEditor hid this window, so it has to return on OK and Cancel alike.
  Show();
  SettingsChanged();  // the recording options live there
  if (!IsOk) return;  // the edits, or the new item, go with Edited
  if (Place.Item != 0) {
    KeepEdits(Place, *Edited);
  } else {
    AddNewItem(Place, std::move(Edited));
  }
}

void TfrmMain::KeepEdits(const TItemPlace& Place, THookItem& Edited) {
  // Looked up afresh, as no pointer was kept while the editor was open. If the item is not found,
  // the edits are dropped with a message.
  THookItem* item = FindItem(FServices.Profiles, Place);
  if (item == nullptr) {
    FServices.MessageBox(Text(u"HINT_ITEM_GONE"), MB_OK | MB_ICONWARNING);
    return;
  }
  // The item takes the edits over and remains the same object, so FItem and the row's index stay
  // valid.
  item->TakeActionFrom(Edited);
  if (THookProfile* profile = FindProfile(FServices.Profiles, Place)) ProfileChanged(*profile);
  // The list shows the items of FProfile, so the row is redrawn only when the edited item belongs
  // to that profile.
  if (FProfile != nullptr && FProfile->m_Serial.Value() == Place.Profile) lvwItems.RedrawItem(item->m_Index);
}

void TfrmMain::AddNewItem(const TItemPlace& Place, std::unique_ptr<THookItem> Item) {
  THookProfile* profile = FindProfile(FServices.Profiles, Place);
  if (profile == nullptr) {
    FServices.MessageBox(Text(u"HINT_PROFILE_GONE"), MB_OK | MB_ICONWARNING);
    return;
  }
  // Taken before the move leaves Item empty. The object stays at its address under its new owner,
  // so the reference can be used below.
  THookItem& added = *Item;
  profile->m_Items.Add(std::move(Item));
  ProfileChanged(*profile);
  if (profile != FProfile) return;  // another profile is shown meanwhile
  lvwItems.SetItemCount(FProfile->m_Items.FCount);
  lvwItems.SelectItem(added.m_Index);
  // Set directly, so the new item is the current one whether or not SelectItem reports a change.
  FItem = &added;
}

void TfrmMain::ChangeHotkey() {
  THookItem* item = SelectedItem();
  if (item == nullptr || FProfile == nullptr) return;
  TfrmHotKey dialog(Handle(), FServices.Input, FServices.Platform, FServices.MessageBox);
  OfferConflicts(dialog);
  dialog.InitForm(FProfile->m_Items, *item);
  if (dialog.ShowModal() != TModalResult::OK) return;
  ProfileChanged(*FProfile);
  lvwItems.RedrawItem(item->m_Index);
}

void TfrmMain::EnableItem() {
  THookItem* item = SelectedItem();
  if (item == nullptr) return;
  item->m_Enabled = !item->m_Enabled;
  if (FProfile != nullptr) ProfileChanged(*FProfile);
  lvwItems.RedrawItem(item->m_Index);
}

void TfrmMain::SendMode() {
  THookItem* item = SelectedItem();
  // The menu greys its entry on the same conditions, but only as it opens; they are tested again
  // before the dialog.
  if (item == nullptr || IsDefaultProfileSelected() || !item->HasAdvanced()) return;
  TfrmAdvanced dialog(Handle());
  dialog.CenterOver(lvwItems.Handle());
  dialog.SetMode(item->m_Mode);
  dialog.ShowModal();
  item->m_Mode = dialog.GetMode();  // whatever closed it
  if (FProfile != nullptr) ProfileChanged(*FProfile);
}

void TfrmMain::DeleteItem() {
  THookItem* item = SelectedItem();
  if (item == nullptr || FProfile == nullptr) return;
  if (FServices.MessageBox(Text(u"PROFILE_DELETE"), AskOkCancel) != IDOK) return;
  // Read while the item still exists. The row goes last, so that the neighbour selected then is
  // looked up in the shortened list.
  const int index = item->m_Index;
  FItem = nullptr;
  FProfile->m_Items.Delete(index);
  ProfileChanged(*FProfile);
  lvwItems.DeleteItem(index);  // selects a neighbour, which sets FItem again
}

void TfrmMain::SetAllEnabled(bool Enabled) {
  if (FProfile == nullptr) return;
  for (auto& item : FProfile->m_Items.FList) item->m_Enabled = Enabled;
  // One report after the loop covers all the items, since they belong to the same profile.
  ProfileChanged(*FProfile);
  lvwItems.Invalidate();
}

void TfrmMain::OpenHelp() {
  const std::u16string help = AppDir() + u"Help\\";
  std::u16string page = help + LanguageName() + u"\\Index.htm";
  // A language without pages of its own gets the default ones: if LanguageName gives "Deutsch" and
  // Help\Deutsch\Index.htm is missing, Help\Default\Index.htm opens.
  if (!PathFileExistsW(ToWide(page).c_str())) page = help + u"Default\\Index.htm";
  FServices.Open(page);
}

void TfrmMain::MoreClick() {
  if (!btnMore.Down()) return;  // a click that released the button opens nothing
  // Stops a release still pending from the previous menu, which would otherwise raise the button
  // while this menu is open.
  tmrReleaseMore.SetEnabled(false);
  RECT button{};
  GetWindowRect(btnMore.Handle(), &button);
  mnuMore.Popup({button.right + 2, button.top});
  tmrReleaseMore.SetEnabled(true);
}

void TfrmMain::ShowOptions() {
  TfrmOptions options(Handle(), FServices.Settings);
  options.ShowModal();
  // The dialog works on the settings by reference and its result is not looked at, so they are
  // reported however it was closed.
  SettingsChanged();
}

void TfrmMain::ShowAbout() {
  TfrmAbout& about = TfrmAbout::Create(Handle());  // frees itself when closed
  about.OpenLink = [this](const std::u16string& Url) { FServices.Open(Url); };
  about.ShowModal();
}

void TfrmMain::ChooseStyle(std::size_t Index) {
  FServices.Settings.SystemStyle = FStyleNames[Index];
  TrySetStyle(FServices.Settings.SystemStyle);
  SettingsChanged();
  ChooseRowPainting();
  // A new style can leave the client area at another size. The first check comes after half a
  // second; RestoreClientSize then shortens the interval and switches the timer off when the size
  // is right.
  tmrRestoreSize.SetInterval(500);
  tmrRestoreSize.SetEnabled(true);
}

void TfrmMain::RestoreClientSize() {
  RECT client{}, outer{};
  GetClientRect(Handle(), &client);
  GetWindowRect(Handle(), &outer);
  const int wantedWidth = Scale(MainClientSize.cx), wantedHeight = Scale(MainClientSize.cy);
  // A client rectangle starts at 0,0, so its right and bottom are the width and height.
  if (client.right == wantedWidth && client.bottom == wantedHeight) {
    tmrRestoreSize.SetEnabled(false);
    return;
  }
  tmrRestoreSize.SetInterval(10);
  // A step of 2 (or 1 when only 1 is missing) toward the wanted size, each way.
  const auto step = [](int Have, int Want) {
    // From 795 toward 800 the widths are 797, 799 and 800. With exactly 2 missing this test fails
    // and the step is 1, so the size never overshoots.
    if (Have + 2 < Want) return 2;
    if (Have < Want) return 1;
    if (Have - 2 > Want) return -2;
    if (Have > Want) return -1;
    return 0;
  };
  // The client area's missing pixels are added to the outer size, so the thickness of the frame
  // need not be known. The next tick measures again.
  SetWindowPos(Handle(), nullptr, 0, 0, outer.right - outer.left + step(client.right, wantedWidth),
               outer.bottom - outer.top + step(client.bottom, wantedHeight),
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// ---- tray ----

void TfrmMain::ToTray() {
  // The icon comes before the hiding, so there is a way back to the window.
  TrayIcon.SetVisible(true);
  // The hint appears for counts 0 to 9, ten times at most, and each new count is reported so that
  // it can be saved.
  if (FServices.Settings.BalloonHintCount < 10) {
    TrayIcon.ShowBalloon(ProductTitle, Text(u"BalloonHint"), 1000);
    ++FServices.Settings.BalloonHintCount;
    SettingsChanged();
  }
  Hide();
}

void TfrmMain::HotkeysChanged(bool Active) {
  FHotkeysActive = Active;
  ShowHotkeyState();
}

void TfrmMain::HotkeysOutranked(bool Outranked) {
  FHotkeysOutranked = Outranked;
  ShowHotkeyState();
}

void TfrmMain::ShowHotkeyState() {
  const std::u16string_view state = FHotkeysOutranked ? u"Hotkeys outranked"
                                    : FHotkeysActive   ? u"Hotkeys active"
                                                       : u"Hotkeys inactive";
  TrayIcon.SetHint(std::u16string(ProductTitle) + u"\n" + Text(state));
}

void TfrmMain::SaveTrouble(const std::u16string& Details) {
  // Worked out before the label changes. Further failures renew the label's hint but bring no
  // second balloon; empty details hide the label, and the next trouble counts as new.
  const bool started = !Details.empty() && !lblSaveTrouble.Visible();
  lblSaveTrouble.SetVisible(!Details.empty());
  lblSaveTrouble.SetHint(Details);
  if (!started) return;
  // Told at once, without a box that would wait for the user.
  TrayIcon.SetVisible(true);
  // A balloon belongs to a visible tray icon, which is why the icon is shown first even while the
  // main window is open.
  TrayIcon.ShowBalloon(Text(u"SAVE_TROUBLE"), Details, 10000);
}

void TfrmMain::OpenFailed(const std::u16string& Target, const std::u16string& Reason) {
  TrayIcon.SetVisible(true);
  TrayIcon.ShowBalloon(Text(u"OPEN_FAILED"), Target + u"\n" + Reason, 10000);
}

void TfrmMain::Minimize() {
  if (FServices.Settings.Tray) {
    ToTray();
  } else {
    ShowWindow(Handle(), SW_SHOWMINNOACTIVE);
  }
}

void TfrmMain::Restore() {
  // While an item is being edited this window is hidden and the editor takes its place. The tray
  // icon then stays, as the main window is not coming back yet.
  const HWND window = FEditor != nullptr ? FEditor->Handle() : Handle();
  if (window == Handle()) TrayIcon.SetVisible(false);
  // SW_SHOW would leave a minimized window minimized, so that case needs SW_RESTORE; a hidden
  // window just needs showing.
  ShowWindow(window, IsIconic(window) ? SW_RESTORE : SW_SHOW);
  SetForegroundWindow(ModalWindowOver(window));
}

// ---- saving ----

void TfrmMain::ProfileChanged(const THookProfile& Profile) const {
  if (FServices.ProfileChanged) FServices.ProfileChanged(&Profile);
}

void TfrmMain::ListChanged() const {
  // Null tells the receiver that the list of profiles changed, not the contents of one profile.
  if (FServices.ProfileChanged) FServices.ProfileChanged(nullptr);
}

void TfrmMain::SettingsChanged() const {
  if (FServices.SettingsChanged) FServices.SettingsChanged();
}

// ---- input ----

bool TfrmMain::WheelFocusesList(POINT ScreenPoint) {
  for (TImageListView* list : {&lvwProfiles, &lvwItems}) {
    RECT area{};
    GetWindowRect(list->Handle(), &area);
    // A list that has the focus already is passed over, so its turns end in false below and scroll
    // it as usual.
    if (PtInRect(&area, ScreenPoint) && !list->Focused()) {
      list->SetFocus();
      return true;  // the first turn only focuses it
    }
  }
  return false;
}

bool TfrmMain::Shortcut(WPARAM Key) {
  const bool control = GetKeyState(VK_CONTROL) < 0, shift = GetKeyState(VK_SHIFT) < 0;
  if (Key == 'N' && control) {
    if (shift) {
      NewProfile();
    } else {
      NewItem();
    }
    return true;
  }
  if (Key == VK_F1 && !control && !shift) {
    OpenHelp();
    return true;
  }
  return false;
}

void TfrmMain::PopupBelow(TPopupMenu& Menu, const TControl& Button, int Gap) {
  RECT button{};
  GetWindowRect(Button.Handle(), &button);
  // Gap is the space between button and menu: a lower edge at 300 and a gap of 1 put the menu's
  // top at 301.
  Menu.Popup({button.left, button.bottom + Gap});
}
