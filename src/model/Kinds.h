#pragma once
// The closed sets of the model: what an item's command is, how it repeats, how its input is
// delivered, and what the dispatcher blocks of a fired trigger. The profile files store the
// enumerators' values; only the reader and the writer turn numbers into them and back.
#include <cstddef>
#include <cstdint>
#include <optional>

// What an item does, in the order the item editor's pages and the "ACTION_NAMES" list
// show the kinds. The payload field of TCommand each one uses is named beside it.
enum class TCommandKind : int32_t {
  SingleKey = 0,       // press one key with modifiers; m_Data: the TKeyUtil code
  KeySequence = 1,     // replay a recorded key sequence; m_Input
  MouseFunction = 2,   // clicks, double click, extra buttons, wheel; m_Data: function 0-9
  Text = 3,            // type a text; m_Text
  Playback = 4,        // replay a recorded keyboard-and-mouse track; m_Input
  Shortcut = 5,        // open a program, file, folder or web address; m_ShortCut
  HotkeyFunction = 6,  // window, zoom and editing commands; m_Data: function 0-13
  MediaFunction = 7,   // media and launcher keys; m_Data: function 0-11
  Block = 8,           // swallow the trigger and do nothing
};
inline constexpr int32_t CommandKindCount = 9;

// How often a fired item's command runs.
enum class TRepeat : int32_t {
  Once = 0,               // once per press of the trigger
  WhileHeld = 1,          // again and again while the trigger is held
  UntilPressedAgain = 2,  // again and again until the trigger is pressed once more
};
inline constexpr int32_t RepeatCount = 3;

// How a command's input is delivered.
enum class TSendMode : int32_t {
  InputQueue = 0,        // simulated input; the run stops once another program is in front
  InputQueueAlways = 1,  // simulated input, whatever program is in front
  WindowMessages = 2,    // messages posted to the window that had the focus at the start
};
inline constexpr int32_t SendModeCount = 3;

// What the dispatcher does with the rest of a key's press-repeat-release sequence once its
// press fired (or was refused for) an item.
enum class TKeyBlock : uint32_t {
  None = 0,       // nothing blocked
  Release = 1,    // the next event of the key ends the block; swallowed when it is the release
  WhileHeld = 2,  // presses are swallowed; the release ends the block and is passed on
  All = 3,        // presses are swallowed; the release ends the block and is swallowed too
};

// The number a file stores for a value, and the index of its entry in a table ordered by
// value (names, pictures, pages).
template <typename TKind>
constexpr int32_t FileValue(TKind Kind) {
  return static_cast<int32_t>(Kind);
}
template <typename TKind>
constexpr std::size_t KindIndex(TKind Kind) {
  return static_cast<std::size_t>(Kind);
}

// The value a file's number stands for; nothing for a number outside the set.
constexpr std::optional<TCommandKind> CommandKindFromFile(int32_t Value) {
  if (Value < 0 || Value >= CommandKindCount) return std::nullopt;
  return static_cast<TCommandKind>(Value);
}
constexpr std::optional<TRepeat> RepeatFromFile(int32_t Value) {
  if (Value < 0 || Value >= RepeatCount) return std::nullopt;
  return static_cast<TRepeat>(Value);
}
constexpr std::optional<TSendMode> SendModeFromFile(int32_t Value) {
  if (Value < 0 || Value >= SendModeCount) return std::nullopt;
  return static_cast<TSendMode>(Value);
}
