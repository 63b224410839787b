/*
 * Builds tab-separated lines and joins them into one UTF-8 report. Apart from the fixed title,
 * each line goes through Line, which cleans its fields with Field, so no value can add a column or
 * a row. Text stays UTF-16 until DiagnosticsReport converts the whole of it at the end.
 */
#include "engine/DiagnosticsReport.h"

#include <string_view>

#include "platform/FileSystem.h"

namespace {

// A field never breaks its line or its neighbours: tabs and line ends become blanks.
std::u16string Field(std::u16string_view Text) {
  std::u16string field(Text);
  for (char16_t& c : field) {
    // One blank for each character, so a CR LF pair becomes two blanks and the length stays the
    // same.
    if (c == u'\t' || c == u'\r' || c == u'\n') c = u' ';
  }
  return field;
}

std::u16string Line(std::initializer_list<std::u16string_view> Fields) {
  std::u16string line;
  // A flag, not a test for an empty line: with an empty first field, {"", "x"} must still give a
  // tab before the x.
  bool first = true;
  for (const std::u16string_view field : Fields) {
    if (!first) line += u'\t';
    first = false;
    line += Field(field);
  }
  return line + u"\n";
}

std::u16string Number(long long Value) {
  const std::string digits = std::to_string(Value);
  // Digits and the minus sign are ASCII, so each char widens to the same UTF-16 unit.
  return std::u16string(digits.begin(), digits.end());
}

}  // namespace

std::u16string EventLine(const TEventRecord& Event, const std::function<std::u16string(uint32_t)>& TimeText) {
  // Trigger 0 leaves the field empty but keeps its tab, so the later columns stay under their
  // headers.
  const std::u16string trigger = Event.Trigger != 0 ? TKeyUtil(Event.Trigger).ToString() : std::u16string();
  return Line({TimeText(Event.Time), trigger, Event.Injected ? u"injected" : u"physical", Event.Process.View(),
               Event.Profile.View(), OutcomeKeyword(Event.Outcome), Event.Item.View()});
}

std::u16string EventHeaderLine() {
  return Line({u"time", u"trigger", u"source", u"process", u"profile", u"outcome", u"item"});
}

std::string DiagnosticsReport(const TDiagnosticsFacts& Facts, const THookProfileList& Profiles,
                              std::span<const TReportConflict> Conflicts, std::span<const TEventRecord> Events) {
  std::u16string text = u"Tapwell diagnostics\n";
  text += Line({u"version", Facts.Version});
  text += Line({u"windows", Facts.WindowsVersion});
  text += Line({u"hooks", Facts.HooksActive ? u"active" : u"inactive", u"reinstalled", Number(Facts.Reinstallations)});
  text += Line({u"data folder", Facts.DataFolder});
  for (const auto& profile : Profiles.FList) {
    std::u16string programs;
    for (const std::u16string& program : profile->m_Applications) {
      // The programs share one field, so they are parted by a bar; Field would turn a tab into a
      // blank.
      if (!programs.empty()) programs += u" | ";
      programs += program;
    }
    text += Line({u"profile", profile->m_Name, Number(profile->m_Items.FCount) + u" items", programs});
  }
  for (const TReportConflict& conflict : Conflicts) {
    text += Line({u"conflict", conflict.Profile, conflict.Item, TKeyUtil(conflict.Trigger).ToString(), conflict.Kind,
                  conflict.What});
  }
  text += EventHeaderLine();
  // With any events to list, TimeText must be set: calling an empty std::function throws.
  for (const TEventRecord& event : Events) text += EventLine(event, Facts.TimeText);
  return Utf16ToUtf8(text);
}
