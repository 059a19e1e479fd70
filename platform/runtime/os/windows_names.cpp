// The "surrogateescape" mapping between byte names and UTF-16 names.
#include "os/windows_names.h"

#include <cstddef>
#include <cstdint>

namespace host::os {
namespace {

bool IsContinuation(unsigned char byte) {
  return (byte & 0xC0) == 0x80;
}

// The code point of the well-formed UTF-8 sequence at `at`, with its length
// in `length`; -1 when the bytes there are not one. The second byte's range
// depends on the first, which is what rules out overlong forms, encoded
// surrogates and code points above U+10FFFF.
int32_t DecodeOne(const std::string& bytes, size_t at, size_t* length) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(bytes[at + i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) {
    *length = 1;
    return lead;
  }
  size_t count = 0;
  unsigned char low = 0x80, high = 0xBF;  // what the second byte may be
  if (lead >= 0xC2 && lead <= 0xDF) {
    count = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    count = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    count = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return -1;
  }
  if (bytes.size() - at < count || byte(1) < low || byte(1) > high) return -1;
  int32_t code = lead & (0x7F >> count);
  for (size_t i = 1; i < count; ++i) {
    if (!IsContinuation(byte(i))) return -1;
    code = (code << 6) | (byte(i) & 0x3F);
  }
  *length = count;
  return code;
}

void AppendUtf8(uint32_t code, std::string* out) {
  if (code < 0x80) {
    out->push_back(static_cast<char>(code));
  } else if (code < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (code >> 6)));
    out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else if (code < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | (code >> 12)));
    out->push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (code >> 18)));
    out->push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
  }
}

bool IsHighSurrogate(char16_t unit) {
  return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsLowSurrogate(char16_t unit) {
  return unit >= 0xDC00 && unit <= 0xDFFF;
}

}  // namespace

std::u16string WideName(const std::string& bytes) {
  std::u16string wide;
  wide.reserve(bytes.size());
  for (size_t at = 0; at < bytes.size();) {
    size_t length = 0;
    const int32_t code = DecodeOne(bytes, at, &length);
    if (code < 0) {
      // Only the first byte is escaped: the rest of a broken sequence are
      // continuation bytes, which can start nothing and are escaped in turn.
      wide.push_back(static_cast<char16_t>(0xDC00 + static_cast<unsigned char>(bytes[at])));
      ++at;
    } else if (code >= 0x10000) {
      wide.push_back(static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10)));
      wide.push_back(static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF)));
      at += length;
    } else {
      wide.push_back(static_cast<char16_t>(code));
      at += length;
    }
  }
  return wide;
}

std::string NameBytes(const std::u16string& wide) {
  std::string bytes;
  bytes.reserve(wide.size());
  for (size_t i = 0; i < wide.size(); ++i) {
    const char16_t unit = wide[i];
    if (IsHighSurrogate(unit) && i + 1 < wide.size() && IsLowSurrogate(wide[i + 1])) {
      AppendUtf8(0x10000 + ((unit - 0xD800u) << 10) + (wide[i + 1] - 0xDC00u), &bytes);
      ++i;
    } else if (unit >= 0xDC80 && unit <= 0xDCFF) {
      bytes.push_back(static_cast<char>(unit - 0xDC00));
    } else {
      // A character of the BMP, or a lone surrogate in its generalized form.
      AppendUtf8(unit, &bytes);
    }
  }
  return bytes;
}

}  // namespace host::os
