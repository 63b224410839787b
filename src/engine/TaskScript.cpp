#include "engine/TaskScript.h"

#include <bit>
#include <cstddef>
#include <iterator>

#include "model/InternalError.h"
#include "model/ProfileDefines.h"
#include "model/VirtualKeyUtils.h"

namespace {

constexpr uint32_t WmKeyDown = 0x100;
constexpr uint32_t WmKeyUp = 0x101;
constexpr uint32_t WmChar = 0x102;
// WM_KEYFIRST to WM_KEYLAST: key, system key and character messages.
constexpr uint32_t WmKeyFirst = 0x100;
constexpr uint32_t WmKeyLast = 0x109;
constexpr uint32_t MouseMoveEvent = 0x200;

constexpr uint32_t MouseAbsolute = 0x8000;
constexpr uint32_t MouseVirtualDesk = 0x4000;

constexpr uint16_t VkShift = 0x10;
constexpr uint16_t VkControl = 0x11;
constexpr uint16_t VkAlt = 0x12;
constexpr uint16_t VkLeftWindows = 0x5B;

constexpr std::size_t FirstInputCapacity = 16;

bool IsKeyMessage(uint32_t message) { return message >= WmKeyFirst && message <= WmKeyLast; }

struct TMouseRecord {
  uint32_t flags;
  int32_t data;
};

// Mouse functions: at most four records, acting wherever the cursor is.
struct TMouseFunction {
  int count;
  TMouseRecord records[4];
};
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

// A character is typed as keys when the layout has a key for it that needs at most
// Shift, Ctrl and Alt; anything else goes as a Unicode character. Entry 0 (and any entry
// without a virtual key) names no key.
bool TypedAsKeys(char16_t c, uint16_t& entry) {
  if (c >= 128) return false;
  entry = CharVirtualKeys[c];
  return (entry & 0xF800) == 0 && (entry & 0xFF) != 0;
}

std::size_t TextInputCount(const std::u16string& text) {
  std::size_t count = 0;
  for (const char16_t c : text) {
    uint16_t entry = 0;
    count += TypedAsKeys(c, entry) ? 2 * (1 + std::popcount(static_cast<unsigned>(entry >> 8))) : 2;
  }
  return count;
}

// Absolute mouse coordinates run from 0 to 65535 across the virtual desktop.
int32_t Normalize(int32_t pixel, int32_t screenSize) {
  const int64_t span = screenSize > 1 ? screenSize - 1 : 1;
  return static_cast<int32_t>(static_cast<int64_t>(pixel) * 65535 / span);
}

// Mouse, hotkey and media functions exist only as input records: posting them as messages
// could not press system shortcuts such as Alt+F4 or the media keys, and the task would
// hold a target window but no messages. They go through the input queue as in send mode 1,
// which also keeps "target window 0 <=> records" true for every script.
bool HasMessageForm(TCommandKind kind) {
  switch (kind) {
    case TCommandKind::SingleKey:
    case TCommandKind::KeySequence:
    case TCommandKind::Text:
    case TCommandKind::Playback:
      return true;
    default:
      return false;
  }
}

// Fills one script, event by event.
class TScriptBuilder {
public:
  TScriptBuilder(TPlatform& platform, TTaskScript& script) : m_Platform(platform), m_Script(script) {}

  void SingleKey(uint32_t code);
  void SingleKeyMessages(uint32_t code);
  void MouseFunction(std::uintptr_t n);
  void EventInputs(const TCommandInput* list);
  void EventMessages(const TCommandInput* list);
  void TextInputs(const TCommandText* text);
  void TextMessages(const TCommandText* text);
  void HotkeyFunction(std::uintptr_t n);
  void MediaFunction(std::uintptr_t n);

private:
  void AddInput(const TInputRecord& record, uint32_t offset);
  void AddMouseInput(uint32_t flags, int32_t data);
  void AddKeyDown(uint16_t vk);
  void AddKeyPress(uint16_t vk);
  void ReleaseKeys();
  void AddMessage(uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam, uint32_t offset);

