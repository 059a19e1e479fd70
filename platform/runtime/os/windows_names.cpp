// The "surrogateescape" mapping between byte names and UTF-16 names.
#include "os/windows_names.h"

#include <cstddef>
#include <cstdint>

#include "ground/utf8.h"

namespace host::os {
namespace {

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
    const utf8::Sequence seq = utf8::DecodeAt(bytes, at);
    const char32_t code = seq.code;
    if (seq.kind != utf8::Sequence::Kind::Character) {
      // Only the first byte is escaped: the rest of a broken sequence are
      // continuation bytes, which can start nothing and are escaped in turn.
      wide.push_back(static_cast<char16_t>(0xDC00 + static_cast<unsigned char>(bytes[at])));
      ++at;
    } else if (code >= 0x10000) {
      wide.push_back(static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10)));
      wide.push_back(static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF)));
      at += seq.length;
    } else {
      wide.push_back(static_cast<char16_t>(code));
      at += seq.length;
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
      utf8::Append(0x10000 + ((unit - 0xD800u) << 10) + (wide[i + 1] - 0xDC00u), &bytes);
      ++i;
    } else if (unit >= 0xDC80 && unit <= 0xDCFF) {
      bytes.push_back(static_cast<char>(unit - 0xDC00));
    } else {
      // A character of the BMP, or a lone surrogate in its generalized form.
      utf8::Append(unit, &bytes);
    }
  }
  return bytes;
}

}  // namespace host::os
