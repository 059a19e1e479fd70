// How a set's keys and headers are written: the keys as the reader's table
// spells them, the headers in a table of their own.
#include "set_spellings.h"

#include "sets/set_keys.h"

namespace check {

std::string_view DocumentedKey(std::string_view lowerName) {
  const SetKey* key = FindSetKey(lowerName);
  return key ? key->spelling : lowerName;
}

const std::vector<KnownHeader>& KnownHeaders() {
  static const std::vector<KnownHeader> headers = {
      {"Light", true},        {"Lightsmith", true},  {"Header", false}, {"Background", false},
      {"Environment", false}, {"Reflection", false}, {"Sun", false},
  };
  return headers;
}

}  // namespace check
