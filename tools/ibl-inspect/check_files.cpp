// The check's look at what a set names: its image and scene files, the
// multipliers its images and lights need, and its sun against the light of
// its environment image.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "check_set.h"
#include "runtime/image_library.h"
#include "set_lighting.h"
#include "set_spellings.h"
#include "sources.h"
#include "sun_finder.h"

namespace check {
namespace {

// An authored sun further than this from the image's clear sun is reported;
// a light this close to it stands in for a sun.
constexpr double kSunToleranceDegrees = 10.0;
// A set whose lighting is further than this from its light image's in any
// direction lights a scene wrongly.
constexpr double kLightingTolerance = 0.25;

// The manager shows a thumbnail on a button of 128 x 96 pixels, and decodes
// the whole image for it each time it opens: a thumbnail more than this many
// times the button's size in either direction slows every opening for
// nothing.
constexpr int64_t kButtonWidth = 128, kButtonHeight = 96, kThumbnailSlack = 4;

std::string Fixed(double value, int decimals) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

enum class Found { Missing, Folder, Other };

// What stands at a path: nothing (as far as can be seen), a folder, or else,
// with its size in bytes.
Found Look(const std::string& path, int64_t* size = nullptr) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return Found::Missing;
  if (size) *size = static_cast<int64_t>(info.st_size);
  return S_ISDIR(info.st_mode) ? Found::Folder : Found::Other;
}

// Why a named file cannot be used, or empty when it can be opened.
std::string Unusable(const std::string& path, const std::string& shown) {
  switch (Look(path)) {
    case Found::Missing:
      return shown + " is missing";
    case Found::Folder:
      return shown + " is a folder, not a file";
    case Found::Other:
      break;
  }
  if (::access(path.c_str(), R_OK) != 0) return shown + " cannot be read (permission denied)";
  return {};
}

// What a set names, and the names its folder held when a walk listed it.
struct NamedFiles {
  const PresetData& set;
  const std::vector<ListedName>* folderEntries;
};

// The key that names a file, as a finding shows it and where it stands.
struct NamingKey {
  std::string key;
  int line;
};

// What is missing or a folder is reported; a file that is there is left to look at.
void CheckFile(const NamedFiles& named, const HostString& file, const NamingKey& naming,
               FileToLook::Kind kind, std::vector<Finding>& out, std::vector<FileToLook>& toLook,
               const host::image::Limits& limits = host::image::kTextureLimits) {
  if (file.GetLength() == 0) return;
  const std::string& key = naming.key;
  const int line = naming.line;
  const std::string name = file.ToUtf8(), shown = "\"" + name + "\"";
  if (named.folderEntries && SurelyAbsent(*named.folderEntries, name)) {
    out.push_back({key, shown + " is missing", line, {}});
    return;
  }
  const std::string path = PathIn(named.set, file);
  // An image the light codec reads by its name needs no size to choose its
  // reader: the header read tells what is wrong with it, a link that leads
  // nowhere included.
  constexpr int64_t kSizeUntold = INT64_MAX;
  if (kind == FileToLook::Kind::ImageHeader && named.folderEntries &&
      ListedAsNoFolder(*named.folderEntries, name) &&
      host::image::HeaderReadsLight(path, kSizeUntold)) {
    toLook.push_back({kind, out.size(), key, path, shown, line, limits, {}});
    return;
  }
  int64_t size = 0;
  switch (Look(path, &size)) {
    case Found::Missing:
      out.push_back({key, shown + " is missing", line, {}});
      return;
    case Found::Folder:
      out.push_back({key, shown + " is a folder, not a file", line, {}});
      return;
    case Found::Other:
      // The codec library is needed for this header: it loads while the
      // other checks run.
      if (kind == FileToLook::Kind::ImageHeader && !host::image::HeaderReadsLight(path, size))
        host::image::LoadLibraryEarly();
      toLook.push_back({kind, out.size(), key, path, shown, line, limits, {}});
      return;
  }
}

// Only the header is opened; nothing is decoded. A header that reads needs no
// other look than its size, which the host refuses beyond its limits; one
// that does not read is looked at for the reason.
std::string ImageProblem(const FileToLook& image) {
  host::image::Header header;
  if (host::image::ReadHeader(image.path, &header) == host::image::Result::Ok) {
    if (host::image::WithinLimits(header.width, header.height, image.limits)) {
      const int64_t largestWidth = kButtonWidth * kThumbnailSlack,
                    largestHeight = kButtonHeight * kThumbnailSlack;
      if (image.key != "ICOfile" ||
          (header.width <= largestWidth && header.height <= largestHeight))
        return {};
      return image.shown + " is " + std::to_string(header.width) + " x " +
             std::to_string(header.height) + " pixels for a " + std::to_string(kButtonWidth) +
             " x " + std::to_string(kButtonHeight) +
             " button, and the manager decodes all of it each time it shows the set: " +
             std::to_string(largestWidth) + " x " + std::to_string(largestHeight) +
             " or less shows the same and opens faster";
    }
    return image.shown + " " +
           host::image::BeyondLimits(header.width, header.height, image.limits) +
           "; it is not read";
  }
  std::string problem = Unusable(image.path, image.shown);
  if (!problem.empty()) return problem;
  return host::image::LooksLikeImage(image.path)
             ? image.shown + " is not a readable image (its header cannot be read)"
             : image.shown + " is not an image";
}

std::string SceneFileProblem(const FileToLook& scene) {
  if (std::string problem = Unusable(scene.path, scene.shown); !problem.empty()) return problem;
  // Scene files are small: loading one is the only sure test.
  Document* doc = LoadSceneFile(FilePath(scene.path), kLoadObjects);
  const bool loaded = doc != nullptr;
  Document::Free(doc);
  return loaded ? std::string() : scene.shown + " cannot be loaded as a scene file";
}

bool Seen(const SeenKeys& keys, std::string_view key) {
  return LineOf(keys, key) > 0;
}

// A known key as a finding names it: as docs/sets.md writes it, after its
// section when it has one ("[Light2] LIGHTmulti").
std::string Named(std::string_view lowerName, const std::string& section = {}) {
  return section + std::string(DocumentedKey(lowerName));
}

int Component(double c) {
  return static_cast<int>(std::lround(std::clamp(c, 0.0, 1.0) * 255.0));
}

}  // namespace

