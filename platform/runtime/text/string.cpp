// Host text operations.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string_view>
#include <type_traits>

#include "ground/utf8.h"
#include "host_string.h"

namespace {

// A stray byte keeps its value, as encoding 0 would; bytes that spell no
// character become one U+FFFD.
std::u16string DecodeUtf8(const std::string& s) {
  using Kind = host::utf8::Sequence::Kind;
  std::u16string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    const host::utf8::Sequence seq = host::utf8::DecodeAt(s, i);
    if (seq.kind == Kind::Broken) {
      out.push_back(static_cast<unsigned char>(s[i]));
    } else if (seq.kind == Kind::NotText) {
      out.push_back(u'\uFFFD');
    } else if (seq.code >= 0x10000) {
      const char32_t cp = seq.code - 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(seq.code));
    }
    i += seq.length;
  }
  return out;
}

bool IsBlank(char16_t c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}
bool IsDigit(char16_t c) {
  return c >= '0' && c <= '9';
}

// Upper and lower case for ASCII and the Latin-1 letters.
char16_t Upper(char16_t c) {
  if (c >= 'a' && c <= 'z') return c - 32;
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
  return c;
}
char16_t Lower(char16_t c) {
  if (c >= 'A' && c <= 'Z') return c + 32;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
  return c;
}

// The longest prefix (after blanks) that reads as a number, as ASCII text
// in `out` (a "+" sign left out, a point without digits after it dropped).
// Answers false when there is no number. Blanks, signs, digits, point and
// exponent are all ASCII, so host text and UTF-8 bytes of the same text have
// the same prefix.
template <class Char>
bool NumericPrefix(std::basic_string_view<Char> u, bool allowFraction, std::string& out) {
  size_t i = 0;
  while (i < u.size() && IsBlank(u[i])) ++i;
  const size_t sign = i;
  if (i < u.size() && (u[i] == '-' || u[i] == '+')) ++i;
  const size_t integer = i;
  while (i < u.size() && IsDigit(u[i])) ++i;
  size_t digitsEnd = i, fractionFrom = i, fractionEnd = i;
  if (allowFraction && i < u.size() && u[i] == '.') {
    fractionFrom = ++i;
    while (i < u.size() && IsDigit(u[i])) ++i;
    fractionEnd = i;
  }
  if (digitsEnd == integer && fractionEnd == fractionFrom) return false;
  size_t exponentFrom = i, exponentEnd = i;
  if (allowFraction && i < u.size() && (u[i] == 'e' || u[i] == 'E')) {
    size_t j = i + 1;
    if (j < u.size() && (u[j] == '-' || u[j] == '+')) ++j;
    const size_t expDigits = j;
    while (j < u.size() && IsDigit(u[j])) ++j;
    if (j > expDigits) exponentEnd = j;
  }
  const bool negative = u[sign] == '-';
  const bool fraction = fractionEnd > fractionFrom, exponent = exponentEnd > exponentFrom;
  out.resize(negative + (digitsEnd - integer) + (fraction ? 1 + fractionEnd - fractionFrom : 0) +
             (exponent ? exponentEnd - exponentFrom : 0));
  char* to = out.data();
  const auto copy = [&](size_t from, size_t end) {
    for (size_t k = from; k < end; ++k) *to++ = static_cast<char>(u[k]);
  };
  if (negative) *to++ = '-';
  copy(integer, digitsEnd);
  if (fraction) {
    *to++ = '.';
    copy(fractionFrom, fractionEnd);
  }
  if (exponent) {
    *to++ = 'e';
    copy(exponentFrom + 1, exponentEnd);
  }
  return true;
}

// Where the digits of a number start in `text` after blanks and a minus
// sign, when the text there can be given to from_chars as it stands: no plus
// sign, and a digit, or a point and a digit, first (so never "inf" or "nan").
// Answers npos when the number needs NumericPrefix's care.
template <class Char>
size_t PlainNumberStart(std::basic_string_view<Char> text) {
  size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  const size_t start = i;
  if (i < text.size() && text[i] == '-') ++i;
  if (i < text.size() && text[i] == '.') ++i;
  return i < text.size() && IsDigit(text[i]) ? start : std::string_view::npos;
}

template <class Char>
double ReadDouble(std::basic_string_view<Char> text) {
  double v = 0.0;
  if constexpr (std::is_same_v<Char, char>) {
    // The common case: from_chars stops where the number does, as the prefix would.
    if (const size_t start = PlainNumberStart(text); start != std::string_view::npos) {
      const auto res = std::from_chars(text.data() + start, text.data() + text.size(), v);
      if (res.ec == std::errc()) return v;
    }
  }
  std::string prefix;
  if (!NumericPrefix(text, true, prefix)) return 0.0;
  auto res = std::from_chars(prefix.data(), prefix.data() + prefix.size(), v);
  if (res.ec == std::errc::result_out_of_range) {
    // Too large or too small for a double: saturate the way the sign says.
    bool negative = prefix[0] == '-';
    bool tiny = prefix.find("e-") != std::string::npos;
    return tiny ? 0.0 : (negative ? -HUGE_VAL : HUGE_VAL);
  }
  return v;
}

template <class Char>
int32_t ReadInt(std::basic_string_view<Char> text) {
  long long v = 0;
  if constexpr (std::is_same_v<Char, char>) {
    if (const size_t start = PlainNumberStart(text); start != std::string_view::npos) {
      const auto res = std::from_chars(text.data() + start, text.data() + text.size(), v);
      if (res.ec == std::errc() && v >= INT32_MIN && v <= INT32_MAX) return static_cast<int32_t>(v);
    }
  }
  std::string prefix;
  if (!NumericPrefix(text, false, prefix)) return 0;
  auto res = std::from_chars(prefix.data(), prefix.data() + prefix.size(), v);
  if (res.ec == std::errc::result_out_of_range || v > INT32_MAX || v < INT32_MIN)
    return prefix[0] == '-' ? INT32_MIN : INT32_MAX;
  return static_cast<int32_t>(v);
}

