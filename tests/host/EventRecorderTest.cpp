// The event recorder as the hooks drive it: every event goes through the dispatcher, which
// updates the key states, applies its key block list and then offers the event to the
// running recorder. A fake recording window logs what the recorder hands it.
#include "recording/EventRecorder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FakePlatform.h"
#include "HookEvents.h"
#include "engine/ProfileManager.h"
#include "model/InternalError.h"
#include "model/ProfileDefines.h"
#include "model/VirtualKeyUtils.h"
#include "persistence/SettingsFile.h"

namespace {

// Id of target.exe in the fixture's process list. Reset puts it in the foreground for each case.
constexpr uint32_t Target = 2000;

// Virtual key, scan code and, where set, the extended mark. Left and right Ctrl share scan code
// 0x1D, so the extended mark has to survive into the record to tell them apart by scan code.
constexpr TKey A{0x41, 0x1E}, B{0x42, 0x30}, R{0x52, 0x13}, F12{0x7B, 0x58};
constexpr TKey LShift{0xA0, 0x2A}, LCtrl{0xA2, 0x1D}, RCtrl{0xA3, 0x1D, true}, LWin{0x5B, 0x5B, true};

// Bits as the low-level hooks deliver them. The injected mark is 0x10 for a key but 0x01 for the
// mouse, and 0x01 in a key event means extended.
constexpr uint32_t KeyInjected = 0x10, KeyReleased = 0x80, MouseInjected = 0x01;
constexpr std::uintptr_t MouseMove = 0x200, LButtonDown = 0x201, LButtonUp = 0x202, Wheel = 0x20A;
// Event codes of the records: the button messages keep their numbers, a forward wheel is 1.
constexpr uint16_t LeftDown = 0x201, LeftUp = 0x202, WheelForward = 1;

// Bit 0 of the hook flags carries the extended mark, so a release of right Ctrl, built by Up from
// this same function, has flags 0x81.
TEvent Down(TKey key, uint32_t time = 0, uint32_t flags = 0) {
  TEvent e;
  e.key = {key.vk, key.scan, flags | (key.extended ? 1u : 0u), time, 0};
  return e;
}
TEvent Up(TKey key, uint32_t time = 0) { return Down(key, time, KeyReleased); }
// The upper half of mouseData holds the wheel distance. Other messages leave it 0.
TEvent Mouse(std::uintptr_t message, int32_t x, int32_t y, uint32_t time = 0, uint32_t mouseData = 0) {
  TEvent e;
  e.mouse = true;
  e.message = message;
  e.data.pt = {x, y};
  e.data.mouseData = mouseData;
  e.data.time = time;
  return e;
}
// Works on its own copy and picks the bit by device, since the two hooks mark injected input
// differently.
TEvent Injected(TEvent e) {
  if (e.mouse) e.data.flags |= MouseInjected;
  else e.key.flags |= KeyInjected;
  return e;
}

// Every byte of a record, readably.
std::string Describe(const TInputData& input) {
  char text[96];
  // The integers are widened to 32 bits before they reach snprintf, because its %u and %x read
  // whatever the variable arguments hold without converting it.
  const uint32_t time = input.m_Time;
  const uint32_t message = input.m_Message;
  // Type 0 is a key record. Any other type prints its number and the point, so a wrong type shows
  // up in a failed comparison instead of passing for a mouse record.
  if (input.m_Type == 0) {
    std::snprintf(text, sizeof text, "key %02x/%02x flags %u msg %u t=%u", uint32_t{input.m_ScanCode},
                  uint32_t{input.m_VirtualKey}, uint32_t{input.m_KeyboardFlags}, message, time);
  } else {
    const TPoint point = input.m_Point;
    std::snprintf(text, sizeof text, "type %u msg %u at %d,%d t=%u", uint32_t{input.m_Type}, message, point.X,
                  point.Y, time);
  }
  return text;
}
// Builds the expected text through Describe, so expectation and log share one format. The record
// has its own flag bits, 1 for extended and 2 for released, unlike the hook's 0x80: releasing
// right Ctrl gives "key 1d/a3 flags 3".
std::string KeyRecord(TKey key, bool released, uint32_t time) {
  TInputData input{};
  input.m_Time = time;
  input.m_ScanCode = static_cast<uint16_t>(key.scan);
  input.m_VirtualKey = static_cast<uint8_t>(key.vk);
  input.m_KeyboardFlags = static_cast<uint8_t>((key.extended ? 1 : 0) | (released ? 2 : 0));
  return Describe(input);
}
std::string Pressed(TKey key, uint32_t time = 0) { return KeyRecord(key, false, time); }
std::string Released(TKey key, uint32_t time = 0) { return KeyRecord(key, true, time); }
// The braces zero the fields not set here. Type 1 makes Describe take its mouse branch.
std::string MouseRecord(uint16_t message, int32_t x, int32_t y, uint32_t time) {
  TInputData input{};
  input.m_Time = time;
  input.m_Message = message;
  input.m_Type = 1;
  input.m_Point = TPoint{x, y};
  return Describe(input);
}
std::string MovedTo(int32_t x, int32_t y, uint32_t time = 0) { return MouseRecord(0x200, x, y, time); }
std::string Button(uint16_t code, int32_t x, int32_t y, uint32_t time = 0) { return MouseRecord(code, x, y, time); }

using TCalls = std::vector<std::string>;

// The item editor and its recording window: logs every call in order.
class TFakeRecording final : public TEventRecorderSink {
public:
  // The record is logged and counted before the callback runs, because the callback may destroy
  // the recorder or play further events that land here again. A nested record therefore sees the
  // higher count.
  void OnInputEvent(const TInputData& Input) override {
    m_Calls.push_back(Describe(Input));
    ++m_Records;
    if (m_OnRecord) m_OnRecord(m_Records);
  }
  void OnInputEventStart() override { m_Calls.push_back("start"); }
  // The callback comes last for the same reason: it may destroy the recorder that is making this
  // call.
  void OnInputEventStop() override {
    m_Calls.push_back("stop");
    if (m_OnStop) m_OnStop();
  }
  void PreventInputWindow() override { m_Calls.push_back("front"); }

