/*
 * Builds the names, spoken texts and pictures by which macro items and their recorded events are
 * shown. The item functions build on one another: the spoken text extends the full name, which
 * wraps the base name. The event functions read one record of a TCommandInput and branch on its
 * m_Type, 0 for a key and 1 for the mouse. They share three file-level values, which InitItemTexts
 * and SetItemPictures have to fill before texts and pictures are complete.
 */
#include "resources/ItemTexts.h"

#include <charconv>
#include <cstdio>
#include <utility>
#include <vector>

#include "model/InternalError.h"
#include "model/VirtualKeyUtils.h"
#include "resources/Language.h"

namespace {

// Built at start-up and never changed afterwards.
std::u16string DisabledMark;
// Until InitItemTexts adds the unit, a time shows as the bare number. The %f is a placeholder that
// GetEventTimeString searches for; it never reaches printf.
std::u16string TimeFormat = u"%f";
TItemPictures Pictures;

constexpr uint16_t MouseMoveCode = 0x200;

std::u16string Ascii(const char* text) { return std::u16string(text, text + std::char_traits<char>::length(text)); }

// A language list's entry; a number beyond the list (a short translation, a damaged
// profile) names nothing rather than stopping the list that is being painted.
std::u16string ListEntry(std::u16string_view id, std::uintptr_t index) {
  const std::vector<std::u16string>& list = LookupList(id);
  return index < list.size() ? list[index] : std::u16string();
}

// The first Count characters; a character outside the basic plane is two units and is
// never cut in half.
std::u16string FirstCharacters(const std::u16string& text, std::size_t count) {
  std::size_t end = 0;
  for (std::size_t taken = 0; end < text.size() && taken < count; ++taken) {
    // A high surrogate with a unit after it counts as one character but advances two units. Two
    // characters of "a", an emoji and "b" move end from 0 to 1 to 3. A high surrogate at the very
    // end advances by one, so end never passes the text's size.
    const bool pair = text[end] >= 0xD800 && text[end] <= 0xDBFF && end + 1 < text.size();
    end += pair ? 2 : 1;
  }
  return text.substr(0, end);
}

// What follows the last path separator or drive colon.
std::u16string FileNamePart(const std::u16string& path) {
  const std::size_t last = path.find_last_of(u"\\:");
  // "C:\Tools\app.exe" gives "app.exe", and so does "C:app.exe"; a path that ends in a separator
  // gives an empty name.
  return last == std::u16string::npos ? path : path.substr(last + 1);
}

// Values from 0x200 up are window messages for movement and the three main buttons, while 1 to 8
// are the program's own codes for wheel directions and side buttons. Any other code throws, so a
// new one needs its case here.
TEventPicture MousePicture(uint16_t code) {
  switch (code) {
    case 0x200: return TEventPicture::MouseMove;
    case 0x201: return TEventPicture::LeftMouseDown;
    case 0x202: return TEventPicture::LeftMouseUp;
    case 0x204: return TEventPicture::RightMouseDown;
    case 0x205: return TEventPicture::RightMouseUp;
    case 0x207: return TEventPicture::MiddleMouseDown;
    case 0x208: return TEventPicture::MiddleMouseUp;
    case 1: return TEventPicture::ScrollUp;
    case 2: return TEventPicture::ScrollDown;
    case 3: return TEventPicture::ScrollLeft;
    case 4: return TEventPicture::ScrollRight;
    case 5: return TEventPicture::GoBackDown;
    case 6: return TEventPicture::GoBackUp;
    case 7: return TEventPicture::ForwardDown;
    case 8: return TEventPicture::ForwardUp;
    default: throw EUnknownType(code);
  }
}

}  // namespace

EUnknownType::EUnknownType(uint32_t Value)
    : std::runtime_error([Value] {
        // The longest text is 15 characters plus 8 hex digits and the terminator, 24 bytes in all,
        // so the buffer never truncates it.
        char text[32];
        std::snprintf(text, sizeof text, "Unknown Type:0x%x", static_cast<unsigned>(Value));
        return std::string(text);
      }()) {}

// Both texts are looked up once and kept, so the language has to be loaded before this call.
void InitItemTexts() {
  DisabledMark = u" *" + LookupText(u"Disabled");
  TimeFormat = u"%f " + LookupText(u"Seconds");
}

void SetItemPictures(const TItemPictures& Value) { Pictures = Value; }

