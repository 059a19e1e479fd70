// The set file's lines are numbered as an editor numbers them, so whatever
// names a line names the one a person sees.
#include "sets/set_lexer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// "number:text" for each line listed, joined with "|".
std::string Listed(const SetLines& lines) {
  // The bar goes in only before the second and later entries, so a single line lists as "1:a" and
  // no lines list as the empty string, as the cut-file case expects.
  std::string listed;
  for (const SetLine& line : lines.Lines())
    listed +=
        (listed.empty() ? "" : "|") + std::to_string(line.number) + ":" + std::string(line.text);
  return listed;
}

TEST(SetLexer, LinesAreNumberedAsAnEditorNumbersThem) {
  struct Case {
    std::string bytes;
    bool wholeFile;
    int32_t firstLine;
    const char* lines;
    int32_t lastLine;
    size_t bytesRead;
    const char* why;
  };
  const Case cases[] = {
      {"a\nb\r\nc\rd", true, 1, "1:a|2:b|3:c|4:d", 4, 8, "LF, CR LF and CR each end one line"},
      {"\n\r\n  x=1\n\t\n", true, 1, "3:x=1", 4, 11, "lines of blanks count but are not listed"},
      {"a\n\r", true, 1, "1:a", 2, 3, "LF then CR ends two lines"},
      {std::string("a\r\0\nb", 5), true, 1, "1:a|2:b", 2, 5, "a zero byte inside CR LF is no line"},
      {"a\nb  ", true, 1, "1:a|2:b  ", 2, 5, "a whole file's last line needs no line end"},
      {"a\nb  ", false, 1, "1:a", 1, 2, "a file cut short loses the line cut through"},
      {"abc", false, 1, "", 0, 0, "a cut file without a line end has no line"},
      {"x\n\ny", true, 7, "7:x|9:y", 9, 4, "a part of a file counts on from its first line"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    std::vector<SetLine> list;
    // A fresh vector for each case keeps one case's lines out of the next case's listing.
    const SetLines lines(c.bytes, c.wholeFile, list, c.firstLine);
    EXPECT_EQ(Listed(lines), c.lines);
    EXPECT_EQ(lines.LastLineNumber(), c.lastLine);
    // For a cut file BytesRead stops after the last line end taken: in the cut "a\nb  " case that
    // is the 2 bytes of "a\n".
    EXPECT_EQ(lines.BytesRead(), c.bytesRead);
  }
}

}  // namespace
