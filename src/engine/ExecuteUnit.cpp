/*
 * Turns a configured command into a flat list of input records or window messages with time
 * offsets, then plays it once or repeatedly. The THookTask constructor builds the list; StartTask
 * sends a one-shot within the call and hands other tasks to THookTaskList, whose timer drives
 * OnTick, OnTimer and Deliver. Records go out through one shared modifier ledger, while m_Holds
 * mirrors what the listed tasks keep down and must follow each change. A task leaving the list
 * goes through LetGo, or its keys and buttons could stay down. Two block lists separately remember
 * which key or button events to swallow after a trigger.
 */
#include "engine/ExecuteUnit.h"

#include <algorithm>
#include <array>
#include <bit>
#include <iterator>
#include <utility>

#include "model/InternalError.h"
#include "model/ProfileDefines.h"
#include "model/VirtualKeyUtils.h"

namespace {

constexpr uint32_t WmKeyDown = 0x100;
constexpr uint32_t WmKeyUp = 0x101;
constexpr uint32_t WmChar = 0x102;
constexpr uint32_t MouseMoveEvent = 0x200;

constexpr uint32_t KeyExtended = 1;
constexpr uint32_t KeyUp = 2;
constexpr uint32_t KeyUnicode = 4;
constexpr uint32_t MouseAbsolute = 0x8000;

constexpr uint16_t VkShift = 0x10;
constexpr uint16_t VkControl = 0x11;
constexpr uint16_t VkAlt = 0x12;
constexpr uint16_t VkLeftWindows = 0x5B;

constexpr std::size_t FirstInputCapacity = 16;
constexpr std::size_t FirstTaskCapacity = 512;
constexpr uint32_t RefreshInterval = 1000;

struct TMouseRecord {
  uint32_t flags;
  int32_t data;
};

// Mouse functions: at most four records, acting wherever the cursor is.
struct TMouseFunction {
  int count;
  TMouseRecord records[4];
};
// The command's m_Data is the index into this table, so moving an entry changes what existing
// commands do. The same holds for HotkeyFunctions and MediaKeys.
constexpr TMouseFunction MouseFunctions[] = {
    {2, {{0x0002, 0}, {0x0004, 0}}},                                 // left click
    {2, {{0x0008, 0}, {0x0010, 0}}},                                 // right click
    {2, {{0x0020, 0}, {0x0040, 0}}},                                 // middle click
    {2, {{0x0080, 2}, {0x0100, 2}}},                                 // X button 2
    {2, {{0x0080, 1}, {0x0100, 1}}},                                 // X button 1
    {4, {{0x0002, 0}, {0x0004, 0}, {0x0002, 0}, {0x0004, 0}}},       // double click
    {1, {{0x0800, 120}}},                                            // wheel forward
    {1, {{0x0800, -120}}},                                           // wheel backward
    {1, {{0x1000, 120}}},                                            // wheel right
    {1, {{0x1000, -120}}},                                           // wheel left
};

// Hotkey functions: keys pressed in order (0 ends the list), then an optional mouse
// record; the releases follow in reverse order.
struct THotkeyFunction {
  uint16_t keys[3];
  TMouseRecord mouse;  // flags 0: none
};
constexpr THotkeyFunction HotkeyFunctions[] = {
    {{VkAlt, 0x73}, {}},              // close window
    {{VkAlt, 0x20, 0x58}, {}},        // maximize
    {{VkAlt, 0x20, 0x4E}, {}},        // minimize
    {{VkLeftWindows, 0x44}, {}},      // show desktop
    {{VkControl, 0x09}, {}},          // next tab
    {{VkControl, VkShift, 0x09}, {}}, // previous tab
    {{VkControl}, {0x0800, 120}},     // zoom in
    {{VkControl}, {0x0800, -120}},    // zoom out
    {{VkControl, 0x30}, {}},          // zoom reset
    {{VkControl, 0x43}, {}},          // copy
    {{VkControl, 0x58}, {}},          // cut
    {{VkControl, 0x56}, {}},          // paste
    {{VkControl, 0x5A}, {}},          // undo
    {{VkControl, 0x59}, {}},          // redo
};

constexpr uint16_t MediaKeys[] = {0xB3, 0xB2, 0xB1, 0xB0, 0xAF, 0xAE, 0xAD, 0xB4, 0xAC, 0xB5, 0xB7, 0xB6};

TInputRecord VirtualKeyRecord(uint16_t vk, uint32_t flags = 0) {
  return KeyRecord(vk, VirtualKeyScanCodes[vk & 0xFF], flags);
}

// A character is typed as keys when the layout has a key for it that needs at most
// Shift, Ctrl and Alt; anything else goes as a Unicode character. Entry 0 (and any entry
// without a virtual key) names no key.
bool TypedAsKeys(char16_t c, uint16_t& entry) {
  // The low byte of an entry is the virtual key and the high byte the shift state: bit 0 Shift,
  // bit 1 Ctrl, bit 2 Alt. The mask 0xF800 rejects any further state bit. An entry of 0x0141 thus
  // means key 0x41 with Shift.
  if (c >= 128) return false;
  entry = CharVirtualKeys[c];
  return (entry & 0xF800) == 0 && (entry & 0xFF) != 0;
}

std::size_t TextInputCount(const std::u16string& text) {
  std::size_t count = 0;
  for (const char16_t c : text) {
    uint16_t entry = 0;
    // Each key involved needs a press and a release: entry 0x0141 has one state bit, so 2 * (1 +
    // 1) = 4 records. A Unicode character takes 2. This must stay in step with what
    // BuildTextInputs appends.
    count += TypedAsKeys(c, entry) ? 2 * (1 + std::popcount(static_cast<unsigned>(entry >> 8))) : 2;
  }
  return count;
}

// Absolute mouse coordinates run from 0 to 65535 across the screen.
int32_t Normalize(int32_t pixel, int32_t screenSize) {
  // The last pixel maps to 65535, hence the size less one; a size of 0 or 1 falls back to 1 to
  // avoid dividing by zero. On a width of 1920, pixel 960 gives 960 * 65535 / 1919 = 32784. The
  // product is 64 bits wide because it leaves the 32-bit range above pixel 32768.
  const int64_t span = screenSize > 1 ? screenSize - 1 : 1;
  return static_cast<int32_t>(static_cast<int64_t>(pixel) * 65535 / span);
}

// The mouse buttons a task can leave down: the flags of their press and release records
// and, for the X buttons, the button number.
struct TMouseButton {
  uint32_t press, release;
  int32_t data;
};
// The position in this table is the bit number in m_Buttons, for FollowButtons and LetGo alike; an
// eight-bit mask has room for at most eight entries.
constexpr TMouseButton MouseButtons[] = {
    {0x0002, 0x0004, 0}, {0x0008, 0x0010, 0}, {0x0020, 0x0040, 0}, {0x0080, 0x0100, 1}, {0x0080, 0x0100, 2}};

// Notes the buttons a mouse record presses and releases in `held`, one bit per entry of
// MouseButtons.
void FollowButtons(const TInputRecord& record, uint8_t& held) {
  for (std::size_t b = 0; b < std::size(MouseButtons); ++b) {
    const TMouseButton& button = MouseButtons[b];
    // Both X buttons use the same press and release flags, so only mouseData tells them apart. The
    // other buttons have data 0 here and match on flags alone.
    if (button.data != 0 && record.mouseData != button.data) continue;
    const auto bit = static_cast<uint8_t>(1u << b);
    if ((record.dwFlags & button.press) != 0) held |= bit;
    if ((record.dwFlags & button.release) != 0) held &= static_cast<uint8_t>(~bit);
  }
}

// Whether `now` lies after `next` on the wrapping millisecond clock.
bool IsAfter(uint32_t now, uint32_t next) { return static_cast<int32_t>(now - next) > 0; }

}  // namespace

