// The program's entry point: brings the subsystems up in order, runs the message loop and
// takes the input hooks down again.
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#include <array>
#include <ctime>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>

#include "Guard.h"
#include "controls/ButtonAccessible.h"
#include "model/InputData.h"
#include "platform/InputApiFailure.h"
#include "engine/DiagnosticsReport.h"
#include "engine/EventRing.h"
#include "engine/ProfileManager.h"
#include "resources/ItemTexts.h"
#include "model/ProfileDefines.h"
#include "model/VirtualKeyUtils.h"
#include "persistence/BackgroundWriter.h"
#include "persistence/ProfileStore.h"
#include "persistence/RecoveryCopy.h"
#include "platform/FileSystem.h"
#include "engine/win32/InputThread.h"
#include "engine/win32/Win32InputEngine.h"
#include "platform/win32/Win32Platform.h"
#include "resources/win32/ImageResource.h"
#include "resources/Language.h"
#include "environment/win32/SystemEnvironment.h"
#include "persistence/SettingsFile.h"
#include "persistence/XMLProfile.h"
#include "resources/Conflicts.h"
#include "ui/Inspector.h"
#include "ui/RegisteredHotkeys.h"
#include "ui/InstanceRequests.h"
#include "ui/Main.h"
#include "forms/MessageBox.h"
#include "forms/Form.h"
#include "forms/FormStyle.h"
#include "forms/ScopedWin.h"
#include "forms/UiThread.h"
#include "ui/StyleTable.h"

namespace {

// Everything the program keeps for its whole run. Members are declared in the order they
// depend on each other, so they are torn down in reverse: the hooks before the model.
class TApplication {
public:
  TApplication() = default;
  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;

  // Start-up, the message loop and shutdown; the process's exit code.
  int Run();

private:
  bool StartEnvironment();
  bool BindInput();
  void LoadConfiguration();
  void LoadPictures();
  void StartModel();
  void LoadProfiles();
  // The background writer, and whether the data folder takes files at all.
  void StartSaving();
  // Hands what changed to the background writer.
  void SaveSoon();
  // Hands the input thread a copy of the profiles as they are now.
  void PublishModel();
  // The engine's news, on the input thread, for the windows on theirs.
  void ForwardEngineNews();
  // The diagnostics report, from the facts as they are now.
  TFileResult WriteReport(const std::filesystem::path& File);
  void ShowInspector();
  TRegisteredCheck RegisteredCheck() {
    return [this](TKeyUtil Code) { return m_Registered.RegisteredElsewhere(Code); };
  }
  // A background save has run (main thread).
  void SaveDone(const TProfileSaveReport& Report);
  // The documents of what could not be saved at exit, under the recovery folder; the
  // text that tells the user where, or why not.
  std::u16string KeepRecoveryCopy(const TProfileSaveReport& Report, bool SettingsFailed);
  // Whether the Documents folder, and with it the data folder, is known. Without it
  // nothing is read or written: a guessed folder could be another user's or the
  // program's drive.
  static bool HasDataFolder() { return !DataDir().empty(); }
  // The main window, with everything it works with.
  void CreateMainWindow();
  // Hooks off first, then the configuration, then the profiles; runs once, at the end of
  // the message loop or when Windows ends the session, whichever comes first.
  void Shutdown();
  // Windows ends the session: the data is written without a box waiting for a click, and
  // the process ends right there, as the session may end once the message is answered.
  [[noreturn]] void EndSession();

