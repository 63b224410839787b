// How quickly the main window comes up and paints under Wine, warm: reading the profiles
// of the data folder and showing the window painted, with 20 profiles of 50 items each
// against an empty data folder (the default profile only); then painting and scrolling
// the item list of one profile with 5,000 items against painting an empty list. Prints
// the median and the slowest of several runs.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Dispatcher.h"
#include "engine/InputSite.h"
#include "engine/ProfileManager.h"
#include "engine/TaskList.h"
#include "environment/win32/SystemEnvironment.h"
#include "model/VirtualKeyUtils.h"
#include "platform/win32/Win32Platform.h"
#include "resources/ItemTexts.h"
#include "resources/Language.h"
#include "resources/win32/ImageResource.h"
#include "ui/Main.h"

namespace {

using TClock = std::chrono::steady_clock;

double Milliseconds(TClock::duration Duration) {
  return std::chrono::duration<double, std::milli>(Duration).count();
}

void Pump() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

struct TFigures {
  double Median;
  double Slowest;
};

TFigures Measure(int Runs, const std::function<void()>& Run) {
  std::vector<double> times;
  for (int i = 0; i < Runs; ++i) {
    const auto start = TClock::now();
    Run();
    times.push_back(Milliseconds(TClock::now() - start));
  }
  std::sort(times.begin(), times.end());
  return {times[times.size() / 2], times.back()};
}

void Print(const char* What, TFigures Figures) {
  std::printf("  %-58s median %8.2f ms   slowest %8.2f ms\n", What, Figures.Median, Figures.Slowest);
}

std::unique_ptr<THookItem> TextItem(int Number) {
  auto item = std::make_unique<THookItem>();
  item->m_Command.m_Type = TCommandKind::Text;
  item->m_Hotkey = 0x200000 | ((0x70 + Number % 12) << 12) | (0x3B + Number % 12);
  return item;
}

// The program's objects the main window works with, over one data folder.
class TBench {
public:
  TBench(std::filesystem::path Folder, const TImageResources& Images) : FFolder(std::move(Folder)), FImages(Images) {}

  // Reads the folder as start-up does, then shows the window and paints it.
  void StartUp() {
    THookProfileList profiles;
    TProfileStore store(*FFileSystem, FFolder, FImages.IconSetter());
    store.LoadAllProfiles(profiles);
    store.EnsureDefaultProfile(profiles, u"Default Profile");
    TfrmMain window(Services(profiles, store));
    window.Show();
    Pump();
    RedrawWindow(window.Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Pump();
  }

  // Writes ProfileCount profiles of ItemCount items each into the folder.
  void WriteProfiles(int ProfileCount, int ItemCount) {
    THookProfileList profiles;
    for (int p = 0; p < ProfileCount; ++p) {
      auto profile = std::make_unique<THookProfile>();
      profile->m_ID.Data1 = static_cast<uint32_t>(p + 1);
      profile->m_Name = u"Profile " + FromWide(std::to_wstring(p + 1));
      for (int i = 0; i < ItemCount; ++i) profile->m_Items.Add(TextItem(i));
      profiles.Append(std::move(profile));
    }
    TProfileStore store(*FFileSystem, FFolder);
    store.EnsureDefaultProfile(profiles, u"Default Profile");
    store.SaveAllProfiles(profiles);
  }

  // The item list of a profile with ItemCount items: a full repaint, and a page scrolled.
  void ItemList(int ItemCount) {
    THookProfileList profiles;
    auto profile = std::make_unique<THookProfile>();
    profile->m_ID.Data1 = 1;
    profile->m_Name = u"Large";
    for (int i = 0; i < ItemCount; ++i) profile->m_Items.Add(TextItem(i));
    profiles.Append(std::move(profile));
    TProfileStore store(*FFileSystem, FFolder, FImages.IconSetter());
    store.EnsureDefaultProfile(profiles, u"Default Profile");
    TfrmMain window(Services(profiles, store));
    window.Show();
    Pump();
    const HWND list = window.lvwItems.Handle();
    char what[96];
    std::snprintf(what, sizeof what, "item list of %d items: full repaint", ItemCount);
    Print(what, Measure(50, [&] { RedrawWindow(list, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW); }));
    if (ItemCount == 0) return;
    std::snprintf(what, sizeof what, "item list of %d items: one page scrolled and painted", ItemCount);
    RECT client{};
    GetClientRect(list, &client);
    int direction = 1;
    Print(what, Measure(200, [&] {
            if (SendMessageW(list, LVM_GETTOPINDEX, 0, 0) + 20 >= ItemCount) direction = -1;
            if (SendMessageW(list, LVM_GETTOPINDEX, 0, 0) == 0) direction = 1;
            SendMessageW(list, LVM_SCROLL, 0, direction * client.bottom);
            UpdateWindow(list);
          }));
  }

private:
  TMainServices Services(THookProfileList& Profiles, TProfileStore& Store) {
    return {.Profiles = Profiles,
            .Store = Store,
            .Input = FInput,
            .Platform = FPlatform,
            .Settings = FSettings,
            .UninstallHooks = [] {},
            .MessageBox = [](std::u16string_view, uint32_t) { return IDOK; },
            .Open = [](const std::u16string&) {},
            .ProfileChanged = [](const THookProfile*) {},
            .SettingsChanged = [] {}};
  }

  std::filesystem::path FFolder;
  const TImageResources& FImages;
  TDrawingTools FTools{ThemesEnabled()};
  std::unique_ptr<TFileSystem> FFileSystem = CreateFileSystem();
  TWin32Platform FPlatform;
  THookProfileList FNoProfiles;
  TProfileResolver FResolver{FPlatform, FNoProfiles};
  THookTaskList FTasks{FPlatform};
  THookDispatcher FDispatcher{FPlatform, FResolver, FTasks};
  TSameThreadInputSite FInput{FDispatcher};
  TConfigures FSettings;
};

}  // namespace

int main() {
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  InitPaths();
  // The program's own language file and pictures: the benchmark runs from the build's bin
  // folder, so the ones of dist/Tapwell are used.
  const std::u16string dist = AppDir() + u"..\\..\\..\\dist\\Tapwell\\Resource\\";
  const std::vector<std::u16string> args;
  LoadLanguage(dist + u"Lang.xml", args, u"en");
  InitItemTexts();
  TWin32Platform platform;
  InitKeyTables(platform);
  const TGdiplusSession gdiplus;
  const TImageResources images(dist);
  SetItemPictures(images.ItemPictures());
  const auto root = std::filesystem::temp_directory_path() / "tapwell-main-window-bench";
  std::error_code ignored;
  std::filesystem::remove_all(root, ignored);
  {
    TBench empty(root / "empty", images);
    std::filesystem::create_directories(root / "empty");
    TBench full(root / "full", images);
    std::filesystem::create_directories(root / "full");
    full.WriteProfiles(20, 50);
    empty.StartUp();  // warm: the first run loads what Windows loads once
    full.StartUp();
    std::printf("Start-up to the main window painted (warm):\n");
    Print("empty data folder (baseline)", Measure(10, [&] { empty.StartUp(); }));
    Print("20 profiles of 50 items each", Measure(10, [&] { full.StartUp(); }));
    std::printf("Item list:\n");
    empty.ItemList(0);
    empty.ItemList(5000);
  }
  std::filesystem::remove_all(root, ignored);
  return 0;
}
