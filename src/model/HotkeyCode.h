#pragma once
// The 32-bit hotkey code: every trigger, the key a single-key command sends and the
// recording hotkey. The hook dispatcher, the recorders and the user interface build and
// compare codes only through this unit.
#include <concepts>
#include <cstdint>
#include <string>

#include "platform/InputRecords.h"

// Layout of a code:
//   bits 0-7   scan code, or for a mouse code the button number 1-9
//   bit 8      extended key (bits 0-8 together are the key part, 0-511)
//   bits 12-19 virtual key (keyboard only; plays no part in comparisons)
//   bits 20-23 Shift, Ctrl, Alt, Windows held
//   bit 31     mouse code
inline constexpr uint32_t ModifierShift = 0x100000;
inline constexpr uint32_t ModifierControl = 0x200000;
inline constexpr uint32_t ModifierAlt = 0x400000;
inline constexpr uint32_t ModifierWindows = 0x800000;
inline constexpr uint32_t ModifierMask = ModifierShift | ModifierControl | ModifierAlt | ModifierWindows;
inline constexpr uint32_t MouseFlag = 0x80000000;
inline constexpr uint32_t KeyPartMask = 0x1FF;
inline constexpr uint32_t ExtendedKeyFlag = 0x100;
inline constexpr uint32_t VirtualKeyMask = 0xFF000;
// What decides whether two codes are the same trigger: key part, modifiers, mouse flag.
// The virtual key is left out so a trigger survives a layout that maps its key elsewhere.
inline constexpr uint32_t TriggerMask = 0x80F001FF;

struct TKeyUtil {
  uint32_t m_Value = 0;

  constexpr TKeyUtil(uint32_t value = 0) noexcept : m_Value(value) {}
  constexpr operator uint32_t() const noexcept { return m_Value; }

  // Code of a low-level keyboard event, with the modifiers held now (KeyStates).
  static TKeyUtil Create(const TKeyboardHookEvent& event);
  // Code of the low-level mouse message `w` that starts a trigger, with the modifiers held
  // now. Throws EInternalError for a message that starts no trigger (moves, releases).
  static TKeyUtil Create(std::uintptr_t w, const TMouseHookEvent& event);

  // Each setter changes this code and returns the new value.
  TKeyUtil SetScanCode(uint32_t ScanCode);
  TKeyUtil SetVirtualKey(uint32_t VirtualKey);
  TKeyUtil SetMouseButton(uint32_t Button);
  // Keeps key part and virtual key, replaces everything else (the mouse flag included).
  TKeyUtil SetModifiers(uint32_t Modifiers);

  // "Shift + Ctrl + A": modifier names, then the key's or button's name. A code with
  // modifiers only ends in " + "; the empty code gives the empty text.
  std::u16string ToString() const;

  constexpr bool IsMouse() const { return (m_Value & MouseFlag) != 0; }
  constexpr int32_t ButtonIndex() const { return static_cast<int32_t>(m_Value & 0xFF); }
  constexpr bool IsValid() const { return (m_Value & KeyPartMask) != 0; }
  constexpr uint32_t VirtualKey() const { return (m_Value >> 12) & 0xFF; }
  constexpr uint32_t ScanCode() const { return m_Value & 0xFF; }
  constexpr bool IsExtendedKey() const { return (m_Value & ExtendedKeyFlag) != 0; }
  constexpr bool InShift() const { return (m_Value & ModifierShift) != 0; }
  constexpr bool InControl() const { return (m_Value & ModifierControl) != 0; }
  constexpr bool InAlt() const { return (m_Value & ModifierAlt) != 0; }
  constexpr bool InWindow() const { return (m_Value & ModifierWindows) != 0; }

  friend constexpr bool operator==(TKeyUtil a, TKeyUtil b) {
    return ((a.m_Value ^ b.m_Value) & TriggerMask) == 0;
  }
  // Integers compare as codes too; without this, `code == 0x1E` would be ambiguous with the
  // built-in comparison through the conversion to uint32_t.
  template <std::integral T>
  friend constexpr bool operator==(TKeyUtil a, T b) {
    return a == TKeyUtil(static_cast<uint32_t>(b));
  }
};

// Names of the mouse buttons (entry n names button n), which come with the language
// tables. ToString asks whatever is registered; with nothing registered a button has the
// empty name. The registered object is not owned and must outlive its registration.
class TMouseButtonNames {
public:
  virtual std::u16string MouseButtonName(int32_t index) const = 0;

protected:
  ~TMouseButtonNames() = default;
};
void SetMouseButtonNames(const TMouseButtonNames* names);

// Records a keyboard event in KeyStates: pressed unless the release flag (bit 7) is set.
// The keyboard hook calls it first for every event it accepts.
void UpdateKeyState(const TKeyboardHookEvent& event);
// Records in SystemKeyStates what the hook decided about the event: a press passed on
// holds the key for the system; a release, passed on or not, ends it.
void UpdateSystemKeyState(const TKeyboardHookEvent& event, bool passedOn);
// Modifier bits of the keys held now, either side of Shift, Ctrl, Alt and Windows alike.
uint32_t GetModifierState();
// Shift, Ctrl, Alt (generic and left/right) and the two Windows keys.
bool IsModifierKey(uint32_t vk);
bool IsWindowsKey(uint32_t vk);

// The Windows key is the one modifier that is a trigger on its own: a press of it while no
// Shift, Ctrl or Alt is held. Call after UpdateKeyState has seen the event.
bool IsLoneWindowsKeyPress(const TKeyboardHookEvent& event);
// Its code: the key as an ordinary extended key (scan code + 256), no modifier, no
// virtual key. The hook dispatcher and the hotkey recorder both use it.
TKeyUtil LoneWindowsKeyCode(const TKeyboardHookEvent& event);
// The trigger a key press stands for: the lone Windows key's own code, else the key with
// the modifiers held. The dispatcher, the hotkey recorder and the record hotkey agree on it.
TKeyUtil TriggerCode(const TKeyboardHookEvent& event);