  TWin32Platform m_Platform;
  std::unique_ptr<TFileSystem> m_FileSystem = CreateFileSystem();
  std::unique_ptr<TConfigureStore> m_Configuration;
  // Read at start-up, changed by the windows it is handed to, written at shutdown.
  TConfigures m_Settings;
  // GDI+ outlives every picture, the profiles' icons included.
  std::unique_ptr<TGdiplusSession> m_Gdiplus;
  std::unique_ptr<TImageResources> m_Images;
  std::unique_ptr<TDrawingTools> m_DrawingTools;
  THookProfileList m_Profiles;
  std::unique_ptr<TProfileStore> m_Store;
  std::unique_ptr<TBackgroundWriter> m_Writer;
  bool m_SettingsChanged = false;     // not yet handed to the writer
  bool m_SettingsEdited = false;      // changed by the user during this run
  std::u16string m_StartTrouble;      // why the data folder takes no files
  TProfileResolver m_Resolver{m_Platform};
  // What the dispatcher made of the last events, for the inspector and the report.
  TEventRing m_Events;
  TWin32InputEngine m_Engine{m_Platform, m_Resolver, &m_Events};
  // The hooks, the dispatcher and the tasks run there, so the windows may wait for
  // anything without holding up the desktop's input. Ends before the engine goes.
  TInputThread m_InputThread;
  TThreadInputSite m_Input{m_InputThread, m_Engine};
  // Asked on this thread whether another program holds an item's combination.
  TRegisteredHotkeys m_Registered;
  std::unique_ptr<TfrmMain> m_MainWindow;
  std::unique_ptr<TfrmInspector> m_Inspector;  // made when first shown
  bool m_ShutDown = false;
};

// Reports files that could not be read, once, with where they were kept.
void ReportUnreadableFiles(const std::vector<TUnreadableFile>& files) {
  if (files.empty()) return;
  std::u16string text;
  for (const TUnreadableFile& file : files) {
    if (!text.empty()) text += u"\n\n";
    text += LookupText(u"HINT_ERROR_FILE") + u"\n" + file.Path.u16string() + u"\n" + file.Reason;
    if (!file.KeptAs.empty()) text += u"\n\u2192 " + file.KeptAs.u16string();
    if (!file.KeepError.empty()) text += u"\n" + file.KeepError;
  }
  AppMessageBox(text, MB_OK | MB_ICONWARNING);
}

std::u16string UserDecimalSeparator() {
  wchar_t separator[8] = L".";
  GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, separator, 8);
  return FromWide(separator);
}

// The folders, then the texts: every window after this needs them, so a language file that
// cannot be used ends the program here, with the reason, before any window opens.
bool TApplication::StartEnvironment() {
  SetMessageBoxCaption(std::u16string(ProductTitle));
  InitPaths();
  try {
    LoadLanguage(ResourceDir() + std::u16string(LanguageFileName), CommandLineArguments(), SystemLanguageCode());
  } catch (const std::exception& error) {
    AppMessageBox(Utf8ToUtf16(error.what()), MB_OK | MB_ICONERROR);
    return false;
  }
  SetButtonPressActionName(LookupText(u"ACCESSIBLE_PRESS"));
  return true;
}

// Without the system's input functions there is no program: say why and end.
bool TApplication::BindInput() {
  try {
    LoadInputApi();
  } catch (const EAssertionFailed& failure) {
    AppMessageBox(Utf8ToUtf16(failure.what()), MB_OK | MB_ICONERROR);
    return false;
  }
  return true;
}

// Configures.xml; an unreadable one gives the defaults, is kept aside and reported once.
void TApplication::LoadConfiguration() {
  if (HasDataFolder()) {
    m_Configuration = std::make_unique<TConfigureStore>(*m_FileSystem, std::filesystem::path(ToWide(DataDir())));
    if (auto unreadable = m_Configuration->Load(m_Settings)) ReportUnreadableFiles({*unreadable});
  }
  // An unknown style gives the default look; high contrast is the toolkit's to heed, so
  // that the choice itself is kept.
  TrySetStyle(StyleToApply(m_Settings.SystemStyle, false));
}

// The picture set and the drawing tools of the list rows.
void TApplication::LoadPictures() {
  m_Gdiplus = std::make_unique<TGdiplusSession>();
  m_Images = std::make_unique<TImageResources>(ResourceDir());
  m_DrawingTools = std::make_unique<TDrawingTools>(ThemesEnabled());
}

