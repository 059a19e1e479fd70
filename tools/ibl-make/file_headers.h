// What an image file's headers declare, read from its bytes before the
// image library is given the file: the libraries allocate what a header
// declares as they open it, before anyone can look at the image's size.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ibl_make {

// An OpenEXR file's headers as OpenEXR reads them.
struct ExrHeaders {
  // No attribute declares more bytes than the file has after it.
  bool fit = true;
  // The tiles of the tiled part whose tiles are largest against its image,
  // and that part's size (its data window); all 0 when no part is tiled.
  int64_t tileWidth = 0, tileHeight = 0;
  int64_t width = 0, height = 0;
  // The first part's channels, as the file lists them, and whether some
  // channel is stored at less than full size (as the chroma of a
  // luminance-chroma image is).
  std::vector<std::string> channels;
  bool subsampled = false;
};
// For a file that is not OpenEXR: fit and untiled.
ExrHeaders ReadExrHeaders(const std::string& path);

// The PNG library allocates each chunk (a text, a profile) at the length its
// header gives, and zeroes it. Answers false when some chunk of a PNG file
// is longer than the bytes after it (true for a file that is not PNG).
bool PngChunksFit(const std::string& path);

// A reader holds a whole tile while it reads one: tiles of more pixels than
// both the image and a usual tile (512 x 512, usual whatever the image's
// size) only make a few bytes ask for gigabytes.
bool TilesTooLarge(int64_t tileWidth, int64_t tileHeight, int64_t width, int64_t height);

}  // namespace ibl_make
