#include "persistence/XMLProfile.h"

#include <algorithm>

namespace {

// The alphabet "0ABCDEFGHIJKLMNO", computed rather than looked up so that the encoding
// loop vectorises.
constexpr uint8_t Digit(unsigned Value) { return Value == 0 ? '0' : static_cast<uint8_t>('@' + Value); }
constexpr std::size_t CharsPerRecord = 2 * sizeof(TInputData);
static_assert(sizeof(TInputData) == 11, "the file stores the packed 11-byte record");

bool HasInputs(TCommandKind Kind) { return Kind == TCommandKind::KeySequence || Kind == TCommandKind::Playback; }

// The records the text form holds: FCount, within what the list has.
std::size_t EncodedRecords(const TCommandInput& Input) {
  return std::min(static_cast<std::size_t>(std::max(Input.FCount, 0)), Input.FList.size());
}

// The text form in any character type, written at Out: two units per byte, low four bits
// first.
template <typename TChar>
void EncodeUnits(const TCommandInput& Input, TChar* Out) {
  const uint8_t* bytes = Input.GetBytes();
  const std::size_t size = EncodedRecords(Input) * sizeof(TInputData);
  for (std::size_t i = 0; i < size; ++i) {
    Out[2 * i] = static_cast<TChar>(Digit(bytes[i] & 15u));
    Out[2 * i + 1] = static_cast<TChar>(Digit(bytes[i] >> 4u));
  }
}

// Only the low four bits of each unit count; see DecodeInputData. Every unit of Data,
// ORed together, goes to AllUnits: it tells in the same pass whether the text was ASCII.
template <typename TChar>
bool DecodeUnits(std::basic_string_view<TChar> Data, int32_t Count, TCommandInput& Input, TChar& AllUnits) {
  // Checked before anything is allocated, so a huge Count in a damaged file costs nothing.
  if (Count < 0 || Data.size() != static_cast<std::size_t>(Count) * CharsPerRecord) return false;
  uint8_t* bytes = Input.AllocItems(Count);
  const TChar* units = Data.data();
  TChar all = 0;
  for (std::size_t i = 0; i < Data.size() / 2; ++i) {
    all |= units[2 * i] | units[2 * i + 1];
    bytes[i] = static_cast<uint8_t>((units[2 * i + 1] & 15) << 4 | (units[2 * i] & 15));
  }
  AllUnits = all;
  return true;
}

// Where a child element is, for an error message: the child, or View itself when the
// child is missing.
std::ptrdiff_t OffsetOf(const TXMLNode& View, const char* Element) {
  const pugi::xml_node child = View.Node().child(Element);
  return child ? child.offset_debug() : View.Node().offset_debug();
}

// A Data text that does not hold exactly Count records fails the whole document rather
// than dropping or cutting the item: a cut list would be written back at exit as if it
// were whole, and the events lost without a word. Failing keeps the file as it is and
// tells the user where it went wrong.
void ReadInputs(const TXMLInputsType& View, TCommandInput& Input) {
  const int32_t count = View.Count();
  if (count > MaxRecordedEvents) {
    throw EXMLDocumentError("Count: " + std::to_string(count) + " events, more than the " +
                                std::to_string(MaxRecordedEvents) + " a recording holds",
                            OffsetOf(View, "Count"));
  }
  const std::string_view text = View.DataText();
  // ASCII text is its own UTF-16, each byte the unit it would become, so it is decoded as
  // it stands; any other text is decoded again from its UTF-16.
  char all = 0;
  if (DecodeUnits(text, count, Input, all) && static_cast<uint8_t>(all) < 0x80) return;
  const std::u16string units = Utf8ToUtf16(text);
  if (DecodeInputData(units, count, Input)) return;
  throw EXMLDocumentError("Data: " + std::to_string(units.size()) + " characters do not hold the " +
                              std::to_string(count) + " event records Count gives (22 characters each)",
                          OffsetOf(View, "Data"));
}

// What in an event a task could not send: a type, mouse event code or keyboard flag of a
// later version. Empty when the event is one Tapwell knows.
std::string UnknownPartOf(const TInputData& Event) {
  if (Event.m_Type == 0) {
    const unsigned flags = Event.m_KeyboardFlags;
    return (flags & ~unsigned{KnownKeyboardFlags}) == 0 ? std::string() : "keyboard flags " + std::to_string(flags);
  }
  if (Event.m_Type == 1) {
    const uint16_t code = Event.m_Message;
    return IsKnownMouseEvent(code) ? std::string() : "mouse event code " + std::to_string(code);
  }
  return "event type " + std::to_string(Event.m_Type);
}

// Such an event is refused when read, like a command kind of a later version, so that no
// task meets it and no save drops it.
void CheckEvents(const TCommandInput& Input, const TXMLInputsType& View) {
  for (std::size_t i = 0; i < Input.FList.size(); ++i) {
    const std::string unknown = UnknownPartOf(Input.FList[i]);
    if (unknown.empty()) continue;
    throw EXMLUnknownValue("Data: event " + std::to_string(i + 1) + " has " + unknown + ", not a value Tapwell knows",
                           OffsetOf(View, "Data"));
  }
}

// The value a number of the file stands for; a number outside the set is refused.
template <typename TKind>
TKind Known(std::optional<TKind> (*FromFile)(int32_t), int32_t Number, const TXMLCommandType& View,
            const char* Element) {
  if (const std::optional<TKind> value = FromFile(Number)) return *value;
  throw EXMLUnknownValue(std::string(Element) + ": " + std::to_string(Number) + " is not a value Tapwell knows",
                         OffsetOf(View, Element));
}

std::unique_ptr<THookItem> ReadItem(const TXMLCommandType& View) {
  auto item = std::make_unique<THookItem>();
  item->m_Name = View.Name();
  item->m_Enabled = View.Enable();
  item->m_Repeat = Known(RepeatFromFile, View.RepeatType(), View, "RepeatType");
  item->m_Delay = View.RepeatDelay();
  item->m_Hotkey = TKeyUtil(View.Hotkey());
  item->m_Mode = Known(SendModeFromFile, View.Mode(), View, "Mode");
  TCommand& command = item->m_Command;
  command.m_Type = Known(CommandKindFromFile, View.CommandType(), View, "CommandType");
  switch (command.m_Type) {
    case TCommandKind::KeySequence:
    case TCommandKind::Playback:
      command.m_Input = std::make_unique<TCommandInput>();
      ReadInputs(View.Inputs(), *command.m_Input);
      CheckEvents(*command.m_Input, View.Inputs());
      break;
    case TCommandKind::Text: {
      command.m_Text = std::make_unique<TCommandText>();
      const TXMLTextType text = View.Text();
      command.m_Text->m_DelayChar = text.DelayChar();
      command.m_Text->m_Delay = text.Delay();  // a missing Delay gives 0, not the default 100
      command.m_Text->m_Text = text.Text();
      break;
    }
    case TCommandKind::Shortcut: {
      command.m_ShortCut = std::make_unique<TCommandShortcut>();
      const TXMLShortCutType shortCut = View.ShortCut();
      command.m_ShortCut->m_Application = shortCut.Application();
      command.m_ShortCut->m_Directory = shortCut.Directory();
      break;
    }
    default:
      command.m_Data = View.CommandData();  // the 32 bits, zero-extended
      break;
  }
  return item;
}

// A rough length of the document, so that its text is rarely moved while it grows.
std::size_t ExpectedSize(const THookProfile& Profile) {
  std::size_t size = 512 + 64 * Profile.m_Applications.size();
  for (const auto& item : Profile.m_Items.FList) {
    size += 512;
    if (item->m_Command.m_Input) size += EncodedRecords(*item->m_Command.m_Input) * CharsPerRecord;
  }
  return size;
}

void WriteInputs(const TCommandInput* Input, TXMLWriter& Writer) {
  Writer.Open("Inputs");
  Writer.Element("Count", Input ? Input->FCount : 0);
  const std::size_t records = Input ? EncodedRecords(*Input) : 0;
  char* text = Writer.ElementOfSize("Data", records * CharsPerRecord);
  if (Input) EncodeUnits(*Input, text);
  Writer.Close("Inputs");
}

void WriteItem(const THookItem& Item, TXMLWriter& Writer) {
  Writer.Open("Command");
  Writer.Element("Name", Item.m_Name);
  Writer.Element("Enable", Item.m_Enabled);
  Writer.Element("RepeatType", FileValue(Item.m_Repeat));
  Writer.Element("RepeatDelay", Item.m_Delay);
  Writer.Element("Hotkey", Item.m_Hotkey.Value());
  Writer.Element("Mode", FileValue(Item.m_Mode));
  const TCommand& command = Item.m_Command;
  Writer.Element("CommandType", FileValue(command.m_Type));
  // A kind whose payload object is missing writes the empty payload, as it reads back.
  if (HasInputs(command.m_Type)) {
    WriteInputs(command.m_Input.get(), Writer);
  } else if (command.m_Type == TCommandKind::Text) {
    const TCommandText empty{false, 0, {}};
    const TCommandText& payload = command.m_Text ? *command.m_Text : empty;
    Writer.Open("Text");
    Writer.Element("DelayChar", payload.m_DelayChar);
    Writer.Element("Delay", payload.m_Delay);
    Writer.Element("Text", payload.m_Text);
    Writer.Close("Text");
  } else if (command.m_Type == TCommandKind::Shortcut) {
    Writer.Open("ShortCut");
    Writer.Element("Application", command.m_ShortCut ? command.m_ShortCut->m_Application : std::u16string());
    Writer.Element("Directory", command.m_ShortCut ? command.m_ShortCut->m_Directory : std::u16string());
    Writer.Close("ShortCut");
  } else {
    Writer.Element("CommandData", static_cast<uint32_t>(command.m_Data));
  }
  Writer.Close("Command");
}

}  // namespace

