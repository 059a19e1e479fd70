// The images that sets are made from: the suffixes of the image files that
// ibl-make reads, in any letter case.
#pragma once

#include <algorithm>
#include <cctype>
#include <string_view>

inline constexpr std::string_view kSourceImageSuffixes[] = {"exr", "hdr", "tif", "tiff",
                                                            "pfm", "png", "jpg", "jpeg"};

// True when `name` ends in a dot and one of those suffixes.
inline bool IsSourceImageName(std::string_view name) {
  const size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return false;
  const std::string_view suffix = name.substr(dot + 1);
  return std::any_of(std::begin(kSourceImageSuffixes), std::end(kSourceImageSuffixes),
                     [&](std::string_view known) {
                       return known.size() == suffix.size() &&
                              std::equal(known.begin(), known.end(), suffix.begin(),
                                         [](char k, char c) {
                                           return k == std::tolower(static_cast<unsigned char>(c));
                                         });
                     });
}
