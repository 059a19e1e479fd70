#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ground/utf8.h"
#include "host_string.h"

namespace {

TEST(HostString, EightBitConversionKeepsEveryByteAsOneUnit) {
  const char bytes[] = {'a', '\xE9', '\0', '\xFF'};
  HostString s = HostString::FromBytes(bytes, 4);
  ASSERT_EQ(s.GetLength(), 4);
  EXPECT_EQ(s.At(1), 0xE9);
  EXPECT_EQ(s.At(2), 0);
  EXPECT_EQ(s.At(3), 0xFF);
  EXPECT_EQ(s.At(4), 0) << "past the end answers 0";
  EXPECT_EQ(s.ToUtf8(), std::string("a\xC3\xA9") + '\0' + "\xC3\xBF");
}

TEST(HostString, Utf8RoundTrip) {
  for (const char* text : {"", "plain", "caf\xC3\xA9", "\xE2\x82\xAC 5", "\xF0\x9F\x8C\x85"}) {
    EXPECT_EQ(HostString(text).ToUtf8(), text);
  }
  EXPECT_EQ(HostString("\xF0\x9F\x8C\x85").GetLength(), 2) << "a surrogate pair is two units";
}

// What is not text becomes U+FFFD, one per sequence; a stray byte still keeps
// its value, as 8-bit text would. Whatever went in, ToUtf8 is valid UTF-8.
TEST(HostString, MalformedUtf8IsReplacedNotPassedOn) {
  const std::u16string kBad = u"\uFFFD";
  const std::vector<std::pair<std::string, std::u16string>> cases = {
      {"a\xC0\x80z", u"a" + kBad + u"z"},         // overlong NUL
      {"\xE0\x80\xAF", kBad},                     // overlong '/'
      {"\xF0\x80\x80\xAF", kBad},                 // overlong in four bytes
      {"\xED\xA0\x80", kBad},                     // an encoded surrogate
      {"\xED\xA0\xBD\xED\xB8\x85", kBad + kBad},  // a pair encoded as two surrogates
      {"\xF4\x90\x80\x80", kBad},                 // past U+10FFFF
      {"\xF7\xBF\xBF\xBF", kBad},
      {"\xF4\x8F\xBF\xBF", u"\U0010FFFF"},  // the last code point is fine
      {"\xED\x9F\xBF", u"\uD7FF"},          // just below the surrogates
      {"caf\xE9", u"caf\u00E9"},            // Latin-1 byte: kept as its value
  };
  for (const auto& [bytes, units] : cases) {
    HostString s(bytes);
    std::u16string got;
    for (int32_t i = 0; i < s.GetLength(); ++i) got.push_back(s.At(i));
    EXPECT_EQ(got, units) << bytes;
  }
  HostString half = HostString("\xF0\x9F\x8C\x85").Left(1);  // half a surrogate pair
  EXPECT_EQ(half.ToUtf8(), "\xEF\xBF\xBD");
}

// The one decoder the host strings, names on Windows and bytes in JSON share:
// what it tells of the bytes at the start, worked by hand.
TEST(Utf8, TellsCharactersFromBytesThatSpellNoneAndFromBrokenOnes) {
  using Kind = host::utf8::Sequence::Kind;
  struct Case {
    std::string bytes;
    Kind kind;
    size_t length;
    char32_t code;  // checked for characters only
  };
  const std::vector<Case> cases = {
      {"A", Kind::Character, 1, U'A'},
      {"\xC3\xA9", Kind::Character, 2, U'\u00E9'},
      {"\xEF\xBF\xBF", Kind::Character, 3, 0xFFFF},
      {"\xF0\x9F\x98\x80", Kind::Character, 4, 0x1F600},
      {"\xF4\x8F\xBF\xBF", Kind::Character, 4, 0x10FFFF},
      {"\xC0\x80", Kind::NotText, 2, 0},             // overlong NUL
      {"\xE0\x9F\xBF", Kind::NotText, 3, 0},         // overlong below U+0800
      {"\xED\xA0\x80", Kind::NotText, 3, 0},         // an encoded surrogate
      {"\xF4\x90\x80\x80", Kind::NotText, 4, 0},     // above U+10FFFF
      {"\xF7\xBF\xBF\xBF", Kind::NotText, 4, 0},     // a lead byte no character has
      {"\x80", Kind::Broken, 1, 0},                  // a continuation byte alone
      {"\xE2\x82", Kind::Broken, 1, 0},              // cut short at the end
      {"\xE2\x28\xA1", Kind::Broken, 1, 0},          // a missing continuation
      {"\xF8\x88\x80\x80\x80", Kind::Broken, 1, 0},  // five-byte forms are gone
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    const host::utf8::Sequence seq = host::utf8::DecodeAt(c.bytes, 0);
    EXPECT_EQ(seq.kind, c.kind);
    EXPECT_EQ(seq.length, c.length);
    if (c.kind == Kind::Character) {
      EXPECT_EQ(seq.code, c.code);
      std::string again;
      host::utf8::Append(seq.code, &again);
      EXPECT_EQ(again, c.bytes);
    }
  }
}

TEST(HostString, FindForwardsAndBackwards) {
  HostString s("a=b=c");
  int32_t pos = -1;
  struct Case {
    const char* what;
    int32_t start;
    bool forward;
    bool found;
    int32_t pos;
  };
  const Case cases[] = {
      {"=", 0, true, true, 1},   {"=", 2, true, true, 3},   {"=", 4, true, false, 0},
      {"=", -1, false, true, 3}, {"=", 2, false, true, 1},  {"=", 0, false, false, 0},
      {"x", 0, true, false, 0},  {"b=c", 0, true, true, 2}, {"", 0, true, true, 0},
      {"=", 99, true, false, 0},
  };
  for (const Case& c : cases) {
    pos = -1;
    bool found = c.forward ? s.FindFirst(c.what, &pos, c.start) : s.FindLast(c.what, &pos, c.start);
    EXPECT_EQ(found, c.found) << c.what << " from " << c.start;
    if (c.found) {
      EXPECT_EQ(pos, c.pos) << c.what << " from " << c.start;
    }
  }
}

TEST(HostString, SubstringInsertDeleteClampToTheText) {
  HostString s("Lightsmith");
  EXPECT_EQ(s.SubStr(5, 5).ToUtf8(), "smith");
  EXPECT_EQ(s.SubStr(5, 99).ToUtf8(), "smith");
  EXPECT_EQ(s.SubStr(-3, 2).ToUtf8(), "Li");
  EXPECT_EQ(s.SubStr(10, 1).ToUtf8(), "");
  EXPECT_EQ(s.Left(5).ToUtf8(), "Light");
  EXPECT_EQ(s.Right(5).ToUtf8(), "smith");
  EXPECT_EQ(s.Right(50).ToUtf8(), "Lightsmith");
  HostString t("ab");
  t.Insert(1, "XY");
  EXPECT_EQ(t.ToUtf8(), "aXYb");
  t.Insert(99, "!");
  EXPECT_EQ(t.ToUtf8(), "aXYb!");
  t.Delete(1, 2);
  EXPECT_EQ(t.ToUtf8(), "ab!");
  t.Delete(2, 50);
  EXPECT_EQ(t.ToUtf8(), "ab");
  t.Delete(5, 1);
  EXPECT_EQ(t.ToUtf8(), "ab");
}

TEST(HostString, CaseAndCompare) {
  EXPECT_EQ(HostString("BGfile \xC3\x89t\xC3\xA9").ToLower().ToUtf8(), "bgfile \xC3\xA9t\xC3\xA9");
  EXPECT_EQ(HostString("sun").ToUpper().ToUtf8(), "SUN");
  EXPECT_EQ(HostString("abc").Compare("abc"), 0);
  EXPECT_LT(HostString("Zebra").Compare("apple"), 0) << "letter case distinguished: 'Z' < 'a'";
  EXPECT_GT(HostString("abd").Compare("abc"), 0);
  EXPECT_LT(HostString("ab").Compare("abc"), 0);
}

TEST(HostString, TextToNumber) {
  struct Case {
    const char* text;
    double d;
    int32_t i;
  };
  const Case cases[] = {
      {"42", 42, 42},
      {"  -3.5", -3.5, -3},
      {"\t7.25xyz", 7.25, 7},
      {"+2", 2, 2},
      {"abc", 0, 0},
      {"", 0, 0},
      {"1e3", 1000, 1},
      {"1e", 1, 1},
      {".5", 0.5, 0},
      {"5.", 5, 5},
      {"-", 0, 0},
      {"255, 0, 0", 255, 255},
      {"99999999999", 99999999999.0, INT32_MAX},
      {"-99999999999", -99999999999.0, INT32_MIN},
      {"1,5", 1, 1},
      {"3\xC2\xA0", 3, 3},  // a no-break space after the number ends it
      {"\xC2\xA0"
       "3",
       0, 0},  // and before it is no blank
      {"-7\xC3\xA9", -7, -7},
      {"5.e3", 5000, 5},
      {"-.5", -0.5, 0},
      {"1E2", 100, 1},
      {"1e+", 1, 1},
      {"- 5", 0, 0},
      {"0x1A", 0, 0},
      {"-inf", 0, 0},
      {"nan", 0, 0},
      {" 00012", 12, 12},
      {"2147483648", 2147483648.0, INT32_MAX},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(HostString(c.text).ToDouble(), c.d) << '"' << c.text << '"';
    EXPECT_EQ(HostString(c.text).ToInt(), c.i) << '"' << c.text << '"';
    // Read from the UTF-8 bytes, without host text, the numbers are the same.
    EXPECT_DOUBLE_EQ(HostString::ParseDouble(c.text), c.d) << '"' << c.text << '"';
    EXPECT_EQ(HostString::ParseInt(c.text), c.i) << '"' << c.text << '"';
  }
  EXPECT_TRUE(std::isinf(HostString("1e999").ToDouble()));
  EXPECT_TRUE(std::isinf(HostString::ParseDouble("-1e999")));
  EXPECT_EQ(HostString::ParseDouble("1e-999"), 0.0);
}

TEST(HostString, NumberToText) {
  EXPECT_EQ(HostString::FromInt(-12).ToUtf8(), "-12");
  EXPECT_EQ(HostString::FromDouble(2.5).ToUtf8(), "2.5");
  EXPECT_EQ(HostString::FromDouble(3.0).ToUtf8(), "3");
  EXPECT_EQ(HostString::FromDouble(-0.0).ToUtf8(), "0");
  EXPECT_EQ(HostString::FromDouble(1.0 / 3.0, 2).ToUtf8(), "0.33");
  EXPECT_EQ(HostString::FormatNumber(0.1, kFormatPlain, 0, false).ToUtf8(), "0.1");
}

TEST(HostString, DegreeFormatShowsRadiansAsDegrees) {
  const double pi = 3.141592653589793;
  struct Case {
    double radians;
    const char* text;
  };
  const Case cases[] = {
      {0.0, "0\xC2\xB0"},
      {33.9 * pi / 180, "33.9\xC2\xB0"},
      {0.5 * pi / 180, "0.5\xC2\xB0"},
      {pi, "180\xC2\xB0"},
      {151.20931 * pi / 180, "151.209\xC2\xB0"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(HostString::FormatNumber(c.radians, kFormatDegree, 0, true).ToUtf8(), c.text);
  EXPECT_EQ(HostString::FormatNumber(pi, kFormatDegree, 0, false).ToUtf8(), "180");
}

}  // namespace
