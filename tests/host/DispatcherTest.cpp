#include "engine/Dispatcher.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FakePlatform.h"
#include "HookEvents.h"
#include "engine/ProfileManager.h"
#include "model/HotkeyCode.h"
#include "model/InternalError.h"
#include "model/ProfileDefines.h"
#include "model/VirtualKeyUtils.h"

namespace {

constexpr uint32_t Target = 2000;  // target.exe, to which the bound profile applies
constexpr uint32_t Other = 3000;   // other.exe: only the default profile applies

constexpr TKey F1{0x70, 0x3B}, F2{0x71, 0x3C}, F3{0x72, 0x3D}, A{0x41, 0x1E}, Z{0x5A, 0x2C};
constexpr TKey LShift{0xA0, 0x2A}, RShift{0xA1, 0x36}, LCtrl{0xA2, 0x1D}, RCtrl{0xA3, 0x1D, true};
constexpr TKey LAlt{0xA4, 0x38}, RAlt{0xA5, 0x38, true}, LWin{0x5B, 0x5B, true}, RWin{0x5C, 0x5C, true};

constexpr uint32_t MouseCode(uint32_t button, uint32_t modifiers = 0) { return MouseFlag | modifiers | button; }
constexpr uint32_t Middle = 3, WheelUp = 4, WheelLeft = 6;

constexpr uint32_t Injected = 0x10, Released = 0x80;

TEvent Down(TKey key, uint32_t flags = 0) {
  TEvent e;
  e.key = {key.vk, key.scan, flags | (key.extended ? 1u : 0u), 0, 0};
  return e;
}
TEvent Up(TKey key) { return Down(key, Released); }
TEvent Mouse(std::uintptr_t message, uint32_t mouseData = 0, uint32_t flags = 0) {
  TEvent e;
  e.mouse = true;
  e.message = message;
  e.data.mouseData = mouseData;
  e.data.flags = flags;
  return e;
}
constexpr std::uintptr_t MButtonDown = 0x207, MButtonUp = 0x208, LButtonDown = 0x201, LButtonUp = 0x202,
                         Wheel = 0x20A, HWheel = 0x20E, XButtonDown = 0x20B, XButtonUp = 0x20C, MouseMove = 0x200;

// Items of the kinds the dispatcher treats apart. A single key is delivered at once; a
// text typed with a character delay stays in the task list as a one-shot that still runs.
std::unique_ptr<THookItem> Item(uint32_t trigger, TCommandKind kind, TRepeat repeat = TRepeat::Once,
                                bool enabled = true) {
  auto item = std::make_unique<THookItem>();
  item->m_Hotkey = TKeyUtil(trigger);
  item->m_Command.m_Type = kind;
  item->m_Repeat = repeat;
  item->m_Enabled = enabled;
  item->m_Delay = 50;
  if (kind == TCommandKind::SingleKey) item->m_Command.m_Data = Code(A);
  if (kind == TCommandKind::Text) {
    item->m_Command.m_Text = std::make_unique<TCommandText>();
    item->m_Command.m_Text->m_Text = u"ab";
    item->m_Command.m_Text->m_DelayChar = true;
    item->m_Command.m_Text->m_Delay = 20;
  }
  if (kind == TCommandKind::Shortcut) {
    item->m_Command.m_ShortCut = std::make_unique<TCommandShortcut>();
    item->m_Command.m_ShortCut->m_Application = u"notes.txt";
    item->m_Command.m_ShortCut->m_Directory = u"C:\\Docs";
  }
  return item;
}
constexpr TCommandKind SingleKey = TCommandKind::SingleKey, Text = TCommandKind::Text,
                       Shortcut = TCommandKind::Shortcut, Block = TCommandKind::Block;
constexpr TRepeat Once = TRepeat::Once, WhileHeld = TRepeat::WhileHeld, Toggle = TRepeat::UntilPressedAgain;

// A recorded key event, as the event recorder keeps it.
TInputData KeyEvent(TKey key, bool release, uint32_t time) {
  TInputData e{};
  e.m_Time = time;
  e.m_VirtualKey = static_cast<uint8_t>(key.vk);
  e.m_ScanCode = static_cast<uint16_t>(key.scan);
  e.m_KeyboardFlags = static_cast<uint8_t>((release ? 2 : 0) | (key.extended ? 1 : 0));
  return e;
}
std::unique_ptr<THookItem> Recorded(uint32_t trigger, const std::vector<TInputData>& events, TRepeat repeat = Once) {
  auto item = Item(trigger, TCommandKind::KeySequence, repeat);
  item->m_Command.m_Input = std::make_unique<TCommandInput>();
  for (const TInputData& e : events) item->m_Command.m_Input->Add(e);
  return item;
}

// The engine as installed: the fake system with target.exe and other.exe running, a
// profile bound to target.exe and the default profile, the task list and the dispatcher.
class HookDispatchTest : public ::testing::Test {
protected:
  void SetUp() override {
    InitKeyTables(platform);
    platform.m_Processes = {{Target, 1, u"target.exe"}, {Other, 1, u"other.exe"}};
    Reset();
  }
  void TearDown() override { ResetKeyStates(); }

