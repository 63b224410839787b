/*
 * Answers the program's questions about its surroundings: folders, themes, versions, command line,
 * language and clock text. InitPaths fills one static record, and the short accessors hand out
 * what it holds, so it must run before them and not while another thread reads. The other
 * functions keep no state and ask the system anew on each call. Where a system call fails, the
 * folder and version helpers answer with empty text, zeros or "unknown" instead of throwing.
 */
#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include "environment/win32/SystemEnvironment.h"

#include <cstdio>
#include <memory>
#include <type_traits>

namespace {

constexpr wchar_t ThemeManagerKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\ThemeManager";
// Starts with a separator because TapwellFolderUnder strips those of the parent, and ends with one
// so that file names can be appended directly.
constexpr std::u16string_view DataFolderName = u"\\Corvanta Tapwell\\";
constexpr std::u16string_view ResourceFolderName = u"Resource\\";

// Folders carry their trailing separator. DataDir and RecoveryDir are empty when no usable parent
// folder was found, so test them before appending a name.
struct TPaths {
  std::u16string AppDir;
  std::u16string ResourceDir;
  std::u16string TempDir;
  std::u16string DataDir;
  std::u16string RecoveryDir;
  bool ThemesEnabled = false;
};
TPaths Paths;

std::u16string ModuleFileName(HMODULE module) {
  // The path may be longer than MAX_PATH; grow until it fits.
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(module, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return {};
    // A cut-off path reports the full buffer size, so only a smaller length is complete. A path of
    // 300 characters gives 260 at first, then 300 in the buffer of 520.
    if (length < buffer.size()) return FromWide(std::wstring_view(buffer.data(), length));
    buffer.resize(buffer.size() * 2);
  }
}

// Keeps the separator: "C:\Apps\x.exe" gives "C:\Apps\", and a bare "x.exe" gives the empty text.
std::u16string FolderOf(const std::u16string& path) {
  const size_t separator = path.find_last_of(u"\\/:");
  return separator == std::u16string::npos ? std::u16string() : path.substr(0, separator + 1);
}

std::u16string TempFolder() {
  std::wstring buffer(MAX_PATH + 1, L'\0');
  DWORD length = GetTempPathW(static_cast<DWORD>(buffer.size()), buffer.data());
  // When the buffer is too small the result is the size needed, terminator included; otherwise it
  // is the length without it. The check on return catches a path that grew between the two calls.
  if (length > buffer.size()) {
    buffer.resize(length);
    length = GetTempPathW(static_cast<DWORD>(buffer.size()), buffer.data());
  }
  return length == 0 || length > buffer.size() ? std::u16string() : FromWide(std::wstring_view(buffer.data(), length));
}

// Id may carry CSIDL flags. The empty text on failure makes TapwellFolderUnder answer empty as
// well.
std::u16string ShellFolder(int Id) {
  wchar_t buffer[MAX_PATH];
  if (FAILED(SHGetFolderPathW(nullptr, Id, nullptr, SHGFP_TYPE_CURRENT, buffer))) return {};
  return FromWide(buffer);
}

// The system may report an older version here, depending on the program's manifest. That does for
// the comparison with 6 in ThemesEnabledFor; WindowsVersionText asks elsewhere for the exact
// numbers.
uint32_t WindowsMajorVersion() {
  OSVERSIONINFOW version{};
  version.dwOSVersionInfoSize = sizeof(version);
  return GetVersionExW(&version) ? version.dwMajorVersion : 0;
}

// ThemeActive under the ThemeManager key; nothing when the key cannot be opened, the empty
// text when the value is missing or is not text.
std::optional<std::u16string> ThemeActiveValue() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, ThemeManagerKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return std::nullopt;
  const std::unique_ptr<std::remove_pointer_t<HKEY>, decltype(&RegCloseKey)> closeKey(key, &RegCloseKey);
  DWORD type = 0;
  DWORD size = 0;
  if (RegQueryValueExW(key, L"ThemeActive", nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
      (type != REG_SZ && type != REG_EXPAND_SZ)) {
    return std::u16string();
  }
  // One character more than stored, so the text is terminated even if the registry's is not: "0"
  // stored as 2 bytes gets room for 2 characters.
  std::wstring value(size / sizeof(wchar_t) + 1, L'\0');
  size = static_cast<DWORD>(value.size() * sizeof(wchar_t));
  if (RegQueryValueExW(key, L"ThemeActive", nullptr, &type, reinterpret_cast<BYTE*>(value.data()), &size) !=
      ERROR_SUCCESS) {
    return std::u16string();
  }
  // The stored text may or may not end with its terminator.
  value.resize(wcsnlen(value.c_str(), size / sizeof(wchar_t)));
  return FromWide(value);
}

// Folds only A to Z, whatever the locale, which is enough for the switches compared here.
bool SameTextIgnoringCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
  for (size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace

void InitPaths() {
  Paths.AppDir = FolderOf(ModuleFileName(nullptr));
  Paths.ResourceDir = Paths.AppDir + std::u16string(ResourceFolderName);
  Paths.TempDir = TempFolder();
  // Unverified: a Documents folder on a network path that is down still names the data
  // folder, which the store then finds unreachable and never writes over.
  Paths.DataDir = TapwellFolderUnder(ShellFolder(CSIDL_PERSONAL | CSIDL_FLAG_DONT_VERIFY));
  // The result is ignored since the folder usually exists already. Only the last level is created,
  // and RecoveryDir is merely named here, not created.
  if (!Paths.DataDir.empty()) CreateDirectoryW(ToWide(Paths.DataDir).c_str(), nullptr);
  const std::u16string local = TapwellFolderUnder(ShellFolder(CSIDL_LOCAL_APPDATA));
  if (!local.empty()) Paths.RecoveryDir = local + u"Recovery\\";
  Paths.ThemesEnabled = ThemesEnabledFor(WindowsMajorVersion(), ThemeActiveValue());
}

const std::u16string& AppDir() { return Paths.AppDir; }
const std::u16string& ResourceDir() { return Paths.ResourceDir; }
const std::u16string& TempDir() { return Paths.TempDir; }
const std::u16string& DataDir() { return Paths.DataDir; }
bool ThemesEnabled() { return Paths.ThemesEnabled; }
const std::u16string& RecoveryDir() { return Paths.RecoveryDir; }

// Accepts "D:\" or a share such as "\\server\docs" and refuses relative paths, "C:docs" and the
// empty text, which would otherwise yield a folder at the current drive's root. For "D:\" the
// separator is stripped and DataFolderName brings it back.
std::u16string TapwellFolderUnder(std::u16string_view parent) {
  const auto isLetter = [](char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); };
  const bool onDrive = parent.size() >= 3 && isLetter(parent[0]) && parent[1] == u':' && parent[2] == u'\\';
  const bool onShare = parent.size() >= 3 && parent.starts_with(u"\\\\") && parent[2] != u'\\';
  if (!onDrive && !onShare) return {};
  while (parent.ends_with(u'\\')) parent.remove_suffix(1);
  return std::u16string(parent) + std::u16string(DataFolderName);
}

// A missing key means no themes, but a missing or non-text value arrives as the empty text and
// counts as enabled; only "0" turns them off.
bool ThemesEnabledFor(uint32_t windowsMajorVersion, const std::optional<std::u16string>& themeActive) {
  return windowsMajorVersion >= 6 && themeActive.has_value() && *themeActive != u"0";
}

std::u16string GetVersionText() { return GetFileVersionText(ModuleFileName(nullptr)); }

std::u16string GetFileVersionText(const std::u16string& fileName) {
  const std::wstring path = ToWide(fileName);
  DWORD handle = 0;
  const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &handle);
  std::vector<BYTE> data(size);
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT fixedSize = 0;
  // The order matters: a size of 0 stops before the empty buffer is used. On success fixed points
  // into data, so it is read before data goes.
  if (size == 0 || !GetFileVersionInfoW(path.c_str(), 0, size, data.data()) ||
      !VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&fixed), &fixedSize) ||
      fixedSize < sizeof(VS_FIXEDFILEINFO)) {
    return VersionText(0, 0);
  }
  return VersionText(fixed->dwFileVersionMS, fixed->dwFileVersionLS);
}

