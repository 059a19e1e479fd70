// The image codec: the one place the host reads and writes image files. It is
// a shared library of its own (libc4dimage.so, on OpenImageIO) that the
// runtime opens the first time an image is needed, so a host that never
// touches an image never loads the image library and its many dependencies.
// Plain C types only: the table is the whole interface between the two.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

// Answers of the codec's operations.
enum C4dImageResult : int32_t {
  kC4dImageOk = 0,
  kC4dImageCannotOpen = 1,  // missing, unreadable, or not an image the library knows
  kC4dImageReadFailed = 2,  // a header that promised more than the file holds
  kC4dImageChanged = 3,     // the file no longer has the size its header had
};

struct C4dImageCodec {
  // The image's size and channel count from its header; nothing is decoded.
  int32_t (*readHeader)(const char* path, int32_t* width, int32_t* height, int32_t* channels);
  // The whole image as RGB floats, width * height * 3 of them (a grey image
  // spreads its channel); the image must have the size the caller gives.
  int32_t (*readRgbFloat)(const char* path, int32_t width, int32_t height, float* rgb);
  // The image box-filtered down to outWidth x outHeight RGB bytes, read one
  // scanline at a time so memory stays that of the result.
  int32_t (*readRgb8Scaled)(const char* path, int32_t width, int32_t height, int32_t outWidth,
                            int32_t outHeight, uint8_t* rgb);
  // Writes RGB bytes; the format follows the file's suffix. Null in a codec
  // that only encodes.
  int32_t (*writeRgb8)(const char* path, int32_t width, int32_t height, const uint8_t* rgb);
  // RGB bytes as a PNG file's bytes, handed to `sink` piece by piece, so the
  // runtime writes the file with its own file calls. Null in a codec that
  // writes files itself.
  int32_t (*encodePngRgb8)(int32_t width, int32_t height, const uint8_t* rgb,
                           void (*sink)(void* context, const uint8_t* bytes, size_t count),
                           void* context);
};

// The codec's table; the library keeps ownership, for as long as it is loaded.
const C4dImageCodec* c4dimage_codec(void);

}  // extern "C"
