#include "set_file.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string_view>
#include <vector>

#include "sets/set_keys.h"

namespace ibl_make {
namespace {

constexpr const char* kMadeBy = "; Made by ibl-make";

std::string Number(double v, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, v);
  return text;
}

// The characters of a text: UTF-8 decoded, or each byte one character when
// the text is not valid UTF-8.
std::vector<uint32_t> Characters(const std::string& text) {
  std::vector<uint32_t> out;
  for (size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    const int extra = b < 0x80         ? 0
                      : (b >> 5) == 6  ? 1
                      : (b >> 4) == 14 ? 2
                      : (b >> 3) == 30 ? 3
                                       : -1;
    uint32_t c = extra == 0 ? b : extra == 1 ? (b & 0x1f) : extra == 2 ? (b & 0x0f) : (b & 0x07);
    bool valid = extra >= 0 && i + extra < text.size() + (extra == 0 ? 1 : 0);
    for (int k = 1; valid && k <= extra; ++k) {
      const auto n = static_cast<unsigned char>(text[i + k]);
      valid = (n & 0xc0) == 0x80;
      c = (c << 6) | (n & 0x3f);
    }
    static constexpr uint32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
    valid = valid && c >= kLeast[extra < 0 ? 0 : extra] && c <= 0x10ffff &&
            !(c >= 0xd800 && c <= 0xdfff);
    if (!valid) {
      out.clear();
      for (const char byte : text) out.push_back(static_cast<unsigned char>(byte));
      return out;
    }
    out.push_back(c);
    i += static_cast<size_t>(extra) + 1;
  }
  return out;
}

void AppendUtf8(std::string& out, uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xc0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3f));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xe0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (c & 0x3f));
  } else {
    out += static_cast<char>(0xf0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3f));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (c & 0x3f));
  }
}

// The loader reads a file as UTF-8 when it is valid UTF-8 with a character
// of several bytes, else byte for byte.
bool ReadsAsUtf8(const std::string& bytes) {
  bool several = false;
  for (const unsigned char b : bytes) several = several || b >= 0x80;
  if (!several) return false;
  const std::vector<uint32_t> c = Characters(bytes);
  // Valid UTF-8 decodes to fewer characters than it has bytes.
  return c.size() < bytes.size();
}

uint32_t Checksum(const std::string& bytes) {
  uint32_t h = 2166136261u;  // FNV-1a
  for (const unsigned char b : bytes) h = (h ^ b) * 16777619u;
  return h;
}

// A key as authors read it ("EVmulti"), from the reader's table of keys: the
// writer names keys by the reader's own (lower-case) names, so it cannot
// write one the reader does not know or spell it otherwise.
std::string Spelled(std::string_view name) {
  const SetKey* key = FindSetKey(name);
  return key ? std::string(key->spelling) : std::string(name);
}

std::string Lines(const SetFileContents& s, bool latin1) {
  std::string out;
  const auto section = [&out](const std::string& name) {
    out += (out.empty() ? "[" : "\n[") + name + "]\n";
  };
  const auto plain = [&out](std::string_view key, const std::string& value) {
    if (!value.empty()) out += Spelled(key) + " = " + value + "\n";
  };
  const auto text = [&plain, latin1](std::string_view key, const std::string& value) {
    if (value.empty()) return;
    std::string quoted = "\"";
    for (const uint32_t c : Characters(value)) {
      if (latin1)
        quoted += static_cast<char>(c);
      else
        AppendUtf8(quoted, c);
    }
    plain(key, quoted + "\"");
  };
  const auto colour = [](const SunEntry& e) {
    return std::to_string(e.red) + "," + std::to_string(e.green) + "," + std::to_string(e.blue);
  };
  // The images are linear light: gamma 1 shows them as they are.
  section("Background");
  plain("bgfile", "\"background.jpg\"");
  section("Environment");
  plain("evfile", "\"environment.hdr\"");
  plain("evmulti", "1.0");
  plain("evgamma", "1.0");
  section("Reflection");
  plain("reffile", "\"reflection.hdr\"");
  plain("refmulti", "1.0");
  plain("refgamma", "1.0");
  if (s.sun) {
    const SunEntry& sun = *s.sun;
    section("Sun");
    plain("suncolor", colour(sun));
    plain("sunmulti", PlainDecimal(sun.multi, 6));
    plain("sunu", Number(sun.u, 4));
    plain("sunv", Number(sun.v, 4));
  }
  section("Header");
  plain("icofile", "\"thumb.jpg\"");
  plain("previewfile", "\"preview.jpg\"");
  plain("north", Number(s.north, 4));
  plain("geolat", s.latitude);
  plain("geolong", s.longitude);
  plain("date", s.date);
  plain("time", s.time);
  text("name", s.name);
  text("author", s.author);
  text("location", s.location);
  text("comment", s.comment);
  text("link", s.link);
  // The light sections close the file: every key after a section's header
  // belongs to it. The longest texts and 64 lights still end well within
  // the bytes the loader reads.
  for (size_t i = 0; i < s.lights.size(); ++i) {
    const SunEntry& l = s.lights[i].light;
    section("Light" + std::to_string(i + 1));
    plain("lightname", "\"" + s.lights[i].name + "\"");
    plain("lightcolor", colour(l));
    plain("lightmulti", PlainDecimal(l.multi, 6));
    plain("lightu", Number(l.u, 4));
    plain("lightv", Number(l.v, 4));
  }
  return out;
}

}  // namespace

std::string PlainDecimal(double v, int significant) {
  if (!std::isfinite(v) || v == 0.0) return "0";
  const int magnitude = static_cast<int>(std::floor(std::log10(std::fabs(v))));
  const int decimals = std::clamp(significant - 1 - magnitude, 0, 30);
  std::string text = Number(v, decimals);
  if (text.find('.') != std::string::npos) {
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  return text;
}

std::string SetFileText(const SetFileContents& s) {
  bool fits = true;
  for (const std::string* t : {&s.name, &s.author, &s.location, &s.comment, &s.link})
    for (const uint32_t c : Characters(*t)) fits = fits && c <= 0xff;
  std::string body = Lines(s, fits);
  // Latin-1 bytes that happen to be valid UTF-8 would read as UTF-8.
  if (fits && ReadsAsUtf8(body)) body = Lines(s, false);
  char first[128];
  std::snprintf(first, sizeof first, "%s: exposure %s (%08x).\n", kMadeBy,
                PlainDecimal(s.exposure, 3).c_str(), Checksum(body));
  return first + body;
}

bool IsMadeSetFile(const std::string& bytes) {
  return bytes.rfind(kMadeBy, 0) == 0;
}

bool IsUnchangedSetFile(const std::string& bytes) {
  const size_t end = bytes.find('\n');
  if (bytes.rfind(kMadeBy, 0) != 0 || end == std::string::npos || end < 12) return false;
  // The checksum closes the line, "(1a2b3c4d).", in this run's files and in
  // those of earlier runs, which said no exposure.
  char expected[16];
  std::snprintf(expected, sizeof expected, "(%08x).", Checksum(bytes.substr(end + 1)));
  return bytes.compare(end - 11, 11, expected) == 0;
}

}  // namespace ibl_make