int LineOf(const SeenKeys& keys, std::string_view name) {
  for (auto k = keys.rbegin(); k != keys.rend(); ++k)
    if (k->name == name) return k->line;
  return 0;
}

std::string PathIn(const PresetData& set, const HostString& file) {
  return (set.setFolder + FilePath(file)).Path();
}

void CheckFiles(const PresetData& set, const SetText& text,
                const std::vector<ListedName>* folderEntries, std::vector<Finding>& out,
                std::vector<FileToLook>& toLook) {
  const auto image = FileToLook::Kind::ImageHeader;
  const NamedFiles named{set, folderEntries};
  auto key = [&](std::string_view name) {
    return NamingKey{Named(name), LineOf(text.seenKeys, name)};
  };
  // The thumbnail and the preview are shown on buttons; the others are textures.
  const host::image::Limits& button = host::image::kButtonLimits;
  CheckFile(named, set.icoFile, key("icofile"), image, out, toLook, button);
  CheckFile(named, set.previewFile, key("previewfile"), image, out, toLook, button);
  CheckFile(named, set.bgFile, key("bgfile"), image, out, toLook);
  CheckFile(named, set.evFile, key("evfile"), image, out, toLook);
  CheckFile(named, set.refFile, key("reffile"), image, out, toLook);
  for (int64_t i = 0; i < set.lightsmiths.capacity(); ++i) {
    const LightsmithData& card = set.lightsmiths[i];
    const std::string section = "[Lightsmith" + std::to_string(i + 1) + "] ";
    const size_t element = static_cast<size_t>(i);
    auto cardKey = [&](std::string_view name) {
      return NamingKey{Named(name, section), element < text.lightsmithKeys.size()
                                                 ? LineOf(text.lightsmithKeys[element], name)
                                                 : 0};
    };
    CheckFile(named, card.file, cardKey("lsfile"), image, out, toLook);
    CheckFile(named, card.maskFile, cardKey("lsmaskfile"), image, out, toLook);
    CheckFile(named, card.objectFile, cardKey("lsobjectfile"), FileToLook::Kind::SceneFile, out,
              toLook);
    CheckFile(named, card.frameFile, cardKey("lsframefile"), FileToLook::Kind::SceneFile, out,
              toLook);
  }
}

