// The light codec reads the 8-bit JPEG, PNG and TIFF pictures the codec
// library would have read, into the same pixels, and leaves every other one
// to it; through the runtime those pictures, and PNG pictures written, never
// load the codec library.
#include <OpenImageIO/imageio.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>

#include "host_fixture.h"
#include "light_codec.h"
#include "os/os.h"
#include "runtime/host_control.h"
#include "runtime/image_library.h"
#include "test_paths.h"

namespace {

// Pictures compare within the golden pictures' tolerance.
constexpr int kTolerance = 8;

// Noise, so that a row or a column out of place shows.
uint8_t Noise(int x, int y, int c) {
  uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u ^
               static_cast<uint32_t>(c + 1) * 83492791u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  return static_cast<uint8_t>(h >> 24);
}

// Through OpenImageIO: the formats and variants it writes.
struct OiioOptions {
  OIIO::TypeDesc type = OIIO::TypeDesc::UINT8;
  const char* compression = nullptr;
  int tile = 0;
};
bool WriteOiio(const std::string& path, int w, int h, int channels, OiioOptions o = {}) {
  auto out = OIIO::ImageOutput::create(path);
  OIIO::ImageSpec spec(w, h, channels, o.type);
  if (o.compression) spec.attribute("compression", o.compression);
  if (o.tile) spec.tile_width = spec.tile_height = o.tile;
  std::vector<float> pixels(static_cast<size_t>(w) * h * channels);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < channels; ++c)
        pixels[(static_cast<size_t>(y) * w + x) * channels + c] = Noise(x, y, c) / 255.0f;
  const bool ok = out && out->open(path, spec) &&
                  out->write_image(OIIO::TypeDesc::FLOAT, pixels.data()) && out->close();
  if (!ok) (void)OIIO::geterror();
  return ok;
}

// Through libjpeg: grey, RGB or CMYK, baseline or progressive.
bool WriteJpeg(const std::string& path, int w, int h, int components, bool progressive) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  jpeg_compress_struct info{};
  jpeg_error_mgr error{};
  info.err = jpeg_std_error(&error);
  jpeg_create_compress(&info);
  jpeg_stdio_dest(&info, file);
  info.image_width = static_cast<JDIMENSION>(w);
  info.image_height = static_cast<JDIMENSION>(h);
  info.input_components = components;
  info.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 3 ? JCS_RGB : JCS_CMYK;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 90, TRUE);
  if (progressive) jpeg_simple_progression(&info);
  jpeg_start_compress(&info, TRUE);
  std::vector<uint8_t> row(static_cast<size_t>(w) * components);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < components; ++c)
        row[static_cast<size_t>(x) * components + c] = Noise(x, y, c);
    JSAMPROW rows[] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return std::fclose(file) == 0;
}

// Through libpng: a palette picture of 16 colours, one of them transparent
// through a tRNS entry when asked, or a 1-bit grey picture.
enum class Libpng { Palette, TransparentPalette, OneBitGrey };
bool WriteLibpng(const std::string& path, int w, int h, Libpng kind) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return false;
  }
  png_init_io(png, file);
  const bool grey = kind == Libpng::OneBitGrey;
  png_set_IHDR(png, info, w, h, grey ? 1 : 8, grey ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color palette[16];
  for (int i = 0; i < 16; ++i) palette[i] = {Noise(i, 0, 0), Noise(i, 0, 1), Noise(i, 0, 2)};
  if (!grey) png_set_PLTE(png, info, palette, 16);
  png_byte alpha[1] = {0};
  if (kind == Libpng::TransparentPalette) png_set_tRNS(png, info, alpha, 1, nullptr);
  png_write_info(png, info);
  png_set_packing(png);  // a byte a pixel in, packed into bits in the file
  std::vector<uint8_t> row(static_cast<size_t>(w));
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) row[x] = Noise(x, y, 0) % (grey ? 2 : 16);
    png_write_row(png, row.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return std::fclose(file) == 0;
}

const C4dImageCodec* Light() {
  return c4dlight_codec();
}

// The codec library, opened as the runtime opens it (but not for the runtime).
const C4dImageCodec* Oiio() {
  static const C4dImageCodec* codec = [] {
    void* library = dlopen((host::os::RuntimeFolder() + "libc4dimage.so").c_str(), RTLD_NOW);
    auto entry =
        library ? reinterpret_cast<const C4dImageCodec* (*)()>(dlsym(library, "c4dimage_codec"))
                : nullptr;
    return entry ? entry() : nullptr;
  }();
  return codec;
}

