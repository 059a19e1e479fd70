// The light codec: the 8-bit JPEG, PNG and TIFF pictures of a set's
// thumbnails and previews and the plug-in's art, read with their formats' own
// small libraries (libjpeg, libpng, libtiff) in a library of its own
// (libc4dlight.so) that the runtime opens before the codec library. Decoding
// a window's thumbnails so costs a few small libraries instead of the codec
// library's hundreds.
//
// Its table is the codec library's (image_codec.h), with one more meaning to
// its answers: kC4dImageCannotOpen is "not mine" (a format or a variant of
// one it leaves to the codec library: 16-bit samples, alpha, interlacing,
// other colour models), kC4dImageReadFailed a file of its formats that is
// broken, which the codec library (on the same libraries) would not read
// either. It encodes PNG pictures only, into bytes the runtime writes. Formats are told by the
// file's first bytes, never by its name. Every entry is safe on many threads at once.
#pragma once

#include "image_codec.h"

extern "C" {

// The light codec's table; the library keeps ownership, for as long as it is loaded.
const C4dImageCodec* c4dlight_codec(void);

}  // extern "C"
