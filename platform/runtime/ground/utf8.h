// The host's one UTF-8 decoder and encoder. Strict: a well-formed sequence
// spells a character, and an overlong form, an encoded surrogate or a code
// point above U+10FFFF spells none. Each user decides what to make of bytes
// that are not text: host strings show U+FFFD or keep the byte, names on
// Windows and bytes in JSON escape it.
#pragma once

#include <cstddef>
#include <string>

namespace host::utf8 {

struct Sequence {
  enum class Kind {
    Character,  // a well-formed sequence: `code` is its character
    NotText,    // lead and continuation bytes that spell no character (overlong,
                // surrogate, above U+10FFFF)
    Broken,     // no sequence starts here: a stray byte, a missing continuation
                // or a sequence cut short
  };
  Kind kind = Kind::Broken;
  char32_t code = 0;
  size_t length = 1;  // bytes the sequence takes (1 when broken)
};

// The sequence at byte `at` of `bytes` (`at` < `count`).
Sequence DecodeAt(const char* bytes, size_t count, size_t at);
inline Sequence DecodeAt(const std::string& bytes, size_t at) {
  return DecodeAt(bytes.data(), bytes.size(), at);
}

// Appends `code` in UTF-8; a surrogate code unit gets its three-byte
// generalized form, so callers that want none replace it first.
void Append(char32_t code, std::string* out);

}  // namespace host::utf8
