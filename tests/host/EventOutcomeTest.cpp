// What the dispatcher keeps of each key and button event: the outcome of every kind of
// event through the real dispatcher and resolver, against the fake system.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FakePlatform.h"
#include "HookEvents.h"
#include "engine/Dispatcher.h"
#include "engine/EventRing.h"
#include "engine/ModifierLedger.h"
#include "engine/ProfileManager.h"
#include "model/ProfileDefines.h"
#include "model/VirtualKeyUtils.h"
#include "platform/FileSystem.h"

namespace {

constexpr uint32_t Notepad = 2000, Other = 3000;
constexpr TKey F3{0x72, 0x3D}, F7{0x76, 0x41}, F8{0x77, 0x42}, F9{0x78, 0x43}, LShift{0xA0, 0x2A};
constexpr uint32_t KeyInjected = 0x10, KeyReleased = 0x80, MouseInjected = 0x01;
constexpr std::uintptr_t MButtonDown = 0x207, MButtonUp = 0x208;
constexpr uint32_t MiddleButton = MouseFlag | 3;

TEvent Key(TKey key, uint32_t flags = 0, std::uintptr_t extraInfo = 0) {
  TEvent e;
  e.key = {key.vk, key.scan, flags, 1234, extraInfo};
  return e;
}
TEvent Button(std::uintptr_t message, uint32_t flags = 0) {
  TEvent e;
  e.mouse = true;
  e.message = message;
  e.data.flags = flags;
  e.data.time = 1234;
  return e;
}

std::unique_ptr<THookItem> Item(uint32_t trigger, std::u16string name, bool enabled = true) {
  auto item = std::make_unique<THookItem>();
  item->m_Hotkey = TKeyUtil(trigger);
  item->m_Name = std::move(name);
  item->m_Enabled = enabled;
  item->m_Command.m_Type = TCommandKind::SingleKey;  // types "a", and its release is swallowed
  item->m_Command.m_Data = Code({0x41, 0x1E});
  return item;
}

// The key recorder of the hotkey dialog, which takes every key while attached.
struct TSilentRecorder final : TKeyRecorderHook {
  void OnKeyEvent(const TKeyboardHookEvent&) override {}
};

// notepad.exe and other.exe run; a profile "Notepad" is bound to notepad.exe with an item
// on F8, a disabled one on F7 and one on the middle button; the default profile has an
// item on F3.
class EventOutcomeTest : public ::testing::Test {
protected:
  void SetUp() override {
    InitKeyTables(platform);
    platform.m_Processes = {{Notepad, 1, u"notepad.exe"}, {Other, 1, u"other.exe"}};
    auto bound = std::make_unique<THookProfile>();
    bound->m_Name = u"Notepad";
    bound->m_Applications = {u"C:\\Windows\\notepad.exe"};
    bound->RebuildFileNames();
    bound->m_Items.Add(Item(Code(F8), u"Say hello"));
    bound->m_Items.Add(Item(Code(F7), u"Old", false));
    bound->m_Items.Add(Item(MiddleButton, u"Paste"));
    profiles.Append(std::move(bound));
    auto fallback = std::make_unique<THookProfile>();
    fallback->m_ID = DefaultProfileID;
    fallback->m_Name = u"Default";
    fallback->m_Items.Add(Item(Code(F3), u"Everywhere"));
    profiles.Append(std::move(fallback));
    resolver.RefreshProcessList();
  }
  void TearDown() override { ResetKeyStates(); }

  // Each kept record since the last call: "outcome profile/reason item".
  std::string Kept() {
    TEventRing::TRead read = ring.ReadFrom(next);
    next = read.Next;
    std::string text;
    for (const TEventRecord& r : read.Records) {
      if (!text.empty()) text += "; ";
      static constexpr const char* Reasons[] = {"", "/bound", "/default"};
      text += Utf16ToUtf8(OutcomeKeyword(r.Outcome));
      if (r.Reason != TProfileReason::None) {
        text += " " + Utf16ToUtf8(r.Profile.View()) + Reasons[static_cast<int>(r.Reason)];
      }
      if (r.Item.Length > 0) text += " " + Utf16ToUtf8(r.Item.View());
    }
    return text;
  }

