/*
 * Turns keyboard and mouse hook events into 32-bit hotkey codes and renders those codes as text.
 * UpdateKeyState records each key event in KeyStates; GetModifierState condenses that table into
 * modifier bits, which both Create overloads and the lone Windows key test read. A key event must
 * therefore be recorded before a code is built from it, or its modifiers are one event behind.
 */
#include "model/HotkeyCode.h"

#include <iterator>

#include "model/InternalError.h"
#include "model/VirtualKeyUtils.h"

namespace {

constexpr uint32_t VkShift = 0x10;
constexpr uint32_t VkControl = 0x11;
constexpr uint32_t VkMenu = 0x12;
constexpr uint32_t VkLeftWindows = 0x5B;
constexpr uint32_t VkRightWindows = 0x5C;
constexpr uint32_t VkLeftShift = 0xA0;
constexpr uint32_t VkRightShift = 0xA1;
constexpr uint32_t VkLeftControl = 0xA2;
constexpr uint32_t VkRightControl = 0xA3;
constexpr uint32_t VkLeftMenu = 0xA4;
constexpr uint32_t VkRightMenu = 0xA5;

constexpr uint32_t KeyEventExtended = 0x01;
constexpr uint32_t KeyEventReleased = 0x80;

const TMouseButtonNames* MouseButtonNames = nullptr;

bool Held(uint32_t vk) { return KeyStates[vk]; }

// A key part beyond the table gives an empty view, which ToString takes as the cue to use the
// virtual key's name.
std::u16string_view KeyName(uint32_t keyPart) {
  return keyPart < std::size(KeyNames) ? std::u16string_view(KeyNames[keyPart]) : std::u16string_view();
}

uint32_t MouseButton(std::uintptr_t message, uint32_t mouseData) {
  // The wheel delta sits in the signed high word, so the sign of the whole value is the delta's:
  // -120 arrives as 0xFF880000 and gives button 5.
  const bool negative = static_cast<int32_t>(mouseData) < 0;
  switch (message) {
    case 0x201: return 1;  // left button down
    case 0x204: return 2;  // right button down
    case 0x207: return 3;  // middle button down
    case 0x20A: return negative ? 5 : 4;  // wheel: away from the user is up
    case 0x20E: return negative ? 6 : 7;  // horizontal wheel: negative is left
    case 0x20B: return (mouseData >> 16) == 1 ? 8 : 9;  // X button 1, or any other
    default: throw EInternalError();
  }
}

}  // namespace

TKeyUtil TKeyUtil::Create(const TKeyboardHookEvent& event) {
  // The hook passes no scan code above 255; the mask keeps a stray one out of the flags.
  uint32_t keyPart = event.scanCode & 0xFF;
  if ((event.flags & KeyEventExtended) != 0) keyPart += ExtendedKeyFlag;
  // Shift held, virtual key 0x41 and scan code 0x1E give 0x100000 | 0x41000 | 0x1E = 0x14101E.
  return TKeyUtil(GetModifierState() | ((event.vkCode & 0xFF) << 12) | keyPart);
}

TKeyUtil TKeyUtil::Create(std::uintptr_t w, const TMouseHookEvent& event) {
  return TKeyUtil(MouseFlag | MouseButton(w, event.mouseData) | GetModifierState());
}

TKeyUtil TKeyUtil::SetScanCode(uint32_t ScanCode) {
  // Replaces all nine key part bits, so a plain scan code also clears the extended flag.
  m_Value = (m_Value & ~KeyPartMask) | (ScanCode & KeyPartMask);
  return *this;
}

TKeyUtil TKeyUtil::SetVirtualKey(uint32_t VirtualKey) {
  // VirtualKey must not exceed 0xFF: 0x100 shifted by 12 would land on the Shift bit.
  m_Value = (m_Value & ~VirtualKeyMask) + (VirtualKey << 12);
  return *this;
}

TKeyUtil TKeyUtil::SetMouseButton(uint32_t Button) {
  // Leaves the mouse flag as it was, so this alone does not make a key code a mouse code.
  m_Value = (m_Value & ~uint32_t{0xFF}) + Button;
  return *this;
}

