/*
 * Checks what the plug-in's drawn user areas put on screen: the comment field's word wrapping, the
 * banner images' cropping and stretching, the console report for a missing image, and the sun
 * colour swatch. AreaHost writes a resource with a single user area into the scratch folder and
 * lays it out, so each area can be tried at an exact size. The fixture's Wrap attaches a
 * CommentField to that area, sets its text and redraws it, then reads back the drawn text runs.
 * The image tests write TIFFs under res and attach the plug-in to the scratch folder, so the
 * banners load from there.
 */
#include <gtest/gtest.h>

#include "ids.h"
#include "manager_fixture.h"
#include "runtime/dialog_control.h"
#include "runtime/host_control.h"
#include "test_images.h"
#include "ui/drawn_areas.h"

namespace host {
// Lets gtest print a DrawnText as {"text", x, y} when a vector comparison fails. It sits in
// namespace host so that argument-dependent lookup finds it.
void PrintTo(const DrawnText& t, std::ostream* os) {
  *os << "{\"" << t.text << "\", " << t.x << ", " << t.y << "}";
}
}  // namespace host

namespace {

using host::DrawnText;
using testing_support::ManagerTest;

// A dialog with one user area of a given size, laid out from a resource
// written for the test.
class AreaHost final : public GeDialog {
 public:
  // The resource file is written before Init and LoadDialogResource run, so dialog 3000 exists in
  // the folder when they read it. Gadget id 1 is the user area that callers attach to.
  AreaHost(const std::string& folder, int32_t w, int32_t h) {
    testing_support::ScratchDir::Write(
        folder, "res/dialogs/3000.json",
        R"({"id": 3000, "layout": [{"kind": "userarea", "id": 1, "minWidth": )" +
            std::to_string(w) + R"(, "minHeight": )" + std::to_string(h) + "}]}");
    res.Init(FilePath(folder));
    LoadDialogResource(3000, res);
  }
  // A member of the dialog, so the resource it was loaded from lasts as long as the dialog.
  PluginResource res;
};

class DrawnAreas : public ManagerTest {
 protected:
  // The dialog and the comment area are both local, so each call starts from a fresh layout. The
  // text runs are read back before either one goes out of scope.
  std::vector<DrawnText> Wrap(const std::string& text, int32_t w, int32_t h) {
    AreaHost dialog(scratch_.str(), w, h);
    CommentField comment;
    EXPECT_TRUE(dialog.AttachUserArea(comment, 1));
    comment.text = HostString(text);
    comment.Redraw();
    return host::DrawnTexts(comment);
  }
};

TEST_F(DrawnAreas, CommentWrapping) {
  // Each character is 6 pixels wide, each line 10 high.
  EXPECT_EQ(Wrap("warm morning light", 60, 40),
            (std::vector<DrawnText>{{"warm ", 0, 0}, {"morning ", 0, 10}, {"light", 0, 20}}));
  // At 6 pixels per character, a 60-pixel line holds 10 characters, so the 25-letter word splits
  // into 10, 10 and 5.
  EXPECT_EQ(Wrap("abcdefghijklmnopqrstuvwxy", 60, 40),
            (std::vector<DrawnText>{{"abcdefghij", 0, 0}, {"klmnopqrst", 0, 10}, {"uvwxy", 0, 20}}))
      << "a long word breaks after what fits";
  // In a 25-pixel-high area, lines start at 0, 10 and 20. The next line would start at 30, below
  // the bottom, so four, five and six are never drawn.
  EXPECT_EQ(Wrap("one two three four five six", 30, 25),
            (std::vector<DrawnText>{{"one ", 0, 0}, {"two ", 0, 10}, {"three ", 0, 20}}))
      << "only lines that start above the bottom";
  EXPECT_TRUE(Wrap("", 60, 40).empty());
  // A 5-pixel width fits no 6-pixel character, so each line is empty; lines are still emitted at
  // 0, 10 and 20 until the 25-pixel height is used up.
  EXPECT_EQ(Wrap("ab", 5, 25), (std::vector<DrawnText>{{"", 0, 0}, {"", 0, 10}, {"", 0, 20}}))
      << "a character wider than the area: empty lines until the area is full";
  // In a 1 by 1 area only the line at 0 starts above the bottom, so wrapping stops after one run.
  EXPECT_EQ(Wrap("ab", 1, 1).size(), 1u) << "a tiny area ends too";
}

TEST_F(DrawnAreas, BannersAreCentredAndCroppedOrStretched) {
  // An 8x4 image: column x has red x/7, row y has green y/3.
  std::vector<float> px;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x) px.insert(px.end(), {x / 7.0f, y / 3.0f, 0.0f});
  scratch_.MakeDir("res");
  ASSERT_TRUE(testing_support::WriteTestImage(scratch_.str() + "/res/banner.tif", 8, 4, px));
  ASSERT_TRUE(testing_support::WriteTestImage(scratch_.str() + "/res/about.tif", 8, 4, px));
  Attach(scratch_.str());
  {
    AreaHost small(scratch_.str(), 4, 2);  // smaller than the image: its middle
    Banner banner;
    small.AttachUserArea(banner, 1);
    const BaseBitmap* r = host::UserAreaRaster(banner);
    EXPECT_NEAR(r->GetPixel(0, 0).x, 2 / 7.0, 0.01) << "starts at column (8 - 4) / 2";
    EXPECT_NEAR(r->GetPixel(0, 0).y, 1 / 3.0, 0.01) << "and row (4 - 2) / 2";
  }
  {
    // At 12x6 the image is not scaled: pixel (7,3) is its last column with red 1, and (1,0) is its
    // second column with red 1/7.
    AreaHost large(scratch_.str(), 12, 6);  // larger: the image from its corner, unscaled
    Banner banner;
    large.AttachUserArea(banner, 1);
    const BaseBitmap* r = host::UserAreaRaster(banner);
    EXPECT_NEAR(r->GetPixel(7, 3).x, 1.0, 0.01);
    EXPECT_NEAR(r->GetPixel(1, 0).x, 1 / 7.0, 0.01);
    // Where the image ends the area keeps its own background, the host's
    // grey, and no black bar.
    for (const auto& [x, y] :
         {std::pair{8, 0}, std::pair{11, 1}, std::pair{3, 4}, std::pair{11, 5}}) {
      // Each of the four points lies right of column 7 or below row 3, outside the 8x4 image, so
      // its channels must add up to three times the background value.
      const Vec3 p = r->GetPixel(x, y);
      EXPECT_NEAR(p.x + p.y + p.z, 3 * 0x33 / 255.0, 1e-6) << x << "," << y;
    }
    // The about banner is attached to the same 12x6 area but fills it, so the far corner (11,5)
    // takes the image's last pixel, with red and green both 1.
    AboutBanner about;
    large.AttachUserArea(about, 1);
    const BaseBitmap* s = host::UserAreaRaster(about);
    EXPECT_NEAR(s->GetPixel(11, 5).x, 1.0, 0.01) << "stretched to the whole area";
    EXPECT_NEAR(s->GetPixel(11, 5).y, 1.0, 0.01);
  }
  // Both image files existed, so no load error reached the console.
  EXPECT_TRUE(host::ConsoleLog().empty());
}

