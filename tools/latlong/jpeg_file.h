// JPEG files written with the JPEG library itself, whose default error
// handler ends the process: here every error (a full disk among them)
// comes back as a message, the half-written file is left to the caller.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace latlong {

// Writes a w x h RGB picture at `quality`; `row` fills one row of 8-bit
// RGB at a time. Answers false with why.
bool WriteJpeg(int w, int h, int quality, const std::function<void(int y, uint8_t* rgb)>& row,
               const std::string& path, std::string* error);

}  // namespace latlong
