#include "engine/HookWatch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FakePlatform.h"

namespace {

// A minute of the system as the watch sees it: at given times the user's input reaches
// the system, a hook call arrives, we send input of our own, a window of higher integrity
// comes to the front or goes, or the once-a-second check runs and answers whether to
// install the hooks again.
enum TWhat { Input, Call, InputAndCall, OwnInput, Outranking, Reachable, Check, CheckSaysDead, CheckSaysOutranked,
             Reinstalled };
// The time counts in milliseconds from the start of the case, so 1500 is 101500 on the fake clock.
struct TStep {
  uint32_t at;
  TWhat what;
};

TEST(HookWatchTest, InstallsAgainOnlyWhenForeignInputGoesUnansweredForASecond) {
  const struct {
    const char* name;
    std::vector<TStep> steps;
  } cases[] = {
      {"an idle system: nothing to answer",
       {{1000, Check}, {2000, Check}, {30000, Check}, {60000, Check}}},
      {"typing with live hooks: every input is answered",
       {{500, InputAndCall}, {1000, Check}, {1500, InputAndCall}, {1700, InputAndCall}, {2000, Check},
        {3000, Check}}},
      {"silent removal: input without any hook call, noticed and given a second",
       {{500, InputAndCall}, {1000, Check}, {1500, Input}, {2000, Check}, {3000, CheckSaysDead}}},
      {"typing on with dead hooks is noticed all the same",
       {{1200, Input}, {2000, Check}, {2200, Input}, {2700, Input}, {3000, CheckSaysDead}}},
      {"a hook call arriving just after the check that saw its input",
       {{1990, Input}, {2000, Check}, {2001, Call}, {3000, Check}, {4000, Check}}},
      {"our own input goes unanswered while no user types",
       {{1500, OwnInput}, {2000, Check}, {3000, Check}, {9000, Check}}},
      {"the user's input after our own still counts",
       {{1500, OwnInput}, {1800, Input}, {2000, Check}, {3000, CheckSaysDead}}},
      {"an elevated window in front: its input never reaches the hooks, which live on",
       {{1500, Outranking}, {1600, Input}, {2000, Check}, {3000, CheckSaysOutranked}, {3500, Input}, {4000, Check},
        {5000, CheckSaysOutranked}, {5200, Reachable}, {5500, InputAndCall}, {6000, Check}}},
      {"dead hooks once the window in front is ours to reach again",
       {{1500, Outranking}, {1600, Input}, {2000, Check}, {3000, CheckSaysOutranked}, {3200, Reachable},
        {3500, Input}, {4000, Check}, {5000, CheckSaysDead}}},
      {"installed again: what came before is forgotten",
       {{1500, Input}, {2000, Check}, {2500, Reinstalled}, {3000, Check}, {4000, Check}, {4200, InputAndCall},
        {5000, Check}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TFakePlatform platform;
    platform.m_Now = 100000;
    platform.m_LastInput = 99000;  // typed before the hooks were installed
    THookWatch watch(platform);
    const uint32_t start = platform.m_Now;
    for (const TStep& step : c.steps) {
      platform.m_Now = start + step.at;
      switch (step.what) {
        case Input: platform.m_LastInput = platform.m_Now; break;
        case Call: watch.OnHookCall(); break;
        case InputAndCall:
          platform.m_LastInput = platform.m_Now;
          watch.OnHookCall();
          break;
        case OwnInput: platform.SendInputRecords(nullptr, 0); break;
        case Outranking: platform.m_ForegroundOutranks = true; break;
        case Reachable: platform.m_ForegroundOutranks = false; break;
        case Reinstalled: watch.Restart(); break;
        case Check: EXPECT_EQ(watch.Health(), THookHealth::Answering) << "at " << step.at; break;
        case CheckSaysDead: EXPECT_EQ(watch.Health(), THookHealth::Dead) << "at " << step.at; break;
        case CheckSaysOutranked: EXPECT_EQ(watch.Health(), THookHealth::Outranked) << "at " << step.at; break;
      }
    }
  }
}

// Message and parameter count together: 0x7 is a resume under PowerBroadcast but a lock under
// SessionChange.
TEST(HookWatchTest, ResumeUnlockAndReconnectInstallAgain) {
  constexpr uint32_t PowerBroadcast = 0x218, SessionChange = 0x2B1;
  const struct {
    const char* name;
    uint32_t message;
    std::uintptr_t wParam;
    bool reinstall;
  } cases[] = {
      {"resumed by the user", PowerBroadcast, 0x7, true},
      {"resumed automatically", PowerBroadcast, 0x12, true},
      {"resumed after a critical suspension", PowerBroadcast, 0x6, true},
      {"suspending", PowerBroadcast, 0x4, false},
      {"power source changed", PowerBroadcast, 0xA, false},
      {"session unlocked", SessionChange, 0x8, true},
      {"console connected", SessionChange, 0x1, true},
      {"remote session connected", SessionChange, 0x3, true},
      {"logged on", SessionChange, 0x5, true},
      {"session locked", SessionChange, 0x7, false},
      {"console disconnected", SessionChange, 0x2, false},
      {"another message with the same parameter", 0x0112, 0x8, false},
  };
  for (const auto& c : cases) EXPECT_EQ(THookWatch::IsReinstallNotice(c.message, c.wParam), c.reinstall) << c.name;
}

}  // namespace
