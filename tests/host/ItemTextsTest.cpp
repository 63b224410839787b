#include "resources/ItemTexts.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "FakePlatform.h"
#include "model/InternalError.h"
#include "model/VirtualKeyUtils.h"
#include "platform/FileSystem.h"
#include "resources/Language.h"

namespace {

namespace fs = std::filesystem;

// A key code holds the scan code in its low bits and the virtual key from bit 12 up; modifiers are
// or-ed on top.
constexpr uint32_t F9 = (0x78u << 12) | 0x43;
constexpr uint32_t CtrlF3 = ModifierControl | (0x72u << 12) | 0x3D;
constexpr uint32_t CtrlC = ModifierControl | (0x43u << 12) | 0x2E;

// Comparing as UTF-8 lets a failed check print readable text.
std::string Narrow(const std::u16string& text) { return Utf16ToUtf8(text); }

// Lists kept short on purpose: an entry past the end must name nothing.
constexpr const char* LanguageDocument = R"(<?xml version="1.0" encoding="UTF-8"?>
<Languages><Language Name="en">
<Item ID="ACTION_NAMES">Single Key
Key Sequence
Mouse Function
Type Text
Playback</Item>
<Item ID="MOUSE_NAMES">Left Click
Right Click
Middle Click</Item>
<Item ID="HOTKEY_NAMES">Close Window
Maximize Window</Item>
<Item ID="FUNCTION_NAMES">Play/Pause
Next Track</Item>
<Item ID="MOUSE_BUTTONS">Mouse Move
Left Button
Right Button
Middle Button
Wheel Up
Wheel Down
Wheel Left
Wheel Right
Back Button
Forward Button</Item>
<Item ID="Disabled">Disabled</Item>
<Item ID="Seconds">Seconds</Item>
<Item ID="Invalid">Blocked</Item>
</Language></Languages>)";

class ItemTexts : public testing::Test {
protected:
  static void SetUpTestSuite() {
    // The process ID keeps test programs that run at the same time from sharing the file. It can
    // go right after loading because the texts are held in memory from then on.
    const fs::path file = fs::temp_directory_path() / ("tapwell-itemtexts-" + std::to_string(::getpid()) + ".xml");
    std::ofstream(file, std::ios::binary) << LanguageDocument;
    LoadLanguage(file.u16string(), {}, u"en");
    fs::remove(file);
  }
  // The fake platform is gone when this returns, while the key names are still looked up later in
  // the test. The separator is put back to a point because the time test leaves another one
  // behind.
  void SetUp() override {
    TFakePlatform layout;
    InitKeyTables(layout);
    InitItemTexts();
    SetDecimalSeparator(u".");
  }

  // The default trigger is F9, so most expected names below end in "(F9)". Items start enabled.
  static THookItem Item(TCommandKind kind, std::u16string name = {}, uint32_t trigger = F9) {
    THookItem item;
    item.m_Command.m_Type = kind;
    item.m_Name = std::move(name);
    item.m_Hotkey = trigger;
    return item;
  }
};

TEST_F(ItemTexts, ItemNameIsTheBaseNameByKindAndTheTrigger) {
  // The value's meaning depends on the kind: a key code for a single key, a zero-based index into
  // the matching name list for the function kinds.
  const auto data = [](TCommandKind kind, std::uintptr_t value, std::u16string name = {}) {
    THookItem item = Item(kind, std::move(name));
    item.m_Command.m_Data = value;
    return item;
  };
  const auto text = [](std::u16string value, std::u16string name = {}) {
    THookItem item = Item(TCommandKind::Text, std::move(name));
    item.m_Command.m_Text = std::make_unique<TCommandText>();
    item.m_Command.m_Text->m_Text = std::move(value);
    return item;
  };
  // Holds just the application path; the item name is built from what follows its last backslash
  // or drive colon.
  const auto shortcut = [](std::u16string application, std::u16string name = {}) {
    THookItem item = Item(TCommandKind::Shortcut, std::move(name));
    item.m_Command.m_ShortCut = std::make_unique<TCommandShortcut>();
    item.m_Command.m_ShortCut->m_Application = std::move(application);
    return item;
  };
  struct TCase {
    const char* name;
    THookItem item;
    std::u16string expected;
  };
  // An item's own name replaces the derived one for keys, sequences, texts and programs, but is
  // ignored for mouse and hotkey functions and for blocks. Texts are cut after 10 UTF-16 units, so
  // "Hello, wonderful world" becomes "Hello, won". Nine digits and an emoji make 11 units, and a
  // cut at 10 would split the surrogate pair, so the whole pair is kept. An index past its list
  // gives an empty name and leaves the trigger: " (F9)".
  TCase cases[] = {
      {"key sent", data(TCommandKind::SingleKey, CtrlC), u"Ctrl + C (F9)"},
      {"key with a name", data(TCommandKind::SingleKey, CtrlC, u"Copy"), u"Copy (F9)"},
      {"key sequence", Item(TCommandKind::KeySequence), u"Key Sequence (F9)"},
      {"named key sequence", Item(TCommandKind::KeySequence, u"Login"), u"Login (F9)"},
      {"mouse function ignores the name", data(TCommandKind::MouseFunction, 1, u"Mine"), u"Right Click (F9)"},
      {"long text", text(u"Hello, wonderful world"), u"Hello, won (F9)"},
      {"short text", text(u"Hi"), u"Hi (F9)"},
      {"text never cut inside a character", text(u"123456789\U0001F600xyz"), u"123456789\U0001F600 (F9)"},
      {"named text", text(u"Hello", u"Greeting"), u"Greeting (F9)"},
      {"playback", Item(TCommandKind::Playback), u"Playback (F9)"},
      {"program", shortcut(u"C:\\Tools\\app.exe"), u"app.exe (F9)"},
      {"file after a drive colon", shortcut(u"D:notes.txt"), u"notes.txt (F9)"},
      {"named program", shortcut(u"C:\\Tools\\app.exe", u"App"), u"App (F9)"},
      {"hotkey function ignores the name", data(TCommandKind::HotkeyFunction, 1, u"Mine"), u"Maximize Window (F9)"},
      {"media function", data(TCommandKind::MediaFunction, 0), u"Play/Pause (F9)"},
      {"function past the list", data(TCommandKind::MediaFunction, 5), u" (F9)"},
      {"block", Item(TCommandKind::Block, u"Mine"), u"Blocked (F9)"},
      {"mouse trigger", Item(TCommandKind::Block, {}, MouseFlag | ModifierShift | 2), u"Blocked (Shift + Right Button)"},
  };
  for (const TCase& c : cases) EXPECT_EQ(Narrow(GetItemName(c.item)), Narrow(c.expected)) << c.name;

  // The mark for a disabled item follows the trigger, and its word comes from the language text
  // "Disabled".
  THookItem disabled = Item(TCommandKind::Playback, u"Copy", CtrlF3);
  disabled.m_Enabled = false;
  EXPECT_EQ(Narrow(GetItemName(disabled)), "Copy (Ctrl + F3) *Disabled");
}

