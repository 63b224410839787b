#include "engine/ModifierLedger.h"

#include <gtest/gtest.h>

#include "FakePlatform.h"
#include "model/VirtualKeyUtils.h"

namespace {

TInputRecord Key(uint16_t vk, uint16_t scan, uint32_t flags = 0) {
  TInputRecord r;
  r.type = TInputRecord::Keyboard;
  r.wVk = vk;
  r.wScan = scan;
  r.dwFlags = flags;
  return r;
}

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

}  // namespace
