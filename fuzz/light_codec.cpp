// Any bytes through the light codec, as a file whose name says nothing: it
// answers a header, leaves the file to the codec library, or says it is
// broken; a header it answers is a real size, and a picture of that size is
// decoded (small ones whole, larger ones shrunk) without a fault.
#include <vector>

#include "fuzz_support.h"
#include "light_codec.h"

namespace {

bool KnownAnswer(int32_t result) {
  return result == kC4dImageOk || result == kC4dImageCannotOpen || result == kC4dImageReadFailed ||
         result == kC4dImageChanged;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = fuzz::ScratchDir() + "/image";
  fuzz::WriteFile(path, data, size);
  const C4dImageCodec* codec = c4dlight_codec();
  int32_t width = -1, height = -1, channels = -1;
  const int32_t result = codec->readHeader(path.c_str(), &width, &height, &channels);
  FUZZ_CHECK(KnownAnswer(result));
  if (result != kC4dImageOk) return 0;
  FUZZ_CHECK(width > 0 && height > 0);
  FUZZ_CHECK(channels >= 1 && channels <= 4);
  // The runtime decodes only what its limits let through; so does this.
  const int64_t pixels = int64_t{width} * height;
  if (pixels > (int64_t{1} << 22)) return 0;
  if (pixels <= (int64_t{1} << 16)) {
    std::vector<float> rgb(static_cast<size_t>(pixels) * 3);
    FUZZ_CHECK(KnownAnswer(codec->readRgbFloat(path.c_str(), width, height, rgb.data())));
  }
  const int32_t outWidth = width < 64 ? width : 64, outHeight = height < 48 ? height : 48;
  std::vector<uint8_t> small(static_cast<size_t>(outWidth) * outHeight * 3);
  FUZZ_CHECK(KnownAnswer(
      codec->readRgb8Scaled(path.c_str(), width, height, outWidth, outHeight, small.data())));
  return 0;
}