void CheckOtherSetFiles(const PresetData& set, const std::vector<ListedName>& folderEntries,
                        std::vector<Finding>& out) {
  const std::string read = set.iblFile.Path();
  for (const ListedName& entry : folderEntries)
    if (!entry.folder && entry.name != read && FilePath(entry.name).CheckSuffix("ibl"))
      out.push_back({"file",
                     "\"" + entry.name +
                         "\" is another set file in the set's folder: the plug-in "
                         "reads only \"" +
                         read + "\", the first the folder lists",
                     0,
                     {}});
}

bool LooksAtEnvironment(const std::vector<FileToLook>& toLook) {
  return std::any_of(toLook.begin(), toLook.end(), [](const FileToLook& file) {
    return file.kind == FileToLook::Kind::ImageHeader && file.key == "EVfile";
  });
}

bool ReadImageHeaders(std::vector<FileToLook>& toLook) {
  bool environment = false;
  for (FileToLook& file : toLook) {
    if (file.kind != FileToLook::Kind::ImageHeader) continue;
    file.problem = ImageProblem(file);
    if (file.key == "EVfile" && file.problem.empty()) environment = true;
  }
  return environment;
}

void LoadSceneFiles(std::vector<FileToLook>& toLook) {
  for (FileToLook& file : toLook)
    if (file.kind == FileToLook::Kind::SceneFile) file.problem = SceneFileProblem(file);
}

void PlaceLooks(const std::vector<FileToLook>& toLook, std::vector<Finding>& findings) {
  // From the last, so the places of the earlier ones stay as they were.
  for (auto file = toLook.rbegin(); file != toLook.rend(); ++file)
    if (!file->problem.empty())
      findings.insert(findings.begin() + static_cast<std::ptrdiff_t>(file->at),
                      Finding{file->key, file->problem, file->line, {}});
}

void CheckMissingMultipliers(const PresetData& set, const SetText& text,
                             std::vector<Finding>& out) {
  struct Needed {
    const HostString& file;
    std::string_view key;
    const char* what;
  };
  // What a 0 does differs between the engines: the inbuilt renderer's skies
  // show the images whatever the multipliers, Vray's slots multiply by them.
  const Needed needed[] = {
      {set.evFile, "evmulti",
       "with Vray the environment gives no light (the inbuilt renderer does not read it)"},
      {set.evFile, "evgamma", "the inbuilt renderer's environment sky gets gamma 0"},
      {set.refFile, "refmulti",
       "with Vray reflections are black (the inbuilt renderer does not read it)"},
      {set.refFile, "refgamma", "the inbuilt renderer's reflection sky gets gamma 0"}};
  for (const Needed& n : needed)
    if (n.file.GetLength() > 0 && !Seen(text.seenKeys, n.key))
      out.push_back({Named(n.key), std::string("is missing, so it is 0: ") + n.what, 0, {}});
  // A section with no keys at all is reported by its numbering.
  for (size_t i = 0; i < text.lightKeys.size(); ++i)
    if (!text.lightKeys[i].empty() && !Seen(text.lightKeys[i], "lightmulti"))
      out.push_back({Named("lightmulti", "[Light" + std::to_string(i + 1) + "] "),
                     "is missing, so the light's brightness stays 0",
                     0,
                     {}});
  for (size_t i = 0; i < text.lightsmithKeys.size(); ++i)
    if (!text.lightsmithKeys[i].empty() && !Seen(text.lightsmithKeys[i], "lsmulti"))
      out.push_back({Named("lsmulti", "[Lightsmith" + std::to_string(i + 1) + "] "),
                     "is missing, so the card's brightness stays 0",
                     0,
                     {}});
}

void CheckCardSizes(const PresetData& set, const SetText& text, double lightsmithScale,
                    std::vector<Finding>& out) {
  for (int64_t i = 0; i < set.lightsmiths.capacity(); ++i) {
    const double multi = set.lightsmiths[i].multi;
    // An LSmulti that is itself infinite is reported with its line.
    if (!std::isfinite(multi) || std::isfinite(multi * lightsmithScale)) continue;
    char product[64];
    std::snprintf(product, sizeof product, "%g times the Lightsmith scale (%g)", multi,
                  lightsmithScale);
    const size_t element = static_cast<size_t>(i);
    out.push_back(
        {Named("lsmulti", "[Lightsmith" + std::to_string(i + 1) + "] "),
         std::string(product) + " is too large for a number: the card would be infinitely large",
         element < text.lightsmithKeys.size() ? LineOf(text.lightsmithKeys[element], "lsmulti") : 0,
         {}});
  }
}

