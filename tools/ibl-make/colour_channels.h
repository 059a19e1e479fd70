// Which of an image's channels hold its colour. A set is made of red, green
// and blue; a grey image (one channel Y, as grey PNGs and luminance-only
// OpenEXR files have) gives each of them its grey. Other channels (X, Y, Z;
// luminance and chroma) are not colour this tool can read as RGB, and are
// refused rather than read as if they were.
#pragma once

#include <string>
#include <vector>

namespace ibl_make {

struct ColourChannels {
  int first = 0;      // red, with green and blue after it; or the grey channel
  bool grey = false;  // one channel for all three
};

// Finds the colour among channels named as the image library names them
// (R, G, B in any letter case, alone or after a layer's name and a point,
// "diffuse.R"; Y for grey). False with one line of why when there is none.
bool FindColourChannels(const std::vector<std::string>& names, ColourChannels* found,
                        std::string* why);

// Why an OpenEXR image with channels stored at less than full size cannot be
// read: the image library reads no such channel.
std::string SubsampledReason(const std::vector<std::string>& names);

}  // namespace ibl_make
