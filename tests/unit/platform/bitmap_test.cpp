/*
 * Checks that bitmaps read back the pixels written to PNG, TIFF, HDR and EXR files, that failed
 * reads answer their codes, and that allocation faults and clones behave. WriteImage writes the
 * same 2x2 image under each file name, so every format is compared with the same known pixels. The
 * host::Live counts confirm that every Alloc is matched by a Free.
 */
#include <gtest/gtest.h>

#include "base_bitmap.h"
#include "host_fixture.h"
#include "runtime/host_control.h"
#include "test_images.h"

namespace {

using testing_support::HostTest;

class Bitmaps : public HostTest {
 protected:
  // A 2x2 image: red, green / blue, white.
  std::string WriteImage(const std::string& name) {
    std::string path = scratch_.str() + "/" + name;
    // The pixels are three channels each, in row order: red (1,0,0) at (0,0), green at (1,0), blue
    // at (0,1) and white at (1,1). The checks below read back these values.
    EXPECT_TRUE(testing_support::WriteTestImage(path, 2, 2, {1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 1}));
    return path;
  }
};

TEST_F(Bitmaps, ReadsTheFormatsSetsHold) {
  for (const char* name : {"a.png", "a.tif", "a.hdr", "a.exr"}) {
    BaseBitmap* bmp = BaseBitmap::Alloc();
    ASSERT_NE(bmp, nullptr);
    ASSERT_EQ(bmp->Init(WriteImage(name)), kImageOk) << name;
    EXPECT_EQ(bmp->GetWidth(), 2);
    EXPECT_EQ(bmp->GetHeight(), 2);
    EXPECT_NEAR(bmp->GetPixel(0, 0).x, 1.0, 0.01) << name;
    EXPECT_NEAR(bmp->GetPixel(1, 0).y, 1.0, 0.01) << name;
    EXPECT_NEAR(bmp->GetPixel(0, 1).z, 1.0, 0.01) << name;
    EXPECT_NEAR(bmp->GetPixel(0, 1).x, 0.0, 0.01) << name;
    EXPECT_EQ(bmp->GetPixel(5, 5), Vec3{}) << "outside is black";
    BaseBitmap::Free(bmp);
  }
  EXPECT_EQ(host::Live(host::Resource::Bitmap), 0);
}

TEST_F(Bitmaps, MissingAndUnreadableFilesAnswerTheirCodes) {
  BaseBitmap* bmp = BaseBitmap::Alloc();
  EXPECT_EQ(bmp->Init(scratch_.str() + "/none.tif"), kImageMissing);
  EXPECT_EQ(bmp->Init(scratch_.Write("bad.tif", "not an image")), kImageUnreadable);
  EXPECT_EQ(bmp->Init(scratch_.Write("empty.hdr", "")), kImageUnreadable);
  EXPECT_EQ(bmp->GetWidth(), 0);
  BaseBitmap::Free(bmp);
}

TEST_F(Bitmaps, AllocationFaultsAndCloning) {
  // Only the very next bitmap allocation fails, so the second Alloc succeeds.
  host::FailNext(host::Resource::Bitmap, 1);
  EXPECT_EQ(BaseBitmap::Alloc(), nullptr);
  BaseBitmap* bmp = BaseBitmap::Alloc();
  ASSERT_TRUE(bmp->Init(3, 2));
  bmp->SetPixel(2, 1, {0.5, 0.25, 1});
  BaseBitmap* copy = bmp->Clone();
  // The clone is a second live bitmap. It still holds pixel (2,1) after the original is freed.
  EXPECT_EQ(host::Live(host::Resource::Bitmap), 2);
  BaseBitmap::Free(bmp);
  EXPECT_EQ(copy->GetPixel(2, 1), (Vec3{0.5, 0.25, 1}));
  BaseBitmap::Free(copy);
  EXPECT_EQ(host::Live(host::Resource::Bitmap), 0);
}

}  // namespace