// The texts and pictures of items and events, then the profiles.
void TApplication::StartModel() {
  InitItemTexts();
  SetDecimalSeparator(UserDecimalSeparator());
  SetItemPictures(m_Images->ItemPictures());
  LoadProfiles();
}

// Every profile of the data folder, then the default profile last. Files that cannot be
// read never stop the start: the store keeps them aside and the user hears of them once.
void TApplication::LoadProfiles() {
  m_Store = std::make_unique<TProfileStore>(*m_FileSystem, std::filesystem::path(ToWide(DataDir())),
                                            m_Images->IconSetter());
  if (HasDataFolder()) ReportUnreadableFiles(m_Store->LoadAllProfiles(m_Profiles).Unreadable);
  m_Store->EnsureDefaultProfile(m_Profiles, LookupText(u"Default Profile"));
  if (!RecoveryDir().empty()) {
    for (const std::filesystem::path& folder :
         TakeUnreportedRecoveries(*m_FileSystem, std::filesystem::path(ToWide(RecoveryDir())))) {
      AppMessageBox(LookupText(u"SAVE_RECOVERED") + u"\n" + folder.u16string(), MB_OK | MB_ICONWARNING);
    }
  }
  if (HasDataFolder()) {
    StartSaving();
  } else {
    m_StartTrouble = LookupText(u"NO_DATA_FOLDER");
  }
}

// What the user reads about failed writes: each file with the system's reason.
std::u16string FailureLines(const std::vector<TFileFailure>& Failures) {
  std::u16string text;
  for (const TFileFailure& failure : Failures) text += failure.Path.u16string() + u"\n" + failure.Error + u"\n";
  return text;
}

void TApplication::StartSaving() {
  m_Writer = std::make_unique<TBackgroundWriter>(
      [this](const TSaveJob& Job) { return TProfileStore::ExecuteSave(*m_FileSystem, Job); },
      [this](TProfileSaveReport Report) {
        RunOnUiThread([this, Report = std::move(Report)] { SaveDone(Report); });
      });
  if (TFileResult check = m_Store->CheckWritable(); !check.Ok) {
    m_StartTrouble = DataDir() + u"\n" + check.Error + u"\n" + LookupText(u"SAVE_TROUBLE_RETRY");
  }
}

void TApplication::SaveSoon() {
  if (!m_Writer) return;
  TSaveJob job = m_Store->TakePendingSave(m_Profiles);
  if (m_SettingsChanged) {
    m_SettingsChanged = false;
    if (std::optional<std::string> bytes = m_Configuration->BytesToSave(m_Settings)) {
      TSaveStep step;
      step.Path = m_Configuration->FilePath();
      step.Bytes = std::move(*bytes);
      job.push_back(std::move(step));
    }
  }
  m_Writer->Submit(std::move(job));
}

void TApplication::PublishModel() {
  // Copied here, where the model lives; from then on the snapshot is the input thread's.
  auto snapshot = std::make_shared<std::unique_ptr<TDispatchSnapshot>>(std::make_unique<TDispatchSnapshot>(m_Profiles, GetItemBaseName));
  m_InputThread.Post([this, snapshot] { m_Engine.UseSnapshot(std::move(*snapshot)); });
}

void TApplication::ForwardEngineNews() {
  m_Engine.OnOutrankedChanged = [this](bool Outranked) {
    RunOnUiThread([this, Outranked] {
      if (m_MainWindow && !m_ShutDown) m_MainWindow->HotkeysOutranked(Outranked);
    });
  };
  m_Engine.OnHotkeysChanged = [this](bool Active) {
    RunOnUiThread([this, Active] {
      if (m_MainWindow && !m_ShutDown) m_MainWindow->HotkeysChanged(Active);
    });
  };
  // The snapshot's copy names its original by identifier; the model may have moved on
  // meanwhile, so the original is looked up when the count arrives.
  m_Resolver.m_OnCountChanged = [this](THookProfile& Copy) {
    RunOnUiThread([this, Id = Copy.m_ID, Count = Copy.m_cInitialize] {
      if (!m_MainWindow || m_ShutDown) return;
      for (const auto& profile : m_Profiles.FList) {
        if (profile->m_ID != Id || profile->m_cInitialize == Count) continue;
        profile->m_cInitialize = Count;
        m_MainWindow->ProfileCountChanged(*profile);
      }
    });
  };
}

