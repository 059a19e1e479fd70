// Quoting for the rules the C runtime and CommandLineToArgvW split by:
// backslashes are literal except before a double quote, where 2n of them
// give n and the quote opens or closes quoting, and 2n+1 give n and a
// literal quote; whitespace outside quotes separates arguments.
#include "os/windows_command_line.h"

#include <cstddef>
#include <utility>

namespace host::os {
namespace {

bool NeedsQuotes(const std::string& argument) {
  return argument.empty() || argument.find_first_of(" \t\n\v\"") != std::string::npos;
}

void AppendArgument(const std::string& argument, std::string* line) {
  if (!NeedsQuotes(argument)) {
    // `&`, `|`, `%` and the like mean nothing without a shell.
    *line += argument;
    return;
  }
  line->push_back('"');
  size_t backslashes = 0;
  for (const char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    if (c == '"') {
      // Doubled, the backslashes before a quote stay themselves, and one
      // more makes the quote a literal one.
      line->append(backslashes * 2 + 1, '\\');
    } else {
      line->append(backslashes, '\\');
    }
    line->push_back(c);
    backslashes = 0;
  }
  // Before the closing quote too, or it would be taken as a literal one.
  line->append(backslashes * 2, '\\');
  line->push_back('"');
}

char LowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EndsWithNoCase(const std::string& text, const char* ending) {
  const std::string end(ending);
  if (text.size() < end.size()) return false;
  for (size_t i = 0; i < end.size(); ++i) {
    if (LowerAscii(text[text.size() - end.size() + i]) != end[i]) return false;
  }
  return true;
}

}  // namespace

bool QuoteCommandLine(const std::vector<std::string>& argv, std::string* commandLine) {
  commandLine->clear();
  if (argv.empty() || argv[0].empty()) return false;
  // The program is split by a rule of its own: from a quote to the next
  // quote, backslashes and all, so it is quoted as it is.
  if (argv[0].find('"') != std::string::npos) return false;
  for (const std::string& argument : argv) {
    if (argument.find('\0') != std::string::npos) return false;
  }
  std::string line = '"' + argv[0] + '"';
  for (size_t i = 1; i < argv.size(); ++i) {
    line.push_back(' ');
    AppendArgument(argv[i], &line);
  }
  *commandLine = std::move(line);
  return true;
}

bool RunsThroughCommandInterpreter(const std::string& program) {
  // Windows drops trailing dots and spaces from a file name, so "x.bat. "
  // is x.bat. The ending is the file's own, never a folder's: "a.bat/x.exe"
  // ends in ".exe".
  std::string name = program;
  const size_t kept = name.find_last_not_of(". ");
  name.resize(kept == std::string::npos ? 0 : kept + 1);
  return EndsWithNoCase(name, ".bat") || EndsWithNoCase(name, ".cmd");
}

}  // namespace host::os
