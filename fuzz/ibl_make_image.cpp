// ibl-make's image reader on small files of every format it reads: the
// header's checks, then (when the image fits the memory a run may use) its
// pixels. The first byte picks the file's suffix, as a user's file name
// picks the reader; the rest is the file. A header that lies about its size
// must be refused before anything as large is allocated.
#include <cmath>
#include <string>

#include "fuzz_support.h"
#include "source_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static const char* const kSuffixes[] = {".exr", ".hdr", ".tif", ".pfm", ".png", ".jpg"};
  const std::string path =
      fuzz::ScratchDir() + "/image" + kSuffixes[data[0] % (sizeof kSuffixes / sizeof *kSuffixes)];
  fuzz::WriteFile(path, data + 1, size - 1);
  ibl_make::SourceInfo info;
  std::string why;
  if (!ibl_make::InspectSource(path, &info, &why)) {
    FUZZ_CHECK(!why.empty());
    return 0;
  }
  FUZZ_CHECK(info.width == 2 * info.height && info.height >= 4);
  // The budget of a run with --memory 0.25: two float copies of the image.
  const double cost = 2.0 * 3.0 * sizeof(float) * info.width * static_cast<double>(info.height);
  if (cost > 0.25 * 1024.0 * 1024.0 * 1024.0) return 0;
  latlong::Picture picture;
  double exposure = 0.0;
  if (ibl_make::ReadSource(path, &picture, &exposure, &why)) {
    FUZZ_CHECK(picture.w == info.width && picture.h == info.height);
    FUZZ_CHECK(picture.rgb.size() == static_cast<size_t>(picture.w) * picture.h * 3);
    FUZZ_CHECK(std::isfinite(exposure) && exposure > 0.0);
  } else {
    FUZZ_CHECK(!why.empty() && picture.rgb.empty());
  }
  return 0;
}
