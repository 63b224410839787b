#pragma once
// Hook events for the tests that drive the dispatcher: keys as the low-level hook reports
// them on a US layout (the sided virtual keys of the modifiers, scan codes without the
// 0xE0 prefix, the extended flag in the event's flags), and sequences of keyboard and mouse
// events played through the dispatcher.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Dispatcher.h"
#include "model/HotkeyCode.h"
#include "platform/InputRecords.h"

struct TKey {
  uint32_t vk;
  uint32_t scan;
  bool extended = false;
};

// The hotkey code of a key with the given modifiers.
constexpr uint32_t Code(TKey key, uint32_t modifiers = 0) {
  return modifiers | (key.vk << 12) | key.scan | (key.extended ? ExtendedKeyFlag : 0);
}

// One event of a sequence: a keyboard event, or a mouse message with its data.
struct TEvent {
  bool mouse = false;
  TKeyboardHookEvent key;
  std::uintptr_t message = 0;
  TMouseHookEvent data;
};

// The dispatcher's decisions for the events, in order: S swallowed, P passed on.
inline std::string PlayHookEvents(THookDispatcher& dispatcher, const std::vector<TEvent>& events) {
  std::string decisions;
  for (const TEvent& e : events) {
    const THookDecision d =
        e.mouse ? dispatcher.MouseHookProc(0, e.message, e.data) : dispatcher.KeyboardHookProc(0, e.key);
    decisions += d == THookDecision::Swallow ? 'S' : 'P';
  }
  return decisions;
}
