// The language file that ships with the program: every language complete, every list long
// enough, every format text with the placeholders its caller passes.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "platform/FileSystem.h"
#include "resources/Language.h"
#include "resources/XMLLang.h"

namespace {

const std::u16string ShippedFile = Utf8ToUtf16(TAPWELL_SOURCE_DIR "/resources/Lang.xml");
const std::vector<std::u16string> ShippedLanguages = {u"en", u"de", u"fr", u"es", u"zh", u"ja"};

// Lists and the entries their users index.
const std::map<std::u16string, size_t> Lists = {
    {u"ACTION_NAMES", 9}, {u"MOUSE_NAMES", 10},   {u"HOTKEY_NAMES", 14},
    {u"FUNCTION_NAMES", 12}, {u"MOUSE_BUTTONS", 10}, {u"ACTION_REPEAT_DESC", 3},
    {u"INSPECTOR_COLUMNS", 8}, {u"INSPECTOR_OUTCOMES", 9}, {u"INSPECTOR_SOURCES", 2},
    {u"INSPECTOR_REASONS", 2}, {u"INSPECTOR_SHOW", 2}, {u"WINDOWS_SHORTCUTS", 22}, {u"CONFLICT_KINDS", 3},
};

// Format texts and the conversions of the arguments their callers pass, in order. About:
// the product title. Recorded: the event count. PROFILE_DESC: the running instances.
// Recorded One: the count in the singular. Version: the version's text.
// Action Time Hint: previous start in ms and s, this event's start in ms and s.
// ABOUT_HINT2 and ABOUT_HINT3 follow each other in the about text, which is formatted with
// home page (link target and shown text), then mail link target and shown address.
const std::map<std::u16string, std::u16string> Formats = {
    {u"About", u"s"},        {u"Recorded", u"d"},     {u"Recorded One", u"d"}, {u"Version", u"s"},
    {u"PROFILE_DESC", u"d"},
    {u"Action Time Hint", u"dfdf"}, {u"ABOUT_HINT2", u"ss"}, {u"ABOUT_HINT3", u"ss"},
};

const std::vector<std::u16string> SingleTexts = {
    u"Default Profile", u"Disabled", u"Seconds", u"Invalid", u"Minimize to tray", u"StartUp", u"OK", u"Cancel",
    u"Record Keys", u"Record Mouse", u"Record Mouse Move", u"Record Hotkey", u"Record Delays", u"Hook Window",
    u"Recorded", u"Record Start", u"Record Stop", u"Stop Recording", u"Buffer Full", u"Advanced options",
    u"BalloonHint", u"Change hotkey", u"Delete...", u"Disable", u"Disable all", u"Disable all hint", u"Edit...",
    u"Enable", u"Enable all", u"Enable all hint", u"Exit", u"Export", u"Import", u"New Action", u"New Item...",
    u"New Profile", u"New...", u"Open Main Window", u"Hotkeys active", u"Hotkeys inactive", u"Hotkeys outranked", u"System About", u"System HomePage", u"System Options",
    u"System Style", u"PROFILE_DELETE", u"PROFILE_DESC", u"HINT_ERROR_FILE", u"HINT_PROFILE_EXISTS",
    u"Import Replace", u"Import Keep Both", u"Import Skip",
    u"Button Functions", u"Delay", u"Delay Char", u"Delete", u"Directory", u"Editing Commands",
    u"Input Command Line", u"Keystroke", u"Media Commands", u"Milliseconds", u"Modify Time", u"Name",
    u"Other Functions", u"Recording Options", u"Repeat Options", u"Scroll Functions", u"Start Recording",
    u"Window Commands", u"Zoom Commands", u"Save?", u"HINT_ITEM_GONE", u"HINT_PROFILE_GONE",
    u"HINT_CONTROL_CHARACTERS", u"HINT_HOLD_KEYS", u"HINT_HOLD_RECORDING", u"ACCESSIBLE_PRESS", u"Help hint", u"More hint", u"Hotkey", u"Mouse Button", u"DUP_HOTKEY", u"Applications",
    u"Simulate Type", u"Simulate Type Tips", u"Simulate Type2", u"Simulate Type2 Tips", u"Window Message Mode",
    u"Window Message Mode Tips", u"Action Time Hint", u"Delay between event", u"About", u"Close",
    u"ABOUT_HINT2", u"ABOUT_HINT3", u"SAVE_TROUBLE", u"SAVE_TROUBLE_RETRY", u"SAVE_LEFT_ALONE", u"SAVE_RECOVERY",
    u"SAVE_RECOVERED", u"SAVE_FAILED", u"NO_DATA_FOLDER", u"OPEN_FAILED", u"NO_ITEMS", u"Recorded One",
    u"Delete event hint", u"Change delay hint", u"Version",
    u"Inspector", u"Open Inspector", u"Pause", u"Resume", u"Clear", u"Copy", u"Save as text...", u"Save report...", u"REPORT_FAILED",
    u"CONFLICT_REGISTERED_WHAT",
};

// The conversion letters of a printf-style format ("%%" is a literal percent sign).
// Anything after a percent sign that does not end in a conversion letter gives '?'.
std::u16string Conversions(std::u16string_view text) {
  std::u16string letters;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != u'%') continue;
    if (i + 1 < text.size() && text[i + 1] == u'%') {
      ++i;
      continue;
    }
    size_t k = i + 1;
    while (k < text.size() && std::u16string_view(u"-+ #0123456789.").find(text[k]) != std::u16string_view::npos) ++k;
    letters += k < text.size() && std::u16string_view(u"dsfxu").find(text[k]) != std::u16string_view::npos ? text[k] : u'?';
    i = k;
  }
  return letters;
}