TKeyUtil TKeyUtil::SetModifiers(uint32_t Modifiers) {
  // Expects bits already in place, such as ModifierShift; a mouse code stays one only if MouseFlag
  // is passed along.
  m_Value = (m_Value & (VirtualKeyMask | KeyPartMask)) + Modifiers;
  return *this;
}

std::u16string TKeyUtil::ToString() const {
  static constexpr std::u16string_view Separator = u" + ";
  std::u16string text;
  // The layout's own names of Shift, Ctrl and Alt, so the text reads as the keyboard does.
  const auto appendModifier = [&text](uint32_t vk) {
    text += KeyName(VirtualKeyScanCodes[vk]);
    text += Separator;
  };
  if (InShift()) appendModifier(VkShift);
  if (InControl()) appendModifier(VkControl);
  if (InAlt()) appendModifier(VkMenu);
  if (InWindow()) {
    text += u"Windows";
    text += Separator;
  }

  if (IsMouse()) {
    if (ButtonIndex() != 0 && MouseButtonNames != nullptr) {
      text += MouseButtonNames->MouseButtonName(ButtonIndex());
    }
  } else if (const uint32_t keyPart = m_Value & KeyPartMask; keyPart != 0) {
    const std::u16string_view name = KeyName(keyPart);
    text += name.empty() ? VirtualKeyNames[VirtualKey()] : name;
  }
  return text;
}

void SetMouseButtonNames(const TMouseButtonNames* names) { MouseButtonNames = names; }

void UpdateKeyState(const TKeyboardHookEvent& event) {
  KeyStates[event.vkCode & 0xFF] = (event.flags & KeyEventReleased) == 0;
}

void UpdateSystemKeyState(const TKeyboardHookEvent& event, bool passedOn) {
  // A swallowed press changes nothing, so a key whose first press was swallowed stays not held
  // until a later press is passed on.
  bool& held = SystemKeyStates[event.vkCode & 0xFF];
  if ((event.flags & KeyEventReleased) != 0) held = false;
  else if (passedOn) held = true;  // a swallowed auto-repeat leaves a passed press held
}

uint32_t GetModifierState() {
  uint32_t state = 0;
  // Each side has its own entry, so releasing one Shift while the other is down keeps the bit.
  if (Held(VkShift) || Held(VkLeftShift) || Held(VkRightShift)) state |= ModifierShift;
  if (Held(VkControl) || Held(VkLeftControl) || Held(VkRightControl)) state |= ModifierControl;
  if (Held(VkMenu) || Held(VkLeftMenu) || Held(VkRightMenu)) state |= ModifierAlt;
  if (Held(VkLeftWindows) || Held(VkRightWindows)) state |= ModifierWindows;
  return state;
}

bool IsWindowsKey(uint32_t vk) { return vk == VkLeftWindows || vk == VkRightWindows; }

bool IsModifierKey(uint32_t vk) {
  return (vk >= VkShift && vk <= VkMenu) || IsWindowsKey(vk) || (vk >= VkLeftShift && vk <= VkRightMenu);
}

bool IsLoneWindowsKeyPress(const TKeyboardHookEvent& event) {
  // The comparison is exact: any additional modifier fails it, while a second Windows key still
  // passes.
  return (event.flags & KeyEventReleased) == 0 && IsWindowsKey(event.vkCode) &&
         GetModifierState() == ModifierWindows;
}

TKeyUtil LoneWindowsKeyCode(const TKeyboardHookEvent& event) {
  // Scan code 0x5B gives 0x15B; Create would add ModifierWindows, which counts in comparisons, and
  // so yield a different trigger.
  return TKeyUtil((event.scanCode & 0xFF) + ExtendedKeyFlag);
}

TKeyUtil TriggerCode(const TKeyboardHookEvent& event) {
  return IsLoneWindowsKeyPress(event) ? LoneWindowsKeyCode(event) : TKeyUtil::Create(event);
}
