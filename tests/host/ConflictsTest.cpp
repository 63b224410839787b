/*
 * Sets up two profiles that share the trigger F8, one bound to notepad.exe and one default, and
 * checks which conflicts are found for a trigger. A set of held codes, asked through a callback,
 * plays the part of the other programs. One test folds the conflicts of a single code into text
 * and compares it row by row; the other checks the report over the whole list of profiles.
 */
#include "resources/Conflicts.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "FakePlatform.h"
#include "HookEvents.h"
#include "model/VirtualKeyUtils.h"
#include "platform/FileSystem.h"
#include "resources/ItemTexts.h"
#include "resources/Language.h"

namespace {

// The two Deletes share virtual key and scan code and differ only in the extended flag; the rows
// about Ctrl + Alt + Delete rest on that.
constexpr TKey F8{0x77, 0x42}, F10{0x79, 0x44}, L{0x4C, 0x26}, Delete{0x2E, 0x53, true}, NumDelete{0x2E, 0x53};
constexpr uint32_t Win = ModifierWindows, Ctrl = ModifierControl, Alt = ModifierAlt;
constexpr uint32_t MiddleButton = MouseFlag | 3;

std::unique_ptr<THookItem> Item(uint32_t trigger, std::u16string name) {
  auto item = std::make_unique<THookItem>();
  item->m_Hotkey = TKeyUtil(trigger);
  item->m_Name = std::move(name);
  return item;
}

class ConflictsTest : public testing::Test {
protected:
  void SetUp() override {
    InitKeyTables(layout);
    LoadLanguage(Utf8ToUtf16(TAPWELL_SOURCE_DIR "/resources/Lang.xml"), {}, u"en");
    InitItemTexts();
    // The order of appending fixes the indexes the tests use: the bound profile is 0, the default
    // one 1.
    auto bound = std::make_unique<THookProfile>();
    bound->m_Name = u"Notepad";
    bound->m_Applications = {u"notepad.exe"};
    bound->m_Items.Add(Item(Code(F8), u"Greeting"));
    profiles.Append(std::move(bound));
    auto fallback = std::make_unique<THookProfile>();
    fallback->m_Name = u"Default";
    fallback->m_Items.Add(Item(Code(F8), u"Everywhere"));
    profiles.Append(std::move(fallback));
  }
  // "kind: what" for each conflict.
  std::string Conflicts(int profile, uint32_t code) {
    std::string text;
    for (const TConflict& c : ConflictsOf(profiles, profiles.Get(profile), TKeyUtil(code), registered)) {
      if (!text.empty()) text += "; ";
      text += Utf16ToUtf8(ConflictKeyword(c.Kind)) + ": " + Utf16ToUtf8(c.What);
    }
    return text;
  }

  TFakePlatform layout;
  THookProfileList profiles;
  // Ctrl + Alt + F10 packed by hand: virtual key 0x79 from bit 12 up, scan code 0x44 below. The
  // middle button is held as well, so the empty result expected for it shows that a mouse button
  // is left out even when the check would say yes.
  std::set<uint32_t> held{Ctrl | Alt | (0x79 << 12) | 0x44, MiddleButton};  // what other programs registered
  TRegisteredCheck registered = [this](TKeyUtil code) { return held.contains(code); };
};

TEST_F(ConflictsTest, NamesWhatElseUsesATrigger) {
  constexpr int Bound = 0, Default = 1;
  const struct {
    const char* name;
    int profile;
    uint32_t code;
    std::string conflicts;
  } cases[] = {
      {"Windows' own", Bound, Code(L, Win), "windows: Lock the computer"},
      {"Windows' own, the extended Delete", Default, Code(Delete, Ctrl | Alt), "windows: Open the security screen"},
      {"the keypad's Delete is the programs'", Default, Code(NumDelete, Ctrl | Alt), ""},
      {"registered by another program", Default, Code(F10, Ctrl | Alt), "registered: that program misses it"},
      {"a mouse button is never registered", Default, MiddleButton, ""},
      {"a bound profile's item hides the default one's", Bound, Code(F8), "shadowed: Everywhere"},
      {"the default profile's item hides nothing", Default, Code(F8), ""},
      {"nothing else uses it", Bound, Code(F10), ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Conflicts(c.profile, c.code), c.conflicts) << c.name;
}

TEST_F(ConflictsTest, TheReportListsEveryItemsConflicts) {
  profiles.Get(1).m_Items.Add(Item(Code(L, Win), u"Lock"));
  // Lines follow the order of the profiles: Notepad's shadowed item, then the Windows + L just
  // added. The default profile's own F8 adds none.
  const std::vector<TReportConflict> lines = ReportConflicts(profiles, registered);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].Profile, u"Notepad");
  EXPECT_EQ(lines[0].Item, u"Greeting");
  EXPECT_EQ(lines[0].Kind, u"shadowed");
  EXPECT_EQ(lines[1].Item, u"Lock");
  EXPECT_EQ(lines[1].Trigger, Code(L, Win));
  EXPECT_EQ(lines[1].What, u"Lock the computer");
}

}  // namespace
