// Beside the source image, memory holds its smaller pictures (a few MB each
// at the default widths): they are made while it is read. The sources are
// found, and taken out, in a copy at most kSearchWidth pixels across, which
// the environment image is averaged down from.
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

#include "naming.h"
#include "panorama_edges.h"
#include "safe_files.h"
#include "set_file.h"
#include "set_place.h"
#include "sources.h"
#include "sphere.h"
#include "while_reading.h"

namespace ibl_make {
namespace {

using latlong::Picture;
using latlong::Shrinking;

// A sun the user places where less than this share of the light is has
// been put on the wrong spot.
constexpr double kFaintestPlacedSun = 0.01;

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

int Component(double share) {
  return static_cast<int>(std::lround(std::clamp(share, 0.0, 1.0) * 255.0));
}

// A light's entry from a source's light: its colour with the brightest
// component at 255, its brightness that component's irradiance over pi,
// times the set's exposure.
std::optional<SunEntry> EntryFrom(const Source& source, double exposure) {
  const double top = std::max({source.light[0], source.light[1], source.light[2]});
  if (!(top > 0.0)) return std::nullopt;
  SunEntry e;
  e.red = Component(source.light[0] / top);
  e.green = Component(source.light[1] / top);
  e.blue = Component(source.light[2] / top);
  e.multi = top * exposure / latlong::kPi;
  e.u = source.u;
  e.v = source.v;
  return e;
}

void Expose(Picture& p, double exposure) {
  if (exposure == 1.0) return;
  for (float& v : p.rgb) v = static_cast<float>(v * exposure);
}

// The light of a made set's HDR images, rounded as the file keeps it.
Picture ForFile(Picture p, double exposure) {
  Expose(p, exposure);
  latlong::RoundForRgbe(p);
  return p;
}

std::string Fixed(double v, int decimals) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, v);
  return text;
}

class SetMaker {
 public:
  SetMaker(const std::string& image, const std::string& group, const SourceInfo& info,
           const Options& o)
      : image_(image), group_(group), info_(info), o_(o) {}

  MadeSet Make() {
    MadeSet made;
    const std::string name = SetNameFor(image_, group_, o_);
    std::error_code e;
    if (!o_.imagesOnly && !o_.force && SetInPlace(name, &made)) return made;
    if (!info_.highDynamicRange)
      made.warnings.push_back("holds no light above white (" + info_.format + " with " +
                              info_.steps + " steps): its sun and its light are clipped");
    std::string renamed;
    if (o_.name.empty() &&
        (SafeSetName(SetNameFromFile(image_, group_), &renamed), !renamed.empty()))
      made.warnings.push_back("its set is named \"" + name + "\": " + renamed);
    Picture src;
    Smaller smaller = Plan();
    {
      WhileReading making(src, info_.width, info_.height, smaller.All());
      if (!ReadSource(image_, &src, &autoExposure_, &made.problem, &making)) return made;
    }
    if (src.w != info_.width || src.h != info_.height) {
      made.problem = "changed while it was read";
      return made;
    }
    if (!EdgesMeet(src.View()))
      made.warnings.push_back(
          "its left and right edges do not meet, as a lat-long panorama's do: if it is a "
          "photo, its set lights a scene from the wrong places");
    std::string why;
    if (o_.imagesOnly) {
      const std::string folder = o_.into + "/" + name;
      std::filesystem::create_directories(folder, e);
      made.ok = WriteImages(src, smaller, folder, &why);
      if (made.ok) CountSetInPlace();
    } else {
      SetFolder set(o_.into, name);
      const std::string setFile = SetFileNameFor(image_);
      std::string leftover;
      bool kept = false;
      made.ok = set.Create(&why) && WriteImages(src, smaller, set.Path(), &why) &&
                WriteSafely(set.Path(), UnreadName(setFile), SetFileWriter(name), &why, setFile) &&
                set.Commit(setFile, o_.force, OwnSetFile, &made.notes, &why, &leftover, &kept);
      if (made.ok && kept) {
        made.ok = false;
        made.kept = true;
        return made;
      }
      if (made.ok) why = leftover;
    }
    made.problem = why;
    if (made.ok) made.found = (found_.empty() ? "" : found_ + ", ") + ExposureLine();
    made.warnings.insert(made.warnings.end(), warnings_.begin(), warnings_.end());
    return made;
  }

