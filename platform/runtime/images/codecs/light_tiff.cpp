// TIFF pictures on libtiff: 8-bit grey or RGB, samples side by side, rows
// from the top, in strips or tiles, with any compression libtiff has. Its
// errors and warnings go to quiet handlers of this file alone, so no thread
// hears of another's file; anything else (16 bits, floats, alpha, YCbCr,
// palettes, turned pictures) is left to the codec library.
#include <tiffio.h>
#include <unistd.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "images/codecs/image_codec.h"
#include "images/codecs/light_formats.h"

namespace light {
namespace {

// The most libtiff may allocate at once for a file's strips or tables: a
// hostile header cannot ask for more.
constexpr tmsize_t kLargestBlock = tmsize_t{256} << 20;

int Quiet(TIFF*, void*, const char*, const char*, va_list) {
  return 1;  // handled: nothing printed
}

// The file's own descriptor is shared with its stream; libtiff gets a copy
// of it, which it closes.
TIFF* Open(std::FILE* file) {
  const int fd = ::dup(fileno(file));
  if (fd < 0) return nullptr;
  TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
  TIFF* tiff = nullptr;
  if (options && ::lseek(fd, 0, SEEK_SET) == 0) {
    TIFFOpenOptionsSetErrorHandlerExtR(options, Quiet, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options, Quiet, nullptr);
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, kLargestBlock);
    tiff = TIFFFdOpenExt(fd, "image", "rm", options);  // m: read, never map the file
  }
  TIFFOpenOptionsFree(options);
  if (!tiff) ::close(fd);
  return tiff;
}

bool ReadHere(TIFF* tiff) {
  uint16_t bits = 0, samples = 0, photometric = 0, planar = 0, format = 0, orientation = 0,
           compression = 0;
  TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planar);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLEFORMAT, &format);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_ORIENTATION, &orientation);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &compression);
  if (!TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric)) return false;
  const bool grey = samples == 1 && photometric == PHOTOMETRIC_MINISBLACK;
  const bool rgb = samples == 3 && photometric == PHOTOMETRIC_RGB;
  return bits == 8 && (grey || rgb) && planar == PLANARCONFIG_CONTIG &&
         format == SAMPLEFORMAT_UINT && orientation == ORIENTATION_TOPLEFT &&
         TIFFIsCODECConfigured(compression);
}

// Rows from strips, one scanline at a time.
int32_t ReadStrips(TIFF* tiff, const Picture& picture, Rows* rows) {
  std::vector<uint8_t> line(static_cast<size_t>(picture.width) * picture.channels);
  if (TIFFScanlineSize(tiff) != static_cast<tmsize_t>(line.size())) return kC4dImageReadFailed;
  for (int32_t y = 0; y < picture.height; ++y) {
    if (TIFFReadScanline(tiff, line.data(), static_cast<uint32_t>(y), 0) < 0)
      return kC4dImageReadFailed;
    rows->Row(y, line.data());
  }
  return kC4dImageOk;
}

// Rows from tiles, a band of tiles across the picture at a time.
int32_t ReadTiles(TIFF* tiff, const Picture& picture, Rows* rows) {
  uint32_t tileWidth = 0, tileHeight = 0;
  TIFFGetField(tiff, TIFFTAG_TILEWIDTH, &tileWidth);
  TIFFGetField(tiff, TIFFTAG_TILELENGTH, &tileHeight);
  const size_t pixel = static_cast<size_t>(picture.channels);
  // A tile may be larger than the picture, but not larger than libtiff's
  // largest block; the band holds no more rows than the picture has.
  const size_t tileBytes = size_t{tileWidth} * tileHeight * pixel;
  if (tileWidth == 0 || tileHeight == 0 || tileBytes > static_cast<size_t>(kLargestBlock) ||
      TIFFTileSize(tiff) != static_cast<tmsize_t>(tileBytes))
    return kC4dImageReadFailed;
  const size_t lineBytes = static_cast<size_t>(picture.width) * pixel;
  std::vector<uint8_t> tile(tileBytes);
  std::vector<uint8_t> band(lineBytes * std::min<uint32_t>(tileHeight, picture.height));
  const auto width = static_cast<uint32_t>(picture.width);
  const auto height = static_cast<uint32_t>(picture.height);
  for (uint32_t top = 0; top < height; top += tileHeight) {
    const uint32_t bandRows = std::min(tileHeight, height - top);
    for (uint32_t left = 0; left < width; left += tileWidth) {
      if (TIFFReadTile(tiff, tile.data(), left, top, 0, 0) < 0) return kC4dImageReadFailed;
      const size_t columns = std::min(tileWidth, width - left) * pixel;
      for (uint32_t r = 0; r < bandRows; ++r)
        std::memcpy(&band[r * lineBytes + left * pixel], &tile[r * size_t{tileWidth} * pixel],
                    columns);
    }
    for (uint32_t r = 0; r < bandRows; ++r)
      rows->Row(static_cast<int32_t>(top + r), &band[r * lineBytes]);
  }
  return kC4dImageOk;
}

}  // namespace

int32_t ReadTiff(std::FILE* file, Picture* picture, Rows* rows) {
  TIFF* tiff = Open(file);
  if (!tiff) return kC4dImageReadFailed;
  uint32_t width = 0, height = 0;
  uint16_t samples = 0;
  int32_t answer = kC4dImageOk;
  if (!TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width) ||
      !TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height) || width == 0 || height == 0 ||
      width > INT32_MAX || height > INT32_MAX) {
    answer = kC4dImageReadFailed;
  } else if (!ReadHere(tiff)) {
    answer = kC4dImageCannotOpen;
  } else {
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
    picture->width = static_cast<int32_t>(width);
    picture->height = static_cast<int32_t>(height);
    picture->channels = samples;
    if (rows) answer = rows->Begin(*picture);
    if (rows && answer == kC4dImageOk) {
      try {
        answer =
            TIFFIsTiled(tiff) ? ReadTiles(tiff, *picture, rows) : ReadStrips(tiff, *picture, rows);
      } catch (const std::bad_alloc&) {
        answer = kC4dImageReadFailed;
      }
    }
  }
  TIFFClose(tiff);
  return answer;
}

}  // namespace light
