#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "os/windows_names.h"

namespace {

using host::os::NameBytes;
using host::os::WideName;

// Each name maps to these exact units, and the units map back to the name.
TEST(WindowsNames, BytesBecomeCharactersOrEscapes) {
  const std::vector<std::pair<std::string, std::u16string>> cases = {
      {"", u""},
      {"sky.ibl", u"sky.ibl"},
      {"my sets \"&%\" -x ^|<>", u"my sets \"&%\" -x ^|<>"},
      {"--help", u"--help"},
      {"caf\xC3\xA9", u"caf\u00E9"},
      {"caf\xE9", u"caf\xDCE9"},                      // Latin-1, not UTF-8: the byte is escaped
      {"\xF0\x9F\x98\x80.ibl", u"\xD83D\xDE00.ibl"},  // U+1F600 as a surrogate pair
      {"\xFF", u"\xDCFF"},
      {"\xC2\x80", u"\u0080"},
      {"\xED\x9F\xBF", u"\uD7FF"},  // just below the surrogates
      {"\xEE\x80\x80", u"\uE000"},  // just above them
      {"\xEF\xBF\xBF", u"\uFFFF"},
      {"\xF4\x8F\xBF\xBF", u"\xDBFF\xDFFF"},  // U+10FFFF, the last code point
      // Truncated sequences: every byte escaped, what follows kept.
      {"\xC3z", u"\xDCC3z"},
      {"\xE2\x82", u"\xDCE2\xDC82"},
      {"a\xF0\x9F\x98", u"a\xDCF0\xDC9F\xDC98"},
      {"\x80\xBF", u"\xDC80\xDCBF"},  // continuation bytes alone
      // Overlong forms, encoded surrogates and code points past U+10FFFF are
      // not characters, so their bytes are escaped one by one.
      {"\xC0\xAF", u"\xDCC0\xDCAF"},
      {"\xC1\xBF", u"\xDCC1\xDCBF"},
      {"\xE0\x80\xAF", u"\xDCE0\xDC80\xDCAF"},
      {"\xF0\x8F\xBF\xBF", u"\xDCF0\xDC8F\xDCBF\xDCBF"},
      {"\xED\xA0\x80", u"\xDCED\xDCA0\xDC80"},
      {"\xED\xB2\x80", u"\xDCED\xDCB2\xDC80"},  // U+DC80, an escape's own value
      {"\xF4\x90\x80\x80", u"\xDCF4\xDC90\xDC80\xDC80"},
      {"\xF5\x80\x80\x80", u"\xDCF5\xDC80\xDC80\xDC80"},
  };
  for (const auto& [bytes, wide] : cases) {
    EXPECT_EQ(WideName(bytes), wide) << bytes;
    EXPECT_EQ(NameBytes(wide), bytes) << bytes;
  }
}

// Every byte string comes back exactly: all of one and two bytes, and random
// ones over the bytes where UTF-8's ranges begin and end.
TEST(WindowsNames, EveryByteStringRoundTrips) {
  for (int a = 0; a < 256; ++a) {
    const std::string one(1, static_cast<char>(a));
    const std::u16string wide = WideName(one);
    ASSERT_EQ(wide.size(), 1u) << a;
    EXPECT_EQ(wide[0], a < 0x80 ? a : 0xDC00 + a);
    ASSERT_EQ(NameBytes(wide), one) << a;
    for (int b = 0; b < 256; ++b) {
      const std::string two = {static_cast<char>(a), static_cast<char>(b)};
      const bool oneCharacter = a >= 0xC2 && a <= 0xDF && b >= 0x80 && b <= 0xBF;
      const std::u16string pair = WideName(two);
      ASSERT_EQ(pair.size(), oneCharacter ? 1u : 2u) << a << " " << b;
      ASSERT_EQ(NameBytes(pair), two) << a << " " << b;
    }
  }
  const unsigned char edges[] = {0x00, 'a',  0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0,
                                 0xBF, 0xC0, 0xC1, 0xC2, 0xDF, 0xE0, 0xE1, 0xED,
                                 0xEE, 0xEF, 0xF0, 0xF1, 0xF3, 0xF4, 0xF5, 0xFF};
  std::mt19937 random(26);
  for (int i = 0; i < 200000; ++i) {
    std::string bytes(random() % 12, '\0');
    for (char& c : bytes) {
      c = static_cast<char>(i % 2 ? edges[random() % sizeof edges] : random() % 256);
    }
    ASSERT_EQ(NameBytes(WideName(bytes)), bytes);
  }
}

// Names some Windows programs make: a lone surrogate that is no escape gets
// its generalized UTF-8 form, which maps back to three escapes, not to it.
TEST(WindowsNames, LoneSurrogatesBecomeTheirThreeBytes) {
  const std::vector<std::pair<std::u16string, std::string>> cases = {
      {u"\xDC80", "\x80"},  // escapes give their byte
      {u"\xDCFF", "\xFF"},
      {u"\xD800", "\xED\xA0\x80"},
      {u"\xDBFF.ibl", "\xED\xAF\xBF.ibl"},
      {u"\xDC7F", "\xED\xB1\xBF"},  // low surrogates outside the escapes
      {u"\xDD00", "\xED\xB4\x80"},
      {u"\xDFFF", "\xED\xBF\xBF"},
      {u"\xD83D\xD83D\xDE00", "\xED\xA0\xBD\xF0\x9F\x98\x80"},  // only the second pairs
      {u"\xDE00\xD83D", "\xED\xB8\x80\xED\xA0\xBD"},            // the wrong way round
      {u"\xD83D\xDC80", "\xF0\x9F\x92\x80"},  // a high surrogate pairs even with an escape
  };
  for (const auto& [wide, bytes] : cases) EXPECT_EQ(NameBytes(wide), bytes) << bytes;
  EXPECT_EQ(WideName(NameBytes(u"\xD800")), u"\xDCED\xDCA0\xDC80");
}

}  // namespace
