/*
 * Refreshes one cached view in place and returns a reference to it, so a later call changes what
 * an earlier caller still refers to.
 */
#include "engine/ForegroundGlance.h"

const TForegroundGlance::TSeen& TForegroundGlance::Look(TPlatform& Platform, uint32_t Now) {
  const TWindowHandle window = Platform.ForegroundWindow();
  const bool another = window != m_Seen.Window;
  if (another) {
    m_Seen.Window = window;
    m_Seen.ProcessId = window != 0 ? Platform.WindowProcessId(window) : 0;
  }
  // Unsigned subtraction keeps the age right when the clock wraps.
  if (another || Now - m_TitleAt >= TitleLifetime) {
    m_Seen.Title.FillWith([&](std::span<char16_t> title) { return Platform.WindowTitle(window, title); });
    m_TitleAt = Now;
  }
  return m_Seen;
}
