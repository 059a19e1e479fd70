/*
 * Turns a ParamContainer into a JSON object keyed by the decimal text of each key, every entry
 * carrying a "type" name and, except for "none", a "value". Reading walks the object, sets each
 * entry into the container through its typed setter and turns any exception into the error text.
 * Doubles and vector components that are infinite or NaN travel as strings. Links go out as
 * whatever the link writer returns, or the serial, and come back only when a reader is given.
 */
#include "container_json.h"

#include <cmath>
#include <type_traits>

namespace host {
namespace {
// Example: -infinity becomes "-inf" and NaN becomes "nan"; finite values stay numbers.
nlohmann::ordered_json Number(double v) {
  // JSON has no infinities: keep them as text so nothing is lost.
  if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
  if (std::isnan(v)) return "nan";
  return v;
}
// Any string other than "inf" or "-inf" reads as NaN; a value that is neither string nor number
// makes get<double> throw, which the reader catches.
double ReadNumber(const nlohmann::json& j) {
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    if (s == "inf") return HUGE_VAL;
    if (s == "-inf") return -HUGE_VAL;
    return NAN;
  }
  return j.get<double>();
}
}  // namespace

nlohmann::ordered_json ContainerToJson(const ParamContainer& container, const LinkWriter& linkValue) {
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
            entry = {{"type", "double"}, {"value", Number(v)}};
          } else if constexpr (std::is_same_v<T, Vec3>) {
            entry = {{"type", "vector"}, {"value", {Number(v.x), Number(v.y), Number(v.z)}}};
          } else if constexpr (std::is_same_v<T, HostString>) {
            entry = {{"type", "string"}, {"value", v.ToUtf8()}};
          } else if constexpr (std::is_same_v<T, FilePath>) {
            entry = {{"type", "file"}, {"value", v.Path()}};
          } else {
            // Without a writer the link's serial number is written.
            entry = {{"type", "link"}, {"value", linkValue ? linkValue(v) : nlohmann::ordered_json(v.serial)}};
          }
        },
        value);
    out[std::to_string(key)] = entry;
  }
  return out;
}

bool ContainerFromJson(const nlohmann::json& json, ParamContainer* out, std::string* error,
                       const LinkReader& linkValue) {
  if (!json.is_object()) {
    *error = "a container must be a JSON object";
    return false;
  }
  try {
    for (const auto& [keyText, entry] : json.items()) {
      size_t used = 0;
      // `used` must cover the whole key, so text such as "12a" is refused; non-numeric or
      // out-of-range keys make stoi throw.
      int key = std::stoi(keyText, &used);
      if (used != keyText.size()) throw std::invalid_argument("key " + keyText);
      std::string type = entry.at("type").get<std::string>();
      // Only "none" entries may lack a "value".
      const nlohmann::json& v = type == "none" ? entry : entry.at("value");
      if (type == "bool") out->SetBool(key, v.get<bool>());
      else if (type == "int") out->SetInt(key, v.get<int32_t>());
      else if (type == "double") out->SetDouble(key, ReadNumber(v));
      else if (type == "vector") out->SetVector(key, {ReadNumber(v.at(0)), ReadNumber(v.at(1)), ReadNumber(v.at(2))});
      else if (type == "string") out->SetString(key, HostString(v.get<std::string>()));
      else if (type == "file") out->SetFile(key, FilePath(v.get<std::string>()));
      else if (type == "link") {
        if (linkValue) out->SetLink(key, linkValue(v));  // without a reader links do not outlive their document
      } else if (type == "none") continue;
      else throw std::invalid_argument("unknown type " + type);
    }
  } catch (const std::exception& e) {
    *error = e.what();
    return false;
  }
  return true;
}

}  // namespace host
