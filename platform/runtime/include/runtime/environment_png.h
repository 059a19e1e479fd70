// The active document's environment as the renderer sees it, drawn as a
// lat-long picture with the lights marked on it. Internal to the host.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/latlong_picture.h"

class Document;

namespace host {

inline constexpr int32_t kEnvironmentPngDefaultWidth = 512;
inline constexpr int32_t kEnvironmentPngMinWidth = 16;
inline constexpr int32_t kEnvironmentPngMaxWidth = 8192;

// Renders `doc`'s environment `width` pixels wide (half as high).
picture::LatLongPicture EnvironmentPicture(Document* doc, int32_t width);
// The same, into a PNG file; false with `error` set when the file cannot be
// written.
bool WriteEnvironmentPng(Document* doc, const std::string& path, int32_t width, std::string* error);

}  // namespace host
