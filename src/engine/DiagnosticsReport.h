#pragma once
// The diagnostics report: what a user sends with a question about a hotkey that does
// nothing. Plain UTF-8 text, one fact per line, fields separated by tabs, so that it reads
// in any editor and splits in any tool. Keywords stay English in every language.
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "engine/EventRing.h"
#include "model/ProfileDefines.h"

struct TDiagnosticsFacts {
  std::u16string Version;         // of Tapwell
  std::u16string WindowsVersion;  // "10.0.19045"
  bool HooksActive = false;
  int Reinstallations = 0;  // since the hooks were first installed
  std::u16string DataFolder;  // empty: none
  // The wall-clock time of an event's time stamp, as the report shows it.
  std::function<std::u16string(uint32_t Time)> TimeText;
};

// A trigger that something else uses, as the report lists it.
struct TReportConflict {
  std::u16string Profile;
  std::u16string Item;
  uint32_t Trigger = 0;
  std::u16string_view Kind;  // "windows", "registered" or "shadowed"
  std::u16string What;       // what Windows or the other item does with it
};

// One event: time, trigger, "physical" or "injected", process, profile, outcome keyword,
// item (empty when none), tab-separated. The inspector copies and saves its rows so too.
std::u16string EventLine(const TEventRecord& Event, const std::function<std::u16string(uint32_t)>& TimeText);
// The names of EventLine's fields, as a line of the same form.
std::u16string EventHeaderLine();

// The whole report, as UTF-8: the facts, each profile with its item count and programs,
// the conflicts, then the events, oldest first.
std::string DiagnosticsReport(const TDiagnosticsFacts& Facts, const THookProfileList& Profiles,
                              std::span<const TReportConflict> Conflicts, std::span<const TEventRecord> Events);
