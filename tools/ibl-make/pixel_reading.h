// A source image's pixels read into place a band of rows at a time, each
// band cleaned and counted into the exposure as it comes.
#pragma once

#include <OpenImageIO/imageio.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "colour_channels.h"
#include "hdr_picture.h"
#include "source_image.h"

namespace ibl_make {

// Light below zero and NaN (a renderer's) read as 0; the count of values
// that are numbers and of infinite ones tell a picture with no set.
struct Cleaning {
  size_t numbers = 0, infinite = 0;
  void Clean(float* v, size_t count);
};

// The image's channel names as the image library gives them.
std::vector<std::string> ChannelNames(const OIIO::ImageSpec& spec);

// Opens an image for ReadPixels (null when the image library cannot).
std::unique_ptr<OIIO::ImageInput> OpenForReading(const std::string& path);

// Reads every row of `in` (opened on `path`, its size already `p`'s) into
// `p` as RGB floats from its `colour` channels (a grey one into all three),
// cleaning each band and adding it to `average` in order from the top, then
// telling `listener` (optional) of it. Answers false with the image
// library's first line of why in `detail`.
bool ReadPixels(const std::string& path, OIIO::ImageInput& in, const ColourChannels& colour,
                latlong::Picture* p, Cleaning* cleaning, latlong::LogAverage* average,
                RowsListener* listener, std::string* detail);

}  // namespace ibl_make
