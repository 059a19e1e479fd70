// The light codec's table: each call opens the file once, tells its format
// by its first bytes and hands it to that format's reader; the rows it gets
// become the header, the float image or the shrunk picture the runtime asked
// for, exactly as the codec library makes them. Nothing here throws out.
#include "images/codecs/light_codec.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "images/codecs/box_filter.h"
#include "images/codecs/light_formats.h"

namespace light {
namespace {

using Reader = int32_t (*)(std::FILE*, Picture*, Rows*);

// The reader for a file's first bytes; none for a format left to the codec library.
Reader ReaderFor(const void* first, size_t count) {
  auto starts = [&](const char* magic, size_t length) {
    return count >= length && std::memcmp(first, magic, length) == 0;
  };
  if (starts("\xFF\xD8\xFF", 3)) return &ReadJpeg;
  if (starts("\x89PNG\r\n\x1A\n", 8)) return &ReadPng;
  if (starts("II*\0", 4) || starts("MM\0*", 4) || starts("II+\0", 4) || starts("MM\0+", 4))
    return &ReadTiff;
  return nullptr;
}

// A file up to this size (a thumbnail, a small preview) is read in one go
// and its picture read from memory; TIFF's library reads a file by its own.
constexpr int64_t kReadInOneGo = 64 << 10;

// `size` bytes of `fd`, or none when fewer could be read.
std::vector<char> ReadAll(int fd, int64_t size) {
  std::vector<char> bytes(static_cast<size_t>(size));
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return {};
    done += static_cast<size_t>(n);
  }
  return bytes;
}

// Opened without waiting, and read only when it is a regular file: a pipe or
// a device under an image's name cannot hold the caller up, and the caller
// need not look at the file first.
int32_t Read(const char* path, Picture* picture, Rows* rows) {
  const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return kC4dImageCannotOpen;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return kC4dImageCannotOpen;
  }
  // The first bytes tell the reader: of a small file all its bytes, read
  // once; of a larger one the first few, the file staying at its start.
  std::vector<char> bytes;
  Reader reader = nullptr;
  if (info.st_size <= kReadInOneGo) {
    bytes = ReadAll(fd, info.st_size);
    reader = ReaderFor(bytes.data(), bytes.size());
  } else {
    unsigned char first[8] = {};
    const ssize_t count = ::pread(fd, first, sizeof first, 0);
    reader = ReaderFor(first, count > 0 ? static_cast<size_t>(count) : 0);
  }
  if (reader && !bytes.empty() && reader != &ReadTiff) {
    ::close(fd);
    std::FILE* memory = ::fmemopen(bytes.data(), bytes.size(), "rb");
    if (!memory) return kC4dImageCannotOpen;
    const int32_t answer = reader(memory, picture, rows);
    std::fclose(memory);
    return answer;
  }
  // TIFF's library, and every larger file, read from the file itself.
  std::FILE* file = reader && ::lseek(fd, 0, SEEK_SET) == 0 ? ::fdopen(fd, "rb") : nullptr;
  if (!file) {
    ::close(fd);
    return kC4dImageCannotOpen;
  }
  const int32_t answer = reader(file, picture, rows);
  std::fclose(file);
  return answer;
}

// Component bytes as the codec library makes them floats.
float Float(uint8_t v) {
  return v * (1.0f / 255.0f);
}

// The picture must still have the size the caller was told.
int32_t SameSize(const Picture& picture, int32_t width, int32_t height) {
  return picture.width == width && picture.height == height ? kC4dImageOk : kC4dImageChanged;
}

class FloatRows final : public Rows {
 public:
  FloatRows(int32_t width, int32_t height, float* rgb)
      : width_(width), height_(height), rgb_(rgb) {}
  int32_t Begin(const Picture& picture) override {
    channels_ = picture.channels;
    return SameSize(picture, width_, height_);
  }
  void Row(int32_t y, const uint8_t* pixels) override {
    float* out = &rgb_[static_cast<size_t>(y) * width_ * 3];
    for (int32_t x = 0; x < width_; ++x) {
      float p[3] = {};
      const uint8_t* in = &pixels[static_cast<size_t>(x) * channels_];
      for (int c = 0; c < channels_ && c < 3; ++c) p[c] = Float(in[c]);
      codec::Rgb(p, channels_, &out[static_cast<size_t>(x) * 3]);
    }
  }

 private:
  int32_t width_, height_, channels_ = 0;
  float* rgb_;
};

class ScaledRows final : public Rows {
 public:
  ScaledRows(int32_t width, int32_t height, int32_t outWidth, int32_t outHeight, uint8_t* rgb)
      : width_(width), height_(height), outWidth_(outWidth), outHeight_(outHeight), rgb_(rgb) {}
  int32_t Begin(const Picture& picture) override {
    if (SameSize(picture, width_, height_) != kC4dImageOk || outWidth_ <= 0 || outHeight_ <= 0)
      return kC4dImageChanged;
    channels_ = picture.channels;
    try {
      line_.resize(static_cast<size_t>(width_) * channels_);
      filter_ = std::make_unique<codec::BoxFilter>(width_, height_, outWidth_, outHeight_, rgb_);
    } catch (const std::bad_alloc&) {
      return kC4dImageReadFailed;
    }
    return kC4dImageOk;
  }
  void Row(int32_t y, const uint8_t* pixels) override {
    for (size_t i = 0; i < line_.size(); ++i) line_[i] = Float(pixels[i]);
    filter_->AddRow(y, line_.data(), channels_);
  }
  void Finish() { filter_->Finish(); }

 private:
  int32_t width_, height_, outWidth_, outHeight_, channels_ = 0;
  uint8_t* rgb_;
  std::vector<float> line_;
  std::unique_ptr<codec::BoxFilter> filter_;
};

int32_t ReadHeader(const char* path, int32_t* width, int32_t* height, int32_t* channels) {
  Picture picture;
  const int32_t answer = Read(path, &picture, nullptr);
  if (answer != kC4dImageOk) return answer;
  *width = picture.width;
  *height = picture.height;
  *channels = picture.channels;
  return kC4dImageOk;
}

int32_t ReadRgbFloat(const char* path, int32_t width, int32_t height, float* rgb) {
  Picture picture;
  FloatRows rows(width, height, rgb);
  return Read(path, &picture, &rows);
}

int32_t ReadRgb8Scaled(const char* path, int32_t width, int32_t height, int32_t outWidth,
                       int32_t outHeight, uint8_t* rgb) {
  Picture picture;
  ScaledRows rows(width, height, outWidth, outHeight, rgb);
  const int32_t answer = Read(path, &picture, &rows);
  if (answer == kC4dImageOk) rows.Finish();
  return answer;
}

int32_t EncodePngRgb8(int32_t width, int32_t height, const uint8_t* rgb,
                      void (*sink)(void* context, const uint8_t* bytes, size_t count),
                      void* context) {
  return EncodePng(width, height, rgb, sink, context) ? kC4dImageOk : kC4dImageReadFailed;
}

const C4dImageCodec kCodec{&ReadHeader, &ReadRgbFloat, &ReadRgb8Scaled, nullptr, &EncodePngRgb8};

}  // namespace
}  // namespace light

extern "C" __attribute__((visibility("default"))) const C4dImageCodec* c4dlight_codec(void) {
  return &light::kCodec;
}