std::u16string VersionText(uint32_t mostSignificant, uint32_t leastSignificant) {
  char text[48];
  std::snprintf(text, sizeof text, "%d.%d.%d.%d", static_cast<int>(mostSignificant >> 16),
                static_cast<int>(mostSignificant & 0xFFFF), static_cast<int>(leastSignificant >> 16),
                static_cast<int>(leastSignificant & 0xFFFF));
  return std::u16string(text, text + std::char_traits<char>::length(text));
}

std::vector<std::u16string> CommandLineArguments() {
  int count = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::u16string> args;
  if (argv == nullptr) return args;
  // Starts at 1 to leave out the program's own name. The strings are copied before the single
  // block behind argv is freed.
  for (int i = 1; i < count; ++i) args.push_back(FromWide(argv[i]));
  LocalFree(argv);
  return args;
}

bool IsStartUpLaunch() { return IsStartUpLaunch(CommandLineArguments()); }

bool IsStartUpLaunch(std::span<const std::u16string> args) {
  for (const std::u16string& arg : args) {
    if (SameTextIgnoringCase(arg, u"/StartUp")) return true;
  }
  return false;
}

// The first known switch wins. "/Diagnostics" takes the next argument as it stands, even one that
// looks like a switch, and the empty text if it comes last.
TInstanceRequest InstanceRequestOf(std::span<const std::u16string> args) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (SameTextIgnoringCase(args[i], u"/Inspect")) return {TInstanceRequest::TKind::Inspect, {}};
    if (SameTextIgnoringCase(args[i], u"/Diagnostics")) {
      return {TInstanceRequest::TKind::Diagnostics, i + 1 < args.size() ? args[i + 1] : std::u16string()};
    }
  }
  return {};
}

