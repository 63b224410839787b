#pragma once
// What the program's XML documents share: the typed-view base classes over pugixml
// elements, the value forms, loading and saving a document, and the reader's error.
//
// Value forms: an integer is signed 32-bit decimal (an unsigned 32-bit code is written as
// the signed number of the same bits), a boolean "true"/"false" (read in any letter case),
// an identifier a braced GUID with upper-case digits (read in either case). A missing or
// empty element reads as 0, false, the null identifier or the empty text; a value that is
// present but not in its form makes the reader fail.
//
// Reading finds a child element by name and the first one of that name counts; writing
// creates a missing child at the end of its parent, so the written order is the order of
// the write calls.
//
// pugixml runs in its UTF-8 mode; text becomes UTF-16 at the accessors.
#include <pugixml.hpp>

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "model/ProfileDefines.h"
#include "platform/FileSystem.h"

// A document that is not what it must be: not well-formed XML, another root element, or a
// value not in its form. Offset is the byte position in the document's text where the
// reader found the fault, or -1 when unknown.
class EXMLDocumentError : public std::runtime_error {
public:
  EXMLDocumentError(const std::string& Message, std::ptrdiff_t Offset)
      : std::runtime_error(Message), FOffset(Offset) {}
  std::ptrdiff_t Offset() const { return FOffset; }

private:
  std::ptrdiff_t FOffset;
};

// A well-formed document holding a value outside what this program knows (a command kind,
// an event type, …): most likely written by a later version, so it is treated like a file
// of another version rather than as a damaged one.
class EXMLUnknownValue : public EXMLDocumentError {
public:
  using EXMLDocumentError::EXMLDocumentError;
};

// The message for the user: the reader's text and, when known, where in Bytes (the
// document's text) it happened, as "… (line 3, column 7)".
inline std::u16string DescribeXMLError(const EXMLDocumentError& Error, std::string_view Bytes) {
  std::string text = Error.what();
  const std::ptrdiff_t offset = Error.Offset();
  if (offset >= 0 && static_cast<std::size_t>(offset) <= Bytes.size()) {
    const std::string_view before = Bytes.substr(0, static_cast<std::size_t>(offset));
    std::size_t lineStart = before.rfind('\n') + 1;  // npos + 1 == 0
    if (lineStart == 0 && before.starts_with("\xEF\xBB\xBF")) lineStart = 3;  // a byte-order mark is no column
    std::size_t line = 1, column = 1;
    for (const char c : before) line += c == '\n';
    // Columns count characters, not bytes: UTF-8 continuation bytes are skipped.
    for (const char c : before.substr(lineStart)) column += (static_cast<uint8_t>(c) & 0xC0) != 0x80;
    text += " (line " + std::to_string(line) + ", column " + std::to_string(column) + ")";
  }
  return Utf8ToUtf16(text);
}

// ---- Identifiers ----

// "{6A610EA2-F13B-4F3A-95AA-78B8CB20F7EF}"
inline std::string FormatGUID(const TGUID& ID) {
  char text[39];
  std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", ID.Data1, ID.Data2,
                ID.Data3, ID.Data4[0], ID.Data4[1], ID.Data4[2], ID.Data4[3], ID.Data4[4], ID.Data4[5],
                ID.Data4[6], ID.Data4[7]);
  return text;
}

// The braced form only, hexadecimal digits in either case.
inline bool ParseGUID(std::string_view Text, TGUID& ID) {
  if (Text.size() != 38 || Text.front() != '{' || Text.back() != '}') return false;
  uint8_t bytes[16] = {};
  std::size_t count = 0;
  for (std::size_t i = 1; i < 37; ++i) {
    if (i == 9 || i == 14 || i == 19 || i == 24) {
      if (Text[i] != '-') return false;
      continue;
    }
    const char c = Text[i];
    uint8_t digit;
    if (c >= '0' && c <= '9') digit = static_cast<uint8_t>(c - '0');
    else if (c >= 'A' && c <= 'F') digit = static_cast<uint8_t>(c - 'A' + 10);
    else if (c >= 'a' && c <= 'f') digit = static_cast<uint8_t>(c - 'a' + 10);
    else return false;
    bytes[count / 2] = static_cast<uint8_t>((count % 2 == 0) ? digit << 4 : (bytes[count / 2] | digit));
    ++count;
  }
  ID.Data1 = static_cast<uint32_t>(bytes[0]) << 24 | static_cast<uint32_t>(bytes[1]) << 16 |
             static_cast<uint32_t>(bytes[2]) << 8 | bytes[3];
  ID.Data2 = static_cast<uint16_t>(bytes[4] << 8 | bytes[5]);
  ID.Data3 = static_cast<uint16_t>(bytes[6] << 8 | bytes[7]);
  std::memcpy(ID.Data4, bytes + 8, 8);
  return true;
}

