/*
 * Checks what a THookTask builds from a THookItem, and how a THookTaskList plays, repeats, pauses
 * and ends such tasks, against a fake platform whose clock moves only when a test moves it. Small
 * builders make the items and the records expected of them. TaskTest runs an item once and
 * compares what reached m_SentInputs or m_PostedMessages. TaskListTest adds a list and steps the
 * clock one millisecond at a time with a tick after each step, so expected times are exact. Clock,
 * front process and focus window belong to the platform and are set before the task or list that
 * depends on them is made.
 */
#include "engine/TaskList.h"

#include "engine/Dispatcher.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "FakePlatform.h"
#include "model/HotkeyCode.h"
#include "model/InternalError.h"
#include "model/ProfileDefines.h"
#include "model/VirtualKeyUtils.h"

// Readable failures: records and messages by field.
static void PrintTo(const TInputRecord& r, std::ostream* os) {
  *os << std::hex << (r.type == TInputRecord::Keyboard ? "key{vk=" : "mouse{vk=") << r.wVk << " scan=" << r.wScan
      << " dx=" << std::dec << r.dx << " dy=" << r.dy << " data=" << r.mouseData << std::hex << " flags=" << r.dwFlags
      << "}";
}
// GoogleTest finds PrintTo by the namespace of the printed type, so both overloads stand outside
// the unnamed namespace below.
static void PrintTo(const TFakePlatform::TPostedMessage& m, std::ostream* os) {
  *os << std::hex << "{window=" << m.window << " msg=" << m.message << " w=" << m.wParam << " l=" << m.lParam << "}";
}

namespace {

constexpr uint32_t Start = 10000;          // the clock when a test begins
constexpr uint32_t OtherProgram = 2000;    // the process in front
constexpr TWindowHandle FocusWindow = 0x500;

// What we send, marked as ours.
TInputRecord Key(uint16_t vk, uint16_t scan, uint32_t flags = 0) {
  TInputRecord r;
  // PrintTo does not write the tag, so two records that look alike in a failure may still differ
  // in it.
  r.dwExtraInfo = OwnInputTag;
  r.type = TInputRecord::Keyboard;
  r.wVk = vk;
  r.wScan = scan;
  r.dwFlags = flags;
  return r;
}
TInputRecord Mouse(uint32_t flags, int32_t data = 0, int32_t dx = 0, int32_t dy = 0) {
  // The type is not set here, unlike in Key: the record keeps the one a new TInputRecord has.
  TInputRecord r;
  r.dwExtraInfo = OwnInputTag;
  r.dwFlags = flags;
  r.mouseData = data;
  r.dx = dx;
  r.dy = dy;
  return r;
}
// A character sent as Unicode has no virtual key and travels in the scan field. Flag 4 marks it as
// Unicode and 2 as a release, so a press carries 4 and its release 6.
TInputRecord Unicode(char16_t c, uint32_t flags) { return Key(0, c, flags); }

// Virtual keys with their key parts on the fake US layout.
TInputRecord Shift(uint32_t flags = 0) { return Key(0x10, 0x2A, flags); }
TInputRecord Ctrl(uint32_t flags = 0) { return Key(0x11, 0x1D, flags); }

// Sets only the plain fields. A Text or Playback item made here directly has no payload, which one
// of the cases without events relies on; TextItem and EventItem attach theirs afterwards.
std::unique_ptr<THookItem> MakeItem(TCommandKind kind, std::uintptr_t data = 0, TRepeat repeat = TRepeat::Once,
                                    TSendMode mode = TSendMode::InputQueue, int32_t delay = 500) {
  auto item = std::make_unique<THookItem>();
  item->m_Command.m_Type = kind;
  item->m_Command.m_Data = data;
  item->m_Repeat = repeat;
  item->m_Mode = mode;
  item->m_Delay = delay;
  return item;
}

std::unique_ptr<THookItem> TextItem(std::u16string text, uint32_t charDelay = 0,
                                    TSendMode mode = TSendMode::InputQueue, TRepeat repeat = TRepeat::Once) {
  auto item = MakeItem(TCommandKind::Text, 0, repeat, mode);
  item->m_Command.m_Text = std::make_unique<TCommandText>();
  item->m_Command.m_Text->m_Text = std::move(text);
  // A delay of 0 turns spacing off altogether, so the whole text can be sent at once, which Fire
  // demands.
  item->m_Command.m_Text->m_DelayChar = charDelay != 0;
  item->m_Command.m_Text->m_Delay = charDelay;
  return item;
}

// The events keep their order. An empty vector still gives the item a payload, only one with
// nothing in it, which is a different case from an item without a payload.
std::unique_ptr<THookItem> EventItem(const std::vector<TInputData>& events, TSendMode mode = TSendMode::InputQueue,
                                     TRepeat repeat = TRepeat::Once) {
  auto item = MakeItem(TCommandKind::Playback, 0, repeat, mode);
  item->m_Command.m_Input = std::make_unique<TCommandInput>();
  for (const TInputData& event : events) item->m_Command.m_Input->Add(event);
  return item;
}

// In flags, 1 is the extended key and 2 the release. A message of 0 means none was recorded, and
// send mode 2 then picks down or up from the release flag.
TInputData KeyEvent(uint8_t vk, uint16_t scan, uint8_t flags, uint32_t time = 0, uint16_t message = 0) {
  TInputData e{};
  e.m_Time = time;
  e.m_Message = message;
  e.m_Type = 0;
  e.m_ScanCode = scan;
  e.m_VirtualKey = vk;
  e.m_KeyboardFlags = flags;
  return e;
}

// The code is either a window message such as 0x201 or one of the small numbers, for example 5 and
// 6 for press and release of X button 1, or 2 for a wheel step backward.
TInputData MouseEvent(uint16_t code, TPoint point = {}, uint32_t time = 0) {
  TInputData e{};
  e.m_Time = time;
  e.m_Message = code;
  e.m_Type = 1;
  e.m_Point = point;
  return e;
}

// An event of neither type, with leftovers in every field.
TInputData OtherEvent() {
  // The leftovers describe a left button press. Code that went by the message instead of the type
  // would send that press, where the tests expect an empty record or a message of zeros.
  TInputData e = MouseEvent(0x201, {7, 9});
  e.m_Type = 2;
  return e;
}

class TaskTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Text and modifiers are turned into keys by way of these tables, so they must be filled from
    // the fake layout before a test makes its first task.
    InitKeyTables(platform);
    platform.m_Now = Start;
    platform.m_ForegroundProcessId = OtherProgram;
    // The window exists but is not given the focus here. A test that wants messages posted must
    // also set m_FocusWindow before it makes the task.
    platform.m_Windows.insert(FocusWindow);
  }

  // What one trigger does, as the dispatcher runs it.
  void Fire(const THookItem& item) {
    // Runs the task directly, without a list or a clock, so it suits only commands whose events
    // are all due together. ASSERT_TRUE leaves just this helper, not the calling test; a task with
    // delays therefore sends nothing, and the caller goes on to its own checks.
    THookTask task(platform, OtherProgram, item);
    ASSERT_TRUE(task.AtOnce());
    task.ExecuteOnce(modifiers);
  }

  TFakePlatform platform;
  // The ledger lasts for a whole test, so the cases of one table share it, and what one case
  // leaves in it is there for the next.
  TModifierLedger modifiers;
};