struct Decoded {
  int32_t header = -1, full = -1, shrunk = -1;
  int32_t width = 0, height = 0, channels = 0;
  std::vector<float> rgb;
  std::vector<uint8_t> small;
};

// A header, and the whole picture of the size `of` has as floats and shrunk
// to a third.
Decoded Decode(const C4dImageCodec* codec, const std::string& path, const Decoded* of = nullptr) {
  Decoded d;
  d.header = codec->readHeader(path.c_str(), &d.width, &d.height, &d.channels);
  const int32_t width = of ? of->width : d.width, height = of ? of->height : d.height;
  if (width <= 0 || height <= 0) return d;
  d.rgb.assign(static_cast<size_t>(width) * height * 3, -1.0f);
  d.full = codec->readRgbFloat(path.c_str(), width, height, d.rgb.data());
  const int32_t w = std::max(1, width / 3), h = std::max(1, height / 3);
  d.small.assign(static_cast<size_t>(w) * h * 3, 0);
  d.shrunk = codec->readRgb8Scaled(path.c_str(), width, height, w, h, d.small.data());
  return d;
}

// The largest difference between two decodings, in 0..255 steps.
int Worst(const Decoded& a, const Decoded& b) {
  int worst = 0;
  for (size_t i = 0; i < a.rgb.size(); ++i)
    worst = std::max(worst, static_cast<int>(std::abs(a.rgb[i] - b.rgb[i]) * 255.0f + 0.5f));
  for (size_t i = 0; i < a.small.size(); ++i)
    worst = std::max(worst, std::abs(int{a.small[i]} - int{b.small[i]}));
  return worst;
}

class LightCodec : public testing_support::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    ASSERT_NE(Oiio(), nullptr) << "the codec library is needed to compare with";
  }
  // Every fixture: its name and whether the light codec reads it.
  struct Fixture {
    std::string path;
    bool light;
  };
  std::vector<Fixture> Fixtures() {
    const std::string d = scratch_.str() + "/";
    const int w = 61, h = 45;  // odd sizes: partial JPEG blocks, TIFF tiles and shrunk pixels
    std::vector<Fixture> f = {
        {d + "grey.png", WriteOiio(d + "grey.png", w, h, 1)},
        {d + "rgb.png", WriteOiio(d + "rgb.png", w, h, 3)},
        {d + "palette.png", WriteLibpng(d + "palette.png", w, h, Libpng::Palette)},
        {d + "grey1.png", WriteLibpng(d + "grey1.png", w, h, Libpng::OneBitGrey)},
        {d + "grey.tif", WriteOiio(d + "grey.tif", w, h, 1, {.compression = "none"})},
        {d + "rgb-lzw.tif", WriteOiio(d + "rgb-lzw.tif", w, h, 3, {.compression = "lzw"})},
        {d + "rgb-zip.tif", WriteOiio(d + "rgb-zip.tif", w, h, 3, {.compression = "zip"})},
        {d + "rgb-tiled.tif", WriteOiio(d + "rgb-tiled.tif", w, h, 3, {.tile = 16})},
        {d + "grey.jpg", WriteJpeg(d + "grey.jpg", w, h, 1, false)},
        {d + "rgb.jpg", WriteJpeg(d + "rgb.jpg", w, h, 3, false)},
        {d + "progressive.jpg", WriteJpeg(d + "progressive.jpg", w, h, 3, true)},
        // Left to the codec library.
        {d + "grey-alpha.png", !WriteOiio(d + "grey-alpha.png", w, h, 2)},
        {d + "rgba.png", !WriteOiio(d + "rgba.png", w, h, 4)},
        {d + "palette-alpha.png",
         !WriteLibpng(d + "palette-alpha.png", w, h, Libpng::TransparentPalette)},
        {d + "rgb16.png", !WriteOiio(d + "rgb16.png", w, h, 3, {.type = OIIO::TypeDesc::UINT16})},
        {d + "rgb16.tif", !WriteOiio(d + "rgb16.tif", w, h, 3, {.type = OIIO::TypeDesc::UINT16})},
        {d + "rgba.tif", !WriteOiio(d + "rgba.tif", w, h, 4)},
        {d + "cmyk.jpg", !WriteJpeg(d + "cmyk.jpg", w, h, 4, false)},
    };
    return f;
  }
};

