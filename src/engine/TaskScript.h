#pragma once
// A command's run as timed input, built once when its trigger fires: input records for the
// system's input queue, or window messages for one target window (send mode 2), each with
// its offset from the start of a pass.
#include <cstdint>
#include <vector>

#include "model/InputData.h"
#include "platform/InputRecords.h"
#include "platform/Platform.h"

class THookItem;

struct TTaskScript {
  TWindowHandle TargetWindow = 0;  // the messages' window; 0 when the events are input records
  std::vector<TInputRecord> Inputs;
  std::vector<TInputMessage> Messages;
  std::vector<uint32_t> Times;  // offset of each event from the start of a pass
  int32_t Count = 0;
};

// The events of Item's command. In send mode 2 the target is the focus window of the
// foreground; without one the script holds input records as in send mode 1. Throws
// EInternalError for the kinds that run no script (shortcut, block) and for a recorded
// mouse event outside its table.
TTaskScript BuildTaskScript(TPlatform& platform, const THookItem& Item);

// A key's record by virtual key, with the scan code the current layout gives it.
TInputRecord VirtualKeyRecord(uint16_t vk, uint32_t flags = 0);
