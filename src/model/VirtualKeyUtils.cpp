#include "model/VirtualKeyUtils.h"

#include <algorithm>

#include "platform/Platform.h"

std::u16string KeyNames[512];
uint16_t VirtualKeyScanCodes[256];
uint16_t CharVirtualKeys[128];
bool KeyStates[256];
bool SystemKeyStates[256];

const std::u16string_view VirtualKeyNames[256] = {
    /* 0x00 */ u"No Name", u"Left Button", u"Right Button", u"Break", u"Middle Button", u"X Button 1", u"X Button 2", u"No Name",
    /* 0x08 */ u"Backspace", u"Tab", u"No Name", u"No Name", u"Clear", u"Enter", u"No Name", u"No Name",
    /* 0x10 */ u"No Name", u"No Name", u"No Name", u"Pause", u"Caps Lock", u"Kana", u"No Name", u"Junja",
    /* 0x18 */ u"Final", u"Kanji", u"No Name", u"Esc", u"Convert", u"Non Convert", u"Accept", u"Mode Change",
    /* 0x20 */ u"Space", u"Page Up", u"Page Down", u"End", u"Home", u"Arrow Left", u"Arrow Up", u"Arrow Right",
    /* 0x28 */ u"Arrow Down", u"Select", u"Print", u"Execute", u"Print Screen", u"Insert", u"Delete", u"Help",
    /* 0x30 */ u"0", u"1", u"2", u"3", u"4", u"5", u"6", u"7",
    /* 0x38 */ u"8", u"9", u"No Name", u"No Name", u"No Name", u"No Name", u"No Name", u"No Name",
    /* 0x40 */ u"No Name", u"A", u"B", u"C", u"D", u"E", u"F", u"G",
    /* 0x48 */ u"H", u"I", u"J", u"K", u"L", u"M", u"N", u"O",
    /* 0x50 */ u"P", u"Q", u"R", u"S", u"T", u"U", u"V", u"W",
    /* 0x58 */ u"X", u"Y", u"Z", u"Left Win", u"Right Win", u"Context Menu", u"No Name", u"Sleep",
    /* 0x60 */ u"Numpad 0", u"Numpad 1", u"Numpad 2", u"Numpad 3", u"Numpad 4", u"Numpad 5", u"Numpad 6", u"Numpad 7",
    /* 0x68 */ u"Numpad 8", u"Numpad 9", u"Numpad *", u"Numpad +", u"Separator", u"Numpad -", u"Numpad .", u"Numpad /",
    /* 0x70 */ u"F1", u"F2", u"F3", u"F4", u"F5", u"F6", u"F7", u"F8",
    /* 0x78 */ u"F9", u"F10", u"F11", u"F12", u"F13", u"F14", u"F15", u"F16",
    /* 0x80 */ u"F17", u"F18", u"F19", u"F20", u"F21", u"F22", u"F23", u"F24",
    /* 0x88 */ u"No Name", u"No Name", u"No Name", u"No Name", u"No Name", u"No Name", u"No Name", u"No Name",
    /* 0x90 */ u"Num Lock", u"Scrol Lock", u"Jisho", u"Mashu", u"Touroku", u"Loya", u"Roya", u"No Name",
    /* 0x98 */ u"No Name", u"No Name", u"No Name", u"No Name", u"No Name", u"No Name", u"No Name", u"No Name",
    /* 0xA0 */ u"Left Shift", u"Right Shift", u"Left Ctrl", u"Right Ctrl", u"Left Alt", u"Right Alt", u"Browser Back", u"Browser Forward",
    /* 0xA8 */ u"Browser Refresh", u"Browser Stop", u"Browser Search", u"Browser Favorites", u"Browser Home", u"Volume Mute", u"Volume Down", u"Volume Up",
    /* 0xB0 */ u"Next Track", u"Previous Track", u"Stop", u"Play / Pause", u"Mail", u"Media", u"App1", u"App2",
    /* 0xB8 */ u"No Name", u"No Name", u";", u"=", u",", u"-", u".", u"/",
    /* 0xC0 */ u"`", u"Abnt C1", u"Abnt C2", u"No Name", u"No Name", u"No Name", u"No Name", u"No Name",
    /* 0xC8 */ u"No Name", u"No Name", u"No Name", u"No Name", u"No Name", u"No Name", u"No Name", u"No Name",
    /* 0xD0 */ u"No Name", u"No Name", u"No Name", u"No Name", u"No Name", u"No Name", u"No Name", u"No Name",
    /* 0xD8 */ u"No Name", u"No Name", u"No Name", u"[", u"\\", u"]", u"'", u"!",
    /* 0xE0 */ u"No Name", u"Ax", u"bracket/backslash", u"IcoHlp", u"Ico00", u"Process", u"IcoClr", u"Packet",
    /* 0xE8 */ u"No Name", u"Reset", u"Jump", u"OemPa1", u"OemPa2", u"OemPa3", u"WsCtrl", u"Cu Sel",
    /* 0xF0 */ u"Oem Attn", u"Finish", u"Copy", u"Auto", u"Enlw", u"Back Tab", u"Attn", u"Cr Sel",
    /* 0xF8 */ u"Ex Sel", u"Er Eof", u"Play", u"Zoom", u"No Name", u"Pa1", u"OemClr", u"No Name",
};

