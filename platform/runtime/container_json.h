// Container values as JSON: used by the preferences file and the dumps.
#pragma once

#include <nlohmann/json.hpp>

#include "param_container.h"

namespace host {

// {"<key>": {"type": "int", "value": 25}, ...}, keys in ascending order.
// Links are written with their serial and not read back.
nlohmann::ordered_json ContainerToJson(const ParamContainer& container);
// Answers false, leaving `out` unspecified, when the JSON is not a container.
bool ContainerFromJson(const nlohmann::json& json, ParamContainer* out, std::string* error);

}  // namespace host
