#pragma once
// The profile document: one XML file per profile, root <TapwellProfile version="1">.
//
//   <TapwellProfile version="1">
//     <ID>{…}</ID> <Name>…</Name>
//     <Application>…</Application>…          one per bound program, in list order
//     <Command>…</Command>…                  one per item, in list order
//   </TapwellProfile>
//
// A <Command> holds Name, Enable, RepeatType, RepeatDelay, Hotkey, Mode, CommandType and
// then exactly one payload chosen by CommandType: <Inputs> (1, 4), <Text> (3), <ShortCut>
// (5) or <CommandData> (every other kind).
//
// Exported and imported profiles are files of this same form.
#include <memory>
#include <string>
#include <string_view>

#include "model/ProfileDefines.h"
#include "persistence/XMLNode.h"

// <Inputs>: a recorded event list, Count records encoded in Data.
class TXMLInputsType : public TXMLNode {
public:
  using TXMLNode::TXMLNode;
  int32_t Count() const { return ReadChild<int32_t>("Count"); }
  // The same text as it stands in the document (UTF-8): event lists are long and their
  // alphabet is ASCII, so they need not pass through UTF-16.
  std::string_view DataText() const { return FNode.child("Data").text().get(); }
};

// <Text>: text typing.
class TXMLTextType : public TXMLNode {
public:
  using TXMLNode::TXMLNode;
  bool DelayChar() const { return ReadChild<bool>("DelayChar"); }
  uint32_t Delay() const { return ReadChild<uint32_t>("Delay"); }
  std::u16string Text() const { return ReadChild<std::u16string>("Text"); }
};

// <ShortCut>: what to open and its working folder.
class TXMLShortCutType : public TXMLNode {
public:
  using TXMLNode::TXMLNode;
  std::u16string Application() const { return ReadChild<std::u16string>("Application"); }
  std::u16string Directory() const { return ReadChild<std::u16string>("Directory"); }
};

// <Command>: one hotkey item. The payload views read as empty when their element is
// missing.
class TXMLCommandType : public TXMLNode {
public:
  using TXMLNode::TXMLNode;
  std::u16string Name() const { return ReadChild<std::u16string>("Name"); }
  bool Enable() const { return ReadChild<bool>("Enable"); }
  int32_t RepeatType() const { return ReadChild<int32_t>("RepeatType"); }
  int32_t RepeatDelay() const { return ReadChild<int32_t>("RepeatDelay"); }
  uint32_t Hotkey() const { return ReadChild<uint32_t>("Hotkey"); }
  int32_t Mode() const { return ReadChild<int32_t>("Mode"); }
  int32_t CommandType() const { return ReadChild<int32_t>("CommandType"); }
  uint32_t CommandData() const { return ReadChild<uint32_t>("CommandData"); }

  TXMLInputsType Inputs() const { return TXMLInputsType(FNode.child("Inputs")); }
  TXMLTextType Text() const { return TXMLTextType(FNode.child("Text")); }
  TXMLShortCutType ShortCut() const { return TXMLShortCutType(FNode.child("ShortCut")); }
};

// The <Command> children of the root.
class TXMLCommandTypeList : public TXMLNodeCollection {
public:
  explicit TXMLCommandTypeList(pugi::xml_node Root) : TXMLNodeCollection(Root, "Command") {}
  TXMLCommandType Get(int32_t Index) const { return TXMLCommandType(ItemNode(Index)); }
};

// The <Application> children of the root.
class TXMLApplicationList : public TXMLNodeCollection {
public:
  explicit TXMLApplicationList(pugi::xml_node Root) : TXMLNodeCollection(Root, "Application") {}
  std::u16string Get(int32_t Index) const {
    const pugi::xml_node item = ItemNode(Index);
    return ReadXMLValue<std::u16string>(item.text().get(), FItemName, item.offset_debug());
  }
};

// <TapwellProfile>, the root.
class TXMLTapwellProfileType : public TXMLNode {
public:
  explicit TXMLTapwellProfileType(pugi::xml_node Root)
      : TXMLNode(Root), FApplication(Root), FCommandList(Root) {}
  int32_t Version() const { return ReadAttribute<int32_t>("version"); }
  TGUID ID() const { return ReadChild<TGUID>("ID"); }
  std::u16string Name() const { return ReadChild<std::u16string>("Name"); }

  const TXMLApplicationList& Application() const { return FApplication; }
  const TXMLCommandTypeList& CommandList() const { return FCommandList; }
  int32_t Count() const { return FCommandList.Count(); }
  TXMLCommandType Command(int32_t Index) const { return FCommandList.Get(Index); }

private:
  TXMLApplicationList FApplication;
  TXMLCommandTypeList FCommandList;
};

using TXMLProfileDocument = TXMLDocument<TXMLTapwellProfileType>;

// The document in Bytes (the file's content; the store reads files through TFileSystem),
// parsed in place (see TXMLDocument::Load). Throws EXMLDocumentError when it is not
// well-formed or its root is not <TapwellProfile>.
TXMLProfileDocument LoadProfileDocument(std::string Bytes);

// A new profile read from the document, without its icon; null when the root's version
// does not read as 1. Throws EXMLDocumentError for a value not in its form or an event
// list whose Data does not hold Count records.
std::unique_ptr<THookProfile> ReadProfile(const TXMLTapwellProfileType& Root);
// The text of the profile's document (its icon is never stored).
std::string WriteProfile(const THookProfile& Profile);

// The text form of an event list: two characters per byte of the packed records, low four
// bits first, from the alphabet "0ABCDEFGHIJKLMNO" (22 characters per record).
std::u16string EncodeInputData(const TCommandInput& Input);
// Fills Input with Count records decoded from Data; only the low four bits of each UTF-16
// unit count. False, with Input untouched, unless Count >= 0 and Data holds exactly
// 22 × Count units.
bool DecodeInputData(std::u16string_view Data, int32_t Count, TCommandInput& Input);