  TCalls m_Calls;
  size_t m_Records = 0;
  std::function<void(size_t)> m_OnRecord;  // after each record, with the count so far
  std::function<void()> m_OnStop;
};

class EventRecorderTest : public testing::Test {
protected:
  EventRecorderTest() {
    // The remaining setup builds key codes, and Reset clears the key states, so the key tables are
    // filled first.
    InitKeyTables(m_Platform);
    m_Platform.m_Processes = {{Target, 1, u"target.exe"}};
    // The default profile has an item on A that types B.
    auto fallback = std::make_unique<THookProfile>();
    fallback->m_ID = DefaultProfileID;
    auto item = std::make_unique<THookItem>();
    item->m_Hotkey = TKeyUtil(Code(A));
    // This item is the probe for whether items fire: plain A sends B, so m_SentInputs stays empty
    // as long as a recording holds the item back.
    item->m_Command.m_Type = TCommandKind::SingleKey;
    item->m_Command.m_Data = Code(B);
    item->m_Enabled = true;
    fallback->m_Items.Add(std::move(item));
    m_Profiles.Append(std::move(fallback));
    Reset();
  }
  // The key states are reached through a free function rather than a member, so a key left down
  // here would still count as held in the next test.
  ~EventRecorderTest() override {
    m_Recorder.reset();
    ResetKeyStates();
  }

