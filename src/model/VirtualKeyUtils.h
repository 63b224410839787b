#pragma once
// The key tables: what the active keyboard layout calls each key, which key produces each
// virtual key and each ASCII character, and which keys are held down right now.
// Built once at start-up from the layout (InitKeyTables); only KeyStates changes afterwards.
#include <cstdint>
#include <string>
#include <string_view>

class TPlatform;

// The system's name of each key part (scan code, plus 256 for an extended key); entry 0
// and keys the system does not name stay empty.
extern std::u16string KeyNames[512];
// Key part of the key that produces each virtual key; 0 when no key does.
extern uint16_t VirtualKeyScanCodes[256];
// VkKeyScanW of each ASCII character: low byte virtual key, high byte shift state
// (bit 0 Shift, bit 1 Ctrl, bit 2 Alt); 0xFFFF when no key types it. Entry 0 stays 0.
extern uint16_t CharVirtualKeys[128];
// Fixed English names of the virtual keys, shown when the layout gives a key no name.
extern const std::u16string_view VirtualKeyNames[256];
// True while the key with that virtual key is held, as last seen by the keyboard hook.
extern bool KeyStates[256];
// True while the system itself holds the key: the hook passed its press on. A press the
// hook swallowed never reached the system, and any release clears the entry.
extern bool SystemKeyStates[256];

// Fills KeyNames, VirtualKeyScanCodes and CharVirtualKeys from the layout, after clearing
// them, so a second call (tests) leaves nothing of the first.
void InitKeyTables(TPlatform& platform);
// The system's name of key part Code; empty when it has none.
std::u16string GetScanKeyName(TPlatform& platform, int32_t Code);
// Last resort for the key part of a virtual key: the first extended scan code, then the
// first plain one, that maps to it; 0 when none does.
uint32_t FindScanCode(TPlatform& platform, uint32_t vk);

// Marks every key as released in both tables; tests start from a known state.
void ResetKeyStates();
// Both tables as the keyboard is now: after a gap in which the hooks saw nothing (a locked
// session, sleep), a key they last saw pressed may long be up.
void ReadKeyStates(TPlatform& platform);
