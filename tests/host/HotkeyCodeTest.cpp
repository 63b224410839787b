/*
 * Checks the packed hotkey code: how it is built from keyboard and mouse events, compared, edited
 * and turned into text. TKeyUtil::Create merges the modifiers held at that moment, so a test
 * presses them through UpdateKeyState before it creates a code. Held keys, key tables and mouse
 * button names are shared state outside the code objects, which the fixture sets up and clears
 * around each test.
 */
#include "model/HotkeyCode.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <vector>

#include "FakePlatform.h"
#include "model/InternalError.h"
#include "model/VirtualKeyUtils.h"

namespace {

// Bits in the flags of a keyboard hook event. An event without Released counts as a press.
constexpr uint32_t Released = 0x80;
constexpr uint32_t Extended = 0x01;

class HotKeyCode : public ::testing::Test {
protected:
  void SetUp() override {
    ResetKeyStates();
    // This fake lives only until SetUp returns, so InitKeyTables must take from it during the call
    // whatever ToString needs later.
    TFakePlatform layout;
    InitKeyTables(layout);
  }
  void TearDown() override {
    ResetKeyStates();
    // A test may have registered a local object that is gone by now. Clearing the pointer keeps
    // later tests from reaching it, and the test without button names depends on it.
    SetMouseButtonNames(nullptr);
  }
  static void Press(uint32_t vk) { UpdateKeyState({.vkCode = vk}); }
  static TMouseHookEvent WithMouseData(uint32_t mouseData) {
    TMouseHookEvent event;
    event.mouseData = mouseData;
    return event;
  }
};

TEST_F(HotKeyCode, KeyboardEventGivesKeyPartVirtualKeyAndHeldModifiers) {
  Press(0xA3);  // right Ctrl
  const TKeyUtil keypadEnter = TKeyUtil::Create({.vkCode = 0x0D, .scanCode = 0x1C, .flags = Extended});

  // The virtual key sits 12 bits up, 0x0D becoming 0x0D000, and the extended flag becomes bit 8 of
  // the key part, so scan code 0x1C becomes 0x11C. Right Ctrl leaves only the common Ctrl bit.
  EXPECT_EQ(keypadEnter.m_Value, ModifierControl | 0x0D000u | 0x11Cu);
  EXPECT_EQ(keypadEnter.ScanCode(), 0x1Cu);
  EXPECT_TRUE(keypadEnter.IsExtendedKey());
  EXPECT_EQ(keypadEnter.VirtualKey(), 0x0Du);
  EXPECT_TRUE(keypadEnter.InControl());
  EXPECT_FALSE(keypadEnter.InShift() || keypadEnter.InAlt() || keypadEnter.InWindow());
  EXPECT_FALSE(keypadEnter.IsMouse());
  EXPECT_TRUE(keypadEnter.IsValid());
  // Modifiers without a key or button do not make a valid code.
  EXPECT_FALSE(TKeyUtil(ModifierControl).IsValid());
}

// Covers the generic, left and right virtual keys. 0x5D directly follows the two Windows keys and
// must not count as one of them.
TEST_F(HotKeyCode, EitherSideOfAModifierSetsTheSameBitUntilReleased) {
  const struct {
    uint32_t vk;
    uint32_t bit;
  } cases[] = {{0x10, ModifierShift},   {0xA0, ModifierShift},   {0xA1, ModifierShift},
               {0x11, ModifierControl}, {0xA2, ModifierControl}, {0xA3, ModifierControl},
               {0x12, ModifierAlt},     {0xA4, ModifierAlt},     {0xA5, ModifierAlt},
               {0x5B, ModifierWindows}, {0x5C, ModifierWindows}, {0x5D, 0},
               {0x14, 0},               {0x41, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.vk);
    Press(c.vk);
    EXPECT_EQ(GetModifierState(), c.bit);
    EXPECT_EQ(IsModifierKey(c.vk), c.bit != 0);
    EXPECT_EQ(IsWindowsKey(c.vk), c.bit == ModifierWindows);
    // Releasing the key within each round keeps its bit from leaking into the next case.
    UpdateKeyState({.vkCode = c.vk, .flags = Released});
    EXPECT_EQ(GetModifierState(), 0u);
  }
}

// The high word of the mouse data picks the button where the message alone cannot. For 0x20A a
// negative value gives 5, and zero or more gives 4; for 0x20E a negative value gives 6 and zero
// gives 7; for 0x20B the values 1 and 2 give 8 and 9.
TEST_F(HotKeyCode, MouseMessagesGiveButtonNumbers) {
  const uint32_t wheelDown = 0xFF880000;  // -120 in the high word
  const struct {
    std::uintptr_t message;
    uint32_t mouseData;
    uint32_t button;
  } cases[] = {{0x201, 0, 1},         {0x204, 0, 2},       {0x207, 0, 3},
               {0x20A, 0x00780000, 4}, {0x20A, 0, 4},       {0x20A, wheelDown, 5},
               {0x20E, wheelDown, 6},  {0x20E, 0, 7},       {0x20B, 0x00010000, 8},
               {0x20B, 0x00020000, 9}};
  Press(0xA4);  // left Alt
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    const TKeyUtil code = TKeyUtil::Create(c.message, WithMouseData(c.mouseData));
    EXPECT_EQ(code.m_Value, MouseFlag | ModifierAlt | c.button);
    EXPECT_TRUE(code.IsMouse());
    EXPECT_EQ(code.ButtonIndex(), static_cast<int32_t>(c.button));
  }
}

