#include "runtime/json_bytes.h"

namespace host {
namespace {

// Length of the valid UTF-8 sequence at `i`, or 0 when there is none.
size_t SequenceAt(const std::string& s, size_t i) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c = byte(i);
  if (c < 0x80) return 1;
  size_t n;
  unsigned char lo = 0x80, hi = 0xBF;  // the range of the second byte
  if (c >= 0xC2 && c <= 0xDF)
    n = 2;
  else if (c == 0xE0)
    n = 3, lo = 0xA0;  // overlong below
  else if (c == 0xED)
    n = 3, hi = 0x9F;  // surrogates above
  else if (c >= 0xE1 && c <= 0xEF)
    n = 3;
  else if (c == 0xF0)
    n = 4, lo = 0x90;  // overlong below
  else if (c == 0xF4)
    n = 4, hi = 0x8F;  // above U+10FFFF
  else if (c >= 0xF1 && c <= 0xF3)
    n = 4;
  else
    return 0;
  if (i + n > s.size()) return 0;
  if (byte(i + 1) < lo || byte(i + 1) > hi) return 0;
  for (size_t k = 2; k < n; ++k)
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
  return n;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

bool IsUtf8(const std::string& text) {
  for (size_t i = 0; i < text.size();) {
    size_t n = SequenceAt(text, i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

nlohmann::ordered_json BytesToJson(const std::string& bytes) {
  if (IsUtf8(bytes)) return bytes;
  static const char* kHex = "0123456789ABCDEF";
  std::string escaped;
  for (size_t i = 0; i < bytes.size();) {
    size_t n = SequenceAt(bytes, i);
    if (n == 0 || bytes[i] == '%') {
      unsigned char c = static_cast<unsigned char>(bytes[i]);
      escaped += {'%', kHex[c >> 4], kHex[c & 0xF]};
      ++i;
    } else {
      escaped.append(bytes, i, n);
      i += n;
    }
  }
  return {{"bytes", escaped}};
}

bool BytesFromJson(const nlohmann::json& json, std::string* bytes) {
  if (json.is_string()) {
    *bytes = json.get<std::string>();
    return true;
  }
  if (!json.is_object() || json.size() != 1 || !json.contains("bytes") ||
      !json["bytes"].is_string())
    return false;
  const std::string& escaped = json["bytes"].get_ref<const std::string&>();
  std::string out;
  for (size_t i = 0; i < escaped.size(); ++i) {
    if (escaped[i] != '%') {
      out.push_back(escaped[i]);
      continue;
    }
    int hi = i + 2 < escaped.size() ? HexValue(escaped[i + 1]) : -1;
    int lo = hi >= 0 ? HexValue(escaped[i + 2]) : -1;
    if (lo < 0) return false;
    out.push_back(static_cast<char>(hi * 16 + lo));
    i += 2;
  }
  *bytes = std::move(out);
  return true;
}

}  // namespace host
