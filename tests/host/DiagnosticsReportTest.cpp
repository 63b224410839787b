/*
 * Builds a diagnostics report from fixed facts, two profiles, one conflict and four events, and
 * compares the whole text with one expected string. Fields are parted by tabs and records by line
 * breaks, so the input holds a name with a tab and an item with a line break, both of which must
 * come out as spaces. A change of wording, order or separator fails the test.
 */
#include "engine/DiagnosticsReport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FakePlatform.h"
#include "HookEvents.h"
#include "model/VirtualKeyUtils.h"

namespace {

constexpr TKey F8{0x77, 0x42}, F9{0x78, 0x43};

// The process is notepad.exe for every record, so that field is filled even where profile and item
// are empty.
TEventRecord Event(uint32_t time, uint32_t trigger, TEventOutcome outcome, std::u16string_view profile,
                   std::u16string_view item, bool injected = false) {
  TEventRecord record;
  record.Time = time;
  record.Trigger = trigger;
  record.Outcome = outcome;
  record.Injected = injected;
  record.Process.Assign(u"notepad.exe");
  record.Profile.Assign(profile);
  record.Item.Assign(item);
  return record;
}

TEST(DiagnosticsReportTest, HoldsTheFactsTheProfilesAndOneLinePerEvent) {
  TFakePlatform platform;
  InitKeyTables(platform);
  THookProfileList profiles;
  auto notepad = std::make_unique<THookProfile>();
  notepad->m_Name = u"Note\tpad";  // a tab in a name must not open a field
  notepad->m_Applications = {u"C:\\Windows\\notepad.exe", u"D:\\Tools\\edit.exe"};
  notepad->m_Items.Add(std::make_unique<THookItem>());
  notepad->m_Items.Add(std::make_unique<THookItem>());
  profiles.Append(std::move(notepad));
  auto fallback = std::make_unique<THookProfile>();
  fallback->m_Name = u"Default";
  profiles.Append(std::move(fallback));

  // The time formatter adds the time to the character '0', so 1 gives "t1"; it makes a digit only
  // for times 0 to 9.
  const TDiagnosticsFacts facts{u"1.2.3.4", u"10.0.19045", true, 2, u"C:\\Users\\ann\\Corvanta Tapwell\\",
                                [](uint32_t time) { return u"t" + std::u16string(1, char16_t(u'0' + time)); }};
  // The last event has trigger 0, no profile and no item: those fields come out empty but keep
  // their tabs, so its line still has the seven columns of the heading.
  const std::vector<TEventRecord> events = {
      Event(1, Code(F8, ModifierControl), TEventOutcome::Fired, u"Notepad", u"Say\nhello"),
      Event(2, Code(F9), TEventOutcome::NoItem, u"Notepad", u""),
      Event(3, Code(F9), TEventOutcome::Injected, u"Default", u"", true),
      Event(4, 0, TEventOutcome::Inactive, u"", u""),
  };
  // The trigger is packed as modifier, virtual key from bit 12 up and scan code; the report must
  // print it as "Windows + L".
  const std::vector<TReportConflict> conflicts = {
      {u"Notepad", u"Lock", ModifierWindows | (0x4C << 12) | 0x26, u"windows", u"Lock the computer"}};
  EXPECT_EQ(DiagnosticsReport(facts, profiles, conflicts, events),
            "Tapwell diagnostics\n"
            "version\t1.2.3.4\n"
            "windows\t10.0.19045\n"
            "hooks\tactive\treinstalled\t2\n"
            "data folder\tC:\\Users\\ann\\Corvanta Tapwell\\\n"
            "profile\tNote pad\t2 items\tC:\\Windows\\notepad.exe | D:\\Tools\\edit.exe\n"
            "profile\tDefault\t0 items\t\n"
            "conflict\tNotepad\tLock\tWindows + L\twindows\tLock the computer\n"
            "time\ttrigger\tsource\tprocess\tprofile\toutcome\titem\n"
            "t1\tCtrl + F8\tphysical\tnotepad.exe\tNotepad\tfired\tSay hello\n"
            "t2\tF9\tphysical\tnotepad.exe\tNotepad\tno-item\t\n"
            "t3\tF9\tinjected\tnotepad.exe\tDefault\tinjected\t\n"
            "t4\t\tphysical\tnotepad.exe\t\tinactive\t\n");
}

}  // namespace
