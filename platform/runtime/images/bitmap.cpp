// Bitmaps: files are taken at once and decoded when their pixels are first
// needed, so showing a library of thumbnails or starting the host reads no
// image that nobody looks at.
#include <algorithm>

#include "base_bitmap.h"
#include "ground/counted.h"
#include "runtime/image_library.h"

BaseBitmap* BaseBitmap::Alloc() {
  return host::CountedNew(host::Resource::Bitmap, [] { return new BaseBitmap(); });
}

void BaseBitmap::Free(BaseBitmap*& bitmap) {
  host::CountedDelete(host::Resource::Bitmap, bitmap, [](BaseBitmap* b) { delete b; });
}

int32_t BaseBitmap::Init(const FilePath& path) {
  width_ = height_ = 0;
  rgb_.clear();
  pending_.clear();
  const host::image::Sniffed sniffed = host::image::SniffImage(path.Path());
  if (sniffed == host::image::Sniffed::NoFile) return kImageMissing;
  // A format known by its first bytes waits; any other is asked of the image
  // library at once, which knows more formats than the first bytes tell.
  if (sniffed == host::image::Sniffed::Other) {
    host::image::Header header;
    if (host::image::ReadHeader(path.Path(), &header) != host::image::Result::Ok)
      return kImageUnreadable;
  }
  pending_ = path.Path();
  return kImageOk;
}

void BaseBitmap::Decode() const {
  if (pending_.empty()) return;
  const std::string path = std::move(pending_);
  pending_.clear();
  host::image::Header header;
  if (host::image::ReadRgbFloat(path, host::image::kTextureLimits, &header, &rgb_) ==
      host::image::Result::Ok) {
    width_ = header.width;
    height_ = header.height;
  }
}

bool BaseBitmap::Init(int32_t width, int32_t height) {
  if (width <= 0 || height <= 0 || static_cast<int64_t>(width) * height > (int64_t{1} << 28))
    return false;
  pending_.clear();
  width_ = width;
  height_ = height;
  rgb_.assign(static_cast<size_t>(width) * height * 3, 0.0f);
  return true;
}

int32_t BaseBitmap::GetWidth() const {
  Decode();
  return width_;
}

int32_t BaseBitmap::GetHeight() const {
  Decode();
  return height_;
}

Vec3 BaseBitmap::GetPixel(int32_t x, int32_t y) const {
  Decode();
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
  const float* p = &rgb_[(static_cast<size_t>(y) * width_ + x) * 3];
  return {p[0], p[1], p[2]};
}

void BaseBitmap::SetPixel(int32_t x, int32_t y, Vec3 colour) {
  Decode();
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  float* p = &rgb_[(static_cast<size_t>(y) * width_ + x) * 3];
  p[0] = static_cast<float>(colour.x);
  p[1] = static_cast<float>(colour.y);
  p[2] = static_cast<float>(colour.z);
}

BaseBitmap* BaseBitmap::Clone() const {
  BaseBitmap* copy = Alloc();
  if (!copy) return nullptr;
  // A file not decoded yet stays so in the copy.
  copy->pending_ = pending_;
  copy->width_ = width_;
  copy->height_ = height_;
  copy->rgb_ = rgb_;
  return copy;
}
