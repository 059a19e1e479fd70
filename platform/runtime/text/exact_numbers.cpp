/*
 * Accepts text only when the standard parser uses all of it: leading blanks pass, trailing ones
 * fail, and *out changes only on success.
 */
#include "runtime/exact_numbers.h"

#include <exception>

namespace host {

bool ReadExactInt(const std::string& text, int32_t* out) {
  try {
    size_t used = 0;
    const long long v = std::stoll(text, &used);
    if (used != text.size() || v < INT32_MIN || v > INT32_MAX) return false;
    *out = static_cast<int32_t>(v);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool ReadExactDouble(const std::string& text, double* out) {
  try {
    size_t used = 0;
    const double v = std::stod(text, &used);
    if (used != text.size()) return false;
    *out = v;
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace host
