#pragma once
// The main window: the profiles on the left, the items of the selected profile on the
// right, the buttons and menus around them, and the notification-area icon for running in
// the background. It keeps no data of its own beyond the selected profile and item: every
// command is a short sequence of calls into the profile list, the store and the dialogs.
// Closing it ends the program.
#include <windows.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>
#include <string>
#include <string_view>

#include "controls/GraphicsSpeedButton.h"
#include "controls/ImageListView.h"
#include "controls/ListPane.h"
#include "environment/win32/SystemEnvironment.h"
#include "model/Settings.h"
#include "model/ProfileDefines.h"
#include "persistence/ProfileStore.h"
#include "resources/Conflicts.h"
#include "forms/MessageBox.h"
#include "forms/Controls.h"
#include "forms/Form.h"
#include "forms/Menus.h"
#include "forms/Question.h"
#include "forms/TrayIcon.h"
#include "forms/UiThread.h"

class TInputSite;
class TfrmHotKey;
class TfrmItem;
class TPlatform;

// What the main window works with, all owned by the program and outliving the window.
struct TMainServices {
  THookProfileList& Profiles;
  const TProfileStore& Store;
  TInputSite& Input;  // the hotkey dialog's recorder listens at its dispatcher
  TPlatform& Platform;
  TConfigures& Settings;
  // Stops the task timer and removes both hooks; before the program closes.
  std::function<void()> UninstallHooks;
  // Question and error boxes; the program's AppMessageBox unless a test gives another.
  std::function<int(std::u16string_view Text, uint32_t Flags)> MessageBox;
  // Opens a document or address in its program (help pages, home page).
  std::function<void(const std::u16string& Target)> Open;
  // A profile's document changed; null: the list itself (a profile made, deleted, moved).
  // Saved within moments, off this thread.
  std::function<void(const THookProfile* Profile)> ProfileChanged;
  std::function<void()> SettingsChanged;
  // Questions with buttons of their own (an imported profile that exists already).
  TQuestionBox Question = AppQuestion;
  // Writes the diagnostics report, as a later start's "/Diagnostics FILE" asks.
  std::function<TFileResult(const std::filesystem::path& File)> WriteReport = nullptr;
  // Shows the inspector in front ("..." menu, notification-area menu, a later start's /Inspect).
  std::function<void()> ShowInspector = nullptr;
  // What else uses a trigger of an item of the profile; marked in the item's row and the
  // hotkey dialog. Unset: nothing is marked.
  std::function<std::vector<TConflict>(const THookProfile& Profile, TKeyUtil Code)> Conflicts = nullptr;
};

class TfrmMain : public TForm {
public:
  explicit TfrmMain(TMainServices Services);

  // The running-process count of the profile changed: its row is painted again.
  void ProfileCountChanged(const THookProfile& Profile);
  // To the notification area when minimising goes there, else to the task bar: what a
  // start with /StartUp does.
  void Minimize();
  // Back from the tray or the task bar, in front: a second start of the program asks this.
  // While the item editor is open the editor comes instead, and the window stays hidden; a
  // modal dialog open over either comes in front of it.
  void Restore();
  // The tip over the notification-area icon says whether the hotkeys fire.
  void HotkeysChanged(bool Active);
  // While the window in front is out of the hooks' reach (it runs as administrator), the
  // tip says so instead.
  void HotkeysOutranked(bool Outranked);
  // Changes cannot be saved (Details: the folder and the system's reason): a mark under
  // the profiles, and a balloon when the trouble starts. Empty Details: saving works.
  void SaveTrouble(const std::u16string& Details);
  // A shortcut item could not open its target: a balloon that waits for nobody.
  void OpenFailed(const std::u16string& Target, const std::u16string& Reason);
  // The registered message a second instance posts to bring this window back.
  static UINT ShowYourselfMessage();
  // Windows ends the session: everything must be written now, and nothing runs on after it.
  std::function<void()> OnEndSession;

  // Profiles, on the left, with the buttons floating over the selected row (no Tab stops:
  // Enter edits and the Apps key opens the menu their arrow opens).
  TGraphicsSpeedButton btnNewProfile{*this, {.Bounds = {8, 4, 32, 28}}};
  TImageListView lvwProfiles{*this, {.Bounds = {8, 36, 300, 400}, .ItemHeight = 60}};
  TGraphicsSpeedButton btnProfileEdit{*this, {.Bounds = {0, 0, 24, 24}, .Parent = &lvwProfiles, .TabStop = false}};
  TGraphicsSpeedButton btnProfileEditDropDown{*this, {.Bounds = {0, 0, 14, 24}, .Parent = &lvwProfiles, .TabStop = false}};
  // Items, on the right.
  TImageListView lvwItems{*this, {.Bounds = {316, 36, 434, 400}, .ItemHeight = 50}};
  TGraphicsSpeedButton btnItemEdit{*this, {.Bounds = {0, 0, 24, 24}, .Parent = &lvwItems, .TabStop = false}};
  TGraphicsSpeedButton btnItemEditDropDown{*this, {.Bounds = {0, 0, 14, 24}, .Parent = &lvwItems, .TabStop = false}};
  TGraphicsSpeedButton btnNewItem{*this, {.Bounds = {316, 438, 32, 28}}};
  TButton btnEnableAll{*this, {.Bounds = {560, 441, 92, 22}}};
  TButton btnDisableAll{*this, {.Bounds = {658, 441, 92, 22}}};
  TGraphicsSpeedButton btnHelp{*this, {.Bounds = {693, 4, 32, 28}}};
  TGraphicsSpeedButton btnMore{*this, {.Bounds = {725, 4, 32, 28}, .GroupIndex = 1, .AllowAllUp = true}};
  // Shown while changes cannot be saved; its tip holds the details. Made after the other
  // controls, so that their identifiers stay as they were.
  TLabel lblSaveTrouble{*this, {.Bounds = {8, 444, 300, 18}, .NoPrefix = true}};

