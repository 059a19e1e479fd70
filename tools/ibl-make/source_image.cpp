#include "source_image.h"

#include <OpenImageIO/imageio.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "colour_channels.h"
#include "file_headers.h"
#include "pixel_reading.h"

namespace ibl_make {
namespace {

// Wider than this, even the host's texture limits are passed.
constexpr int kMaxWidth = 65536;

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

// The moment the image says its light was taken, "YYYY:MM:DD HH:MM:SS" as
// EXIF writes it and the image library reports it, or empty. No date is
// better than a wrong one, so a write stamp never counts:
// - EXIF's original date is when the picture was taken, whatever wrote the
//   file since (converters carry it along);
// - OpenEXR's capDate (the library's "DateTime") is a capture date only with
//   the utcOffset that says in which zone it was taken. The image library
//   writes capDate alone at every write, stamped with the moment of writing
//   when the image had no date (a converted Radiance file shows when it was
//   converted), and carries the pair along when it had one;
// - other formats' "DateTime" (TIFF's) is when the file was written.
std::string CaptureMoment(const OIIO::ImageSpec& spec, const std::string& format) {
  const std::string original = spec.get_string_attribute("Exif:DateTimeOriginal");
  if (!original.empty() || format != "openexr") return original;
  const OIIO::ParamValue* zone = spec.find_attribute("utcOffset");
  return zone ? spec.get_string_attribute("DateTime") : "";
}

void DateAndTime(const OIIO::ImageSpec& spec, const std::string& format, SourceInfo* info) {
  const std::string text = CaptureMoment(spec, format);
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

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// How many bytes of pixels one byte of the file can give at most: 1 for a
// format that stores its pixels as they are, the most a compression can
// reach (deflate 1032:1) for the others; 0 when there is no such bound.
double MostPixelBytesPerByte(const std::string& format, const std::string& compression) {
  if (format == "pfm" || format == "bmp") return 1.0;
  if (compression.empty() || compression == "none") return format == "png" ? 1100.0 : 1.0;
  if (compression == "rle" || compression == "packbits") return 130.0;
  if (compression == "zip" || compression == "zips" || compression == "deflate" ||
      compression == "adobe_deflate" || compression == "lzw" || compression == "pxr24")
    return 4100.0;  // LZW's longest codes, beyond deflate's 1032:1
  return 0.0;
}

// The fewest bytes the file of a header must have for all its pixels.
double FewestFileBytes(const OIIO::ImageSpec& spec, const std::string& format) {
  if (format == "hdr") {
    // Run-length scanlines: each component's runs of at most 127 in 2 bytes.
    const double runs = std::ceil(spec.width / 127.0);
    return static_cast<double>(spec.height) * 4.0 * 2.0 * runs;
  }
  if (format == "jpeg") {
    // At the very least two bits for each 8 x 8 block of the brightness.
    return std::ceil(spec.width / 8.0) * std::ceil(spec.height / 8.0) / 4.0;
  }
  const double ratio =
      MostPixelBytesPerByte(format, Lower(spec.get_string_attribute("compression")));
  if (ratio <= 0.0) return 0.0;
  return static_cast<double>(spec.image_bytes(true)) / ratio;
}

std::string Size(double bytes) {
  char text[32];
  if (bytes < 1024.0 * 1024.0)
    std::snprintf(text, sizeof text, "%.0f KB", std::ceil(bytes / 1024.0));
  else
    std::snprintf(text, sizeof text, "%.1f MB", bytes / (1024.0 * 1024.0));
  return text;
}

std::string TilesReason(int64_t tileWidth, int64_t tileHeight) {
  return "declares tiles of " + std::to_string(tileWidth) + " x " + std::to_string(tileHeight) +
         " pixels, larger than the image: it is damaged";
}

// How a file of whole-number steps stores them, for the warning.
std::string Steps(OIIO::TypeDesc::BASETYPE base) {
  switch (base) {
    case OIIO::TypeDesc::UINT8:
    case OIIO::TypeDesc::INT8:
      return "8-bit";
    case OIIO::TypeDesc::UINT16:
    case OIIO::TypeDesc::INT16:
      return "16-bit";
    case OIIO::TypeDesc::UINT32:
    case OIIO::TypeDesc::INT32:
      return "32-bit whole-number";
    default:
      return "whole-number";
  }
}

}  // namespace

bool InspectSource(const std::string& path, SourceInfo* info, std::string* why) {
  const ExrHeaders exr = ReadExrHeaders(path);
  if (!exr.fit || !PngChunksFit(path)) {
    *why = "has a header that declares more than its file holds: it is cut short or damaged";
    return false;
  }
  if (TilesTooLarge(exr.tileWidth, exr.tileHeight, exr.width, exr.height)) {
    *why = TilesReason(exr.tileWidth, exr.tileHeight);
    return false;
  }
  auto in = OIIO::ImageInput::open(path);
  if (!in) {
    (void)OIIO::geterror();
    *why = exr.subsampled ? SubsampledReason(exr.channels) : "is not an image this tool reads";
    return false;
  }
  const OIIO::ImageSpec& spec = in->spec();
  info->width = spec.width;
  info->height = spec.height;
  info->format = in->format_name();
  if (spec.deep) {
    *why = "deep images are not supported";
    return false;
  }
  if (spec.depth > 1) {
    *why = "is a volume of " + std::to_string(spec.depth) + " slices, not a flat image";
    return false;
  }
  ColourChannels colour;
  if (!FindColourChannels(ChannelNames(spec), &colour, why)) return false;
  if (int64_t{spec.width} != 2 * int64_t{spec.height}) {
    *why = "is " + std::to_string(spec.width) + " x " + std::to_string(spec.height) +
           ", not a lat-long image of 2:1";
    return false;
  }
  if (spec.width > kMaxWidth) {
    *why = "is wider than " + std::to_string(kMaxWidth) + " pixels";
    return false;
  }
  // Other formats' tiles are known once the library has read the header.
  if (TilesTooLarge(spec.tile_width, spec.tile_height, spec.width, spec.height)) {
    *why = TilesReason(spec.tile_width, spec.tile_height);
    return false;
  }
  std::error_code e;
  const double fileBytes = static_cast<double>(std::filesystem::file_size(path, e));
  const double fewest = FewestFileBytes(spec, info->format);
  if (!e && fileBytes < fewest) {
    *why = "says it is " + std::to_string(spec.width) + " x " + std::to_string(spec.height) +
           ", more than its " + Size(fileBytes) + " can hold: it is cut short or damaged";
    return false;
  }
  const auto base = spec.format.basetype;
  info->highDynamicRange = base == OIIO::TypeDesc::FLOAT || base == OIIO::TypeDesc::HALF ||
                           base == OIIO::TypeDesc::DOUBLE;
  if (!info->highDynamicRange) info->steps = Steps(static_cast<OIIO::TypeDesc::BASETYPE>(base));
  info->latitude = Coordinate(spec, "GPS:Latitude", "GPS:LatitudeRef", "S");
  info->longitude = Coordinate(spec, "GPS:Longitude", "GPS:LongitudeRef", "W");
  DateAndTime(spec, info->format, info);
  return true;
}

bool ReadSource(const std::string& path, latlong::Picture* p, double* exposure, std::string* why,
                RowsListener* listener) {
  auto in = OpenForReading(path);
  if (!in) {
    (void)OIIO::geterror();
    *why = "is not an image this tool reads";
    return false;
  }
  const OIIO::ImageSpec& spec = in->spec();
  ColourChannels colour;
  if (!FindColourChannels(ChannelNames(spec), &colour, why)) return false;
  *p = latlong::BlackPicture(spec.width, spec.height);
  Cleaning cleaning;
  latlong::LogAverage average;
  std::string detail;
  const bool read = ReadPixels(path, *in, colour, p, &cleaning, &average, listener, &detail);
  if (listener) listener->NoMoreRows();
  if (!read) {
    *why =
        "cannot be read: it is cut short or damaged" + (detail.empty() ? "" : " (" + detail + ")");
    p->rgb = {};
    return false;
  }
  if (cleaning.numbers == 0 || cleaning.infinite > 0) {
    *why = cleaning.numbers == 0 ? "holds no pixel that is a number (all are NaN)"
                                 : "has " + std::to_string(cleaning.infinite) +
                                       " pixel values of infinite light, which no set can hold";
    p->rgb = {};
    return false;
  }
  *exposure = average.Exposure();
  return true;
}

}  // namespace ibl_make
