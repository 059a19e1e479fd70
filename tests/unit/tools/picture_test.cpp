// Making smaller lat-long pictures: the light each kind of shrinking gives,
// and that a picture made row by row as its source arrives is the picture
// made at once.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "picture.h"
#include "while_reading.h"

namespace {

using latlong::Picture;
using latlong::Shrinking;

// Every pixel differs, so a row or column taken twice or missed shows.
Picture Ramp(int w, int h) {
  Picture p = latlong::BlackPicture(w, h);
  for (size_t i = 0; i < p.rgb.size(); ++i) p.rgb[i] = static_cast<float>(1 + i % 97) * 0.37f;
  return p;
}

TEST(Shrinking, EachKindGivesTheLightItsPixelsCover) {
  // Grey values, one per pixel; the expected values are worked by hand.
  struct Case {
    const char* what;
    int w, h;
    std::vector<float> grey;
    std::function<Picture(const Picture&)> shrink;
    std::vector<float> expected;
  };
  const float quarter = static_cast<float>(std::sin(latlong::kPi / 4));
  const Case cases[] = {
      {"whole boxes average",
       4,
       2,
       {1, 3, 5, 7, 2, 4, 6, 8},
       [](const Picture& p) { return latlong::Shrink(p.View(), 0, 0, 4, 2, 2, 1); },
       {2.5f, 6.5f}},
      {"a box over a region",
       4,
       2,
       {1, 3, 5, 7, 2, 4, 6, 8},
       [](const Picture& p) { return latlong::Shrink(p.View(), 1, 0, 2, 2, 1, 1); },
       {4.5f}},
      {"parts of pixels count for the part covered",
       3,
       1,
       {1, 4, 10},
       [](const Picture& p) { return latlong::Shrink(p.View(), 0, 0, 3, 1, 2, 1); },
       // [0, 1.5): 1 and half of 4; [1.5, 3): half of 4 and 10
       {(1 + 4 * 0.5f) / 1.5f, (4 * 0.5f + 10) / 1.5f}},
      {"narrow enough is a copy",
       2,
       1,
       {3, 9},
       [](const Picture& p) { return latlong::AtMostWide(p, 8); },
       {3, 9}},
      // Two rows at 45 degrees from either pole, into one row at the equator:
      // their solid angle is sin 45 of the equator's.
      {"light is weighted by solid angle",
       4,
       2,
       {1, 3, 5, 7, 2, 4, 6, 8},
       [](const Picture& p) { return latlong::LightAtMostWide(p, 2); },
       {2.5f * quarter, 6.5f * quarter}},
  };
  for (const Case& c : cases) {
    Picture source = latlong::BlackPicture(c.w, c.h);
    for (size_t i = 0; i < c.grey.size(); ++i)
      for (int k = 0; k < 3; ++k) source.rgb[i * 3 + k] = c.grey[i];
    const Picture made = c.shrink(source);
    ASSERT_EQ(made.rgb.size(), c.expected.size() * 3) << c.what;
    for (size_t i = 0; i < c.expected.size(); ++i)
      EXPECT_NEAR(made.rgb[i * 3], c.expected[i], 1e-5) << c.what << ", pixel " << i;
  }
}

// Every kind, from a 60 x 30 source: its rows arriving in uneven bands.
std::vector<std::pair<const char*, std::function<Shrinking()>>> Kinds() {
  return {
      {"copy", [] { return Shrinking::AtMostWide(60, 30, 64); }},
      {"boxes", [] { return Shrinking::AtMostWide(60, 30, 20); }},
      {"spans", [] { return Shrinking::AtMostWide(60, 30, 16); }},
      {"a region", [] { return Shrinking::Region(15, 8, 30, 22, 7, 5); }},
      {"light", [] { return Shrinking::LightAtMostWide(60, 30, 20); }},
  };
}

TEST(Shrinking, RowByRowAsTheSourceArrivesIsThePictureMadeAtOnce) {
  const Picture source = Ramp(60, 30);
  for (const auto& [kind, make] : Kinds()) {
    Shrinking atOnce = make();
    atOnce.Advance(source.View(), source.h);
    ASSERT_TRUE(atOnce.Done()) << kind;
    Shrinking rowByRow = make();
    for (const int rows : {0, 1, 2, 7, 8, 8, 13, 29}) {
      rowByRow.Advance(source.View(), rows);
      EXPECT_FALSE(rowByRow.Done()) << kind << " done before its last rows, at " << rows;
    }
    rowByRow.Advance(source.View(), 30);
    ASSERT_TRUE(rowByRow.Done()) << kind;
    EXPECT_EQ(rowByRow.Take().rgb, atOnce.Take().rgb) << kind;
  }
}

// A reader's thread filling a source in bands and telling of each.
void Fill(const Picture& from, Picture* into, ibl_make::RowsListener* listener, int band) {
  *into = latlong::BlackPicture(from.w, from.h);
  for (int y = 0; y < from.h; y += band) {
    const int end = std::min(from.h, y + band);
    std::copy(from.At(0, y), from.At(0, y) + static_cast<size_t>(end - y) * from.w * 3,
              into->At(0, y));
    listener->RowsRead(end);
  }
  listener->NoMoreRows();
}

TEST(WhileReading, PicturesMadeWhileTheSourceIsReadAreThePicturesOfTheWholeSource) {
  const Picture whole = Ramp(60, 30);
  std::vector<Shrinking> expected, made;
  for (const auto& [kind, make] : Kinds()) {
    expected.push_back(make());
    expected.back().Advance(whole.View(), whole.h);
    made.push_back(make());
  }
  std::vector<Shrinking*> pictures;
  for (Shrinking& s : made) pictures.push_back(&s);
  Picture source;
  {
    ibl_make::WhileReading making(source, 60, 30, pictures);
    std::thread reader(Fill, std::cref(whole), &source, &making, 7);
    reader.join();
  }
  for (size_t i = 0; i < made.size(); ++i) {
    ASSERT_TRUE(made[i].Done()) << Kinds()[i].first;
    EXPECT_EQ(made[i].Take().rgb, expected[i].Take().rgb) << Kinds()[i].first;
  }
}

TEST(WhileReading, ASourceOfAnotherSizeThanItsHeaderSaidIsNotUsed) {
  // The file changed between its header being looked at and its reading.
  const Picture larger = Ramp(80, 40);
  Shrinking light = Shrinking::LightAtMostWide(60, 30, 20);
  Picture source;
  ibl_make::WhileReading making(source, 60, 30, {&light});
  Fill(larger, &source, &making, 16);
  EXPECT_FALSE(light.Done());
}

TEST(WhileReading, AReadThatStopsEarlyLeavesThePicturesUnfinished) {
  const Picture whole = Ramp(60, 30);
  Shrinking boxes = Shrinking::AtMostWide(60, 30, 20);
  Picture source = latlong::BlackPicture(60, 30);
  {
    ibl_make::WhileReading making(source, 60, 30, {&boxes});
    std::copy(whole.rgb.begin(), whole.rgb.begin() + 60 * 12 * 3, source.rgb.begin());
    making.RowsRead(12);
    making.NoMoreRows();
  }
  EXPECT_FALSE(boxes.Done());
}

}  // namespace
