// Reading a source image a band of rows at a time: whoever listens hears of
// every row in order and of the end, also when the file is cut short, and
// the exposure gathered on the way is the whole picture's.
#include <gtest/gtest.h>

#include <unistd.h>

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

  // 256 x 128 values, all different, some below zero (compression's), and
  // the file written with them.
  std::string Image(const std::string& name) {
    std::vector<float> rgb(256 * 128 * 3);
    for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<float>(i % 101) * 0.05f - 0.2f;
    const std::string path = (folder_ / name).string();
    EXPECT_TRUE(testing_support::WriteTestImage(path, 256, 128, rgb));
    return path;
  }

  fs::path folder_;
};

TEST_F(ReadSource, TheListenerHearsEveryBandInOrderAndTheExposureIsTheWholePictures) {
  Heard heard;
  latlong::Picture picture;
  double exposure = 0.0;
  std::string why;
  ASSERT_TRUE(ibl_make::ReadSource(Image("sky.exr"), &picture, &exposure, &why, &heard)) << why;
  EXPECT_EQ(heard.rows, (std::vector<int>{64, 128}));
  EXPECT_EQ(heard.ends, 1);
  for (const float v : picture.rgb) ASSERT_GE(v, 0.0f);  // light below zero reads as 0
  EXPECT_EQ(exposure, latlong::AutoExposure(picture));   // to the last bit
}

TEST_F(ReadSource, AFileCutShortEndsTheRowsAndLeavesNoPicture) {
  const std::string path = Image("cut.exr");
  fs::resize_file(path, fs::file_size(path) * 3 / 4);
  Heard heard;
  latlong::Picture picture;
  double exposure = 0.0;
  std::string why;
  EXPECT_FALSE(ibl_make::ReadSource(path, &picture, &exposure, &why, &heard));
  EXPECT_EQ(why.rfind("cannot be read: it is cut short or damaged", 0), 0u) << why;
  EXPECT_EQ(heard.ends, 1);
  EXPECT_TRUE(heard.rows.empty() || heard.rows.back() < 128);
  EXPECT_TRUE(picture.rgb.empty());
}

}  // namespace