// ---- THookTask ----

THookTask::THookTask(TPlatform& platform, uint32_t dwProcessID, const THookItem& Item)
    : m_Platform(&platform),
      m_Repeat(Item.m_Repeat),
      m_Delay(static_cast<uint32_t>(Item.m_Delay)),
      m_Mode(Item.m_Mode),
      m_HookItem(&Item),
      m_dwProcessID(dwProcessID) {
  const TCommand& command = Item.m_Command;
  const int32_t kind = command.m_Type;
  if (kind < 0 || kind > 7 || kind == 5) throw EInternalError();

  // Mouse, hotkey and media functions exist only as input records: posting them as
  // messages could not press system shortcuts such as Alt+F4 or the media keys, and the
  // task would hold a target window but no messages. They go through the input queue as
  // in send mode 1, which also keeps "target window 0 ⇔ records" true for every task.
  const bool hasMessageForm = kind == 0 || kind == 1 || kind == 3 || kind == 4;
  // A window handle of 0, whether from another mode or because no window has the focus, selects
  // input records below and in every later delivery.
  if (m_Mode == 2 && hasMessageForm) m_hwndProcess = platform.ForegroundFocusWindow();
  // Taken before the events are built, so building time counts towards their offsets instead of
  // delaying them.
  m_StartTick = platform.TimeGetTime();

  const bool messages = m_hwndProcess != 0;
  switch (kind) {
    case 0:
      if (messages) BuildSingleKeyMessages(static_cast<uint32_t>(command.m_Data));
      else BuildSingleKey(static_cast<uint32_t>(command.m_Data));
      break;
    case 1:
    case 4:
      if (messages) BuildEventMessages(command.m_Input.get());
      else BuildEventInputs(command.m_Input.get());
      break;
    case 2:
      BuildMouseFunction(command.m_Data);
      break;
    case 3:
      if (messages) BuildTextMessages(command.m_Text.get());
      else BuildTextInputs(command.m_Text.get());
      break;
    case 6:
      BuildHotkeyFunction(command.m_Data);
      break;
    case 7:
      BuildMediaFunction(command.m_Data);
      break;
  }
}

