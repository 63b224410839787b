/*
 * Converts between the profile index document and a plain list of identifiers, keeping their order
 * both ways.
 */
#include "persistence/XMLGroups.h"

TXMLGroupsDocument LoadGroupsDocument(std::string_view Bytes) { return TXMLGroupsDocument::Load(std::string(Bytes), "TapwellProfiles"); }

TXMLGroupsDocument NewGroupsDocument() { return TXMLGroupsDocument::New("TapwellProfiles"); }

std::optional<std::vector<TGUID>> ReadGroups(const TXMLTapwellProfilesType& Root) {
  if (Root.Version() != 1) return std::nullopt;
  std::vector<TGUID> ids;
  ids.reserve(static_cast<std::size_t>(Root.Count()));
  // A malformed identifier throws, so no partial list comes back; an empty element is kept as the
  // null identifier.
  for (int32_t i = 0; i < Root.Count(); ++i) ids.push_back(Root.Get(i));
  return ids;
}

TXMLGroupsDocument WriteGroups(const std::vector<TGUID>& IDs) {
  TXMLGroupsDocument document = NewGroupsDocument();
  TXMLTapwellProfilesType root = document.Root();
  root.SetVersion(1);
  for (const TGUID& id : IDs) root.Add(id);
  return document;
}
