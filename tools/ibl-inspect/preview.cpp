/*
 * Draws a set as a PNG. RunPreview parses the words after --preview and checks the set file before
 * the host is started. Draw reads the set as a fresh manager would, and ShownImage picks and reads
 * one image. DrawImage scales that image into a LatLongPicture, then the caption, north, lights
 * and sun are marked, plus any sun position check::CheckSun suggests. The host's console lines go
 * to standard error before shutdown; the exit code is 0 on success, 1 when the set, its image or
 * the PNG fails, and 2 on wrong usage.
 */
#include "preview.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "check_set.h"
#include "runtime/host_control.h"
#include "runtime/image_library.h"
#include "runtime/latlong_picture.h"
#include "sets/set_reader.h"
#include "sun_finder.h"
#include "ui/option_table.h"

// Starts with seven spaces to line up under "usage: " in --help. Usage below skips six of them so
// that one space follows its own "usage:".
const char* const kPreviewUsage =
    "       ibl-inspect --preview SET.ibl OUT.png [--width N] [--exposure EV]\n"
    "Draws the set's largest HDR image (.hdr, .exr, .pfm: its reflection image, else its\n"
    "background image, else its environment image; without one, its environment image,\n"
    "else its background image) as a lat-long picture N pixels wide (default 1024, 16 to\n"
    "8192), half as high, with a yellow ring at the sun, a blue ring and the name at each\n"
    "light, a red line at north, and a pink ring where --check finds a clear sun that the\n"
    "set leaves out or places elsewhere.\n"
    "Display: each colour component is multiplied by 2^EV (default 0), becomes c / (1 + c),\n"
    "so 1.0 shows as half and the brightest light still shows, and is encoded as sRGB.\n";