bool THookTask::AtOnce() const {
  // Checked first because back() on an empty vector is undefined.
  if (m_Count == 0) return true;
  // Looking at the last offset alone relies on offsets that never decrease along the list; OnTimer
  // relies on the same order when it stops at the first event not yet due.
  return m_Repeat == 0 && m_Times.back() == 0;
}

void THookTask::ExecuteOnce(TModifierLedger& modifiers, TModifierKeys keep) {
  Deliver(0, m_Count, modifiers, keep, true);
}

bool THookTask::OnTimer(uint32_t dwTick, TModifierLedger& modifiers, TModifierKeys keep) {
  // Only message tasks have a target; once that window is gone the task ends, even between passes.
  if (m_hwndProcess != 0 && !m_Platform->WindowExists(m_hwndProcess)) return false;
  if (m_Count == 0) return false;

  // Unsigned subtraction stays right when the clock wraps: a start at 0xFFFFFFF0 and a tick at
  // 0x10 give 32 ms.
  uint32_t elapsed = dwTick - m_StartTick;
  // Between passes m_StartTick holds the time the last pass ended. The pause must be exceeded, not
  // just reached: with a delay of 100, a tick at 100 still waits and one at 101 begins a new pass.
  // Resetting elapsed to 0 keeps the pause from counting towards the new pass's offsets.
  if (m_Index == m_Count) {
    if (elapsed <= m_Delay) return true;
    m_Index = 0;
    m_StartTick = dwTick;
    elapsed = 0;
  }
  // A late tick catches up in one delivery: with offsets 0, 10 and 30 and 12 ms elapsed, the loop
  // moves m_Index from 0 to 2 and the first two events go out together.
  const int32_t first = m_Index;
  while (m_Index < m_Count && elapsed >= m_Times[static_cast<std::size_t>(m_Index)]) ++m_Index;
  const bool passEnds = m_Index == m_Count;
  // For a repeating task the end of a pass is not the end of the task, so what it holds stays down
  // until its own records or RemoveTask release it.
  Deliver(first, m_Index, modifiers, keep, passEnds && m_Repeat == 0);
  if (!passEnds) return true;
  m_StartTick = dwTick;
  return m_Repeat != 0;
}