// Create throws for these messages instead of returning a code without a button.
TEST_F(HotKeyCode, MouseMessageThatStartsNoTriggerIsAnInternalError) {
  for (const std::uintptr_t message : {0x200u, 0x202u, 0x205u, 0x20Cu, 0x100u}) {
    EXPECT_THROW(TKeyUtil::Create(message, {}), EInternalError) << message;
  }
}

// The key part, the modifiers and the mouse flag decide equality; the virtual key does not, so
// 0x41000 and 0x51000 with the same scan code 0x1E match. Enter and keypad Enter differ only in
// bit 8, which therefore has to stay in the mask.
TEST_F(HotKeyCode, CodesCompareUnderTheTriggerMask) {
  const uint32_t shiftA = ModifierShift | 0x41000 | 0x1E;
  const struct {
    uint32_t a, b;
    bool equal;
  } cases[] = {
      {shiftA, ModifierShift | 0x51000 | 0x1E, true},  // layout moved the key to another virtual key
      {shiftA, shiftA | 0x7F000E00, true},             // unused bits
      {0x0D01C, 0x0D11C, false},                       // Enter and keypad Enter
      {shiftA, ModifierControl | 0x41000 | 0x1E, false},
      {MouseFlag | 1, 0x01, false},                    // left button and Esc
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.a << " " << c.b);
    EXPECT_EQ(TKeyUtil(c.a) == TKeyUtil(c.b), c.equal);
    EXPECT_EQ(TKeyUtil(c.a) != TKeyUtil(c.b), !c.equal);
    // Comparison with a plain number follows the same mask, whichever side the number is on.
    EXPECT_EQ(TKeyUtil(c.a) == c.b, c.equal);
    EXPECT_EQ(c.b == TKeyUtil(c.a), c.equal);
  }
}

