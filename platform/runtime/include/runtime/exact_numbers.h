// Numbers a person typed (a script's value, a command-line option) read
// whole or not at all: "12x" is no number here. The host's own text reading
// (HostString::ParseInt) instead takes the number a text starts with.
#pragma once

#include <cstdint>
#include <string>

namespace host {

// A whole number in the 32-bit range, all of `text`; false otherwise.
bool ReadExactInt(const std::string& text, int32_t* out);
// A decimal number, all of `text`; false otherwise.
bool ReadExactDouble(const std::string& text, double* out);

}  // namespace host