void THookTask::Deliver(int32_t first, int32_t last, TModifierLedger& modifiers, TModifierKeys keep,
                        bool taskEnds) {
  // Besides saving work, this keeps the code below from indexing the record array for an empty
  // range.
  if (first == last) return;
  if (m_hwndProcess != 0) {
    for (int32_t i = first; i < last; ++i) {
      const TInputMessage& message = m_Messages[static_cast<std::size_t>(i)];
      m_Platform->PostWindowMessage(m_hwndProcess, message.Msg, message.wParam, message.lParam);
    }
    return;
  }
  const TInputRecord* records = &m_Inputs[static_cast<std::size_t>(first)];
  const auto count = static_cast<uint32_t>(last - first);
  for (uint32_t i = 0; i < count; ++i) {
    const TInputRecord& record = records[i];
    if (record.type == TInputRecord::Mouse) FollowButtons(record, m_Buttons);
    // Unicode records name no virtual key, so there is nothing to track for them.
    if (record.type != TInputRecord::Keyboard || record.wVk == 0 || (record.dwFlags & KeyUnicode) != 0) continue;
    if (ModifierKeyOf(record) != 0) continue;  // the ledger follows those
    // The last record for a key decides: a press sets its bit, a release clears it, and repeated
    // presses still need only one release.
    m_Pressed[record.wVk & 0xFF] = (record.dwFlags & KeyUp) == 0;
  }
  // Keys and buttons left down at the end go up before the modifiers held with them.
  const bool letGo = taskEnds && (m_Pressed.any() || m_Buttons != 0);
  // The last argument is false only when the task ends with no other key or button down. If some
  // are left, LetGo follows and makes the closing call with false itself.
  modifiers.Deliver(*m_Platform, records, count, m_Held, keep, !taskEnds || letGo);
  if (letGo) LetGo(modifiers, keep);
  // With m_Held cleared, and m_Pressed and m_Buttons empty by now, the LetGo that RemoveTask calls
  // later finds nothing to do.
  if (taskEnds) m_Held = 0;
}

void THookTask::LetGo(TModifierLedger& modifiers, TModifierKeys keep) {
  // Without ordinary keys or buttons to release there are no records to send, so only the
  // modifiers may need settling. Past this block `releases` has at least one entry.
  if (m_Pressed.none() && m_Buttons == 0) {
    if (m_Held != 0) modifiers.Settle(*m_Platform, keep);
    m_Held = 0;
    return;
  }
  std::vector<TInputRecord> releases;
  for (std::size_t vk = 0; vk < m_Pressed.size(); ++vk) {
    if (m_Pressed[vk]) releases.push_back(VirtualKeyRecord(static_cast<uint16_t>(vk), KeyUp));
  }
  for (std::size_t b = 0; b < std::size(MouseButtons); ++b) {
    if ((m_Buttons >> b & 1u) == 0) continue;
    TInputRecord release;
    release.type = TInputRecord::Mouse;
    release.dwFlags = MouseButtons[b].release;
    release.mouseData = MouseButtons[b].data;
    releases.push_back(release);
  }
  modifiers.Deliver(*m_Platform, releases.data(), static_cast<uint32_t>(releases.size()), m_Held, keep, false);
  // Clearing all three states makes a second call harmless; otherwise it would send the releases
  // again.
  m_Held = 0;
  m_Pressed.reset();
  m_Buttons = 0;
}

void THookTask::AddInput(const TInputRecord& record, uint32_t offset) {
  const std::size_t count = static_cast<std::size_t>(m_Count);
  // Both arrays grow together, to 16 entries first and then by doubling, so one test on m_Inputs
  // serves for m_Times too.
  if (count == m_Inputs.capacity()) {
    const std::size_t capacity = count == 0 ? FirstInputCapacity : 2 * count;
    m_Inputs.reserve(capacity);
    m_Times.reserve(capacity);
  }
  m_Inputs.push_back(record);
  m_Times.push_back(offset);
  ++m_Count;
}

void THookTask::AddMouseInput(uint32_t flags, int32_t data) {
  TInputRecord record;
  record.type = TInputRecord::Mouse;
  record.dwFlags = flags;
  record.mouseData = data;
  AddInput(record, 0);
}

void THookTask::AddKeyDown(uint16_t vk) { AddInput(VirtualKeyRecord(vk), 0); }

void THookTask::AddKeyPress(uint16_t vk) {
  AddKeyDown(vk);
  AddInput(VirtualKeyRecord(vk, KeyUp), 0);
}

void THookTask::ReleaseKeys() {
  // Walks the presses backwards, so Ctrl down, C down is followed by C up, Ctrl up. The start
  // index is fixed before anything is appended, so the new releases are not visited. The list must
  // hold no key release yet, or that key would get a second one.
  for (int32_t i = m_Count - 1; i >= 0; --i) {
    // A copy: appending may move the storage.
    TInputRecord release = m_Inputs[static_cast<std::size_t>(i)];
    if (release.type != TInputRecord::Keyboard) continue;
    release.dwFlags |= KeyUp;
    AddInput(release, 0);
  }
}