TEST_F(LightCodec, ReadsWhatTheCodecLibraryReadsIntoTheSamePixelsOrLeavesItToIt) {
  for (const Fixture& f : Fixtures()) {
    SCOPED_TRACE(f.path);
    const Decoded heavy = Decode(Oiio(), f.path);
    ASSERT_EQ(heavy.header, kC4dImageOk);
    ASSERT_EQ(heavy.full, kC4dImageOk);
    ASSERT_EQ(heavy.shrunk, kC4dImageOk);
    const Decoded light = Decode(Light(), f.path, &heavy);
    if (!f.light) {
      // It may know the header; the pixels are the codec library's.
      if (light.header == kC4dImageOk) {
        EXPECT_EQ(light.width, heavy.width);
        EXPECT_EQ(light.height, heavy.height);
        EXPECT_EQ(light.channels, heavy.channels);
      }
      EXPECT_EQ(light.header == kC4dImageOk, !f.path.ends_with(".tif"))
          << "PNG and JPEG headers are known";
      EXPECT_EQ(light.header == kC4dImageOk || light.header == kC4dImageCannotOpen, true);
      EXPECT_EQ(light.full, kC4dImageCannotOpen);
      EXPECT_EQ(light.shrunk, kC4dImageCannotOpen);
      continue;
    }
    ASSERT_EQ(light.header, kC4dImageOk);
    EXPECT_EQ(light.width, heavy.width);
    EXPECT_EQ(light.height, heavy.height);
    EXPECT_EQ(light.channels, heavy.channels);
    ASSERT_EQ(light.full, kC4dImageOk);
    ASSERT_EQ(light.shrunk, kC4dImageOk);
    EXPECT_LE(Worst(light, heavy), kTolerance);
  }
}

// The pictures people see: the sample sets' thumbnails, previews and
// backgrounds, and the plug-in's art (icon, banner, About picture).
TEST_F(LightCodec, TheSampleSetsAndThePluginsArtAreTheCodecLibrarysPictures) {
  std::vector<std::string> paths;
  for (const auto& set : std::filesystem::directory_iterator(SAMPLE_COLLECTION))
    for (const char* name : {"thumb.jpg", "preview.jpg", "background.jpg"})
      if (std::filesystem::exists(set.path() / name)) paths.push_back((set.path() / name).string());
  ASSERT_EQ(paths.size(), 12u) << "four sample sets, three pictures each";
  for (const char* art : {"elvoraloader.tif", "banner.tif", "about.tif"})
    paths.push_back(std::string(PLUGIN_ART) + "/" + art);
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    const Decoded heavy = Decode(Oiio(), path);
    const Decoded light = Decode(Light(), path);
    ASSERT_EQ(heavy.full, kC4dImageOk);
    ASSERT_EQ(light.full, kC4dImageOk);
    ASSERT_EQ(light.shrunk, kC4dImageOk);
    EXPECT_EQ(light.width, heavy.width);
    EXPECT_EQ(light.height, heavy.height);
    EXPECT_LE(Worst(light, heavy), kTolerance);
  }
}

// The first `bytes` of a file as a file of its own.
std::string Cut(const testing_support::ScratchDir& dir, const std::string& from, size_t bytes) {
  std::string data = testing_support::ReadFile(from);
  data.resize(std::min(bytes, data.size()));
  const std::string name = std::filesystem::path(from).filename().string();
  return dir.Write("cut-" + std::to_string(bytes) + "-" + name, data);
}

