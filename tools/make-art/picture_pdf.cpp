/*
 * Turns a picture into a one-page PDF. ReadRgb loads its pixels as 8-bit RGB flattened onto white.
 * WritePicturePdf deflates them with zlib, builds five numbered objects in a string stream, then
 * appends the table of their byte offsets and the trailer. Objects are numbered in the order they
 * are added, so the references between them depend on that order.
 */
#include "picture_pdf.h"

#include <OpenImageIO/imageio.h>
#include <zlib.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

namespace make_art {
namespace {

// The image's pixels as 8-bit RGB rows from the top, a transparent part on white.
bool ReadRgb(const std::string& path, int* width, int* height, std::vector<unsigned char>* rgb,
             std::string* error) {
  auto in = OIIO::ImageInput::open(path);
  if (!in) {
    *error = "cannot read " + path;
    return false;
  }
  const OIIO::ImageSpec& spec = in->spec();
  const int channels = spec.nchannels;
  std::vector<unsigned char> pixels(static_cast<size_t>(spec.width) * spec.height * channels);
  const bool ok = in->read_image(0, 0, 0, channels, OIIO::TypeDesc::UINT8, pixels.data());
  in->close();
  if (!ok || channels < 1) {
    *error = "cannot read the pixels of " + path;
    return false;
  }
  *width = spec.width;
  *height = spec.height;
  rgb->resize(static_cast<size_t>(spec.width) * spec.height * 3);
  for (size_t i = 0; i < static_cast<size_t>(spec.width) * spec.height; ++i) {
    const unsigned char* p = &pixels[i * channels];
    // Alpha is the last channel of a two- or four-channel image; any other pixel is opaque.
    const int alpha = channels == 4 || channels == 2 ? p[channels - 1] : 255;
    // Each component is blended with white by alpha: c = 100 at alpha 128 gives (12800 + 32385) /
    // 255 = 177.
    for (int k = 0; k < 3; ++k) {
      const int c = channels >= 3 ? p[k] : p[0];
      (*rgb)[i * 3 + k] = static_cast<unsigned char>((c * alpha + 255 * (255 - alpha)) / 255);
    }
  }
  return true;
}

}  // namespace

bool WritePicturePdf(const std::string& picture, const std::string& pdf, std::string* error) {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  if (!ReadRgb(picture, &width, &height, &rgb, error)) return false;
  // compressBound is the largest size deflate can produce; compress2 sets packedSize to the real
  // size, and the buffer is cut to it afterwards.
  uLongf packedSize = compressBound(rgb.size());
  std::vector<unsigned char> packed(packedSize);
  if (compress2(packed.data(), &packedSize, rgb.data(), rgb.size(), Z_BEST_COMPRESSION) != Z_OK) {
    *error = "cannot compress " + picture;
    return false;
  }
  packed.resize(packedSize);

  // Objects on lines of their own and every length given directly: groff's
  // PDF output reads an included file line by line.
  const std::string size = std::to_string(width) + " " + std::to_string(height);
  // Scales the unit square the image is drawn into up to the page, one point per pixel.
  const std::string content =
      "q " + std::to_string(width) + " 0 0 " + std::to_string(height) + " 0 0 cm /Picture Do Q\n";
  std::ostringstream out;
  std::vector<std::streamoff> offsets;
  // The object's number is its position in offsets, counting from 1.
  auto object = [&](const std::string& text) {
    offsets.push_back(out.tellp());
    out << offsets.size() << " 0 obj\n" << text << "endobj\n";
  };
  out << "%PDF-1.4\n";
  object("<< /Type /Catalog /Pages 2 0 R >>\n");
  object("<< /Type /Pages /Kids [3 0 R] /Count 1 >>\n");
  object("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + size +
         "] /Resources << /XObject << /Picture 4 0 R >> >> /Contents 5 0 R >>\n");
  object("<< /Type /XObject /Subtype /Image /Width " + std::to_string(width) + " /Height " +
         std::to_string(height) +
         " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /FlateDecode /Length " +
         std::to_string(packed.size()) + " >>\nstream\n" +
         std::string(packed.begin(), packed.end()) + "\nendstream\n");
  object("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content +
         "endstream\n");
  const std::streamoff xref = out.tellp();
  // Entry 0 is the free entry every table starts with; each offset is written as ten digits, so
  // every entry is 20 bytes.
  out << "xref\n0 " << offsets.size() + 1 << "\n0000000000 65535 f \n";
  for (std::streamoff at : offsets) {
    char line[24];
    std::snprintf(line, sizeof line, "%010lld 00000 n \n", static_cast<long long>(at));
    out << line;
  }
  out << "trailer\n<< /Size " << offsets.size() + 1 << " /Root 1 0 R >>\nstartxref\n"
      << xref << "\n%%EOF\n";

  std::ofstream file(pdf, std::ios::binary);
  file << out.str();
  // flush is false when the file failed to open or to take the bytes, so one check covers both.
  if (!file.flush()) {
    *error = "cannot write " + pdf;
    return false;
  }
  return true;
}

}  // namespace make_art
