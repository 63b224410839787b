/*
 * Checks how SplitCommandLine parts a typed line into a program and its arguments. The existence
 * check is passed in and answers from a fixed set of paths, so the result does not depend on the
 * disk of the machine running the tests. Each row is split and compared with the expected pair as
 * a whole.
 */
#include "platform/CommandLine.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// Fit for ASCII only, since each UTF-16 unit is cut to one char; it labels failures and takes no
// part in the comparison.
std::string Narrow(std::u16string_view text) { return std::string(text.begin(), text.end()); }

TEST(CommandLine, SplitsAsTheRunBoxDoes) {
  // What exists on the imagined computer.
  const std::set<std::u16string, std::less<>> existing = {
      u"C:\\Program Files\\x.exe", u"C:\\Program", u"C:\\Tools\\x.exe", u"D:\\My Docs", u"D:\\My Docs\\a b.txt"};
  // The transparent std::less<> lets the set look up a view without building a string; the match
  // is exact, case included.
  const auto exists = [&](std::u16string_view path) { return existing.contains(path); };
  const struct {
    std::u16string_view text;
    TCommandLine expected;
  } cases[] = {
      {u"notepad", {u"notepad", u""}},
      {u"  notepad  ", {u"notepad", u""}},
      {u"app.exe file.txt", {u"app.exe", u"file.txt"}},
      {u"\"C:\\Tools\\x.exe\" -n", {u"C:\\Tools\\x.exe", u"-n"}},
      {u"\"C:\\Program Files\\x.exe\"", {u"C:\\Program Files\\x.exe", u""}},
      {u"\"C:\\no end", {u"C:\\no end", u""}},
      // Unquoted: the longest part that exists, not the first ("C:\Program" exists too).
      {u"C:\\Program Files\\x.exe -n  --all", {u"C:\\Program Files\\x.exe", u"-n  --all"}},
      {u"C:\\Program Files\\x.exe", {u"C:\\Program Files\\x.exe", u""}},
      {u"D:\\My Docs\\a b.txt", {u"D:\\My Docs\\a b.txt", u""}},
      {u"D:\\My Docs", {u"D:\\My Docs", u""}},
      {u"C:\\Missing Folder\\y.exe /q", {u"C:\\Missing", u"Folder\\y.exe /q"}},
      {u"https://example.com/a b", {u"https://example.com/a b", u""}},
      {u"mailto:ann@example.com", {u"mailto:ann@example.com", u""}},
      {u"", {u"", u""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Narrow(c.text));
    EXPECT_EQ(SplitCommandLine(c.text, exists), c.expected);
  }
}

}  // namespace