  TFakePlatform platform;
  THookProfileList profiles;
  TProfileResolver resolver{platform, profiles};
  THookTaskList tasks{platform};
  TEventRing ring;
  THookDispatcher dispatcher{platform, resolver, tasks, &ring};
  uint64_t next = 0;
};

TEST_F(EventOutcomeTest, EachEventIsKeptWithWhatBecameOfIt) {
  struct TCase {
    const char* name;
    uint32_t foreground;
    std::vector<TEvent> events;
    bool recorder;
    std::string kept;
  };
  const uint32_t Own = platform.m_OwnProcessId;
  const std::vector<TCase> cases = {
      {"fired, then its swallowed release", Notepad, {Key(F8), Key(F8, KeyReleased)}, false,
       "fired Notepad/bound Say hello; released Notepad/bound Say hello"},
      {"no item in the bound profile; a passed-on release is not kept", Notepad, {Key(F9), Key(F9, KeyReleased)},
       false, "no-item Notepad/bound"},
      {"no item in the default profile", Other, {Key(F9)}, false, "no-item Default/default"},
      {"the default profile answers for a bound program", Notepad, {Key(F3)}, false, "fired Default/default Everywhere"},
      {"disabled", Notepad, {Key(F7)}, false, "disabled Notepad/bound Old"},
      {"own window in front", Own, {Key(F8)}, false, "own-window"},
      {"another program's input", Notepad, {Key(F8, KeyInjected), Button(MButtonDown, MouseInjected)}, false,
       "injected Notepad/bound; injected Notepad/bound"},
      {"our own input is not kept", Notepad, {Key(F8, KeyInjected, OwnInputTag)}, false, ""},
      {"a modifier alone is not kept", Notepad, {Key(LShift), Key(LShift, KeyReleased)}, false, ""},
      {"the recorder takes the key", Notepad, {Key(F8), Key(F8, KeyReleased)}, true, "recording"},
      {"a button trigger and its swallowed release", Notepad, {Button(MButtonDown), Button(MButtonUp)}, false,
       "fired Notepad/bound Paste; released Notepad/bound Paste"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    platform.m_ForegroundProcessId = c.foreground;
    TSilentRecorder recorder;
    TRecorderAttachment attached;
    if (c.recorder) attached = dispatcher.AttachKeyRecorder(recorder);
    PlayHookEvents(dispatcher, c.events);
    EXPECT_EQ(Kept(), c.kept);
  }
  dispatcher.NoteUnseenInput(TEventOutcome::Inactive);
  EXPECT_EQ(Kept(), "inactive");
  platform.m_ForegroundProcessId = Notepad;
  dispatcher.NoteUnseenInput(TEventOutcome::Elevated);
  EXPECT_EQ(Kept(), "elevated Notepad/bound");
}

TEST_F(EventOutcomeTest, ARecordTellsTheEventTheProgramAndTheItem) {
  platform.m_ForegroundProcessId = Notepad;
  platform.m_ForegroundTitle = u"Untitled - Notepad";
  PlayHookEvents(dispatcher, {Key(F8), Key(F9, KeyInjected)});
  const std::vector<TEventRecord> records = ring.ReadFrom(0).Records;
  ASSERT_EQ(records.size(), 2u);
  const TEventRecord& fired = records[0];
  EXPECT_EQ(fired.Time, 1234u);
  EXPECT_EQ(TKeyUtil(fired.Trigger) & TriggerMask, Code(F8) & TriggerMask);
  EXPECT_EQ(fired.ProcessId, Notepad);
  EXPECT_EQ(fired.Process.View(), u"notepad.exe");
  EXPECT_EQ(fired.Title.View(), u"Untitled - Notepad");
  EXPECT_FALSE(fired.Injected);
  EXPECT_TRUE(fired.IsTrigger);
  EXPECT_EQ(fired.Kind, TCommandKind::SingleKey);
  const TEventRecord& injected = records[1];
  EXPECT_TRUE(injected.Injected);
  EXPECT_FALSE(injected.IsTrigger);  // F9 is no item's trigger
}

}  // namespace