  // A fresh start for the next case of a table: no keys held, nothing running or blocked,
  // nothing sent, and two empty profiles.
  void Reset() {
    ResetKeyStates();
    tasks.Clear();
    tasks.Modifiers().Forget();
    dispatcher.ClearBlocks();
    platform.m_SentInputs.clear();
    platform.m_OpenedShortcuts.clear();
    platform.m_ForegroundProcessId = Target;
    profiles.Clear();
    auto bound = std::make_unique<THookProfile>();
    bound->m_Applications = {u"C:\\Apps\\target.exe"};
    bound->RebuildFileNames();
    profiles.Append(std::move(bound));
    auto fallback = std::make_unique<THookProfile>();
    fallback->m_ID = DefaultProfileID;
    profiles.Append(std::move(fallback));
  }

  THookItem& Bound(std::unique_ptr<THookItem> item) { return Add(profiles.Get(0), std::move(item)); }
  THookItem& Default(std::unique_ptr<THookItem> item) { return Add(profiles.Get(1), std::move(item)); }

  // The decisions for the events, in order: S swallowed, P passed on.
  std::string Play(const std::vector<TEvent>& events) { return PlayHookEvents(dispatcher, events); }
  size_t Sends() const { return platform.m_SentInputs.size(); }
  // The keyboard records of SendInput call n come back through the hook, as ours.
  void Echo(size_t n) {
    for (const TInputRecord& r : platform.m_SentInputs.at(n)) {
      if (r.type != TInputRecord::Keyboard) continue;
      dispatcher.KeyboardHookProc(0, {r.wVk, static_cast<uint32_t>(r.wScan & 0xFF),
                                      Injected | ((r.dwFlags & 2) != 0 ? Released : 0u), 0, OwnInputTag});
    }
  }
  // The records of SendInput call n: "+41" a press of virtual key 0x41, "-41" its
  // release, "M" and its flags a mouse record.
  std::string Sent(size_t n) const {
    std::string text;
    for (const TInputRecord& r : platform.m_SentInputs.at(n)) {
      if (!text.empty()) text += ' ';
      char key[16];
      if (r.type == TInputRecord::Mouse) {
        std::snprintf(key, sizeof key, "M%04X", static_cast<unsigned>(r.dwFlags));
      } else {
        std::snprintf(key, sizeof key, "%c%02X", (r.dwFlags & 2) != 0 ? '-' : '+', static_cast<unsigned>(r.wVk));
      }
      text += key;
    }
    return text;
  }