std::string TrimmedFixed(double value, int decimals) {
  char buf[512];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
  std::string s = buf;
  if (s.find('.') != std::string::npos) {
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
  }
  if (s == "-0") s = "0";
  return s;
}

}  // namespace

HostString::HostString(const char* utf8) : units_(DecodeUtf8(utf8 ? utf8 : "")) {}
HostString::HostString(const std::string& utf8) : units_(DecodeUtf8(utf8)) {}

namespace {
// True when the bytes are UTF-8 through and through (no stray byte, no
// overlong form, no surrogate, nothing past U+10FFFF, nothing cut short) and
// hold at least one character of more than one byte.
bool IsUtf8Text(const char* bytes, size_t count) {
  bool multiByte = false;
  for (size_t i = 0; i < count;) {
    const host::utf8::Sequence seq = host::utf8::DecodeAt(bytes, count, i);
    if (seq.kind != host::utf8::Sequence::Kind::Character) return false;
    multiByte = multiByte || seq.length > 1;
    i += seq.length;
  }
  return multiByte;
}
}  // namespace

HostString HostString::FromBytes(const char* bytes, size_t count) {
  // Text saved as UTF-8 reads as such; anything else byte for byte (Latin-1),
  // so every 8-bit text reads as it always did.
  const auto* b = reinterpret_cast<const unsigned char*>(bytes);
  if (IsUtf8Text(bytes, count)) return HostString(DecodeUtf8(std::string(bytes, count)));
  return HostString(std::u16string(b, b + count));
}

HostString HostString::FromInt(int64_t value) {
  return HostString(std::to_string(value));
}

HostString HostString::FromDouble(double value, int decimals) {
  if (std::isnan(value)) return HostString("nan");
  if (std::isinf(value)) return HostString(value < 0 ? "-inf" : "inf");
  if (decimals < 0) return HostString(TrimmedFixed(value, 6));
  char buf[512];
  std::snprintf(buf, sizeof buf, "%.*f", std::min(decimals, 20), value);
  return HostString(buf);
}

HostString HostString::FormatNumber(double value, uint32_t format, double /*frameRate*/,
                                    bool showUnit) {
  if (format == kFormatDegree) {
    double degrees = value * 180.0 / 3.141592653589793;
    if (std::isnan(degrees) || std::isinf(degrees)) return FromDouble(degrees);
    HostString text(TrimmedFixed(degrees, 3));
    if (showUnit) text += HostString(u"\u00B0");
    return text;
  }
  return FromDouble(value);
}

char16_t HostString::At(int32_t pos) const {
  return pos >= 0 && pos < GetLength() ? units_[static_cast<size_t>(pos)] : u'\0';
}

bool HostString::FindFirst(const HostString& what, int32_t* pos, int32_t start) const {
  if (start < 0) start = 0;
  if (start > GetLength()) return false;
  size_t at = units_.find(what.units_, static_cast<size_t>(start));
  if (at == std::u16string::npos) return false;
  if (pos) *pos = static_cast<int32_t>(at);
  return true;
}

bool HostString::FindLast(const HostString& what, int32_t* pos, int32_t start) const {
  size_t from = start < 0 ? std::u16string::npos : static_cast<size_t>(start);
  size_t at = units_.rfind(what.units_, from);
  if (at == std::u16string::npos) return false;
  if (pos) *pos = static_cast<int32_t>(at);
  return true;
}

HostString HostString::SubStr(int32_t start, int32_t count) const {
  int32_t len = GetLength();
  if (start < 0) start = 0;
  if (start >= len || count <= 0) return {};
  if (count > len - start) count = len - start;
  return HostString(units_.substr(static_cast<size_t>(start), static_cast<size_t>(count)));
}

HostString HostString::Right(int32_t count) const {
  if (count <= 0) return {};
  if (count >= GetLength()) return *this;
  return SubStr(GetLength() - count, count);
}

void HostString::Insert(int32_t pos, const HostString& text) {
  pos = std::clamp(pos, 0, GetLength());
  units_.insert(static_cast<size_t>(pos), text.units_);
}

void HostString::Delete(int32_t pos, int32_t count) {
  if (pos < 0 || pos >= GetLength() || count <= 0) return;
  units_.erase(static_cast<size_t>(pos), static_cast<size_t>(count));
}

HostString HostString::ToUpper() const {
  std::u16string u = units_;
  std::transform(u.begin(), u.end(), u.begin(), Upper);
  return HostString(std::move(u));
}

HostString HostString::ToLower() const {
  std::u16string u = units_;
  std::transform(u.begin(), u.end(), u.begin(), Lower);
  return HostString(std::move(u));
}

int HostString::Compare(const HostString& other) const {
  int c = units_.compare(other.units_);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

double HostString::ToDouble() const {
  return ReadDouble(std::u16string_view(units_));
}

int32_t HostString::ToInt() const {
  return ReadInt(std::u16string_view(units_));
}

double HostString::ParseDouble(std::string_view text) {
  return ReadDouble(text);
}

int32_t HostString::ParseInt(std::string_view text) {
  return ReadInt(text);
}

std::string HostString::ToUtf8() const {
  std::string out;
  out.reserve(units_.size());
  for (size_t i = 0; i < units_.size(); ++i) {
    char32_t c = units_[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units_.size() && units_[i + 1] >= 0xDC00 &&
        units_[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (units_[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;  // half a pair has no UTF-8 form
    }
    host::utf8::Append(c, &out);
  }
  return out;
}