  // A fresh start for the next case: nothing held, blocked, sent or recorded.
  void Reset() {
    // The old recorder goes first, while the dispatcher and sink it refers to are still in their
    // old state. Only then are the states, blocks and logs cleared.
    m_Recorder.reset();
    ResetKeyStates();
    m_Dispatcher.ClearBlocks();
    m_Platform.m_SentInputs.clear();
    m_Platform.m_ForegroundProcessId = Target;
    m_Sink.m_Calls.clear();
    m_Sink.m_Records = 0;
    // A callback left from the previous case could end the next recording early, or use variables
    // that have gone out of scope.
    m_Sink.m_OnRecord = nullptr;
    m_Sink.m_OnStop = nullptr;
  }
  // Resets before it creates the recorder, so m_OnRecord and m_OnStop must be set after this call
  // or they are lost. With RecordingNow the hotkey has no special role.
  void Record(uint32_t flag, int32_t status, TKeyUtil hotkey = Code(F12)) {
    Reset();
    m_Recorder = std::make_unique<TEventRecorder>(m_Sink, flag, status, hotkey, m_Dispatcher);
  }

  // The decisions for the events, in order: S swallowed, P passed on.
  std::string Play(const std::vector<TEvent>& events) { return PlayHookEvents(m_Dispatcher, events); }

  TFakePlatform m_Platform;
  THookProfileList m_Profiles;
  TProfileResolver m_Resolver{m_Platform, m_Profiles};
  THookTaskList m_Tasks{m_Platform};
  THookDispatcher m_Dispatcher{m_Platform, m_Resolver, m_Tasks};
  TFakeRecording m_Sink;
  std::unique_ptr<TEventRecorder> m_Recorder;  // the recording window owns it likewise
};

TEST(EventRecorderFlagsTest, FollowTheRecordingOptions) {
  // In each row the multi-key flags contain 0x01 (keys) and the track flags 0x04 (times), whatever
  // the options. Option bit 0 thus adds times to the first and keys to the second. In the last row
  // the multi-key result is 0x01 + 0x04 + 0x08 = 0x0D, and the track result is 0x01 + 0x02 + 0x04
  // + 0x20 = 0x27.
  const struct {
    uint32_t options, multiKey, track;
  } cases[] = {
      {0, 0x01, 0x04},
      {MutikeyRecordDelays, 0x05, 0x05},  // bit 0: delays, or keys
      {MutikeyHookWindow, 0x09, 0x06},    // bit 2: hook window, or mouse
      {RecordMouseMove, 0x01, 0x24},      // bit 3: mouse movement, tracks only
      {0x02 | 0x10, 0x01, 0x04},          // unused bits
      {RecordKeys | RecordMouse | RecordMouseMove, 0x0D, 0x27},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MultiKeyRecordFlags(c.options), c.multiKey) << c.options;
    EXPECT_EQ(TrackRecordFlags(c.options), c.track) << c.options;
  }
}

