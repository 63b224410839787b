#include "model/VirtualKeyUtils.h"

#include <gtest/gtest.h>

#include <set>

#include "FakePlatform.h"

namespace {

class KeyTables : public ::testing::Test {
protected:
  void SetUp() override { InitKeyTables(m_Layout); }
  TFakePlatform m_Layout;
};

TEST_F(KeyTables, KeyNamesComeFromTheLayoutByKeyPart) {
  const struct {
    uint32_t key;
    std::u16string name;
  } cases[] = {
      {0x000, u""},           {0x01E, u"A"},         {0x058, u"F12"},
      {0x01C, u"Enter"},      {0x11C, u"Num Enter"}, {0x15B, u"Left Windows"},
      {0x120, u""},  // the layout calls it "D" after its plain twin: no name of its own
      {0x059, u""},  // no key there
  };
  for (const auto& c : cases) EXPECT_EQ(KeyNames[c.key], c.name) << std::hex << c.key;
}

TEST_F(KeyTables, EveryVirtualKeyFindsTheKeyPartThatProducesIt) {
  const struct {
    uint32_t vk, key;
  } cases[] = {
      {0x00, 0},                                              // never filled
      {0x10, 0x2A},  {0x11, 0x1D},  {0x12, 0x38},             // generic Shift, Ctrl, Alt: the left keys
      {0xA1, 0x36},  {0xA3, 0x11D}, {0x5B, 0x15B},            // sided and extended modifiers
      {0x0D, 0x1C},  {0x2D, 0x152}, {0x6F, 0x135},            // extended form only where it is the key
      {0x41, 0x1E},  {0x7B, 0x58},  {0xAD, 0x120},
      {0x07, 0},                                              // no key produces it
  };
  for (const auto& c : cases) EXPECT_EQ(VirtualKeyScanCodes[c.vk], c.key) << std::hex << c.vk;
}

TEST_F(KeyTables, CharactersKeepTheLayoutsKeyAndShiftState) {
  const struct {
    char16_t ch;
    uint16_t key;
  } cases[] = {{0, 0},       {u'a', 0x41},  {u'A', 0x141}, {u'!', 0x131},
               {u'~', 0x1C0}, {u'\n', 0x20D}, {0x1C, 0xFFFF}};
  for (const auto& c : cases) EXPECT_EQ(CharVirtualKeys[c.ch], c.key) << int(c.ch);
}

TEST_F(KeyTables, FindScanCodePrefersExtendedKeysThenPlainOnes) {
  const struct {
    uint32_t vk, key;
  } cases[] = {{0xAD, 0x120}, {0x0D, 0x11C}, {0xA0, 0x2A}, {0x07, 0}};
  for (const auto& c : cases) EXPECT_EQ(FindScanCode(m_Layout, c.vk), c.key) << std::hex << c.vk;
}

// A system whose MapVirtualKeyEx knows no prefixed (extended) scan codes for virtual keys.
class TLayoutWithoutExtendedScanCodes : public TFakePlatform {
public:
  uint32_t MapKeyEx(uint32_t code, uint32_t mapType) override {
    return mapType == 4 ? 0 : TFakePlatform::MapKeyEx(code, mapType);
  }
};

TEST(KeyTablesFallback, PlainScanCodesThenSearchWhenExtendedOnesAreMissing) {
  TLayoutWithoutExtendedScanCodes layout;
  InitKeyTables(layout);
  const struct {
    uint32_t vk, key;
  } cases[] = {
      {0x10, 0x2A},   // plain scan code maps back to Shift
      {0x2D, 0x152},  // Insert's plain scan code is nobody's: found among the extended ones
      {0xA0, 0x2A},   // plain scan code maps back to Shift only without the side: found by search
      {0xA3, 0},      // right Ctrl cannot be told from left Ctrl without the extended form
  };
  for (const auto& c : cases) EXPECT_EQ(VirtualKeyScanCodes[c.vk], c.key) << std::hex << c.vk;
}

class TEmptyLayout : public TFakePlatform {
public:
  uint32_t MapKeyEx(uint32_t, uint32_t) override { return 0; }
  uint32_t MapKey(uint32_t, uint32_t) override { return 0; }
  int16_t CharKeyScan(char16_t) override { return -1; }
  std::u16string KeyNameText(int32_t) override { return {}; }
};

TEST_F(KeyTables, RebuildingForgetsThePreviousLayout) {
  TEmptyLayout empty;
  InitKeyTables(empty);
  EXPECT_EQ(KeyNames[0x1E], u"");
  EXPECT_EQ(VirtualKeyScanCodes[0x41], 0);
  EXPECT_EQ(CharVirtualKeys[u'a'], 0xFFFF);
}

TEST(VirtualKeyNamesTable, UnnamedEntriesAreExactlyTheReservedKeys) {
  std::set<uint32_t> reserved = {0x00, 0x07, 0x0A, 0x0B, 0x16, 0x1A, 0x5E, 0xB8, 0xB9, 0xE0, 0xE8, 0xFC, 0xFF};
  for (const auto& [first, last] : {std::pair{0x0Eu, 0x12u}, {0x3Au, 0x40u}, {0x88u, 0x8Fu},
                                   {0x97u, 0x9Fu}, {0xC3u, 0xDAu}}) {
    for (uint32_t vk = first; vk <= last; ++vk) reserved.insert(vk);
  }
  for (uint32_t vk = 0; vk < 256; ++vk) {
    EXPECT_EQ(VirtualKeyNames[vk] == u"No Name", reserved.contains(vk)) << std::hex << vk;
  }
}

TEST(VirtualKeyNamesTable, NamedEntries) {
  const struct {
    uint32_t vk;
    std::u16string_view name;
  } cases[] = {{0x01, u"Left Button"}, {0x1B, u"Esc"},          {0x30, u"0"},
               {0x5A, u"Z"},           {0x69, u"Numpad 9"},     {0x87, u"F24"},
               {0x91, u"Scrol Lock"},  {0xB3, u"Play / Pause"}, {0xDC, u"\\"},
               {0xE2, u"bracket/backslash"}, {0xFE, u"OemClr"}};
  for (const auto& c : cases) EXPECT_EQ(VirtualKeyNames[c.vk], c.name) << std::hex << c.vk;
}

}  // namespace
