// File names in JSON text. JSON text is UTF-8 but a file name on Linux is
// any bytes, so a name that is valid UTF-8 is written as a plain JSON string
// and any other as {"bytes": "..."}, where '%' and every byte that is not
// part of a valid UTF-8 sequence are written %XX (two upper-case hex digits).
// A JSON string can never be mistaken for the object form, and both read
// back to the same bytes.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace host {

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsUtf8(const std::string& text);
nlohmann::ordered_json BytesToJson(const std::string& bytes);
// False when `json` is neither form (or the escapes are broken).
bool BytesFromJson(const nlohmann::json& json, std::string* bytes);

}  // namespace host
