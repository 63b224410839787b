// The hotkey recorder driven by keyboard sequences as the hook delivers them: the key
// states are updated first, then the recorder sees the event.
#include "recording/HotkeyRecorder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <vector>

#include "FakePlatform.h"
#include "engine/ProfileManager.h"
#include "engine/TaskList.h"
#include "model/ProfileDefines.h"
#include "model/VirtualKeyUtils.h"

namespace {

// Or-ed into the same flags field as the extended bit, so releasing right Ctrl arrives as 0x81 and
// releasing A as 0x80.
constexpr uint32_t Up = 0x80;

struct TKey {
  uint32_t vk;
  uint32_t scan;
  uint32_t extended;
};
constexpr TKey LCtrl{0xA2, 0x1D, 0}, RCtrl{0xA3, 0x1D, 1}, LShift{0xA0, 0x2A, 0}, LAlt{0xA4, 0x38, 0},
    LWin{0x5B, 0x5B, 1}, A{0x41, 0x1E, 0}, E{0x45, 0x12, 0}, Tab{0x09, 0x0F, 0}, Enter{0x0D, 0x1C, 0},
    Esc{0x1B, 0x01, 0};

class TFakeShortcutInput : public THotkeyTarget {
public:
  TKeyUtil HotKey() const override { return m_Code; }
  void StoreHotKey(TKeyUtil Code) override {
    m_Code = Code;
    ++m_Stored;
  }
  void SetDescText(const std::u16string& Text) override { m_Text = Text; }
  TWindowHandle TargetWindow() const override { return 77; }
  void BeginHold(TKeyUtil Code) override { m_Holds += "begin " + std::to_string(Code.m_Value & TriggerMask) + ";"; }
  bool EndHold() override {
    m_Holds += m_HoldTaken ? "taken;" : "tap;";
    return !m_HoldTaken;
  }

  TKeyUtil m_Code;
  int m_Stored = 0;
  std::u16string m_Text;
  std::string m_Holds;     // what the recorder told of holds
  bool m_HoldTaken = false;  // the hold lasted long enough to answer the dialog
};

class HotkeyRecorderTest : public testing::Test {
protected:
  // The key states are shared by the whole process, so they are cleared here and again in the
  // destructor; otherwise a key left down by one test would count as held in the next. The
  // foreground process starts as our own, which leaves the recorder no window to bring forward.
  HotkeyRecorderTest() {
    InitKeyTables(m_Platform);
    ResetKeyStates();
    m_Platform.m_ForegroundProcessId = m_Platform.m_OwnProcessId;
  }
  ~HotkeyRecorderTest() override { ResetKeyStates(); }

  void Event(const TKey& key, uint32_t flags) {
    const TKeyboardHookEvent event{key.vk, key.scan, key.extended | flags, 0, 0};
    UpdateKeyState(event);
    m_Recorder.OnKeyEvent(event);
  }
  void Down(const TKey& key) { Event(key, 0); }
  void Release(const TKey& key) { Event(key, Up); }