  TPlatform& m_Platform;
  TTaskScript& m_Script;
};

void TScriptBuilder::AddInput(const TInputRecord& record, uint32_t offset) {
  const std::size_t count = static_cast<std::size_t>(m_Script.Count);
  if (count == m_Script.Inputs.capacity()) {
    const std::size_t capacity = count == 0 ? FirstInputCapacity : 2 * count;
    m_Script.Inputs.reserve(capacity);
    m_Script.Times.reserve(capacity);
  }
  m_Script.Inputs.push_back(record);
  m_Script.Times.push_back(offset);
  ++m_Script.Count;
}

void TScriptBuilder::AddMouseInput(uint32_t flags, int32_t data) {
  TInputRecord record;
  record.type = TInputRecord::Mouse;
  record.dwFlags = flags;
  record.mouseData = data;
  AddInput(record, 0);
}

void TScriptBuilder::AddKeyDown(uint16_t vk) { AddInput(VirtualKeyRecord(vk), 0); }

void TScriptBuilder::AddKeyPress(uint16_t vk) {
  AddKeyDown(vk);
  AddInput(VirtualKeyRecord(vk, TInputRecord::KeyUp), 0);
}

void TScriptBuilder::ReleaseKeys() {
  for (int32_t i = m_Script.Count - 1; i >= 0; --i) {
    // A copy: appending may move the storage.
    TInputRecord release = m_Script.Inputs[static_cast<std::size_t>(i)];
    if (release.type != TInputRecord::Keyboard) continue;
    release.dwFlags |= TInputRecord::KeyUp;
    AddInput(release, 0);
  }
}

void TScriptBuilder::AddMessage(uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam, uint32_t offset) {
  m_Script.Messages.push_back({msg, wParam, lParam});
  m_Script.Times.push_back(offset);
  ++m_Script.Count;
}

void TScriptBuilder::SingleKey(uint32_t code) {
  const TKeyUtil key(code);
  // The left Windows key stands for either: the code does not say which one was held.
  if (key.InShift()) AddKeyDown(VkShift);
  if (key.InControl()) AddKeyDown(VkControl);
  if (key.InAlt()) AddKeyDown(VkAlt);
  if (key.InWindow()) AddKeyDown(VkLeftWindows);
  AddInput(KeyRecord(static_cast<uint16_t>(key.VirtualKey()), static_cast<uint16_t>(key.ScanCode()),
                     key.IsExtendedKey() ? TInputRecord::KeyExtended : 0),
           0);
  ReleaseKeys();
}

void TScriptBuilder::SingleKeyMessages(uint32_t code) {
  const TKeyUtil key(code);
  const uint32_t scan = key.ScanCode() << 16;
  m_Script.Messages.reserve(2);
  m_Script.Times.reserve(2);
  AddMessage(WmKeyDown, key.VirtualKey(), static_cast<std::intptr_t>(scan + 1), 0);
  AddMessage(WmKeyUp, key.VirtualKey(), static_cast<std::intptr_t>(scan + 0xC0000001u), 0);
}

void TScriptBuilder::MouseFunction(std::uintptr_t n) {
  if (n >= std::size(MouseFunctions)) return;
  const TMouseFunction& function = MouseFunctions[n];
  for (int i = 0; i < function.count; ++i) AddMouseInput(function.records[i].flags, function.records[i].data);
}

void TScriptBuilder::HotkeyFunction(std::uintptr_t n) {
  if (n >= std::size(HotkeyFunctions)) return;
  const THotkeyFunction& function = HotkeyFunctions[n];
  for (const uint16_t vk : function.keys) {
    if (vk != 0) AddKeyDown(vk);
  }
  if (function.mouse.flags != 0) AddMouseInput(function.mouse.flags, function.mouse.data);
  ReleaseKeys();
}

void TScriptBuilder::MediaFunction(std::uintptr_t n) {
  if (n >= std::size(MediaKeys)) return;
  AddKeyPress(MediaKeys[n]);
}

void TScriptBuilder::EventInputs(const TCommandInput* list) {
  if (list == nullptr || list->FCount <= 0) return;
  const auto count = static_cast<std::size_t>(list->FCount);
  m_Script.Inputs.resize(count);
  m_Script.Times.resize(count);
  TScreenArea screen{};
  bool haveScreen = false;
  for (std::size_t i = 0; i < count; ++i) {
    const TInputData& event = list->FList[i];
    TInputRecord& record = m_Script.Inputs[i];
    if (event.m_Type == 0) {
      // Only the extended and key-up bits: the others would make the record a Unicode
      // character or a scan code the user never recorded.
      record = KeyRecord(event.m_VirtualKey, event.m_ScanCode, event.m_KeyboardFlags & KnownKeyboardFlags);
    } else if (event.m_Type == 1) {
      record.dwFlags = event.GetMouseEvent();
      record.mouseData = event.GetMouseData();
      if (event.m_Message == MouseMoveEvent) {
        if (!haveScreen) {
          screen = m_Platform.VirtualScreen();
          haveScreen = true;
        }
        // Recorded in screen coordinates of the whole desktop, so a move lands on the
        // monitor it was recorded on, left of or above the primary one included.
        const TPoint point = event.m_Point;
        record.dx = Normalize(point.X - screen.Left, screen.Width);
        record.dy = Normalize(point.Y - screen.Top, screen.Height);
        record.dwFlags |= MouseAbsolute | MouseVirtualDesk;
      }
    }
    // Any other type stays an all-zero mouse record, which moves and clicks nothing.
    m_Script.Times[i] = event.m_Time;
  }
  m_Script.Count = list->FCount;
}

void TScriptBuilder::EventMessages(const TCommandInput* list) {
  if (list == nullptr || list->FCount <= 0) return;
  const auto count = static_cast<std::size_t>(list->FCount);
  m_Script.Messages.resize(count);
  m_Script.Times.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    const TInputData& event = list->FList[i];
    TInputMessage& message = m_Script.Messages[i];
    if (event.m_Type == 0) {
      // Recorded keys carry no message of their own; a stored one is posted only when it
      // is a key or character message, never one that would close or command the window.
      message.Msg = IsKeyMessage(event.m_Message) ? event.m_Message
                                                  : ((event.m_KeyboardFlags & TInputRecord::KeyUp) ? WmKeyUp : WmKeyDown);
      message.wParam = event.m_VirtualKey;
      message.lParam = static_cast<std::intptr_t>(event.GetKeyParam());
    } else if (event.m_Type == 1) {
      message.Msg = event.GetMouseMessage();
      message.wParam = event.GetMouseParam();
      message.lParam = static_cast<std::intptr_t>(event.GetMousePoint(m_Platform, m_Script.TargetWindow));
    }
    m_Script.Times[i] = event.m_Time;
  }
  m_Script.Count = list->FCount;
}

