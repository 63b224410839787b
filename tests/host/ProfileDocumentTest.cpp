#include "persistence/XMLProfile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>

#include "ProfileFixtures.h"
#include "persistence/XMLGroups.h"

namespace {

using testing::HasSubstr;

// Mixes all-ones groups, a zero group and bytes with leading zeros. Its text form is
// {FFFFFFFF-0000-A0A0-0001-0203040506FF}, so a writer that drops leading zeros, or splits the last
// eight bytes anywhere but after the second, is caught.
constexpr TGUID ProfileB{0xFFFFFFFF, 0x0000, 0xA0A0, {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0xFF}};

// Compares the count and the list size before the raw bytes, because memcmp over lists of
// different length would read past the shorter one. A failed ASSERT leaves only this helper; the
// calling test goes on.
void ExpectSameEvents(const TCommandInput& actual, const TCommandInput& expected) {
  ASSERT_EQ(actual.FCount, expected.FCount);
  ASSERT_EQ(actual.FList.size(), expected.FList.size());
  if (expected.FList.empty()) return;  // no bytes to compare, and memcmp must not see null
  EXPECT_EQ(std::memcmp(actual.GetBytes(), expected.GetBytes(), expected.FList.size() * sizeof(TInputData)), 0);
}

// ProfileDifference returns a description of what differs, so comparing it with the empty string
// puts that description into the failure output.
void ExpectSameProfile(const THookProfile& actual, const THookProfile& expected) {
  EXPECT_EQ(ProfileDifference(actual, expected), "");
}

std::unique_ptr<THookProfile> ReadText(std::string_view text) {
  // The loaded document is a temporary that lives until the end of this statement. The returned
  // profile therefore has to own its strings and lists and must not refer back into the document.
  return ReadProfile(LoadProfileDocument(std::string(text)).Root());
}

// The message a reader gives for a bad document, in UTF-8 for the matchers; empty when it
// reads without an error.
std::string ReadError(std::string_view text) {
  // Only document errors are turned into text. Any other exception leaves this function and fails
  // the test, so a stray standard exception can't pass for a proper refusal.
  try {
    ReadText(text);
  } catch (const EXMLDocumentError& error) {
    // The text is passed along with the error because the line and column are worked out for the
    // reader of that text.
    return Utf16ToUtf8(DescribeXMLError(error, text));
  }
  // An empty string contains none of the expected fragments, so a bad document that is accepted by
  // mistake fails its case.
  return {};
}

std::string Profile(const std::string& body) {
  return "<?xml version=\"1.0\"?>\n<TapwellProfile version=\"1\">\n" + body + "\n</TapwellProfile>\n";
}

// ---- Profile documents ----

TEST(ProfileDocument, RoundTripKeepsEveryCommandKindAndValue) {
  // The fixture is written, read and written again. Comparing the models finds values lost on the
  // way, and comparing the two texts finds differences in form that the model comparison doesn't
  // see.
  const std::unique_ptr<THookProfile> original = EveryKindProfile();
  const std::string bytes = WriteProfile(*original);
  const std::unique_ptr<THookProfile> read = ReadText(bytes);
  ASSERT_NE(read, nullptr);
  ExpectSameProfile(*read, *original);
  // Writing what was read gives the same file: an export is byte for byte what is kept.
  EXPECT_EQ(WriteProfile(*read), bytes);
}

// Pins the whole output, since other tests only check that the reader accepts what the writer
// makes. Model defaults such as the delays 500 and 100 are written out too: the reader takes a
// missing element as 0, so leaving a default out would change the profile on its next load.
TEST(ProfileDocument, WritesTheElementsInTheirOrderAndForms) {
  THookProfile profile;
  profile.m_ID = DefaultProfileID;
  profile.m_Name = u"A & B";
  profile.m_Applications = {u"C:\\a.exe", u"C:\\b.exe"};
  THookItem& text = AddItem(profile, TCommandKind::Text);
  // The top bit is set on purpose. The file holds signed 32-bit numbers, so 0x80000001 is written
  // as -2147483647 and has to come back as the same bits.
  text.m_Hotkey = 0x80000001;
  text.m_Command.m_Text = std::make_unique<TCommandText>();
  THookItem& keys = AddItem(profile, TCommandKind::KeySequence);
  keys.m_Enabled = false;
  keys.m_Repeat = TRepeat::WhileHeld;
  keys.m_Mode = TSendMode::WindowMessages;
  keys.m_Command.m_Input = std::make_unique<TCommandInput>();
  // Sets the second of the record's 11 bytes. Its low four bits, 12, become L and its high four
  // bits, 3, become C, so Data starts with 00LC and the remaining 18 characters are 0.
  keys.m_Command.m_Input->AllocItems(1)[1] = 0x3C;
  AddItem(profile, TCommandKind::Shortcut).m_Command.m_ShortCut = std::make_unique<TCommandShortcut>();
  AddItem(profile, TCommandKind::Block);

  // Enumerations appear as their numbers, and CommandType comes before the payload element it
  // selects. Empty strings keep their start and end tags instead of being left out. The ampersand
  // in the name must be escaped, while backslashes in paths stay as they are.
  EXPECT_EQ(WriteProfile(profile),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<TapwellProfile version=\"1\">\n"
            "  <ID>{6A610EA2-F13B-4F3A-95AA-78B8CB20F7EF}</ID>\n"
            "  <Name>A &amp; B</Name>\n"
            "  <Application>C:\\a.exe</Application>\n"
            "  <Application>C:\\b.exe</Application>\n"
            "  <Command>\n"
            "    <Name></Name>\n"
            "    <Enable>true</Enable>\n"
            "    <RepeatType>0</RepeatType>\n"
            "    <RepeatDelay>500</RepeatDelay>\n"
            "    <Hotkey>-2147483647</Hotkey>\n"
            "    <Mode>0</Mode>\n"
            "    <CommandType>3</CommandType>\n"
            "    <Text>\n"
            "      <DelayChar>false</DelayChar>\n"
            "      <Delay>100</Delay>\n"
            "      <Text></Text>\n"
            "    </Text>\n"
            "  </Command>\n"
            "  <Command>\n"
            "    <Name></Name>\n"
            "    <Enable>false</Enable>\n"
            "    <RepeatType>1</RepeatType>\n"
            "    <RepeatDelay>500</RepeatDelay>\n"
            "    <Hotkey>0</Hotkey>\n"
            "    <Mode>2</Mode>\n"
            "    <CommandType>1</CommandType>\n"
            "    <Inputs>\n"
            "      <Count>1</Count>\n"
            "      <Data>00LC000000000000000000</Data>\n"
            "    </Inputs>\n"
            "  </Command>\n"
            "  <Command>\n"
            "    <Name></Name>\n"
            "    <Enable>true</Enable>\n"
            "    <RepeatType>0</RepeatType>\n"
            "    <RepeatDelay>500</RepeatDelay>\n"
            "    <Hotkey>0</Hotkey>\n"
            "    <Mode>0</Mode>\n"
            "    <CommandType>5</CommandType>\n"
            "    <ShortCut>\n"
            "      <Application></Application>\n"
            "      <Directory></Directory>\n"
            "    </ShortCut>\n"
            "  </Command>\n"
            "  <Command>\n"
            "    <Name></Name>\n"
            "    <Enable>true</Enable>\n"
            "    <RepeatType>0</RepeatType>\n"
            "    <RepeatDelay>500</RepeatDelay>\n"
            "    <Hotkey>0</Hotkey>\n"
            "    <Mode>0</Mode>\n"
            "    <CommandType>8</CommandType>\n"
            "    <CommandData>0</CommandData>\n"
            "  </Command>\n"
            "</TapwellProfile>\n");

  // With no applications and no commands, no placeholder elements are written: the document holds
  // just the identifier and the name.
  THookProfile empty;
  empty.m_ID = ProfileA;
  empty.m_Name = u"Empty";
  EXPECT_EQ(WriteProfile(empty),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<TapwellProfile version=\"1\">\n"
            "  <ID>{0123ABCD-4567-89EF-FEDC-BA9876543210}</ID>\n"
            "  <Name>Empty</Name>\n"
            "</TapwellProfile>\n");
}

// The writer writes the document's text itself; a text must come out exactly as the XML
// library writes it from a tree (and as files have always held it).
TEST(ProfileDocument, WritesTextsAsTheXMLLibraryDoes) {
  // Covers blanks at the ends, markup characters, line ends, control characters and characters
  // outside ASCII, including one that needs a surrogate pair. The explicit length 12 keeps the NUL
  // inside the last text; without it the string would end at "before".
  const std::u16string texts[] = {
      u"",           u"  plain, with blanks  ", u"a & b <c> d", u"quotes \" and '", u"]]>",
      u"tab\tline\nreturn\r\nend\r", u"\x01\x08\x0B\x0C\x1F\x7F", u"caf\u00E9 \u20AC \U0001F600",
      std::u16string(u"before\0after", 12),
  };
  // Cuts the element out from its start tag up to the next line break. The profile indents Name by
  // two blanks while the tree holds it at the top, so starting at the tag leaves the indentation
  // out of the comparison.
  const auto element = [](const std::string& document, const char* name) {
    const std::size_t start = document.find(std::string("<") + name + ">");
    return document.substr(start, document.find('\n', start) - start);
  };
  for (const std::u16string& text : texts) {
    SCOPED_TRACE(Utf16ToUtf8(text));
    THookProfile profile;
    profile.m_Name = text;
    pugi::xml_document tree;
    // The library takes a C string and so sees a text only up to its first NUL. For the last
    // sample the expected element holds "before", and the writer has to stop there as well.
    tree.append_child("Name").text().set(Utf16ToUtf8(text).c_str());
    EXPECT_EQ(element(WriteProfile(profile), "Name"), element(SaveXMLDocument(tree), "Name"));
  }
}

TEST(ProfileDocument, ReadsHandWrittenDocuments) {
  // With a byte-order mark, elements in any order, repeated elements, unknown elements
  // and attributes, missing elements.
  const std::unique_ptr<THookProfile> profile = ReadText(
      "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<TapwellProfile version=\"1\" origin=\"hand\">\n"
      "  <Name>First</Name>\n"
      "  <ID>{0123abcd-4567-89ef-FEDC-ba9876543210}</ID>\n"
      "  <ID>{6A610EA2-F13B-4F3A-95AA-78B8CB20F7EF}</ID>\n"
      "  <Name>Second</Name>\n"
      "  <Unknown><Name>deep</Name><Command/></Unknown>\n"
      "  <Command>\n"
      "    <CommandType>3</CommandType>\n"
      "    <Text><Text>hi</Text><DelayChar>TRUE</DelayChar></Text>\n"
      "    <Hotkey>-2147483647</Hotkey>\n"
      "    <Enable>False</Enable>\n"
      "    <Enable>true</Enable>\n"
      "  </Command>\n"
      "  <Application>C:\\a.exe</Application>\n"
      "  <Command><CommandType>1</CommandType></Command>\n"
      "  <Command>\n"
      "    <CommandType>4</CommandType>\n"
      "    <Inputs><Data>0ABCDEFGHIJK00MNO0C000</Data><Count>1</Count></Inputs>\n"
      "    <Inputs><Count>0</Count><Data/></Inputs>\n"
      "  </Command>\n"
      "  <Command/>\n"
      "  <Application>D:\\b.exe</Application>\n"
      "  <Command><CommandType>7</CommandType><CommandData> 4 </CommandData><RepeatDelay>+250</RepeatDelay></Command>\n"
      "  <Command><CommandType>5</CommandType><ShortCut><Directory>C:\\</Directory></ShortCut></Command>\n"
      "</TapwellProfile>\n");
  ASSERT_NE(profile, nullptr);
  EXPECT_EQ(profile->m_ID, ProfileA);
  EXPECT_EQ(profile->m_Name, u"First");
  EXPECT_EQ(profile->m_Applications, (std::vector<std::u16string>{u"C:\\a.exe", u"D:\\b.exe"}));
  EXPECT_EQ(profile->m_FileNames, (std::vector<std::u16string>{u"a.exe", u"b.exe"}));
  ASSERT_EQ(profile->m_Items.FCount, 6);

  const THookItem& text = profile->Get(0);
  EXPECT_FALSE(text.m_Enabled);
  EXPECT_EQ(text.m_Hotkey.Value(), 0x80000001u);
  ASSERT_NE(text.m_Command.m_Text, nullptr);
  EXPECT_TRUE(text.m_Command.m_Text->m_DelayChar);
  EXPECT_EQ(text.m_Command.m_Text->m_Delay, 0u) << "a missing Delay is 0, not the model's 100";
  EXPECT_EQ(text.m_Command.m_Text->m_Text, u"hi");

  const THookItem& noInputs = profile->Get(1);
  ASSERT_NE(noInputs.m_Command.m_Input, nullptr);
  EXPECT_EQ(noInputs.m_Command.m_Input->FCount, 0);

  const THookItem& track = profile->Get(2);
  ASSERT_NE(track.m_Command.m_Input, nullptr);
  ASSERT_EQ(track.m_Command.m_Input->FCount, 1);
  const uint8_t* bytes = track.m_Command.m_Input->GetBytes();
  EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 11),
            (std::vector<uint8_t>{0x10, 0x32, 0x54, 0x76, 0x98, 0xBA, 0, 0xED, 0x0F, 0x03, 0}));

  // Every element missing: 0, false, empty, whatever the model's own defaults are.
  const THookItem& bare = profile->Get(3);
  EXPECT_FALSE(bare.m_Enabled);
  EXPECT_EQ(bare.m_Delay, 0);
  EXPECT_EQ(bare.m_Command.m_Type, TCommandKind::SingleKey);
  EXPECT_EQ(bare.m_Command.m_Data, 0u);
  EXPECT_EQ(bare.m_Command.m_Input, nullptr);

  EXPECT_EQ(profile->Get(4).m_Command.m_Data, 4u);
  EXPECT_EQ(profile->Get(4).m_Delay, 250);
  ASSERT_NE(profile->Get(5).m_Command.m_ShortCut, nullptr);
  EXPECT_EQ(profile->Get(5).m_Command.m_ShortCut->m_Application, u"");
  EXPECT_EQ(profile->Get(5).m_Command.m_ShortCut->m_Directory, u"C:\\");
}