TEST(ShippedLanguageFile, HoldsExactlyTheSixLanguagesEnglishFirst) {
  pugi::xml_document document;
  ASSERT_TRUE(document.load_file(TAPWELL_SOURCE_DIR "/resources/Lang.xml"));
  const TXMLLanguagesType languages(document.document_element());
  std::vector<std::u16string> names;
  for (int32_t i = 0; i < languages.GetCount(); ++i) names.push_back(languages.GetLanguage(i).GetName());
  EXPECT_EQ(names, ShippedLanguages);
}

TEST(ShippedLanguageFile, EveryLanguageDefinesEveryTextWithItsEntriesAndPlaceholders) {
  ASSERT_EQ(SingleTexts.size() + Lists.size(), 132u);
  for (const std::u16string& code : ShippedLanguages) {
    const TLanguageTables tables =
        TLanguageTables::LoadFile(ShippedFile, std::vector<std::u16string>{u"/Lang=" + code}, u"");
    SCOPED_TRACE(Utf16ToUtf8(code));
    ASSERT_EQ(tables.Name(), code);
    // Each ID once: a duplicate would hide a second translation, an extra one is a typo.
    EXPECT_EQ(tables.Count(), 132);

    for (const auto& [id, needed] : Lists) {
      SCOPED_TRACE(Utf16ToUtf8(id));
      const std::vector<std::u16string>& entries = tables.LookupList(id);
      EXPECT_GE(entries.size(), needed);
      for (size_t i = 0; i < std::min(needed, entries.size()); ++i) EXPECT_FALSE(entries[i].empty()) << "entry " << i;
    }
    for (const std::u16string& id : SingleTexts) {
      SCOPED_TRACE(Utf16ToUtf8(id));
      const std::u16string& text = tables.LookupText(id);
      EXPECT_FALSE(text.empty());
      const auto format = Formats.find(id);
      // Texts shown as they are may be joined into a format by their users ("Seconds").
      EXPECT_EQ(Conversions(text), format == Formats.end() ? u"" : format->second);
      if (format == Formats.end()) {
        EXPECT_EQ(text.find(u'%'), std::u16string::npos);
      }
    }
  }
}