int SunLine(const SetText& text) {
  const int u = LineOf(text.seenKeys, "sunu");
  return u > 0 ? u : LineOf(text.seenKeys, "suncolor");
}

namespace {

// An image of the set read whole as floats, or nothing.
struct LoadedImage {
  bool read = false;
  host::image::Header header;
  std::vector<float> rgb;
  latlong::ImageView View() const { return {header.width, header.height, rgb.data()}; }
};

LoadedImage Load(const PresetData& set, const HostString& file) {
  LoadedImage image;
  if (file.GetLength() == 0) return image;
  const std::string path = PathIn(set, file);
  if (!Unusable(path, "").empty() || !host::image::LooksLikeImage(path)) return image;
  image.read = host::image::ReadRgbFloat(path, host::image::kTextureLimits, &image.header,
                                         &image.rgb) == host::image::Result::Ok;
  return image;
}

// Files that hold light above white: what a scene's light can be read from.
bool HoldsLight(const HostString& file) {
  const FilePath name(file);
  return name.CheckSuffix("hdr") || name.CheckSuffix("exr") || name.CheckSuffix("pfm");
}

// The set's image of the scene's whole light: its reflection image, or its
// background image, when that is an HDR image.
struct LightImage {
  const char* key = nullptr;   // "REFfile" or "BGfile"
  const char* what = nullptr;  // "reflection image", "background image"
  LoadedImage image;
};

LightImage LoadLightImage(const PresetData& set) {
  LightImage light;
  if (HoldsLight(set.refFile)) {
    light = {"REFfile", "reflection image", Load(set, set.refFile)};
    if (light.image.read) return light;
  }
  if (HoldsLight(set.bgFile)) light = {"BGfile", "background image", Load(set, set.bgFile)};
  if (!light.image.read) light.key = nullptr;
  return light;
}

double LuminanceOf(const latlong::Rgb& c) {
  return latlong::Luminance(c[0], c[1], c[2]);
}

// The set's lighting against its light image's, in 64 directions.
void CheckLighting(const PresetData& set, const LoadedImage& environment, const LightImage& light,
                   bool sunInEnvironment, std::vector<Finding>& out) {
  const std::vector<latlong::Direction> normals = latlong::SpreadDirections();
  std::vector<latlong::Rgb> made = latlong::Irradiance(environment.View(), set.evMulti, normals);
  std::vector<latlong::FarLight> lights;
  if (set.hasSun == 1)
    lights.push_back(
        {{set.sunColor.x, set.sunColor.y, set.sunColor.z}, set.sunMulti, set.sunU, set.sunV});
  for (int32_t i = 0; i < set.lightCount && i < set.lights.capacity(); ++i) {
    const LightData& l = set.lights[i];
    lights.push_back({{l.color.x, l.color.y, l.color.z}, l.multi, l.u, l.v});
  }
  latlong::AddLights(lights, normals, made);
  const std::vector<latlong::Rgb> truth = latlong::Irradiance(light.image.View(), 1.0, normals);
  double mean = 0.0;
  for (const latlong::Rgb& e : truth) mean += LuminanceOf(e) / static_cast<double>(truth.size());
  if (!(mean > 0.0)) return;
  // The direction furthest off, each judged against at least 5 % of the mean.
  double worst = 0.0, worstRatio = 1.0;
  size_t at = 0;
  for (size_t n = 0; n < normals.size(); ++n) {
    const double t = LuminanceOf(truth[n]), m = LuminanceOf(made[n]);
    const double off = std::fabs(m - t) / std::max(t, 0.05 * mean);
    if (off > worst) {
      worst = off;
      worstRatio = m / std::max(t, 0.05 * mean);
      at = n;
    }
  }
  if (worst <= kLightingTolerance) return;
  double u = 0.0, v = 0.0;
  latlong::PlaceOf(normals[at], &u, &v);
  std::string why;
  if (worstRatio > 1.0 && sunInEnvironment)
    why = ": its sun is in the environment image too";
  else if (worstRatio > 1.0)
    why = ": more light than the scene has (EVmulti, SUNmulti or LIGHTmulti too high?)";
  else
    why = ": light the scene has is missing (a sun or a lamp left out, or a multiplier too low?)";
  out.push_back({"lighting",
                 "lights a scene " + Fixed(worstRatio, 2) + "x as bright as its " + light.what +
                     " from u " + Fixed(u, 2) + " v " + Fixed(v, 2) + why,
                 0,
                 {}});
}

// Whether the image's bright region is a sun by the rule a made set gets
// its sun by: outdoors by day, one source dominating. A studio's brightest
// softbox or a room's lamp is bright enough to be a clear sun, and is not.
bool SunByDay(const latlong::ImageView& image, const sun_finder::BrightRegion& region) {
  // Looked for as ibl-make looks, at most kSearchWidth across: shrunk from
  // the image itself, so a 16k environment is not copied whole first.
  latlong::Shrinking search =
      latlong::Shrinking::LightAtMostWide(image.width, image.height, ibl_make::kSearchWidth);
  search.Advance(image, image.height);
  latlong::Picture picture = search.Take();
  const ibl_make::FoundSources found = ibl_make::FindSources(picture, {}, false);
  if (found.sun < 0) return false;
  const ibl_make::Source& sun = found.sources[static_cast<size_t>(found.sun)];
  return latlong::DegreesBetween(sun.u, sun.v, region.u, region.v) <= kSunToleranceDegrees;
}

}  // namespace