// Booleans ignore case and surrounding blanks, and an empty element reads as 0 or false just like
// a missing one. Numbers are signed decimals, so "007" is 7 and not octal, and "-1" fills all 32
// bits.
TEST(ProfileDocument, ReadsEachValueForm) {
  struct Case {
    const char* element;
    const char* text;
    uint32_t expected;  // the field's 32 bits; booleans as 0 or 1
  };
  const Case cases[] = {
      {"Enable", "true", 1},         {"Enable", "TRUE", 1},           {"Enable", "tRuE", 1},
      {"Enable", " false ", 0},      {"Enable", "FALSE", 0},          {"Enable", "", 0},
      {"Hotkey", "-1", 0xFFFFFFFF},  {"Hotkey", "-2147483648", 0x80000000},
      {"Hotkey", "2147483647", 0x7FFFFFFF}, {"Hotkey", "007", 7},    {"Hotkey", "", 0},
      {"CommandData", "-2147483647", 0x80000001},
  };
  // Brings the three fields to one unsigned type so that a single table can hold all expected
  // values; for negative numbers the bit pattern is compared.
  const auto field = [](const THookItem& item, std::string_view element) -> uint32_t {
    if (element == "Enable") return item.m_Enabled;
    if (element == "Hotkey") return item.m_Hotkey.Value();
    return static_cast<uint32_t>(item.m_Command.m_Data);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.element) + " = \"" + c.text + "\"");
    // CommandType 0 is a kind that carries CommandData, so the same surrounding document works for
    // all three elements.
    const std::unique_ptr<THookProfile> profile = ReadText(
        Profile("<Command><CommandType>0</CommandType><" + std::string(c.element) + ">" + c.text + "</" +
                c.element + "></Command>"));
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(field(profile->Get(0), c.element), c.expected);
  }
}

