// The dispatcher decides an event that cannot fire anything without asking the system, and
// resolution looks processes and triggers up in hash tables. Both must decide exactly as
// the plain reading of the rules does: random events through two dispatchers, one taking
// every event down the full path, and random lookups against a linear search.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "FakePlatform.h"
#include "engine/Dispatcher.h"
#include "engine/ProfileManager.h"
#include "engine/TaskList.h"
#include "model/ProfileDefines.h"
#include "model/VirtualKeyUtils.h"

namespace {

// Target and Other are listed as running processes in both tests. Own and Unknown are in neither
// list, so no file name can be found for them.
constexpr uint32_t Own = 1000, Target = 2000, Other = 3000, Unknown = 4000;

// Counts the questions about the foreground process, which is how the test tells whether an event
// took the short way or the full one.
class TCountingPlatform final : public TFakePlatform {
public:
  uint32_t ForegroundProcessId() override {
    ++m_ForegroundQueries;
    return TFakePlatform::ForegroundProcessId();
  }
  int m_ForegroundQueries = 0;
};

struct TKeyDef {
  uint32_t vk, scan;
  bool extended;
};
// The order matters: RandomTrigger draws from the first five only, while events are drawn from all
// nine, so modifier keys are pressed and released but are never a trigger's main key. 0xA2 and
// 0xA3 share scan code 0x1D and differ by the extended flag.
constexpr TKeyDef Keys[] = {{0x70, 0x3B, false}, {0x71, 0x3C, false}, {0x41, 0x1E, false}, {0x5A, 0x2C, false},
                            {0x51, 0x10, false}, {0xA0, 0x2A, false}, {0xA2, 0x1D, false}, {0xA3, 0x1D, true},
                            {0x5B, 0x5B, true}};
constexpr uint32_t Modifiers[] = {0, ModifierShift, ModifierControl, ModifierWindows};
constexpr uintptr_t MouseMessages[] = {0x200, 0x201, 0x202, 0x207, 0x208, 0x20A};

uint32_t RandomTrigger(std::mt19937& random) {
  const uint32_t modifiers = Modifiers[random() % std::size(Modifiers)];
  if (random() % 4 == 0) return MouseFlag | modifiers | (1 + random() % 4);  // left, right, middle, wheel up
  const TKeyDef& key = Keys[random() % 5];  // the keys that are no modifiers
  // The virtual key goes from bit 12 up, above the scan code: 0x70 with 0x3B and no modifier gives
  // 0x7003B.
  return modifiers | (key.vk << 12) | key.scan;
}

// The choices come from the generator alone, so two generators in the same state give equal items.
// Nothing prevents two items with the same trigger, which puts the order of the search to the test
// as well.
std::unique_ptr<THookItem> RandomItem(std::mt19937& random) {
  auto item = std::make_unique<THookItem>();
  item->m_Hotkey = TKeyUtil(RandomTrigger(random));
  item->m_Enabled = random() % 5 != 0;
  static constexpr TRepeat Repeats[] = {TRepeat::Once, TRepeat::WhileHeld, TRepeat::UntilPressedAgain};
  item->m_Repeat = Repeats[random() % std::size(Repeats)];
  item->m_Delay = 20;
  static constexpr TCommandKind Kinds[] = {TCommandKind::SingleKey, TCommandKind::Text, TCommandKind::Shortcut,
                                           TCommandKind::Block};
  item->m_Command.m_Type = Kinds[random() % std::size(Kinds)];
  item->m_Command.m_Data = (0x42u << 12) | 0x30;  // B
  if (item->m_Command.m_Type == TCommandKind::Text) {
    item->m_Command.m_Text = std::make_unique<TCommandText>();
    item->m_Command.m_Text->m_Text = u"xY";
    item->m_Command.m_Text->m_DelayChar = random() % 2 == 0;
    item->m_Command.m_Text->m_Delay = 15;
  }
  if (item->m_Command.m_Type == TCommandKind::Shortcut) item->m_Command.m_ShortCut = std::make_unique<TCommandShortcut>();
  return item;
}

// Profiles bound to target.exe, to other.exe and TARGET.EXE, to nothing running, and the
// default profile, with a few random items each.
void BuildModel(THookProfileList& profiles, uint32_t seed) {
  // The same seed gives the same profiles and items, which is what lets two worlds start out
  // alike.
  std::mt19937 random(seed);
  const std::vector<std::vector<std::u16string>> bindings = {
      {u"C:\\a\\target.exe"}, {u"other.exe", u"D:\\TARGET.EXE"}, {u"absent.exe"}, {}};
  for (const auto& applications : bindings) {
    auto profile = std::make_unique<THookProfile>();
    profile->m_Applications = applications;
    // The file names are derived from the applications and are what a process is matched by, so
    // they are rebuilt after the applications are set.
    profile->RebuildFileNames();
    if (applications.empty()) profile->m_ID = DefaultProfileID;
    const int items = 2 + static_cast<int>(random() % 5);
    for (int i = 0; i < items; ++i) profile->m_Items.Add(RandomItem(random));
    profiles.Append(std::move(profile));
  }
}

// Members are built in the order they are declared, and the later ones are given the earlier ones,
// so that order must stay. The constructor's body runs last: the resolver is made over an empty
// list and has to cope with the profiles appended afterwards.
struct TWorld {
  explicit TWorld(uint32_t seed) {
    platform.m_Processes = {{Target, 1, u"target.exe"}, {Other, 1, u"other.exe"}};
    BuildModel(profiles, seed);
  }
  TCountingPlatform platform;
  THookProfileList profiles;
  TProfileResolver resolver{platform, profiles};
  THookTaskList tasks{platform};
  THookDispatcher dispatcher{platform, resolver, tasks};
};

// What a world did: its decisions, what it sent, posted and opened, and what it holds.
std::string State(const TWorld& w) {
  // Inputs and shortcuts go in as counts only, which keeps the comparison after each event cheap;
  // the inputs themselves are compared at the end of each seed.
  std::string state = std::to_string(w.platform.m_SentInputs.size()) + "/" +
                      std::to_string(w.platform.m_OpenedShortcuts.size()) + " tasks " +
                      std::to_string(w.tasks.Count()) + " blocks";
  for (uint32_t scan = 0; scan < 256; ++scan) {
    if (const TKeyBlock block = w.dispatcher.KeyBlocks().Get(scan); block != TKeyBlock::None) {
      state += " " + std::to_string(scan) + ":" + std::to_string(FileValue(block));
    }
  }
  return state;
}

// The key tables are globals that both worlds read and change, so they have to be saved and put
// back for each world to see an event from the same start.
struct TKeyTables {
  std::array<bool, 256> keys, system;
  void Save() {
    std::copy(std::begin(KeyStates), std::end(KeyStates), keys.begin());
    std::copy(std::begin(SystemKeyStates), std::end(SystemKeyStates), system.begin());
  }
  void Restore() const {
    std::copy(keys.begin(), keys.end(), std::begin(KeyStates));
    std::copy(system.begin(), system.end(), std::begin(SystemKeyStates));
  }
};

TEST(DispatchEquivalenceTest, RandomEventsAreDecidedAsTheFullPathDecidesThem) {
  TFakePlatform layout;
  InitKeyTables(layout);
  for (const uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    ResetKeyStates();
    TWorld fast(seed), full(seed);
    full.dispatcher.m_AlwaysAskTheSystem = true;
    // A generator apart from the one that built the model; it is drawn from once per event for
    // both worlds, never separately for one of them.
    std::mt19937 random(seed * 7919);
    uint32_t foreground = Target;
    int skipped = 0;
    for (int n = 0; n < 3000; ++n) {
      if (random() % 40 == 0) {
        static constexpr uint32_t Foregrounds[] = {Target, Target, Other, Own, 0, Unknown};
        foreground = Foregrounds[random() % std::size(Foregrounds)];
      }
      if (random() % 300 == 0) {
        // The windows change the model: a trigger edited in place, an item added or deleted.
        std::mt19937 edit(static_cast<uint32_t>(random()));
        const uint32_t profile = edit() % 4, what = edit() % 3;
        for (TWorld* w : {&fast, &full}) {
          // Each world works on its own copy of the generator, so both get the same index and the
          // same new item. Drawing from the shared one would give the second world other numbers
          // and let the models drift apart.
          std::mt19937 same = edit;
          THookItemList& items = w->profiles.Get(static_cast<int32_t>(profile)).m_Items;
          // The count is tested first because an empty list would make the remainder a division by
          // zero.
          if (what == 0 && items.FCount > 0) items.Get(static_cast<int32_t>(same() % items.FCount)).m_Hotkey = TKeyUtil(RandomTrigger(same));
          if (what == 1) items.Add(RandomItem(same));
          if (what == 2 && items.FCount > 0) items.Delete(static_cast<int32_t>(same() % items.FCount));
        }
      }
      // Steps of 0 to 24 lie around the delays of 15 and 20 given to the items, so events fall
      // both before and after a delay has passed.
      const uint32_t elapsed = random() % 25;
      const bool mouse = random() % 4 == 0;
      const TKeyDef& key = Keys[random() % std::size(Keys)];
      // Each event is drawn without regard to the last, so repeated presses and releases without a
      // press occur too.
      TKeyboardHookEvent keyEvent{key.vk, key.scan, (key.extended ? 1u : 0u) | (random() % 2 ? 0x80u : 0u), 0, 0};
      if (random() % 50 == 0) keyEvent.flags |= 0x10;  // injected
      const uintptr_t message = MouseMessages[random() % std::size(MouseMessages)];
      TMouseHookEvent mouseEvent;
      // The wheel's turn sits in the high 16 bits: 120 gives 0x00780000 and -120 gives 0xFF880000.
      // The cast comes before the shift so that no negative number is shifted.
      mouseEvent.mouseData = random() % 2 ? 120u << 16 : static_cast<uint32_t>(-120) << 16;

      TKeyTables before, after;
      before.Save();
      std::string decisions[2];
      int index = 0;
      for (TWorld* w : {&fast, &full}) {
        before.Restore();
        w->platform.m_ForegroundProcessId = foreground;
        w->platform.m_Now += elapsed;
        w->platform.FireTaskTimer();
        // Read after the timer has fired, so a question asked by a running task is not put down to
        // the event.
        const int queries = w->platform.m_ForegroundQueries;
        const THookDecision d = mouse ? w->dispatcher.MouseHookProc(0, message, mouseEvent)
                                      : w->dispatcher.KeyboardHookProc(0, keyEvent);
        if (w == &fast && w->platform.m_ForegroundQueries == queries) ++skipped;
        decisions[index++] = (d == THookDecision::Swallow ? "S " : "P ") + State(*w);
        // Only the fast world's tables are kept. The full world runs second, so its result is
        // still in the globals when the two are compared below, and it carries over to the next
        // event.
        if (w == &fast) after.Save();
      }
      ASSERT_EQ(decisions[0], decisions[1]) << "event " << n << (mouse ? " mouse" : " key");
      for (size_t i = 0; i < 256; ++i) {
        ASSERT_EQ(KeyStates[i], after.keys[i]) << "event " << n;
        ASSERT_EQ(SystemKeyStates[i], after.system[i]) << "event " << n;
      }
    }
    EXPECT_EQ(fast.platform.m_SentInputs, full.platform.m_SentInputs);
    // Guards against an empty proof: if the fast dispatcher asked the system every time, both
    // worlds would agree without the short way being tested. More than 500 of the 3000 events must
    // skip the question.
    EXPECT_GT(skipped, 500) << "the system was asked for nearly every event";
    EXPECT_LT(fast.platform.m_ForegroundQueries, full.platform.m_ForegroundQueries);
  }
  // The tables outlive the test, so they are reset for whatever runs next in the process.
  ResetKeyStates();
}

// The first bound profile with an item for the code answers, else the default profile:
// the rules read as a linear search.
THookItem* LinearFind(THookProfileList& profiles, std::u16string_view imageName, bool known, TKeyUtil code) {
  if (profiles.FCount == 0) return nullptr;
  if (known) {
    // Stops before the last profile, which is the default one and answers only when no bound
    // profile does. An unknown process skips the loop altogether.
    for (int32_t p = 0; p + 1 < profiles.FCount; ++p) {
      THookProfile& profile = profiles.Get(p);
      // The two lists run in parallel; the shorter length keeps the index inside both.
      const std::size_t names = std::min(profile.m_Applications.size(), profile.m_FileNames.size());
      bool bound = false;
      for (std::size_t i = 0; i < names; ++i) bound = bound || SameFileName(profile.m_FileNames[i], imageName);
      if (!bound) continue;
      // A bound profile without the item does not end the search. For target.exe, a code missing
      // from the first profile is still looked for in the second, which is bound to TARGET.EXE.
      if (THookItem* item = FindProfileItem(profile, code)) return item;
    }
  }
  return FindProfileItem(profiles.Get(profiles.FCount - 1), code);
}

TEST(DispatchEquivalenceTest, HashedLookupsAnswerAsTheLinearSearchThroughModelChanges) {
  TFakePlatform platform;
  // Here absent.exe does run, so the third profile can be reached as well.
  platform.m_Processes = {{Target, 1, u"target.exe"}, {Other, 1, u"Other.EXE"}, {Unknown + 1, 1, u"absent.exe"}};
  THookProfileList profiles;
  TProfileResolver resolver(platform, profiles);
  std::mt19937 random(42);
  BuildModel(profiles, 42);
  const std::vector<std::pair<uint32_t, std::u16string>> processes = {
      {Target, u"target.exe"}, {Other, u"Other.EXE"}, {Unknown + 1, u"absent.exe"}, {Unknown, u""}};
  // About four rounds in a hundred change the model first. The resolver is not told of it, so an
  // answer kept from before the change would show up as a difference.
  for (int n = 0; n < 20000; ++n) {
    switch (random() % 100) {
      case 0: {  // a trigger edited in place
        THookItemList& items = profiles.Get(static_cast<int32_t>(random() % 4)).m_Items;
        if (items.FCount > 0) items.Get(static_cast<int32_t>(random() % items.FCount)).m_Hotkey = TKeyUtil(RandomTrigger(random));
        break;
      }
      case 1:
        profiles.Get(static_cast<int32_t>(random() % 4)).m_Items.Add(RandomItem(random));
        break;
      case 2: {
        THookItemList& items = profiles.Get(static_cast<int32_t>(random() % 4)).m_Items;
        if (items.FCount > 0) items.Delete(static_cast<int32_t>(random() % items.FCount));
        break;
      }
      case 3: {  // a profile's programs edited
        // Drawn from the first three, so the default profile never gets programs of its own.
        THookProfile& profile = profiles.Get(static_cast<int32_t>(random() % 3));
        profile.m_Applications = {random() % 2 ? u"x\\TARGET.exe" : u"other.exe"};
        profile.RebuildFileNames();
        break;
      }
      default:
        break;
    }
    const auto& [pid, name] = processes[random() % processes.size()];
    // The random byte is merged into the virtual key's bits rather than replacing them. For 0x41,
    // which has two bits set, 4 of 256 bytes leave it as it was, so both hits and misses are
    // looked up.
    const TKeyUtil code(RandomTrigger(random) | ((random() % 256) << 12));  // any virtual key
    // Compares pointers: the very same item must be found, not just an equal one, and null must
    // meet null.
    ASSERT_EQ(resolver.FindHookItem(pid, code), LinearFind(profiles, name, pid != Unknown, code)) << "lookup " << n;
    bool anywhere = false;
    // Asks every profile whatever program it is bound to, since IsTrigger takes no process.
    for (auto& profile : profiles.FList) anywhere = anywhere || FindProfileItem(*profile, code) != nullptr;
    ASSERT_EQ(resolver.IsTrigger(code), anywhere) << "lookup " << n;
  }
}

}  // namespace
