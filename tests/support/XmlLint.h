#pragma once
// libxml2's xmllint, a second and independent XML reader: what any other program would
// make of the files we write. Installed by scripts/setup.sh.
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

struct TXmlLintResult {
  int Status = -1;     // xmllint's exit status; 0: the file is well-formed XML
  std::string Output;  // what it printed
};

// Runs xmllint with Arguments (already quoted for the shell) on the file at Path.
inline TXmlLintResult RunXmlLint(const std::string& Arguments, const std::filesystem::path& Path) {
  TXmlLintResult result;
  const std::string command = "xmllint " + Arguments + " '" + Path.string() + "' 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return result;
  char buffer[4096];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) result.Output.append(buffer, got);
  const int status = ::pclose(pipe);
  result.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

// The string value of an XPath expression as xmllint reads the file, without the line
// break it prints after it.
inline std::string XmlLintString(const std::filesystem::path& Path, const std::string& XPath) {
  std::string text = RunXmlLint("--xpath 'string(" + XPath + ")'", Path).Output;
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}