// What a screen reader says of a row: all the row shows, in words.
TEST_F(ItemTexts, SpokenTextsSayWhatTheRowShows) {
  THookItem named = Item(TCommandKind::Text, u"Greeting", CtrlF3);
  named.m_Command.m_Text = std::make_unique<TCommandText>();
  named.m_Enabled = false;
  EXPECT_EQ(Narrow(GetItemSpokenText(named)), "Greeting (Ctrl + F3) *Disabled, Type Text");
  EXPECT_EQ(Narrow(GetItemSpokenText(Item(TCommandKind::Playback))), "Playback (F9), Playback");

  TCommandInput input;
  TInputData first{}, second{};
  first.m_ScanCode = 0x1E;
  second.m_ScanCode = 0x1E;
  second.m_KeyboardFlags = 2;
  second.m_Time = 1500;
  input.Add(first);
  input.Add(second);
  EXPECT_EQ(Narrow(GetEventSpokenText(input, 1)), "1.50 Seconds, A");
}

TEST_F(ItemTexts, PicturesComeFromTheTablesStartUpFilled) {
  // Only the addresses matter: each byte stands for one bitmap and the tests compare pointers. The
  // array is static because the picture tables stay installed after this test ends. The first 2 *
  // KindCount bytes are set aside for the kinds and the event pictures follow, so a mix-up between
  // the two tables shows.
  static const char dummies[2 * KindCount + 32] = {};
  const auto picture = [](std::size_t i) { return reinterpret_cast<const TGPBitmap*>(&dummies[i]); };
  TItemPictures pictures;
  for (std::size_t i = 0; i < pictures.Kinds.size(); ++i) pictures.Kinds[i] = picture(i);
  for (std::size_t i = 0; i < pictures.Events.size(); ++i) pictures.Events[i] = picture(2 * KindCount + i);
  SetItemPictures(pictures);
  const auto event = [&](TEventPicture which) { return picture(2 * KindCount + static_cast<std::size_t>(which)); };

  THookItem item = Item(TCommandKind::Playback);
  // Playback has slot 4 while enabled and slot 13 while disabled: the disabled pictures repeat the
  // order of the kinds nine slots further on.
  EXPECT_EQ(GetItemImage(item), picture(4));
  item.m_Enabled = false;
  EXPECT_EQ(GetItemImage(item), picture(13));

  const struct {
    uint8_t type;
    uint16_t message;
    uint8_t keyboardFlags;
    TEventPicture expected;
  } cases[] = {
      {0, 0, 0, TEventPicture::KeyDown},          {0, 0x101, 3, TEventPicture::KeyUp},
      {1, 0x200, 0, TEventPicture::MouseMove},    {1, 0x201, 0, TEventPicture::LeftMouseDown},
      {1, 0x202, 0, TEventPicture::LeftMouseUp},  {1, 0x204, 0, TEventPicture::RightMouseDown},
      {1, 0x205, 0, TEventPicture::RightMouseUp}, {1, 0x207, 0, TEventPicture::MiddleMouseDown},
      {1, 0x208, 0, TEventPicture::MiddleMouseUp}, {1, 1, 0, TEventPicture::ScrollUp},
      {1, 2, 0, TEventPicture::ScrollDown},       {1, 3, 0, TEventPicture::ScrollLeft},
      {1, 4, 0, TEventPicture::ScrollRight},      {1, 5, 0, TEventPicture::GoBackDown},
      {1, 6, 0, TEventPicture::GoBackUp},         {1, 7, 0, TEventPicture::ForwardDown},
      {1, 8, 0, TEventPicture::ForwardUp},
  };
  TCommandInput input;
  for (const auto& c : cases) {
    TInputData data{};
    data.m_Type = c.type;
    data.m_Message = c.message;
    // The flags byte is also the upper half of a mouse event's y coordinate, so it is set for key
    // events alone.
    if (c.type == 0) data.m_KeyboardFlags = c.keyboardFlags;
    // The same input grows from case to case, so the event under test is the last one.
    input.Add(data);
    EXPECT_EQ(GetEventImage(input, input.FCount - 1), event(c.expected)) << int(c.type) << " " << c.message;
  }

  // Returns the exception text, because the number in it tells which field was refused: the type
  // for 2, the message for 0x20A, which is not a stored wheel code. The number is printed in
  // lower-case hex.
  const auto unknown = [&](uint8_t type, uint16_t message) {
    TCommandInput one;
    TInputData data{};
    data.m_Type = type;
    data.m_Message = message;
    one.Add(data);
    try {
      GetEventImage(one, 0);
    } catch (const EUnknownType& error) {
      return std::string(error.what());
    }
    return std::string("no exception");
  };
  EXPECT_EQ(unknown(2, 0x201), "Unknown Type:0x2");
  EXPECT_EQ(unknown(1, 0x20A), "Unknown Type:0x20a");
}