TXMLProfileDocument LoadProfileDocument(std::string Bytes) {
  return TXMLProfileDocument::Load(std::move(Bytes), "TapwellProfile");
}

std::unique_ptr<THookProfile> ReadProfile(const TXMLTapwellProfileType& Root) {
  if (Root.Version() != 1) return nullptr;
  auto profile = std::make_unique<THookProfile>();
  profile->m_ID = Root.ID();
  profile->m_Name = Root.Name();
  const TXMLApplicationList& applications = Root.Application();
  for (int32_t i = 0; i < applications.Count(); ++i) profile->m_Applications.push_back(applications.Get(i));
  profile->RebuildFileNames();
  for (int32_t i = 0; i < Root.Count(); ++i) profile->m_Items.Add(ReadItem(Root.Command(i)));
  return profile;
}

std::string WriteProfile(const THookProfile& Profile) {
  TXMLWriter writer("TapwellProfile", 1, ExpectedSize(Profile));
  writer.Element("ID", Profile.m_ID);
  writer.Element("Name", Profile.m_Name);
  for (const std::u16string& application : Profile.m_Applications) writer.Element("Application", application);
  for (const auto& item : Profile.m_Items.FList) WriteItem(*item, writer);
  return std::move(writer).Finish();
}

std::u16string EncodeInputData(const TCommandInput& Input) {
  std::u16string text(EncodedRecords(Input) * CharsPerRecord, u'\0');
  EncodeUnits(Input, text.data());
  return text;
}

bool DecodeInputData(std::u16string_view Data, int32_t Count, TCommandInput& Input) {
  char16_t all = 0;
  return DecodeUnits(Data, Count, Input, all);
}
