// The check's look at what a set names: its image and scene files, the
// multipliers its images and lights need, and its sun against the light of
// its environment image.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string_view>

#include "check_set.h"
#include "image_library.h"
#include "sun_finder.h"

namespace check {
namespace {

// An authored sun further than this from the image's clear sun is reported;
// a light this close to it stands in for a sun.
constexpr double kSunToleranceDegrees = 10.0;

std::string Fixed(double value, int decimals) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// Why a named file cannot be used, or empty when it can be opened.
std::string Unusable(const std::string& path, const std::string& shown) {
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  if (!std::filesystem::exists(status)) return shown + " is missing";
  if (std::filesystem::is_directory(status)) return shown + " is a folder, not a file";
  if (::access(path.c_str(), R_OK) != 0) return shown + " cannot be read (permission denied)";
  return {};
}

// Answers whether the image can be read (an empty name is no image, and fine).
bool CheckImage(const PresetData& set, const HostString& file, const std::string& key,
                std::vector<Finding>& out) {
  if (file.GetLength() == 0) return true;
  const std::string path = PathIn(set, file), shown = "\"" + file.ToUtf8() + "\"";
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  std::string problem;
  if (!std::filesystem::exists(status)) {
    problem = shown + " is missing";
  } else if (std::filesystem::is_directory(status)) {
    problem = shown + " is a folder, not a file";
  } else {
    // Only the header is opened; nothing is decoded. A header that reads
    // needs no other look; one that does not is looked at for the reason.
    host::image::Header header;
    if (host::image::ReadHeader(path, &header) != host::image::Result::Ok) {
      problem = Unusable(path, shown);
      if (problem.empty())
        problem = host::image::LooksLikeImage(path)
                      ? shown + " is not a readable image (its header cannot be read)"
                      : shown + " is not an image";
    }
  }
  if (problem.empty()) return true;
  out.push_back({key, problem, 0, {}});
  return false;
}

void CheckSceneFile(const PresetData& set, const HostString& file, const std::string& key,
                    std::vector<Finding>& out) {
  if (file.GetLength() == 0) return;
  const std::string path = PathIn(set, file), shown = "\"" + file.ToUtf8() + "\"";
  std::string problem = Unusable(path, shown);
  if (problem.empty()) {
    // Scene files are small: loading one is the only sure test.
    Document* doc = LoadSceneFile(FilePath(path), kLoadObjects);
    if (!doc) problem = shown + " cannot be loaded as a scene file";
    Document::Free(doc);
  }
  if (!problem.empty()) out.push_back({key, problem, 0, {}});
}

bool Seen(const std::vector<std::string>& keys, std::string_view key) {
  for (const std::string& k : keys)
    if (k == key) return true;
  return false;
}

int Component(double c) {
  return static_cast<int>(std::lround(std::clamp(c, 0.0, 1.0) * 255.0));
}

}  // namespace

std::string PathIn(const PresetData& set, const HostString& file) {
  return (set.setFolder + FilePath(file)).Path();
}

bool CheckFiles(const PresetData& set, std::vector<Finding>& out) {
  CheckImage(set, set.icoFile, "icofile", out);
  CheckImage(set, set.previewFile, "previewfile", out);
  CheckImage(set, set.bgFile, "bgfile", out);
  const bool environment = CheckImage(set, set.evFile, "evfile", out);
  CheckImage(set, set.refFile, "reffile", out);
  for (int64_t i = 0; i < set.lightsmiths.capacity(); ++i) {
    const LightsmithData& card = set.lightsmiths[i];
    const std::string section = "[Lightsmith" + std::to_string(i + 1) + "] ";
    CheckImage(set, card.file, section + "lsfile", out);
    CheckImage(set, card.maskFile, section + "lsmaskfile", out);
    CheckSceneFile(set, card.objectFile, section + "lsobjectfile", out);
    CheckSceneFile(set, card.frameFile, section + "lsframefile", out);
  }
  return environment;
}

void CheckMissingMultipliers(const PresetData& set, const SetText& text,
                             std::vector<Finding>& out) {
  struct Needed {
    const HostString& file;
    std::string_view key;
    const char* what;
  };
  const Needed needed[] = {{set.evFile, "evmulti", "the environment's brightness"},
                           {set.evFile, "evgamma", "the environment's gamma"},
                           {set.refFile, "refmulti", "the reflection's brightness"},
                           {set.refFile, "refgamma", "the reflection's gamma"}};
  for (const Needed& n : needed)
    if (n.file.GetLength() > 0 && !Seen(text.seenKeys, n.key))
      out.push_back(
          {std::string(n.key), std::string("is missing, so ") + n.what + " stays 0", 0, {}});
  // A section with no keys at all is reported by its numbering.
  for (size_t i = 0; i < text.lightKeys.size(); ++i)
    if (!text.lightKeys[i].empty() && !Seen(text.lightKeys[i], "lightmulti"))
      out.push_back({"[Light" + std::to_string(i + 1) + "] lightmulti",
                     "is missing, so the light's brightness stays 0",
                     0,
                     {}});
  for (size_t i = 0; i < text.lightsmithKeys.size(); ++i)
    if (!text.lightsmithKeys[i].empty() && !Seen(text.lightsmithKeys[i], "lsmulti"))
      out.push_back({"[Lightsmith" + std::to_string(i + 1) + "] lsmulti",
                     "is missing, so the card's brightness stays 0",
                     0,
                     {}});
}

void CheckSun(const PresetData& set, std::vector<Finding>& out) {
  if (set.evFile.GetLength() == 0) return;
  const std::string path = PathIn(set, set.evFile);
  if (!Unusable(path, "").empty() || !host::image::LooksLikeImage(path)) return;
  host::image::Header header;
  std::vector<float> rgb;
  if (host::image::ReadRgbFloat(path, host::image::kTextureLimits, &header, &rgb) !=
      host::image::Result::Ok)
    return;
  const BrightRegion region = FindBrightRegion({header.width, header.height, rgb.data()});
  if (!region.clearSun) return;
  const std::string where = "u " + Fixed(region.u, 3) + ", v " + Fixed(region.v, 3);
  const std::string share = Fixed(region.share * 100.0, 0) + "%";
  if (set.hasSun != 1) {
    // A light of the set standing on the bright spot already gives its light.
    for (int32_t i = 0; i < set.lightCount && i < set.lights.capacity(); ++i)
      if (DegreesBetween(set.lights[i].u, set.lights[i].v, region.u, region.v) <=
          kSunToleranceDegrees)
        return;
    SunEntry entry{region.u,
                   region.v,
                   Component(region.red),
                   Component(region.green),
                   Component(region.blue),
                   region.share};
    out.push_back({"sun",
                   "no sun, but the environment image has a clear sun at " + where + " (" + share +
                       " of its light): suggested SUNcolor = " + std::to_string(entry.red) + "," +
                       std::to_string(entry.green) + "," + std::to_string(entry.blue) +
                       ", SUNu = " + Fixed(region.u, 3) + ", SUNv = " + Fixed(region.v, 3),
                   0, entry});
    return;
  }
  const double degrees = DegreesBetween(set.sunU, set.sunV, region.u, region.v);
  if (degrees > kSunToleranceDegrees)
    out.push_back({"sun",
                   "the sun at u " + Fixed(set.sunU, 3) + ", v " + Fixed(set.sunV, 3) + " lies " +
                       Fixed(degrees, 1) + " degrees from the environment image's clear sun at " +
                       where + " (" + share + " of its light)",
                   0,
                   {}});
}

}  // namespace check