// The texts on the labels, buttons and menu entries of each window (each item editor page
// with the editor's own buttons, each menu by itself): the texts that carry access keys.
// The recording window has none: every key typed there is recorded.
const std::map<std::string, std::vector<std::u16string>> AccessKeyWindows = {
    {"main window", {u"Enable all", u"Disable all"}},
    {"profile menu", {u"Edit...", u"Export", u"Delete...", u"Cancel"}},
    {"profile list menu", {u"New...", u"Import", u"Cancel"}},
    {"item menu", {u"Edit...", u"Change hotkey", u"Disable", u"Enable", u"Advanced options", u"Delete...", u"Cancel"}},
    {"item list menu", {u"New Item...", u"Cancel"}},
    {"more menu", {u"System Options", u"Import", u"System About", u"System HomePage", u"System Style", u"Open Inspector"}},
    {"tray menu", {u"Open Main Window", u"Open Inspector", u"Exit", u"Cancel"}},
    {"inspector", {u"Pause", u"Clear", u"Copy", u"Save as text...", u"Save report..."}},
    {"inspector paused", {u"Resume", u"Clear", u"Copy", u"Save as text...", u"Save report..."}},
    {"profile editor", {u"Name", u"Applications", u"OK", u"Cancel"}},
    {"hotkey dialog", {u"Hotkey", u"Mouse Button", u"OK", u"Cancel"}},
    {"single key page", {u"OK", u"Cancel", u"Name", u"Keystroke", u"Repeat Options", u"Delay"}},
    {"recorded events page",
     {u"OK", u"Cancel", u"Name", u"Start Recording", u"Recording Options", u"Repeat Options", u"Delay"}},
    {"mouse page", {u"OK", u"Cancel", u"Button Functions", u"Scroll Functions", u"Repeat Options", u"Delay"}},
    {"text page", {u"OK", u"Cancel", u"Name", u"Delay Char", u"Repeat Options", u"Delay"}},
    {"program page", {u"OK", u"Cancel", u"Name", u"Input Command Line", u"Directory"}},
    {"window and editing page", {u"OK", u"Cancel", u"Window Commands", u"Zoom Commands", u"Editing Commands"}},
    {"media page", {u"OK", u"Cancel", u"Media Commands", u"Other Functions"}},
    {"event menu", {u"Modify Time", u"Delete"}},
    {"delay popup", {u"Delay between event", u"OK"}},
    {"key sequence options", {u"Record Delays", u"Hook Window", u"OK", u"Cancel"}},
    {"track options", {u"Record Keys", u"Record Mouse", u"Record Mouse Move", u"Record Hotkey", u"OK", u"Cancel"}},
    {"options", {u"StartUp", u"Minimize to tray", u"OK", u"Cancel"}},
    {"send mode", {u"Simulate Type", u"Simulate Type2", u"Window Message Mode", u"OK"}},
    {"about", {u"Close"}},
    {"import question", {u"Import Replace", u"Import Keep Both", u"Import Skip"}},
};

// The letter or digit after the one "&" of a text ("&&" is an ampersand shown), in upper
// case; 0 for none, '?' for more than one or a mark before anything else.
char16_t AccessKey(std::u16string_view text) {
  char16_t key = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != u'&') continue;
    if (i + 1 < text.size() && text[i + 1] == u'&') {
      ++i;
      continue;
    }
    const char16_t next = i + 1 < text.size() ? text[i + 1] : u'\0';
    const bool usable = (next >= u'a' && next <= u'z') || (next >= u'A' && next <= u'Z') || (next >= u'0' && next <= u'9');
    if (key != 0 || !usable) return u'?';
    key = next >= u'a' && next <= u'z' ? static_cast<char16_t>(next - u'a' + u'A') : next;
  }
  return key;
}

TEST(ShippedLanguageFile, EveryWindowsLabelsButtonsAndMenuEntriesHaveAccessKeysNoneTwiceInAWindow) {
  for (const std::u16string& code : ShippedLanguages) {
    const TLanguageTables tables =
        TLanguageTables::LoadFile(ShippedFile, std::vector<std::u16string>{u"/Lang=" + code}, u"");
    SCOPED_TRACE(Utf16ToUtf8(code));
    for (const auto& [window, ids] : AccessKeyWindows) {
      SCOPED_TRACE(window);
      std::map<char16_t, std::u16string> taken;
      for (const std::u16string& id : ids) {
        const std::u16string& text = tables.LookupText(id);
        const char16_t key = AccessKey(text);
        ASSERT_NE(key, 0) << Utf16ToUtf8(text) << " has no access key";
        ASSERT_NE(key, u'?') << Utf16ToUtf8(text) << " has no single usable access key";
        const auto [other, added] = taken.emplace(key, text);
        EXPECT_TRUE(added) << Utf16ToUtf8(text) << " and " << Utf16ToUtf8(other->second) << " share their access key";
      }
    }
  }
}

}  // namespace