// Empty, only the first bytes, cut in the header, cut in the pixels, only
// the last bytes missing: what the codec library cannot read is unreadable
// through the runtime without it. What it reads the light codec reads into
// the same pixels: a JPEG cut in its pixels, grey where they are missing,
// and a PNG whose last chunk is cut.
TEST_F(LightCodec, CutFilesAreReadAsTheCodecLibraryReadsThemWithoutIt) {
  ASSERT_FALSE(host::ImageLibraryLoaded()) << "the test needs a process of its own";
  for (const Fixture& f : Fixtures()) {
    if (!f.light) continue;
    const size_t whole = testing_support::ReadFile(f.path).size();
    const std::string format = std::filesystem::path(f.path).extension().string();
    for (size_t bytes : {size_t{0}, size_t{8}, size_t{40}, whole / 2, whole - 4}) {
      const std::string cut = Cut(scratch_, f.path, bytes);
      SCOPED_TRACE(cut);
      const Decoded heavy = Decode(Oiio(), cut);
      host::image::Header header;
      std::vector<uint8_t> rgb;
      const host::image::Result result = host::image::ReadRgb8Fitted(cut, 20, 15, &header, &rgb);
      const bool shows =
          (format == ".jpg" && bytes >= whole / 2) || (format == ".png" && bytes == whole - 4);
      ASSERT_EQ(heavy.full == kC4dImageOk && heavy.shrunk == kC4dImageOk, shows);
      if (shows) {
        const Decoded light = Decode(Light(), cut);
        EXPECT_EQ(light.full, kC4dImageOk);
        EXPECT_LE(Worst(light, heavy), kTolerance);
        EXPECT_EQ(result, host::image::Result::Ok);
      } else {
        EXPECT_EQ(result, host::image::Result::Unreadable);
        EXPECT_TRUE(rgb.empty());
      }
    }
  }
  EXPECT_FALSE(host::ImageLibraryLoaded());
}

// Through the runtime: headers, pictures and PNG files written need no codec
// library; a picture the light codec leaves to it loads it and reads.
TEST_F(LightCodec, EightBitPicturesAndPngFilesNeedNoCodecLibrary) {
  ASSERT_FALSE(host::ImageLibraryLoaded()) << "the test needs a process of its own";
  const std::vector<Fixture> fixtures = Fixtures();
  for (const Fixture& f : fixtures) {
    if (!f.light) continue;
    SCOPED_TRACE(f.path);
    host::image::Header header, fitted;
    std::vector<float> rgb;
    ASSERT_EQ(host::image::ReadRgbFloat(f.path, host::image::kTextureLimits, &header, &rgb),
              host::image::Result::Ok);
    std::vector<uint8_t> small;
    ASSERT_EQ(host::image::ReadRgb8Fitted(f.path, 20, 15, &fitted, &small),
              host::image::Result::Ok);
    EXPECT_EQ(fitted.width, 20);
    std::vector<uint8_t> expected(small.size());
    ASSERT_EQ(Oiio()->readRgb8Scaled(f.path.c_str(), header.width, header.height, fitted.width,
                                     fitted.height, expected.data()),
              kC4dImageOk);
    for (size_t i = 0; i < small.size(); ++i)
      ASSERT_LE(std::abs(small[i] - expected[i]), kTolerance);
  }
  std::vector<uint8_t> written(7 * 5 * 3);
  for (size_t i = 0; i < written.size(); ++i) written[i] = Noise(static_cast<int>(i), 1, 0);
  const std::string png = scratch_.str() + "/written.PNG";
  ASSERT_TRUE(host::image::WriteRgb8(png, 7, 5, written));
  EXPECT_FALSE(host::ImageLibraryLoaded());

  Decoded back = Decode(Oiio(), png);
  ASSERT_EQ(back.full, kC4dImageOk);
  EXPECT_EQ(back.width, 7);
  for (size_t i = 0; i < written.size(); ++i)
    ASSERT_EQ(static_cast<int>(back.rgb[i] * 255.0f + 0.5f), written[i]) << "written losslessly";
  EXPECT_FALSE(host::image::WriteRgb8(scratch_.str() + "/no/folder.png", 7, 5, written));
  EXPECT_FALSE(std::filesystem::exists(scratch_.str() + "/no/folder.png"));

  // A 16-bit PNG's header is read without it; its pixels load it.
  host::image::Header header;
  ASSERT_EQ(host::image::ReadHeader(scratch_.str() + "/rgb16.png", &header),
            host::image::Result::Ok);
  EXPECT_EQ(header.width, 61);
  EXPECT_FALSE(host::ImageLibraryLoaded());
  std::vector<uint8_t> rgb;
  EXPECT_EQ(host::image::ReadRgb8Fitted(scratch_.str() + "/rgb16.png", 20, 15, &header, &rgb),
            host::image::Result::Ok);
  EXPECT_TRUE(host::ImageLibraryLoaded());
}