// Nothing is written under res, so loading banner.tif fails, and the logged line names the full
// path in the scratch folder.
TEST_F(DrawnAreas, AMissingBannerImageIsReported) {
  Attach(scratch_.str());
  AreaHost dialog(scratch_.str(), 4, 2);
  Banner banner;
  dialog.AttachUserArea(banner, 1);
  EXPECT_EQ(host::ConsoleLog(),
            std::vector<std::string>{"Elvora Loader: Error -1 in loading bitmap " + scratch_.str() +
                                     "/res/banner.tif"});
}

// Set A gives a sun colour of 255,0,0 and set B gives none. The swatch is checked once for A and
// again after the user selects row 1, which is B.
TEST_F(DrawnAreas, TheSunSwatchWithAndWithoutASun) {
  MakeSet("c", "A", "a.ibl", "name=A\nsuncolor=255,0,0\ncomment=Red sun\n");
  MakeSet("c", "B", "b.ibl", "name=B\n");
  StoreCollections({"c"});
  OpenManager();
  const BaseBitmap* swatch = host::UserAreaRaster(&dialog_, gadget::kSunColour);
  ASSERT_NE(swatch, nullptr);
  EXPECT_EQ(swatch->GetPixel(3, 3), (Vec3{1, 0, 0})) << "set A has a red sun";
  std::string error;
  ASSERT_TRUE(host::UserSelectRow(&dialog_, gadget::kSetList, 1, &error)) << error;
  swatch = host::UserAreaRaster(&dialog_, gadget::kSunColour);  // drawn when looked at again
  EXPECT_NEAR(swatch->GetPixel(3, 3).x, 0x33 / 255.0, 1e-6) << "no sun: the dialog background";
  EXPECT_TRUE(host::ConsoleLog().empty()) << "the banner of the built plug-in loads";
}

}  // namespace