// A missing, empty or different version gives null instead of an error, so callers can tell a
// document of another version from a damaged one. Attribute names are case-sensitive, which makes
// Version="1" count as missing. A version that isn't a number at all throws, as the malformed
// cases show.
TEST(ProfileDocument, VersionOtherThanOneYieldsNothing) {
  for (const char* root : {"<TapwellProfile>", "<TapwellProfile version=\"\">", "<TapwellProfile version=\"0\">",
                           "<TapwellProfile version=\"2\">", "<TapwellProfile Version=\"1\">"}) {
    SCOPED_TRACE(root);
    EXPECT_EQ(ReadText(std::string(root) + "<Name>x</Name></TapwellProfile>"), nullptr);
  }
  // The attribute is compared as a number and not as text, so blanks and a leading zero still mean
  // 1.
  EXPECT_NE(ReadText("<TapwellProfile version=\" 01 \"/>"), nullptr);

  // The index reports another version as nullopt, which differs from the empty list that an index
  // without identifiers would give.
  EXPECT_EQ(ReadGroups(LoadGroupsDocument("<TapwellProfiles version=\"3\"><ID/></TapwellProfiles>").Root()),
            std::nullopt);
}

TEST(ProfileDocument, MalformedDocumentsFailWithMessageAndPosition) {
  struct Case {
    std::string document;
    const char* message;
    const char* position;
  };
  const Case cases[] = {
      {"not a document", "No document element", "(line 1, column 15)"},
      {Profile("<Name>x</Nam>"), "mismatch", "(line 3, column 10)"},
      {"\xEF\xBB\xBF<TapwellProfile version=\"1\"></Tapwell>", "mismatch", "(line 1, column 31)"},
      {"<?xml version=\"1.0\"?>\n<TapwellProfiles version=\"1\"/>", "root element is <TapwellProfiles>",
       "(line 2, column 2)"},
      {"<TapwellProfile version=\"one\"/>", "version: \"one\" is not a signed 32-bit", "(line 1, column 2)"},
      {Profile("<Command>\n<Hotkey>12a</Hotkey></Command>"), "Hotkey: \"12a\"", "(line 4, column 2)"},
      {Profile("<Command><RepeatDelay>2147483648</RepeatDelay></Command>"), "RepeatDelay: \"2147483648\"",
       "(line 3, column 11)"},
      {Profile("<Command><Enable>yes</Enable></Command>"), "Enable: \"yes\" is not \"true\" or \"false\"",
       "(line 3, column 11)"},
      {Profile("<ID>6A610EA2-F13B-4F3A-95AA-78B8CB20F7EF</ID>"), "ID: \"6A610EA2", "(line 3, column 2)"},
      {Profile("<ID>{6A610EA2-F13B-4F3A-95AA-78B8CB20F7E}</ID>"), "braced identifier", "(line 3, column 2)"},
      {Profile("<ID>{6A610EA2-F13B-4F3A-95AA-78B8CB20F7EG}</ID>"), "braced identifier", "(line 3, column 2)"},
      {Profile("<ID>{6A610EA2F13B-4F3A-95AA-78B8CB20F7EF0}</ID>"), "braced identifier", "(line 3, column 2)"},
      // Event lists whose text does not hold Count records: never read past the text.
      {Profile("<Command><CommandType>1</CommandType>\n<Inputs><Count>2</Count><Data>" + std::string(22, '0') +
               "</Data></Inputs></Command>"),
       "Data: 22 characters do not hold the 2 event records", "(line 4, column 26)"},
      {Profile("<Command><CommandType>4</CommandType><Inputs><Count>-1</Count><Data/></Inputs></Command>"),
       "the -1 event records", "(line 3, column 64)"},
      {Profile("<Command><CommandType>4</CommandType><Inputs><Count>2147483647</Count></Inputs></Command>"),
       "Count: 2147483647 events, more than", "(line 3, column 47)"},
      {Profile("<Command><CommandType>1</CommandType><Inputs><Count>0</Count><Data>0</Data></Inputs></Command>"),
       "1 characters", "(line 3, column 63)"},
      // More events than a recording holds: refused before anything is decoded.
      {Profile("<Command><CommandType>4</CommandType><Inputs><Count>8193</Count><Data>" + std::string(8193 * 22, '0') +
               "</Data></Inputs></Command>"),
       "Count: 8193 events, more than the 8192 a recording holds", "(line 3, column 47)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.document);
    const std::string error = ReadError(c.document);
    EXPECT_THAT(error, HasSubstr(c.message));
    EXPECT_THAT(error, HasSubstr(c.position));
  }
}

// A value outside its table (most likely from a later version) is refused as unknown, not as
// damage, so the store keeps the file aside; none reaches the engine.
TEST(ProfileDocument, ValuesOutsideTheirTablesAreRefusedAsUnknown) {
  const auto sequence = [](const TInputData& event) {
    TCommandInput input;
    input.Add(Event(0, 0x0201, 1, 0, 0, 0));
    input.Add(event);
    return Profile("<Command><CommandType>1</CommandType>\n<Inputs><Count>2</Count><Data>" +
                   Utf16ToUtf8(EncodeInputData(input)) + "</Data></Inputs></Command>");
  };
  struct Case {
    std::string document;
    const char* message;
    const char* position;
  };
  const Case cases[] = {
      {Profile("<Command><CommandType>9</CommandType></Command>"), "CommandType: 9 is not a value", "(line 3, column 11)"},
      {Profile("<Command><CommandType>-1</CommandType></Command>"), "CommandType: -1 is not a value", "(line 3, column 11)"},
      {Profile("<Command><RepeatType>3</RepeatType></Command>"), "RepeatType: 3 is not a value", "(line 3, column 11)"},
      {Profile("<Command><Mode>-2</Mode></Command>"), "Mode: -2 is not a value", "(line 3, column 11)"},
      {sequence(Event(5, 0, 2, 0, 0, 0)), "Data: event 2 has event type 2", "(line 4, column 26)"},
      {sequence(Event(5, 0x0203, 1, 0, 0, 0)), "event 2 has mouse event code 515", "(line 4, column 26)"},
      {sequence(Event(5, 9, 1, 0, 0, 0)), "event 2 has mouse event code 9", "(line 4, column 26)"},
      {sequence(Event(5, 0, 0, 0x1E, 0x41, 0x10)), "event 2 has keyboard flags 16", "(line 4, column 26)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.document);
    try {
      ReadText(c.document);
      ADD_FAILURE() << "read without an error";
    } catch (const EXMLUnknownValue& error) {
      const std::string message = Utf16ToUtf8(DescribeXMLError(error, c.document));
      EXPECT_THAT(message, HasSubstr(c.message));
      EXPECT_THAT(message, HasSubstr(c.position));
    }
  }
  // Every code of the mouse table and both keyboard flags are known.
  TCommandInput known;
  for (const uint16_t code : {0x200, 0x201, 0x202, 0x204, 0x205, 0x207, 0x208, 1, 2, 3, 4, 5, 6, 7, 8}) {
    known.Add(Event(1, code, 1, 0xFFFF, 0xFF, 0xFF));
  }
  known.Add(Event(1, 0xFFFF, 0, 0xFFFF, 0xFF, 0x03));
  const std::string document = Profile("<Command><CommandType>4</CommandType><Inputs><Count>" +
                                       std::to_string(known.FCount) + "</Count><Data>" +
                                       Utf16ToUtf8(EncodeInputData(known)) + "</Data></Inputs></Command>");
  EXPECT_EQ(ReadError(document), "");
}

// A payload element of another kind is not read: only the one CommandType chooses counts.
TEST(ProfileDocument, ReadsOnlyThePayloadOfTheCommandKind) {
  // CommandType 2 takes its value from CommandData. The Inputs element claims five records without
  // any Data and would be refused if it were read, so this also shows that foreign payloads are
  // not even checked.
  const std::unique_ptr<THookProfile> profile = ReadText(
      Profile("<Command><CommandType>2</CommandType><CommandData>3</CommandData>"
              "<Inputs><Count>5</Count></Inputs><Text><Text>x</Text></Text></Command>"));
  ASSERT_NE(profile, nullptr);
  const TCommand& command = profile->Get(0).m_Command;
  EXPECT_EQ(command.m_Data, 3u);
  EXPECT_EQ(command.m_Input, nullptr);
  EXPECT_EQ(command.m_Text, nullptr);
}

// ---- The event list text ----

TEST(InputDataText, EncodesEachByteLowFourBitsFirst) {
  // The alphabet is 0 for zero and A to O for 1 to 15. 0x3C becomes L then C, 0x10 becomes 0 then
  // A, and 0xA5 becomes E then J. The six bytes not listed in the array are zero and give the
  // twelve trailing zeros.
  TCommandInput input;
  const uint8_t bytes[11] = {0x00, 0x3C, 0xFF, 0x10, 0xA5};
  std::memcpy(input.AllocItems(1), bytes, sizeof bytes);
  EXPECT_EQ(EncodeInputData(input), u"00LCOO0AEJ000000000000");

  TCommandInput three;
  three.AllocItems(3);
  // A record has 11 bytes and each byte takes two characters, so three records need 3 * 22 = 66.
  EXPECT_EQ(EncodeInputData(three).size(), 66u);
  EXPECT_EQ(EncodeInputData(TCommandInput()), u"");
}

TEST(InputDataText, DecodesOnlyTheLowFourBitsOfEachUnit) {
  // The two events fill their fields with differing and extreme values, so swapped halves or
  // fields cut short would show up in the comparison.
  TCommandInput original;
  original.Add(Event(0x12345678, 0x9ABC, 1, 0xDEF0, 0x0F, 0xF0));
  original.Add(Event(0xFFFFFFFF, 0, 0, 0xFFFF, 0xFF, 0x01));
  // The mask 0x5530 has zero low bits, so each character changes while its value stays: L is 0x4C
  // and becomes 0x557C, which still decodes to 12.
  std::u16string text = EncodeInputData(original);
  // Characters outside the alphabet that share its low four bits decode the same.
  for (char16_t& c : text) c = static_cast<char16_t>(c ^ 0x5530);

  TCommandInput decoded;
  ASSERT_TRUE(DecodeInputData(text, 2, decoded));
  ExpectSameEvents(decoded, original);
}

TEST(InputDataText, RefusesATextThatDoesNotHoldCountRecords) {
  struct Case {
    int32_t count;
    std::size_t length;
  };
  // One record needs exactly 22 characters, so 21 and 23 test both sides of that. The largest
  // count would need 47244640234 characters, more than 32 bits can hold, so the size check must
  // not be computed in 32 bits.
  const Case cases[] = {{-1, 0}, {-1, 22}, {1, 0}, {1, 21}, {1, 23}, {2, 22}, {0, 1},
                        {std::numeric_limits<int32_t>::max(), 22}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.count) + " records in " + std::to_string(c.length) + " characters");
    TCommandInput input;
    input.Add(Event(7, 0, 0, 0, 0, 0));
    // The characters are all in the alphabet, so the refusal can only come from the count and the
    // length.
    EXPECT_FALSE(DecodeInputData(std::u16string(c.length, u'A'), c.count, input));
    EXPECT_EQ(input.FCount, 1) << "left untouched";
  }
  TCommandInput empty;
  // A successful decode replaces the list instead of adding to it: the one event put in beforehand
  // is gone although the text holds none.
  empty.Add(Event(7, 0, 0, 0, 0, 0));
  EXPECT_TRUE(DecodeInputData(u"", 0, empty));
  EXPECT_EQ(empty.FCount, 0);
}