void CheckSun(const PresetData& set, int sunLine, bool lighting, std::vector<Finding>& out) {
  const LoadedImage environment = Load(set, set.evFile);
  if (!environment.read) return;
  sun_finder::BrightRegion region = sun_finder::FindBrightRegion(environment.View());
  const bool sunInEnvironment =
      region.clearSun && set.hasSun == 1 &&
      latlong::DegreesBetween(set.sunU, set.sunV, region.u, region.v) <= kSunToleranceDegrees;
  // An environment image without its sources shows no sun: the image of the
  // scene's whole light does.
  std::string image = "the environment image";
  latlong::ImageView looked = environment.View();
  LightImage light;
  if (!region.clearSun || lighting) light = LoadLightImage(set);
  if (!region.clearSun && light.key) {
    looked = light.image.View();
    region = sun_finder::FindBrightRegion(looked);
    image = std::string("the ") + light.what;
  }
  if (lighting && light.key) CheckLighting(set, environment, light, sunInEnvironment, out);
  if (!region.clearSun) return;
  const std::string where = "u " + Fixed(region.u, 3) + ", v " + Fixed(region.v, 3);
  const std::string share = Fixed(region.share * 100.0, 0) + "%";
  // Where a set's sun would stand on the image's clear sun.
  const auto clearSun = std::make_shared<const SunEntry>(
      SunEntry{region.u, region.v, Component(region.red), Component(region.green),
               Component(region.blue), region.share});
  if (set.hasSun != 1) {
    // A light of the set standing on the bright spot already gives its light.
    for (int32_t i = 0; i < set.lightCount && i < set.lights.capacity(); ++i)
      if (latlong::DegreesBetween(set.lights[i].u, set.lights[i].v, region.u, region.v) <=
          kSunToleranceDegrees)
        return;
    if (!SunByDay(looked, region)) return;
    out.push_back({"SUNcolor",
                   "no sun, but " + image + " has a clear sun at " + where + " (" + share +
                       " of its light): suggested SUNcolor = " + std::to_string(clearSun->red) +
                       "," + std::to_string(clearSun->green) + "," +
                       std::to_string(clearSun->blue) + ", SUNu = " + Fixed(region.u, 3) +
                       ", SUNv = " + Fixed(region.v, 3),
                   0, clearSun});
    return;
  }
  const double degrees = latlong::DegreesBetween(set.sunU, set.sunV, region.u, region.v);
  if (degrees > kSunToleranceDegrees)
    out.push_back({"SUNu",
                   "the sun at u " + Fixed(set.sunU, 3) + ", v " + Fixed(set.sunV, 3) + " lies " +
                       Fixed(degrees, 1) + " degrees from " + image + "'s clear sun at " + where +
                       " (" + share + " of its light)",
                   sunLine, clearSun});
}

}  // namespace check