void THookTask::AddMessage(uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam, uint32_t offset) {
  m_Messages.push_back({msg, wParam, lParam});
  m_Times.push_back(offset);
  ++m_Count;
}

void THookTask::BuildSingleKey(uint32_t code) {
  const TKeyUtil key(code);
  // The left Windows key stands for either: the code does not say which one was held.
  if (key.InShift()) AddKeyDown(VkShift);
  if (key.InControl()) AddKeyDown(VkControl);
  if (key.InAlt()) AddKeyDown(VkAlt);
  if (key.InWindow()) AddKeyDown(VkLeftWindows);
  AddInput(KeyRecord(static_cast<uint16_t>(key.VirtualKey()), static_cast<uint16_t>(key.ScanCode()),
                     key.IsExtendedKey() ? KeyExtended : 0),
           0);
  ReleaseKeys();
}

void THookTask::BuildSingleKeyMessages(uint32_t code) {
  const TKeyUtil key(code);
  // The scan code sits from bit 16 of lParam, above a repeat count of 1. The release also sets
  // bits 30 and 31, for a key that was down and is now going up: scan code 0x1E gives 0x001E0001
  // and then 0xC01E0001.
  const uint32_t scan = key.ScanCode() << 16;
  m_Messages.reserve(2);
  m_Times.reserve(2);
  AddMessage(WmKeyDown, key.VirtualKey(), static_cast<std::intptr_t>(scan + 1), 0);
  AddMessage(WmKeyUp, key.VirtualKey(), static_cast<std::intptr_t>(scan + 0xC0000001u), 0);
}

void THookTask::BuildMouseFunction(std::uintptr_t n) {
  // An index past the table adds no events. The task then counts as AtOnce, its delivery does
  // nothing and it never enters the list.
  if (n >= std::size(MouseFunctions)) return;
  const TMouseFunction& function = MouseFunctions[n];
  for (int i = 0; i < function.count; ++i) AddMouseInput(function.records[i].flags, function.records[i].data);
}

void THookTask::BuildHotkeyFunction(std::uintptr_t n) {
  if (n >= std::size(HotkeyFunctions)) return;
  const THotkeyFunction& function = HotkeyFunctions[n];
  for (const uint16_t vk : function.keys) {
    if (vk != 0) AddKeyDown(vk);
  }
  // The wheel record lands between presses and releases because ReleaseKeys skips mouse records:
  // zoom in becomes Ctrl down, wheel 120, Ctrl up.
  if (function.mouse.flags != 0) AddMouseInput(function.mouse.flags, function.mouse.data);
  ReleaseKeys();
}

void THookTask::BuildMediaFunction(std::uintptr_t n) {
  if (n >= std::size(MediaKeys)) return;
  AddKeyPress(MediaKeys[n]);
}

void THookTask::BuildEventInputs(const TCommandInput* list) {
  if (list == nullptr || list->FCount <= 0) return;
  const auto count = static_cast<std::size_t>(list->FCount);
  // The arrays are sized up front and filled by index, bypassing AddInput, so m_Count has to be
  // set separately at the end.
  m_Inputs.resize(count);
  m_Times.resize(count);
  TSize screen{};
  bool haveScreen = false;
  for (std::size_t i = 0; i < count; ++i) {
    const TInputData& event = list->FList[i];
    TInputRecord& record = m_Inputs[i];
    if (event.m_Type == 0) {
      record = KeyRecord(event.m_VirtualKey, event.m_ScanCode, event.m_KeyboardFlags);
    } else if (event.m_Type == 1) {
      record.dwFlags = event.GetMouseEvent();
      record.mouseData = event.GetMouseData();
      if (event.m_Message == MouseMoveEvent) {
        // The screen size is asked for at the first move event only, so a recording without moves
        // never queries it and all moves of one task are scaled alike.
        if (!haveScreen) {
          screen = m_Platform->ScreenSize();
          haveScreen = true;
        }
        const TPoint point = event.m_Point;
        record.dx = Normalize(point.X, screen.Width);
        record.dy = Normalize(point.Y, screen.Height);
        record.dwFlags |= MouseAbsolute;
      }
    }
    // Any other type stays an all-zero mouse record, which moves and clicks nothing.
    m_Times[i] = event.m_Time;
  }
  m_Count = list->FCount;
}