  // A profile's menu, and the profile list's elsewhere (empty space, the default profile).
  TPopupMenu mnuProfile{Handle()};
  TPopupMenu mnuProfileList{Handle()};
  // An item's menu, and the item list's in empty space.
  TPopupMenu mnuItem{Handle()};
  TPopupMenu mnuItemList{Handle()};
  TPopupMenu mnuMore{Handle()};  // under the "more" button: options, import, styles, about
  TPopupMenu mnuTray;  // a window of its own: none of the program's is in front then
  TTrayIcon TrayIcon;
  // Lets the "more" button up once its menu has closed.
  TTimer tmrReleaseMore{500};
  // Steps the client area back to its size after a new style changed the frame.
  TTimer tmrRestoreSize{10};
  // The file dialogs: export asks for one path, import for several files. The system's
  // dialogs unless a test gives others.
  std::function<std::optional<std::u16string>()> ChooseExportFile;
  std::function<std::vector<std::u16string>()> ChooseImportFiles;

  // The client area's size, at 96 DPI.
  static constexpr SIZE MainClientSize{758, 468};

protected:
  bool HandleMessage(UINT Message, WPARAM wParam, LPARAM lParam, LRESULT& Result) override;

private:
  void FormCreate();
  // The warning the hotkey dialog shows for a trigger of the selected profile.
  std::u16string ConflictWarning(TKeyUtil Code) const;
  void OfferConflicts(TfrmHotKey& Dialog) const;
  // What a later start of the program asks by WM_COPYDATA; the answer it waits for.
  LRESULT AnswerRequest(const COPYDATASTRUCT& Data);
  void CreateMenus();
  void BuildStyleMenu();
  void FormShow();
  void ChooseRowPainting();

  bool IsDefaultRow(int Index) const { return Index == FServices.Profiles.FCount - 1; }
  bool IsDefaultProfileSelected() const;
  THookProfile* SelectedProfile() const { return FProfile; }
  THookItem* SelectedItem() const;

  // Rows
  void PaintProfileRow(Gdiplus::Graphics& Graphics, const TPaneRow& Row) const;
  // What a screen reader says of the profile's row: what the row shows.
  std::u16string ProfileSpokenText(int Index) const;
  void ProfileSelected(int Index);
  void PaintItemRow(Gdiplus::Graphics& Graphics, const TPaneRow& Row) const;
  void ItemSelected(int Index);

  // Commands
  void NewProfile();
  void EditProfile();
  void DeleteProfile();
  void ExportProfile();
  void ImportProfiles();
  TImportChoice AskImport(const std::u16string& File);
  void NewItem();
  void EditItem();
  // The editor edits a copy; Place is where its item goes on OK, if it is still there.
  void OpenItemEditor(const TItemPlace& Place, const std::function<void(TfrmItem&)>& Load);
  // The item editor has gone: the window shows again and, on OK, the edits go to the item
  // they were made for, or a new item joins its profile and is selected; unless that item
  // or profile has gone meanwhile, which the user is told.
  void ItemEditEnded(const TItemPlace& Place, bool IsOk, std::unique_ptr<THookItem> Edited);
  void KeepEdits(const TItemPlace& Place, THookItem& Edited);
  void AddNewItem(const TItemPlace& Place, std::unique_ptr<THookItem> Item);
  void ChangeHotkey();
  void EnableItem();
  void SendMode();
  void DeleteItem();
  void SetAllEnabled(bool Enabled);
  void OpenHelp();
  void MoreClick();
  void ShowOptions();
  void ShowAbout();
  void ChooseStyle(std::size_t Index);
  void RestoreClientSize();
  void ToTray();
  bool WheelFocusesList(POINT ScreenPoint);
  bool Shortcut(WPARAM Key);
  void PopupBelow(TPopupMenu& Menu, const TControl& Button, int Gap);

  void ProfileChanged(const THookProfile& Profile) const;
  void ListChanged() const;
  void SettingsChanged() const;

  TMainServices FServices;
  TListPane FProfilePane{lvwProfiles};
  TListPane FItemPane{lvwItems};
  THookProfile* FProfile = nullptr;
  THookItem* FItem = nullptr;
  TfrmItem* FEditor = nullptr;  // while the item editor is open
  bool FLoaded = false;
  bool FHotkeysActive = false;
  bool FHotkeysOutranked = false;
  void ShowHotkeyState();
  std::vector<std::u16string> FStyleNames;  // the style menu's entries, by Tag
};