namespace {

// These bounds are repeated in the usage text and in RunPreview's width message, so a change must
// be made in all three places.
constexpr int32_t kDefaultWidth = 1024;
constexpr int32_t kMinWidth = 16;
constexpr int32_t kMaxWidth = 8192;

int Fail(const std::string& text) {
  std::fprintf(stderr, "ibl-inspect: %s\n", text.c_str());
  return 1;
}

// Prints only the preview's usage, not the other modes', and exits 2.
int Usage(const std::string& why) {
  std::fprintf(stderr, "ibl-inspect: %s\nusage:%s", why.c_str(), kPreviewUsage + 6);
  return 2;
}

// Rejects empty words and trailing characters: "64px" fails because strtol stops at 'p'. Values
// past int32 fail too, including strtol's LONG_MAX on overflow where long is 64 bits.
bool WholeNumber(const std::string& word, int32_t* out) {
  char* end = nullptr;
  const long v = std::strtol(word.c_str(), &end, 10);
  if (word.empty() || *end != '\0' || v < INT32_MIN || v > INT32_MAX) return false;
  *out = static_cast<int32_t>(v);
  return true;
}

// Also rejects inf, nan and values that overflow to HUGE_VAL. `*out` is written even when the
// answer is false.
bool Real(const std::string& word, double* out) {
  char* end = nullptr;
  *out = std::strtod(word.c_str(), &end);
  return !word.empty() && *end == '\0' && std::isfinite(*out);
}

// The set file read by the plug-in's own reader, as a fresh manager reads it.
PresetData ReadSetAt(const std::string& path) {
  PresetData set;
  const FilePath file = AbsolutePath(FilePath(path));  // where the plug-in would look
  std::vector<char> buffer(kReadBufferSize);
  std::vector<SetLine> lines;
  ReadSet(file.GetDirectory(), file.GetFileName(), set,
          {buffer.data(), lines, ManagerOptions().sunFromLight});
  return set;
}

// Shrinks by averaging every source pixel a picture pixel covers; enlarges
// by repeating the nearest one.
void DrawImage(const std::vector<float>& rgb, const host::image::Header& h, double exposure,
               host::picture::LatLongPicture* picture) {
  // Each picture pixel covers source pixels [x0, x1) by [y0, y1), worked out in 64-bit to avoid
  // overflow. For a 4096-wide source drawn 1024 wide, x = 3 averages sources 12 to 15. For a
  // 512-wide source drawn 1024 wide, x = 2 and x = 3 both give [1, 2), so one pixel repeats. The
  // max keeps each span at least one pixel, so n is never 0.
  const int32_t w = picture->Width(), ph = picture->Height();
  for (int32_t y = 0; y < ph; ++y) {
    const int32_t y0 = static_cast<int32_t>(int64_t{y} * h.height / ph);
    const int32_t y1 = std::max(y0 + 1, static_cast<int32_t>(int64_t{y + 1} * h.height / ph));
    for (int32_t x = 0; x < w; ++x) {
      const int32_t x0 = static_cast<int32_t>(int64_t{x} * h.width / w);
      const int32_t x1 = std::max(x0 + 1, static_cast<int32_t>(int64_t{x + 1} * h.width / w));
      Vec3 sum;
      for (int32_t sy = y0; sy < y1; ++sy)
        for (int32_t sx = x0; sx < x1; ++sx) {
          // The pixels are interleaved RGB floats, stored row by row.
          const float* p = &rgb[(static_cast<size_t>(sy) * h.width + sx) * 3];
          sum = {sum.x + p[0], sum.y + p[1], sum.z + p[2]};
        }
      const double n = static_cast<double>(y1 - y0) * (x1 - x0);
      picture->SetRadiance(x, y, {sum.x / n, sum.y / n, sum.z / n}, exposure);
    }
  }
}

// Text that follows an image's path in a problem line; Ok gives an empty string.
std::string ImageProblem(host::image::Result r) {
  switch (r) {
    case host::image::Result::Missing:
      return "is missing";
    case host::image::Result::Unreadable:
      return "cannot be read as an image";
    case host::image::Result::TooLarge:
      return "is larger than the host reads";
    case host::image::Result::NoMemory:
      return "does not fit into memory";
    case host::image::Result::Ok:
      break;
  }
  return "";
}

// Files that hold light above white.
bool HoldsLight(const HostString& file) {
  const FilePath name(file);
  return name.CheckSuffix("hdr") || name.CheckSuffix("exr") || name.CheckSuffix("pfm");
}

// Filled by ShownImage. `key` and `name` stay null unless an image reads, and `name` points into
// the set record.
struct Shown {
  const char* key = nullptr;  // "REFfile", "BGfile" or "EVfile"
  const HostString* name = nullptr;
  host::image::Header header;
  std::vector<float> rgb;
};

// The sharpest picture of the set's light: its largest HDR image, the
// reflection image before the background image before the environment
// image at the same size; a set without one shows its environment image,
// or its background image, whatever their format. An image named that
// cannot be read gets its line in `problems`, and the next one is tried.
bool ShownImage(const PresetData& p, Shown* shown, std::vector<std::string>* problems) {
  struct Named {
    const char* key;
    const HostString* name;
    int64_t pixels = 0;
  };
  std::vector<Named> order;
  const auto look = [&](const char* key, const HostString& name) {
    const host::image::Result r =
        host::image::ReadHeader((p.setFolder + FilePath(name)).Path(), &shown->header);
    if (r != host::image::Result::Ok) {
      problems->push_back(std::string(key) + ": the image " +
                          (p.setFolder + FilePath(name)).Path() + " " + ImageProblem(r));
      return;
    }
    order.push_back({key, &name, int64_t{shown->header.width} * shown->header.height});
  };
  for (const auto& [key, name] : {std::pair<const char*, const HostString*>{"REFfile", &p.refFile},
                                  {"BGfile", &p.bgFile},
                                  {"EVfile", &p.evFile}})
    if (!name->IsEmpty() && HoldsLight(*name)) look(key, *name);
  std::stable_sort(order.begin(), order.end(),
                   [](const Named& a, const Named& b) { return a.pixels > b.pixels; });
  // Used only when no HDR header was read. It picks one non-HDR image, EV before BG, and looks at
  // that one only.
  if (order.empty()) {
    if (!p.evFile.IsEmpty() && !HoldsLight(p.evFile))
      look("EVfile", p.evFile);
    else if (!p.bgFile.IsEmpty() && !HoldsLight(p.bgFile))
      look("BGfile", p.bgFile);
  }
  // Full reads under kTextureLimits, in sorted order. A failed read adds a problem line and moves
  // on to the next image.
  for (const Named& named : order) {
    const std::string path = (p.setFolder + FilePath(*named.name)).Path();
    const host::image::Result r =
        host::image::ReadRgbFloat(path, host::image::kTextureLimits, &shown->header, &shown->rgb);
    if (r == host::image::Result::Ok) {
      shown->key = named.key;
      shown->name = named.name;
      return true;
    }
    problems->push_back(std::string(named.key) + ": the image " + path + " " + ImageProblem(r));
  }
  return false;
}

// Reads the set and picks the image first; if nothing can be drawn, no picture is made.
int Draw(const std::string& setPath, const std::string& out, int32_t width, double ev) {
  const PresetData p = ReadSetAt(setPath);
  if (p.evFile.IsEmpty() && p.bgFile.IsEmpty() && p.refFile.IsEmpty())
    return Fail(setPath + " names no environment image (EVfile) and no background image (BGfile)");
  Shown shown;
  std::vector<std::string> problems;
  const bool drawn = ShownImage(p, &shown, &problems);
  for (const std::string& problem : problems)
    std::fprintf(stderr, "ibl-inspect: %s%s\n", problem.c_str(),
                 drawn ? (std::string("; the picture shows ") + shown.key).c_str() : "");
  if (!drawn) {
    // Reached when images are named but none is chosen, for example a set that names only a
    // non-HDR REFfile.
    if (problems.empty())
      return Fail(setPath +
                  " names no environment image (EVfile) and no background image (BGfile)");
    return 1;
  }

  host::picture::LatLongPicture picture(width);
  // The exposure is passed as a factor: EV 1 doubles every component and EV -1 halves it.
  DrawImage(shown.rgb, shown.header, std::exp2(ev), &picture);
  // The caption first, so that no label covers it.
  picture.Caption(std::string(shown.key) + " " + shown.name->ToUtf8());
  picture.MarkNorth(p.north);
  // Bounded by both the count and the capacity, so a count above capacity never indexes past the
  // array.
  for (int32_t i = 0; i < p.lightCount && i < p.lights.capacity(); ++i)
    picture.MarkLight(p.lights[i].u, p.lights[i].v, p.lights[i].name.ToUtf8());
  // The sun is marked only when hasSun is exactly 1.
  if (p.hasSun == 1) picture.MarkSun(p.sunU, p.sunV, "Sun");
  // Where the check finds a clear sun the set leaves out or misplaces.
  std::vector<check::Finding> findings;
  // Called with no sun line and without the lighting comparison. Only findings that carry a sun
  // position are marked; the rest are dropped.
  check::CheckSun(p, 0, false, findings);
  for (const check::Finding& finding : findings)
    if (finding.sun) picture.MarkFinding(finding.sun->u, finding.sun->v, "clear sun");
  if (!picture.WritePng(out)) return Fail("cannot write " + out);
  return 0;
}

}  // namespace

