// Reading a source image a band of rows at a time: whoever listens hears of
// every row in order and of the end, also when the file is cut short, and
// the exposure gathered on the way is the whole picture's. An OpenEXR image
// tall enough is read by two readers at once, its lower half by the second.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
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

}  // namespace
