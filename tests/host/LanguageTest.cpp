#include "resources/Language.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "model/HotkeyCode.h"
#include "platform/FileSystem.h"

namespace {

using Args = std::vector<std::u16string>;

// A file of languages in the given order; each has one item "Which" that tells them apart
// ("<name>#<position>"), so a test sees which element was chosen, not just which name.
std::string Languages(const std::vector<std::string>& names) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Languages>\n";
  for (size_t i = 0; i < names.size(); ++i) {
    // Names go into the XML unescaped, so they must not contain markup characters or quotes.
    xml += "<Language Name=\"" + names[i] + "\"><Item ID=\"Which\">" + names[i] + "#" + std::to_string(i) +
           "</Item></Language>\n";
  }
  return xml + "</Languages>\n";
}

// Parses from a string, so these tests need no file; the path is just passed along.
TLanguageTables Load(const std::string& document, const Args& args = {}, std::u16string_view system = u"") {
  return TLanguageTables::LoadDocument(document, u"Lang.xml", args, system);
}

TEST(LanguageChoice, FollowsTheLangSwitchThenTheSystemThenTheFirstLanguage) {
  const struct {
    const char* name;
    std::vector<std::string> languages;
    Args args;
    std::u16string system;
    std::u16string chosen;
  } cases[] = {
      {"switch picks a later language", {"en", "fr", "de"}, {u"/Lang=de"}, u"fr", u"de#2"},
      {"the switch is matched in any case", {"en", "de"}, {u"/LANG=de"}, u"", u"de#1"},
      {"the code is not: de is not DE", {"en", "de"}, {u"/lang=DE"}, u"", u"en#0"},
      {"the code is exactly DE", {"en", "de", "DE"}, {u"/lang=DE"}, u"", u"DE#2"},
      {"only two characters count", {"en", "de"}, {u"/Lang=de-AT"}, u"", u"de#1"},
      {"a short code", {"en", "d"}, {u"/Lang=d"}, u"", u"d#1"},
      {"first switch wins", {"en", "fr", "de"}, {u"/StartUp", u"/Lang=fr", u"/Lang=de"}, u"", u"fr#1"},
      {"unknown switch code: first language, not the system's", {"en", "de"}, {u"/Lang=xx"}, u"de", u"en#0"},
      {"no switch: the system's language", {"en", "fr", "de"}, {u"/StartUp", u"/Lan"}, u"fr", u"fr#1"},
      {"system language absent", {"en", "de"}, {}, u"ko", u"en#0"},
      {"a single language is always used", {"en"}, {u"/Lang=de"}, u"de", u"en#0"},
      {"the first is never matched by name", {"de", "fr", "de"}, {u"/Lang=de"}, u"", u"de#2"},
      {"duplicate names: the earlier wins", {"en", "de", "de"}, {u"/Lang=de"}, u"", u"de#1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TLanguageTables tables = Load(Languages(c.languages), c.args, c.system);
    EXPECT_EQ(tables.LookupText(u"Which"), c.chosen);
    // The name is the part of the marker before '#': "de#2" gives "de".
    EXPECT_EQ(tables.Name(), c.chosen.substr(0, c.chosen.find(u'#')));
  }
}

TEST(LanguageLookup, FirstItemWinsIdsAreCaseSensitiveAndMissingIdsThrow) {
  const TLanguageTables tables = Load(R"(<Languages Application="ignored"><Language Name="en">
      <Item ID="Cancel">Cancel</Item><Item ID="cancel">lower</Item><Item ID="Cancel">second</Item>
      <Item ID="Empty"/><Item ID="Ünïcode">Grüße 日本 😀</Item>
    </Language></Languages>)");
  // The count includes the second "Cancel", although a lookup can reach only the first.
  EXPECT_EQ(tables.Count(), 5);
  EXPECT_EQ(tables.LookupText(u"Cancel"), u"Cancel");
  EXPECT_EQ(tables.LookupText(u"cancel"), u"lower");
  EXPECT_EQ(tables.LookupText(u"Empty"), u"");
  EXPECT_EQ(tables.LookupText(u"Ünïcode"), u"Grüße 日本 😀");
  // The plus sign turns both lambdas into the same function pointer type; two closure types could
  // not share one initializer list.
  for (auto lookup : {+[](const TLanguageTables& t) { t.LookupText(u"CANCEL"); },
                      +[](const TLanguageTables& t) { t.LookupList(u"CANCEL"); }}) {
    try {
      lookup(tables);
      ADD_FAILURE() << "no error for a missing ID";
    } catch (const ETextNotFound& error) {
      EXPECT_STREQ(error.what(), "Can not find ID:CANCEL");
    }
  }
}

TEST(LanguageLookup, ListsSplitAtEveryKindOfLineBreakAndAreBuiltOnce) {
  // Character references keep CR in the text: the parser turns literal CR LF into LF.
  TLanguageTables tables = Load(R"(<Languages><Language Name="en">
      <Item ID="Mixed">a&#13;&#10;b&#10;c&#13;d</Item>
      <Item ID="Trailing">a&#10;&#10;b&#10;</Item>
      <Item ID="Empty"></Item>
      <Item ID="Written">first
second</Item>
    </Language></Languages>)");
  using List = std::vector<std::u16string>;
  // CR LF counts as one break, so no empty entry appears between a and b.
  EXPECT_EQ(tables.LookupList(u"Mixed"), (List{u"a", u"b", u"c", u"d"}));
  // An empty line in the middle is kept as an entry, but the final break does not start another
  // one.
  EXPECT_EQ(tables.LookupList(u"Trailing"), (List{u"a", u"", u"b"}));
  // An empty text gives a list without entries, not a list with one empty entry.
  EXPECT_EQ(tables.LookupList(u"Empty"), List{});
  EXPECT_EQ(tables.LookupList(u"Written"), (List{u"first", u"second"}));

  const List& first = tables.LookupList(u"Mixed");
  // The same address twice shows that the split list is kept and reused, which lets callers hold
  // on to the reference.
  EXPECT_EQ(&tables.LookupList(u"Mixed"), &first);
  // A list handed out stays valid when the tables themselves move.
  const TLanguageTables moved = std::move(tables);
  EXPECT_EQ(&moved.LookupList(u"Mixed"), &first);
}

// A file that cannot supply a language is reported with its name and the reason.
class LanguageFile : public ::testing::Test {
protected:
  void SetUp() override {
    // The plain and the sanitized test programs may run at the same time.
    m_Folder = std::filesystem::temp_directory_path() /
               ("tapwell-lang-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                "-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(m_Folder);
  }
  // The registered button names are process-wide, so they are withdrawn before the next test can
  // see them.
  void TearDown() override {
    SetMouseButtonNames(nullptr);
    std::filesystem::remove_all(m_Folder);
  }
  // Each call replaces the same Lang.xml. The temporary stream closes at the end of its statement,
  // so the file is complete before its path is returned.
  std::u16string Write(const std::string& contents) {
    const std::filesystem::path path = m_Folder / "Lang.xml";
    std::ofstream(path, std::ios::binary) << contents;
    return path.u16string();
  }
  std::filesystem::path m_Folder;
};

TEST_F(LanguageFile, ErrorsNameTheFileAndWhatIsWrong) {
  const struct {
    const char* name;
    std::string contents;  // empty: no file at all
    std::vector<std::string> expected;
  } cases[] = {
      {"missing", "", {std::generic_category().message(ENOENT)}},
      {"malformed", "<Languages>\n  <Language Name=\"en\">\n    <Item ID=\"a\">x</Language>\n</Languages>",
       {"Start-end tags mismatch", "line 3, column 21"}},
      {"not XML at all", "Lang", {"No document element found"}},
      {"another root", "<Profile/>", {"root element is <Profile>, not <Languages>"}},
      {"no Language", "<Languages Application=\"x\"><Item ID=\"a\">x</Item></Languages>", {"no <Language> element"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(m_Folder / "Lang.xml");
    // Empty contents mean that the path is formed but nothing is written. The removal above makes
    // sure no file from an earlier case is found.
    const std::u16string path = c.contents.empty() ? (m_Folder / "Lang.xml").u16string() : Write(c.contents);
    try {
      TLanguageTables::LoadFile(path, {}, u"en");
      ADD_FAILURE() << "loaded";
    } catch (const ELanguageFileError& error) {
      const std::string message = error.what();
      EXPECT_NE(message.find(Utf16ToUtf8(path)), std::string::npos) << message;
      for (const std::string& part : c.expected) EXPECT_NE(message.find(part), std::string::npos) << message;
    }
  }
  // A folder in place of the file must end in the same error type.
  EXPECT_THROW(TLanguageTables::LoadFile(m_Folder.u16string(), {}, u"en"), ELanguageFileError);
}

TEST_F(LanguageFile, LoadingRegistersTheMouseButtonNamesAndKeepsTheTablesOnFailure) {
  const std::u16string path = Write(R"(<?xml version="1.0" encoding="UTF-8"?>
    <Languages><Language Name="en"><Item ID="OK">OK</Item></Language>
    <Language Name="de"><Item ID="OK">Gut</Item><Item ID="MOUSE_BUTTONS">Bewegung
Links
Rechts</Item></Language></Languages>)");
  // The switch beats the system language, so the German texts are loaded even though "en" is
  // passed.
  LoadLanguage(path, Args{u"/Lang=de"}, u"en");
  EXPECT_EQ(LanguageName(), u"de");
  EXPECT_EQ(LookupText(u"OK"), u"Gut");
  // Button numbers index the list from 0: Bewegung, Links, Rechts, so 2 is Rechts.
  EXPECT_EQ(TKeyUtil(MouseFlag | 2).ToString(), u"Rechts");
  EXPECT_EQ(TKeyUtil(MouseFlag | 9).ToString(), u"");  // beyond the list: no name, no failure

  // The unclosed root makes the load fail after the file itself has been replaced. The earlier
  // tables must still answer, so a load may not discard them before the new ones are complete.
  EXPECT_THROW(LoadLanguage(Write("<Languages>"), {}, u"en"), ELanguageFileError);
  EXPECT_EQ(LookupText(u"OK"), u"Gut");
  EXPECT_EQ(LookupList(u"MOUSE_BUTTONS").size(), 3u);
}

TEST(FormatNumbers, WholeNumbersDecimalsIndexesAndWhatItCannotRead) {
  // The arguments are 8192, 1.25, -3 and 0, taken in order whatever the conversion: %d turns 1.25
  // into 1, and %f without a precision prints two decimals. An index counts from 0 and moves the
  // position, so after %1:d the next %d takes argument 2, which is -3. A conversion without an
  // argument or of an unknown form stays in the text as written.
  const struct {
    std::u16string format;
    std::u16string expected;
  } cases[] = {
      {u"%d events recorded.", u"8192 events recorded."},
      {u"at %d ms (%.2f s); at %d ms (%.2f s)", u"at 8192 ms (1.25 s); at -3 ms (0.00 s)"},
      {u"%f|%.0f|%.3f", u"8192.00|1|-3.000"},
      {u"%1:d then %d, first %0:d", u"1 then -3, first 8192"},  // reordered by a translation
      {u"100%% of %d", u"100% of 8192"},
      {u"%d %d %d %d %d", u"8192 1 -3 0 %d"},  // no fifth argument
      {u"%s %5d %x 50%", u"%s %5d %x 50%"},   // not ours: left as written
      {u"%9:d %.", u"%9:d %."},
  };
  for (const auto& c : cases) {
    // Copying unit by unit is enough for the trace because the formats are plain ASCII.
    SCOPED_TRACE(std::string(c.format.begin(), c.format.end()));
    EXPECT_EQ(FormatNumbers(c.format, {8192, 1.25, -3, 0}), c.expected);
  }
}

// The user's decimal separator (a comma in much of Europe) in every number with decimals,
// and nowhere else.
TEST(FormatNumbers, DecimalsTakeTheUsersSeparator) {
  SetDecimalSeparator(u",");
  EXPECT_EQ(FormatNumbers(u"at %d ms (%.2f s). %f", {1250, 1.25, 3}), u"at 1250 ms (1,25 s). 3,00");
  SetDecimalSeparator(u".");
  EXPECT_EQ(FormatNumbers(u"(%.2f s)", {1.25}), u"(1.25 s)");
}

// Counts in the singular where each language says them so, in the plural otherwise.
TEST(LanguageLookup, ACountTakesTheSingularWhereItsLanguageSaysSo) {
  const std::string document = R"(<?xml version="1.0" encoding="UTF-8"?>
<Languages>
  <Language Name="en"><Item ID="Recorded">plural</Item><Item ID="Recorded One">singular</Item></Language>
  <Language Name="fr"><Item ID="Recorded">plural</Item><Item ID="Recorded One">singular</Item></Language>
</Languages>
)";
  const auto folder = std::filesystem::temp_directory_path() / ("tapwell-count-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const auto file = folder / "Lang.xml";
  std::ofstream(file) << document;
  const struct {
    const char16_t* language;
    int64_t count;
    const char16_t* form;
  } cases[] = {
      {u"en", 1, u"singular"}, {u"en", 0, u"plural"}, {u"en", 2, u"plural"}, {u"en", 21, u"plural"},
      {u"fr", 1, u"singular"}, {u"fr", 0, u"singular"}, {u"fr", 2, u"plural"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.count));
    LoadLanguage(file.u16string(), Args{std::u16string(u"/Lang=") + c.language}, u"");
    EXPECT_EQ(LookupCountText(u"Recorded", c.count), c.form);
  }
  std::filesystem::remove_all(folder);
}

TEST(LanguageLookup, ATextWithoutItsAccessKeyShowsWhatTheKeyIsMarkedIn) {
  const struct {
    std::u16string text;
    std::u16string plain;
  } cases[] = {
      {u"&Cancel", u"Cancel"},
      {u"Aufzeichnung &beenden", u"Aufzeichnung beenden"},
      {u"取消(&C)", u"取消"},
      {u"名称(&N)：", u"名称："},
      {u"Salt && &Pepper", u"Salt & Pepper"},
      {u"No key (here)", u"No key (here)"},
  };
  for (const auto& c : cases) EXPECT_EQ(WithoutAccessKey(c.text), c.plain);
}

}  // namespace
