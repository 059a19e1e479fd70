// The one table of how a set's keys and headers are written.
#include "set_spellings.h"

#include <algorithm>
#include <cctype>

namespace check {
namespace {

// As docs/sets.md writes them, in the reader's table order.
constexpr std::string_view kKeySpellings[] = {
    "ICOfile",   "PREVIEWfile", "Name",         "Author",      "Location",     "Comment",
    "GEOlat",    "GEOlong",     "Link",         "Date",        "Time",         "Height",
    "North",     "BGfile",      "BGmap",        "BGu",         "BGv",          "BGheight",
    "EVfile",    "EVmap",       "EVu",          "EVv",         "EVheight",     "EVmulti",
    "EVgamma",   "REFfile",     "REFmap",       "REFu",        "REFv",         "REFheight",
    "REFmulti",  "REFgamma",    "SUNcolor",     "SUNmulti",    "SUNu",         "SUNv",
    "LIGHTname", "LIGHTcolor",  "LIGHTmulti",   "LIGHTu",      "LIGHTv",       "LSname",
    "LSfile",    "LSmaskfile",  "LSwidth",      "LSheight",    "LSareawidth",  "LSareaheight",
    "LScolor",   "LSmulti",     "LSobjectfile", "LSframefile", "LSframecolor", "LSscale",
    "LSshape",
};

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

std::string_view DocumentedKey(std::string_view lowerName) {
  for (std::string_view spelling : kKeySpellings)
    if (SameIgnoringCase(spelling, lowerName)) return spelling;
  return lowerName;
}

std::vector<std::string_view> DocumentedKeys() {
  return {std::begin(kKeySpellings), std::end(kKeySpellings)};
}

const std::vector<KnownHeader>& KnownHeaders() {
  static const std::vector<KnownHeader> headers = {
      {"Light", true},        {"Lightsmith", true},  {"Header", false}, {"Background", false},
      {"Environment", false}, {"Reflection", false}, {"Sun", false},
  };
  return headers;
}

}  // namespace check
