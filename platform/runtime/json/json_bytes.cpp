/*
 * Turns file-name bytes into JSON and back. IsUtf8 walks the text one well-formed sequence at a
 * time with the shared decoder. BytesToJson uses the same SequenceAt test to choose which bytes to
 * escape. BytesFromJson accepts a plain string as it is, or undoes the %XX escapes of the object
 * form.
 */
#include "runtime/json_bytes.h"

#include "ground/utf8.h"

namespace host {
namespace {

// Length of the well-formed UTF-8 sequence at `i`, or 0 when there is none.
size_t SequenceAt(const std::string& s, size_t i) {
  const utf8::Sequence seq = utf8::DecodeAt(s, i);
  return seq.kind == utf8::Sequence::Kind::Character ? seq.length : 0;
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
    // A '%' is escaped even inside valid text, so a literal "%41" in a name reads back as itself
    // and not as 'A'. For example, the bytes '%' and 0xFF become "%25%FF".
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
  // Only an object with exactly one member, a string named "bytes", counts as the escaped form.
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
    // An escape needs two hex digits after the '%'. A '%' near the end, such as "%4", or a non-hex
    // digit gives -1 and fails the whole read.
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
