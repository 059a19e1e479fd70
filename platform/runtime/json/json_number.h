// Whole numbers in the host's JSON resources (dialog layouts, descriptions):
// a value that is no whole number in range makes the resource malformed,
// rather than being converted (a double past the int range is undefined).
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

namespace host {

// `v` as a whole number in [lo, hi]; throws std::invalid_argument, naming
// it `what`, for any other value.
inline int32_t WholeValue(const nlohmann::json& v, const std::string& what, int64_t lo = INT32_MIN,
                          int64_t hi = INT32_MAX) {
  const bool fits = v.is_number_unsigned()  ? v.get<uint64_t>() <= static_cast<uint64_t>(hi)
                    : v.is_number_integer() ? v.get<int64_t>() >= lo && v.get<int64_t>() <= hi
                                            : false;
  if (!fits)
    throw std::invalid_argument(what + " must be a whole number from " + std::to_string(lo) +
                                " to " + std::to_string(hi));
  return static_cast<int32_t>(v.get<int64_t>());
}

// The whole number under `key` in [lo, hi], or `fallback` when there is none.
inline int32_t WholeNumber(const nlohmann::json& j, const char* key, int32_t fallback,
                           int64_t lo = INT32_MIN, int64_t hi = INT32_MAX) {
  if (!j.is_object() || !j.contains(key)) return fallback;
  return WholeValue(j[key], key, lo, hi);
}

}  // namespace host
