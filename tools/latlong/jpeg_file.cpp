/*
 * Writes a JPEG a row at a time through the JPEG library, with its error exit replaced.
 * ReturnError records errno and the formatted message in ErrorReturn, then longjmps back into
 * Compress, which destroys the compressor and answers false. WriteJpeg owns the file and the
 * one-row buffer that Compress fills through `row`. It reports the system's message for a failed
 * file write and the library's otherwise, and reports a failing fclose only when compression
 * itself succeeded.
 */
#include "jpeg_file.h"

// The JPEG library's header needs FILE declared first.
#include <cstdio>

#include <jerror.h>
#include <jpeglib.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

namespace latlong {
namespace {

// base must stay the first member: the library hands back a pointer to it, and ReturnError casts
// that pointer to the whole struct.
struct ErrorReturn {
  jpeg_error_mgr base;
  std::jmp_buf back;
  int systemError;  // errno when the library gave up, for a write that failed
  char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void ReturnError(j_common_ptr info) {
  auto* e = reinterpret_cast<ErrorReturn*>(info->err);
  // errno is read before the message is formatted, while it still holds the cause of a failed
  // write.
  e->systemError = errno;
  (*info->err->format_message)(info, e->message);
  std::longjmp(e->back, 1);
}

// Installed as output_message, so the library's warnings and traces are dropped instead of
// printed.
void NoMessage(j_common_ptr) {}

// Only plain data lives here between setjmp and longjmp.
bool Compress(FILE* file, int w, int h, int quality,
              const std::function<void(int y, uint8_t* rgb)>& row, uint8_t* line,
              ErrorReturn* error) {
  jpeg_compress_struct info;
  info.err = jpeg_std_error(&error->base);
  error->base.error_exit = ReturnError;
  error->base.output_message = NoMessage;
  if (setjmp(error->back)) {
    jpeg_destroy_compress(&info);
    return false;
  }
  jpeg_create_compress(&info);
  jpeg_stdio_dest(&info, file);
  info.image_width = static_cast<JDIMENSION>(w);
  info.image_height = static_cast<JDIMENSION>(h);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  for (int y = 0; y < h; ++y) {
    row(y, line);
    JSAMPROW rows[1] = {line};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return true;
}

}  // namespace

bool WriteJpeg(int w, int h, int quality, const std::function<void(int y, uint8_t* rgb)>& row,
               const std::string& path, std::string* error) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    *error = std::strerror(errno);
    return false;
  }
  std::vector<uint8_t> line(static_cast<size_t>(w) * 3);
  ErrorReturn failure{};
  bool ok = Compress(file, w, h, quality, row, line.data(), &failure);
  if (!ok)
    *error = failure.base.msg_code == JERR_FILE_WRITE && failure.systemError != 0
                 ? std::strerror(failure.systemError)
                 : failure.message;
  errno = 0;
  if (std::fclose(file) != 0 && ok) {
    *error = std::strerror(errno);
    ok = false;
  }
  return ok;
}

}  // namespace latlong
