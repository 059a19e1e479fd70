// Container values as JSON: used by the preferences file and the dumps.
#pragma once

#include <functional>
#include <nlohmann/json.hpp>

#include "param_container.h"

namespace host {

// {"<key>": {"type": "int", "value": 25}, ...}, keys in ascending order.
// Links are written with their serial and not read back.
// `linkValue`, when given, writes a link's value (a name, a file-local id).
using LinkWriter = std::function<nlohmann::ordered_json(NodeLink)>;
nlohmann::ordered_json ContainerToJson(const ParamContainer& container,
                                       const LinkWriter& linkValue = nullptr);
// The values join those in `out`, each replacing one of the same key.
// Answers false, leaving `out` unspecified, when the JSON is not a container.
// `linkValue`, when given, turns a written link value back into a link;
// without it links are skipped.
using LinkReader = std::function<NodeLink(const nlohmann::json&)>;
bool ContainerFromJson(const nlohmann::json& json, ParamContainer* out, std::string* error,
                       const LinkReader& linkValue = nullptr);

// One entry, {"type": ..., "value": ...}. A value of another type than its
// entry says, or an int outside the 32-bit range, is an error: nothing is
// guessed or cut to size. A link without a reader, and type "none", read as
// no value (true, `out` left empty).
bool EntryFromJson(const nlohmann::json& entry, ParamContainer::Value* out, std::string* error,
                   const LinkReader& linkValue = nullptr);
// A key or plug-in id: a whole number in canonical decimal form (no sign
// but '-', no leading zeros or blanks) inside the 32-bit range.
bool WholeNumber(const std::string& text, int32_t* value);

}  // namespace host