// ---- Value forms ----

// One specialisation per form: its name for messages, how to parse text that is present
// (surrounding white space already removed), and how to write a value.
template <typename T>
struct TXMLForm;

template <>
struct TXMLForm<int32_t> {
  static constexpr const char* Name = "a signed 32-bit decimal integer";
  static bool Parse(std::string_view text, int32_t& value) {
    if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
  }
  static std::string Format(int32_t value) { return std::to_string(value); }
};

// Unsigned 32-bit codes travel through the signed form: the top bit becomes the sign.
template <>
struct TXMLForm<uint32_t> {
  static constexpr const char* Name = TXMLForm<int32_t>::Name;
  static bool Parse(std::string_view text, uint32_t& value) {
    int32_t number = 0;
    if (!TXMLForm<int32_t>::Parse(text, number)) return false;
    value = static_cast<uint32_t>(number);
    return true;
  }
  static std::string Format(uint32_t value) { return std::to_string(static_cast<int32_t>(value)); }
};

template <>
struct TXMLForm<bool> {
  static constexpr const char* Name = "\"true\" or \"false\"";
  static bool Parse(std::string_view text, bool& value) {
    const auto equals = [&](std::string_view word) {
      if (text.size() != word.size()) return false;
      for (std::size_t i = 0; i < word.size(); ++i) {
        if ((text[i] | 0x20) != word[i]) return false;  // ASCII letters in any case
      }
      return true;
    };
    if (equals("true")) value = true;
    else if (equals("false")) value = false;
    else return false;
    return true;
  }
  static std::string Format(bool value) { return value ? "true" : "false"; }
};

template <>
struct TXMLForm<TGUID> {
  static constexpr const char* Name = "a braced identifier {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}";
  static bool Parse(std::string_view text, TGUID& value) { return ParseGUID(text, value); }
  static std::string Format(const TGUID& value) { return FormatGUID(value); }
};

// Text is taken as it stands, white space included.
template <>
struct TXMLForm<std::u16string> {
  static std::string Format(const std::u16string& value) { return Utf16ToUtf8(value); }
};

// The one reading rule for every form. What names the element or attribute for the
// message; Offset is where it lies in the document.
template <typename T>
T ReadXMLValue(std::string_view Text, const char* What, std::ptrdiff_t Offset) {
  if constexpr (std::is_same_v<T, std::u16string>) {
    return Utf8ToUtf16(Text);
  } else {
    const std::size_t first = Text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return T{};
    const std::string_view trimmed = Text.substr(first, Text.find_last_not_of(" \t\r\n") - first + 1);
    T value{};
    if (!TXMLForm<T>::Parse(trimmed, value)) {
      const std::string shown = trimmed.size() > 40 ? std::string(trimmed.substr(0, 40)) + "..." : std::string(trimmed);
      throw EXMLDocumentError(std::string(What) + ": \"" + shown + "\" is not " + TXMLForm<T>::Name, Offset);
    }
    return value;
  }
}

// ---- Typed views ----

// A view of one element: a handle into a document that owns the element, valid as long as
// that document lives. Derived views add one typed read and write accessor per child.
class TXMLNode {
public:
  explicit TXMLNode(pugi::xml_node Node = {}) : FNode(Node) {}
  pugi::xml_node Node() const { return FNode; }
  // False for the view of a child that does not exist; it then reads as all defaults.
  explicit operator bool() const { return bool(FNode); }

protected:
  template <typename T>
  T ReadChild(const char* Name) const {
    const pugi::xml_node child = FNode.child(Name);
    return ReadXMLValue<T>(child.text().get(), Name, child.offset_debug());
  }
  template <typename T>
  void WriteChild(const char* Name, const T& Value) {
    MakeChild(Name).text().set(TXMLForm<T>::Format(Value).c_str());
  }
  template <typename T>
  T ReadAttribute(const char* Name) const {
    return ReadXMLValue<T>(FNode.attribute(Name).value(), Name, FNode.offset_debug());
  }
  template <typename T>
  void WriteAttribute(const char* Name, const T& Value) {
    pugi::xml_attribute attribute = FNode.attribute(Name);
    if (!attribute) attribute = FNode.append_attribute(Name);
    attribute.set_value(TXMLForm<T>::Format(Value).c_str());
  }
  // The first child of that name, created at the end when there is none.
  pugi::xml_node MakeChild(const char* Name) {
    pugi::xml_node child = FNode.child(Name);
    return child ? child : FNode.append_child(Name);
  }

