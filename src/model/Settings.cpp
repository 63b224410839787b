/*
 * Gives a recording hotkey without a trigger its default, reading the key part from
 * VirtualKeyScanCodes, which must be filled first.
 */
#include "model/Settings.h"

#include "model/HotkeyCode.h"
#include "model/VirtualKeyUtils.h"

void ApplyRecordHotkeyDefault(TConfigures& Settings) {
  constexpr uint32_t VkF12 = 123;
  uint32_t& code = Settings.RecordHotkey;
  if ((code & TriggerMask) != 0) return;
  code = (code & ~(VirtualKeyMask | KeyPartMask)) | (VkF12 << 12) | (VirtualKeyScanCodes[VkF12] & KeyPartMask);
}