void THookTask::BuildEventMessages(const TCommandInput* list) {
  if (list == nullptr || list->FCount <= 0) return;
  const auto count = static_cast<std::size_t>(list->FCount);
  m_Messages.resize(count);
  m_Times.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    const TInputData& event = list->FList[i];
    TInputMessage& message = m_Messages[i];
    if (event.m_Type == 0) {
      // Recorded keys carry no message of their own.
      message.Msg = event.m_Message != 0 ? event.m_Message : ((event.m_KeyboardFlags & KeyUp) ? WmKeyUp : WmKeyDown);
      message.wParam = event.m_VirtualKey;
      message.lParam = static_cast<std::intptr_t>(event.GetKeyParam());
    } else if (event.m_Type == 1) {
      message.Msg = event.GetMouseMessage();
      message.wParam = event.GetMouseParam();
      // Worked out once while building, so every pass of a repeating task posts the same point.
      message.lParam = static_cast<std::intptr_t>(event.GetMousePoint(*m_Platform, m_hwndProcess));
    }
    m_Times[i] = event.m_Time;
  }
  m_Count = list->FCount;
}

void THookTask::BuildTextInputs(const TCommandText* text) {
  if (text == nullptr || text->m_Text.empty()) return;
  // Counted first, so that the one allocation of each array holds the whole text.
  const std::size_t total = TextInputCount(text->m_Text);
  m_Inputs.reserve(total);
  m_Times.reserve(total);

  // The order matches the shift state bits: index 0 is bit 0, and so on. Presses run upwards
  // through it and releases downwards, so the modifiers enclose the key.
  static constexpr uint16_t Modifiers[] = {VkShift, VkControl, VkAlt};
  uint32_t offset = 0;
  for (const char16_t c : text->m_Text) {
    uint16_t entry = 0;
    if (TypedAsKeys(c, entry)) {
      const unsigned shiftState = entry >> 8;
      for (int bit = 0; bit < 3; ++bit) {
        if (shiftState & (1u << bit)) AddInput(VirtualKeyRecord(Modifiers[bit]), offset);
      }
      const uint16_t vk = entry & 0xFF;
      AddInput(VirtualKeyRecord(vk), offset);
      AddInput(VirtualKeyRecord(vk, KeyUp), offset);
      for (int bit = 2; bit >= 0; --bit) {
        if (shiftState & (1u << bit)) AddInput(VirtualKeyRecord(Modifiers[bit], KeyUp), offset);
      }
    } else {
      AddInput(KeyRecord(0, c, KeyUnicode), offset);
      AddInput(KeyRecord(0, c, KeyUnicode | KeyUp), offset);
    }
    // Added after the character, so the first one is due at once: a delay of 50 puts three
    // characters at 0, 50 and 100. All records of one character share an offset and go out in one
    // delivery. Without the per-character delay every offset stays 0, which lets a non-repeating
    // text run at once.
    if (text->m_DelayChar) offset += text->m_Delay;
  }
}

void THookTask::BuildTextMessages(const TCommandText* text) {
  if (text == nullptr || text->m_Text.empty()) return;
  m_Messages.reserve(text->m_Text.size());
  m_Times.reserve(text->m_Text.size());
  uint32_t offset = 0;
  for (const char16_t c : text->m_Text) {
    AddMessage(WmChar, c, 0x40000001, offset);
    if (text->m_DelayChar) offset += text->m_Delay;
  }
}

// ---- THookTaskList ----

THookTaskList::THookTaskList(TPlatform& platform, std::function<void()> refreshProcessList)
    : m_Platform(platform),
      m_RefreshProcessList(std::move(refreshProcessList)),
      m_OwnProcessId(platform.CurrentProcessId()) {
  // Both are due at the first tick.
  const uint32_t now = platform.TimeGetTime();
  // IsAfter is strict, so storing `now` itself would skip a tick within the same millisecond. At a
  // clock value of 0 this wraps to 0xFFFFFFFF and the difference is still 1.
  m_NextTick = now - 1;
  m_NextRefresh = now - 1;
  m_Platform.StartTaskTimer(*this);
  m_TimerRunning = true;
}

