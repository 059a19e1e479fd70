#include "source_image.h"

#include <OpenImageIO/imageio.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>

#include "pixel_reading.h"

namespace ibl_make {
namespace {

// Wider than this, even the host's texture limits are passed.
constexpr int kMaxWidth = 65536;
// Tiles of up to this many pixels are usual whatever the image's size.
constexpr double kFewestTilePixels = 512.0 * 512.0;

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

// OpenEXR allocates a header attribute at the size the header gives it (a
// preview at the width and height it gives), before the image library can
// look at the image's size: a few bytes can ask for gigabytes. This walks
// the headers as OpenEXR reads them and answers false when some attribute
// declares more bytes than the file has after it.
bool ExrHeadersFit(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  unsigned char start[8] = {};
  if (!in.read(reinterpret_cast<char*>(start), sizeof start)) return true;
  if (!(start[0] == 0x76 && start[1] == 0x2f && start[2] == 0x31 && start[3] == 0x01))
    return true;  // not OpenEXR
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  in.seekg(8);
  const bool multipart = (start[5] & 0x10) != 0;
  const auto text = [&in] {
    std::string t;
    for (char c; t.size() < 256 && in.get(c) && c != '\0';) t += c;
    return t;
  };
  const auto number = [&in] {
    unsigned char b[4] = {};
    in.read(reinterpret_cast<char*>(b), 4);
    return static_cast<uint32_t>(b[0] | b[1] << 8 | b[2] << 16) | static_cast<uint32_t>(b[3]) << 24;
  };
  const auto left = [&] { return size - static_cast<std::streamoff>(in.tellg()); };
  // Types OpenEXR reads as a fixed number of bytes, whatever size is given.
  static const std::map<std::string, int> kFixed = {
      {"box2i", 16},      {"box2f", 16},   {"chromaticities", 32},
      {"compression", 1}, {"double", 8},   {"envmap", 1},
      {"float", 4},       {"int", 4},      {"keycode", 28},
      {"lineOrder", 1},   {"m33f", 36},    {"m44f", 64},
      {"m33d", 72},       {"m44d", 128},   {"rational", 8},
      {"tiledesc", 9},    {"timecode", 8}, {"v2i", 8},
      {"v2f", 8},         {"v2d", 16},     {"v3i", 12},
      {"v3f", 12},        {"v3d", 24},     {"deepImageState", 1}};
  for (int headers = 0; in && headers < 1000; ++headers) {
    std::string attribute = text();
    if (attribute.empty()) return true;
    for (; in && !attribute.empty(); attribute = text()) {
      const std::string type = text();
      const uint32_t length = number();
      if (!in || static_cast<std::streamoff>(length) > left()) return false;
      const auto fixed = kFixed.find(type);
      if (fixed != kFixed.end()) {
        in.seekg(fixed->second, std::ios::cur);
      } else if (type == "chlist") {
        while (in && !text().empty()) in.seekg(16, std::ios::cur);
      } else if (type == "preview") {
        const double width = number(), height = number();
        if (!in || 4.0 * width * height > static_cast<double>(left())) return false;
        in.seekg(static_cast<std::streamoff>(4.0 * width * height), std::ios::cur);
      } else {
        in.seekg(length, std::ios::cur);
      }
    }
    if (!multipart) return true;
  }
  return true;
}

// The PNG library allocates each chunk (a text, a profile) at the length
// its header gives, and zeroes it: a file of a few hundred bytes can take a
// gigabyte. Answers false when some chunk of a PNG file is longer than the
// bytes after it.
bool PngChunksFit(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a};
  unsigned char start[8] = {};
  if (!in.read(reinterpret_cast<char*>(start), sizeof start) ||
      std::memcmp(start, kSignature, sizeof start) != 0)
    return true;  // not PNG
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  for (std::streamoff at = 8; at + 8 <= size;) {
    in.seekg(at);
    unsigned char head[8] = {};
    if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return true;
    const std::streamoff length =
        static_cast<std::streamoff>(head[0]) << 24 | head[1] << 16 | head[2] << 8 | head[3];
    if (length > size - at - 8) return false;
    if (std::memcmp(head + 4, "IEND", 4) == 0) return true;
    at += 8 + length + 4;  // the chunk's data and its checksum
  }
  return true;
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
  if (!ExrHeadersFit(path) || !PngChunksFit(path)) {
    *why = "has a header that declares more than its file holds: it is cut short or damaged";
    return false;
  }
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
  if (spec.deep) {
    *why = "deep images are not supported";
    return false;
  }
  if (spec.depth > 1) {
    *why = "is a volume of " + std::to_string(spec.depth) + " slices, not a flat image";
    return false;
  }
  if (spec.nchannels < 3) {
    *why = "has " + std::to_string(spec.nchannels) + " colour channel" +
           (spec.nchannels == 1 ? "" : "s") + "; an RGB image is needed";
    return false;
  }
  if (int64_t{spec.width} != 2 * int64_t{spec.height}) {
    *why = "is " + std::to_string(spec.width) + " x " + std::to_string(spec.height) +
           ", not a lat-long image of 2:1";
    return false;
  }
  if (spec.width > kMaxWidth) {
    *why = "is wider than " + std::to_string(kMaxWidth) + " pixels";
    return false;
  }
  // The image library holds a whole tile while it reads one: a header can
  // declare tiles of gigabytes on an image of a few pixels.
  const double tilePixels = static_cast<double>(spec.tile_width) * std::max(1, spec.tile_height);
  if (tilePixels > std::max(static_cast<double>(spec.width) * spec.height, kFewestTilePixels)) {
    *why = "declares tiles of " + std::to_string(spec.tile_width) + " x " +
           std::to_string(spec.tile_height) + " pixels, larger than the image: it is damaged";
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

namespace {}  // namespace

bool ReadSource(const std::string& path, latlong::Picture* p, double* exposure, std::string* why,
                RowsListener* listener) {
  auto in = OpenForReading(path);
  if (!in) {
    (void)OIIO::geterror();
    *why = "is not an image this tool reads";
    return false;
  }
  const OIIO::ImageSpec& spec = in->spec();
  *p = latlong::BlackPicture(spec.width, spec.height);
  Cleaning cleaning;
  latlong::LogAverage average;
  std::string detail;
  const bool read = ReadPixels(path, *in, p, &cleaning, &average, listener, &detail);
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
