// A file named like a JPEG through the light header reader: whatever its
// bytes, it answers a header or that it cannot read one, and a header it
// answers is a real size.
#include "fuzz_support.h"
#include "header_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = fuzz::ScratchDir() + "/image.jpg";
  fuzz::WriteFile(path, data, size);
  int32_t width = -1, height = -1, channels = -1;
  const int32_t result = c4dheader_reader()->readJpeg(path.c_str(), &width, &height, &channels);
  if (result == kC4dImageOk) {
    FUZZ_CHECK(width > 0 && height > 0);
    FUZZ_CHECK(channels >= 1 && channels <= 4);
  } else {
    FUZZ_CHECK(result == kC4dImageCannotOpen);
  }
  return 0;
}
