// The order keeps memory to two float copies of the image at most: the
// source itself, and one smaller picture made from it at a time. The
// pictures that show the image as it is come first; the sun is then taken
// out of the source (with --extract-sun) before the light is projected.
#include "make_set.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <future>
#include <optional>

#include "irradiance.h"
#include "naming.h"
#include "safe_files.h"
#include "set_file.h"
#include "sun_finder.h"
#include "sun_light.h"

namespace ibl_make {
namespace {

using latlong::Picture;

// The manager's thumbnail button.
constexpr int kThumbWidth = 128, kThumbHeight = 96;

using Writer = std::function<bool(const std::string& path, std::string* why)>;

Writer HdrWriter(const Picture& p) {
  return [&p](const std::string& path, std::string* why) {
    return latlong::WritePicture(p, path, "hdr", why);
  };
}

Writer JpegWriter(const Picture& p, double exposure) {
  return [&p, exposure](const std::string& path, std::string* why) {
    return latlong::WriteDisplayedJpeg(p, exposure, path, why);
  };
}

bool Finite(const Picture& p) {
  for (const float v : p.rgb)
    if (!std::isfinite(v)) return false;
  return true;
}

// The thumbnail: the middle half of the view around the horizon, 4:3.
Picture Thumbnail(const Picture& src) {
  const int tw = std::max(1, src.w / 2), th = std::max(1, tw * 3 / 4);
  return latlong::Shrink(src, src.w / 4, (src.h - th) / 2, tw, std::min(th, src.h), kThumbWidth,
                         kThumbHeight);
}

int Component(double share) {
  return static_cast<int>(std::lround(std::clamp(share, 0.0, 1.0) * 255.0));
}

// The sun entry from the sun's light: its colour with the brightest component
// at 255, its strength the light of that component.
std::optional<SunEntry> SunFrom(const SunLight& light, double u, double v) {
  const double top = std::max({light.energy[0], light.energy[1], light.energy[2]});
  if (light.pixels == 0 || !(top > 0.0)) return std::nullopt;
  SunEntry sun;
  sun.red = Component(light.energy[0] / top);
  sun.green = Component(light.energy[1] / top);
  sun.blue = Component(light.energy[2] / top);
  sun.multi = top;
  sun.u = u;
  sun.v = v;
  return sun;
}

class SetMaker {
 public:
  SetMaker(const std::string& image, const SourceInfo& info, const Options& o)
      : image_(image), info_(info), o_(o) {}

  MadeSet Make() {
    MadeSet made;
    const std::string name = SetNameFor(image_, o_);
    std::error_code e;
    if (!o_.imagesOnly && !o_.force &&
        std::filesystem::exists(std::filesystem::symlink_status(o_.into + "/" + name, e))) {
      made.kept = true;
      return made;
    }
    if (!info_.highDynamicRange)
      made.warnings.push_back("holds no light above white (" + info_.format + " with " +
                              info_.steps + " steps): its sun and its light are clipped");
    if (o_.name.empty() && name != SetNameFromFile(image_))
      made.warnings.push_back("its set is named \"" + name +
                              "\": a name with \"[Light\" or a double quote at either end "
                              "would not read back as written");
    Picture src;
    if (!ReadSource(image_, &src, &made.problem)) return made;
    std::string why;
    if (o_.imagesOnly) {
      const std::string folder = o_.into + "/" + name;
      std::filesystem::create_directories(folder, e);
      made.ok = WriteImages(src, folder, &why);
    } else {
      SetFolder set(o_.into, name);
      const std::string setFile = SetFileNameFor(image_);
      std::string leftover;
      made.ok = set.Create(&why) && WriteImages(src, set.Path(), &why) &&
                WriteSafely(set.Path(), SetFolder::UnreadName(setFile), SetFileWriter(name), &why,
                            setFile) &&
                set.Commit(setFile, o_.force, OwnSetFile, &made.notes, &why, &leftover);
      if (made.ok) why = leftover;
    }
    made.problem = why;
    return made;
  }