THookTaskList::~THookTaskList() { StopTimer(); }

void THookTaskList::AddTask(std::unique_ptr<THookTask> Task) {
  if (!Task || Task->Count() == 0) return;
  if (m_List.size() == m_List.capacity()) {
    m_List.reserve(m_List.empty() ? FirstTaskCapacity : 2 * m_List.size());
  }
  // Adds what the task holds on entry; RemoveTask and Clear take the current value off again, and
  // OnTick swaps it whenever it changes.
  m_Holds.Add(Task->HeldModifiers());
  m_List.push_back(std::move(Task));
}

void THookTaskList::RemoveTask(int32_t index) {
  THookTask& task = *m_List[static_cast<std::size_t>(index)];
  // The task's own share comes off before All() is read. Otherwise its modifiers would be among
  // the keys to keep and would stay down after it is gone.
  m_Holds.Remove(task.HeldModifiers());
  task.LetGo(m_Modifiers, m_Holds.All());
  m_List.erase(m_List.begin() + index);
}

void THookTaskList::Clear() {
  for (const auto& task : m_List) {
    // Taken off one task at a time, so a modifier that two tasks hold is still kept when the first
    // lets go and is released with the second.
    m_Holds.Remove(task->HeldModifiers());
    task->LetGo(m_Modifiers, m_Holds.All());
  }
  m_List.clear();
}

void THookTaskList::StartTask(uint32_t dwProcessID, const THookItem& Item) {
  // One-shots live on the stack: the hook path allocates only the task's arrays.
  THookTask task(m_Platform, dwProcessID, Item);
  if (task.AtOnce()) {
    task.ExecuteOnce(m_Modifiers, m_Holds.All());
    return;
  }
  // Nothing has been delivered yet; the first events go out at a later tick, timed from the
  // m_StartTick that moves along with the task.
  AddTask(std::make_unique<THookTask>(std::move(task)));
}

void THookTaskList::OnKeyUp(uint32_t dwProcessID) {
  // Runs from the end because RemoveTask shifts only later tasks, which have been visited already.
  for (int32_t i = Count() - 1; i >= 0; --i) {
    const THookTask& task = Get(i);
    const bool otherProcess = task.Mode() == 0 && task.ProcessId() != 0 && task.ProcessId() != dwProcessID;
    if (task.Repeat() == 1 || otherProcess) RemoveTask(i);
  }
}

int32_t THookTaskList::OnKeyDown(uint32_t dwProcessID, const THookItem& Item) {
  // Ends the runs that repeat while held first, so a renewed press of such an item finds no old
  // run below and may start again.
  OnKeyUp(dwProcessID);
  for (int32_t i = Count() - 1; i >= 0; --i) {
    const THookTask& task = Get(i);
    // Compares addresses only; the item behind a task's pointer is not read.
    if (task.HookItem() != &Item) continue;
    switch (task.Repeat()) {
      case 2:
        RemoveTask(i);
        return 3;
      case 0:
        return 1;
      default:
        return 0;
    }
  }
  return 0;
}

void THookTaskList::OnTick(uint32_t dwTick) {
  if (m_List.empty()) return;
  const uint32_t pid = m_Platform.ForegroundProcessId();
  // No process in front (a desktop switch, a window closing): pause.
  if (pid == 0) return;
  // With this program itself in front every task ends, whatever its send mode.
  if (pid == m_OwnProcessId) {
    Clear();
    return;
  }
  for (int32_t i = 0; i < Count();) {
    THookTask& task = *m_List[static_cast<std::size_t>(i)];
    const bool otherProcess = task.Mode() == 0 && task.ProcessId() != 0 && task.ProcessId() != pid;
    if (otherProcess) {
      RemoveTask(i);
      continue;
    }
    // Copied before OnTimer, which can change it. Besides(held) leaves the task's own modifiers
    // out of the keys to keep, so that its records can release them.
    const TModifierKeys held = task.HeldModifiers();
    const bool goesOn = task.OnTimer(dwTick, m_Modifiers, m_Holds.Besides(held));
    // Must come before RemoveTask, which takes off the task's current value: m_Holds would
    // otherwise keep the old one.
    if (task.HeldModifiers() != held) {
      m_Holds.Remove(held);
      m_Holds.Add(task.HeldModifiers());
    }
    if (goesOn) {
      // The index advances only when the task stays; after a removal the next task has moved into
      // slot i.
      ++i;
    } else {
      RemoveTask(i);
    }
  }
}

