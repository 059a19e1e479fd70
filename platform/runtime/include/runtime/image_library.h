// Images for the runtime: the light codec and the codec library opened on
// first use (the light codec decodes and writes what it can, so the codec
// library loads only for the rest), the size
// limits checked against an image's header before anything is decoded, and
// a look at a file's first bytes that needs no library at all.
// Internal to the runtime.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/image_limits.h"

namespace host {
// Whether the image library has been loaded: it is, from the first image
// that had to be decoded or written on.
bool ImageLibraryLoaded();
// Images handed to the image library to decode, counted over the whole
// process (a test compares the count before and after what it looks at).
int64_t ImagesDecoded();
}  // namespace host

namespace host::image {

enum class Result { Ok, Missing, Unreadable, TooLarge, NoMemory };

struct Header {
  int32_t width = 0, height = 0, channels = 0;
};

// Starts loading the codec library on a thread of its own, for a caller that
// will surely need images soon and has other work first. Nothing changes but
// the time the first image operation waits.
void LoadLibraryEarly();
// What a file is, told by its first bytes; no library is loaded. NoFile: it
// is missing, or no regular file (a folder, a pipe). Image: its first bytes
// are those of an image format the host reads (TIFF, PNG, JPEG, OpenEXR,
// Radiance HDR, BMP). Other: any other file, or one that cannot be opened.
enum class Sniffed { NoFile, Image, Other };
Sniffed SniffImage(const std::string& path);
// True when the header of `path`, a file of `size` bytes, is likely answered
// without the codec library: a file too short for any image, or one named as
// a JPEG, PNG or TIFF (read by the light codec unless it is a variant the
// light codec leaves to the codec library, or something else).
bool HeaderReadsLight(const std::string& path, int64_t size);
// True when SniffImage says Image.
bool LooksLikeImage(const std::string& path);
// The header, without decoding. The light codec answers for 8-bit JPEG, PNG
// and TIFF files, known by their first bytes, and for broken files of those
// formats; a file too short for any image needs no library; every other
// file loads the codec library.
Result ReadHeader(const std::string& path, Header* header);
// The whole image at full precision, RGB floats. An image beyond `limits` is
// refused with one console line naming the file.
Result ReadRgbFloat(const std::string& path, const Limits& limits, Header* header,
                    std::vector<float>* rgb);
// The image as RGB bytes, shrunk to fit inside maxWidth x maxHeight (0: no
// bound) keeping its proportions, never enlarged; decoded a scanline at a
// time. Refused beyond the button limits, with the console line.
Result ReadRgb8Fitted(const std::string& path, int32_t maxWidth, int32_t maxHeight, Header* header,
                      std::vector<uint8_t>* rgb);
// The size ReadRgb8Fitted gives the image, from its header alone, so a
// button can be placed before its picture is decoded. Refused beyond the
// button limits, with the console line.
Result FittedSize(const std::string& path, int32_t maxWidth, int32_t maxHeight, Header* fitted);
// Writes RGB bytes to an image file of the suffix's format.
bool WriteRgb8(const std::string& path, int32_t width, int32_t height,
               const std::vector<uint8_t>& rgb);

// A colour component as a byte: 0..1 to 0..255, rounded, clamped.
inline uint8_t Byte(double v) {
  return static_cast<uint8_t>((v < 0.0 ? 0.0 : v > 1.0 ? 1.0 : v) * 255.0 + 0.5);
}

}  // namespace host::image
