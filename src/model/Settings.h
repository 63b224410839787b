#pragma once
// The program's settings: read from their file at start-up, changed in memory by the
// windows that own them, written at exit.
#include <cstdint>
#include <string>

// Bits of TConfigures::Mutikey, the multi-key recording options.
inline constexpr int32_t MutikeyRecordDelays = 1;
inline constexpr int32_t MutikeyHookWindow = 4;
// Bits of TConfigures::Record, the recording options. RecordMouseMove only ever comes
// together with RecordMouse.
inline constexpr int32_t RecordKeys = 1;
inline constexpr int32_t RecordMouse = 4;
inline constexpr int32_t RecordMouseMove = 8;

// The settings, with the values of a first run.
struct TConfigures {
  bool StartUp = true;           // run at log-on, as last confirmed in the options dialog
  bool Tray = true;              // minimising hides the main window behind the tray icon
  int32_t BalloonHintCount = 0;  // tray balloons shown so far; none once it reaches 10
  int32_t Mutikey = 0;
  int32_t Record = RecordKeys | RecordMouse;
  uint32_t RecordHotkey = 0;     // a TKeyUtil code; 0 becomes F12 (ApplyRecordHotkeyDefault)
  std::u16string SystemStyle = u"Cyan Night";

  friend bool operator==(const TConfigures&, const TConfigures&) = default;
};

// The recording hotkey's first-run value, F12, which needs the key tables: when the code
// has no key part, modifier or mouse flag (masked with the trigger mask it is 0), its
// virtual key becomes F12 and its key part F12's key on this layout; other bits stay.
// Start-up calls it right after building the key tables, so a file holding 0 (or only a
// virtual key) gives F12 too.
void ApplyRecordHotkeyDefault(TConfigures& Settings);
