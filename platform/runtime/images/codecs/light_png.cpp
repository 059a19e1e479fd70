// PNG pictures on libpng, read and encoded. Its errors come back as answers:
// its error handler jumps back to the call, and its warnings are dropped.
// Every header is read here, but only the pixels of plain 8-bit (or fewer)
// grey, palette and RGB pictures without transparency: the codec library
// gives transparent ones their alpha's weight, and reads 16-bit and
// interlaced ones.
#include <png.h>

#include <cstdio>

#include "images/codecs/image_codec.h"
#include "images/codecs/light_formats.h"

namespace light {
namespace {

// Ancillary chunks the picture does not need: libpng would otherwise read
// each whole into memory.
const png_byte kSkipped[] =
    "bKGD\0cHRM\0eXIf\0gAMA\0hIST\0iCCP\0iTXt\0oFFs\0pCAL\0pHYs\0"
    "sBIT\0sCAL\0sPLT\0sRGB\0tEXt\0tIME\0zTXt";
constexpr int kSkippedCount = 17;
// The largest chunk kept in memory; a palette needs under a kilobyte.
constexpr png_alloc_size_t kLargestChunk = png_alloc_size_t{1} << 20;

[[noreturn]] void JumpBack(png_structp png, png_const_charp) {
  png_longjmp(png, 1);
}

void Quiet(png_structp, png_const_charp) {}

bool Transparent(png_structp png, png_infop info, int colour) {
  return (colour & PNG_COLOR_MASK_ALPHA) || png_get_valid(png, info, PNG_INFO_tRNS);
}

// The channels the codec library reads: a palette's colours are RGB, and a
// tRNS chunk adds an alpha channel.
int32_t Channels(png_structp png, png_infop info, int colour) {
  const int32_t base = colour == PNG_COLOR_TYPE_PALETTE ? 3 : png_get_channels(png, info);
  const bool addedAlpha =
      !(colour & PNG_COLOR_MASK_ALPHA) && png_get_valid(png, info, PNG_INFO_tRNS);
  return base + (addedAlpha ? 1 : 0);
}

}  // namespace

int32_t ReadPng(std::FILE* file, Picture* picture, Rows* rows) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, JumpBack, Quiet);
  if (!png) return kC4dImageReadFailed;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return kC4dImageReadFailed;
  }
  png_bytep volatile row = nullptr;  // read after a jump back
  if (setjmp(png_jmpbuf(png))) {
    png_free(png, row);
    png_destroy_read_struct(&png, &info, nullptr);
    return kC4dImageReadFailed;
  }
  png_init_io(png, file);
  // Only the picture's own chunks are read; text, profiles and the like are
  // skipped unread, so a hostile length in one of them costs nothing.
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kSkipped, kSkippedCount);
  png_set_chunk_malloc_max(png, kLargestChunk);
  png_read_info(png, info);
  png_uint_32 width = 0, height = 0;
  int depth = 0, colour = 0, interlace = 0;
  png_get_IHDR(png, info, &width, &height, &depth, &colour, &interlace, nullptr, nullptr);
  picture->width = static_cast<int32_t>(width);
  picture->height = static_cast<int32_t>(height);
  picture->channels = Channels(png, info, colour);
  // Any header is answered; the pixels of 16-bit, transparent and
  // interlaced pictures are left to the codec library.
  int32_t answer = kC4dImageOk;
  if (rows && (depth > 8 || Transparent(png, info, colour) || interlace != PNG_INTERLACE_NONE))
    answer = kC4dImageCannotOpen;
  if (answer == kC4dImageOk && rows) {
    if (colour == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colour == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    png_read_update_info(png, info);
    answer = rows->Begin(*picture);
    if (answer == kC4dImageOk) {
      row = static_cast<png_bytep>(png_malloc(png, png_get_rowbytes(png, info)));
      for (png_uint_32 y = 0; y < height; ++y) {
        png_read_row(png, row, nullptr);
        rows->Row(static_cast<int32_t>(y), row);
      }
    }
  }
  png_free(png, row);
  png_destroy_read_struct(&png, &info, nullptr);
  return answer;
}

namespace {
struct PngSink {
  void (*sink)(void* context, const uint8_t* bytes, size_t count);
  void* context;
};
void PassOn(png_structp png, png_bytep bytes, size_t count) {
  const auto* to = static_cast<const PngSink*>(png_get_io_ptr(png));
  to->sink(to->context, bytes, count);
}
void NothingToFlush(png_structp) {}
}  // namespace

bool EncodePng(int32_t width, int32_t height, const uint8_t* rgb,
               void (*sink)(void* context, const uint8_t* bytes, size_t count), void* context) {
  PngSink to{sink, context};
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, JumpBack, Quiet);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  volatile bool encoded = false;  // read after a jump back
  if (info && !setjmp(png_jmpbuf(png))) {
    png_set_write_fn(png, &to, PassOn, NothingToFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int32_t y = 0; y < height; ++y)
      png_write_row(png, const_cast<png_bytep>(&rgb[static_cast<size_t>(y) * width * 3]));
    png_write_end(png, info);
    encoded = true;
  }
  png_destroy_write_struct(&png, &info);
  return encoded;
}

}  // namespace light
