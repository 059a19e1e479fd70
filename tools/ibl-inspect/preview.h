// ibl-inspect --preview: a picture of a set's environment image with its
// sun, lights and north drawn on it.
#pragma once

#include <string>
#include <vector>

// The words after "--preview": SET OUT.png [--width N] [--exposure EV].
// Answers the exit code: 0 written, 1 the set or its image cannot be used
// or the picture cannot be written, 2 wrong usage.
int RunPreview(const std::vector<std::string>& args);

// The lines --help prints for the preview.
extern const char* const kPreviewUsage;
