/*
 * Finds and rewrites the control characters in names, writes names so a terminal shows them
 * inertly, and gives the composed form under which look-alike names compare equal. Each function
 * first splits its input with Characters, which decodes UTF-8 through utf8proc. At the first
 * invalid sequence it starts over and takes every byte as one Latin-1 character, so a single bad
 * byte makes the whole name byte-wise.
 */
#include "name_text.h"

#include <utf8proc.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace ibl_make {
namespace {

// One character of a name: where its bytes are, and its code point.
struct Character {
  size_t at = 0, size = 1;
  int32_t code = 0;
};

// The characters of `text`: UTF-8 decoded when all of it is UTF-8, else
// each byte one character (Latin-1).
std::vector<Character> Characters(const std::string& text) {
  std::vector<Character> out;
  const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
  for (size_t at = 0; at < text.size();) {
    Character c;
    c.at = at;
    const utf8proc_ssize_t n =
        utf8proc_iterate(bytes + at, static_cast<utf8proc_ssize_t>(text.size() - at), &c.code);
    // Any invalid sequence discards the characters decoded so far, and every byte becomes its own
    // code point from 0 to 255, so a lone byte 0x85 counts as C1.
    if (n <= 0) {
      out.clear();
      for (size_t i = 0; i < text.size(); ++i) out.push_back({i, 1, bytes[i]});
      return out;
    }
    c.size = static_cast<size_t>(n);
    out.push_back(c);
    at += c.size;
  }
  return out;
}

bool IsControl(int32_t code) {
  return code < 0x20 || (code >= 0x7f && code <= 0x9f);
}

}  // namespace

bool HoldsControl(const std::string& name) {
  for (const Character& c : Characters(name))
    if (IsControl(c.code)) return true;
  return false;
}

std::string ControlsReplaced(const std::string& name, char with) {
  std::string out;
  for (const Character& c : Characters(name))
    if (IsControl(c.code))
      out += with;
    else
      out.append(name, c.at, c.size);
  return out;
}

std::string ControlsAsSpaces(const std::string& name) {
  std::string out;
  // Spaces and controls only set `space`, and a space is written only before a later kept
  // character and never first, so "a\n \nb" gives "a b" and runs at either end vanish.
  bool space = false;  // a space is owed before the next character
  for (const Character& c : Characters(name)) {
    if (IsControl(c.code) || c.code == ' ') {
      space = true;
      continue;
    }
    if (space && !out.empty()) out += ' ';
    space = false;
    out.append(name, c.at, c.size);
  }
  return out;
}

std::string Printable(const std::string& text) {
  std::string out;
  for (const Character& c : Characters(text)) {
    if (!IsControl(c.code)) {
      out.append(text, c.at, c.size);
      continue;
    }
    char written[16];
    if (c.code == '\n' || c.code == '\r' || c.code == '\t')
      std::snprintf(written, sizeof written, "\\%c",
                    c.code == '\n'   ? 'n'
                    : c.code == '\r' ? 'r'
                                     : 't');
    else if (c.size > 1)
      std::snprintf(written, sizeof written, "\\u%04x", static_cast<unsigned>(c.code));
    else
      std::snprintf(written, sizeof written, "\\x%02x", static_cast<unsigned>(c.code));
    out += written;
  }
  return out;
}

std::string AsSeen(const std::string& name) {
  utf8proc_uint8_t* composed = nullptr;
  const utf8proc_ssize_t n =
      utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(name.data()),
                   static_cast<utf8proc_ssize_t>(name.size()), &composed,
                   static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_COMPOSE));
  // A negative result is a utf8proc error, as for bytes that are not UTF-8, and the name is then
  // kept as it is; free releases the buffer utf8proc_map allocated.
  std::string seen =
      n >= 0 ? std::string(reinterpret_cast<const char*>(composed), static_cast<size_t>(n)) : name;
  std::free(composed);
  return seen;
}

}  // namespace ibl_make
