/*
 * Writes a ParamContainer as a JSON object keyed by each key's decimal text, with every entry a
 * "type" and a "value"; doubles go through DoubleToJson and file paths through BytesToJson.
 * Reading checks each key with WholeNumber and each entry with EntryFromJson, stopping at the
 * first fault with a message naming the key. The read values are gathered first and handed to
 * SetValues in one batch, so `out` changes only when the whole object is valid, and keys the JSON
 * doesn't mention keep their current values.
 */
#include "runtime/container_json.h"

#include <climits>
#include <type_traits>

#include "json/json_double.h"
#include "runtime/json_bytes.h"

namespace host {
nlohmann::ordered_json ContainerToJson(const ParamContainer& container,
                                       const LinkWriter& linkValue) {
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  for (const auto& [key, value] : container.Values()) {
    nlohmann::ordered_json entry;
    std::visit(
        [&](const auto& v) {
          using T = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<T, std::monostate>) {
            entry = {{"type", "none"}};
          } else if constexpr (std::is_same_v<T, bool>) {
            entry = {{"type", "bool"}, {"value", v}};
          } else if constexpr (std::is_same_v<T, int32_t>) {
            entry = {{"type", "int"}, {"value", v}};
          } else if constexpr (std::is_same_v<T, double>) {
            entry = {{"type", "double"}, {"value", DoubleToJson(v)}};
          } else if constexpr (std::is_same_v<T, Vec3>) {
            entry = {{"type", "vector"},
                     {"value", {DoubleToJson(v.x), DoubleToJson(v.y), DoubleToJson(v.z)}}};
          } else if constexpr (std::is_same_v<T, HostString>) {
            entry = {{"type", "string"}, {"value", v.ToUtf8()}};
          } else if constexpr (std::is_same_v<T, FilePath>) {
            entry = {{"type", "file"}, {"value", BytesToJson(v.Path())}};
          } else {
            entry = {{"type", "link"},
                     {"value", linkValue ? linkValue(v) : nlohmann::ordered_json(v.serial)}};
          }
        },
        value);
    out[std::to_string(key)] = entry;
  }
  return out;
}

// Accepts only canonical int32 text: an optional minus, one to ten digits, no leading zero and no
// "-0". Example: "2147483648" passes the digit count but stoll gives a value above INT32_MAX, so
// it's refused; "", "-" and "007" are refused earlier.
bool WholeNumber(const std::string& text, int32_t* value) {
  size_t digits = text.size() > 0 && text[0] == '-' ? 1 : 0;
  if (text.size() == digits || text.size() - digits > 10) return false;
  if (text.find_first_not_of("0123456789", digits) != std::string::npos) return false;
  if (text[digits] == '0' && (text.size() > digits + 1 || digits == 1))
    return false;  // "007", "-0"
  // The earlier checks leave at most 11 characters of digits and sign, so stoll can't throw here.
  long long v = std::stoll(text);
  if (v < INT32_MIN || v > INT32_MAX) return false;
  *value = static_cast<int32_t>(v);
  return true;
}

bool EntryFromJson(const nlohmann::json& entry, ParamContainer::Value* out, std::string* error,
                   const LinkReader& linkValue) {
  *out = std::monostate{};
  if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string()) {
    *error = "an entry must be an object with a \"type\"";
    return false;
  }
  const std::string type = entry["type"].get<std::string>();
  if (type == "none") return true;
  if (!entry.contains("value")) {
    *error = "the " + type + " entry has no value";
    return false;
  }
  const nlohmann::json& v = entry["value"];
  auto fail = [&](const std::string& why) {
    *error = why;
    return false;
  };
  if (type == "bool") {
    if (!v.is_boolean()) return fail("a bool must be true or false");
    *out = v.get<bool>();
  } else if (type == "int") {
    if (!v.is_number_integer()) return fail("an int must be a whole number");
    // Unsigned JSON integers are checked without going through int64; example: 3000000000 is above
    // INT32_MAX and is refused, while -5 passes the signed check.
    if (v.is_number_unsigned() ? v.get<uint64_t>() > INT32_MAX
                               : (v.get<int64_t>() < INT32_MIN || v.get<int64_t>() > INT32_MAX))
      return fail("an int must lie between -2147483648 and 2147483647");
    *out = static_cast<int32_t>(v.get<int64_t>());
  } else if (type == "double") {
    double d = 0;
    if (!DoubleFromJson(v, &d)) return fail("a double must be a number");
    *out = d;
  } else if (type == "vector") {
    Vec3 x;
    if (!v.is_array() || v.size() != 3 || !DoubleFromJson(v[0], &x.x) ||
        !DoubleFromJson(v[1], &x.y) || !DoubleFromJson(v[2], &x.z))
      return fail("a vector must be three numbers");
    *out = x;
  } else if (type == "string") {
    if (!v.is_string()) return fail("a string must be text");
    *out = HostString(v.get<std::string>());
  } else if (type == "file") {
    std::string path;
    // Accepts a path either as text or in the {"bytes": ...} form BytesToJson writes.
    if (!BytesFromJson(v, &path)) return fail("a file name must be text or {\"bytes\": ...}");
    *out = FilePath(path);
  } else if (type == "link") {
    // With no reader the value stays empty and the caller drops it.
    if (linkValue) *out = linkValue(v);  // without a reader links do not outlive their document
  } else {
    return fail("unknown type " + type);
  }
  return true;
}

bool ContainerFromJson(const nlohmann::json& json, ParamContainer* out, std::string* error,
                       const LinkReader& linkValue) {
  if (!json.is_object()) {
    *error = "a container must be a JSON object";
    return false;
  }
  ParamContainer::Entries values;  // keys come in text order ("1", "10", "2"): set all at once
  values.reserve(json.size());
  for (const auto& [keyText, entry] : json.items()) {
    int32_t key = 0;
    // A bad key ends the read before anything is stored in `out`.
    if (!WholeNumber(keyText, &key)) {
      *error = "key \"" + keyText + "\" is not a whole number";
      return false;
    }
    ParamContainer::Value value;
    std::string why;
    if (!EntryFromJson(entry, &value, &why, linkValue)) {
      *error = "key " + keyText + ": " + why;
      return false;
    }
    // Empty values are left out of the batch, so a "none" entry or an unread link doesn't replace
    // what `out` already holds under that key.
    if (!std::holds_alternative<std::monostate>(value)) values.emplace_back(key, std::move(value));
  }
  // Sorts the batch and merges it in; if a key appears twice, the later entry in iteration order
  // wins.
  out->SetValues(std::move(values));
  return true;
}

}  // namespace host