TEST_F(EventRecorderTest, MultiKeyRecordsEveryKeyAsItsOptionsSay) {
  // Right Ctrl goes down and up while Shift is held, so overlapping modifiers are covered too.
  // With delays, 100 is the origin: A at 130 becomes 30 and the last release at 230 becomes 130.
  const std::vector<TEvent> typing = {Down(LShift, 100), Down(A, 130), Up(A, 150),
                                      Down(RCtrl, 180),  Up(RCtrl, 200), Up(LShift, 230)};
  const struct {
    const char* name;
    uint32_t options;
    std::vector<TEvent> events;
    std::string decisions;
    TCalls calls;
  } cases[] = {
      {"no delays: every time 0, everything passes on", 0, typing, "PPPPPP",
       {Pressed(LShift), Pressed(A), Released(A), Pressed(RCtrl), Released(RCtrl), Released(LShift)}},
      {"delays: times from the first key", MutikeyRecordDelays, typing, "PPPPPP",
       {Pressed(LShift, 0), Pressed(A, 30), Released(A, 50), Pressed(RCtrl, 80), Released(RCtrl, 100),
        Released(LShift, 130)}},
      {"hook window: every key swallowed, the window brought back after each", MutikeyHookWindow, typing,
       "SSSSSS",
       {Pressed(LShift), "front", Pressed(A), "front", Released(A), "front", Pressed(RCtrl), "front",
        Released(RCtrl), "front", Released(LShift), "front"}},
      {"hook window: a held modifier's auto-repeat passes on, unrecorded", MutikeyHookWindow,
       {Down(LShift), Down(LShift), Down(LShift), Down(A), Up(A), Up(LShift)}, "SPPSSS",
       {Pressed(LShift), "front", Pressed(A), "front", Released(A), "front", Released(LShift), "front"}},
      {"the record hotkey is a key like any other", 0, {Down(F12), Down(F12), Up(F12)}, "PPP",
       {Pressed(F12), Pressed(F12), Released(F12)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // RecordingNow records from the first event on, without waiting for F12. That is why F12 can
    // appear in the log as an ordinary key.
    Record(MultiKeyRecordFlags(c.options), RecordingNow);
    EXPECT_EQ(Play(c.events), c.decisions);
    EXPECT_EQ(m_Sink.m_Calls, c.calls);
    EXPECT_TRUE(m_Platform.m_SentInputs.empty()) << "no item fires while recording";
  }
}

// In the last case Shift's second press is dropped as a repeat. A then comes between, so the next
// Shift press is recorded once more and the one after it is dropped again.
TEST_F(EventRecorderTest, AutoRepeatIsRecordedForKeysButNotForHeldModifiers) {
  const struct {
    const char* name;
    std::vector<TEvent> events;
    TCalls calls;
  } cases[] = {
      {"a held letter types on", {Down(A), Down(A), Down(A), Up(A)},
       {Pressed(A), Pressed(A), Pressed(A), Released(A)}},
      {"a held Shift is one press", {Down(LShift), Down(LShift), Down(LShift), Up(LShift)},
       {Pressed(LShift), Released(LShift)}},
      {"a held right Ctrl too", {Down(RCtrl), Down(RCtrl), Up(RCtrl)}, {Pressed(RCtrl), Released(RCtrl)}},
      {"a key typed during the hold makes Shift's next repeat a new press",
       {Down(LShift), Down(LShift), Down(A), Up(A), Down(LShift), Down(LShift), Up(LShift)},
       {Pressed(LShift), Pressed(A), Released(A), Pressed(LShift), Released(LShift)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Record(MultiKeyRecordFlags(0), RecordingNow);
    // Repeats left out of the log still reach the foreground program: without the hook window flag
    // no key is swallowed.
    EXPECT_EQ(Play(c.events), std::string(c.events.size(), 'P'));
    EXPECT_EQ(m_Sink.m_Calls, c.calls);
  }
}

// The whole track: waiting, started and stopped by the record hotkey, with the item on A
// held back while recording and the program's own input never seen. The item editor may
// stop the recorder itself when told the recording is over, or leave it to the recorder.
TEST_F(EventRecorderTest, TrackRunsFromRecordHotkeyToRecordHotkey) {
  for (const bool sinkStops : {false, true}) {
    SCOPED_TRACE(sinkStops ? "the sink stops the recorder on stop" : "the recorder stops itself");
    Record(TrackRecordFlags(RecordKeys | RecordMouse), WaitingForHotkey);
    // Set after Record, which clears the callbacks. The recorder is then destroyed inside its own
    // stop notification and must not touch its members once that call returns.
    if (sinkStops) m_Sink.m_OnStop = [this] { m_Recorder.reset(); };

    // Waiting: nothing recorded, not even releases; everything passes on, no item fires.
    EXPECT_EQ(Play({Down(A, 10), Up(A, 20), Mouse(LButtonDown, 5, 5, 30), Mouse(LButtonUp, 5, 5, 40)}), "PPPP");
    EXPECT_TRUE(m_Sink.m_Calls.empty());

    // The hotkey's press, repeats and release are neither recorded nor passed on.
    EXPECT_EQ(Play({Down(F12, 1000), Down(F12, 1030), Up(F12, 1060)}), "SSS");
    EXPECT_EQ(m_Sink.m_Calls, TCalls{"start"});

    // The clock starts at the first recorded event, A at 1100, not at the hotkey at 1000. The
    // release at 1150 becomes 50 and the click at 1200 becomes 100, preceded by a move with the
    // same time. The injected events pass on but leave no record and do not shift the times.
    EXPECT_EQ(Play({Down(A, 1100), Injected(Down(B, 1110)), Injected(Up(B, 1120)), Up(A, 1150),
                    Injected(Mouse(LButtonDown, 7, 7, 1160)), Mouse(LButtonDown, 40, 50, 1200),
                    Mouse(LButtonUp, 40, 50, 1210)}),
              "PPPPPPP");
    // A was pressed during the recording, so an empty send list and no running task show that its
    // item was held back.
    EXPECT_TRUE(m_Platform.m_SentInputs.empty());
    EXPECT_EQ(m_Tasks.Count(), 0);

    // The closing stroke is swallowed whole, repeat and release included, so the foreground
    // program never receives a lone part of it.
    EXPECT_EQ(Play({Down(F12, 1300), Down(F12, 1330), Up(F12, 1360)}), "SSS");
    const TCalls track = {"start",
                          Pressed(A, 0),
                          Released(A, 50),
                          MovedTo(40, 50, 100),
                          Button(LeftDown, 40, 50, 100),
                          Button(LeftUp, 40, 50, 110),
                          "stop"};
    EXPECT_EQ(m_Sink.m_Calls, track);
    EXPECT_FALSE(m_Dispatcher.HasEventRecorder());

    // Over: the item on A fires again.
    EXPECT_EQ(Play({Down(A), Up(A)}), "SS");
    EXPECT_EQ(m_Platform.m_SentInputs.size(), 1u);
    EXPECT_EQ(m_Sink.m_Calls, track);
  }
}

// The hotkey recorder stores the lone Windows key as its own code: as a record hotkey it
// starts and stops the track like any other.
TEST_F(EventRecorderTest, TheLoneWindowsKeyAsRecordHotkeyStartsAndStopsATrack) {
  // The 1 in the event is the extended flag, which goes with the Windows key. The track's clock
  // starts with A at 30, so its release at 40 gets time 10.
  Record(TrackRecordFlags(RecordKeys), WaitingForHotkey, LoneWindowsKeyCode({LWin.vk, LWin.scan, 1, 0, 0}));
  EXPECT_EQ(Play({Down(LWin, 10), Up(LWin, 20), Down(A, 30), Up(A, 40), Down(LWin, 50), Up(LWin, 60)}),
            "SSPPSS");
  EXPECT_EQ(m_Sink.m_Calls, (TCalls{"start", Pressed(A, 0), Released(A, 10), "stop"}));
  EXPECT_FALSE(m_Dispatcher.HasEventRecorder());
}

// Only R itself is swallowed. Ctrl and Shift go down before the track starts, so it opens with
// their releases, at 50 and 60, as times 0 and 10. At the end they are pressed before R completes
// the hotkey, so those presses are recorded at 40 and 50, while their releases come too late.
TEST_F(EventRecorderTest, ModifiersOfTheRecordHotkeyAreRecordedAtBothEnds) {
  Record(TrackRecordFlags(RecordKeys), WaitingForHotkey, Code(R, ModifierControl | ModifierShift));
  EXPECT_EQ(Play({Down(LCtrl, 10), Down(LShift, 20), Down(R, 30), Up(R, 40), Up(LShift, 50), Up(LCtrl, 60),
                  Down(A, 70), Up(A, 80),
                  Down(LCtrl, 90), Down(LShift, 100), Down(R, 110), Up(R, 120), Up(LShift, 130), Up(LCtrl, 140)}),
            "PPSSPPPPPPSSPP");
  EXPECT_EQ(m_Sink.m_Calls, (TCalls{"start", Released(LShift, 0), Released(LCtrl, 10), Pressed(A, 20),
                                    Released(A, 30), Pressed(LCtrl, 40), Pressed(LShift, 50), "stop"}));
  EXPECT_FALSE(m_Dispatcher.HasEventRecorder());
}

TEST_F(EventRecorderTest, PointerIsRecordedThinnedAndBeforeEachButton) {
  constexpr uint32_t Buttons = RecordFlagTimes | RecordFlagMouse;
  constexpr uint32_t Moves = Buttons | RecordFlagMouseMove;
  // The wheel distance sits in the upper 16 bits. One notch forward is 120, which is recorded as
  // event code 1.
  constexpr uint32_t WheelUp = 120u << 16;
  // Distances count from the last recorded move. From (104,100), the point (107,101) gives 9 + 1 =
  // 10 and is dropped, while (108,101) gives 16 + 1 = 17 and is kept. Buttons and the wheel use a
  // tighter limit: squared distances of 1 and 2 need no move, 4 and 5 do. A button does not become
  // the new reference, so the wheel at (102,100) is measured from (100,100), not from the release
  // at (101,100).
  const struct {
    const char* name;
    uint32_t flag;
    int32_t status;
    std::vector<TEvent> events;
    TCalls calls;
  } cases[] = {
      {"movement beyond a squared distance of 10 only", Moves, RecordingUntilHotkey,
       {Mouse(MouseMove, 100, 100, 1000), Mouse(MouseMove, 103, 100, 1010), Mouse(MouseMove, 104, 100, 1020),
        Mouse(MouseMove, 107, 101, 1030), Mouse(MouseMove, 108, 101, 1040)},
       {MovedTo(100, 100, 0), MovedTo(104, 100, 20), MovedTo(108, 101, 40)}},
      {"without movement recording a click still brings its move", Buttons, RecordingUntilHotkey,
       {Mouse(MouseMove, 100, 100, 1000), Mouse(MouseMove, 300, 300, 1010), Mouse(LButtonDown, 50, 60, 1020),
        Mouse(LButtonUp, 50, 60, 1030)},
       {MovedTo(50, 60, 0), Button(LeftDown, 50, 60, 0), Button(LeftUp, 50, 60, 10)}},
      {"the start position is (-1,-1): a first click at (0,0) needs no move", Buttons, RecordingNow,
       {Mouse(LButtonDown, 0, 0), Mouse(LButtonUp, 1, 0)},
       {Button(LeftDown, 0, 0), MovedTo(1, 0), Button(LeftUp, 1, 0)}},
      {"no move for a click in place, one for a wheel 2 pixels aside", Moves, RecordingUntilHotkey,
       {Mouse(MouseMove, 100, 100), Mouse(LButtonDown, 100, 100), Mouse(LButtonUp, 101, 100),
        Mouse(Wheel, 102, 100, 0, WheelUp)},
       {MovedTo(100, 100), Button(LeftDown, 100, 100), Button(LeftUp, 101, 100), MovedTo(102, 100),
        Button(WheelForward, 102, 100)}},
      {"positions left of and above the primary screen", Buttons, RecordingUntilHotkey,
       {Mouse(LButtonDown, -300, -20)}, {MovedTo(-300, -20), Button(LeftDown, -300, -20)}},
      {"every flag set: recorded, and still passed on", 0x2F, RecordingUntilHotkey,
       {Mouse(MouseMove, 30, 30), Mouse(LButtonDown, 30, 30)}, {MovedTo(30, 30), Button(LeftDown, 30, 30)}},
      {"keys only, even with the movement bit", RecordFlagTimes | RecordFlagKeys | RecordFlagMouseMove,
       RecordingUntilHotkey, {Mouse(MouseMove, 30, 30), Mouse(LButtonDown, 30, 30)}, {}},
      {"waiting for the record hotkey", Moves, WaitingForHotkey,
       {Mouse(MouseMove, 30, 30), Mouse(LButtonDown, 30, 30)}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Record(c.flag, c.status);
    // The recorder lets mouse events through in each of these cases, even with the hook window bit
    // in 0x2F, which makes it swallow keys only.
    EXPECT_EQ(Play(c.events), std::string(c.events.size(), 'P'));
    EXPECT_EQ(m_Sink.m_Calls, c.calls);
  }
}

TEST_F(EventRecorderTest, MouseMessageWithoutEventCodeThrowsBeforeAnythingIsRecorded) {
  Record(RecordFlagMouse, RecordingNow);
  TMouseHookEvent event;
  // Far from the start position (-1,-1), so a button here would bring a move record first. The
  // empty log shows that the event code is looked up before that move is handed over.
  event.pt = {500, 500};
  EXPECT_THROW(m_Dispatcher.MouseHookProc(0, 0x209, event), EInternalError);  // middle double-click
  EXPECT_TRUE(m_Sink.m_Calls.empty());
}

// A start time of 0 doubles as "not set yet". With stamps 0, 50, 80 the first record gets 0, the
// second sets the start and gets 0 as well, and the third gets 80 - 50 = 30. Across the wrap,
// unsigned subtraction still works: 0x10 - 0xFFFFFFF0 = 0x20.
TEST_F(EventRecorderTest, TimesCountFromTheFirstTimedRecord) {
  const struct {
    const char* name;
    uint32_t flag;
    std::vector<uint32_t> stamps, times;
  } cases[] = {
      {"rising from 0", RecordFlagKeys | RecordFlagTimes, {5000, 5016, 5100}, {0, 16, 100}},
      {"across the wrap of the hook clock", RecordFlagKeys | RecordFlagTimes, {0xFFFFFFF0, 0x10}, {0, 0x20}},
      {"a first stamp of 0 leaves the start unset", RecordFlagKeys | RecordFlagTimes, {0, 50, 80}, {0, 0, 30}},
      {"without the times bit", RecordFlagKeys, {5000, 5016}, {0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Record(c.flag, RecordingNow);
    std::vector<TEvent> events;
    TCalls calls;
    for (size_t i = 0; i < c.stamps.size(); ++i) {
      // Press and release alternate, so no stamp falls on an auto-repeat.
      const bool release = i % 2 == 1;
      events.push_back(release ? Up(A, c.stamps[i]) : Down(A, c.stamps[i]));
      calls.push_back(KeyRecord(A, release, c.times[i]));
    }
    Play(events);
    EXPECT_EQ(m_Sink.m_Calls, calls);
  }
}

// The item editor's buffer is full: it stops the recorder from inside OnInputEvent. The
// rest of that event must leave the destroyed recorder alone (the sanitized run shows it):
// a key is still swallowed under hook window, without bringing the window back, and a
// button whose move record filled the buffer is not recorded.
TEST_F(EventRecorderTest, SinkMayEndTheRecordingWhileTakingARecord) {
  // In the first case the press of B fits and brings the window back. Its release is the second
  // record and ends the recording: it is still swallowed, but no "front" follows. The next stroke
  // finds no recorder and passes on. In the mouse case the move alone fills the buffer, so the
  // button press it belonged to is missing from the log.
  const struct {
    const char* name;
    uint32_t flag;
    int32_t status;
    size_t full;  // records the buffer holds
    std::vector<TEvent> events;
    std::string decisions;
    TCalls calls;
  } cases[] = {
      {"a key under hook window", MultiKeyRecordFlags(MutikeyHookWindow | MutikeyRecordDelays), RecordingNow, 2,
       {Down(B, 10), Up(B, 20), Down(B, 30), Up(B, 40)}, "SSPP", {Pressed(B, 0), "front", Released(B, 10)}},
      {"a key of a track", TrackRecordFlags(RecordKeys), RecordingUntilHotkey, 1, {Down(B), Up(B)}, "PP",
       {Pressed(B)}},
      {"the move before a button", TrackRecordFlags(RecordMouse), RecordingUntilHotkey, 1,
       {Mouse(LButtonDown, 50, 60), Mouse(LButtonUp, 50, 60)}, "PP", {MovedTo(50, 60)}},
      {"a move", TrackRecordFlags(RecordMouse | RecordMouseMove), RecordingUntilHotkey, 1,
       {Mouse(MouseMove, 50, 60), Mouse(MouseMove, 80, 90)}, "PP", {MovedTo(50, 60)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Record(c.flag, c.status);
    // Destroys the recorder while its own call into the sink is still on the stack. Testing for
    // equality makes this happen once per case.
    m_Sink.m_OnRecord = [this, full = c.full](size_t records) {
      if (records == full) m_Recorder.reset();
    };
    EXPECT_EQ(Play(c.events), c.decisions);
    EXPECT_EQ(m_Sink.m_Calls, c.calls);
    EXPECT_FALSE(m_Dispatcher.HasEventRecorder());
  }
}

// A sink that shows a message box pumps messages, so the hooks run again inside its call:
// the recording can end in the inner event, and the outer one must notice it too.
TEST_F(EventRecorderTest, RecordingEndedInsideANestedHookCallIsNoticedOutside) {
  Record(MultiKeyRecordFlags(MutikeyHookWindow), RecordingNow);
  std::string inner;
  // The first record, for A, plays B from inside the sink. B becomes record 2 and destroys the
  // recorder two calls deep. Both events are still swallowed, but neither brings the window back,
  // hence no "front" in the log.
  m_Sink.m_OnRecord = [this, &inner](size_t records) {
    if (records == 1) inner = Play({Down(B)});
    if (records == 2) m_Recorder.reset();
  };
  EXPECT_EQ(Play({Down(A)}), "S");
  EXPECT_EQ(inner, "S");
  EXPECT_EQ(m_Sink.m_Calls, (TCalls{Pressed(A), Pressed(B)}));
  EXPECT_FALSE(m_Dispatcher.HasEventRecorder());
}

TEST_F(EventRecorderTest, ANewRecorderReplacesTheRunningOneAndEndingTwiceIsHarmless) {
  Record(MultiKeyRecordFlags(0), RecordingNow);
  // The new recorder is constructed before the assignment destroys the old one, so for a moment
  // both exist. The old one's destructor must detach only itself, or the dispatcher would be left
  // without a recorder.
  m_Recorder = std::make_unique<TEventRecorder>(m_Sink, MultiKeyRecordFlags(MutikeyHookWindow), RecordingNow,
                                                Code(F12), m_Dispatcher);
  EXPECT_TRUE(m_Dispatcher.HasEventRecorder()) << "the replaced recorder's end leaves the new one attached";
  // Swallowing A and logging "front" proves that the new recorder's flags apply, since the old one
  // had no hook window flag.
  EXPECT_EQ(Play({Down(A)}), "S");
  EXPECT_EQ(m_Sink.m_Calls, (TCalls{Pressed(A), "front"}));

  m_Recorder.reset();
  // The pointer is already null, so this second reset does nothing.
  m_Recorder.reset();
  EXPECT_FALSE(m_Dispatcher.HasEventRecorder());
  // The press was swallowed while recording, but its release passes on: with the recorder gone,
  // nothing holds the key back, and the log keeps its two entries.
  EXPECT_EQ(Play({Up(A)}), "P");
  EXPECT_EQ(m_Sink.m_Calls.size(), 2u);
}

}  // namespace
