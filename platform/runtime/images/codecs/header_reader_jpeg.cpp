// The JPEG header reader, on libjpeg. Nothing here throws out, and libjpeg's
// errors come back as answers: its error exit jumps back to the call.
// jpeglib.h needs size_t and FILE declared before it.
#include <csetjmp>
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

#include "images/codecs/header_reader.h"

namespace {

struct ErrorJump {
  jpeg_error_mgr manager;  // first, so libjpeg's pointer to it is ours too
  std::jmp_buf jump;
};

void JumpBack(j_common_ptr info) {
  std::longjmp(reinterpret_cast<ErrorJump*>(info->err)->jump, 1);
}

void Quiet(j_common_ptr) {}

int32_t ReadJpeg(const char* path, int32_t* width, int32_t* height, int32_t* channels) {
  std::FILE* file = std::fopen(path, "rb");
  if (!file) return kC4dImageCannotOpen;
  jpeg_decompress_struct info{};
  ErrorJump error{};
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = JumpBack;
  error.manager.output_message = Quiet;
  // Only plain C objects live between here and a jump back.
  if (setjmp(error.jump)) {
    jpeg_destroy_decompress(&info);
    std::fclose(file);
    return kC4dImageCannotOpen;
  }
  jpeg_create_decompress(&info);
  jpeg_stdio_src(&info, file);
  const bool read = jpeg_read_header(&info, TRUE) == JPEG_HEADER_OK && info.image_width > 0 &&
                    info.image_height > 0 && info.num_components > 0;
  if (read) {
    *width = static_cast<int32_t>(info.image_width);
    *height = static_cast<int32_t>(info.image_height);
    // CMYK is read as RGB, as the codec library reads it.
    *channels = info.num_components == 4 ? 3 : info.num_components;
  }
  jpeg_destroy_decompress(&info);
  std::fclose(file);
  return read ? kC4dImageOk : kC4dImageCannotOpen;
}

const C4dHeaderReader kReader{&ReadJpeg};

}  // namespace

extern "C" __attribute__((visibility("default"))) const C4dHeaderReader* c4dheader_reader(void) {
  return &kReader;
}
