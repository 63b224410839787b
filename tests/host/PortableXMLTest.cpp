// The files we write read the same in any conforming XML reader, not only in ours:
// libxml2's xmllint stands for "any other reader".
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ProfileFixtures.h"
#include "TempFolder.h"
#include "XmlLint.h"
#include "persistence/ProfileStore.h"
#include "persistence/SettingsFile.h"
#include "persistence/XMLProfile.h"

namespace {

using testing::HasSubstr;
using testing::Not;

class PortableXML : public TTempFolderTest {
protected:
  std::unique_ptr<TFileSystem> m_FileSystem = CreateFileSystem();
};

// Line breaks of every kind in each text a profile document holds.
std::unique_ptr<THookProfile> LineBreakProfile() {
  auto profile = EveryKindProfile();
  profile->m_Name = u"two\r\nlines";
  profile->m_Applications = {u"C:\\a\rb.exe"};
  // The file names are derived from the application paths and do not follow an assignment by
  // themselves. Here the name after the last backslash contains the carriage return too.
  profile->RebuildFileNames();
  profile->Get(3).m_Command.m_Text->m_Text = u"Dear all,\r\n\r\nregards\rA.\n";
  // Nothing but white space, which a reader or writer that trims blank text would lose.
  profile->Get(6).m_Command.m_ShortCut->m_Directory = u"\r\n";
  return profile;
}

TEST_F(PortableXML, LineBreaksReachAnotherReaderAsTyped) {
  const std::unique_ptr<THookProfile> profile = LineBreakProfile();
  TProfileStore store(*m_FileSystem, m_Dir);
  ASSERT_TRUE(store.SaveProfileFile(*profile, m_Dir / "p.xml").Ok);
  const std::string bytes = Read("p.xml");
  // An XML parser turns a raw carriage return, alone or before a line feed, into a line feed. Only
  // the character reference &#13; brings it through, so no raw one may be in the file.
  EXPECT_THAT(bytes, Not(HasSubstr("\r")));
  EXPECT_THAT(bytes, HasSubstr("Dear all,&#13;\n&#13;\nregards&#13;A.\n</Text>"));

  // XPath counts from 1 and the profile's items from 0, so Command[4] is Get(3) and Command[7] is
  // Get(6).
  const struct {
    const char* path;
    std::u16string expected;
  } texts[] = {
      {"/TapwellProfile/Name", profile->m_Name},
      {"/TapwellProfile/Application", profile->m_Applications[0]},
      {"/TapwellProfile/Command[4]/Text/Text", profile->Get(3).m_Command.m_Text->m_Text},
      {"/TapwellProfile/Command[7]/ShortCut/Directory", u"\r\n"},
  };
  for (const auto& text : texts) {
    EXPECT_EQ(XmlLintString(m_Dir / "p.xml", text.path), Utf16ToUtf8(text.expected)) << text.path;
  }
  const TProfileFileResult read = store.LoadProfileFile(m_Dir / "p.xml");
  ASSERT_NE(read.Profile, nullptr) << Utf16ToUtf8(read.Error);
  EXPECT_EQ(ProfileDifference(*read.Profile, *profile), "");
}

TEST_F(PortableXML, OldFilesWithARawCarriageReturnReadAsTheNewOnes) {
  const std::unique_ptr<THookProfile> profile = LineBreakProfile();
  std::string old = WriteProfile(*profile);
  // Rebuilds the old form by putting the raw byte in place of each reference; the loop ends when
  // no reference is left.
  for (std::size_t at; (at = old.find("&#13;")) != std::string::npos;) old.replace(at, 5, "\r");
  // Our own reader has to keep the raw carriage return here, although a conforming parser would
  // change it.
  const std::unique_ptr<THookProfile> read = ReadProfile(LoadProfileDocument(old).Root());
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(ProfileDifference(*read, *profile), "");
  // Saving an old file again brings it to the new form, byte for byte.
  EXPECT_EQ(WriteProfile(*read), WriteProfile(*profile));
}

TEST_F(PortableXML, AnotherReaderAcceptsEveryFileWeWrite) {
  THookProfileList list;
  list.Append(LineBreakProfile());
  list.Append(EveryKindProfile(DefaultProfileID));
  ASSERT_TRUE(TProfileStore(*m_FileSystem, m_Dir).SaveAllProfiles(list).Failed.empty());
  TConfigures settings;
  settings.SystemStyle = u"Paper\r\n<&>";
  ASSERT_TRUE(TConfigureStore(*m_FileSystem, m_Dir).Save(settings).Written);

  // Without this count the loop below would also pass on an empty folder.
  ASSERT_EQ(Files().size(), 4u);
  for (const std::string& name : Files()) {
    // With --noout xmllint only parses and reports errors, so a status of 0 means the file is well
    // formed.
    const TXmlLintResult lint = RunXmlLint("--noout", m_Dir / name);
    EXPECT_EQ(lint.Status, 0) << name << ": " << lint.Output;
  }
  EXPECT_EQ(XmlLintString(m_Dir / "Configures.xml", "/TapwellConfigure/SystemStyle"), "Paper\r\n<&>");
}

}  // namespace
