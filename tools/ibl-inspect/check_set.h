// The checks of one set, split by what they look at. Internal to the check.
#pragma once

#include <string>
#include <vector>

#include "check.h"
#include "elvora.h"

namespace check {

// What the line scan learnt that the other checks need.
struct SetText {
  std::vector<std::string> seenKeys;                // lower case, header keys stored
  std::vector<std::vector<std::string>> lightKeys;  // per light element, keys stored
  std::vector<std::vector<std::string>> lightsmithKeys;
};

// Reads the set file's bytes as the reader does and reports its lines:
// keys, values, sections, encoding and length.
SetText CheckLines(const std::string& file, std::vector<Finding>& findings);
// The files the set names: images (by their headers) and scene files.
// Answers whether the environment image (when one is named) can be read.
bool CheckFiles(const PresetData& set, std::vector<Finding>& findings);
// Multipliers and gammas that stay 0 because their keys are missing.
void CheckMissingMultipliers(const PresetData& set, const SetText& text,
                             std::vector<Finding>& findings);
// The sun against the environment image's brightest region; only for an
// environment image CheckFiles found readable.
void CheckSun(const PresetData& set, std::vector<Finding>& findings);

// The set file's path, joined as the reader joins it.
std::string PathIn(const PresetData& set, const HostString& file);

}  // namespace check