void THookTaskList::StopTimer() {
  // Makes a repeated call harmless: the destructor calls this again after an explicit stop.
  if (!m_TimerRunning) return;
  m_Platform.StopTaskTimer();
  m_TimerRunning = false;
}

void THookTaskList::OnTaskTimer() {
  const uint32_t now = m_Platform.TimeGetTime();
  // Compared on the wrapping clock: a plain unsigned comparison would stop both for
  // 49 days once the clock wraps past a scheduled time near 2^32.
  if (IsAfter(now, m_NextRefresh)) {
    if (m_RefreshProcessList) m_RefreshProcessList();
    // Since IsAfter is strict, a refresh at 5000 allows the next one at 6001 at the earliest.
    m_NextRefresh = now + RefreshInterval;
  }
  if (IsAfter(now, m_NextTick)) {
    // Runs even with no tasks in the list, and before OnTick so that deliveries start from
    // reconciled modifiers.
    m_Modifiers.Reconcile(m_Platform, m_Holds.All());
    OnTick(now);
    // A tick handled at 100 sets 101; one at 101 is not after that and is skipped, and 102 runs.
    m_NextTick = now + 1;
  }
}

void RunShortcut(TPlatform& platform, const TCommandShortcut& Shortcut) {
  platform.OpenShortcut(Shortcut.m_Application, Shortcut.m_Directory);
}

// ---- Block lists ----

void TPreventKeyList::Set(uint32_t& slot, uint32_t PreventType) {
  // Counts slots in use through the change alone: 0 to 2 adds one, 2 to 3 adds nothing, 3 to 0
  // takes one off. A write to a slot that bypasses Set has to correct m_Blocked itself, as Clear
  // does, or Any() goes wrong.
  m_Blocked += (PreventType != 0) - (slot != 0);
  slot = PreventType;
}

void TPreventKeyList::AddKey(uint32_t ScanCode, uint32_t PreventType) {
  if (ScanCode < 255) Set(m_Keys[ScanCode], PreventType);
}

bool TPreventKeyList::IsPrevent(uint32_t ScanCode, bool Keyup) {
  if (ScanCode >= 255) return false;
  uint32_t& slot = m_Keys[ScanCode];
  switch (slot) {
    case 1:
      Set(slot, 0);
      return Keyup;
    case 2:
      if (!Keyup) return true;
      Set(slot, 0);
      return false;
    case 3:
      if (Keyup) Set(slot, 0);
      return true;
    default:
      return false;
  }
}

void TPreventKeyList::Clear() {
  std::fill(std::begin(m_Keys), std::end(m_Keys), 0u);
  m_Blocked = 0;
}

namespace {

// The flag of a button's press message and of its release message; -1 for the wheels and
// anything else.
int PressFlag(uint32_t message) {
  switch (message) {
    case 0x201: return 0;
    case 0x204: return 1;
    case 0x207: return 2;
    // The message does not say which X button it is, so both share flag 3.
    case 0x20B: return 3;
    default: return -1;
  }
}
int ReleaseFlag(uint32_t message) {
  switch (message) {
    case 0x202: return 0;
    case 0x205: return 1;
    case 0x208: return 2;
    case 0x20C: return 3;
    default: return -1;
  }
}

}  // namespace

void TPreventMouseList::AddMessage(uint32_t MouseMessage) {
  const int flag = PressFlag(MouseMessage);
  if (flag >= 0) m_Mouses[flag] = 1;
}

bool TPreventMouseList::IsPrevent(uint32_t MouseMessage) {
  const int flag = ReleaseFlag(MouseMessage);
  // The flag is tested for -1 before it is used as an index.
  if (flag < 0 || m_Mouses[flag] == 0) return false;
  m_Mouses[flag] = 0;
  return true;
}

void TPreventMouseList::Clear() { std::fill(std::begin(m_Mouses), std::end(m_Mouses), uint8_t{0}); }