TFileResult TApplication::WriteReport(const std::filesystem::path& File) {
  TDiagnosticsFacts facts{GetVersionText(), WindowsVersionText(), false, 0, DataDir(), ClockTextOfTick};
  m_InputThread.Call([this, &facts] {
    facts.HooksActive = m_Engine.HotkeysActive();
    facts.Reinstallations = m_Engine.Reinstallations();
  });
  const std::vector<TReportConflict> conflicts = ReportConflicts(m_Profiles, RegisteredCheck());
  return m_FileSystem->WriteFileAtomically(
      File, DiagnosticsReport(facts, m_Profiles, conflicts, m_Events.ReadFrom(0).Records));
}

void TApplication::ShowInspector() {
  if (!m_Inspector) {
    m_Inspector = std::make_unique<TfrmInspector>(TInspectorServices{
        .Events = m_Events,
        .WriteReport = [this](const std::filesystem::path& File) { return WriteReport(File); },
        .WriteFile = [this](const std::filesystem::path& File,
                            std::string_view Bytes) { return m_FileSystem->WriteFileAtomically(File, Bytes); },
        .TimeText = ClockTextOfTick});
  }
  m_Inspector->ShowInFront();
}

void TApplication::SaveDone(const TProfileSaveReport& Report) {
  if (m_ShutDown) return;
  m_Store->NoteSaveOutcome(Report);
  for (const TFileFailure& failure : Report.Failed) {
    if (failure.Path == m_Configuration->FilePath()) m_SettingsChanged = true;  // tried again with the next change
  }
  const std::u16string trouble =
      Report.Failed.empty() ? std::u16string()
                            : Report.Failed.front().Path.parent_path().u16string() + u"\n" + FailureLines(Report.Failed) +
                                  LookupText(u"SAVE_TROUBLE_RETRY");
  m_MainWindow->SaveTrouble(trouble);
}

std::u16string TApplication::KeepRecoveryCopy(const TProfileSaveReport& Report, bool SettingsFailed) {
  std::vector<TRecoveryFile> files;
  for (const TGUID& id : Report.NotSaved) {
    if (!m_Store->WasEdited(id)) continue;  // nothing of the user's is missing from its file
    for (const auto& profile : m_Profiles.FList) {
      if (profile->m_ID == id) files.push_back({m_Store->ProfileFilePath(id).filename(), WriteProfile(*profile)});
    }
  }
  if (SettingsFailed) {
    std::optional<std::string> bytes =
        m_Configuration ? m_Configuration->BytesToSave(m_Settings) : WriteConfigures(m_Settings).SaveToBytes();
    if (bytes) files.push_back({std::filesystem::path(std::string(ConfigureFileName)), std::move(*bytes)});
  }
  if (files.empty() || RecoveryDir().empty()) return {};
  char stamp[32] = {};
  const std::time_t now = std::time(nullptr);
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
  const TRecoveryResult kept =
      WriteRecoveryCopy(*m_FileSystem, std::filesystem::path(ToWide(RecoveryDir())), stamp, files);
  if (!kept.Ok) return kept.Error;
  return LookupText(u"SAVE_RECOVERY") + u"\n" + kept.Folder.u16string();
}