  TFakePlatform platform;
  THookProfileList profiles;
  TProfileResolver resolver{platform, profiles};
  THookTaskList tasks{platform};
  THookDispatcher dispatcher{platform, resolver, tasks};

private:
  static THookItem& Add(THookProfile& profile, std::unique_ptr<THookItem> item) {
    THookItem& added = *item;
    profile.m_Items.Add(std::move(item));
    return added;
  }
};

// ---- Keyboard triggers ----

// A trigger held down: the press, key auto-repeat, the release; for the toggle a second
// press and release follow.
TEST_F(HookDispatchTest, RepeatOptionsMeetTheBlockTypesUnderKeyAutoRepeat) {
  const struct {
    const char* name;
    TCommandKind kind;
    TRepeat repeat;
    std::vector<TEvent> events;
    std::string decisions;
    size_t sends;  // SendInput calls made inside the hook
    int32_t tasksLeft;
  } cases[] = {
      {"once, delivered at once: every auto-repeat press fires again, the release is swallowed",
       SingleKey, Once, {Down(F1), Down(F1), Down(F1), Up(F1)}, "SSSS", 3, 0},
      {"once, still running: auto-repeat presses are refused, the release is swallowed",
       Text, Once, {Down(F1), Down(F1), Down(F1), Up(F1)}, "SSSS", 0, 1},
      {"while held: repeats swallowed, the release passes and ends the task",
       SingleKey, WhileHeld, {Down(F1), Down(F1), Down(F1), Up(F1)}, "SSSP", 0, 0},
      {"toggle: started, then stopped by the next press; nothing reaches the program",
       SingleKey, Toggle, {Down(F1), Down(F1), Up(F1), Down(F1), Down(F1), Up(F1)}, "SSSSSS", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    Bound(Item(Code(F1), c.kind, c.repeat));
    EXPECT_EQ(Play(c.events), c.decisions);
    EXPECT_EQ(Sends(), c.sends);
    EXPECT_EQ(tasks.Count(), c.tasksLeft);
    // Nothing of the gesture stays blocked: the next press is a new trigger.
    EXPECT_EQ(dispatcher.KeyBlocks().Get(F1.scan), TKeyBlock::None);
  }
}

TEST_F(HookDispatchTest, ToggleRunsBetweenItsTwoPressesAndOtherKeysPassMeanwhile) {
  Bound(Item(Code(F1), SingleKey, Toggle));
  EXPECT_EQ(Play({Down(F1), Up(F1)}), "SS");
  ASSERT_EQ(tasks.Count(), 1);
  // Typing goes on while it runs, releases included.
  EXPECT_EQ(Play({Down(A), Up(A), Down(LShift), Up(LShift)}), "PPPP");
  EXPECT_EQ(tasks.Count(), 1);
  EXPECT_EQ(Play({Down(F1), Up(F1)}), "SS");
  EXPECT_EQ(tasks.Count(), 0);
}

TEST_F(HookDispatchTest, OneShotIsSynthesizedAndSentInsideTheCall) {
  Bound(Item(Code(F1, ModifierControl), SingleKey));
  EXPECT_EQ(Play({Down(LCtrl), Down(F1)}), "PS");
  // One SendInput: A pressed and released between Ctrl's release and its new press.
  ASSERT_EQ(Sends(), 1u);
  EXPECT_EQ(Sent(0), "-A2 +41 -41 +A2");
  EXPECT_EQ(tasks.Count(), 0);
  EXPECT_EQ(Play({Up(F1), Up(LCtrl)}), "SP");
}

TEST_F(HookDispatchTest, BlockItemSwallowsPressesAndLetsTheReleasePass) {
  Bound(Item(Code(F1), Block));
  EXPECT_EQ(Play({Down(F1), Down(F1), Up(F1), Down(F1), Up(F1)}), "SSPSP");
  EXPECT_EQ(Sends(), 0u);
  EXPECT_EQ(tasks.Count(), 0);
}

// Once per press: the held trigger's repeats and its release are swallowed.
TEST_F(HookDispatchTest, ShortcutItemOpensItsTargetOncePerPress) {
  Bound(Item(Code(F1), Shortcut));
  EXPECT_EQ(Play({Down(F1), Down(F1), Down(F1), Up(F1)}), "SSSS");
  ASSERT_EQ(platform.m_OpenedShortcuts.size(), 1u);
  EXPECT_EQ(platform.m_OpenedShortcuts[0].application, u"notes.txt");
  EXPECT_EQ(platform.m_OpenedShortcuts[0].directory, u"C:\\Docs");
}

// Opening may let events in before it returns (a shell call pumping messages): the held
// trigger's repeat is already blocked by then and opens nothing a second time.
TEST_F(HookDispatchTest, ARepeatArrivingWhileTheShortcutOpensOpensNothing) {
  Bound(Item(Code(F1), Shortcut));
  std::string reentered;
  platform.m_WhileOpening = [&] {
    platform.m_WhileOpening = nullptr;
    reentered = Play({Down(F1)});
  };
  EXPECT_EQ(Play({Down(F1), Up(F1)}), "SS");
  EXPECT_EQ(reentered, "S");
  EXPECT_EQ(platform.m_OpenedShortcuts.size(), 1u);
}

// Shift, Ctrl and Alt are no triggers on their own, even with an item on their key
// codes, and pressing one ends what repeats while held.
TEST_F(HookDispatchTest, ModifierAlonePassesAndEndsWhatRepeatsWhileHeld) {
  for (const TKey modifier : {LShift, RShift, LCtrl, RCtrl, LAlt, RAlt}) {
    SCOPED_TRACE(modifier.vk);
    Reset();
    // The key alone, and the key with its own modifier bit (what it would build if it were
    // treated as an ordinary key).
    for (const uint32_t held : {0u, ModifierShift, ModifierControl, ModifierAlt}) {
      Bound(Item(Code(modifier, held), SingleKey));
    }
    Bound(Item(Code(F2), SingleKey, WhileHeld));
    EXPECT_EQ(Play({Down(F2), Down(F2)}), "SS");
    ASSERT_EQ(tasks.Count(), 1);
    EXPECT_EQ(Play({Down(modifier)}), "P");
    EXPECT_EQ(tasks.Count(), 0) << "the press itself ends it";
    EXPECT_EQ(Play({Down(modifier), Up(modifier)}), "PP");
    EXPECT_EQ(Sends(), 0u);
    EXPECT_EQ(Play({Up(F2)}), "P");
  }
}

// Any release reaching the task list ends what repeats while held, and so does a press
// that names no item.
TEST_F(HookDispatchTest, OtherKeysEndWhatRepeatsWhileHeld) {
  Bound(Item(Code(F1), SingleKey, WhileHeld));
  const std::vector<TEvent> enders[] = {{Up(A)}, {Down(A)}, {Mouse(LButtonUp)}};
  for (const auto& ender : enders) {
    ASSERT_EQ(Play({Down(F1)}), "S");
    ASSERT_EQ(tasks.Count(), 1);
    EXPECT_EQ(Play(ender), "P");
    EXPECT_EQ(tasks.Count(), 0);
    EXPECT_EQ(Play({Up(F1)}), "P");
  }
}

TEST_F(HookDispatchTest, LoneWindowsKeyIsATriggerOfItsOwn) {
  Bound(Item(0x15B, SingleKey));  // the left Windows key alone
  Bound(Item(Code(A, ModifierWindows), Text));
  // Alone: fires, and its release is swallowed, so the Start menu never sees either.
  EXPECT_EQ(Play({Down(LWin), Up(LWin)}), "SS");
  EXPECT_EQ(Sends(), 1u);
  // The right key has its own code, which names no item here.
  EXPECT_EQ(Play({Down(RWin), Up(RWin)}), "PP");
  // With Ctrl held it is a modifier like the others.
  EXPECT_EQ(Play({Down(LCtrl), Down(LWin), Up(LWin), Up(LCtrl)}), "PPPP");
  EXPECT_EQ(Sends(), 1u);
  // Held, it fires alone on its press and then combines with the next key.
  EXPECT_EQ(Play({Down(LWin), Down(A), Up(A), Up(LWin)}), "SSSS");
  EXPECT_EQ(Sends(), 2u);
  EXPECT_EQ(tasks.Count(), 1);
}

TEST_F(HookDispatchTest, DisabledItemShadowsTheDefaultProfileAndPasses) {
  Default(Item(Code(F1), SingleKey));
  Bound(Item(Code(F1), SingleKey, Once, /*enabled=*/false));
  Bound(Item(Code(F2), SingleKey, WhileHeld));
  ASSERT_EQ(Play({Down(F2)}), "S");
  EXPECT_EQ(Play({Down(F1), Up(F1)}), "PP");
  EXPECT_EQ(Sends(), 0u);
  EXPECT_EQ(tasks.Count(), 0) << "a press that fires nothing ends what repeats while held";
  // Where the bound profile does not apply, the default profile's item fires.
  platform.m_ForegroundProcessId = Other;
  EXPECT_EQ(Play({Down(F1), Up(F1)}), "SS");
  EXPECT_EQ(Sends(), 1u);
}

TEST_F(HookDispatchTest, BoundProfileWinsOverTheDefaultProfile) {
  Default(Item(Code(F1), Block));
  Bound(Item(Code(F1), SingleKey));
  EXPECT_EQ(Play({Down(F1), Up(F1)}), "SS");
  EXPECT_EQ(Sends(), 1u);
}

TEST_F(HookDispatchTest, OwnWindowInFrontStopsEverythingAndForgetsBlocks) {
  Bound(Item(Code(F1), SingleKey, Toggle));
  Bound(Item(MouseCode(Middle), Text));
  Bound(Item(Code(F2), SingleKey));
  ASSERT_EQ(Play({Down(F1), Mouse(MButtonDown)}), "SS");
  ASSERT_EQ(tasks.Count(), 2);

  platform.m_ForegroundProcessId = platform.m_OwnProcessId;
  // Triggers pass to our own window; nothing fires.
  EXPECT_EQ(Play({Down(F2), Up(F2), Down(A)}), "PPP");
  EXPECT_EQ(Sends(), 0u);
  EXPECT_EQ(tasks.Count(), 0);
  // The pending releases are no longer blocked.
  EXPECT_EQ(Play({Up(F1), Mouse(MButtonUp)}), "PP");

  // A mouse event in front of our window clears as well.
  platform.m_ForegroundProcessId = Target;
  ASSERT_EQ(Play({Down(F1), Mouse(MButtonDown)}), "SS");
  platform.m_ForegroundProcessId = platform.m_OwnProcessId;
  EXPECT_EQ(Play({Mouse(LButtonDown)}), "P");
  EXPECT_EQ(tasks.Count(), 0);
  EXPECT_EQ(Play({Up(F1), Mouse(MButtonUp)}), "PP");
}

TEST_F(HookDispatchTest, NoForegroundProcessPassesEverything) {
  Bound(Item(Code(F1), SingleKey));
  Default(Item(MouseCode(Middle), SingleKey));
  platform.m_ForegroundProcessId = 0;
  EXPECT_EQ(Play({Down(F1), Up(F1), Mouse(MButtonDown), Mouse(MButtonUp)}), "PPPP");
  EXPECT_EQ(Sends(), 0u);
}

// Injected input (our own synthesized keys among it), negative hook codes and scan codes
// above 255 are passed on untouched: they fire nothing and leave the key states alone.
TEST_F(HookDispatchTest, InjectedAndOutOfRangeEventsArePassedOnUntouched) {
  Bound(Item(Code(F1), SingleKey));
  Bound(Item(Code(A, ModifierShift), SingleKey));
  Bound(Item(MouseCode(Middle), SingleKey));
  EXPECT_EQ(dispatcher.KeyboardHookProc(0, Down(LShift, Injected).key), THookDecision::PassOn);
  EXPECT_EQ(GetModifierState(), 0u);
  EXPECT_EQ(dispatcher.KeyboardHookProc(0, Down(F1, Injected).key), THookDecision::PassOn);
  EXPECT_EQ(dispatcher.KeyboardHookProc(-1, Down(F1).key), THookDecision::PassOn);
  EXPECT_EQ(dispatcher.KeyboardHookProc(0, Down(TKey{0x70, 0x13B}).key), THookDecision::PassOn);
  EXPECT_FALSE(KeyStates[F1.vk]);
  EXPECT_EQ(dispatcher.MouseHookProc(0, MButtonDown, Mouse(MButtonDown, 0, 1).data), THookDecision::PassOn);
  EXPECT_EQ(dispatcher.MouseHookProc(-1, MButtonDown, Mouse(MButtonDown).data), THookDecision::PassOn);
  EXPECT_EQ(Sends(), 0u);
  // An injected release does not use up the block of a real trigger either.
  ASSERT_EQ(Play({Down(F1)}), "S");
  EXPECT_EQ(Play({Down(F1, Injected | Released)}), "P");
  EXPECT_EQ(Play({Up(F1)}), "S");
}

// ---- Mouse triggers ----

TEST_F(HookDispatchTest, MouseTriggerSwallowsItsOwnReleaseOnceAndNeverRepeats) {
  Bound(Item(MouseCode(Middle), SingleKey));
  EXPECT_EQ(Play({Mouse(MButtonDown), Mouse(MouseMove), Mouse(MButtonUp)}), "SPS");
  EXPECT_EQ(Sends(), 1u);
  // A release without a fired press in front of it passes.
  EXPECT_EQ(Play({Mouse(MButtonUp)}), "P");
  // The other buttons keep their own flags.
  EXPECT_EQ(Play({Mouse(MButtonDown), Mouse(LButtonDown), Mouse(LButtonUp), Mouse(MButtonUp)}), "SPPS");
  EXPECT_EQ(Sends(), 2u);
}

TEST_F(HookDispatchTest, MouseTriggersByButtonAndModifiers) {
  const struct {
    const char* name;
    uint32_t trigger;
    std::vector<TEvent> events;
    std::string decisions;
    size_t sends;
  } cases[] = {
      {"wheel up fires on each notch and has no release to block", MouseCode(WheelUp),
       {Mouse(Wheel, 120u << 16), Mouse(Wheel, 120u << 16), Mouse(LButtonUp)}, "SSP", 2},
      {"wheel down is another trigger", MouseCode(WheelUp), {Mouse(Wheel, 0xFF880000u)}, "P", 0},
      {"horizontal wheel left", MouseCode(WheelLeft), {Mouse(HWheel, 0xFF880000u), Mouse(HWheel, 120u << 16)}, "SP", 1},
      {"X button 1: its release is blocked once", MouseCode(8),
       {Mouse(XButtonDown, 1u << 16), Mouse(XButtonUp, 1u << 16), Mouse(XButtonUp, 1u << 16)}, "SSP", 1},
      {"Ctrl + middle button needs Ctrl held", MouseCode(Middle, ModifierControl),
       {Mouse(MButtonDown), Mouse(MButtonUp), Down(LCtrl), Mouse(MButtonDown), Mouse(MButtonUp), Up(LCtrl)},
       "PPPSSP", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    Bound(Item(c.trigger, SingleKey));
    EXPECT_EQ(Play(c.events), c.decisions);
    EXPECT_EQ(Sends(), c.sends);
  }
}

TEST_F(HookDispatchTest, RefusedAndBlockingMouseTriggersSwallowTheirRelease) {
  Bound(Item(MouseCode(Middle), Text));  // still running after it fired
  Bound(Item(MouseCode(1, ModifierShift), Block));
  EXPECT_EQ(Play({Mouse(MButtonDown), Mouse(MButtonUp), Mouse(MButtonDown), Mouse(MButtonUp)}), "SSSS");
  EXPECT_EQ(tasks.Count(), 1);
  EXPECT_EQ(Play({Down(LShift), Mouse(LButtonDown), Mouse(LButtonUp), Up(LShift)}), "PSSP");
  EXPECT_EQ(Sends(), 0u);
}

// The button's release is swallowed, since the program never saw the press; it must
// still end the repetition the press started.
TEST_F(HookDispatchTest, MouseTriggerRepeatingWhileHeldEndsAtItsOwnRelease) {
  Bound(Item(MouseCode(Middle), SingleKey, WhileHeld));
  EXPECT_EQ(Play({Mouse(MButtonDown)}), "S");
  EXPECT_EQ(tasks.Count(), 1);
  EXPECT_EQ(Play({Mouse(MButtonUp)}), "S");
  EXPECT_EQ(tasks.Count(), 0);
}

// Unlike a key press, a button press that names no item leaves held tasks alone.
TEST_F(HookDispatchTest, MousePressWithoutItemLeavesHeldTasksRunning) {
  Bound(Item(Code(F1), SingleKey, WhileHeld));
  Bound(Item(MouseCode(Middle), SingleKey, Once, /*enabled=*/false));
  ASSERT_EQ(Play({Down(F1)}), "S");
  EXPECT_EQ(Play({Mouse(LButtonDown), Mouse(MButtonDown)}), "PP");
  EXPECT_EQ(tasks.Count(), 1);
}

TEST_F(HookDispatchTest, MouseMessageNoLowLevelHookDeliversIsAnInternalError) {
  EXPECT_THROW(dispatcher.MouseHookProc(0, 0x203 /* double click */, Mouse(0x203).data), EInternalError);
}

// ---- Delivery around held modifiers ----

// What the program in front receives is the item's output alone: the modifiers the user
// holds are released around it and pressed again, in the same call.
TEST_F(HookDispatchTest, DeliveryReleasesHeldModifiersAroundTheRecords) {
  auto text = Item(Code(F1, ModifierControl), Text);
  text->m_Command.m_Text->m_Text = u"hi";
  text->m_Command.m_Text->m_DelayChar = false;
  Bound(std::move(text));
  EXPECT_EQ(Play({Down(LCtrl), Down(F1), Up(F1)}), "PSS");
  ASSERT_EQ(Sends(), 1u);
  EXPECT_EQ(Sent(0), "-A2 +48 -48 +49 -49 +A2");

  // The item's own Ctrl+C still presses Ctrl; Ctrl and Shift held are put back after it.
  Reset();
  auto copy = Item(Code(F1, ModifierControl | ModifierShift), SingleKey);
  copy->m_Command.m_Data = Code({0x43, 0x2E}, ModifierControl);
  Bound(std::move(copy));
  EXPECT_EQ(Play({Down(LShift), Down(RCtrl), Down(F1)}), "PPS");
  ASSERT_EQ(Sends(), 1u);
  EXPECT_EQ(Sent(0), "-A0 -A3 +11 +43 -43 -11 +A0 +A3");
  // The right Ctrl goes up and down as the extended key it is.
  EXPECT_EQ(platform.m_SentInputs[0][1].dwFlags, 2u | 1u);

  // Nothing held: the records go out as built.
  Reset();
  Bound(Item(Code(F1), SingleKey));
  EXPECT_EQ(Play({Down(F1)}), "S");
  EXPECT_EQ(Sent(0), "+41 -41");
}

// The user lets go of Ctrl between two passes: the next pass does not press it again. When
// the first pass's re-press of Ctrl had not come back through the hook before the release,
// it may have landed after it, so the next pass lets go of Ctrl once more before its keys.
TEST_F(HookDispatchTest, ModifierReleasedBetweenPassesIsNotPressedAgain) {
  for (const bool ourInputSeenFirst : {true, false}) {
    SCOPED_TRACE(ourInputSeenFirst ? "our re-press seen before the release" : "the release seen first");
    Reset();
    const uint32_t start = platform.m_Now;  // the clock goes on from the last case
    Bound(Item(Code(F1, ModifierControl), SingleKey, Toggle));
    EXPECT_EQ(Play({Down(LCtrl), Down(F1), Up(F1)}), "PSS");
    platform.m_Now = start + 10;
    platform.FireTaskTimer();
    ASSERT_EQ(Sends(), 1u);  // the records due at one tick go together
    EXPECT_EQ(Sent(0), "-A2 +41 -41 +A2");
    if (ourInputSeenFirst) Echo(0);

    EXPECT_EQ(Play({Up(LCtrl)}), "P");
    platform.m_SentInputs.clear();
    platform.m_Now = start + 100;
    platform.FireTaskTimer();
    ASSERT_EQ(Sends(), 1u);
    EXPECT_EQ(Sent(0), ourInputSeenFirst ? "+41 -41" : "-A2 +41 -41");
  }
}

// Timed commands under held modifiers. Windows keeps one state per key, so the user's
// left Shift and a command's Shift are one key: releasing the user's keys around each
// delivery must not let go of what the command itself pressed in an earlier one. Each case
// is a script of the user's events at given times, the clock ticking every millisecond in
// between, and what went out, one string per SendInput call.
TEST_F(HookDispatchTest, TimedCommandsKeepTheirOwnModifiersAndNeverTheUsers) {
  // Shift down, Z down, Z up, Shift up, 50 ms apart, as the recorder keeps them.
  const std::vector<TInputData> shiftZ = {KeyEvent(LShift, false, 0), KeyEvent(Z, false, 50),
                                          KeyEvent(Z, true, 100), KeyEvent(LShift, true, 150)};
  const auto macro = [&](uint32_t trigger, TRepeat repeat) { return Recorded(trigger, shiftZ, repeat); };
  const auto copyWhileHeld = [] {
    auto item = Item(Code(F1, ModifierControl), TCommandKind::HotkeyFunction, WhileHeld);
    item->m_Command.m_Data = 9;  // Ctrl+C
    return item;
  };
  const auto capitals = [] {
    auto item = Item(Code(F2, ModifierShift), Text);
    item->m_Command.m_Text->m_Text = u"Ab";
    item->m_Command.m_Text->m_Delay = 100;
    return item;
  };
  struct TStep {
    uint32_t time;
    std::vector<TEvent> events;
  };
  const struct {
    const char* name;
    std::function<std::unique_ptr<THookItem>()> item;
    std::vector<TStep> script;
    std::vector<std::string> sent;
  } cases[] = {
      {"a macro pressing Shift on Shift+F3 types a capital Z",
       [&] { return macro(Code(F3, ModifierShift), Once); },
       {{0, {Down(LShift), Down(F3), Up(F3)}}, {300, {Up(LShift)}}},
       {"-A0 +A0", "+5A", "-5A", "-A0 +A0"}},
      {"Ctrl+C repeating while Ctrl+F1 is held sends Ctrl with C in every pass",
       copyWhileHeld,
       {{0, {Down(LCtrl), Down(F1)}}, {40, {Down(F1)}}, {80, {Down(F1)}}, {120, {Up(F1), Up(LCtrl)}}},
       {"-A2 +11 +43 -43 -11 +A2", "-A2 +11 +43 -43 -11 +A2", "-A2 +11 +43 -43 -11 +A2"}},
      {"a text typed a character at a time on Shift+F2 keeps its capitals and its small letters",
       capitals,
       {{0, {Down(LShift), Down(F2), Up(F2)}}, {300, {Up(LShift)}}},
       {"-A0 +10 +41 -41 -10 +A0", "-A0 +42 -42 +A0"}},
      {"the user tapping Shift meanwhile takes the command's Shift away; it comes back",
       [&] { return macro(Code(F3), Once); },
       {{0, {Down(F3), Up(F3)}}, {20, {Down(LShift), Up(LShift)}}, {300, {}}},
       {"+A0", "+A0 +5A", "-5A", "-A0"}},
      {"a toggled macro stopped halfway lets go of the Z and the Shift it holds",
       [&] { return macro(Code(F3), Toggle); },
       {{0, {Down(F3), Up(F3)}}, {75, {Down(F3), Up(F3)}}, {300, {}}},
       {"+A0", "+5A", "-5A -A0"}},
      {"a toggled macro stopped holding the left button lets go of it with its key",
       [&] {
         TInputData left{};
         left.m_Type = 1;
         left.SetMouseEvent(0x201, 0);
         TInputData leftUp = left;
         leftUp.SetMouseEvent(0x202, 0);
         leftUp.m_Time = 100;
         return Recorded(Code(F3), {KeyEvent(Z, false, 0), left, leftUp, KeyEvent(Z, true, 100)}, Toggle);
       },
       {{0, {Down(F3), Up(F3)}}, {50, {Down(F3), Up(F3)}}, {300, {}}},
       {"+5A M0002", "-5A M0004"}},
      {"a macro that ends with keys down lets them go, the key before the modifier",
       [&] { return Recorded(Code(F3), {KeyEvent(LCtrl, false, 0), KeyEvent(Z, false, 10)}); },
       {{0, {Down(F3), Up(F3)}}, {50, {}}},
       {"+A2", "+5A", "-5A -A2"}},
      {"the user's Ctrl is back between deliveries, the command's Shift stays down across them",
       [&] { return macro(Code(F3, ModifierControl), Toggle); },
       {{0, {Down(RCtrl), Down(F3), Up(F3)}}, {230, {Down(F3), Up(F3), Up(RCtrl)}}},
       {"-A3 +A0 +A3", "-A3 +5A +A3", "-A3 -5A +A3", "-A3 -A0 +A3", "-A3 +A0 +A3", "-A0"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    const uint32_t start = platform.m_Now;
    Bound(c.item());
    for (const TStep& step : c.script) {
      while (platform.m_Now != start + step.time) {
        ++platform.m_Now;
        platform.FireTaskTimer();
      }
      Play(step.events);
    }
    std::vector<std::string> sent;
    for (size_t i = 0; i < Sends(); ++i) sent.push_back(Sent(i));
    EXPECT_EQ(sent, c.sent);
    // The user holds nothing now, and neither does the system.
    EXPECT_EQ(tasks.Modifiers().Logical(), 0) << "held: " << int{tasks.Modifiers().Logical()};
  }
}

// Alt or Windows held while a trigger's key is swallowed: their release alone would be
// a tap (menu bar, Start menu), so a masking key goes in between.
TEST_F(HookDispatchTest, SwallowedTriggersUnderAltOrWindowsAreMasked) {
  const struct {
    const char* name;
    TKey modifier;
    uint32_t modifierBit;
    TCommandKind kind;
    std::string decisions;
    std::vector<std::string> sent;
  } cases[] = {
      {"blocked Alt+F1", LAlt, ModifierAlt, Block, "PSP", {"+E8 -E8"}},
      {"blocked Win+F1", LWin, ModifierWindows, Block, "PSP", {"+E8 -E8"}},
      {"blocked Ctrl+F1: Ctrl alone does nothing", LCtrl, ModifierControl, Block, "PSP", {}},
      {"left click on Alt+F1", LAlt, ModifierAlt, TCommandKind::MouseFunction, "PSS", {"+E8 -E8", "+E8 -E8 -A4 M0002 M0004 +A4 +E8 -E8"}},
      {"left click on Win+F1", RWin, ModifierWindows, TCommandKind::MouseFunction, "PSS", {"+E8 -E8", "+E8 -E8 -5C M0002 M0004 +5C +E8 -E8"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    Bound(Item(Code(F1, c.modifierBit), c.kind));
    EXPECT_EQ(Play({Down(c.modifier), Down(F1), Up(F1)}), c.decisions);
    ASSERT_EQ(Sends(), c.sent.size());
    for (size_t i = 0; i < c.sent.size(); ++i) EXPECT_EQ(Sent(i), c.sent[i]);
  }

  // A mouse trigger with Alt held is masked as well.
  Reset();
  Bound(Item(MouseCode(Middle, ModifierAlt), Block));
  EXPECT_EQ(Play({Down(LAlt), Mouse(MButtonDown), Mouse(MButtonUp)}), "PSS");
  ASSERT_EQ(Sends(), 1u);
  EXPECT_EQ(Sent(0), "+E8 -E8");
}

// Keys the system never saw pressed are neither released nor pressed again: the lone
// Windows key's swallowed press, and anything injected.
TEST_F(HookDispatchTest, KeysTheSystemDoesNotHoldAreLeftAlone) {
  auto lone = Item(Code(LWin) & ~VirtualKeyMask, SingleKey);
  Bound(std::move(lone));
  EXPECT_EQ(Play({Down(LWin), Up(LWin)}), "SS");
  ASSERT_EQ(Sends(), 1u);
  EXPECT_EQ(Sent(0), "+41 -41");

  Reset();
  Bound(Item(Code(F1), SingleKey));
  EXPECT_EQ(Play({Down(LCtrl, Injected), Down(F1)}), "PS");
  EXPECT_EQ(Sent(0), "+41 -41");
}

// After a gap in which the hooks saw nothing (sleep, a locked session), whatever ran stops
// and lets go, nothing stays blocked, and keys whose release was missed count as up.
TEST_F(HookDispatchTest, HooksInstalledAgainStartAfresh) {
  Bound(Recorded(Code(F3), {KeyEvent(LShift, false, 0), KeyEvent(Z, false, 100)}, Toggle));
  Bound(Item(Code(F1), SingleKey));
  EXPECT_EQ(Play({Down(F3)}), "S");
  ++platform.m_Now;
  platform.FireTaskTimer();
  // Win+L: the hook sees the Windows key go down, never up.
  EXPECT_EQ(Play({Down(LWin)}), "P");
  ASSERT_EQ(tasks.Count(), 1);
  ASSERT_EQ(Sends(), 1u);
  EXPECT_EQ(Sent(0), "+A0");

  platform.m_HeldKeys = {LCtrl.vk};  // the user is holding Ctrl right now
  dispatcher.OnHooksReinstalled();
  EXPECT_EQ(tasks.Count(), 0);
  ASSERT_EQ(Sends(), 2u);
  EXPECT_EQ(Sent(1), "-A0") << "the task's Shift goes up, the user's Ctrl stays";
  EXPECT_EQ(dispatcher.KeyBlocks().Get(F3.scan), TKeyBlock::None);
  EXPECT_EQ(GetModifierState(), ModifierControl);

  // F3's release, swallowed before, now passes; Ctrl+F1 names no item, F1 alone does.
  EXPECT_EQ(Play({Up(F3), Down(F1), Up(F1), Up(LCtrl), Down(F1)}), "PPPPS");
  EXPECT_EQ(Sent(Sends() - 1), "+41 -41");
}

// ---- Recorders ----

class TFakeKeyRecorder final : public TKeyRecorderHook {
public:
  void OnKeyEvent(const TKeyboardHookEvent& event) override { m_Keys.push_back(event.vkCode); }
  std::vector<uint32_t> m_Keys;
};

class TFakeEventRecorder final : public TEventRecorderHook {
public:
  TRecorderVerdict OnKeyEvent(const TKeyboardHookEvent& event) override {
    m_Events += 'k';
    if (event.vkCode == F1.vk) return TRecorderVerdict::Swallow;
    if (event.vkCode == F3.vk) return TRecorderVerdict::SwallowKey;
    return TRecorderVerdict::PassOn;
  }
  void OnMouseEvent(std::uintptr_t, const TMouseHookEvent&) override { m_Events += 'm'; }
  std::string m_Events;
};

TEST_F(HookDispatchTest, RecordersTakeEventsBeforeAnyItemFires) {
  Bound(Item(Code(F2), SingleKey));
  Bound(Item(MouseCode(Middle), SingleKey));

  TFakeKeyRecorder keys;
  {
    const TRecorderAttachment attached = dispatcher.AttachKeyRecorder(keys);
    EXPECT_EQ(Play({Down(F2), Up(F2), Mouse(MButtonDown), Mouse(MButtonUp)}), "SSPP");
    EXPECT_EQ(keys.m_Keys, (std::vector<uint32_t>{F2.vk, F2.vk}));
  }
  EXPECT_FALSE(dispatcher.HasKeyRecorder());

  TFakeEventRecorder events;
  TRecorderAttachment attached = dispatcher.AttachEventRecorder(events);
  EXPECT_EQ(Play({Down(F1), Down(F2), Mouse(MouseMove), Mouse(MButtonDown), Mouse(MButtonUp)}), "SPPPP");
  EXPECT_EQ(events.m_Events, "kkmmm");
  EXPECT_EQ(Sends(), 0u);

  // A key the recorder claims is swallowed to its release, which it never sees.
  EXPECT_EQ(Play({Down(F3), Down(F3), Up(F3)}), "SSS");
  EXPECT_EQ(events.m_Events, "kkmmmk");

  // A block set before recording started still applies first: the key never reaches it.
  attached.Detach();
  ASSERT_EQ(Play({Down(F2)}), "S");
  attached = dispatcher.AttachEventRecorder(events);
  EXPECT_EQ(Play({Up(F2)}), "S");
  EXPECT_EQ(events.m_Events, "kkmmmk");
}

// ---- Block lists ----

TEST(PreventKeyListTest, EachTypeDecidesPressAndReleaseAsTabled) {
  const struct {
    TKeyBlock type;
    const char* events;     // d press, u release
    const char* swallowed;  // per event
  } cases[] = {
      {TKeyBlock::None, "du", "--"},       {TKeyBlock::Release, "du", "--"},   {TKeyBlock::Release, "ud", "y-"},
      {TKeyBlock::WhileHeld, "ddu", "yy-"}, {TKeyBlock::WhileHeld, "udd", "---"}, {TKeyBlock::All, "ddu", "yyy"},
      {TKeyBlock::All, "ud", "y-"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("type ") + std::to_string(FileValue(c.type)) + " " + c.events);
    TPreventKeyList list;
    list.AddKey(0x3B, c.type);
    std::string swallowed;
    for (const char* e = c.events; *e != 0; ++e) swallowed += list.IsPrevent(0x3B, *e == 'u') ? 'y' : '-';
    EXPECT_EQ(swallowed, c.swallowed);
  }
}

TEST(PreventKeyListTest, OnlyScanCodesBelow255AreBlocked) {
  TPreventKeyList list;
  for (const uint32_t scan : {0u, 254u, 255u, 256u, 0x13Bu}) list.AddKey(scan, TKeyBlock::All);
  EXPECT_TRUE(list.IsPrevent(0, false));
  EXPECT_TRUE(list.IsPrevent(254, false));
  EXPECT_FALSE(list.IsPrevent(255, false));
  EXPECT_FALSE(list.IsPrevent(0x13B, false));
  EXPECT_FALSE(list.IsPrevent(0x3B, false)) << "an out-of-range code must not wrap onto another key";
  list.Clear();
  EXPECT_FALSE(list.IsPrevent(0, false));
}

TEST(PreventMouseListTest, EachButtonPressBlocksItsOwnReleaseOnce) {
  const struct {
    uint32_t press, release;
  } buttons[] = {{0x201, 0x202}, {0x204, 0x205}, {0x207, 0x208}, {0x20B, 0x20C}};
  for (const auto& b : buttons) {
    SCOPED_TRACE(b.press);
    TPreventMouseList list;
    list.AddMessage(b.press);
    for (const auto& other : buttons) {
      if (other.release != b.release) {
        EXPECT_FALSE(list.IsPrevent(other.release));
      }
    }
    EXPECT_FALSE(list.IsPrevent(b.press));
    EXPECT_TRUE(list.IsPrevent(b.release));
    EXPECT_FALSE(list.IsPrevent(b.release));
    list.AddMessage(b.press);
    list.Clear();
    EXPECT_FALSE(list.IsPrevent(b.release));
  }
  TPreventMouseList wheels;
  wheels.AddMessage(0x20A);
  wheels.AddMessage(0x20E);
  for (const auto& b : buttons) EXPECT_FALSE(wheels.IsPrevent(b.release));
}

}  // namespace