// SetScanCode cuts 0x21E to 0x01E, so the excess bit cannot spill into the rest of the code, and
// the old extended bit goes too. SetModifiers also clears the unused high bits and the mouse flag,
// after which the remaining 3 no longer stands for a button.
TEST_F(HotKeyCode, SettersChangeTheCodeAndReturnIt) {
  const uint32_t ctrlKeypadEnter = ModifierControl | 0x0D000 | 0x11C;
  const struct {
    const char* name;
    uint32_t start;
    std::function<TKeyUtil(TKeyUtil&)> set;
    uint32_t expected;
  } cases[] = {
      {"scan code keeps 9 bits", ctrlKeypadEnter, [](TKeyUtil& k) { return k.SetScanCode(0x21E); },
       ModifierControl | 0x0D000 | 0x01E},
      {"virtual key", ctrlKeypadEnter, [](TKeyUtil& k) { return k.SetVirtualKey(0x41); },
       ModifierControl | 0x41000 | 0x11C},
      {"mouse button", MouseFlag | ModifierShift | 1, [](TKeyUtil& k) { return k.SetMouseButton(9); },
       MouseFlag | ModifierShift | 9},
      {"modifiers replace the old ones", ctrlKeypadEnter | 0x7F000000,
       [](TKeyUtil& k) { return k.SetModifiers(ModifierShift | ModifierAlt); },
       ModifierShift | ModifierAlt | 0x0D000 | 0x11C},
      {"modifiers clear the mouse flag", MouseFlag | ModifierControl | 3,
       [](TKeyUtil& k) { return k.SetModifiers(ModifierAlt); }, ModifierAlt | 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TKeyUtil code(c.start);
    EXPECT_EQ(c.set(code).m_Value, c.expected);
    // The setter must have changed the object itself, not just the value it returned.
    EXPECT_EQ(code.m_Value, c.expected);
  }
}

// The position in the list is the button number that Create gives, so 5 is Wheel Down. Position 0
// is no button, and numbers past the end give a question mark.
class EnglishButtons final : public TMouseButtonNames {
public:
  std::u16string MouseButtonName(int32_t index) const override {
    static const std::vector<std::u16string> names = {u"Move", u"Left", u"Right", u"Middle",
                                                      u"Wheel Up", u"Wheel Down"};
    return index < static_cast<int32_t>(names.size()) ? names[index] : u"?";
  }
};

// Modifiers appear in a fixed order, each followed by a plus sign even when no key comes after it.
// A mouse code with button 0 adds no name, although the list has "Move" at that position.
TEST_F(HotKeyCode, TextNamesModifiersThenTheKey) {
  EnglishButtons buttons;
  SetMouseButtonNames(&buttons);
  const struct {
    uint32_t code;
    std::u16string text;
  } cases[] = {
      {0, u""},
      {ModifierControl, u"Ctrl + "},
      {ModifierMask | 0x41000 | 0x1E, u"Shift + Ctrl + Alt + Windows + A"},
      {0x0D01C, u"Enter"},
      {0x0D11C, u"Num Enter"},
      {0xAD120, u"Volume Mute"},  // the layout repeats the plain key's name "D" for it
      {0x7C064, u"F13"},          // a key the layout does not name
      {MouseFlag | ModifierAlt | 5, u"Alt + Wheel Down"},
      {MouseFlag | ModifierControl, u"Ctrl + "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.code);
    EXPECT_EQ(TKeyUtil(c.code).ToString(), c.text);
  }
}

TEST_F(HotKeyCode, MouseButtonHasNoNameUntilTheLanguageRegistersThem) {
  EXPECT_EQ(TKeyUtil(MouseFlag | ModifierShift | 1).ToString(), u"Shift + ");
}

// The held keys include the key of the event itself, so the state is updated before the question
// is asked. A second Windows key does not spoil the press, but Ctrl does.
TEST_F(HotKeyCode, WindowsKeyAloneIsItsExtendedKeyPart) {
  const TKeyboardHookEvent leftWindows{.vkCode = 0x5B, .scanCode = 0x5B, .flags = Extended};
  const struct {
    const char* name;
    std::vector<uint32_t> held;
    TKeyboardHookEvent event;
    bool lone;
  } cases[] = {
      {"alone", {0x5B}, leftWindows, true},
      {"with the other Windows key", {0x5C, 0x5B}, leftWindows, true},
      {"with Ctrl", {0xA2, 0x5B}, leftWindows, false},
      {"released", {}, {.vkCode = 0x5B, .scanCode = 0x5B, .flags = Extended | Released}, false},
      {"another key while Windows is held", {0x5B, 0x41}, {.vkCode = 0x41, .scanCode = 0x1E}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Press only adds keys, so without this reset Ctrl from one case would still be held in the
    // next.
    ResetKeyStates();
    for (const uint32_t vk : c.held) Press(vk);
    EXPECT_EQ(IsLoneWindowsKeyPress(c.event), c.lone);
  }

  Press(0xA0);  // modifiers held play no part in the code itself
  const TKeyUtil code = LoneWindowsKeyCode(leftWindows);
  // The code is 0x100 for the extended key plus scan code 0x5B, with no virtual key and no
  // modifier bits, though Shift is held. Its name must therefore come from the key part alone.
  EXPECT_EQ(code.m_Value, 0x15Bu);
  EXPECT_EQ(code.ToString(), u"Left Windows");
}

}  // namespace
