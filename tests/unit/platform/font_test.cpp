// The host's fixed-cell font: Latin-1 text draws in the cells ASCII uses.
#include <gtest/gtest.h>

#include "ge_dialog.h"
#include "host_fixture.h"
#include "runtime/dialog_control.h"
#include "user_area.h"

namespace {

using testing_support::HostTest;

class Line final : public GeUserArea {
 public:
  HostString text;
  void DrawMsg(int32_t, int32_t, int32_t, int32_t, const ParamContainer&) override {
    DrawSetTextCol(Vec3{1, 1, 1}, Vec3{0, 0, 0});
    DrawText(text, 0, 0);
  }
};

class Font : public HostTest {
 protected:
  // A dialog with a user area of four cells and a static text.
  void Open(GeDialog& dialog, const std::string& label) {
    scratch_.Write("res/dialogs/7.json", R"({"id": 7, "layout": [
      {"kind": "userarea", "id": 1, "minWidth": 24, "minHeight": 10},
      {"kind": "static", "label": ")" + label +
                                             R"("}]})");
    ASSERT_TRUE(res_.Init(scratch_.str()));
    ASSERT_TRUE(dialog.LoadDialogResource(7, res_));
  }
  PluginResource res_;
};

TEST_F(Font, Latin1LettersDrawInTheirCellsAndOtherCharactersAsAQuestionMark) {
  GeDialog dialog;
  Open(dialog, "x");
  Line line;
  line.text = HostString("\xC2\xB0\xC3\x84\xC3\xA7\xE2\x82\xAC");  // °Äç€ in UTF-8
  ASSERT_TRUE(dialog.AttachUserArea(line, 1));
  const BaseBitmap* raster = host::UserAreaRaster(&dialog, 1);
  ASSERT_NE(raster, nullptr);
  // Drawn by hand, a cell of six columns each: the degree sign; A umlaut,
  // a shorter A under its dots; c cedilla, whose tail takes the row below
  // the letters; the euro sign, which is not Latin-1.
  const char* expected[10] = {
      ".XX....X.X.........XXX..", "X..X..............X...X.", "X..X...XXX...XXX......X.",
      ".XX...X...X.X........X..", "......XXXXX.X.......X...", "......X...X.X...X.......",
      "......X...X..XXX....X...", "..............X.........", "........................",
      "........................",
  };
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 24; ++x) {
      bool ink = raster->GetPixel(x, y).x > 0.5;
      EXPECT_EQ(ink, expected[y][x] == 'X') << "at " << x << ", " << y;
    }
}

TEST_F(Font, ADialogPictureDrawsLatin1TextWithTheSameGlyphs) {
  auto picture = [&](const std::string& label) {
    GeDialog dialog;
    Open(dialog, label);
    std::string path = scratch_.str() + "/d.png", error;
    EXPECT_TRUE(host::WriteDialogPng(&dialog, path, &error)) << error;
    return testing_support::ReadFile(path);
  };
  const std::string degree = picture("51.455\xC2\xB0 N"), question = picture("51.455? N");
  EXPECT_NE(degree, question) << "the degree sign has a glyph of its own";
  EXPECT_EQ(picture("51.455\xE2\x82\xAC N"), question)
      << "a character past Latin-1 still draws as '?'";
}

}  // namespace