// A PNG picture written where an old file is: through a link to the file it
// leads to, with the old file's permissions, never over a read-only file, and
// with no temporary file left beside it.
TEST_F(LightCodec, APngWrittenOverAnOldFileKeepsItsLinkAndModeAndSparesAReadOnlyOne) {
  namespace fs = std::filesystem;
  std::vector<uint8_t> rgb(4 * 2 * 3, 200);
  const fs::path folder = scratch_.path() / "pictures";
  fs::create_directories(folder);
  auto entries = [&] {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  };
  const std::string old = "not a picture";
  const auto shared = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
  const auto readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
  scratch_.Write("pictures/real.png", old);
  fs::permissions(folder / "real.png", shared);
  fs::create_symlink("real.png", folder / "link.png");
  scratch_.Write("pictures/locked.png", old);
  fs::permissions(folder / "locked.png", readOnly);

  ASSERT_TRUE(host::image::WriteRgb8((folder / "link.png").generic_string(), 4, 2, rgb));
  EXPECT_TRUE(fs::is_symlink(folder / "link.png"));
  const Decoded back = Decode(Oiio(), (folder / "real.png").generic_string());
  EXPECT_EQ(back.full, kC4dImageOk);
  EXPECT_EQ(back.width, 4);
  EXPECT_EQ(fs::status(folder / "real.png").permissions() & fs::perms::all, shared);

  EXPECT_FALSE(host::image::WriteRgb8((folder / "locked.png").generic_string(), 4, 2, rgb));
  EXPECT_EQ(testing_support::ReadFile((folder / "locked.png").generic_string()), old);
  EXPECT_EQ(entries(), (std::vector<std::string>{"link.png", "locked.png", "real.png"}));
}

// The runtime's pixels come from the host's memory: when it has none, the
// answer says so, nothing is kept, and the next decoding is whole again.
TEST_F(LightCodec, ADecodingWithoutMemoryAnswersSoAndKeepsNothing) {
  const std::string jpeg = scratch_.str() + "/rgb.jpg";
  ASSERT_TRUE(WriteJpeg(jpeg, 61, 45, 3, false));
  std::vector<int64_t> before;
  for (int k = 0; k < static_cast<int>(host::Resource::Count); ++k)
    before.push_back(host::Live(static_cast<host::Resource>(k)));
  for (int attempt = 0; attempt < 2; ++attempt) {
    const bool failing = attempt == 0;
    if (failing) host::FailNext(host::Resource::Memory, 2);
    host::image::Header header;
    std::vector<uint8_t> small;
    std::vector<float> rgb;
    const auto expected = failing ? host::image::Result::NoMemory : host::image::Result::Ok;
    EXPECT_EQ(host::image::ReadRgb8Fitted(jpeg, 20, 15, &header, &small), expected);
    EXPECT_EQ(host::image::ReadRgbFloat(jpeg, host::image::kTextureLimits, &header, &rgb),
              expected);
    EXPECT_EQ(small.empty(), failing);
    EXPECT_EQ(rgb.empty(), failing);
  }
  EXPECT_EQ(host::PendingFaults(host::Resource::Memory), 0);
  for (int k = 0; k < static_cast<int>(host::Resource::Count); ++k)
    EXPECT_EQ(host::Live(static_cast<host::Resource>(k)), before[k]) << k;
}

// Many threads reading at once, good files and broken ones, read what one
// thread reads.
TEST_F(LightCodec, ManyThreadsAtOnceReadWhatOneReads) {
  std::vector<std::string> paths;
  for (const Fixture& f : Fixtures()) {
    paths.push_back(f.path);
    paths.push_back(Cut(scratch_, f.path, testing_support::ReadFile(f.path).size() / 2));
  }
  std::vector<Decoded> alone;
  for (const std::string& path : paths) alone.push_back(Decode(Light(), path));
  std::vector<std::thread> threads;
  std::vector<int> mismatches(8, 0);
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&, t] {
      for (int round = 0; round < 4; ++round)
        for (size_t i = 0; i < paths.size(); ++i) {
          const Decoded d = Decode(Light(), paths[(i + t) % paths.size()]);
          const Decoded& a = alone[(i + t) % paths.size()];
          if (d.header != a.header || d.full != a.full || d.shrunk != a.shrunk || d.rgb != a.rgb ||
              d.small != a.small)
            ++mismatches[t];
        }
    });
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(mismatches, std::vector<int>(8, 0));
}

}  // namespace
