/*
 * Checks the text helpers for set-file lines: trimming, quote stripping, splitting a line into key
 * and value, and reading "r,g,b" text as a colour divided by 255. Color parsing is checked on both
 * the host-text and byte forms.
 */
#include <gtest/gtest.h>

#include "sets/text_functions.h"

namespace {

TEST(TextFunctions, TrimAndQuotes) {
  struct Case {
    const char* in;
    const char* left;
    const char* right;
    const char* both;
    const char* unquoted;
  };
  // Trimming removes spaces, tabs, CR and LF but leaves quotes alone. StripQuotes removes every
  // leading and trailing quote, not just one pair, does no trimming, and keeps a quote in the
  // middle: "\"\"\"" becomes empty.
  const Case cases[] = {
      {" \t\r\nab c \n", "ab c \n", " \t\r\nab c", "ab c", " \t\r\nab c \n"},
      {"", "", "", "", ""},
      {"   ", "", "", "", "   "},
      {"\"\"Sky\"", "\"\"Sky\"", "\"\"Sky\"", "\"\"Sky\"", "Sky"},
      {"\"\"\"", "\"\"\"", "\"\"\"", "\"\"\"", ""},
      {"a\"b", "a\"b", "a\"b", "a\"b", "a\"b"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TrimLeft(c.in).ToUtf8(), c.left) << c.in;
    EXPECT_EQ(TrimRight(c.in).ToUtf8(), c.right) << c.in;
    EXPECT_EQ(TrimText(c.in).ToUtf8(), c.both) << c.in;
    EXPECT_EQ(StripQuotes(c.in).ToUtf8(), c.unquoted) << c.in;
  }
}

TEST(TextFunctions, KeyAndValueOfLine) {
  struct Case {
    const char* line;
    const char* key;
    const char* value;
  };
  // The key is trimmed on its right only, so "\tkey" keeps its tab. The value is trimmed and then
  // unquoted, so spaces inside quotes survive. Without '=', both key and value are empty.
  const Case cases[] = {
      {"name=Sky", "name", "Sky"},
      {"name  =  Sky  ", "name", "Sky"},
      {"name = \"Sky\"", "name", "Sky"},
      {"name = \"  Sky  \"", "name", "  Sky  "},
      {"Comment=a=b", "Comment", "a=b"},
      {"no equals sign", "", ""},
      {"=value", "", "value"},
      {"key=", "key", ""},
      {"\tkey\t=\t\"\"x\"\"\t", "\tkey", "x"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KeyOfLine(c.line).ToUtf8(), c.key) << c.line;
    EXPECT_EQ(ValueOfLine(c.line).ToUtf8(), c.value) << c.line;
  }
}

TEST(TextFunctions, ParseColor) {
  struct Case {
    const char* text;
    Vec3 colour;
  };
  // Each channel is divided by 255, so "51,102,255" gives (0.2, 0.4, 1). Text that is not a number
  // reads as 0, and a fourth value is ignored.
  const Case cases[] = {
      {"255, 0, 0", {1, 0, 0}},
      {"  0,0,0 ", {0, 0, 0}},
      {"51,102,255", {0.2, 0.4, 1}},
      {"510, 0, 0", {2, 0, 0}},      // never clamped
      {"255,0", {1, 1, 0}},          // no second comma: green 1, blue after the one comma
      {"128", {1, 1, 128 / 255.0}},  // no comma: red and green 1, blue from the whole text
      {"", {1, 1, 0}},
      {"a,b,c", {0, 0, 0}},
      {"1,2,3,4", {1 / 255.0, 2 / 255.0, 3 / 255.0}},
  };
  for (const Case& c : cases) {
    // Host text and the reader's bytes read alike.
    for (const Vec3& got : {ParseColor(c.text), ParseColorBytes(c.text)}) {
      EXPECT_DOUBLE_EQ(got.x, c.colour.x) << c.text;
      EXPECT_DOUBLE_EQ(got.y, c.colour.y) << c.text;
      EXPECT_DOUBLE_EQ(got.z, c.colour.z) << c.text;
    }
  }
}

}  // namespace
