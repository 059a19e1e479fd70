// Doubles in the host's JSON files (documents, preferences, dumps). JSON has
// no infinities and no NaN, and a library writes them as null, which reads
// back as no number at all; so they are written as the text "inf", "-inf"
// and "nan", and every double comes back as it was. A finite value is a
// plain JSON number.
#pragma once

#include <cmath>
#include <nlohmann/json.hpp>

namespace host {

inline nlohmann::ordered_json DoubleToJson(double v) {
  if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
  if (std::isnan(v)) return "nan";
  return v;
}

// False, leaving `v` alone, for anything but a number or one of the three texts.
inline bool DoubleFromJson(const nlohmann::json& j, double* v) {
  if (j.is_number()) {
    *v = j.get<double>();
    return true;
  }
  if (!j.is_string()) return false;
  const auto& text = j.get_ref<const std::string&>();
  if (text == "inf" || text == "-inf") {
    *v = text == "inf" ? HUGE_VAL : -HUGE_VAL;
    return true;
  }
  if (text != "nan") return false;
  *v = NAN;
  return true;
}

}  // namespace host
