#include "engine/ModifierLedger.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>
#include <utility>

#include "FakePlatform.h"
#include "model/VirtualKeyUtils.h"

namespace {

TInputRecord Key(uint16_t vk, uint16_t scan, uint32_t flags = 0) { return KeyRecord(vk, scan, flags); }

// Which of the eight keys a record moves decides what a delivery keeps down: the generic
// keys the builders send count as the side their scan code names.
TEST(ModifierLedgerTest, RecordsNameTheSidedKeyTheSystemMoves) {
  TFakePlatform platform;
  InitKeyTables(platform);
  TInputRecord mouse;
  mouse.dwFlags = 0x0002;
  const struct {
    const char* name;
    TInputRecord record;
    TModifierKeys key;
  } cases[] = {
      {"generic Shift, left scan code", Key(0x10, 0x2A), 0x01},
      {"generic Shift, right scan code", Key(0x10, 0x36, 2), 0x02},
      {"generic Ctrl", Key(0x11, 0x1D), 0x04},
      {"generic Ctrl, extended", Key(0x11, 0x1D, 1), 0x08},
      {"generic Alt with the extended key part in the scan code", Key(0x12, 0x138), 0x20},
      {"left Alt", Key(0xA4, 0x38), 0x10},
      {"left Windows as the builders send it", Key(0x5B, 0x15B), 0x40},
      {"right Windows", Key(0x5C, 0x5C, 1), 0x80},
      {"a letter", Key(0x41, 0x1E), 0},
      {"a Unicode character whose code is Shift's virtual key", Key(0, 0x10, 4), 0},
      {"a mouse button", mouse, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(ModifierKeyOf(c.record), c.key) << c.name;
}

TEST(ModifierLedgerTest, GenericKeysTheUserHoldsCountAsOneSide) {
  ResetKeyStates();
  SystemKeyStates[0x11] = true;
  EXPECT_EQ(UserHeldModifiers(), 0x04);
  SystemKeyStates[0xA3] = true;
  EXPECT_EQ(UserHeldModifiers(), 0x08) << "the right key held says which side it is";
  ResetKeyStates();
}

// The records that let go of the user's keys and press them again name each side so the
// system cannot take one for the other: the right-hand keys, right Shift included, and
// both Windows keys go with the extended flag; left Shift, Ctrl and Alt do not.
TEST(ModifierLedgerTest, TheUsersKeysGoUpAndDownSideBySide) {
  TFakePlatform platform;
  InitKeyTables(platform);
  ResetKeyStates();
  const uint16_t sided[] = {0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0x5B, 0x5C};
  for (const uint16_t vk : sided) SystemKeyStates[vk] = true;
  TModifierLedger ledger;
  TModifierKeys own = 0;
  const TInputRecord letter = Key(0x41, 0x1E);
  ledger.Deliver(platform, &letter, 1, own, 0, false);

  ASSERT_EQ(platform.m_SentInputs.size(), 1u);
  std::map<std::pair<uint16_t, bool>, uint32_t> extendedFlags;  // (key, released) -> flag
  for (const TInputRecord& r : platform.m_SentInputs[0]) {
    if (ModifierKeyOf(r) == 0) continue;
    EXPECT_EQ(ModifierKeyOf(r), ModifierKeyOfVirtualKey(r.wVk)) << "virtual key " << r.wVk;
    extendedFlags[{r.wVk, (r.dwFlags & 2) != 0}] = r.dwFlags & 1;
  }
  for (const uint16_t vk : sided) {
    const uint32_t expected = vk == 0xA0 || vk == 0xA2 || vk == 0xA4 ? 0 : 1;
    for (const bool released : {true, false}) {
      const auto found = extendedFlags.find({vk, released});
      ASSERT_NE(found, extendedFlags.end()) << "virtual key " << vk << (released ? " up" : " down");
      EXPECT_EQ(found->second, expected) << "virtual key " << vk << (released ? " up" : " down");
    }
  }
  EXPECT_EQ(ledger.Logical(), 0xFF) << "the user's keys are down again";
  ResetKeyStates();
}

// The hook's view of a record we sent, as the system hands it on.
TKeyboardHookEvent Injected(const TInputRecord& r) {
  TKeyboardHookEvent event;
  event.vkCode = r.wVk;
  event.scanCode = r.wScan & 0xFF;
  event.flags = 0x10 | (r.dwFlags & 1) | ((r.dwFlags & 2) != 0 ? 0x80 : 0);
  event.dwExtraInfo = r.dwExtraInfo;
  return event;
}

// The user holds left Ctrl while a command types "a": the delivery lets go of Ctrl around
// the letter and presses it again. Where the user's own release of Ctrl lands in the
// system's input, before or after that delivery, decides whether the re-press leaves Ctrl
// down, and the order of the hook's calls need not say (under Wine it does not). Once the
// hook has seen the whole delivery, the ledger asks the system and lets go of a Ctrl the
// user no longer holds, and of no key our input did not touch.
TEST(ModifierLedgerTest, AKeyOurInputLeftDownAgainstTheUsersReleaseIsLetGo) {
  const TInputRecord ctrlUp = Key(0xA2, 0x1D, 2);
  const struct {
    const char* name;
    bool systemTakesReleaseFirst;
    bool hookSeesReleaseFirst;
    std::vector<TInputRecord> correction;
  } cases[] = {
      {"release taken first, seen first: our re-press is undone", true, true, {ctrlUp}},
      {"release taken first, seen last: our re-press is undone", true, false, {ctrlUp}},
      {"release taken after the delivery: nothing to do", false, false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TFakePlatform platform;
    InitKeyTables(platform);
    ResetKeyStates();
    TModifierLedger ledger;
    SystemKeyStates[0xA2] = true;
    platform.m_HeldKeys = {0xA2, 0xA4};  // another program holds left Alt
    TModifierKeys own = 0;
    const TInputRecord letter[] = {Key(0x41, 0x1E), Key(0x41, 0x1E, 2)};
    ledger.Deliver(platform, letter, 2, own, 0, false);
    ASSERT_EQ(platform.m_SentInputs.size(), 1u);
    const std::vector<TInputRecord> delivery = platform.m_SentInputs[0];
    ASSERT_EQ(delivery.size(), 4u) << "Ctrl up, A down, A up, Ctrl down";
    for (const TInputRecord& r : delivery) EXPECT_EQ(r.dwExtraInfo, OwnInputTag);

    // The system takes the records in its order, the hook sees them in its own.
    if (c.systemTakesReleaseFirst) platform.m_HeldKeys.erase(0xA2);
    platform.m_HeldKeys.insert(0xA2);  // the delivery's re-press
    if (!c.systemTakesReleaseFirst) platform.m_HeldKeys.erase(0xA2);
    const auto hookSeesRelease = [&] {
      SystemKeyStates[0xA2] = false;
      ledger.OnUserKey(0xA2, true);
    };
    if (c.hookSeesReleaseFirst) hookSeesRelease();
    ledger.Reconcile(platform, 0);
    EXPECT_EQ(platform.m_SentInputs.size(), 1u) << "nothing is corrected while our input is on its way";
    for (const TInputRecord& r : delivery) ledger.OnInjectedKey(Injected(r));
    if (!c.hookSeesReleaseFirst) hookSeesRelease();

    ledger.Reconcile(platform, 0);
    ASSERT_EQ(platform.m_SentInputs.size(), c.correction.empty() ? 1u : 2u);
    if (!c.correction.empty()) {
      std::vector<TInputRecord> sent = platform.m_SentInputs[1];
      for (TInputRecord& r : sent) r.dwExtraInfo = 0;
      EXPECT_EQ(sent, c.correction);
      platform.m_HeldKeys.erase(0xA2);
      for (const TInputRecord& r : platform.m_SentInputs[1]) ledger.OnInjectedKey(Injected(r));
    }
    ledger.Reconcile(platform, 0);
    EXPECT_EQ(platform.m_SentInputs.size(), c.correction.empty() ? 1u : 2u) << "corrected once";
  }
  ResetKeyStates();
}

// A second delivery comes while the first is still on its way to the hook, after the user
// let go of Ctrl: the first one's re-press of Ctrl may have landed after that release, so
// the second lets go of Ctrl again before its letters (which would otherwise be Ctrl+B),
// and presses nothing the user no longer holds.
TEST(ModifierLedgerTest, ADeliveryWhileOursIsOnItsWayLetsGoOfTheKeysItTouched) {
  TFakePlatform platform;
  InitKeyTables(platform);
  ResetKeyStates();
  TModifierLedger ledger;
  SystemKeyStates[0xA2] = true;
  TModifierKeys own = 0;
  const TInputRecord a[] = {Key(0x41, 0x1E), Key(0x41, 0x1E, 2)};
  ledger.Deliver(platform, a, 2, own, 0, false);
  SystemKeyStates[0xA2] = false;
  ledger.OnUserKey(0xA2, true);  // the user's release, before the hook has seen ours

  const TInputRecord b[] = {Key(0x42, 0x30), Key(0x42, 0x30, 2)};
  ledger.Deliver(platform, b, 2, own, 0, false);
  ASSERT_EQ(platform.m_SentInputs.size(), 2u);
  std::vector<TInputRecord> sent = platform.m_SentInputs[1];
  for (TInputRecord& r : sent) r.dwExtraInfo = 0;
  EXPECT_EQ(sent, (std::vector<TInputRecord>{Key(0xA2, 0x1D, 2), Key(0x42, 0x30), Key(0x42, 0x30, 2)}));
  ResetKeyStates();
}

// Our records that never reach the hook (a hook re-installed, input refused) stop the
// corrections only for a while.
TEST(ModifierLedgerTest, LostInputStopsTheCorrectionsForASecondAtMost) {
  TFakePlatform platform;
  InitKeyTables(platform);
  ResetKeyStates();
  TModifierLedger ledger;
  SystemKeyStates[0xA2] = true;
  TModifierKeys own = 0;
  const TInputRecord letter[] = {Key(0x41, 0x1E), Key(0x41, 0x1E, 2)};
  ledger.Deliver(platform, letter, 2, own, 0, false);
  const std::vector<TInputRecord> delivery = platform.m_SentInputs[0];
  SystemKeyStates[0xA2] = false;
  ledger.OnUserKey(0xA2, true);
  platform.m_HeldKeys = {0xA2};
  ledger.OnInjectedKey(Injected(delivery.back()));  // only the re-press of Ctrl arrives

  ledger.Reconcile(platform, 0);
  EXPECT_EQ(platform.m_SentInputs.size(), 1u);
  platform.m_Now += 1001;
  ledger.Reconcile(platform, 0);
  ASSERT_EQ(platform.m_SentInputs.size(), 2u);
  ASSERT_EQ(platform.m_SentInputs[1].size(), 1u);
  EXPECT_EQ(platform.m_SentInputs[1][0].wVk, 0xA2);
  EXPECT_EQ(platform.m_SentInputs[1][0].dwFlags & 2, 2u) << "Ctrl goes up";
  ResetKeyStates();
}

}  // namespace
