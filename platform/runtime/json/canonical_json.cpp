#include <algorithm>

#include "runtime/canonical_json.h"

namespace host {
namespace {

using Json = nlohmann::ordered_json;

// Text that is not UTF-8 shows as U+FFFD here: a dump is for reading, and it
// must never throw. Files that keep names byte-exact escape them before this.
std::string Scalar(const Json& j) {
  return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// A small leaf on one line, with a space after each separator. Built from the
// library's own text of each member, so what a string holds never matters.
std::string Flat(const Json& j) {
  if (!j.is_structured()) return Scalar(j);
  const bool object = j.is_object();
  std::string out = object ? "{" : "[";
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (it != j.begin()) out += ", ";
    if (object) out += Scalar(Json(it.key())) + ": ";
    out += Flat(*it);
  }
  return out + (object ? "}" : "]");
}

bool IsLeaf(const Json& j) {
  if (!j.is_structured()) return true;
  for (const auto& v : j)
    if (v.is_structured() && !(v.is_array() && std::all_of(v.begin(), v.end(), [](const Json& x) {
                                 return !x.is_structured();
                               })))
      return false;
  return Scalar(j).size() <= 100;
}

void Write(const Json& j, int indent, std::string& out) {
  if (IsLeaf(j)) {
    out += Flat(j);
    return;
  }
  const std::string pad(static_cast<size_t>(indent + 2), ' ');
  const bool object = j.is_object();
  out += object ? "{\n" : "[\n";
  size_t i = 0;
  for (auto it = j.begin(); it != j.end(); ++it, ++i) {
    out += pad;
    if (object) out += Scalar(Json(it.key())) + ": ";
    Write(*it, indent + 2, out);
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