  TFakePlatform m_Platform;
  THookProfileList m_Profiles;
  TProfileResolver m_Resolver{m_Platform, m_Profiles};
  THookTaskList m_Tasks{m_Platform};
  THookDispatcher m_Dispatcher{m_Platform, m_Resolver, m_Tasks};
  TFakeShortcutInput m_Control;
  TKeyUtilRecorder m_Recorder{m_Dispatcher, m_Platform, m_Control};
};

// A modifier alone shows while held and leaves 0 once released, but the Windows key released alone
// stays as a key of its own: scan code 0x5B with the extended flag as 0x100 gives 0x15B. A normal
// key stays recorded after its release, and the modifiers held with it stay too if the key goes up
// first.
TEST_F(HotkeyRecorderTest, TypicalSequencesLeaveTheirCombination) {
  struct TStep {
    const TKey* key;
    bool down;
  };
  const struct {
    const char* name;
    std::vector<TStep> steps;
    uint32_t code;
  } cases[] = {
      {"Ctrl down", {{&LCtrl, true}}, ModifierControl},
      {"Ctrl down, up", {{&LCtrl, true}, {&LCtrl, false}}, 0},
      {"Ctrl, A, A up, Ctrl up", {{&LCtrl, true}, {&A, true}, {&A, false}, {&LCtrl, false}}, ModifierControl | 0x1E},
      {"A, then Ctrl while A is held", {{&A, true}, {&LCtrl, true}}, ModifierControl | 0x1E},
      {"Ctrl, A, Ctrl up with A held", {{&LCtrl, true}, {&A, true}, {&LCtrl, false}}, 0x1E},
      {"Windows down, up", {{&LWin, true}, {&LWin, false}}, 0x15B},
      {"Windows, then E", {{&LWin, true}, {&E, true}}, ModifierWindows | 0x12},
      {"Alt+Tab", {{&LAlt, true}, {&Tab, true}}, ModifierAlt | 0x0F},
      {"Shift, Ctrl, Shift up", {{&LShift, true}, {&LCtrl, true}, {&LShift, false}}, ModifierControl},
      {"Shift, Ctrl, Shift up, Ctrl up", {{&LShift, true}, {&LCtrl, true}, {&LShift, false}, {&LCtrl, false}}, 0},
      {"right Ctrl is Ctrl", {{&RCtrl, true}, {&A, true}}, ModifierControl | 0x1E},
  };
  for (const auto& c : cases) {
    // The key states and the control outlive a case, so both are cleared before the new recorder
    // sees its first step.
    ResetKeyStates();
    m_Control.m_Code = TKeyUtil();
    TKeyUtilRecorder recorder(m_Dispatcher, m_Platform, m_Control);
    for (const TStep& step : c.steps) {
      const TKeyboardHookEvent event{step.key->vk, step.key->scan, step.key->extended | (step.down ? 0 : Up), 0, 0};
      UpdateKeyState(event);
      recorder.OnKeyEvent(event);
    }
    // Compared as triggers are: key part, modifiers and mouse flag.
    EXPECT_EQ(m_Control.m_Code.m_Value & TriggerMask, c.code) << c.name;
    EXPECT_EQ(m_Control.m_Text, m_Control.m_Code.ToString()) << c.name;
  }
}

TEST_F(HotkeyRecorderTest, AutoRepeatChangesNothing) {
  Down(LCtrl);
  Down(A);
  // Taken after the first press of A, so the test depends on the difference and not on how many
  // stores the two presses make.
  const int stored = m_Control.m_Stored;
  Down(A);
  Down(A);
  EXPECT_EQ(m_Control.m_Stored, stored);
  EXPECT_EQ(m_Control.m_Code.m_Value & TriggerMask, ModifierControl | 0x1E);
}

// Enter and Esc pressed alone are held before they count: a tap stores them as any key, a
// hold the target took as OK or Cancel stores nothing; with a modifier they are keys.
TEST_F(HotkeyRecorderTest, EnterAndEscAloneWaitForTheirReleaseOrTheirHold) {
  struct TStep {
    const TKey* key;
    bool down;
  };
  const uint32_t enter = 0x1C, esc = 0x01;  // as triggers compare: scan code and modifiers
  const struct {
    const char* name;
    std::vector<TStep> steps;
    bool taken;
    std::string holds;
    uint32_t code;  // 0xFFFFFFFF: nothing stored
  } cases[] = {
      {"Enter tapped", {{&Enter, true}, {&Enter, false}}, false, "begin " + std::to_string(enter) + ";tap;", enter},
      {"Esc tapped", {{&Esc, true}, {&Esc, false}}, false, "begin " + std::to_string(esc) + ";tap;", esc},
      {"Enter held with repeats until taken", {{&Enter, true}, {&Enter, true}, {&Enter, true}, {&Enter, false}}, true,
       "begin " + std::to_string(enter) + ";taken;", 0xFFFFFFFF},
      {"Enter, then A before Enter is up", {{&Enter, true}, {&A, true}}, false,
       "begin " + std::to_string(enter) + ";tap;", 0x1E},
      {"Ctrl+Enter is a key", {{&LCtrl, true}, {&Enter, true}}, false, "", ModifierControl | 0x1C},
      {"Shift+Esc is a key", {{&LShift, true}, {&Esc, true}}, false, "", ModifierShift | 0x01},
  };
  for (const auto& c : cases) {
    ResetKeyStates();
    m_Control = TFakeShortcutInput();
    m_Control.m_HoldTaken = c.taken;
    TKeyUtilRecorder recorder(m_Dispatcher, m_Platform, m_Control);
    for (const TStep& step : c.steps) {
      const TKeyboardHookEvent event{step.key->vk, step.key->scan, step.key->extended | (step.down ? 0 : Up), 0, 0};
      UpdateKeyState(event);
      recorder.OnKeyEvent(event);
    }
    EXPECT_EQ(m_Control.m_Holds, c.holds) << c.name;
    if (c.code == 0xFFFFFFFF) {
      EXPECT_EQ(m_Control.m_Stored, 0) << c.name;
    } else {
      EXPECT_EQ(m_Control.m_Code.m_Value & TriggerMask, c.code) << c.name;
    }
  }
}

TEST_F(HotkeyRecorderTest, WinsTheForegroundBackForTheControl) {
  Down(A);
  EXPECT_TRUE(m_Platform.m_BroughtToFront.empty()) << "already in front";
  // Another process takes the foreground between press and release, so it is the release event
  // that must bring window 77, the fake's target, forward.
  m_Platform.m_ForegroundProcessId = 4242;
  Release(A);
  EXPECT_EQ(m_Platform.m_BroughtToFront, std::vector<TWindowHandle>{77});
}

TEST_F(HotkeyRecorderTest, ARecorderTakesTheKeysFromItsStartToItsEnd) {
  // A dispatcher of its own, because the fixture's recorder was already built on m_Dispatcher. The
  // key goes through KeyboardHookProc here, which also checks the route from hook to recorder.
  THookDispatcher dispatcher(m_Platform, m_Resolver, m_Tasks);
  {
    const TKeyUtilRecorder recorder(dispatcher, m_Platform, m_Control);
    ASSERT_TRUE(dispatcher.HasKeyRecorder());
    EXPECT_EQ(dispatcher.KeyboardHookProc(0, {A.vk, A.scan, 0, 0, 0}), THookDecision::Swallow);
    EXPECT_EQ(m_Control.m_Stored, 1);
  }
  EXPECT_FALSE(dispatcher.HasKeyRecorder());
}

// The focus moves from one input to another, and the second input's recorder starts
// before the first one's ends: the second keeps the keys.
TEST_F(HotkeyRecorderTest, TheEndOfAReplacedRecorderLeavesItsSuccessorAttached) {
  THookDispatcher dispatcher(m_Platform, m_Resolver, m_Tasks);
  TFakeShortcutInput second;
  auto first = std::make_unique<TKeyUtilRecorder>(dispatcher, m_Platform, m_Control);
  auto next = std::make_unique<TKeyUtilRecorder>(dispatcher, m_Platform, second);
  // The older recorder ends while the newer one is attached. Its destructor may detach only
  // itself; clearing the dispatcher's recorder regardless would make the next assertion fail.
  first.reset();
  ASSERT_TRUE(dispatcher.HasKeyRecorder());
  dispatcher.KeyboardHookProc(0, {A.vk, A.scan, 0, 0, 0});
  EXPECT_EQ(second.m_Stored, 1) << "the second input gets the keys";
  EXPECT_EQ(m_Control.m_Stored, 0);
  next.reset();
  EXPECT_FALSE(dispatcher.HasKeyRecorder());
}

}  // namespace
