#pragma once
// Typed views over the elements of the language file, Lang.xml:
//   <Languages Application="..."><Language Name="en"><Item ID="OK">OK</Item>...
// The views only read; they stay valid as long as the pugixml document they point into.
// pugixml works in UTF-8; the getters convert to the program's UTF-16.
#include <cstdint>
#include <string>
#include <vector>

#include <pugixml.hpp>

// <Item ID="...">text</Item>
class TXMLItemType {
public:
  explicit TXMLItemType(pugi::xml_node node) : m_Node(node) {}

  std::u16string GetID() const;
  // The element's character data as written; a multi-line text keeps its line breaks.
  std::u16string GetText() const;

private:
  pugi::xml_node m_Node;
};

// <Language Name="..."> with its Item children.
class TXMLLanguageType {
public:
  explicit TXMLLanguageType(pugi::xml_node node);

  std::u16string GetName() const;
  int32_t GetCount() const { return static_cast<int32_t>(m_Items.size()); }
  TXMLItemType GetItem(int32_t index) const { return TXMLItemType(m_Items[static_cast<size_t>(index)]); }

private:
  pugi::xml_node m_Node;
  std::vector<pugi::xml_node> m_Items;
};

// <Languages Application="..."> with its Language children.
class TXMLLanguagesType {
public:
  explicit TXMLLanguagesType(pugi::xml_node node);

  std::u16string GetApplication() const;
  int32_t GetCount() const { return static_cast<int32_t>(m_Languages.size()); }
  TXMLLanguageType GetLanguage(int32_t index) const {
    return TXMLLanguageType(m_Languages[static_cast<size_t>(index)]);
  }

private:
  pugi::xml_node m_Node;
  std::vector<pugi::xml_node> m_Languages;
};

// Element names of the language file.
inline constexpr char LanguagesTag[] = "Languages";
inline constexpr char LanguageTag[] = "Language";
inline constexpr char ItemTag[] = "Item";