  pugi::xml_node FNode;
};

// The repeated children of one name, in document order, as they were when the view was
// built plus those added through it. Indexes outside the list throw std::out_of_range.
class TXMLNodeCollection : public TXMLNode {
public:
  TXMLNodeCollection(pugi::xml_node Parent, const char* ItemName) : TXMLNode(Parent), FItemName(ItemName) {
    for (pugi::xml_node item = Parent.child(ItemName); item; item = item.next_sibling(ItemName)) {
      FList.push_back(item);
    }
  }
  int32_t Count() const { return static_cast<int32_t>(FList.size()); }

protected:
  pugi::xml_node ItemNode(int32_t Index) const { return FList.at(static_cast<std::size_t>(Index)); }
  // At the end of the parent.
  pugi::xml_node AddNode() {
    FList.push_back(FNode.append_child(FItemName));
    return FList.back();
  }
  // Before item Index; Index == Count adds at the end.
  pugi::xml_node InsertNode(int32_t Index) {
    if (Index == Count()) return AddNode();
    const pugi::xml_node node = FNode.insert_child_before(FItemName, ItemNode(Index));
    FList.insert(FList.begin() + Index, node);
    return node;
  }

  const char* FItemName;
  std::vector<pugi::xml_node> FList;
};

// ---- Documents ----

// pugixml keeps CR LF inside text as it stands (no line-end folding), so a typed text's
// line breaks come back exactly as they were written; white space that is an element's
// whole text (a text of only blanks) is kept too.
inline constexpr unsigned XMLParseOptions =
    (pugi::parse_default & ~pugi::parse_eol) | pugi::parse_ws_pcdata_single;

// Parses the document's text (UTF-8, with or without a byte-order mark) in place, so no
// copy of a large file is made: the document's texts point into Text, which it changes and
// which must outlive it. Checks that the root element is RootName. Throws
// EXMLDocumentError with the parser's message.
inline void LoadXMLDocument(pugi::xml_document& Document, std::string& Text, const char* RootName) {
  const pugi::xml_parse_result result =
      // With the string's terminating NUL, as pugixml's own copy of a buffer ends: the
      // parser stops there, and positions at the very end come out alike.
      Document.load_buffer_inplace(Text.data(), Text.size() + 1, XMLParseOptions, pugi::encoding_auto);
  if (!result) throw EXMLDocumentError(result.description(), result.offset);
  const pugi::xml_node root = Document.document_element();
  if (std::strcmp(root.name(), RootName) != 0) {
    throw EXMLDocumentError(std::string("the root element is <") + root.name() + ">, not <" + RootName + ">",
                            root.offset_debug());
  }
}

// An empty document: the declaration (version "1.0", encoding "UTF-8") and the root.
inline void NewXMLDocument(pugi::xml_document& Document, const char* RootName) {
  Document.reset();
  pugi::xml_node declaration = Document.append_child(pugi::node_declaration);
  declaration.append_attribute("version").set_value("1.0");
  declaration.append_attribute("encoding").set_value("UTF-8");
  Document.append_child(RootName);
}

// The document's text in UTF-8 without a byte-order mark, indented by two spaces.
//
// A carriage return in element text is written as the reference "&#13;": every other
// conforming XML reader folds a raw CR LF to LF (and a lone CR to LF), so a typed text
// would lose its Enter keys there. pugixml writes a raw CR only inside text (attributes
// get the reference already, and indentation uses LF), so replacing every CR byte of its
// output is exact. Old files with a raw CR still read alike: our reader keeps line ends.
inline std::string SaveXMLDocument(const pugi::xml_document& Document) {
  struct TStringWriter : pugi::xml_writer {
    std::string Text;
    void write(const void* data, std::size_t size) override {
      const std::string_view chunk(static_cast<const char*>(data), size);
      for (std::size_t start = 0; start < chunk.size();) {
        const std::size_t cr = chunk.find('\r', start);
        Text.append(chunk.substr(start, cr == std::string_view::npos ? std::string_view::npos : cr - start));
        if (cr == std::string_view::npos) break;
        Text.append("&#13;");
        start = cr + 1;
      }
    }
  } writer;
  Document.save(writer, "  ", pugi::format_indent, pugi::encoding_utf8);
  return std::move(writer.Text);
}

