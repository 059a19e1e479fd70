/*
 * Decodes one UTF-8 sequence at a byte offset, sorting it into a character, well-formed bytes that
 * spell none, or broken bytes, and appends a code point as UTF-8 bytes.
 */
#include "ground/utf8.h"

namespace host::utf8 {

Sequence DecodeAt(const char* bytes, size_t count, size_t at) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(bytes[at + i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return {Sequence::Kind::Character, lead, 1};
  // The number of continuation bytes the lead byte's form announces.
  const size_t extra = (lead >> 5) == 0x6    ? 1
                       : (lead >> 4) == 0xE  ? 2
                       : (lead >> 3) == 0x1E ? 3
                                             : 0;
  // No extra bytes means a continuation byte or a lead of 0xF8 and up; fewer than `extra` bytes
  // left after the lead means a cut sequence; both give the default Broken of length 1.
  if (extra == 0 || count - at <= extra) return {};
  // The lead keeps 6 - extra payload bits: mask 0x1F for two bytes, 0x0F for three, 0x07 for four.
  char32_t code = lead & (0x7F >> (extra + 1));
  for (size_t k = 1; k <= extra; ++k) {
    if ((byte(k) >> 6) != 0x2) return {};
    code = (code << 6) | (byte(k) & 0x3F);
  }
  // Example: C0 80 decodes to 0, below 0x80, the least a two-byte form may carry, so it is NotText
  // of length 2.
  static constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
  const bool text = code >= kLeast[extra] && (code < 0xD800 || code > 0xDFFF) && code <= 0x10FFFF;
  return {text ? Sequence::Kind::Character : Sequence::Kind::NotText, code, extra + 1};
}

void Append(char32_t code, std::string* out) {
  if (code < 0x80) {
    out->push_back(static_cast<char>(code));
  } else if (code < 0x800) {
    // Example: U+00E9 gives 0xC0 | 0x03 = C3, then 0x80 | 0x29 = A9.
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

}  // namespace host::utf8