std::u16string WindowsVersionText() {
  using TRtlGetVersion = LONG(WINAPI*)(OSVERSIONINFOW*);
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  const auto getVersion = ntdll == nullptr ? nullptr
                          : reinterpret_cast<TRtlGetVersion>(reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlGetVersion")));
  OSVERSIONINFOW version{};
  version.dwOSVersionInfoSize = sizeof version;
  if (getVersion == nullptr || getVersion(&version) != 0) return u"unknown";
  return FromWide(std::to_wstring(version.dwMajorVersion) + L"." + std::to_wstring(version.dwMinorVersion) + L"." +
                  std::to_wstring(version.dwBuildNumber));
}

std::u16string ClockTextOfTick(uint32_t tick) {
  // Counted back from now: the wall clock may have been set since the event.
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  ULARGE_INTEGER at{{now.dwLowDateTime, now.dwHighDateTime}};
  // Unsigned subtraction survives the counter's wrap: tick 0xFFFFFFF0 seen at 0x10 is 32 ms old.
  // The event must therefore lie in the past, by less than the 49.7 days of one round.
  const uint32_t age = GetTickCount() - tick;  // wraps as the stamps do
  // File times count 100 ns units, 10000 to the millisecond. Without the cast, the product would
  // overflow 32 bits for events older than about seven minutes.
  at.QuadPart -= static_cast<ULONGLONG>(age) * 10000;
  const FILETIME utc{at.LowPart, at.HighPart};
  SYSTEMTIME universal, local;
  FileTimeToSystemTime(&utc, &universal);
  SystemTimeToTzSpecificLocalTime(nullptr, &universal, &local);
  wchar_t text[16];
  swprintf(text, 16, L"%02u:%02u:%02u.%03u", local.wHour, local.wMinute, local.wSecond, local.wMilliseconds);
  return FromWide(text);
}

std::u16string SystemLanguageCode() {
  wchar_t buffer[16];
  const int length = GetLocaleInfoW(LOCALE_SYSTEM_DEFAULT, LOCALE_SISO639LANGNAME, buffer, 16);
  // The length includes the terminator: "en" reports 3 and keeps 2 characters, while 0 means
  // failure.
  return length > 1 ? FromWide(std::wstring_view(buffer, static_cast<size_t>(length - 1))) : std::u16string();
}
