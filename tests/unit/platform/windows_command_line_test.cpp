#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>

#include <shellapi.h>
#endif

#include "os/windows_command_line.h"
#include "os/windows_names.h"

namespace {

using host::os::QuoteCommandLine;
using host::os::RunsThroughCommandInterpreter;

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v';
}

// Splits a command line as a Windows program does: the program from a quote
// to the next one; then backslashes are literal except before a quote, where
// 2n of them give n and the quote opens or closes quoting, and 2n+1 give n and
// a literal quote; whitespace outside quotes separates. Written from those
// rules alone, so it checks the quoting rather than repeating it.
std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> argv(1);
  size_t i = 0;
  if (i < line.size() && line[i] == '"') {
    for (++i; i < line.size() && line[i] != '"'; ++i) argv[0] += line[i];
    ++i;
  } else {
    for (; i < line.size() && !IsSpace(line[i]); ++i) argv[0] += line[i];
  }
  while (true) {
    while (i < line.size() && IsSpace(line[i])) ++i;
    if (i >= line.size()) return argv;
    std::string argument;
    bool quoted = false;
    while (i < line.size() && (quoted || !IsSpace(line[i]))) {
      size_t backslashes = 0;
      while (i < line.size() && line[i] == '\\') ++backslashes, ++i;
      if (i < line.size() && line[i] == '"') {
        argument.append(backslashes / 2, '\\');
        if (backslashes % 2) {
          argument += '"';
        } else {
          quoted = !quoted;
        }
        ++i;
      } else {
        argument.append(backslashes, '\\');
        if (i < line.size() && (quoted || !IsSpace(line[i]))) argument += line[i++];
      }
    }
    argv.push_back(argument);
  }
}

// The line splits back into `argv` by the rules above and, on Windows, by
// Windows itself.
void ExpectSplitsBack(const std::string& line, const std::vector<std::string>& argv) {
  EXPECT_EQ(Split(line), argv) << line;
#ifdef _WIN32
  const std::u16string wide = host::os::WideName(line);
  int count = 0;
  wchar_t** split = CommandLineToArgvW(reinterpret_cast<const wchar_t*>(wide.c_str()), &count);
  ASSERT_NE(split, nullptr) << line;
  std::vector<std::string> windows;
  for (int i = 0; i < count; ++i) {
    windows.push_back(host::os::NameBytes(reinterpret_cast<const char16_t*>(split[i])));
  }
  LocalFree(split);
  EXPECT_EQ(windows, argv) << "CommandLineToArgvW: " << line;
#endif
}

TEST(WindowsCommandLine, QuotesOnlyWhatNeedsIt) {
  struct Case {
    std::vector<std::string> argv;
    std::string line;
  };
  const Case cases[] = {
      {{"C:\\tools\\x.exe"}, R"("C:\tools\x.exe")"},
      {{"C:\\Program Files\\x.exe", "sky.ibl"}, R"("C:\Program Files\x.exe" sky.ibl)"},
      {{"C:\\tools\\"}, R"("C:\tools\")"},  // the program's backslashes stay as they are
      {{"x", ""}, R"("x" "")"},
      {{"x", "two words", "tab\there"}, "\"x\" \"two words\" \"tab\there\""},
      {{"x", "line\nbreak", "v\vtab"}, "\"x\" \"line\nbreak\" \"v\vtab\""},
      {{"x", "say \"hi\""}, R"("x" "say \"hi\"")"},
      {{"x", "\""}, R"("x" "\"")"},
      {{"x", "a\\\"b"}, R"("x" "a\\\"b")"},
      {{"x", "C:\\sets\\"}, R"("x" C:\sets\)"},  // no quotes, so no doubling
      {{"x", "C:\\my sets\\"}, R"("x" "C:\my sets\\")"},
      {{"x", "C:\\my sets\\\\"}, R"("x" "C:\my sets\\\\")"},
      {{"x", "\\\\server\\share"}, R"("x" \\server\share)"},
      // Without a shell these are plain characters.
      {{"x", "&calc", "%PATH%", "a^b", "x|y", "<in", ">out", "-rf"},
       R"("x" &calc %PATH% a^b x|y <in >out -rf)"},
      {{"x", "caf\xE9", "\xF0\x9F\x98\x80 x"}, "\"x\" caf\xE9 \"\xF0\x9F\x98\x80 x\""},
  };
  for (const Case& c : cases) {
    std::string line;
    ASSERT_TRUE(QuoteCommandLine(c.argv, &line)) << c.line;
    EXPECT_EQ(line, c.line);
    ExpectSplitsBack(line, c.argv);
  }
}

TEST(WindowsCommandLine, RefusesWhatNoLineCanCarry) {
  const std::vector<std::string> cases[] = {
      {},
      {""},
      {"a\"b.exe"},
      {"x\"", "a"},
      {std::string("x\0.exe", 6)},
      {"x", std::string("a\0b", 3)},
  };
  for (const auto& argv : cases) {
    std::string line = "earlier";
    EXPECT_FALSE(QuoteCommandLine(argv, &line)) << argv.size();
    EXPECT_EQ(line, "") << "no part of a line is left to run";
  }
}

TEST(WindowsCommandLine, RandomArgumentsSplitBackExactly) {
  const std::string alphabet = "a\\\" \t&%^-\n\v\xE9\xC3\xA9\xFF";
  std::mt19937 random(26);
  const auto pick = [&](bool program) {
    std::string text(random() % 8 + (program ? 1 : 0), 'a');
    for (char& c : text) {
      do c = alphabet[random() % alphabet.size()];
      while (program && c == '"');
    }
    return text;
  };
  for (int i = 0; i < 20000; ++i) {
    std::vector<std::string> argv = {pick(true)};
    for (size_t n = random() % 5; n > 0; --n) argv.push_back(pick(false));
    std::string line;
    ASSERT_TRUE(QuoteCommandLine(argv, &line));
    ExpectSplitsBack(line, argv);
    if (HasFailure()) return;
  }
}

TEST(WindowsCommandLine, BatchFilesRunThroughTheInterpreter) {
  const std::pair<const char*, bool> cases[] = {
      {"x.bat", true},         {"X.CMD", true},       {"C:\\tools\\Run.Bat", true},
      {"tools/x.cmd", true},   {"x.bat.", true},  // Windows drops trailing dots and spaces
      {"x.bat ", true},        {"x.cmd. . .", true},  {"x.cmd.exe", false},
      {"x.exe", false},        {"batman.exe", false}, {"xbat", false},
      {"a.bat/x.exe", false},  // a folder's name is not the program's
      {"a.bat\\x.exe", false}, {"", false},
  };
  for (const auto& [program, batch] : cases) {
    EXPECT_EQ(RunsThroughCommandInterpreter(program), batch) << '"' << program << '"';
  }
}

}  // namespace