namespace {

// MapVirtualKey translation types.
constexpr uint32_t MapVkToVsc = 0;
constexpr uint32_t MapVscToVk = 1;
constexpr uint32_t MapVscToVkEx = 3;
constexpr uint32_t MapVkToVscEx = 4;

constexpr uint32_t ExtendedKey = 0x100;
constexpr uint32_t ExtendedPrefix = 0xE000;

uint16_t KeyPartOf(TPlatform& platform, uint32_t vk) {
  // The layout's own extended form first: it tells Enter from keypad Enter, and Insert
  // from keypad 0. It only counts when it maps back to the same virtual key.
  uint32_t s = platform.MapKeyEx(vk, MapVkToVscEx) & 0xFFFF;
  if (platform.MapKey(s, MapVscToVkEx) == vk) {
    if (s > 0xFF) s = (s & 0xFF) + ExtendedKey;
    return static_cast<uint16_t>(s);
  }
  // The plain form, which knows Shift, Ctrl and Alt without their left/right side.
  s = platform.MapKey(vk, MapVkToVsc);
  if (platform.MapKey(s, MapVscToVk) != vk) s = FindScanCode(platform, vk);
  return static_cast<uint16_t>(s);
}

}  // namespace

std::u16string GetScanKeyName(TPlatform& platform, int32_t Code) {
  // GetKeyNameText wants the scan code in bits 16-23 and the extended flag in bit 24,
  // which is exactly the key part moved up by 16.
  return platform.KeyNameText(static_cast<int32_t>(static_cast<uint32_t>(Code) << 16));
}

uint32_t FindScanCode(TPlatform& platform, uint32_t vk) {
  for (uint32_t i = 1; i <= 255; ++i) {
    if (platform.MapKeyEx(ExtendedPrefix + i, MapVscToVk) == vk) return i + ExtendedKey;
  }
  for (uint32_t c = 1; c <= 255; ++c) {
    if (platform.MapKeyEx(c, MapVscToVkEx) == vk) return c;
  }
  return 0;
}

void InitKeyTables(TPlatform& platform) {
  std::fill(std::begin(KeyNames), std::end(KeyNames), std::u16string());
  std::fill(std::begin(VirtualKeyScanCodes), std::end(VirtualKeyScanCodes), uint16_t{0});
  std::fill(std::begin(CharVirtualKeys), std::end(CharVirtualKeys), uint16_t{0});

  for (int32_t k = 1; k < 512; ++k) KeyNames[k] = GetScanKeyName(platform, k);
  // Layouts name an extended key they know nothing special about after its plain twin
  // (a media key would read "D"); such a key has no name of its own.
  for (int32_t k = 257; k < 512; ++k) {
    if (!KeyNames[k].empty() && KeyNames[k] == KeyNames[k - 256]) KeyNames[k].clear();
  }

  for (uint32_t vk = 1; vk < 256; ++vk) VirtualKeyScanCodes[vk] = KeyPartOf(platform, vk);

  for (uint32_t c = 1; c < 128; ++c) {
    CharVirtualKeys[c] = static_cast<uint16_t>(platform.CharKeyScan(static_cast<char16_t>(c)));
  }
}

void ResetKeyStates() {
  std::fill(std::begin(KeyStates), std::end(KeyStates), false);
  std::fill(std::begin(SystemKeyStates), std::end(SystemKeyStates), false);
}

void ReadKeyStates(TPlatform& platform) {
  ResetKeyStates();
  // From 8 on: 1 to 6 are the mouse buttons, which the keyboard tables never hold.
  for (uint32_t vk = 8; vk < 256; ++vk) KeyStates[vk] = SystemKeyStates[vk] = platform.KeyHeld(vk);
}
