#pragma once
// Triggers that something else already uses: a combination Windows itself acts on, one
// another program has registered right now, or a bound profile's item that hides the
// default profile's item on the same trigger while its program is in front. They are
// warnings only: the item keeps its trigger.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/DiagnosticsReport.h"
#include "model/HotkeyCode.h"
#include "model/ProfileDefines.h"

enum class TConflictKind { Windows, Registered, Shadowed };
// "windows", "registered", "shadowed": the report's keywords, English in every language.
std::u16string_view ConflictKeyword(TConflictKind Kind);

struct TConflict {
  TConflictKind Kind;
  std::u16string What;  // what Windows or the other item does, in the user's language
};

// The combination's place in the table of those Windows acts on (and in the language
// list WINDOWS_SHORTCUTS, which says what Windows does with each); none when Windows
// leaves it to the programs.
std::optional<std::size_t> WindowsShortcut(TKeyUtil Code);
inline constexpr std::size_t WindowsShortcutCount = 22;

// Whether another program has registered the combination as its hotkey now.
using TRegisteredCheck = std::function<bool(TKeyUtil Code)>;

// What conflicts with the trigger Code for an item of Profile, one of Profiles.
std::vector<TConflict> ConflictsOf(const THookProfileList& Profiles, const THookProfile& Profile, TKeyUtil Code,
                                   const TRegisteredCheck& Registered);
// The warning the hotkey dialog and the item's row show: the kind in words, then what.
std::u16string ConflictText(const TConflict& Conflict);
// Every conflict of every item, for the report.
std::vector<TReportConflict> ReportConflicts(const THookProfileList& Profiles, const TRegisteredCheck& Registered);