void TApplication::Shutdown() {
  if (m_ShutDown) return;
  m_ShutDown = true;
  m_Inspector.reset();
  m_InputThread.Call([this] {
    m_Engine.UninstallHooks();
    m_Engine.OnHotkeysChanged = nullptr;
    m_Engine.OnOutrankedChanged = nullptr;
    m_Resolver.m_OnCountChanged = nullptr;
  });
  // What the writer still holds goes first; then everything once more, here, so that the
  // user hears of whatever is not on disk.
  if (m_Writer) m_Writer->Flush();
  m_Writer.reset();
  std::vector<TFileFailure> failed;
  bool settingsFailed = false;
  TProfileSaveReport report;
  if (!HasDataFolder()) {
    // Nothing has a place to go: whatever the user changed goes to the recovery copy.
    settingsFailed = true;
    for (const auto& profile : m_Profiles.FList) report.NotSaved.push_back(profile->m_ID);
  } else {
    if (m_Configuration) {
      const TConfigureSaveResult saved = m_Configuration->Save(m_Settings);
      if (!saved.Written && !saved.Error.empty()) {
        failed.push_back({m_Configuration->FilePath(), saved.Error});
        settingsFailed = true;
      }
    }
    if (m_Store) report = m_Store->SaveAllProfiles(m_Profiles);
  }
  failed.insert(failed.end(), report.Failed.begin(), report.Failed.end());
  std::u16string text;
  if (!failed.empty()) text += LookupText(u"SAVE_FAILED") + u"\n" + FailureLines(failed);
  if (!report.Unwritten.empty()) {
    text += (text.empty() ? u"" : u"\n") + LookupText(u"SAVE_LEFT_ALONE") + u"\n";
    for (const std::filesystem::path& path : report.Unwritten) text += path.u16string() + u"\n";
  }
  // Only what the user changed needs a copy: anything else is in its file as it was.
  settingsFailed = settingsFailed && m_SettingsEdited;
  if (m_Store && (!report.NotSaved.empty() || settingsFailed)) {
    if (std::u16string recovery = KeepRecoveryCopy(report, settingsFailed); !recovery.empty()) {
      text += u"\n" + recovery;
    }
  }
  if (!text.empty()) AppMessageBox(text, MB_OK | MB_ICONERROR);
}

void TApplication::EndSession() {
  SilenceMessageBoxes();
  Shutdown();
  // Not left behind in a notification area that lives on (an installer closing programs).
  m_MainWindow->TrayIcon.SetVisible(false);
  ExitProcess(0);
}

void TApplication::CreateMainWindow() {
  m_MainWindow = std::make_unique<TfrmMain>(TMainServices{
      .Profiles = m_Profiles,
      .Store = *m_Store,
      .Input = m_Input,
      .Platform = m_Platform,
      .Settings = m_Settings,
      .UninstallHooks = [this] { m_InputThread.Call([this] { m_Engine.UninstallHooks(); }); },
      .MessageBox = AppMessageBox,
      .Open = [this](const std::u16string& target) {
        ShellExecuteW(m_MainWindow->Handle(), L"open", ToWide(target).c_str(), nullptr, nullptr, SW_SHOWMAXIMIZED);
      },
      .ProfileChanged =
          [this](const THookProfile* Profile) {
            if (Profile != nullptr) {
              m_Store->MarkChanged(Profile->m_ID);
            } else {
              m_Store->MarkListChanged();
            }
            PublishModel();
            SaveSoon();
          },
      .SettingsChanged =
          [this] {
            m_SettingsChanged = true;
            m_SettingsEdited = true;
            SaveSoon();
          },
      .WriteReport = [this](const std::filesystem::path& File) { return WriteReport(File); },
      .ShowInspector = [this] { ShowInspector(); },
      .Conflicts = [this](const THookProfile& Profile,
                          TKeyUtil Code) { return ConflictsOf(m_Profiles, Profile, Code, RegisteredCheck()); }});
  if (!m_StartTrouble.empty()) m_MainWindow->SaveTrouble(m_StartTrouble);
  m_MainWindow->OnEndSession = [this] { EndSession(); };
  bool active = false;
  m_InputThread.Call([this, &active] { active = m_Engine.HotkeysActive(); });
  m_MainWindow->HotkeysChanged(active);
}

