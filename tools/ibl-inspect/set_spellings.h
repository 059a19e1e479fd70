// The keys and section headers of a set file as docs/sets.md writes them, so
// that what the check suggests is what an author would type.
#pragma once

#include <string_view>
#include <vector>

namespace check {

// The documented spelling of a known key given by its lower-case name
// ("evmulti" gives "EVmulti"), from the reader's table of keys; the name
// itself for a key the reader does not know.
std::string_view DocumentedKey(std::string_view lowerName);

// A section header a set file may hold, without brackets and number.
struct KnownHeader {
  std::string_view name;
  // Light and Lightsmith sections: the loader needs "[Light" exactly as
  // written, followed by the section's number.
  bool numbered;
};

// The headers the loader reads ([LightN], [LightsmithN]) and those the docs
// write for people ([Header], [Sun], ...).
const std::vector<KnownHeader>& KnownHeaders();

}  // namespace check
