#include "file_headers.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>

namespace ibl_make {
namespace {

// Tiles of up to this many pixels are usual whatever the image's size.
constexpr double kFewestTilePixels = 512.0 * 512.0;

// An OpenEXR file's bytes from its first header on, read as OpenEXR reads
// them: little-endian numbers, texts ended by a zero byte.
class ExrBytes {
 public:
  explicit ExrBytes(std::ifstream& in) : in_(in) {
    in_.seekg(0, std::ios::end);
    size_ = in_.tellg();
    in_.seekg(8);
  }
  bool Good() const { return static_cast<bool>(in_); }
  std::string Text() {
    std::string t;
    for (char c; t.size() < 256 && in_.get(c) && c != '\0';) t += c;
    return t;
  }
  uint32_t Number() {
    unsigned char b[4] = {};
    in_.read(reinterpret_cast<char*>(b), 4);
    return static_cast<uint32_t>(b[0] | b[1] << 8 | b[2] << 16) | static_cast<uint32_t>(b[3]) << 24;
  }
  int32_t SignedNumber() {
    const uint32_t n = Number();
    int32_t v;
    std::memcpy(&v, &n, sizeof v);
    return v;
  }
  // A string attribute's first bytes (the rest skipped): a type's name.
  std::string String(uint32_t length) {
    std::string s(std::min<uint32_t>(length, 32), '\0');
    in_.read(s.data(), static_cast<std::streamsize>(s.size()));
    Skip(length - s.size());
    return s;
  }
  std::streamoff Left() const { return size_ - static_cast<std::streamoff>(in_.tellg()); }
  void Skip(std::streamoff bytes) { in_.seekg(bytes, std::ios::cur); }

 private:
  std::ifstream& in_;
  std::streamoff size_ = 0;
};

// Types OpenEXR reads as a fixed number of bytes, whatever size is given.
const std::map<std::string, int>& FixedSizes() {
  static const std::map<std::string, int> kFixed = {
      {"box2i", 16},      {"box2f", 16},   {"chromaticities", 32},
      {"compression", 1}, {"double", 8},   {"envmap", 1},
      {"float", 4},       {"int", 4},      {"keycode", 28},
      {"lineOrder", 1},   {"m33f", 36},    {"m44f", 64},
      {"m33d", 72},       {"m44d", 128},   {"rational", 8},
      {"tiledesc", 9},    {"timecode", 8}, {"v2i", 8},
      {"v2f", 8},         {"v2d", 16},     {"v3i", 12},
      {"v3f", 12},        {"v3d", 24},     {"deepImageState", 1}};
  return kFixed;
}

// What one part's header declares.
struct Part {
  bool tiled = false;
  int64_t tileWidth = 0, tileHeight = 0;
  int64_t width = 0, height = 0;
  std::vector<std::string> channels;
  bool subsampled = false;
};

// Reads one header's attributes, `first` its first name, up to the zero
// byte that ends it. False when an attribute declares more bytes than the
// file has after it.
bool ReadPart(ExrBytes& bytes, std::string first, Part* part) {
  const auto& fixed = FixedSizes();
  for (std::string name = std::move(first); bytes.Good() && !name.empty(); name = bytes.Text()) {
    const std::string type = bytes.Text();
    const uint32_t length = bytes.Number();
    if (!bytes.Good() || static_cast<std::streamoff>(length) > bytes.Left()) return false;
    if (name == "dataWindow" && type == "box2i") {
      const int64_t xMin = bytes.SignedNumber(), yMin = bytes.SignedNumber();
      const int64_t xMax = bytes.SignedNumber(), yMax = bytes.SignedNumber();
      part->width = std::max<int64_t>(0, xMax - xMin + 1);
      part->height = std::max<int64_t>(0, yMax - yMin + 1);
    } else if (name == "tiles" && type == "tiledesc") {
      part->tileWidth = bytes.Number();
      part->tileHeight = bytes.Number();
      bytes.Skip(1);  // the level mode
    } else if (name == "type" && type == "string") {
      // A part of a multi-part file says whether it is tiled.
      part->tiled = bytes.String(length).find("tile") != std::string::npos;
    } else if (const auto size = fixed.find(type); size != fixed.end()) {
      bytes.Skip(size->second);
    } else if (type == "chlist") {
      // Each channel: its name, its type and linearity (8 bytes), its sampling.
      for (std::string channel = bytes.Text(); bytes.Good() && !channel.empty();
           channel = bytes.Text()) {
        bytes.Skip(8);
        const uint32_t xSampling = bytes.Number(), ySampling = bytes.Number();
        if (name == "channels" && part->channels.size() < 1000) {
          part->channels.push_back(channel);
          part->subsampled = part->subsampled || xSampling != 1 || ySampling != 1;
        }
      }
    } else if (type == "preview") {
      const double width = bytes.Number(), height = bytes.Number();
      if (!bytes.Good() || 4.0 * width * height > static_cast<double>(bytes.Left())) return false;
      bytes.Skip(static_cast<std::streamoff>(4.0 * width * height));
    } else {
      bytes.Skip(length);
    }
  }
  return true;
}

}  // namespace

// OpenEXR allocates a header attribute at the size the header gives it (a
// preview at the width and height it gives), and a tiled part's tile
// buffers at its tiles' size, as it opens the file.
ExrHeaders ReadExrHeaders(const std::string& path) {
  ExrHeaders answer;
  std::ifstream in(path, std::ios::binary);
  unsigned char start[8] = {};
  if (!in.read(reinterpret_cast<char*>(start), sizeof start)) return answer;
  if (!(start[0] == 0x76 && start[1] == 0x2f && start[2] == 0x31 && start[3] == 0x01))
    return answer;  // not OpenEXR
  ExrBytes bytes(in);
  const bool multipart = (start[5] & 0x10) != 0;
  const bool tiledFile = (start[5] & 0x02) != 0;
  double worst = 0.0;  // a part's tile pixels over what its tiles may have
  for (int headers = 0; bytes.Good() && headers < 1000; ++headers) {
    std::string first = bytes.Text();
    if (first.empty()) break;
    Part part;
    if (!ReadPart(bytes, std::move(first), &part)) {
      answer.fit = false;
      return answer;
    }
    const double tilePixels = static_cast<double>(part.tileWidth) * part.tileHeight;
    const double pixels =
        std::max(kFewestTilePixels, static_cast<double>(part.width) * part.height);
    if ((multipart ? part.tiled : tiledFile) && tilePixels / pixels > worst) {
      worst = tilePixels / pixels;
      answer.tileWidth = part.tileWidth;
      answer.tileHeight = part.tileHeight;
      answer.width = part.width;
      answer.height = part.height;
    }
    if (headers == 0) {
      answer.channels = std::move(part.channels);
      answer.subsampled = part.subsampled;
    }
    if (!multipart) break;
  }
  return answer;
}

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

bool TilesTooLarge(int64_t tileWidth, int64_t tileHeight, int64_t width, int64_t height) {
  const double tilePixels = static_cast<double>(tileWidth) * std::max<int64_t>(1, tileHeight);
  return tilePixels > std::max(static_cast<double>(width) * height, kFewestTilePixels);
}

}  // namespace ibl_make