TEST_F(ItemTexts, EventNameIsTheKeyOrTheMouseButton) {
  // The virtual key stays 0, so the name has to come from the scan code and the extended flag.
  // From 255 up the scan code field is read as a character: 0x20AC gives the euro sign, and 255
  // gives U+00FF even with the extended flag set.
  const auto key = [](uint16_t scanCode, uint8_t flags) {
    TInputData data{};
    data.m_ScanCode = scanCode;
    data.m_KeyboardFlags = flags;
    return data;
  };
  // The coordinates matter for a move alone, whose name includes them.
  const auto mouse = [](uint16_t code, int16_t x = 0, int16_t y = 0) {
    TInputData data{};
    data.m_Type = 1;
    data.m_Message = code;
    data.m_Point = TMousePoint(TPoint{x, y});
    return data;
  };
  // A type that is neither key nor mouse gets an empty name here, whereas asking for its picture
  // throws. An unknown mouse code throws in both.
  TInputData other{};
  other.m_Type = 2;
  const struct {
    const char* name;
    TInputData event;
    std::u16string expected;
  } cases[] = {
      {"key press", key(0x1E, 0), u"A"},
      {"key release", key(0x1E, 2), u"A"},
      {"extended key", key(0x1C, 1), u"Num Enter"},
      {"extended key without its own name", key(0x20, 1), u""},
      {"plain twin of that key", key(0x20, 0), u"D"},
      {"a character", key(0x20AC, 0), u"\u20AC"},
      {"the first character code", key(255, 1), u"\u00FF"},
      {"button", mouse(0x202), u"Left Button"},
      {"move", mouse(0x200, -5, 20), u"Mouse Move(-5,20)"},
      {"horizontal wheel positive", mouse(3), u"Wheel Left"},
      {"second X button", mouse(7), u"Forward Button"},
      {"other type", other, u""},
  };
  for (const auto& c : cases) {
    TCommandInput input;
    input.Add(c.event);
    EXPECT_EQ(Narrow(GetEventName(input, 0)), Narrow(c.expected)) << c.name;
  }
  TCommandInput bad;
  bad.Add(mouse(0x203));
  EXPECT_THROW(GetEventName(bad, 0), EInternalError);
}

TEST_F(ItemTexts, TimeTextHasTwoDecimalsWithTheUsersSeparator) {
  // Milliseconds are divided by 1000 and rounded to two decimals: 1234 gives 1.23 and 7 gives
  // 0.01. Thousands are not grouped, so a whole day reads 86400,00.
  const struct {
    uint32_t ms;
    const char* separator;
    const char* expected;
  } cases[] = {
      {0, ".", "0.00 Seconds"},      {1500, ".", "1.50 Seconds"},         {1234, ".", "1.23 Seconds"},
      {1500, ",", "1,50 Seconds"},   {86400000, ",", "86400,00 Seconds"}, {7, ".", "0.01 Seconds"},
  };
  for (const auto& c : cases) {
    SetDecimalSeparator(Utf8ToUtf16(c.separator));
    TCommandInput input;
    TInputData data{};
    data.m_Time = c.ms;
    input.Add(data);
    EXPECT_EQ(Narrow(GetEventTimeString(input, 0)), c.expected) << c.ms;
  }
}

}  // namespace
