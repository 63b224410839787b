// The program's entry point: brings the subsystems up in order, runs the message loop and
// takes the input hooks down again.
#include <windows.h>
#include <commctrl.h>

#include <exception>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/CommonDefine.h"
#include "engine/ProfileManager.h"
#include "model/ProfileDefines.h"
#include "model/VirtualKeyUtils.h"
#include "persistence/ProfileStore.h"
#include "platform/FileSystem.h"
#include "platform/win32/Win32Hooks.h"
#include "platform/win32/Win32Platform.h"
#include "resources/Language.h"
#include "shell/Functions.h"

namespace {

constexpr wchar_t kMainWindowClass[] = L"TapwellMainWindow";

// Everything the program keeps for its whole run. Members are declared in the order they
// depend on each other, so they are torn down in reverse: the hooks before the model.
class TApplication {
public:
  TApplication() = default;
  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;

  // Start-up, the message loop and shutdown; the process's exit code.
  int Run(HINSTANCE instance, int showCommand);

private:
  bool StartEnvironment();
  bool BindInput();
  void LoadProfiles();
  HWND CreateMainWindow(HINSTANCE instance);
  static LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  TWin32Platform m_Platform;
  std::unique_ptr<TFileSystem> m_FileSystem = CreateFileSystem();
  THookProfileList m_Profiles;
  std::unique_ptr<TProfileStore> m_Store;
  TProfileResolver m_Resolver{m_Platform, m_Profiles};
  TWin32InputEngine m_Engine{m_Platform, m_Resolver};
};

// The folders, then the texts: every window after this needs them, so a language file that
// cannot be used ends the program here, with the reason, before any window opens.
bool TApplication::StartEnvironment() {
  InitPaths();
  try {
    LoadLanguage(ResourceDir() + std::u16string(LanguageFileName), CommandLineArguments(), SystemLanguageCode());
  } catch (const std::exception& error) {
    AppMessageBox(Utf8ToUtf16(error.what()), MB_OK | MB_ICONERROR);
    return false;
  }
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

// Every profile of the data folder, then the default profile last. Files that cannot be
// read never stop the start: the store keeps them aside and the user hears of them once.
void TApplication::LoadProfiles() {
  m_Store = std::make_unique<TProfileStore>(*m_FileSystem, std::filesystem::path(ToWide(DataDir())));
  const TProfileLoadReport report = m_Store->LoadAllProfiles(m_Profiles);
  m_Store->EnsureDefaultProfile(m_Profiles, LookupText(u"Default Profile"));
  if (report.Unreadable.empty()) return;

  std::u16string text;
  for (const TUnreadableFile& file : report.Unreadable) {
    if (!text.empty()) text += u"\n\n";
    text += LookupText(u"HINT_ERROR_FILE") + u"\n" + file.Path.u16string() + u"\n" + file.Reason;
    if (!file.KeptAs.empty()) text += u"\n\u2192 " + file.KeptAs.u16string();
    if (!file.KeepError.empty()) text += u"\n" + file.KeepError;
  }
  AppMessageBox(text, MB_OK | MB_ICONWARNING);
}

LRESULT CALLBACK TApplication::MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* application = reinterpret_cast<TApplication*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  switch (message) {
    case WM_CLOSE:
      // No trigger fires and no task runs while the window goes away.
      if (application != nullptr) application->m_Engine.UninstallHooks();
      break;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

HWND TApplication::CreateMainWindow(HINSTANCE instance) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.lpfnWndProc = MainWindowProc;
  windowClass.hInstance = instance;
  windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
  windowClass.hIconSm = static_cast<HICON>(
      LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                 GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = kMainWindowClass;
  if (RegisterClassExW(&windowClass) == 0) return nullptr;

  const std::wstring title = ToWide(ProductTitle);
  return CreateWindowExW(0, kMainWindowClass, title.c_str(), WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
                         CW_USEDEFAULT, CW_USEDEFAULT, 780, 520, nullptr, nullptr, instance, this);
}

int TApplication::Run(HINSTANCE instance, int showCommand) {
  if (!StartEnvironment() || !BindInput()) return 1;
  InitKeyTables(m_Platform);
  LoadProfiles();
  m_Engine.InstallHooks();

  HWND window = CreateMainWindow(instance);
  if (window == nullptr) {
    m_Engine.UninstallHooks();
    return 1;
  }
  ShowWindow(window, showCommand);
  UpdateWindow(window);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  m_Engine.UninstallHooks();
  return static_cast<int>(message.wParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  // Lives until the process ends, as the engine's objects do.
  static TApplication application;
  return application.Run(instance, showCommand);
}
