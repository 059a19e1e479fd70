#include "source_image.h"

#include <OpenImageIO/imageio.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace ibl_make {
namespace {

// Wider than this, even the host's texture limits are passed.
constexpr int kMaxWidth = 65536;
constexpr int kRowsPerRead = 64;

std::string Decimal(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.5f", v);
  return text;
}

// GPS coordinates come as degrees, minutes and seconds with a reference
// letter (EXIF), or as one signed number of degrees.
std::string Coordinate(const OIIO::ImageSpec& spec, const char* key, const char* refKey,
                       const char* negative) {
  const OIIO::ParamValue* p = spec.find_attribute(key);
  if (!p || p->type().basetype != OIIO::TypeDesc::FLOAT) return "";
  const float* v = static_cast<const float*>(p->data());
  double degrees = v[0];
  if (p->type().numelements() * p->type().aggregate == 3)
    degrees = v[0] + v[1] / 60.0 + v[2] / 3600.0;
  if (spec.get_string_attribute(refKey) == negative) degrees = -degrees;
  if (!std::isfinite(degrees)) return "";
  return Decimal(degrees);
}

// "YYYY:MM:DD HH:MM:SS", as EXIF writes it and the image library reports it.
void DateAndTime(const OIIO::ImageSpec& spec, SourceInfo* info) {
  std::string text = spec.get_string_attribute("Exif:DateTimeOriginal");
  if (text.empty()) text = spec.get_string_attribute("DateTime");
  int y, mo, d, h, mi, s;
  char extra;
  if (std::sscanf(text.c_str(), "%4d:%2d:%2d %2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &s, &extra) !=
          6 ||
      mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 60 || y < 0 || h < 0 ||
      mi < 0 || s < 0)
    return;
  char date[16], time[16];
  std::snprintf(date, sizeof date, "%04d:%02d:%02d", y, mo, d);
  std::snprintf(time, sizeof time, "%02d:%02d:%02d", h, mi, s);
  info->date = date;
  info->time = time;
}

std::string FirstLine(std::string text) {
  const size_t end = text.find('\n');
  if (end != std::string::npos) text.resize(end);
  return text;
}

}  // namespace

bool InspectSource(const std::string& path, SourceInfo* info, std::string* why) {
  auto in = OIIO::ImageInput::open(path);
  if (!in) {
    (void)OIIO::geterror();
    *why = "is not an image this tool reads";
    return false;
  }
  const OIIO::ImageSpec& spec = in->spec();
  info->width = spec.width;
  info->height = spec.height;
  info->format = in->format_name();
  if (spec.nchannels < 3) {
    *why = "has " + std::to_string(spec.nchannels) + " colour channel" +
           (spec.nchannels == 1 ? "" : "s") + "; an RGB image is needed";
    return false;
  }
  if (spec.width != 2 * spec.height || spec.height < 4) {
    *why = "is " + std::to_string(spec.width) + " x " + std::to_string(spec.height) +
           ", not a lat-long image of 2:1";
    return false;
  }
  if (spec.width > kMaxWidth) {
    *why = "is wider than " + std::to_string(kMaxWidth) + " pixels";
    return false;
  }
  const auto base = spec.format.basetype;
  info->highDynamicRange = base == OIIO::TypeDesc::FLOAT || base == OIIO::TypeDesc::HALF ||
                           base == OIIO::TypeDesc::DOUBLE;
  info->latitude = Coordinate(spec, "GPS:Latitude", "GPS:LatitudeRef", "S");
  info->longitude = Coordinate(spec, "GPS:Longitude", "GPS:LongitudeRef", "W");
  DateAndTime(spec, info);
  return true;
}

bool ReadSource(const std::string& path, latlong::Picture* p, std::string* why) {
  auto in = OIIO::ImageInput::open(path);
  if (!in) {
    (void)OIIO::geterror();
    *why = "is not an image this tool reads";
    return false;
  }
  const OIIO::ImageSpec& spec = in->spec();
  p->w = spec.width;
  p->h = spec.height;
  p->rgb.assign(static_cast<size_t>(p->w) * p->h * 3, 0.0f);
  // A band of rows at a time, straight into place: the image library then
  // needs no buffer of its own as large as the image.
  bool ok = true;
  for (int y = 0; ok && y < p->h; y += kRowsPerRead)
    ok = in->read_scanlines(0, 0, y, std::min(p->h, y + kRowsPerRead), 0, 0, 3,
                            OIIO::TypeDesc::FLOAT, p->At(0, y));
  if (!ok) {
    const std::string detail = FirstLine(in->geterror());
    *why =
        "cannot be read: it is cut short or damaged" + (detail.empty() ? "" : " (" + detail + ")");
    p->rgb = {};
    return false;
  }
  // Compression leaves tiny negative values; light is never below 0.
  for (float& v : p->rgb)
    if (!(std::isfinite(v) && v > 0.0f)) v = 0.0f;
  return true;
}

}  // namespace ibl_make