// ---- What each command builds ----

struct BuildCase {
  const char* name;
  std::function<std::unique_ptr<THookItem>()> item;
  std::vector<TInputRecord> records;
};

TEST_F(TaskTest, OneShotCommandsAreTypedByOneSendInputWithExactRecords) {
  // The lambdas below use these constants without capturing them, which works because they are
  // constexpr and MakeItem takes its data by value. Taking it by reference would no longer
  // compile.
  constexpr uint32_t CtrlShiftA = ModifierControl | ModifierShift | (0x41u << 12) | 0x1E;
  constexpr uint32_t RightWindowsD = ModifierWindows | (0x44u << 12) | 0x20;
  // The virtual key starts at bit 12 and the scan code lies below it. Here 0x0D is Enter and 0x11C
  // is scan code 0x1C with the extended bit 0x100. The expected records carry that bit as flag 1
  // instead: scan 0x1C with flags 1 on the press and 1 | 2 = 3 on the release.
  constexpr uint32_t KeypadEnter = (0x0Du << 12) | 0x11C;
  const BuildCase cases[] = {
      {"Ctrl+Shift+A: modifiers in fixed order, released in reverse",
       [] { return MakeItem(TCommandKind::SingleKey, CtrlShiftA); },
       {Shift(), Ctrl(), Key(0x41, 0x1E), Key(0x41, 0x1E, 2), Ctrl(2), Shift(2)}},
      {"the Windows bit presses the left Windows key",
       [] { return MakeItem(TCommandKind::SingleKey, RightWindowsD); },
       {Key(0x5B, 0x15B), Key(0x44, 0x20), Key(0x44, 0x20, 2), Key(0x5B, 0x15B, 2)}},
      {"keypad Enter keeps its scan code and the extended flag",
       [] { return MakeItem(TCommandKind::SingleKey, KeypadEnter); },
       {Key(0x0D, 0x1C, 1), Key(0x0D, 0x1C, 3)}},
      {"text aB: B with Shift",
       [] { return TextItem(u"aB"); },
       {Key(0x41, 0x1E), Key(0x41, 0x1E, 2), Shift(), Key(0x42, 0x30), Key(0x42, 0x30, 2), Shift(2)}},
      {"text: line feed is Ctrl+Enter on this layout",
       [] { return TextItem(u"\n"); },
       {Ctrl(), Key(0x0D, 0x1C), Key(0x0D, 0x1C, 2), Ctrl(2)}},
      {"text: euro sign and a character no key types go as Unicode",
       [] { return TextItem(u"\u20AC\x1C"); },
       {Unicode(0x20AC, 4), Unicode(0x20AC, 6), Unicode(0x1C, 4), Unicode(0x1C, 6)}},
      {"double click: four records", [] { return MakeItem(TCommandKind::MouseFunction, 5); },
       {Mouse(2), Mouse(4), Mouse(2), Mouse(4)}},
      {"X button 2", [] { return MakeItem(TCommandKind::MouseFunction, 3); }, {Mouse(0x80, 2), Mouse(0x100, 2)}},
      {"wheel backward", [] { return MakeItem(TCommandKind::MouseFunction, 7); }, {Mouse(0x800, -120)}},
      {"horizontal wheel", [] { return MakeItem(TCommandKind::MouseFunction, 8); }, {Mouse(0x1000, 120)}},
      {"previous tab: Ctrl, Shift, Tab",
       [] { return MakeItem(TCommandKind::HotkeyFunction, 5); },
       {Ctrl(), Shift(), Key(0x09, 0x0F), Key(0x09, 0x0F, 2), Shift(2), Ctrl(2)}},
      {"maximize: Alt, Space, X",
       [] { return MakeItem(TCommandKind::HotkeyFunction, 1); },
       {Key(0x12, 0x38), Key(0x20, 0x39), Key(0x58, 0x2D), Key(0x58, 0x2D, 2), Key(0x20, 0x39, 2),
        Key(0x12, 0x38, 2)}},
      {"zoom in: the wheel between Ctrl's press and release",
       [] { return MakeItem(TCommandKind::HotkeyFunction, 6); },
       {Ctrl(), Mouse(0x800, 120), Ctrl(2)}},
      {"volume mute", [] { return MakeItem(TCommandKind::MediaFunction, 6); }, {Key(0xAD, 0x120), Key(0xAD, 0x120, 2)}},
      {"play/pause: a key without a key part", [] { return MakeItem(TCommandKind::MediaFunction, 0); }, {Key(0xB3, 0), Key(0xB3, 0, 2)}},
      {"recorded events: keys as recorded, moves absolute and scaled, buttons where the cursor is",
       [] {
         // Positions 0 to 1919 and 0 to 1079 are stretched to 0 to 65535 with the fraction cut
         // off: 960 * 65535 / 1919 = 32784.57 gives 32784, and 540 * 65535 / 1079 = 32797.87 gives
         // 32797. The flags 0xC001 are move (1), whole desktop (0x4000) and absolute (0x8000).
         // Button records leave dx and dy at 0, so the recorded point {5, 5} does not show up in
         // them.
         return EventItem({KeyEvent(0x0D, 0x1C, 1), KeyEvent(0x0D, 0x1C, 3), MouseEvent(0x200, {0, 0}),
                           MouseEvent(0x200, {1919, 1079}), MouseEvent(0x200, {960, 540}), MouseEvent(0x201, {5, 5}),
                           MouseEvent(5), MouseEvent(6), MouseEvent(0x202, {5, 5}), OtherEvent()});
       },
       {Key(0x0D, 0x1C, 1), Key(0x0D, 0x1C, 3), Mouse(0xC001, 0, 0, 0), Mouse(0xC001, 0, 65535, 65535),
        Mouse(0xC001, 0, 32784, 32797), Mouse(0x0002), Mouse(0x0080, 1), Mouse(0x0100, 1), Mouse(0x0004),
        Mouse(0) /* an event of no known type: a mouse record that does nothing */}},
      {"recorded keys keep only the extended and key-up flags, never Unicode or scan-code input",
       [] { return EventItem({KeyEvent(0x41, 0x1E, 0xFC), KeyEvent(0x41, 0x1E, 0x0F)}); },
       {Key(0x41, 0x1E), Key(0x41, 0x1E, 3)}},
  };
  for (const BuildCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared for each case, since the checks below count calls from zero.
    platform.m_SentInputs.clear();
    const auto item = c.item();
    Fire(*item);
    // The records must arrive in a single call, because SendInput lets no other input come between
    // the records of one call. The check also guards the index on the next line, and a failure
    // ends the remaining cases too.
    ASSERT_EQ(platform.m_SentInputs.size(), 1u);
    EXPECT_EQ(platform.m_SentInputs[0], c.records);
    EXPECT_TRUE(platform.m_PostedMessages.empty());
  }
}

