// The images of a sample set, made from one lat-long world image.
#pragma once

#include <string>

namespace make_art {

// Writes into `folder` the environment and reflection images (Radiance HDR,
// full light), the background, preview and thumbnail (JPEG, tone-mapped)
// from the OpenEXR world image `world`. Answers false with a message.
bool WriteSampleSet(const std::string& folder, const std::string& world, std::string* error);

}  // namespace make_art
