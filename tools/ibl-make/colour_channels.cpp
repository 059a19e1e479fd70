#include "colour_channels.h"

#include <algorithm>
#include <cctype>

namespace ibl_make {
namespace {

// Channels named in a line are listed up to this many.
constexpr size_t kChannelsNamed = 8;

bool SameLetters(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// The index of channel `channel` of `layer` ("" for none), or -1.
int Find(const std::vector<std::string>& names, const std::string& layer,
         const std::string& channel) {
  for (size_t i = 0; i < names.size(); ++i) {
    const std::string& name = names[i];
    if (name.size() == layer.size() + channel.size() && name.compare(0, layer.size(), layer) == 0 &&
        SameLetters(name.substr(layer.size()), channel))
      return static_cast<int>(i);
  }
  return -1;
}

// One channel Y, beside nothing but alpha: with X and Z it is a colour of
// its own, with RY and BY the luminance of a luminance-chroma image.
int Grey(const std::vector<std::string>& names) {
  const int grey = Find(names, "", "Y");
  for (const std::string& name : names)
    if (!SameLetters(name, "Y") && !SameLetters(name, "A")) return -1;
  return grey;
}

std::string Listed(const std::vector<std::string>& names) {
  std::string list;
  for (size_t i = 0; i < names.size() && i < kChannelsNamed; ++i)
    list += (i ? ", " : "") + names[i];
  if (names.size() > kChannelsNamed)
    list += " and " + std::to_string(names.size() - kChannelsNamed) + " more";
  return list;
}

bool LuminanceChroma(const std::vector<std::string>& names) {
  return Find(names, "", "Y") >= 0 && (Find(names, "", "RY") >= 0 || Find(names, "", "BY") >= 0);
}

}  // namespace

bool FindColourChannels(const std::vector<std::string>& names, ColourChannels* found,
                        std::string* why) {
  // The plain R, G, B first; otherwise the first layer that has all three.
  std::vector<std::string> layers{""};
  for (const std::string& name : names)
    if (name.size() > 2 && name[name.size() - 2] == '.')
      layers.push_back(name.substr(0, name.size() - 1));
  for (const std::string& layer : layers) {
    const int red = Find(names, layer, "R");
    const int green = Find(names, layer, "G"), blue = Find(names, layer, "B");
    if (red < 0 || green < 0 || blue < 0) continue;
    if (green != red + 1 || blue != red + 2) {
      *why = "has its red, green and blue channels apart (" + Listed(names) +
             "): it is read with them side by side";
      return false;
    }
    *found = {red, false};
    return true;
  }
  if (LuminanceChroma(names)) {
    *why = "has luminance and chroma channels (" + Listed(names) +
           "), which the image library does not convert to RGB: save it as RGB";
    return false;
  }
  const int grey = Grey(names);
  if (grey >= 0) {
    *found = {grey, true};
    return true;
  }
  *why = "has channels " + Listed(names) + " and no R, G and B: it needs red, green and blue, " +
         "or one grey channel Y (and alpha)";
  return false;
}

std::string SubsampledReason(const std::vector<std::string>& names) {
  return "has channels stored at less than full size (" + Listed(names) +
         (LuminanceChroma(names) ? ": luminance and chroma" : "") +
         "), which the image library does not read: save it as RGB";
}

}  // namespace ibl_make
