#include "resources/Conflicts.h"

#include <array>

#include "engine/ProfileManager.h"
#include "resources/ItemTexts.h"
#include "resources/Language.h"

namespace {

constexpr uint32_t Shift = ModifierShift, Ctrl = ModifierControl, Alt = ModifierAlt, Win = ModifierWindows;
constexpr uint32_t Extended = ExtendedKeyFlag;

// The key part (scan code with the extended flag) under its modifiers; triggers compare by
// these, whatever the layout's virtual key.
constexpr uint32_t Combination(uint32_t modifiers, uint32_t keyPart) { return modifiers | keyPart; }

// In the order of the language list WINDOWS_SHORTCUTS.
constexpr std::array<uint32_t, WindowsShortcutCount> WindowsShortcuts = {
    Combination(Win, 0x26),               // L: lock the computer
    Combination(Ctrl | Alt, Extended | 0x53),  // Delete: the security screen
    Combination(Ctrl | Shift, 0x01),      // Esc: Task Manager
    Combination(Win, 0x20),               // D: the desktop
    Combination(Win, 0x12),               // E: File Explorer
    Combination(Win, 0x13),               // R: the Run box
    Combination(Win, 0x0F),               // Tab: Task View
    Combination(Alt, 0x0F),               // Tab: switch windows
    Combination(Alt, 0x3E),               // F4: close the window
    Combination(Win, 0x22),               // G: the Game Bar
    Combination(Win, 0x2F),               // V: the clipboard history
    Combination(Win, 0x34),               // .: the emoji panel
    Combination(Win, 0x17),               // I: Settings
    Combination(Win, 0x2D),               // X: the quick link menu
    Combination(Win | Shift, 0x1F),       // S: a screen snip
    Combination(Win, 0x32),               // M: minimise all
    Combination(Ctrl, 0x01),              // Esc: the Start menu
    Combination(Alt, 0x01),               // Esc: cycle through windows
    Combination(Win, 0x39),               // Space: the input language
    Combination(Win, 0x1F),               // S: search
    Combination(Win, 0x1E),               // A: quick settings
    Combination(Win, 0x19),               // P: the display mode
};

std::u16string Entry(std::u16string_view Id, std::size_t Index) {
  const std::vector<std::u16string>& list = LookupList(Id);
  return Index < list.size() ? list[Index] : std::u16string();
}

bool IsDefault(const THookProfileList& Profiles, const THookProfile& Profile) {
  return Profiles.FCount > 0 && &Profiles.Get(Profiles.FCount - 1) == &Profile;
}

}  // namespace

std::u16string_view ConflictKeyword(TConflictKind Kind) {
  static constexpr std::u16string_view Keywords[] = {u"windows", u"registered", u"shadowed"};
  return Keywords[static_cast<int>(Kind)];
}

std::optional<std::size_t> WindowsShortcut(TKeyUtil Code) {
  if (Code.IsMouse()) return std::nullopt;
  const uint32_t combination = Code & (ModifierMask | KeyPartMask);
  for (std::size_t i = 0; i < WindowsShortcuts.size(); ++i) {
    if (WindowsShortcuts[i] == combination) return i;
  }
  return std::nullopt;
}

std::vector<TConflict> ConflictsOf(const THookProfileList& Profiles, const THookProfile& Profile, TKeyUtil code,
                                   const TRegisteredCheck& Registered) {
  std::vector<TConflict> conflicts;
  if (const std::optional<std::size_t> shortcut = WindowsShortcut(code)) {
    conflicts.push_back({TConflictKind::Windows, Entry(u"WINDOWS_SHORTCUTS", *shortcut)});
  } else if (!code.IsMouse() && code.VirtualKey() != 0 && Registered && Registered(code)) {
    conflicts.push_back({TConflictKind::Registered, LookupText(u"CONFLICT_REGISTERED_WHAT")});
  }
  if (!IsDefault(Profiles, Profile)) {
    if (const THookItem* hidden = FindProfileItem(Profiles.Get(Profiles.FCount - 1), code)) {
      conflicts.push_back({TConflictKind::Shadowed, GetItemBaseName(*hidden)});
    }
  }
  return conflicts;
}

std::u16string ConflictText(const TConflict& Conflict) {
  return Entry(u"CONFLICT_KINDS", static_cast<std::size_t>(Conflict.Kind)) + u": " + Conflict.What;
}

std::vector<TReportConflict> ReportConflicts(const THookProfileList& Profiles, const TRegisteredCheck& Registered) {
  std::vector<TReportConflict> lines;
  for (const auto& profile : Profiles.FList) {
    for (const auto& item : profile->m_Items.FList) {
      for (TConflict& conflict : ConflictsOf(Profiles, *profile, item->m_Hotkey, Registered)) {
        lines.push_back({profile->m_Name, GetItemBaseName(*item), TKeyUtil(item->m_Hotkey).m_Value, ConflictKeyword(conflict.Kind),
                         std::move(conflict.What)});
      }
    }
  }
  return lines;
}