// --width and --exposure consume the next word and are checked at once. Any other dash word is
// refused, and exactly two plain words, the set and the PNG, must remain.
int RunPreview(const std::vector<std::string>& args) {
  std::vector<std::string> paths;
  int32_t width = kDefaultWidth;
  double ev = 0.0;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--width" || a == "--exposure") {
      if (i + 1 >= args.size()) return Usage(a + " needs a value");
      const std::string& value = args[++i];
      if (a == "--width" && (!WholeNumber(value, &width) || width < kMinWidth || width > kMaxWidth))
        return Usage("the width must be a whole number from 16 to 8192, not \"" + value + "\"");
      if (a == "--exposure" && !Real(value, &ev))
        return Usage("the exposure must be a number, not \"" + value + "\"");
    } else if (!a.empty() && a[0] == '-') {
      return Usage("unknown option " + a);
    } else {
      paths.push_back(a);
    }
  }
  if (paths.size() != 2) return Usage("--preview needs a set file and a picture file");
  std::error_code ec;
  // Both checks run before the host starts, so a bad set path exits 1 without a start and
  // shutdown.
  if (!std::filesystem::is_regular_file(paths[0], ec) || ::access(paths[0].c_str(), R_OK) != 0)
    return Fail(paths[0] + " is not a readable file");

  host::Options options;
  options.echoConsole = false;
  host::Start(options);
  const int status = Draw(paths[0], paths[1], width, ev);
  // The reader's console lines are printed after Draw and before Shutdown, while the log still
  // holds them.
  for (const std::string& line : host::ConsoleLog()) std::fprintf(stderr, "%s\n", line.c_str());
  host::Shutdown();
  return status;
}