// Writes a document's text straight into one string, byte for byte as SaveXMLDocument
// writes the same elements, without building the tree first: a profile document is
// mostly event text, and copying it into a tree and out again costs more than the disk.
// Every element holds either text or child elements; the root holds at least one child
// and a version attribute.
class TXMLWriter {
public:
  // The declaration and the root's start tag. ExpectedSize: about how long the text will
  // be, so that it is rarely moved while it grows.
  TXMLWriter(const char* RootName, int32_t Version, std::size_t ExpectedSize) : FRootName(RootName) {
    FText.reserve(ExpectedSize);
    FText += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<";
    FText += RootName;
    FText += " version=\"" + TXMLForm<int32_t>::Format(Version) + "\">\n";
    FDepth = 1;
  }

  // A start tag on a line of its own: child elements follow, then Close with the name.
  void Open(const char* Name) {
    StartTag(Name);
    FText += '\n';
    ++FDepth;
  }
  void Close(const char* Name) {
    --FDepth;
    Indent();
    EndTag(Name);
  }

  // An element holding the value in its form.
  template <typename T>
  void Element(const char* Name, const T& Value) {
    StartTag(Name);
    AppendEscaped(TXMLForm<T>::Format(Value));
    EndTag(Name);
  }
  // An element holding Size characters that need no escaping, which the caller writes at
  // the place returned before it writes anything else.
  char* ElementOfSize(const char* Name, std::size_t Size) {
    StartTag(Name);
    const std::size_t at = FText.size();
    FText.resize(at + Size);
    EndTag(Name);
    return FText.data() + at;
  }

  // The whole text, the root closed.
  std::string Finish() && {
    Close(FRootName);
    return std::move(FText);
  }

private:
  void Indent() { FText.append(2 * FDepth, ' '); }
  void StartTag(const char* Name) {
    Indent();
    FText += '<';
    FText += Name;
    FText += '>';
  }
  void EndTag(const char* Name) {
    FText += "</";
    FText += Name;
    FText += ">\n";
  }
  // The escapes of pugixml's element text, and the carriage return as "&#13;" (see
  // SaveXMLDocument). A NUL ends the text, as it ends the text a tree element holds.
  void AppendEscaped(std::string_view Text) {
    const auto plain = [](char c) {
      return c != '&' && c != '<' && c != '>' && (static_cast<uint8_t>(c) >= 32 || c == '\t' || c == '\n');
    };
    for (std::size_t at = 0; at < Text.size(); ++at) {
      const std::size_t start = at;
      while (at < Text.size() && plain(Text[at])) ++at;
      FText.append(Text, start, at - start);
      if (at == Text.size() || Text[at] == '\0') return;
      const char c = Text[at];
      if (c == '&') FText += "&amp;";
      else if (c == '<') FText += "&lt;";
      else if (c == '>') FText += "&gt;";
      else {
        const char code[] = {'&', '#', static_cast<char>('0' + c / 10), static_cast<char>('0' + c % 10), ';'};
        FText.append(code, sizeof code);
      }
    }
  }

  const char* FRootName;
  std::string FText;
  std::size_t FDepth;
};

// A document and the typed view of its root element. The document owns every element;
// views taken from it are valid as long as it lives.
template <typename TRoot>
class TXMLDocument {
public:
  // Parses Bytes, which the document keeps; throws EXMLDocumentError when they are no
  // document with that root. The bytes are changed by parsing: a caller that describes
  // the error by its position needs the original text.
  static TXMLDocument Load(std::string Bytes, const char* RootName) {
    TXMLDocument document;
    document.FText = std::make_unique<std::string>(std::move(Bytes));
    LoadXMLDocument(document.FDocument, *document.FText, RootName);
    return document;
  }
  // A document holding only the declaration and an empty root.
  static TXMLDocument New(const char* RootName) {
    TXMLDocument document;
    NewXMLDocument(document.FDocument, RootName);
    return document;
  }

  TRoot Root() const { return TRoot(FDocument.document_element()); }
  std::string SaveToBytes() const { return SaveXMLDocument(FDocument); }

  // The parsed text, on the heap so that its place stays when the document moves.
  std::unique_ptr<std::string> FText;
  pugi::xml_document FDocument;
};