// A second monitor left of the primary one: recorded moves land where they were recorded,
// across the whole desktop.
TEST_F(TaskTest, MovesAreAbsoluteOnTheWholeDesktop) {
  // The desktop now runs from x = -1280 to 1919, 3200 wide. The left edge is subtracted before
  // scaling: x = 0 becomes 1280 * 65535 / 3199 = 26222.19, so 26222, while -1280 becomes 0 and
  // 1919 still becomes 65535.
  platform.m_VirtualScreen = {-1280, 0, 3200, 1080};
  const auto item = EventItem({MouseEvent(0x200, {-1280, 0}), MouseEvent(0x200, {0, 540}), MouseEvent(0x200, {1919, 1079})});
  Fire(*item);
  ASSERT_EQ(platform.m_SentInputs.size(), 1u);
  EXPECT_EQ(platform.m_SentInputs[0], (std::vector<TInputRecord>{Mouse(0xC001, 0, 0, 0), Mouse(0xC001, 0, 26222, 32797),
                                                                 Mouse(0xC001, 0, 65535, 65535)}));
}

TEST_F(TaskTest, SendModeTwoPostsMessagesToTheFocusWindow) {
  platform.m_FocusWindow = FocusWindow;
  // Recorded points are on the screen and posted ones relative to this origin: {110, 220} becomes
  // (10, 20), packed with y in the high word as (20 << 16) | 10. The wheel step at {100, 200}
  // therefore has a position of 0, and its -120 sits in the high word of wParam as 0xFF88.
  platform.SetClientOrigin(FocusWindow, {100, 200});
  using Message = TFakePlatform::TPostedMessage;
  // For key messages l holds a repeat count of 1 in the low word, the scan code from bit 16, the
  // extended flag in bit 24 and, on a release, bits 30 and 31. Scan code 0x1E gives 0x001E0001
  // down and 0xC01E0001 up; keypad Enter gives 0x011C0001 down. As l is unsigned, a release is not
  // sign-extended where intptr_t has 64 bits.
  const auto at = [](uint32_t msg, std::uintptr_t w, uint32_t l) {
    return Message{FocusWindow, msg, w, static_cast<std::intptr_t>(l)};
  };
  const struct {
    const char* name;
    std::function<std::unique_ptr<THookItem>()> item;
    std::vector<Message> messages;
  } cases[] = {
      {"single key: down and up of the key alone, no modifiers",
       [] { return MakeItem(TCommandKind::SingleKey, ModifierControl | ModifierShift | (0x41u << 12) | 0x1E, TRepeat::Once, TSendMode::WindowMessages); },
       {at(0x100, 0x41, 0x001E0001), at(0x101, 0x41, 0xC01E0001)}},
      {"text: one WM_CHAR per character, the euro sign included",
       [] { return TextItem(u"a\u20AC", 0, TSendMode::WindowMessages); },
       {at(0x102, u'a', 0x40000001), at(0x102, 0x20AC, 0x40000001)}},
      {"recorded keys without a message go as down or up by their release flag",
       [] {
         // The third event brings its own key message, 0x104, which is posted as it is instead of
         // being replaced by 0x100.
         return EventItem({KeyEvent(0x0D, 0x1C, 1), KeyEvent(0x0D, 0x1C, 3), KeyEvent(0x12, 0x38, 0, 0, 0x104)}, TSendMode::WindowMessages);
       },
       {at(0x100, 0x0D, 0x011C0001), at(0x101, 0x0D, 0xC11C0001), at(0x104, 0x12, 0x00380001)}},
      {"a stored message other than a key or character message goes as the key's down or up",
       [] {
         // The stored character message is kept and carries the scan code of its key, 0x001E0001,
         // whereas characters of a text command carry 0x40000001 and no scan code.
         return EventItem({KeyEvent(0x41, 0x1E, 0, 0, 0x0010 /* close */), KeyEvent(0x41, 0x1E, 2, 0, 0x0111 /* command */),
                           KeyEvent(0x41, 0x1E, 0, 0, 0x0102 /* character */)},
                          TSendMode::WindowMessages);
       },
       {at(0x100, 0x41, 0x001E0001), at(0x101, 0x41, 0xC01E0001), at(0x102, 0x41, 0x001E0001)}},
      {"recorded mouse events at their point in client coordinates",
       [] { return EventItem({MouseEvent(0x201, {110, 220}), MouseEvent(2, {100, 200})}, TSendMode::WindowMessages); },
       {at(0x201, 0x0001, (20u << 16) | 10), at(0x20A, 0xFF880000, 0)}},
      {"an event of neither type is a message of zeros",
       [] { return EventItem({OtherEvent()}, TSendMode::WindowMessages); },
       {at(0, 0, 0)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    platform.m_PostedMessages.clear();
    const auto item = c.item();
    Fire(*item);
    EXPECT_EQ(platform.m_PostedMessages, c.messages);
    // Messages replace the input records: sending both would type everything twice.
    EXPECT_TRUE(platform.m_SentInputs.empty());
  }
}

// Send mode 2 uses input records when there is no window to post to, and for the kinds
// that have no message form.
TEST_F(TaskTest, SendModeTwoFallsBackToInputRecords) {
  const struct {
    const char* name;
    TWindowHandle focus;
    std::function<std::unique_ptr<THookItem>()> item;
    std::size_t records;
  } cases[] = {
      {"no focus window", 0, [] { return TextItem(u"a", 0, TSendMode::WindowMessages); }, 2},
      {"mouse function", FocusWindow, [] { return MakeItem(TCommandKind::MouseFunction, 0, TRepeat::Once, TSendMode::WindowMessages); }, 2},
      {"hotkey function", FocusWindow, [] { return MakeItem(TCommandKind::HotkeyFunction, 9, TRepeat::Once, TSendMode::WindowMessages); }, 4},
      {"media function", FocusWindow, [] { return MakeItem(TCommandKind::MediaFunction, 1, TRepeat::Once, TSendMode::WindowMessages); }, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    platform.m_SentInputs.clear();
    // Must come before the task is made, because the target window is asked for right after
    // construction and before anything runs.
    platform.m_FocusWindow = c.focus;
    const auto item = c.item();
    THookTask task(platform, OtherProgram, *item);
    // A target of 0 is how a task shows that it holds input records and not messages. The three
    // function kinds give 0 even though a window has the focus.
    EXPECT_EQ(task.TargetWindow(), 0u);
    task.ExecuteOnce(modifiers);
    ASSERT_EQ(platform.m_SentInputs.size(), 1u);
    EXPECT_EQ(platform.m_SentInputs[0].size(), c.records);
    EXPECT_TRUE(platform.m_PostedMessages.empty());
  }
}

TEST_F(TaskTest, CharacterDelaySpacesTheCharacters) {
  const auto records = TextItem(u"abcd", 100);
  const THookTask typed(platform, OtherProgram, *records);
  // Each character is a press and a release that share one time, so four characters give eight
  // entries, and the first character waits for nothing. As messages, below, a character is a
  // single WM_CHAR and the same text gives four entries.
  EXPECT_EQ(typed.Times(), (std::vector<uint32_t>{0, 0, 100, 100, 200, 200, 300, 300}));
  EXPECT_FALSE(typed.AtOnce());

  platform.m_FocusWindow = FocusWindow;
  const auto messages = TextItem(u"abcd", 100, TSendMode::WindowMessages);
  const THookTask posted(platform, OtherProgram, *messages);
  EXPECT_EQ(posted.Times(), (std::vector<uint32_t>{0, 100, 200, 300}));
}

TEST_F(TaskTest, CommandsWithoutEventsDoNothingAndAreNeverKept) {
  THookTaskList list(platform);
  // Most cases ask for repetition, where a task without events would have no last event to finish
  // on. The 64-bit number guards against a cut to 32 bits: it would turn into 1, a media function
  // that does send two records.
  const struct {
    const char* name;
    std::function<std::unique_ptr<THookItem>()> item;
  } cases[] = {
      {"mouse function outside the table", [] { return MakeItem(TCommandKind::MouseFunction, 10, TRepeat::UntilPressedAgain); }},
      {"hotkey function outside the table", [] { return MakeItem(TCommandKind::HotkeyFunction, 14, TRepeat::WhileHeld); }},
      {"media function outside the table", [] { return MakeItem(TCommandKind::MediaFunction, 12, TRepeat::UntilPressedAgain); }},
      {"function number that only fits in 64 bits", [] { return MakeItem(TCommandKind::MediaFunction, std::uintptr_t{1} << 32 | 1, TRepeat::UntilPressedAgain); }},
      {"empty text", [] { return TextItem(u"", 100, TSendMode::InputQueue, TRepeat::UntilPressedAgain); }},
      {"empty recording", [] { return EventItem({}, TSendMode::InputQueue, TRepeat::UntilPressedAgain); }},
      {"text command without its payload", [] { return MakeItem(TCommandKind::Text, 0, TRepeat::UntilPressedAgain); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto item = c.item();
    THookTask task(platform, OtherProgram, *item);
    EXPECT_EQ(task.Count(), 0);
    // A task with nothing to send counts as due at once, so running it directly is a harmless
    // no-op.
    EXPECT_TRUE(task.AtOnce());
    // Both ways into the list have to turn the empty task away: starting it from an item and
    // adding one already made.
    list.StartTask(OtherProgram, *item);
    list.AddTask(std::make_unique<THookTask>(platform, OtherProgram, *item));
    EXPECT_EQ(list.Count(), 0);
    list.OnTick(Start + 1);
  }
  EXPECT_TRUE(platform.m_SentInputs.empty());
  EXPECT_TRUE(platform.m_PostedMessages.empty());
}

TEST_F(TaskTest, KindsWithoutTaskAndUnknownMouseEventsAreInternalErrors) {
  for (const TCommandKind kind : {TCommandKind::Shortcut, TCommandKind::Block}) {
    const auto item = MakeItem(kind);
    EXPECT_THROW(THookTask(platform, OtherProgram, *item), EInternalError) << FileValue(kind);
  }
  // With a window in focus the second mode really builds messages. Without it, both rounds would
  // test the input records.
  platform.m_FocusWindow = FocusWindow;
  for (const TSendMode mode : {TSendMode::InputQueue, TSendMode::WindowMessages}) {
    const auto item = EventItem({MouseEvent(0x999)}, mode);
    // The error comes from the constructor, so an unknown code in a recording is found before any
    // of its events has been sent.
    EXPECT_THROW(THookTask(platform, OtherProgram, *item), EInternalError) << FileValue(mode);
  }
}

TEST_F(TaskTest, ShortcutOpensItsTargetInItsFolder) {
  TCommandShortcut shortcut{u"C:\\Tools\\app.exe", u"C:\\Work"};
  // Shortcuts have no THookTask, as the test above shows; they are opened through this function.
  RunShortcut(platform, shortcut);
  EXPECT_EQ(platform.m_OpenedShortcuts,
            (std::vector<TFakePlatform::TOpenedShortcut>{{u"C:\\Tools\\app.exe", u"C:\\Work"}}));
}

// ---- The running tasks ----

class TaskListTest : public TaskTest {
protected:
  void SetUp() override {
    // The base comes first: it sets the clock and the key tables that the list and its tasks work
    // with.
    TaskTest::SetUp();
    list = std::make_unique<THookTaskList>(platform);
  }

  // Ticks once per millisecond up to `until`, noting when each SendInput call happened
  // (inputTimes is aligned with the fake's m_SentInputs).
  void TickUntil(uint32_t until) {
    // Calls OnTick directly, so each millisecond is a real tick and the 2 ms limit of the tick
    // message plays no part in the expected times.
    while (platform.m_Now != until) {
      ++platform.m_Now;
      list->OnTick(platform.m_Now);
      Note();
    }
  }
  // The same through the tick message, as the timer delivers it.
  void FireUntil(uint32_t until) {
    // Compared with != so that the end may lie beyond the clock wrap: 0xFFFFFF01 + 1200 is 0x3B1,
    // which is smaller than the starting time.
    while (platform.m_Now != until) {
      ++platform.m_Now;
      platform.FireTaskTimer();
      Note();
    }
  }
  void Note() {
    // Growing the vector gives just the new entries the current time, and earlier ones keep
    // theirs. It has to run after every tick, or later calls would be noted with the wrong time.
    inputTimes.resize(platform.m_SentInputs.size(), platform.m_Now);
  }
  // The distinct times at which something was sent, relative to Start.
  static std::vector<uint32_t> Passes(const std::vector<uint32_t>& times) {
    std::vector<uint32_t> passes;
    for (const uint32_t t : times) {
      // Only neighbours are compared, which is enough because the times are noted in rising order.
      // Several calls within one millisecond count as one pass.
      if (passes.empty() || passes.back() != t - Start) passes.push_back(t - Start);
    }
    return passes;
  }

  // Belongs to the derived fixture and is therefore destroyed before the platform it refers to.
  std::unique_ptr<THookTaskList> list;
  std::vector<uint32_t> inputTimes;
};

TEST_F(TaskListTest, PlaybackDeliversEachEventAtItsOffsetThenEnds) {
  const auto item = EventItem({KeyEvent(0x41, 0x1E, 0, 0), KeyEvent(0x41, 0x1E, 2, 100), MouseEvent(0x202, {}, 250)});
  list->StartTask(OtherProgram, *item);
  ASSERT_EQ(list->Count(), 1);
  TickUntil(Start + 400);
  // Offset 0 is due immediately, but the first tick comes at Start + 1. Later offsets count from
  // the start of the task and not from that tick, so they fall on 100 and 250, not 101 and 251.
  EXPECT_EQ(Passes(inputTimes), (std::vector<uint32_t>{1, 100, 250}));
  EXPECT_EQ(platform.m_SentInputs.back(), std::vector<TInputRecord>{Mouse(0x0004)});
  EXPECT_EQ(list->Count(), 0);
}

TEST_F(TaskListTest, RepeatingTaskWaitsMoreThanItsDelayAfterEachPass) {
  const auto item = MakeItem(TCommandKind::SingleKey, (0x41u << 12) | 0x1E, TRepeat::UntilPressedAgain, TSendMode::InputQueue, 500);
  list->StartTask(OtherProgram, *item);
  TickUntil(Start + 1200);
  // At 501 exactly 500 ms have passed since the pass at 1, which is not yet more than the delay,
  // so the next pass comes at 502 and the one after at 1003. A fourth would come at 1504, after
  // the end of the test.
  EXPECT_EQ(Passes(inputTimes), (std::vector<uint32_t>{1, 502, 1003}));
  EXPECT_EQ(platform.m_SentInputs.size(), 3u) << "one SendInput per pass: the records fall due together";
}

TEST_F(TaskListTest, EachRepeatOptionEndsItsOwnWay) {
  enum TEvent { Release, OwnTrigger, OtherTrigger };
  const struct {
    const char* name;
    TRepeat repeat;
    TEvent event;
    TKeyBlock answer;  // of OnKeyDown; None for a release
    int32_t remaining;
  } cases[] = {
      {"while held: a release ends it", TRepeat::WhileHeld, Release, TKeyBlock::None, 0},
      {"while held: any trigger ends it", TRepeat::WhileHeld, OtherTrigger, TKeyBlock::None, 0},
      {"toggle: a release does not end it", TRepeat::UntilPressedAgain, Release, TKeyBlock::None, 1},
      {"toggle: its own trigger ends it mid-pass", TRepeat::UntilPressedAgain, OwnTrigger, TKeyBlock::All, 0},
      {"no repeat: its own trigger starts nothing", TRepeat::Once, OwnTrigger, TKeyBlock::Release, 1},
      {"no repeat: another trigger leaves it alone", TRepeat::Once, OtherTrigger, TKeyBlock::None, 1},
  };
  // Serves only as a different trigger. OnKeyDown does not start it, which is why the count stays
  // at 1 in the last case.
  const auto other = MakeItem(TCommandKind::MouseFunction, 6);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The clock runs on from case to case, so the list is emptied and times below are taken from
    // m_Now, not from Start.
    list->Clear();
    const auto item = TextItem(u"abc", 100, TSendMode::InputQueue, c.repeat);
    // With nothing running yet, a press is let through whatever the repeat option is.
    EXPECT_EQ(list->OnKeyDown(OtherProgram, *item), TKeyBlock::None);
    list->StartTask(OtherProgram, *item);
    TickUntil(platform.m_Now + 50);  // the first character is out, the pass goes on
    TKeyBlock answer = TKeyBlock::None;
    switch (c.event) {
      case Release: list->OnKeyUp(OtherProgram); break;
      case OwnTrigger: answer = list->OnKeyDown(OtherProgram, *item); break;
      case OtherTrigger: answer = list->OnKeyDown(OtherProgram, *other); break;
    }
    EXPECT_EQ(answer, c.answer);
    EXPECT_EQ(list->Count(), c.remaining);
  }
}

TEST_F(TaskListTest, SendModeZeroEndsWhenAnotherProgramComesToTheFrontModeOneGoesOn) {
  // With a delay of 0 both tasks send at each tick, so a tick without a record from one of them
  // means that it has ended and is not merely waiting.
  const auto wheelUp = MakeItem(TCommandKind::MouseFunction, 6, TRepeat::UntilPressedAgain, TSendMode::InputQueue, 0);    // mode 0
  const auto wheelDown = MakeItem(TCommandKind::MouseFunction, 7, TRepeat::UntilPressedAgain, TSendMode::InputQueueAlways, 0);  // mode 1
  for (const bool byTick : {true, false}) {
    SCOPED_TRACE(byTick ? "at the next tick" : "at the next key event");
    list->Clear();
    platform.m_ForegroundProcessId = OtherProgram;
    list->StartTask(OtherProgram, *wheelUp);
    list->StartTask(OtherProgram, *wheelDown);
    TickUntil(platform.m_Now + 1);
    ASSERT_EQ(list->Count(), 2);

    platform.m_ForegroundProcessId = OtherProgram + 1;
    platform.m_SentInputs.clear();
    if (byTick) {
      TickUntil(platform.m_Now + 1);
      EXPECT_EQ(platform.m_SentInputs, (std::vector<std::vector<TInputRecord>>{{Mouse(0x800, -120)}}));
    } else {
      // The clock stands still in this round: the key event alone must notice the change of
      // program.
      list->OnKeyUp(OtherProgram + 1);
    }
    ASSERT_EQ(list->Count(), 1);
    // HookItem gives the address of the item the task was made from, so comparing pointers tells
    // which of the two is left.
    EXPECT_EQ(list->Get(0).HookItem(), wheelDown.get());
  }
}

TEST_F(TaskListTest, NoProgramInFrontPausesOwnProgramInFrontClears) {
  const auto item = EventItem({KeyEvent(0x41, 0x1E, 0, 0), KeyEvent(0x41, 0x1E, 2, 100)});
  list->StartTask(OtherProgram, *item);
  TickUntil(Start + 50);
  platform.m_ForegroundProcessId = 0;
  TickUntil(Start + 200);
  EXPECT_EQ(list->Count(), 1);
  platform.m_ForegroundProcessId = OtherProgram;
  TickUntil(Start + 210);
  // The release was due at 100 but no program was in front from 51 to 200. It is held back, not
  // dropped, and goes out with the first tick after the program returns, at 201.
  EXPECT_EQ(Passes(inputTimes), (std::vector<uint32_t>{1, 201}));

  const auto toggle = MakeItem(TCommandKind::MouseFunction, 6, TRepeat::UntilPressedAgain);
  list->StartTask(OtherProgram, *toggle);
  platform.m_ForegroundProcessId = platform.m_OwnProcessId;
  platform.m_SentInputs.clear();
  TickUntil(Start + 220);
  EXPECT_EQ(list->Count(), 0);
  EXPECT_TRUE(platform.m_SentInputs.empty());
}

TEST_F(TaskListTest, AWindowWithHigherRightsInFrontPausesWithoutSendingOrEnding) {
  // Shift down, then up 100 ms later; a mode-0 task, which ends when another program is in front.
  const auto item = EventItem({KeyEvent(0xA0, 0x2A, 0, 0), KeyEvent(0xA0, 0x2A, 2, 100)});
  constexpr uint32_t Elevated = OtherProgram + 7;
  // Without this entry the process would be just another program in front, which ends a mode-0
  // task, and the Shift press already sent would never get its release.
  platform.m_OutrankingProcesses = {Elevated};
  list->StartTask(OtherProgram, *item);
  TickUntil(Start + 50);
  platform.m_ForegroundProcessId = Elevated;
  TickUntil(Start + 200);
  // The release would have been lost there: it waits instead.
  EXPECT_EQ(list->Count(), 1);
  EXPECT_EQ(Passes(inputTimes), (std::vector<uint32_t>{1}));
  platform.m_ForegroundProcessId = OtherProgram;
  TickUntil(Start + 210);
  EXPECT_EQ(Passes(inputTimes), (std::vector<uint32_t>{1, 201}));
  EXPECT_EQ(list->Count(), 0);
}

TEST_F(TaskListTest, SendModeTwoTaskEndsWhenItsWindowIsGone) {
  platform.m_FocusWindow = FocusWindow;
  const auto item = TextItem(u"abc", 10, TSendMode::WindowMessages);
  list->StartTask(OtherProgram, *item);
  TickUntil(Start + 5);
  EXPECT_EQ(platform.m_PostedMessages.size(), 1u);
  platform.m_Windows.erase(FocusWindow);
  // The next character is not due before 10 ms, so the task ends because its window is missing and
  // not because a post to it failed.
  TickUntil(Start + 6);
  EXPECT_EQ(list->Count(), 0);
  EXPECT_EQ(platform.m_PostedMessages.size(), 1u);
}

// The tick message: at most one tick per 2 ms, however often it arrives, also when the
// millisecond clock wraps.
TEST_F(TaskListTest, TickMessageCollapsesTicks) {
  for (const uint32_t origin : {Start, 0xFFFFFE00u}) {
    SCOPED_TRACE(origin);
    // The second origin lies 0x200 = 512 ms before the wrap, so that round runs across it.
    platform.m_Now = origin;
    platform.m_SentInputs.clear();
    inputTimes.clear();
    list.reset();  // one timer, one sink: the old list stops it when it goes
    list = std::make_unique<THookTaskList>(platform);
    const auto item = MakeItem(TCommandKind::MouseFunction, 6, TRepeat::UntilPressedAgain, TSendMode::InputQueue, 0);  // one wheel record per tick
    list->StartTask(OtherProgram, *item);
    while (platform.m_Now != origin + 2100) {
      ++platform.m_Now;
      platform.FireTaskTimer();
      platform.FireTaskTimer();  // a queued duplicate does nothing
      Note();
    }
    // Of the 2100 milliseconds, those at offsets 1, 3, 5 up to 2099 give a tick, which makes 1050
    // calls with one wheel record each.
    ASSERT_EQ(inputTimes.size(), 1050u);
    EXPECT_EQ(inputTimes.front() - origin, 1u);
    EXPECT_EQ(inputTimes.back() - origin, 2099u);
  }
}

TEST_F(TaskListTest, WaitingAndPlayingTasksGoOnAcrossTheClockWrap) {
  const uint32_t origin = 0xFFFFFF01;  // the last tick before the wrap falls on 2^32 - 2
  platform.m_Now = origin;
  // A plain assignment would build the new list while the old one still lives, and both would use
  // the timer of the same platform.
  list.reset();
  list = std::make_unique<THookTaskList>(platform);
  const auto repeating = MakeItem(TCommandKind::MouseFunction, 6, TRepeat::UntilPressedAgain, TSendMode::InputQueue, 500);
  const auto playback = EventItem({KeyEvent(0x41, 0x1E, 0, 0), KeyEvent(0x41, 0x1E, 2, 0x180)});
  list->StartTask(OtherProgram, *repeating);
  list->StartTask(OtherProgram, *playback);
  FireUntil(origin + 1200);

  std::vector<uint32_t> wheel, keys;
  // Each call is sorted by its first record, which is enough because the two tasks send different
  // types. The index fits both vectors as FireUntil notes the time after each tick.
  for (std::size_t i = 0; i < platform.m_SentInputs.size(); ++i) {
    (platform.m_SentInputs[i][0].type == TInputRecord::Mouse ? wheel : keys).push_back(inputTimes[i] - origin);
  }
  // Ticks fall on odd offsets. The release at 0x180 = 384 therefore waits for 385 = 0x181, well
  // after the wrap at offset 255.
  EXPECT_EQ(keys, (std::vector<uint32_t>{1, 0x181}));
  // After the pass at 1, the tick at 501 is exactly 500 ms later and so too early, and the next
  // one is at 503. In the same way 1003 is too early and 1005 follows.
  EXPECT_EQ(wheel, (std::vector<uint32_t>{1, 503, 1005}));
}

// An idle list gets no ticks: the timer runs while a task runs, and after a delivery until
// what it sent is checked.
TEST_F(TaskListTest, TimerRunsOnlyWhileThereIsWork) {
  EXPECT_FALSE(platform.TaskTimerRunning()) << "a new list is idle";
  const auto toggle = MakeItem(TCommandKind::MouseFunction, 6, TRepeat::UntilPressedAgain);
  list->StartTask(OtherProgram, *toggle);
  EXPECT_TRUE(platform.TaskTimerRunning());
  FireUntil(Start + 50);
  EXPECT_TRUE(platform.TaskTimerRunning()) << "the task still runs";
  list->RemoveTask(0);
  // Removing the task does not have to stop the timer at once. Two milliseconds leave room for one
  // tick that finds nothing left to do.
  FireUntil(Start + 52);
  EXPECT_FALSE(platform.TaskTimerRunning()) << "no task and nothing sent to check";

  // A one-shot's keys: ticks until the ledger has done with them (they never come back
  // through a hook here, so until it gives up waiting).
  const auto key = MakeItem(TCommandKind::SingleKey, (0x41u << 12) | 0x1E);
  list->StartTask(OtherProgram, *key);
  EXPECT_TRUE(platform.TaskTimerRunning());
  FireUntil(Start + 3000);
  EXPECT_FALSE(platform.TaskTimerRunning());

  list->StartTask(OtherProgram, *toggle);
  list->StopTimer();
  EXPECT_FALSE(platform.TaskTimerRunning());
  list->StopTimer();  // a second stop finds nothing to do
  // The first list still holds its task but has stopped its timer, so the ticks seen from here on
  // belong to the second list.
  auto another = std::make_unique<THookTaskList>(platform);
  another->StartTask(OtherProgram, *toggle);
  EXPECT_TRUE(platform.TaskTimerRunning());
  another.reset();
  EXPECT_FALSE(platform.TaskTimerRunning()) << "no tick may reach a list that is gone";
}

TEST_F(TaskListTest, StorageStartsAt512AndDoublesRemovalKeepsOrder) {
  // The three items let the tasks be told apart by address when the order is checked after the
  // removal.
  const auto a = MakeItem(TCommandKind::MouseFunction, 6, TRepeat::UntilPressedAgain), b = MakeItem(TCommandKind::MouseFunction, 7, TRepeat::UntilPressedAgain), c = MakeItem(TCommandKind::MouseFunction, 8, TRepeat::UntilPressedAgain);
  list->AddTask(std::make_unique<THookTask>(platform, OtherProgram, *a));
  EXPECT_EQ(list->Capacity(), 512u);
  list->AddTask(std::make_unique<THookTask>(platform, OtherProgram, *b));
  list->AddTask(std::make_unique<THookTask>(platform, OtherProgram, *c));
  list->RemoveTask(1);
  ASSERT_EQ(list->Count(), 2);
  EXPECT_EQ(list->Get(0).HookItem(), a.get());
  EXPECT_EQ(list->Get(1).HookItem(), c.get());

  while (list->Count() < 512) list->AddTask(std::make_unique<THookTask>(platform, OtherProgram, *a));
  EXPECT_EQ(list->Capacity(), 512u);
  list->AddTask(std::make_unique<THookTask>(platform, OtherProgram, *b));
  EXPECT_EQ(list->Capacity(), 1024u);
  EXPECT_EQ(list->Get(512).HookItem(), b.get());
}

}  // namespace
