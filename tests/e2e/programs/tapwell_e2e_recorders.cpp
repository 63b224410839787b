// The two recorders on the desktop, run by test_recorders.sh: the program's own engine with
// its hooks installed, a form, and a log of what the recorders produced.
//
//   tapwell_e2e_recorders.exe shortcut LOGFILE
//     Opens "Tapwell E2E Shortcut": a shortcut input with the focus, capturing hotkeys
//     while it has it, and a button; logs "INPUT x y" and "BUTTON x y", their centres on
//     the screen. Each code stored in the input gives "HOTKEY code" (hex, 8 digits), each
//     text shown in it "TEXT text" (UTF-8), in that order.
//   tapwell_e2e_recorders.exe track LOGFILE
//     Opens "Tapwell E2E Track" and runs a track recording of keys and mouse buttons with
//     times, started and stopped by F12. Logs "START", every record as "K scan vk flags
//     time" (hex, hex, hex, decimal) or "M message x y time" (hex, then decimal), and
//     "STOP", after which it closes and ends with exit code 0.
//
// Both first log "READY" once the hooks are installed and the form is shown. LOGFILE is
// replaced as a whole after every batch of lines, so the test never reads half a file.
// Nothing is written inside a hook call: lines wait for the message loop.
#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "model/InputData.h"
#include "engine/ProfileManager.h"
#include "model/ProfileDefines.h"
#include "model/VirtualKeyUtils.h"
#include "platform/FileSystem.h"
#include "engine/win32/Win32InputEngine.h"
#include "platform/win32/Win32Platform.h"
#include "recording/EventRecorder.h"
#include "persistence/SettingsFile.h"
#include "forms/Controls.h"
#include "forms/Form.h"
#include "controls/ShortcutControl.h"

namespace {

constexpr UINT WriteLogMessage = WM_APP;

// A form that keeps the log; closing it ends the program.
class TLogForm : public TForm {
public:
  TLogForm(std::u16string_view Caption, std::filesystem::path LogPath)
      : TForm({.Caption = std::u16string(Caption), .ClientSize = {300, 120}}), FLogPath(std::move(LogPath)) {
    OnClose = [] { PostQuitMessage(0); };
  }

  // Appends a line; the file follows once the message loop runs.
  void Log(std::string_view Line) {
    FLog.append(Line).push_back('\n');
    if (!FWritePosted) FWritePosted = PostMessageW(Handle(), WriteLogMessage, 0, 0) != FALSE;
  }
  void WriteLog() {
    FWritePosted = false;
    FFiles->WriteFileAtomically(FLogPath, FLog);
  }

protected:
  bool HandleMessage(UINT Message, WPARAM wParam, LPARAM lParam, LRESULT& Result) override {
    if (Message != WriteLogMessage) return TForm::HandleMessage(Message, wParam, lParam, Result);
    WriteLog();
    Result = 0;
    return true;
  }

private:
  std::unique_ptr<TFileSystem> FFiles = CreateFileSystem();
  std::filesystem::path FLogPath;
  std::string FLog;
  bool FWritePosted = false;
};

class TShortcutForm final : public TLogForm {
public:
  explicit TShortcutForm(std::filesystem::path LogPath) : TLogForm(u"Tapwell E2E Shortcut", std::move(LogPath)) {
    ShortcutInput1.OnHotkey = [this](TShortcutInput&, TKeyUtil HotKey) {
      char line[32];
      std::snprintf(line, sizeof line, "HOTKEY %08X", static_cast<unsigned>(HotKey.m_Value));
      Log(line);
    };
  }

  // Where to click the control: "NAME x y", the centre in screen coordinates.
  void LogCentre(std::string_view Name, const TControl& Control) {
    RECT rect{};
    GetWindowRect(Control.Handle(), &rect);
    char line[64];
    std::snprintf(line, sizeof line, " %ld %ld", (rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    Log(std::string(Name) + line);
  }

  TShortcutInput ShortcutInput1{*this, {.Bounds = {16, 24, 268}}};
  TButton btnOK{*this, {.Bounds = {209, 80, 75, 25}, .Text = u"OK"}};

protected:
  // The recorder shows the text right after storing the code; the edit reports it here.
  bool HandleMessage(UINT Message, WPARAM wParam, LPARAM lParam, LRESULT& Result) override {
    if (Message == WM_COMMAND && reinterpret_cast<HWND>(lParam) == ShortcutInput1.Handle() &&
        HIWORD(wParam) == EN_CHANGE) {
      Log("TEXT " + Utf16ToUtf8(ShortcutInput1.Text()));
    }
    return TLogForm::HandleMessage(Message, wParam, lParam, Result);
  }
};

class TTrackForm final : public TLogForm, public TEventRecorderSink {
public:
  explicit TTrackForm(std::filesystem::path LogPath) : TLogForm(u"Tapwell E2E Track", std::move(LogPath)) {}

  void OnInputEvent(const TInputData& Input) override {
    char line[64];
    if (Input.m_Type == 0) {
      std::snprintf(line, sizeof line, "K %02X %02X %X %u", static_cast<unsigned>(Input.m_ScanCode),
                    static_cast<unsigned>(Input.m_VirtualKey), static_cast<unsigned>(Input.m_KeyboardFlags),
                    static_cast<unsigned>(Input.m_Time));
    } else {
      const TPoint point = Input.m_Point;
      std::snprintf(line, sizeof line, "M %04X %d %d %u", static_cast<unsigned>(Input.m_Message),
                    static_cast<int>(point.X), static_cast<int>(point.Y), static_cast<unsigned>(Input.m_Time));
    }
    Log(line);
  }
  void OnInputEventStart() override { Log("START"); }
  // Called inside the hook: the form closes once the hook call is over.
  void OnInputEventStop() override {
    Log("STOP");
    PostMessageW(Handle(), WM_CLOSE, 0, 0);
  }
  void PreventInputWindow() override {}
};

void RunMessageLoop() {
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (TForm::IsFormMessage(message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const std::wstring_view mode = argc == 3 ? argv[1] : L"";
  if (mode != L"shortcut" && mode != L"track") {
    std::fprintf(stderr, "usage: tapwell_e2e_recorders.exe shortcut|track LOGFILE\n");
    return 2;
  }
  TWin32Platform platform;
  InitKeyTables(platform);
  THookProfileList profiles;
  TProfileResolver resolver(platform, profiles);
  // Outlives the forms: a focused input stops its recorder in the dispatcher as it goes.
  TWin32InputEngine engine(platform, resolver);
  engine.InstallHooks();
  THookDispatcher& dispatcher = *engine.Dispatcher();
  TSameThreadInputSite input(dispatcher);

  if (mode == L"shortcut") {
    TShortcutForm form(argv[2]);
    form.ShortcutInput1.CaptureHotkeys(input, platform);
    form.Show();
    form.LogCentre("INPUT", form.ShortcutInput1);
    form.LogCentre("BUTTON", form.btnOK);
    form.Log("READY");
    RunMessageLoop();
    form.WriteLog();
    return 0;
  }

  TTrackForm form(argv[2]);
  TConfigures settings;
  ApplyRecordHotkeyDefault(settings);  // F12, as the program's default record hotkey
  form.Show();
  {
    const TEventRecorder recorder(form, TrackRecordFlags(5), WaitingForHotkey, TKeyUtil(settings.RecordHotkey),
                                  dispatcher);
    form.Log("READY");
    RunMessageLoop();
  }
  form.WriteLog();
  return 0;
}
