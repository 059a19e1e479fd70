// Bitmaps, read with OpenImageIO.
#include <OpenImageIO/imageio.h>

#include <algorithm>

#include "base_bitmap.h"
#include "runtime_state.h"

// Returns null, without counting, when failure injection for bitmaps fires; otherwise the live
// count goes up here and only Free takes it down.
BaseBitmap* BaseBitmap::Alloc() {
  if (host::internal::ShouldFail(host::Kind::Bitmap)) return nullptr;
  host::internal::CountLive(host::Kind::Bitmap, +1);
  return new BaseBitmap();
}

// Takes the caller's pointer by reference and nulls it; a null pointer is a no-op and leaves the
// live count untouched.
void BaseBitmap::Free(BaseBitmap*& bitmap) {
  if (!bitmap) return;
  delete bitmap;
  bitmap = nullptr;
  host::internal::CountLive(host::Kind::Bitmap, -1);
}

int32_t BaseBitmap::Init(const FilePath& path) {
  // The error codes tell apart a file that is absent, one the library can't open or decode, and
  // one too large to allocate.
  if (!FileExists(path)) return kImageMissing;
  auto input = OIIO::ImageInput::open(path.Path());
  if (!input) {
    (void)OIIO::geterror();  // clear the library's pending error text
    return kImageUnreadable;
  }
  const OIIO::ImageSpec& spec = input->spec();
  // Rejects empty images and any with more than 2^28 pixels; the product is formed in 64 bits so a
  // wide and tall header can't overflow int before the check.
  if (spec.width <= 0 || spec.height <= 0 || spec.nchannels <= 0 ||
      static_cast<int64_t>(spec.width) * spec.height > (int64_t{1} << 28)) {
    return kImageUnreadable;
  }
  const int channels = spec.nchannels;
  std::vector<float> pixels;
  try {
    // A failed allocation is reported as kImageNoMemory rather than ending the program.
    pixels.resize(static_cast<size_t>(spec.width) * spec.height * channels);
  } catch (const std::bad_alloc&) {
    return kImageNoMemory;
  }
  // Reads subimage 0, mip level 0, with all channels converted to float into the interleaved
  // buffer.
  if (!input->read_image(0, 0, 0, channels, OIIO::TypeDesc::FLOAT, pixels.data())) {
    (void)input->geterror();
    return kImageUnreadable;
  }
  input->close();
  // The bitmap's size and pixels change only after a full successful read, so a failed Init leaves
  // the earlier contents as they were.
  width_ = spec.width;
  height_ = spec.height;
  rgb_.assign(static_cast<size_t>(width_) * height_ * 3, 0.0f);
  for (size_t i = 0, n = static_cast<size_t>(width_) * height_; i < n; ++i) {
    const float* p = &pixels[i * channels];
    // Grey images spread their one channel; RGB(A) take the first three.
    rgb_[i * 3 + 0] = p[0];
    // Anything with fewer than three channels copies channel 0 to all three; a two-channel grey
    // and alpha image thus comes out grey and drops the alpha.
    rgb_[i * 3 + 1] = channels >= 3 ? p[1] : p[0];
    rgb_[i * 3 + 2] = channels >= 3 ? p[2] : p[0];
  }
  return kImageOk;
}

bool BaseBitmap::Init(int32_t width, int32_t height) {
  // Same pixel limit as the file reader; a valid size resets every component to 0.
  if (width <= 0 || height <= 0 || static_cast<int64_t>(width) * height > (int64_t{1} << 28)) return false;
  width_ = width;
  height_ = height;
  rgb_.assign(static_cast<size_t>(width) * height * 3, 0.0f);
  return true;
}

Vec3 BaseBitmap::GetPixel(int32_t x, int32_t y) const {
  // Coordinates outside the bitmap give a default Vec3 instead of reading past the buffer.
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
  const float* p = &rgb_[(static_cast<size_t>(y) * width_ + x) * 3];
  return {p[0], p[1], p[2]};
}

void BaseBitmap::SetPixel(int32_t x, int32_t y, Vec3 colour) {
  // Writes outside the bitmap are ignored.
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  float* p = &rgb_[(static_cast<size_t>(y) * width_ + x) * 3];
  // Components are stored as float, so double precision beyond float is lost.
  p[0] = static_cast<float>(colour.x);
  p[1] = static_cast<float>(colour.y);
  p[2] = static_cast<float>(colour.z);
}

BaseBitmap* BaseBitmap::Clone() const {
  // Goes through Alloc, so the copy is counted and can fail under injection, returning null.
  BaseBitmap* copy = Alloc();
  if (!copy) return nullptr;
  copy->width_ = width_;
  copy->height_ = height_;
  copy->rgb_ = rgb_;
  return copy;
}