 private:
  // True when the set `name` is in place and stays (`made` says so); a set
  // a stopped run left unfinished is finished first. Only a folder with a
  // set file is a set: into any other folder of its name the set is made.
  bool SetInPlace(const std::string& name, MadeSet* made) const {
    std::string why;
    AtPlace at;
    {
      CollectionLock lock(o_.into);
      at = SettlePlace(o_.into + "/" + name, &made->notes, &why);
    }
    made->problem = why;
    made->kept = why.empty() && at == AtPlace::kSet;
    return !why.empty() || made->kept;
  }

  static bool OwnSetFile(const std::string& path) {
    std::string bytes;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
      char chunk[4096];
      for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) bytes.append(chunk, n);
      std::fclose(f);
    }
    return IsUnchangedSetFile(bytes);
  }

  // The smaller pictures of a set, made while the source is read. One the
  // source is narrow enough to be has none: a picture for people is then
  // the source itself, and an HDR image a copy made when it is written, so
  // no more than one copy is held at a time. `light` is where the sources
  // are looked for, or the environment image itself when none are.
  struct Smaller {
    std::optional<Shrinking> background, preview, thumbnail, reflection, light;
    std::vector<Shrinking*> All() {
      std::vector<Shrinking*> all;
      for (std::optional<Shrinking>* s : {&background, &preview, &thumbnail, &reflection, &light})
        if (*s) all.push_back(&**s);
      return all;
    }
  };

  Smaller Plan() const {
    const int w = info_.width, h = info_.height;
    Smaller s;
    if (w > o_.backgroundWidth) s.background = Shrinking::AtMostWide(w, h, o_.backgroundWidth);
    if (w > o_.previewWidth) s.preview = Shrinking::AtMostWide(w, h, o_.previewWidth);
    // The thumbnail: the middle half of the view around the horizon, 4:3.
    const int tw = std::max(1, w / 2), th = std::max(1, tw * 3 / 4);
    s.thumbnail =
        Shrinking::Region(w / 4, (h - th) / 2, tw, std::min(th, h), kThumbWidth, kThumbHeight);
    // A set whose set file is written by hand keeps the images it always had.
    if (w > o_.reflectionWidth)
      s.reflection = o_.imagesOnly ? Shrinking::AtMostWide(w, h, o_.reflectionWidth)
                                   : Shrinking::LightAtMostWide(w, h, o_.reflectionWidth);
    if (w > LightWidth())
      s.light = o_.imagesOnly ? Shrinking::AtMostWide(w, h, LightWidth())
                              : Shrinking::LightAtMostWide(w, h, LightWidth());
    return s;
  }

  int LightWidth() const {
    return o_.imagesOnly || o_.environmentOnly ? o_.environmentWidth : kSearchWidth;
  }

  // A smaller picture made while reading, or else a copy of the source.
  static Picture TakenOrCopied(std::optional<Shrinking>& made, const Picture& src) {
    return made ? made->Take() : src;
  }

  // The background, the largest file, is written on a thread of its own
  // while the rest is. The light's exposure is the pictures' (1 for a set
  // whose set file is written by hand).
  bool WriteImages(const Picture& src, Smaller& smaller, const std::string& folder,
                   std::string* why) {
    const double pictures =
        (o_.sameExposure && o_.runExposure > 0.0 ? o_.runExposure : autoExposure_) *
        std::exp2(o_.exposure);
    picturesExposure_ = pictures;
    exposure_ = o_.imagesOnly ? 1.0 : pictures;
    const Picture background = Taken(smaller.background);
    std::string backgroundWhy;
    auto backgroundWritten = std::async(std::launch::async, [&] {
      return WriteSafely(folder, "background.jpg",
                         JpegWriter(smaller.background ? background : src, pictures),
                         &backgroundWhy);
    });
    bool ok = WriteSafely(folder, "reflection.hdr",
                          HdrWriter(Lit(TakenOrCopied(smaller.reflection, src))), why);
    const Picture preview = Taken(smaller.preview);
    ok = ok && WriteSafely(folder, "preview.jpg",
                           JpegWriter(smaller.preview ? preview : src, pictures), why);
    ok =
        ok && WriteSafely(folder, "thumb.jpg", JpegWriter(Taken(smaller.thumbnail), pictures), why);
    Picture environment;
    if (ok) environment = Environment(TakenOrCopied(smaller.light, src));
    if (!backgroundWritten.get()) {
      *why = backgroundWhy;
      return false;
    }
    if (!ok) return false;
    bool finite = Finite(environment);
    for (const LightEntry& l : lights_) finite = finite && std::isfinite(l.light.multi);
    if (!finite || (sun_ && !std::isfinite(sun_->multi))) {
      *why = "its light is too strong to be written as a number";
      return false;
    }
    return WriteSafely(folder, "environment.hdr", HdrWriter(environment), why);
  }

  static Picture Taken(std::optional<Shrinking>& made) { return made ? made->Take() : Picture{}; }

  // An HDR image of the set, in the light's exposure; a set whose set file is
  // written by hand keeps the images it always had.
  Picture Lit(Picture p) const { return o_.imagesOnly ? p : ForFile(std::move(p), exposure_); }

  // The sun and the lights, and the environment image without them; or, for
  // a set of the environment alone, the environment whole.
  Picture Environment(Picture light) {
    if (o_.imagesOnly) return light;
    if (o_.environmentOnly) {
      found_ = "the environment whole";
      return Lit(std::move(light));
    }
    Picture& search = light;
    SourceSearch asked;
    asked.maxSources = o_.maxLights;
    asked.noSun = o_.noSun;
    if (o_.sunAt) asked.sunAt = Place{o_.sunU, o_.sunV};
    const FoundSources found = FindSources(search, asked, true);
    int lamp = 0;
    for (size_t i = 0; i < found.sources.size(); ++i) {
      const std::optional<SunEntry> entry = EntryFrom(found.sources[i], exposure_);
      if (!entry) continue;
      if (static_cast<int>(i) == found.sun)
        sun_ = entry;
      else
        lights_.push_back({"Lamp " + std::to_string(++lamp), *entry});
    }
    found_ = FoundLine(found);
    if (o_.sunAt && !(found.sources.front().share >= kFaintestPlacedSun))
      warnings_.push_back("nothing bright stands at u " + Fixed(o_.sunU, 3) + " v " +
                          Fixed(o_.sunV, 3) + ", where --sun places the sun: it gives " +
                          Fixed(found.sources.front().share * 100.0, 1) + " % of the light" +
                          (sun_ ? "" : ", and the set has no sun"));
    return Lit(latlong::LightAtMostWide(search, o_.environmentWidth));
  }

  // "sun at u 0.600 v 0.236 (30 % of the light), 2 lights", or "no compact source".
  std::string FoundLine(const FoundSources& found) const {
    std::string line;
    if (found.sun >= 0) {
      const Source& sun = found.sources[static_cast<size_t>(found.sun)];
      line = "sun at u " + Fixed(sun.u, 3) + " v " + Fixed(sun.v, 3) + " (" +
             Fixed(sun.share * 100.0, 0) + " % of the light)";
    }
    if (!lights_.empty())
      line += (line.empty() ? "" : ", ") + std::to_string(lights_.size()) +
              (lights_.size() == 1 ? " light" : " lights");
    return line.empty() ? "no compact source" : line;
  }

  // "exposure -1.29 EV": the pictures' exposure in the stops --exposure
  // takes, the automatic exposure (or the run's first image's) included.
  std::string ExposureLine() const {
    char text[48];
    std::snprintf(text, sizeof text, "exposure %+.2f EV", std::log2(picturesExposure_));
    return text;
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
    set.lights = lights_;
    set.exposure = exposure_;
    return [text = SetFileText(set)](const std::string& path, std::string* why) {
      FILE* f = std::fopen(path.c_str(), "wb");
      bool ok = f && std::fwrite(text.data(), 1, text.size(), f) == text.size();
      ok = f && std::fclose(f) == 0 && ok;
      if (!ok) *why = std::strerror(errno);
      return ok;
    };
  }

  const std::string& image_;
  const std::string& group_;
  const SourceInfo& info_;
  const Options& o_;
  double autoExposure_ = 1.0;      // the source's own, from reading it
  double exposure_ = 1.0;          // the light's: the pictures', or 1 for --images-only
  double picturesExposure_ = 1.0;  // the pictures'
  std::optional<SunEntry> sun_;
  std::vector<LightEntry> lights_;
  std::string found_;
  std::vector<std::string> warnings_;
};

}  // namespace

std::string SetNameFor(const std::string& image, const std::string& group, const Options& options) {
  return options.name.empty() ? SafeSetName(SetNameFromFile(image, group)) : options.name;
}

bool FirstExposure(const std::string& image, double* exposure) {
  Picture src;
  std::string why;
  return ReadSource(image, &src, exposure, &why);
}

MadeSet MakeSet(const std::string& image, const std::string& group, const SourceInfo& info,
                const Options& options) {
  return SetMaker(image, group, info, options).Make();
}

}  // namespace ibl_make
