#include "persistence/XMLProfile.h"

#include <algorithm>

namespace {

constexpr std::u16string_view Alphabet = u"0ABCDEFGHIJKLMNO";
constexpr std::size_t CharsPerRecord = 2 * sizeof(TInputData);
static_assert(sizeof(TInputData) == 11, "the file stores the packed 11-byte record");

bool HasInputs(int32_t Kind) { return Kind == 1 || Kind == 4; }

// The text form in any character type: two units per byte, low four bits first.
template <typename TChar>
std::basic_string<TChar> EncodeUnits(const TCommandInput& Input) {
  const std::size_t count = std::min(static_cast<std::size_t>(std::max(Input.FCount, 0)), Input.FList.size());
  const uint8_t* bytes = Input.GetBytes();
  std::basic_string<TChar> text(count * CharsPerRecord, TChar());
  for (std::size_t i = 0; i < count * sizeof(TInputData); ++i) {
    text[2 * i] = static_cast<TChar>(Alphabet[bytes[i] & 15]);
    text[2 * i + 1] = static_cast<TChar>(Alphabet[bytes[i] >> 4]);
  }
  return text;
}

// Only the low four bits of each unit count; see DecodeInputData.
template <typename TChar>
bool DecodeUnits(std::basic_string_view<TChar> Data, int32_t Count, TCommandInput& Input) {
  // Checked before anything is allocated, so a huge Count in a damaged file costs nothing.
  if (Count < 0 || Data.size() != static_cast<std::size_t>(Count) * CharsPerRecord) return false;
  uint8_t* bytes = Input.AllocItems(Count);
  for (std::size_t i = 0; i < Data.size() / 2; ++i) {
    bytes[i] = static_cast<uint8_t>((Data[2 * i + 1] & 15) << 4 | (Data[2 * i] & 15));
  }
  return true;
}

// A Data text that does not hold exactly Count records fails the whole document rather
// than dropping or cutting the item: a cut list would be written back at exit as if it
// were whole, and the events lost without a word. Failing keeps the file as it is and
// tells the user where it went wrong.
void ReadInputs(const TXMLInputsType& View, TCommandInput& Input) {
  const int32_t count = View.Count();
  const std::string_view text = View.DataText();
  // ASCII text is its own UTF-16: each byte is the unit it would become.
  const bool ascii = std::all_of(text.begin(), text.end(), [](char c) { return static_cast<uint8_t>(c) < 0x80; });
  std::size_t units = text.size();
  if (ascii ? DecodeUnits(text, count, Input) : DecodeInputData(Utf8ToUtf16(text), count, Input)) return;
  if (!ascii) units = Utf8ToUtf16(text).size();
  const pugi::xml_node dataNode = View.Node().child("Data");
  const std::ptrdiff_t offset = dataNode ? dataNode.offset_debug() : View.Node().offset_debug();
  throw EXMLDocumentError("Data: " + std::to_string(units) + " characters do not hold the " +
                              std::to_string(count) + " event records Count gives (22 characters each)",
                          offset);
}

std::unique_ptr<THookItem> ReadItem(const TXMLCommandType& View) {
  auto item = std::make_unique<THookItem>();
  item->m_Name = View.Name();
  item->m_Enabled = View.Enable();
  item->m_Repeat = View.RepeatType();
  item->m_Delay = View.RepeatDelay();
  item->m_Hotkey = TKeyUtil(View.Hotkey());
  item->m_Mode = View.Mode();
  TCommand& command = item->m_Command;
  command.m_Type = View.CommandType();
  switch (command.m_Type) {
    case 1:
    case 4:
      command.m_Input = std::make_unique<TCommandInput>();
      ReadInputs(View.Inputs(), *command.m_Input);
      break;
    case 3: {
      command.m_Text = std::make_unique<TCommandText>();
      const TXMLTextType text = View.Text();
      command.m_Text->m_DelayChar = text.DelayChar();
      command.m_Text->m_Delay = text.Delay();  // a missing Delay gives 0, not the default 100
      command.m_Text->m_Text = text.Text();
      break;
    }
    case 5: {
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

void WriteItem(const THookItem& Item, TXMLCommandType View) {
  View.SetName(Item.m_Name);
  View.SetEnable(Item.m_Enabled);
  View.SetRepeatType(Item.m_Repeat);
  View.SetRepeatDelay(Item.m_Delay);
  View.SetHotkey(Item.m_Hotkey.Value());
  View.SetMode(Item.m_Mode);
  const TCommand& command = Item.m_Command;
  View.SetCommandType(command.m_Type);
  // A kind whose payload object is missing writes the empty payload, as it reads back.
  if (HasInputs(command.m_Type)) {
    TXMLInputsType inputs = View.MakeInputs();
    inputs.SetCount(command.m_Input ? command.m_Input->FCount : 0);
    inputs.SetDataText(command.m_Input ? EncodeUnits<char>(*command.m_Input) : std::string());
  } else if (command.m_Type == 3) {
    const TCommandText empty{false, 0, {}};
    const TCommandText& payload = command.m_Text ? *command.m_Text : empty;
    TXMLTextType text = View.MakeText();
    text.SetDelayChar(payload.m_DelayChar);
    text.SetDelay(payload.m_Delay);
    text.SetText(payload.m_Text);
  } else if (command.m_Type == 5) {
    TXMLShortCutType shortCut = View.MakeShortCut();
    shortCut.SetApplication(command.m_ShortCut ? command.m_ShortCut->m_Application : std::u16string());
    shortCut.SetDirectory(command.m_ShortCut ? command.m_ShortCut->m_Directory : std::u16string());
  } else {
    View.SetCommandData(static_cast<uint32_t>(command.m_Data));
  }
}

}  // namespace

TXMLProfileDocument LoadProfileDocument(std::string_view Bytes) { return TXMLProfileDocument::Load(Bytes, "TapwellProfile"); }

TXMLProfileDocument NewProfileDocument() { return TXMLProfileDocument::New("TapwellProfile"); }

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

TXMLProfileDocument WriteProfile(const THookProfile& Profile) {
  TXMLProfileDocument document = NewProfileDocument();
  TXMLTapwellProfileType root = document.Root();
  root.SetVersion(1);
  root.SetID(Profile.m_ID);
  root.SetName(Profile.m_Name);
  for (const std::u16string& application : Profile.m_Applications) root.Application().Add(application);
  for (const auto& item : Profile.m_Items.FList) WriteItem(*item, root.CommandList().Add());
  return document;
}

std::u16string EncodeInputData(const TCommandInput& Input) { return EncodeUnits<char16_t>(Input); }

bool DecodeInputData(std::u16string_view Data, int32_t Count, TCommandInput& Input) {
  return DecodeUnits(Data, Count, Input);
}
