// Reading a source image a band of rows at a time: whoever listens hears of
// every row in order and of the end, also when the file is cut short, and
// the exposure gathered on the way is the whole picture's. An OpenEXR image
// tall enough is read by two readers at once, its lower half by the second.
#include <OpenImageIO/imageio.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "hdr_picture.h"
#include "source_image.h"
#include "test_images.h"

namespace {

namespace fs = std::filesystem;

struct Heard final : ibl_make::RowsListener {
  std::vector<int> rows;
  int ends = 0;
  void RowsRead(int r) override { rows.push_back(r); }
  void NoMoreRows() override { ++ends; }
};

class ReadSource : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("elvora-source-reading-" + std::to_string(::getpid()));
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  // Values that all differ, some below zero (compression's), and the file
  // written with them.
  std::string Image(const std::string& name, int w, int h) {
    std::vector<float> rgb(static_cast<size_t>(w) * h * 3);
    for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<float>(i % 101) * 0.05f - 0.2f;
    const std::string path = (folder_ / name).string();
    EXPECT_TRUE(testing_support::WriteTestImage(path, w, h, rgb));
    return path;
  }

  fs::path folder_;
};

TEST_F(ReadSource, TheListenerHearsEveryBandInOrderAndTheExposureIsTheWholePictures) {
  const struct {
    const char* name;
    int w, h;
    std::vector<int> rows;
  } cases[] = {
      {"one_reader.exr", 256, 128, {64, 128}},
      {"two_readers.exr", 1024, 512, {64, 128, 192, 256, 320, 384, 448, 512}},
      {"sequential.hdr", 1024, 512, {64, 128, 192, 256, 320, 384, 448, 512}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Heard heard;
    latlong::Picture picture;
    double exposure = 0.0;
    std::string why;
    ASSERT_TRUE(ibl_make::ReadSource(Image(c.name, c.w, c.h), &picture, &exposure, &why, &heard))
        << why;
    EXPECT_EQ(heard.rows, c.rows);
    EXPECT_EQ(heard.ends, 1);
    for (const float v : picture.rgb) ASSERT_GE(v, 0.0f);  // light below zero reads as 0
    EXPECT_EQ(exposure, latlong::AutoExposure(picture));   // to the last bit
    // The last rows are where they belong: the values repeat every 101, and
    // the files keep them to within a percent or two.
    for (const size_t i : {picture.rgb.size() - 1, picture.rgb.size() / 2 + 7}) {
      const float written = std::max(0.0f, static_cast<float>(i % 101) * 0.05f - 0.2f);
      EXPECT_NEAR(picture.rgb[i], written, 0.02f * std::max(1.0f, written)) << i;
    }
  }
}

TEST_F(ReadSource, AFileCutShortEndsTheRowsAndLeavesNoPicture) {
  // Cut in the upper half, and in the lower half that the second reader reads.
  for (const double kept : {0.25, 0.75}) {
    SCOPED_TRACE(kept);
    const std::string path = Image("cut.exr", 1024, 512);
    fs::resize_file(path, static_cast<uintmax_t>(static_cast<double>(fs::file_size(path)) * kept));
    Heard heard;
    latlong::Picture picture;
    double exposure = 0.0;
    std::string why;
    EXPECT_FALSE(ibl_make::ReadSource(path, &picture, &exposure, &why, &heard));
    EXPECT_EQ(why.rfind("cannot be read: it is cut short or damaged", 0), 0u) << why;
    // The image library's reason comes along, whichever reader met it.
    EXPECT_NE(why.find("end of file"), std::string::npos) << why;
    EXPECT_EQ(heard.ends, 1);
    EXPECT_TRUE(heard.rows.empty() || heard.rows.back() < 512);
    EXPECT_TRUE(picture.rgb.empty());
  }
}

// An uncompressed scanline OpenEXR file of float channels, written byte by
// byte so that any channel names and samplings can be had; `value` gives
// each channel's value at a pixel. Channels are listed by name, as OpenEXR
// stores them.
struct ExrChannel {
  std::string name;
  int sampling = 1;  // across and down
};
std::string ExrBytes(int w, int h, const std::vector<ExrChannel>& channels,
                     const std::function<float(const std::string&)>& value) {
  const auto put = [](std::string& s, uint64_t v, int bytes) {
    for (int k = 0; k < bytes; ++k) s += static_cast<char>((v >> (8 * k)) & 0xff);
  };
  const auto attribute = [](std::string& s, const char* name, const char* type,
                            const std::string& v) {
    s += name + std::string(1, '\0') + type + std::string(1, '\0');
    for (int k = 0; k < 4; ++k) s += static_cast<char>((v.size() >> (8 * k)) & 0xff);
    s += v;
  };
  const auto bytesOf = [](float f) { return std::string(reinterpret_cast<const char*>(&f), 4); };
  std::string file("\x76\x2f\x31\x01\x02\0\0\0", 8), list, window;
  for (const ExrChannel& c : channels) {
    list += c.name + std::string(1, '\0');
    put(list, 2, 4);  // float
    put(list, 0, 4);
    put(list, static_cast<uint64_t>(c.sampling), 4);
    put(list, static_cast<uint64_t>(c.sampling), 4);
  }
  list += '\0';
  for (const int v : {0, 0, w - 1, h - 1}) put(window, static_cast<uint64_t>(v), 4);
  attribute(file, "channels", "chlist", list);
  attribute(file, "compression", "compression", std::string(1, '\0'));
  attribute(file, "dataWindow", "box2i", window);
  attribute(file, "displayWindow", "box2i", window);
  attribute(file, "lineOrder", "lineOrder", std::string(1, '\0'));
  attribute(file, "pixelAspectRatio", "float", bytesOf(1.0f));
  attribute(file, "screenWindowCenter", "v2f", std::string(8, '\0'));
  attribute(file, "screenWindowWidth", "float", bytesOf(1.0f));
  file += '\0';
  std::vector<std::string> rows;
  for (int y = 0; y < h; ++y) {
    std::string pixels;
    for (const ExrChannel& c : channels)
      for (int x = 0; y % c.sampling == 0 && x < w; x += c.sampling)
        pixels += bytesOf(value(c.name));
    std::string row;
    put(row, static_cast<uint64_t>(y), 4);
    put(row, pixels.size(), 4);
    rows.push_back(row + pixels);
  }
  uint64_t at = file.size() + 8 * rows.size();
  for (const std::string& row : rows) {
    put(file, at, 8);
    at += row.size();
  }
  for (const std::string& row : rows) file += row;
  return file;
}

// Each channel its own light, so a pixel shows which were read.
float ChannelValue(const std::string& name) {
  const std::string letter = name.substr(name.find('.') + 1);
  return letter == "R"   ? 0.25f
         : letter == "G" ? 0.5f
         : letter == "B" ? 0.75f
         : letter == "Y" ? 0.6f
                         : 2.0f;
}

// Colour is taken from channels named for it, whatever else the file holds
// and in whatever order; a grey channel lights all three; channels that are
// no RGB (X, Y, Z; luminance and chroma, subsampled or not) are refused with
// a line naming them, never read as if they were red, green and blue.
TEST_F(ReadSource, ColourComesFromTheChannelsNamedForItOrTheImageIsRefusedNamingThem) {
  const struct {
    const char* name;
    std::vector<ExrChannel> channels;
    std::array<float, 3> read;  // at each pixel
    const char* refusal;        // empty: read
  } cases[] = {
      {"grey.exr", {{"Y"}}, {0.6f, 0.6f, 0.6f}, ""},
      {"grey_alpha.exr", {{"A"}, {"Y"}}, {0.6f, 0.6f, 0.6f}, ""},
      {"layer.exr", {{"A"}, {"diffuse.B"}, {"diffuse.G"}, {"diffuse.R"}}, {0.25f, 0.5f, 0.75f}, ""},
      {"rgb_and_more.exr", {{"A"}, {"B"}, {"G"}, {"R"}, {"Z"}}, {0.25f, 0.5f, 0.75f}, ""},
      {"xyz.exr",
       {{"X"}, {"Y"}, {"Z"}},
       {},
       "has channels X, Y, Z and no R, G and B: it needs red, green and blue, or one grey "
       "channel Y (and alpha)"},
      {"luminance_chroma.exr",
       {{"BY"}, {"RY"}, {"Y"}},
       {},
       "has luminance and chroma channels (Y, BY, RY), which the image library does not "
       "convert to RGB: save it as RGB"},
      {"luminance_chroma_subsampled.exr",
       {{"BY", 2}, {"RY", 2}, {"Y"}},
       {},
       "has channels stored at less than full size (BY, RY, Y: luminance and chroma), which the "
       "image library does not read: save it as RGB"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = (folder_ / c.name).string();
    std::ofstream(path, std::ios::binary) << ExrBytes(16, 8, c.channels, ChannelValue);
    ibl_make::SourceInfo info;
    std::string why;
    const bool inspected = ibl_make::InspectSource(path, &info, &why);
    latlong::Picture picture;
    double exposure = 0.0;
    std::string readWhy;
    const bool read = ibl_make::ReadSource(path, &picture, &exposure, &readWhy);
    if (*c.refusal) {
      EXPECT_FALSE(inspected);
      EXPECT_EQ(why, c.refusal);
      EXPECT_FALSE(read) << "the reader refuses them too";
      continue;
    }
    EXPECT_TRUE(inspected) << why;
    EXPECT_TRUE(read) << readWhy;
    size_t right = 0;
    while (right < picture.rgb.size() && picture.rgb[right] == c.read[right % 3]) ++right;
    EXPECT_EQ(right, picture.rgb.size()) << "value " << right << " is " << picture.rgb[right];
  }
}

// A grey image of another format, and a tall tiled one whose halves two
// readers read, give each pixel's grey to red, green and blue alike.
TEST_F(ReadSource, AGreyImageLightsRedGreenAndBlueAlikeInEveryFormAndBand) {
  const struct {
    const char* name;
    OIIO::TypeDesc type;
    int tile;
  } cases[] = {{"grey.png", OIIO::TypeDesc::UINT8, 0}, {"grey.exr", OIIO::TypeDesc::FLOAT, 32}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int w = 1024, h = 512;
    std::vector<float> grey(static_cast<size_t>(w) * h);
    for (size_t i = 0; i < grey.size(); ++i) grey[i] = static_cast<float>(i % 251) / 250.0f;
    const std::string path = (folder_ / c.name).string();
    OIIO::ImageSpec spec(w, h, 1, c.type);
    spec.channelnames = {"Y"};
    spec.tile_width = spec.tile_height = c.tile;
    auto out = OIIO::ImageOutput::create(path);
    ASSERT_TRUE(out && out->open(path, spec) &&
                out->write_image(OIIO::TypeDesc::FLOAT, grey.data()) && out->close());
    latlong::Picture picture;
    double exposure = 0.0;
    std::string why;
    ASSERT_TRUE(ibl_make::ReadSource(path, &picture, &exposure, &why)) << why;
    for (size_t i = 0; i < grey.size(); ++i) {
      ASSERT_NEAR(picture.rgb[3 * i], grey[i], 0.003f) << i;
      ASSERT_EQ(picture.rgb[3 * i + 1], picture.rgb[3 * i]) << i;
      ASSERT_EQ(picture.rgb[3 * i + 2], picture.rgb[3 * i]) << i;
    }
  }
}

}  // namespace
