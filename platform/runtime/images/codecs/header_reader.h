// Headers read without the codec library: a small library of its own
// (libc4dheader.so, on libjpeg) that the runtime opens the first time it
// reads the header of a JPEG file, the most common image of a set's
// thumbnails, previews and backgrounds. Reading a header there takes a few
// microseconds and never loads the codec library's many dependencies.
// Plain C types only: the table is the whole interface between the two.
#pragma once

#include <cstdint>

#include "image_codec.h"

extern "C" {

struct C4dHeaderReader {
  // A JPEG file's size and channel count, read from its header: kC4dImageOk,
  // or kC4dImageCannotOpen for anything it does not read (the codec library
  // then has its say).
  int32_t (*readJpeg)(const char* path, int32_t* width, int32_t* height, int32_t* channels);
};

// The reader's table; the library keeps ownership, for as long as it is loaded.
const C4dHeaderReader* c4dheader_reader(void);

}  // extern "C"
