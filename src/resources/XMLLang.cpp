/*
 * Reads the language file's elements through pugixml nodes: matching children are collected once
 * at construction, while attributes and texts are converted to UTF-16 anew on each call.
 */
#include "resources/XMLLang.h"

#include "platform/FileSystem.h"

namespace {

// Keeps document order and gives the views a count and access by index, which a chain of siblings
// does not offer directly.
std::vector<pugi::xml_node> Children(pugi::xml_node node, const char* tag) {
  std::vector<pugi::xml_node> children;
  for (pugi::xml_node child : node.children(tag)) children.push_back(child);
  return children;
}

}  // namespace

// A missing attribute reads as an empty string, not as an error.
std::u16string TXMLItemType::GetID() const { return Utf8ToUtf16(m_Node.attribute("ID").value()); }

std::u16string TXMLItemType::GetText() const {
  // A text may come in several pieces (plain text and CDATA sections); all of it counts.
  std::string text;
  for (pugi::xml_node child : m_Node.children()) {
    if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) text += child.value();
  }
  return Utf8ToUtf16(text);
}

TXMLLanguageType::TXMLLanguageType(pugi::xml_node node) : m_Node(node), m_Items(Children(node, ItemTag)) {}

std::u16string TXMLLanguageType::GetName() const { return Utf8ToUtf16(m_Node.attribute("Name").value()); }

TXMLLanguagesType::TXMLLanguagesType(pugi::xml_node node)
    : m_Node(node), m_Languages(Children(node, LanguageTag)) {}

std::u16string TXMLLanguagesType::GetApplication() const {
  return Utf8ToUtf16(m_Node.attribute("Application").value());
}
