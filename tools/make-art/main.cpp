// make-art: draws the plug-in's images, so the repository holds no binary
// art. Every picture is computed from a few gradients and shapes, the same
// bytes on every run.
//
//   make-art icon FILE      the command icon (32 x 32)
//   make-art banner FILE    the manager's banner (480 x 64)
//   make-art about FILE     the About box picture (320 x 200)
//   make-art pdf PICTURE FILE.pdf  a picture as a one-page PDF, for the manual
#include <OpenImageIO/imageio.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "picture_pdf.h"
#include "runtime/font5x7.h"

namespace {

struct Image {
  int w, h;
  std::vector<float> px;
  Image(int width, int height)
      : w(width), h(height), px(static_cast<size_t>(width) * height * 3, 0.0f) {}
  void Set(int x, int y, float r, float g, float b) {
    if (x < 0 || y < 0 || x >= w || y >= h) return;
    float* p = &px[(static_cast<size_t>(y) * w + x) * 3];
    p[0] = r;
    p[1] = g;
    p[2] = b;
  }
};

float Mix(float a, float b, float t) {
  return a + (b - a) * t;
}

// An evening sky over a dark sea with a low sun: the motif of all three pictures.
void Landscape(Image& img, float sunX, float horizon, float sunRadius) {
  for (int y = 0; y < img.h; ++y) {
    for (int x = 0; x < img.w; ++x) {
      float v = static_cast<float>(y) / img.h;
      float r, g, b;
      if (v < horizon) {
        float t = v / horizon;
        r = Mix(0.08f, 0.95f, t * t);
        g = Mix(0.12f, 0.55f, t * t);
        b = Mix(0.35f, 0.30f, t);
      } else {
        float t = (v - horizon) / (1.0f - horizon);
        r = Mix(0.20f, 0.03f, t);
        g = Mix(0.16f, 0.05f, t);
        b = Mix(0.22f, 0.10f, t);
      }
      float dx = x - sunX * img.w, dy = y - horizon * img.h;
      float d = std::sqrt(dx * dx + dy * dy);
      if (d < sunRadius && v < horizon + 0.01f) {
        r = 1.0f;
        g = 0.85f;
        b = 0.45f;
      } else if (v >= horizon && std::fabs(dx) < sunRadius * 0.6f && (y % 3) == 0) {
        r = Mix(r, 1.0f, 0.6f);  // the sun's glitter on the water
        g = Mix(g, 0.7f, 0.6f);
      }
      img.Set(x, y, r, g, b);
    }
  }
}

void Text(Image& img, const std::string& text, int x, int y, int scale) {
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    const uint8_t* glyph = kFont5x7[(c >= 32 && c <= 126 ? c : '?') - 32];
    for (int gx = 0; gx < kGlyphWidth; ++gx)
      for (int gy = 0; gy < kGlyphHeight; ++gy)
        if ((glyph[gx] >> gy) & 1)
          for (int sx = 0; sx < scale; ++sx)
            for (int sy = 0; sy < scale; ++sy)
              img.Set(x + (static_cast<int>(i) * kCellWidth + gx) * scale + sx, y + gy * scale + sy,
                      1.0f, 0.97f, 0.9f);
  }
}

bool Write(const Image& img, const std::string& path) {
  auto out = OIIO::ImageOutput::create(path);
  if (!out) return false;
  bool hdr = path.size() > 4 && path.substr(path.size() - 4) == ".hdr";
  OIIO::ImageSpec spec(img.w, img.h, 3, hdr ? OIIO::TypeDesc::FLOAT : OIIO::TypeDesc::UINT8);
  if (!hdr) spec.attribute("CompressionQuality", 85);
  if (!out->open(path, spec)) return false;
  bool ok = out->write_image(OIIO::TypeDesc::FLOAT, img.px.data());
  return out->close() && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr,
                 "usage: make-art icon|banner|about FILE\n"
                 "       make-art pdf PICTURE FILE.pdf\n");
    return 2;
  }
  std::string what = argv[1];
  if (what == "icon") {
    Image img(32, 32);
    Landscape(img, 0.5f, 0.62f, 7.0f);
    return Write(img, argv[2]) ? 0 : 1;
  }
  if (what == "banner") {
    Image img(480, 64);
    Landscape(img, 0.82f, 0.7f, 14.0f);
    Text(img, "ELVORA LOADER", 16, 14, 3);
    return Write(img, argv[2]) ? 0 : 1;
  }
  if (what == "about") {
    Image img(320, 200);
    Landscape(img, 0.7f, 0.66f, 22.0f);
    Text(img, "ELVORA", 24, 30, 5);
    Text(img, "image-based lighting sets", 24, 80, 2);
    return Write(img, argv[2]) ? 0 : 1;
  }
  if (what == "pdf" && argc == 4) {
    std::string error;
    if (make_art::WritePicturePdf(argv[2], argv[3], &error)) return 0;
    std::fprintf(stderr, "make-art: %s\n", error.c_str());
    return 1;
  }
  std::fprintf(stderr, "make-art: unknown picture %s\n", what.c_str());
  return 2;
}
