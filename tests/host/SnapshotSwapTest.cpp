// The windows edit the model on their thread and hand the input thread copies of it, which
// it swaps in between two events. Events streamed through a dispatcher on a thread of their
// own while a table of edits is made and published on another must be decided, and must
// send, exactly as a single-threaded run does in which each edit is made right before the
// first event that saw it.
#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "FakePlatform.h"
#include "engine/Dispatcher.h"
#include "engine/ProfileManager.h"
#include "engine/TaskList.h"
#include "model/ProfileDefines.h"
#include "model/VirtualKeyUtils.h"

namespace {

constexpr uint32_t Target = 2000;
constexpr uint32_t F1 = (0x70u << 12) | 0x3B, F2 = (0x71u << 12) | 0x3C, F3 = (0x72u << 12) | 0x3D;

std::unique_ptr<THookItem> TextItem(uint32_t trigger, const char16_t* text) {
  auto item = std::make_unique<THookItem>();
  item->m_Hotkey = TKeyUtil(trigger);
  item->m_Command.m_Type = TCommandKind::Text;
  item->m_Command.m_Text = std::make_unique<TCommandText>();
  item->m_Command.m_Text->m_Text = text;
  return item;
}

std::unique_ptr<THookProfile> Profile(std::vector<std::u16string> applications) {
  auto profile = std::make_unique<THookProfile>();
  profile->m_Applications = std::move(applications);
  profile->RebuildFileNames();
  return profile;
}

void StartModel(THookProfileList& model) {
  auto fallback = Profile({});
  fallback->m_ID = DefaultProfileID;
  fallback->m_Items.Add(TextItem(F1, u"a"));
  model.Append(std::move(fallback));
}

// What the windows do, one after the other; each leaves the model whole.
const std::vector<std::function<void(THookProfileList&)>>& Edits() {
  static const std::vector<std::function<void(THookProfileList&)>> edits = {
      [](THookProfileList& m) { m.Get(0).m_Items.Add(TextItem(F2, u"b")); },
      [](THookProfileList& m) { m.Get(0).Get(0).m_Enabled = false; },
      [](THookProfileList& m) {
        auto bound = Profile({u"C:\\bin\\target.exe"});
        bound->m_Items.Add(TextItem(F1, u"c"));
        m.Insert(std::move(bound));
      },
      [](THookProfileList& m) { m.Get(1).Get(1).m_Hotkey = TKeyUtil(F3); },
      [](THookProfileList& m) { m.Get(0).m_Items.Get(0).m_Command.m_Text->m_Text = u"dd"; },
      [](THookProfileList& m) { m.Get(1).Get(0).m_Enabled = true; },
      [](THookProfileList& m) {
        m.Get(0).m_Applications = {u"other.exe"};
        m.Get(0).RebuildFileNames();
      },
      [](THookProfileList& m) { m.Delete(0); },
      [](THookProfileList& m) { m.Get(0).m_Items.Delete(0); },
  };
  return edits;
}

// Presses and releases of the three triggers, over and over.
std::vector<TKeyboardHookEvent> Events() {
  std::vector<TKeyboardHookEvent> events;
  const uint32_t keys[][2] = {{0x70, 0x3B}, {0x71, 0x3C}, {0x72, 0x3D}};
  for (int i = 0; i < 3000; ++i) {
    const auto& key = keys[i / 2 % 3];
    events.push_back({key[0], key[1], i % 2 == 0 ? 0u : 0x80u, static_cast<uint32_t>(i), 0});
  }
  return events;
}

struct TEngine {
  TEngine() {
    platform.m_Processes = {{Target, 1, u"target.exe"}};
    platform.m_ForegroundProcessId = Target;
  }
  TFakePlatform platform;
  THookTaskList tasks{platform};
};

// One event's outcome: its decision and what it sent.
std::string Outcome(THookDecision decision, const TFakePlatform& platform, std::size_t sentBefore) {
  std::string outcome(1, decision == THookDecision::Swallow ? 'S' : 'P');
  for (std::size_t n = sentBefore; n < platform.m_SentInputs.size(); ++n) {
    for (const TInputRecord& record : platform.m_SentInputs[n]) outcome += "," + std::to_string(record.wScan);
  }
  return outcome;
}

}  // namespace

TEST(SnapshotSwapTest, EditsPublishedWhileEventsStreamDecideAsOneThreadDoes) {
  TFakePlatform layout;
  InitKeyTables(layout);
  const std::vector<TKeyboardHookEvent> events = Events();
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    ResetKeyStates();

    // The input thread: swaps in what was published, between two events, and notes which
    // edit each event saw.
    std::mutex mailboxLock;
    std::deque<std::unique_ptr<TDispatchSnapshot>> mailbox;
    std::vector<std::size_t> seen(events.size());
    std::vector<std::string> outcomes(events.size());
    std::atomic<std::size_t> progress{0};
    THookProfileList model;
    StartModel(model);
    auto first = std::make_unique<TDispatchSnapshot>(model);
    std::thread input([&] {
      TEngine engine;
      TProfileResolver resolver(engine.platform);
      THookDispatcher dispatcher(engine.platform, resolver, engine.tasks);
      std::vector<std::unique_ptr<TDispatchSnapshot>> retired;
      retired.push_back(resolver.UseSnapshot(std::move(first)));
      std::size_t edits = 0;
      for (std::size_t i = 0; i < events.size(); ++i) {
        {
          const std::lock_guard<std::mutex> lock(mailboxLock);
          while (!mailbox.empty()) {
            retired.push_back(resolver.UseSnapshot(std::move(mailbox.front())));
            mailbox.pop_front();
            ++edits;
          }
        }
        seen[i] = edits;
        const std::size_t sent = engine.platform.m_SentInputs.size();
        outcomes[i] = Outcome(dispatcher.KeyboardHookProc(0, events[i]), engine.platform, sent);
        progress = i + 1;
        if (i % 16 == 0) std::this_thread::yield();
      }
    });
    // The windows' thread: edits the model it owns and publishes a copy after each, spread
    // over the stream; where exactly each lands is the race's.
    const std::size_t spacing = events.size() / (Edits().size() + 1);
    for (std::size_t e = 0; e < Edits().size(); ++e) {
      while (progress < (e + 1) * spacing + static_cast<std::size_t>(round) * 7 % spacing) std::this_thread::yield();
      Edits()[e](model);
      auto snapshot = std::make_unique<TDispatchSnapshot>(model);
      const std::lock_guard<std::mutex> lock(mailboxLock);
      mailbox.push_back(std::move(snapshot));
    }
    input.join();

    // One thread: the same edits, each made right before the first event that saw it.
    ResetKeyStates();
    TEngine engine;
    THookProfileList live;
    StartModel(live);
    TProfileResolver resolver(engine.platform, live);
    THookDispatcher dispatcher(engine.platform, resolver, engine.tasks);
    std::size_t edits = 0;
    for (std::size_t i = 0; i < events.size(); ++i) {
      while (edits < seen[i]) Edits()[edits++](live);
      const std::size_t sent = engine.platform.m_SentInputs.size();
      ASSERT_EQ(Outcome(dispatcher.KeyboardHookProc(0, events[i]), engine.platform, sent), outcomes[i])
          << "event " << i << " after " << seen[i] << " edits";
    }
  }
  ResetKeyStates();
}
