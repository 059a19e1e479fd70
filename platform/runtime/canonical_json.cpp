/*
 * Renders JSON as stable, readable text: a scalar, or a container small and flat enough, goes on
 * one line with a space after each comma and colon, and anything larger breaks across lines with
 * two more spaces of indent per level. Object keys keep the order stored in the ordered_json
 * value, and the text ends with a newline.
 */
#include <algorithm>

#include "canonical_json.h"

namespace host {
namespace {

using Json = nlohmann::ordered_json;

// A container stays on one line when every member is a scalar or an array of scalars and its
// compact text is at most 100 characters.
bool IsLeaf(const Json& j) {
  if (!j.is_structured()) return true;
  for (const auto& v : j)
    if (v.is_structured() && !(v.is_array() && std::all_of(v.begin(), v.end(), [](const Json& x) { return !x.is_structured(); })))
      return false;
  return j.dump().size() <= 100;
}

void Write(const Json& j, int indent, std::string& out) {
  if (IsLeaf(j)) {
    // One line, with a space after each separator for readability.
    std::string flat = j.dump(-1, ' ', false, Json::error_handler_t::replace);
    if (j.is_structured()) {
      std::string spaced;
      bool inString = false;
      for (size_t i = 0; i < flat.size(); ++i) {
        char c = flat[i];
        spaced.push_back(c);
        // Separators inside string literals get no space; a quote right after a backslash is taken
        // as escaped and doesn't end the string.
        if (c == '"' && (i == 0 || flat[i - 1] != '\\')) inString = !inString;
        if (!inString && (c == ',' || c == ':')) spaced.push_back(' ');
      }
      flat = spaced;
    }
    out += flat;
    return;
  }
  const std::string pad(static_cast<size_t>(indent + 2), ' ');
  const bool object = j.is_object();
  out += object ? "{\n" : "[\n";
  size_t i = 0;
  for (auto it = j.begin(); it != j.end(); ++it, ++i) {
    out += pad;
    if (object) out += Json(it.key()).dump() + ": ";
    Write(*it, indent + 2, out);
    // Every member but the last is followed by a comma.
    out += i + 1 < j.size() ? ",\n" : "\n";
  }
  out += std::string(static_cast<size_t>(indent), ' ') + (object ? "}" : "]");
}

}  // namespace

std::string CanonicalText(const Json& json) {
  std::string out;
  Write(json, 0, out);
  return out + "\n";
}

}  // namespace host