std::u16string GetItemBaseName(const THookItem& Item) {
  const TCommand& command = Item.m_Command;
  // A name the user gave wins, and the derived one is computed only when that is empty. The mouse,
  // hotkey and media function kinds and Block bypass this helper, so their m_Name is ignored here.
  const auto nameOr = [&](auto derived) { return Item.m_Name.empty() ? derived() : Item.m_Name; };
  switch (command.m_Type) {
    case TCommandKind::SingleKey:
      return nameOr([&] { return TKeyUtil(static_cast<uint32_t>(command.m_Data)).ToString(); });
    case TCommandKind::KeySequence:
    case TCommandKind::Playback:
      return nameOr([&] { return ListEntry(u"ACTION_NAMES", KindIndex(command.m_Type)); });
    case TCommandKind::MouseFunction:
      return ListEntry(u"MOUSE_NAMES", command.m_Data);
    case TCommandKind::Text:
      return nameOr([&] { return command.m_Text ? FirstCharacters(command.m_Text->m_Text, 10) : std::u16string(); });
    case TCommandKind::Shortcut:
      return nameOr([&] {
        return command.m_ShortCut ? FileNamePart(command.m_ShortCut->m_Application) : std::u16string();
      });
    case TCommandKind::HotkeyFunction:
      return ListEntry(u"HOTKEY_NAMES", command.m_Data);
    case TCommandKind::MediaFunction:
      return ListEntry(u"FUNCTION_NAMES", command.m_Data);
    case TCommandKind::Block:
      return LookupText(u"Invalid");
  }
  // Reached only when m_Type holds a value outside the cases above.
  throw EInternalError();
}

std::u16string GetItemName(const THookItem& Item) {
  std::u16string name = GetItemBaseName(Item) + u" (" + Item.m_Hotkey.ToString() + u")";
  if (!Item.m_Enabled) name += DisabledMark;
  return name;
}

std::u16string GetItemSpokenText(const THookItem& Item) {
  return GetItemName(Item) + u", " + ListEntry(u"ACTION_NAMES", KindIndex(Item.m_Command.m_Type));
}

const TGPBitmap* GetItemImage(const THookItem& Item) {
  // Kinds holds two runs of KindCount pictures, enabled ones first: a disabled item of kind index
  // 2 reads entry 2 + KindCount.
  return Pictures.Kinds[KindIndex(Item.m_Command.m_Type) + (Item.m_Enabled ? 0 : KindCount)];
}

std::u16string GetEventName(const TCommandInput& Input, int32_t Index) {
  const TInputData& event = *Input.Get(Index);
  if (event.m_Type == 0) {
    const uint16_t scanCode = event.m_ScanCode;
    // From 255 up the scan code field holds a UTF-16 unit, which is itself the name. Below that it
    // indexes KeyNames, where extended keys start at 256: scan code 0x53 reads entry 83, or 339
    // with the extended bit, so the highest index is 510.
    if (scanCode >= 255) return std::u16string(1, static_cast<char16_t>(scanCode));
    return KeyNames[((event.m_KeyboardFlags & 1) != 0 ? 256 : 0) + scanCode];
  }
  if (event.m_Type == 1) {
    std::u16string name = ListEntry(u"MOUSE_BUTTONS", static_cast<std::uintptr_t>(event.GetButton()));
    if (event.m_Message == MouseMoveCode) {
      char point[32];
      std::snprintf(point, sizeof point, "(%d,%d)", int(event.m_Point.x), int(event.m_Point.y));
      name += Ascii(point);
    }
    return name;
  }
  return {};
}

const TGPBitmap* GetEventImage(const TCommandInput& Input, int32_t Index) {
  const TInputData& event = *Input.Get(Index);
  TEventPicture picture;
  if (event.m_Type == 0) picture = (event.m_KeyboardFlags & 2) != 0 ? TEventPicture::KeyUp : TEventPicture::KeyDown;
  else if (event.m_Type == 1) picture = MousePicture(event.m_Message);
  else throw EUnknownType(event.m_Type);
  return Pictures.Events[static_cast<std::size_t>(picture)];
}

std::u16string GetEventTimeString(const TCommandInput& Input, int32_t Index) {
  // to_chars, unlike printf, never takes the C locale's separator.
  char number[32];
  // The time is in milliseconds and read as unsigned: 1234 becomes 1.234 and prints as "1.23".
  // Even the largest 32-bit value needs only 10 characters of the buffer.
  const double seconds = static_cast<double>(uint32_t(Input.Get(Index)->m_Time)) / 1000.0;
  const char* end = std::to_chars(number, number + sizeof number, seconds, std::chars_format::fixed, 2).ptr;
  std::u16string text(static_cast<const char*>(number), end);
  if (const std::size_t point = text.find(u'.'); point != std::u16string::npos) {
    text.replace(point, 1, DecimalSeparator());
  }
  // Only the number's place is a format: a "%" in the translated unit stays as it is.
  std::u16string result = TimeFormat;
  if (const std::size_t place = result.find(u"%f"); place != std::u16string::npos) result.replace(place, 2, text);
  return result;
}

std::u16string GetEventSpokenText(const TCommandInput& Input, int32_t Index) {
  return GetEventTimeString(Input, Index) + u", " + GetEventName(Input, Index);
}
