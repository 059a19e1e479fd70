// Inside the light codec: one reader per format, each handing its picture's
// rows to whoever decodes it (a header read, a float image, a shrunk one).
#pragma once

#include <cstdint>
#include <cstdio>

namespace light {

struct Picture {
  int32_t width = 0, height = 0;
  int32_t channels = 0;  // of each row handed on: 1 grey, 3 RGB
};

// Where a reader hands its picture: its size first, then its rows top to
// bottom, `channels` bytes a pixel. Neither call throws: a reader may jump
// back over them out of its format library.
class Rows {
 public:
  virtual ~Rows() = default;
  // kC4dImageOk to go on; any other answer ends the reading with it.
  virtual int32_t Begin(const Picture& picture) = 0;
  virtual void Row(int32_t y, const uint8_t* pixels) = 0;
};

// Each reads an open file from its first byte: the header into `picture`
// and, when `rows` is given, every row. The answers are the table's:
// kC4dImageCannotOpen for a variant the reader leaves to the codec library,
// kC4dImageReadFailed for a broken file. The caller keeps the file.
int32_t ReadJpeg(std::FILE* file, Picture* picture, Rows* rows);
int32_t ReadPng(std::FILE* file, Picture* picture, Rows* rows);
int32_t ReadTiff(std::FILE* file, Picture* picture, Rows* rows);

// 8-bit RGB rows as PNG bytes, handed to `sink` in order; false when they
// cannot be encoded (what the sink was given is then to be dropped).
bool EncodePng(int32_t width, int32_t height, const uint8_t* rgb,
               void (*sink)(void* context, const uint8_t* bytes, size_t count), void* context);

}  // namespace light
