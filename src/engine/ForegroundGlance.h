#pragma once
// What the dispatcher's notes tell of the window in front, asking the system as little as a
// key press allows: which window it is, once per look; its process only when another
// window has come to the front (a window's process never changes); its title at most
// twice a second. Every question is a trip to the window server, which a pass-through
// hook does not make.
#include <cstdint>

#include "engine/EventRing.h"
#include "platform/Platform.h"

class TForegroundGlance {
public:
  // How long a title is taken as still current, in ms.
  static constexpr uint32_t TitleLifetime = 500;

  struct TSeen {
    TWindowHandle Window = 0;
    uint32_t ProcessId = 0;  // 0: no window in front
    TFixedText<96> Title;
  };
  // The window in front at Now (ms, the clock of the events' time stamps).
  const TSeen& Look(TPlatform& Platform, uint32_t Now);

private:
  TSeen m_Seen;
  uint32_t m_TitleAt = 0;
};
