// Host bitmaps: RGB images read from disk or drawn into.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "file_path.h"
#include "param_container.h"

// Image load results.
inline constexpr int32_t kImageOk = 1;
inline constexpr int32_t kImageMissing = -1;     // no such file
inline constexpr int32_t kImageUnreadable = -2;  // not an image the host can read
inline constexpr int32_t kImageNoMemory = -3;

class BaseBitmap final {
 public:
  // None when the host is out of bitmaps; the caller owns it.
  static BaseBitmap* Alloc();
  static void Free(BaseBitmap*& bitmap);

  // Takes an image file; answers one of the kImage codes. The file must be
  // there and look like an image; its pixels are decoded when first needed
  // (its size, a pixel, a copy), on the main thread. An image that then
  // cannot be decoded, or is larger than the host reads, is an empty one.
  int32_t Init(const FilePath& path);
  // An empty (black) image of the given size.
  bool Init(int32_t width, int32_t height);
  int32_t GetWidth() const;
  int32_t GetHeight() const;
  // A pixel as floating point, 0 to 1 for 8-bit images (as the file stores it,
  // no colour conversion); outside the image answers black.
  Vec3 GetPixel(int32_t x, int32_t y) const;
  void SetPixel(int32_t x, int32_t y, Vec3 colour);
  // A copy of this image, owned by the caller; none when out of bitmaps.
  BaseBitmap* Clone() const;

  BaseBitmap(const BaseBitmap&) = delete;
  BaseBitmap& operator=(const BaseBitmap&) = delete;

 private:
  BaseBitmap() = default;
  ~BaseBitmap() = default;
  void Decode() const;
  mutable int32_t width_ = 0, height_ = 0;
  mutable std::vector<float> rgb_;
  mutable std::string pending_;  // the file still to decode, if any
};
