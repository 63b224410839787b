#pragma once
// The profile index Groups.xml: root <TapwellProfiles version="1"> holding one <ID> per
// profile, in the order of the profile list. Names and items live in the profile
// documents; the index holds identifiers only.
#include <optional>
#include <string_view>
#include <vector>

#include "model/ProfileDefines.h"
#include "persistence/XMLNode.h"

// <TapwellProfiles>: the root is itself the collection of <ID> items.
class TXMLTapwellProfilesType : public TXMLNodeCollection {
public:
  explicit TXMLTapwellProfilesType(pugi::xml_node Root) : TXMLNodeCollection(Root, "ID") {}
  int32_t Version() const { return ReadAttribute<int32_t>("version"); }
  void SetVersion(int32_t Value) { WriteAttribute("version", Value); }
  TGUID Get(int32_t Index) const {
    const pugi::xml_node item = ItemNode(Index);
    return ReadXMLValue<TGUID>(item.text().get(), FItemName, item.offset_debug());
  }
  void Add(const TGUID& Value) { AddNode().text().set(FormatGUID(Value).c_str()); }
  void Insert(int32_t Index, const TGUID& Value) { InsertNode(Index).text().set(FormatGUID(Value).c_str()); }
};

using TXMLGroupsDocument = TXMLDocument<TXMLTapwellProfilesType>;

// The document in Bytes (the file's content). Throws EXMLDocumentError when it is not
// well-formed or its root is not <TapwellProfiles>.
TXMLGroupsDocument LoadGroupsDocument(std::string_view Bytes);
// The declaration and an empty <TapwellProfiles> root.
TXMLGroupsDocument NewGroupsDocument();

// The identifiers in document order; nothing when the version does not read as 1. Throws
// EXMLDocumentError for an <ID> not in the braced form.
std::optional<std::vector<TGUID>> ReadGroups(const TXMLTapwellProfilesType& Root);
// A new index document listing IDs in this order.
TXMLGroupsDocument WriteGroups(const std::vector<TGUID>& IDs);
