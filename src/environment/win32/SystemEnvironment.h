#pragma once
// What the program asks of its environment: its folders, whether visual themes are on,
// its version, its command line and the system's language. Windows only; paths are UTF-16 like the
// rest of the program's text, and every folder ends with a path separator.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "environment/Product.h"
#include "platform/win32/WideText.h"

// Computes the folders, creates the data folder (its last level only; failure is left to
// the later writes to report) and reads whether themes are on. Runs once, before any file
// is read; the values below stay as they are afterwards.
void InitPaths();
// The program file's folder: help pages.
const std::u16string& AppDir();
// AppDir + "Resource\": the language file and the pictures.
const std::u16string& ResourceDir();
// The user's temporary folder, as GetTempPathW gives it.
const std::u16string& TempDir();
// Documents + "\Corvanta Tapwell\": profiles, profile index, configuration. Empty when
// the Documents folder is not known.
const std::u16string& DataDir();
bool ThemesEnabled();
// Local application data + "\Corvanta Tapwell\Recovery\": where changes that could not be
// written to the data folder at exit are kept; empty when that folder is not known.
const std::u16string& RecoveryDir();

// The rule behind DataDir and RecoveryDir: "\Corvanta Tapwell\" under a folder the shell
// names, or empty when that is no absolute path (on a drive or a network share): an empty
// or unexpanded setting would otherwise place the data beside the current folder.
std::u16string TapwellFolderUnder(std::u16string_view parent);

// The rule behind ThemesEnabled: never before Windows 6.0; otherwise on unless the
// ThemeManager key cannot be opened (`themeActive` empty) or its ThemeActive value is "0"
// (a missing value reads as the empty text, so it counts as on).
bool ThemesEnabledFor(uint32_t windowsMajorVersion, const std::optional<std::u16string>& themeActive);

// The program file's version resource as "major.minor.release.build"; "0.0.0.0" without one.
std::u16string GetVersionText();
std::u16string GetFileVersionText(const std::u16string& fileName);
// The four numbers of a fixed file version (its most and least significant halves).
std::u16string VersionText(uint32_t mostSignificant, uint32_t leastSignificant);

// The program's command-line arguments, the program name left out.
std::vector<std::u16string> CommandLineArguments();
// True when one of the arguments is "/StartUp" in any letter case; "/StartUp=1" is not.
bool IsStartUpLaunch();
bool IsStartUpLaunch(std::span<const std::u16string> args);

// What a start asks of the Tapwell that runs already: "/Diagnostics FILE" writes the
// diagnostics report to FILE, "/Inspect" shows the inspector; any letter case.
struct TInstanceRequest {
  enum class TKind { None, Diagnostics, Inspect };
  TKind Kind = TKind::None;
  std::u16string File;  // for Diagnostics; empty when the argument after it is missing
  friend bool operator==(const TInstanceRequest&, const TInstanceRequest&) = default;
};
TInstanceRequest InstanceRequestOf(std::span<const std::u16string> args);

// "major.minor.build" of the running Windows, as the system tells it (RtlGetVersion, which
// no compatibility setting changes); under Wine, the version Wine poses as.
std::u16string WindowsVersionText();
// The local time of day, "HH:MM:SS.mmm", of a time stamp on GetTickCount's clock (the
// clock of the input hooks' events) that lies within the last 49 days.
std::u16string ClockTextOfTick(uint32_t tick);

// The ISO 639 name of the system default locale's language ("en", "de", ...): what chooses
// the language when the command line does not.
std::u16string SystemLanguageCode();
