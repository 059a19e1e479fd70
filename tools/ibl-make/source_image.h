// The image a set is made from: its header (checked before anything is
// read, so the driver knows its size) and its pixels.
#pragma once

#include <string>

#include "hdr_picture.h"

namespace ibl_make {

struct SourceInfo {
  int width = 0, height = 0;
  bool highDynamicRange = false;    // stored as floats, not 8- or 16-bit steps
  std::string steps;                // for the others, how they are stored ("16-bit")
  std::string latitude, longitude;  // decimal degrees, from its GPS attributes
  std::string date, time;           // from its date attribute
  std::string format;               // the image library's name for the file format
};

// Opens the header and checks that it is a lat-long image of 2:1 with colour
// channels (ColourChannels) that the file can hold: a header declaring more
// pixels than the file's bytes can carry in its format, or tiles larger than
// the image, is refused before anything as large is allocated. Answers false
// with one line of why.
bool InspectSource(const std::string& path, SourceInfo* info, std::string* why);

// Told of a picture's rows as they are read, so other work can use them at
// once.
class RowsListener {
 public:
  // The picture's first `rows` rows are in place and stay as they are.
  virtual void RowsRead(int rows) = 0;
  // No more rows come, and the picture may be emptied once this returns.
  virtual void NoMoreRows() = 0;

 protected:
  ~RowsListener() = default;
};

// Reads the pixels as RGB floats, scanline and tiled files alike; light
// below zero and NaN read as 0. An image that cannot be read whole, that
// holds no pixel that is a number, or whose light is infinite is refused.
// `exposure` is the picture's AutoExposure, gathered as it is read.
// `listener` (optional, the caller keeps ownership) hears of each band of
// rows once it is in `picture`.
bool ReadSource(const std::string& path, latlong::Picture* picture, double* exposure,
                std::string* why, RowsListener* listener = nullptr);

}  // namespace ibl_make
