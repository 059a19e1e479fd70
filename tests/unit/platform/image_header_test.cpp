// Image headers: a JPEG's is read by the light reader, and whatever it reads,
// and whatever it cannot, the answer is the one the codec library gives.
#include <gtest/gtest.h>

#include <fstream>

#include "host_fixture.h"
#include "runtime/image_library.h"
#include "test_images.h"

namespace {

class ImageHeaders : public testing_support::HostTest {
 protected:
  // The first `bytes` of `from` as a file of its own (all of it when 0).
  std::string Copy(const std::string& from, const std::string& name, size_t bytes = 0) {
    std::string data = testing_support::ReadFile(from);
    if (bytes > 0) data.resize(std::min(bytes, data.size()));
    return scratch_.Write(name, data);
  }
};

TEST_F(ImageHeaders, JpegHeadersReadAsTheCodecLibraryReadsThem) {
  const std::string rgb = scratch_.str() + "/rgb.jpg", grey = scratch_.str() + "/grey.jpg",
                    png = scratch_.str() + "/p.png";
  ASSERT_TRUE(testing_support::WriteGradient(rgb, 300, 200));
  ASSERT_TRUE(testing_support::WriteTestImage(grey, 7, 5, std::vector<float>(7 * 5 * 3, 0.5f)));
  ASSERT_TRUE(testing_support::WriteGradient(png, 20, 10));
  const size_t whole = testing_support::ReadFile(rgb).size();
  struct Case {
    std::string path;
    bool reads;
  };
  const Case cases[] = {
      {rgb, true},
      {Copy(rgb, "UPPER.JPG"), true},
      {Copy(rgb, "half.jpeg", whole / 2), true},  // the pixels cut, the header whole
      {Copy(rgb, "cut.jpg", 40), false},          // the header cut
      {Copy(rgb, "soi.jpe", 2), false},
      {Copy(png, "png-named.jpg"), true},  // not a JPEG: the codec library reads it
      {scratch_.Write("text.jpg", "not an image at all"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    host::image::Header header;
    const host::image::Result result = host::image::ReadHeader(c.path, &header);
    EXPECT_EQ(result == host::image::Result::Ok, c.reads);
    testing_support::ImageSpec spec;
    ASSERT_EQ(testing_support::ReadImageSpec(c.path, &spec), c.reads) << "the codec library agrees";
    if (!c.reads) continue;
    EXPECT_EQ(header.width, spec.width);
    EXPECT_EQ(header.height, spec.height);
    EXPECT_EQ(header.channels, spec.channels);
  }
  const int64_t pngSize = static_cast<int64_t>(testing_support::ReadFile(png).size());
  EXPECT_TRUE(host::image::HeaderReadsLight(rgb, static_cast<int64_t>(whole)));
  EXPECT_TRUE(host::image::HeaderReadsLight(png, pngSize));
  EXPECT_TRUE(host::image::HeaderReadsLight(scratch_.str() + "/a.TIF", pngSize));
  EXPECT_FALSE(host::image::HeaderReadsLight(scratch_.str() + "/a.jpg.exr", pngSize));
  EXPECT_FALSE(host::image::HeaderReadsLight(scratch_.str() + "/a.png/b", pngSize));
  // A file too short for any image needs no library, whatever its name.
  const std::string hdr = scratch_.str() + "/a.hdr";
  EXPECT_TRUE(host::image::HeaderReadsLight(hdr, 0));
  EXPECT_TRUE(host::image::HeaderReadsLight(hdr, 7));
  EXPECT_FALSE(host::image::HeaderReadsLight(hdr, 8));
}

}  // namespace