int TApplication::Run() {
  // The windows' thread answers screen readers with objects of its own, which COM carries.
  const TComApartment apartment;
  // Before any other thread posts work for the windows.
  BindUiThread();
  if (!StartEnvironment() || !BindInput()) return 1;
  LoadConfiguration();
  LoadPictures();
  InitKeyTables(m_Platform);
  ApplyRecordHotkeyDefault(m_Settings);
  StartModel();
  // Told on the opener's thread; shown once the windows run.
  m_Platform.SetOpenFailureHandler([this](const std::u16string& Target, const std::u16string& Reason) {
    RunOnUiThread([this, Target, Reason] {
      if (m_MainWindow && !m_ShutDown) m_MainWindow->OpenFailed(Target, Reason);
    });
  });
  ForwardEngineNews();
  PublishModel();
  m_InputThread.Call([this] { m_Engine.InstallHooks(); });

  CreateMainWindow();
  // Published so that a second start brings this window back instead of only ending quietly.
  SetInstanceWindow(m_MainWindow->Handle());
  if (IsStartUpLaunch()) {
    m_MainWindow->Minimize();
  } else {
    m_MainWindow->Show();
  }
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (TForm::IsFormMessage(message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  Shutdown();
  return 0;
}

// A program of the GUI subsystem has no console of its own: it writes to the one it was
// started from, if any.
void TellStandardError(std::u16string_view Text) {
  AttachConsole(ATTACH_PARENT_PROCESS);
  const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
  if (error == nullptr || error == INVALID_HANDLE_VALUE) return;
  DWORD mode = 0, written = 0;
  if (GetConsoleMode(error, &mode)) {
    const std::wstring wide = ToWide(Text);
    WriteConsoleW(error, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
  } else {
    const std::string bytes = Utf16ToUtf8(Text);
    WriteFile(error, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  }
}

// A start that only asks the running Tapwell for something; the process's exit code.
int AskRunningTapwell(HWND Running, TInstanceRequest Request) {
  const bool report = Request.Kind == TInstanceRequest::TKind::Diagnostics;
  if (report && Request.File.empty()) {
    TellStandardError(u"Tapwell: /Diagnostics needs the name of the file to write.\n");
    return 2;
  }
  if (Running == nullptr) {
    TellStandardError(report ? u"Tapwell: no Tapwell is running, so there is nothing to report.\n"
                             : u"Tapwell: no Tapwell is running, so there is nothing to inspect.\n");
    return 3;
  }
  // The running copy has a current folder of its own.
  std::array<wchar_t, 32768> full{};
  if (report && GetFullPathNameW(ToWide(Request.File).c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr) != 0) {
    Request.File = FromWide(full.data());
  }
  switch (SendInstanceRequest(Running, Request)) {
    case TRequestAnswer::Done:
      return 0;
    case TRequestAnswer::Failed:
      TellStandardError(u"Tapwell: the report could not be written to " + Request.File + u"\n");
      return 4;
    case TRequestAnswer::NoAnswer:
      break;
  }
  TellStandardError(u"Tapwell: the running Tapwell did not answer.\n");
  return 5;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  // Before anything else: a second instance only brings the running one back, from the
  // tray, the task bar or behind other windows, and lets it take the front, or hands it
  // what the command line asks.
  HWND running = nullptr;
  const bool another = InstanceGuard(&running) >= 2;
  if (const TInstanceRequest request = InstanceRequestOf(CommandLineArguments());
      request.Kind != TInstanceRequest::TKind::None) {
    return AskRunningTapwell(another ? running : nullptr, request);
  }
  if (another) {
    if (running != nullptr) {
      DWORD process = 0;
      GetWindowThreadProcessId(running, &process);
      AllowSetForegroundWindow(process);
      PostMessageW(running, TfrmMain::ShowYourselfMessage(), 0, 0);
    }
    return 0;
  }
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  // Lives until the process ends, as the engine's objects do.
  static TApplication application;
  return application.Run();
}