 private:
  static bool OwnSetFile(const std::string& path) {
    std::string bytes;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
      char chunk[4096];
      for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) bytes.append(chunk, n);
      std::fclose(f);
    }
    return IsUnchangedSetFile(bytes);
  }

  // The background, the largest file, is written on a thread of its own while
  // the rest is made; the sun is only taken out of the source once it is done.
  bool WriteImages(Picture& src, const std::string& folder, std::string* why) {
    const double exposure = latlong::AutoExposure(src) * std::exp2(o_.exposure);
    std::string backgroundWhy;
    auto background = std::async(std::launch::async, [&] {
      return WriteShown(src, o_.backgroundWidth, folder, "background.jpg", exposure,
                        &backgroundWhy);
    });
    // One smaller picture at a time: each goes once it is written.
    bool ok = WriteSafely(folder, "reflection.hdr",
                          HdrWriter(latlong::AtMostWide(src, o_.reflectionWidth)), why);
    ok = ok && WriteShown(src, o_.previewWidth, folder, "preview.jpg", exposure, why);
    ok = ok && WriteSafely(folder, "thumb.jpg", JpegWriter(Thumbnail(src), exposure), why);
    const check::BrightRegion region = check::FindBrightRegion({src.w, src.h, src.rgb.data()});
    Picture environment;
    if (ok && !o_.extractSun) environment = Environment(src, region);
    if (!background.get()) {
      *why = backgroundWhy;
      return false;
    }
    if (!ok) return false;
    if (o_.extractSun) environment = Environment(src, region);
    if (!Finite(environment) || (sun_ && !std::isfinite(sun_->multi))) {
      *why = "its light is too strong to be written as a number";
      return false;
    }
    return WriteSafely(folder, "environment.hdr", HdrWriter(environment), why);
  }

  // The sun's entry, then the environment image (with --extract-sun, from
  // the source without the sun).
  Picture Environment(Picture& src, const check::BrightRegion& region) {
    if (region.clearSun)
      sun_ = SunFrom(MeasureSun(src, region.u, region.v, o_.extractSun), region.u, region.v);
    if (o_.radianceEnvironment) return latlong::AtMostWide(src, o_.environmentWidth);
    return IrradianceMap(Project(src), o_.environmentWidth);
  }

  // A picture for people, straight from the source when it is narrow enough.
  bool WriteShown(const Picture& src, int width, const std::string& folder, const char* name,
                  double exposure, std::string* why) {
    if (src.w <= width) return WriteSafely(folder, name, JpegWriter(src, exposure), why);
    const Picture smaller = latlong::AtMostWide(src, width);
    return WriteSafely(folder, name, JpegWriter(smaller, exposure), why);
  }

  Writer SetFileWriter(const std::string& name) const {
    SetFileContents set;
    set.name = name;
    set.author = o_.author;
    set.location = o_.location;
    set.comment = o_.comment;
    set.link = o_.link;
    set.latitude = info_.latitude;
    set.longitude = info_.longitude;
    set.date = info_.date;
    set.time = info_.time;
    set.north = o_.north;
    set.sun = sun_;
    return [text = SetFileText(set)](const std::string& path, std::string* why) {
      FILE* f = std::fopen(path.c_str(), "wb");
      bool ok = f && std::fwrite(text.data(), 1, text.size(), f) == text.size();
      ok = f && std::fclose(f) == 0 && ok;
      if (!ok) *why = std::strerror(errno);
      return ok;
    };
  }

  const std::string& image_;
  const SourceInfo& info_;
  const Options& o_;
  std::optional<SunEntry> sun_;
};

}  // namespace

std::string SetNameFor(const std::string& image, const Options& options) {
  return options.name.empty() ? SafeSetName(SetNameFromFile(image)) : options.name;
}

MadeSet MakeSet(const std::string& image, const SourceInfo& info, const Options& options) {
  return SetMaker(image, info, options).Make();
}

}  // namespace ibl_make