void TScriptBuilder::TextInputs(const TCommandText* text) {
  if (text == nullptr || text->m_Text.empty()) return;
  // Counted first, so that the one allocation of each array holds the whole text.
  const std::size_t total = TextInputCount(text->m_Text);
  m_Script.Inputs.reserve(total);
  m_Script.Times.reserve(total);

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
      AddInput(VirtualKeyRecord(vk, TInputRecord::KeyUp), offset);
      for (int bit = 2; bit >= 0; --bit) {
        if (shiftState & (1u << bit)) AddInput(VirtualKeyRecord(Modifiers[bit], TInputRecord::KeyUp), offset);
      }
    } else {
      AddInput(KeyRecord(0, c, TInputRecord::KeyUnicode), offset);
      AddInput(KeyRecord(0, c, TInputRecord::KeyUnicode | TInputRecord::KeyUp), offset);
    }
    if (text->m_DelayChar) offset += text->m_Delay;
  }
}

void TScriptBuilder::TextMessages(const TCommandText* text) {
  if (text == nullptr || text->m_Text.empty()) return;
  m_Script.Messages.reserve(text->m_Text.size());
  m_Script.Times.reserve(text->m_Text.size());
  uint32_t offset = 0;
  for (const char16_t c : text->m_Text) {
    AddMessage(WmChar, c, 0x40000001, offset);
    if (text->m_DelayChar) offset += text->m_Delay;
  }
}

}  // namespace

TInputRecord VirtualKeyRecord(uint16_t vk, uint32_t flags) {
  return KeyRecord(vk, VirtualKeyScanCodes[vk & 0xFF], flags);
}

TTaskScript BuildTaskScript(TPlatform& platform, const THookItem& Item) {
  const TCommand& command = Item.m_Command;
  const TCommandKind kind = command.m_Type;
  if (kind == TCommandKind::Shortcut || kind == TCommandKind::Block) throw EInternalError();

  TTaskScript script;
  if (Item.m_Mode == TSendMode::WindowMessages && HasMessageForm(kind)) {
    script.TargetWindow = platform.ForegroundFocusWindow();
  }
  const bool messages = script.TargetWindow != 0;
  TScriptBuilder build(platform, script);
  switch (kind) {
    case TCommandKind::SingleKey:
      if (messages) build.SingleKeyMessages(static_cast<uint32_t>(command.m_Data));
      else build.SingleKey(static_cast<uint32_t>(command.m_Data));
      break;
    case TCommandKind::KeySequence:
    case TCommandKind::Playback:
      if (messages) build.EventMessages(command.m_Input.get());
      else build.EventInputs(command.m_Input.get());
      break;
    case TCommandKind::MouseFunction:
      build.MouseFunction(command.m_Data);
      break;
    case TCommandKind::Text:
      if (messages) build.TextMessages(command.m_Text.get());
      else build.TextInputs(command.m_Text.get());
      break;
    case TCommandKind::HotkeyFunction:
      build.HotkeyFunction(command.m_Data);
      break;
    case TCommandKind::MediaFunction:
      build.MediaFunction(command.m_Data);
      break;
    case TCommandKind::Shortcut:
    case TCommandKind::Block:
      break;
  }
  return script;
}
