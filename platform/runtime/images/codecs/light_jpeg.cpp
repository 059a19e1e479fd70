// JPEG pictures on libjpeg. Its errors come back as answers: its error exit
// jumps back to the call. Its warnings (data cut short, a corrupt stretch)
// are dropped: libjpeg fills what is missing with grey and the picture is
// shown so, as the codec library shows it.
// jpeglib.h needs size_t and FILE declared before it.
#include <csetjmp>
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

#include "images/codecs/image_codec.h"
#include "images/codecs/light_formats.h"

namespace light {
namespace {

struct ErrorJump {
  jpeg_error_mgr manager;  // first, so libjpeg's pointer to it is ours too
  std::jmp_buf jump;
};

void JumpBack(j_common_ptr info) {
  std::longjmp(reinterpret_cast<ErrorJump*>(info->err)->jump, 1);
}

void Quiet(j_common_ptr) {}

// CMYK and YCCK pictures are left to the codec library, which turns them into RGB.
bool Cmyk(const jpeg_decompress_struct& info) {
  return info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
}

}  // namespace

int32_t ReadJpeg(std::FILE* file, Picture* picture, Rows* rows) {
  jpeg_decompress_struct info{};
  ErrorJump error{};
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = JumpBack;
  error.manager.output_message = Quiet;
  // Only plain C objects live between here and a jump back.
  if (setjmp(error.jump)) {
    jpeg_destroy_decompress(&info);
    return kC4dImageReadFailed;
  }
  jpeg_create_decompress(&info);
  jpeg_stdio_src(&info, file);
  int32_t answer = kC4dImageOk;
  if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK || info.image_width == 0 ||
      info.image_height == 0 || info.num_components <= 0) {
    answer = kC4dImageReadFailed;
  } else {
    picture->width = static_cast<int32_t>(info.image_width);
    picture->height = static_cast<int32_t>(info.image_height);
    // A CMYK header reads as RGB, as the codec library reads it.
    picture->channels = info.num_components == 4 ? 3 : info.num_components;
    if (rows && (Cmyk(info) || (info.num_components != 1 && info.num_components != 3)))
      answer = kC4dImageCannotOpen;
  }
  if (answer == kC4dImageOk && rows) {
    info.out_color_space = info.num_components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_start_decompress(&info);
    answer = rows->Begin(*picture);
    if (answer == kC4dImageOk) {
      // The row lives in libjpeg's own pool, given back with the decompressor.
      JSAMPARRAY row = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                                 info.output_width * info.output_components, 1);
      while (info.output_scanline < info.output_height) {
        const int32_t y = static_cast<int32_t>(info.output_scanline);
        if (jpeg_read_scanlines(&info, row, 1) != 1) break;
        rows->Row(y, row[0]);
      }
      if (info.output_scanline < info.output_height) answer = kC4dImageReadFailed;
    }
  }
  jpeg_destroy_decompress(&info);
  return answer;
}

}  // namespace light