// ---- The index ----

TEST(GroupsDocument, WritesAndReadsIdentifiersInOrder) {
  // The identifiers are deliberately not in sorted order, so a writer or reader that sorts them
  // would fail.
  const std::vector<TGUID> ids{ProfileB, ProfileA, DefaultProfileID};
  const std::string bytes = WriteGroups(ids).SaveToBytes();
  EXPECT_EQ(bytes,
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<TapwellProfiles version=\"1\">\n"
            "  <ID>{FFFFFFFF-0000-A0A0-0001-0203040506FF}</ID>\n"
            "  <ID>{0123ABCD-4567-89EF-FEDC-BA9876543210}</ID>\n"
            "  <ID>{6A610EA2-F13B-4F3A-95AA-78B8CB20F7EF}</ID>\n"
            "</TapwellProfiles>\n");
  EXPECT_EQ(ReadGroups(LoadGroupsDocument(bytes).Root()), ids);

  // By hand: lower-case digits, other elements between, no declaration.
  EXPECT_EQ(ReadGroups(LoadGroupsDocument("<TapwellProfiles version='1'><ID>{ffffffff-0000-a0a0-0001-0203040506ff}"
                                          "</ID><Name>x</Name><ID> {0123ABCD-4567-89EF-FEDC-BA9876543210} </ID>"
                                          "</TapwellProfiles>")
                           .Root()),
            (std::vector<TGUID>{ProfileB, ProfileA}));

  // An identifier is accepted only in its braced form, so other text, such as a path, stops the
  // reading with an error that quotes it.
  try {
    ReadGroups(LoadGroupsDocument("<TapwellProfiles version='1'>\n<ID>../../etc/passwd</ID></TapwellProfiles>").Root());
    ADD_FAILURE() << "an ID not in the braced form must fail";
  } catch (const EXMLDocumentError& error) {
    EXPECT_THAT(error.what(), HasSubstr("ID: \"../../etc/passwd\""));
  }
}

// The list grows from B to A, B and then to A, B, Default. Inserting at an index equal to the
// count appends; an index beyond that throws.
TEST(GroupsDocument, CollectionsAddAndInsertInPlace) {
  TXMLGroupsDocument document = NewGroupsDocument();
  TXMLTapwellProfilesType root = document.Root();
  root.Add(ProfileB);
  root.Insert(0, ProfileA);
  root.Insert(2, DefaultProfileID);
  EXPECT_THROW(root.Insert(5, ProfileA), std::out_of_range);
  EXPECT_THROW(root.Get(3), std::out_of_range);

  // A view built anew finds them in the document, in that order.
  const TXMLTapwellProfilesType reread = document.Root();
  // The count is still 3, so the refused insertion above left nothing behind in the document.
  ASSERT_EQ(reread.Count(), 3);
  EXPECT_EQ(reread.Get(0), ProfileA);
  EXPECT_EQ(reread.Get(1), ProfileB);
  EXPECT_EQ(reread.Get(2), DefaultProfileID);
}

}  // namespace
