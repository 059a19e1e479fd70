// ibl-make's parts in-process: the sources of light and the sun rule, the
// names a set gets from its file, and the set
// file's text as the loader will read it.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "name_text.h"
#include "naming.h"
#include "options.h"
#include "set_file.h"
#include "set_place.h"
#include "sources.h"
#include "sphere.h"

namespace {

using latlong::kPi;
using latlong::Picture;

Picture Constant(int w, float r, float g, float b) {
  Picture p{w, w / 2, {}};
  for (int i = 0; i < w * (w / 2); ++i) p.rgb.insert(p.rgb.end(), {r, g, b});
  return p;
}

double PixelSolidAngle(const Picture& p, int y) {
  return (2.0 * kPi / p.w) * (kPi / p.h) * std::sin(kPi * (y + 0.5) / p.h);
}

// The pixels whose centres lie within `degrees` of u, v, as x, y.
std::vector<std::array<int, 2>> DiscPixels(const Picture& p, double u, double v, double degrees) {
  const latlong::Direction centre = latlong::DirectionOf(u, v);
  std::vector<std::array<int, 2>> pixels;
  for (int y = 0; y < p.h; ++y)
    for (int x = 0; x < p.w; ++x)
      if (latlong::PixelDirection(x, y, p.w, p.h).Dot(centre) >= std::cos(degrees * kPi / 180.0))
        pixels.push_back({x, y});
  return pixels;
}

// A disc of `degrees` radius at u, v of radiance `rgb` added to the picture.
void AddDisc(Picture& p, double u, double v, double degrees, float r, float g, float b) {
  for (const auto& [x, y] : DiscPixels(p, u, v, degrees)) {
    float* px = p.At(x, y);
    px[0] += r;
    px[1] += g;
    px[2] += b;
  }
}

double Light(const Picture& p, int c) {
  double sum = 0.0;
  for (int y = 0; y < p.h; ++y)
    for (int x = 0; x < p.w; ++x) sum += p.At(x, y)[c] * PixelSolidAngle(p, y);
  return sum;
}

TEST(Sources, ASunIsFoundWhereItStandsAndItsLightMovesOutOfTheSky) {
  Picture sky = Constant(512, 0.2f, 0.3f, 0.5f);
  const double sunU = 0.3, sunV = 0.35;
  AddDisc(sky, sunU, sunV, 1.5, 3000.0f - 0.2f, 2800.0f - 0.3f, 2000.0f - 0.5f);
  const double before = Light(sky, 0);
  // Its light is its pixels' above the sky: the sky under it (about 4e-4 of
  // the 6.4 here) is not the sun's.
  double expected = 0.0;
  for (const auto& [x, y] : DiscPixels(sky, sunU, sunV, 1.5))
    expected += (sky.At(x, y)[0] - 0.2f) * PixelSolidAngle(sky, y);

  const ibl_make::FoundSources found = ibl_make::FindSources(sky, {}, true);
  ASSERT_EQ(found.sources.size(), 1u);
  ASSERT_EQ(found.sun, 0);
  const ibl_make::Source& sun = found.sources[0];
  EXPECT_LT(latlong::DegreesBetween(sun.u, sun.v, sunU, sunV), 1.0);
  EXPECT_NEAR(sun.light[0], expected, 1e-6 * expected);
  EXPECT_NEAR(sun.light[2] / sun.light[0], 1999.5 / 2999.8, 0.01);
  // What the sun held is gone from the sky, and only sky is left: every
  // pixel of the sun has the sky's colour.
  EXPECT_NEAR(Light(sky, 0) + sun.light[0], before, 1e-4 * before);
  EXPECT_NEAR(Light(sky, 0), 0.2 * 4.0 * kPi, 0.01);
  int notSky = 0;
  for (int i = 0; i < sky.w * sky.h; ++i)
    notSky += sky.rgb[i * 3] != 0.2f || sky.rgb[i * 3 + 1] != 0.3f || sky.rgb[i * 3 + 2] != 0.5f;
  EXPECT_EQ(notSky, 0);
  EXPECT_TRUE(ibl_make::FindSources(sky, {}, false).sources.empty());
}

// A white lamp that holds most of a dark studio's light: what lights the
// room besides it is too little for a sky, so it is no sun.
TEST(Sources, ALampThatDominatesADarkStudioIsNoSun) {
  Picture studio = Constant(512, 0.01f, 0.01f, 0.01f);
  AddDisc(studio, 0.4, 0.3, 1.5, 3000.0f, 3000.0f, 3000.0f);
  const ibl_make::FoundSources found = ibl_make::FindSources(studio, {}, false);
  ASSERT_EQ(found.sources.size(), 1u);
  EXPECT_GT(found.sources[0].share, 0.9);
  EXPECT_EQ(found.sun, -1);
}

TEST(Sources, ASunTheUserPlacesIsKeptWhateverTheMostSourcesAre) {
  // --sun U,V with --max-lights 0: the sun asked for, and no lamp.
  Picture sky = Constant(256, 0.2f, 0.3f, 0.5f);
  AddDisc(sky, 0.3, 0.35, 1.5, 3000.0f, 2800.0f, 2000.0f);
  AddDisc(sky, 0.7, 0.45, 1.5, 900.0f, 800.0f, 700.0f);
  ibl_make::SourceSearch search;
  search.maxSources = 0;
  search.sunAt = ibl_make::Place{0.3, 0.35};
  const ibl_make::FoundSources found = ibl_make::FindSources(sky, search, false);
  ASSERT_EQ(found.sources.size(), 1u);
  EXPECT_EQ(found.sun, 0);
  EXPECT_LT(latlong::DegreesBetween(found.sources[0].u, found.sources[0].v, 0.3, 0.35), 1.0);
}

TEST(Sources, BroadOrFaintOrNoisyLightIsNoSource) {
  struct Disc {
    double degrees;  // of a disc at u 0.5, v 0.4 on a sky of 1
    float radiance;  // above the sky
  };
  struct Case {
    const char* what;
    std::vector<Disc> discs;
  };
  const Case cases[] = {
      {"a window 15 degrees across", {{15.0, 20.0f}}},
      {"a lamp too faint to light anything", {{0.5, 20.0f}}},
      {"two pixels brighter than the sky by noise", {{0.4, 60.0f}}},
      // Enough light to count, but only 3.6 times the sky around it.
      {"a hazy glow 6 degrees across", {{6.0, 2.5f}, {1.0, 2.5f}}},
      {"nothing at all", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Picture sky = Constant(512, 1.0f, 1.0f, 1.0f);
    for (const Disc& d : c.discs) {
      ASSERT_FALSE(DiscPixels(sky, 0.5, 0.4, d.degrees).empty()) << "a disc too small to draw";
      AddDisc(sky, 0.5, 0.4, d.degrees, d.radiance, d.radiance, d.radiance);
    }
    EXPECT_TRUE(ibl_make::FindSources(sky, {}, false).sources.empty());
  }
}

TEST(Sources, TheSunIsTheSourceThatDominatesUnderADaySky) {
  const auto source = [](double share, double light, double v) {
    ibl_make::Source s;
    s.share = share;
    s.light = {light, light, light};
    s.v = v;
    return s;
  };
  const std::array<double, 3> blueSky{2.0, 2.5, 3.0}, lampLitRoom{3.0, 2.4, 1.5},
      darkStudio{0.01, 0.01, 0.01};
  struct Case {
    const char* what;
    std::vector<ibl_make::Source> sources;
    std::array<double, 3> sky;
    int sun;
  };
  const Case cases[] = {
      {"a clear day", {source(0.6, 10.0, 0.3)}, blueSky, 0},
      {"a hazy sun just above the horizon",
       {source(0.12, 2.0, 0.5), source(0.01, 0.5, 0.4)},
       blueSky,
       0},
      {"a sun below the horizon", {source(0.6, 10.0, 0.6)}, blueSky, -1},
      {"two lamps alike", {source(0.3, 5.0, 0.3), source(0.25, 4.0, 0.3)}, blueSky, -1},
      {"a lamp in a room", {source(0.4, 5.0, 0.2)}, lampLitRoom, -1},
      {"a lamp in a dark studio", {source(0.9, 5.0, 0.3)}, darkStudio, -1},
      {"a faint source", {source(0.05, 1.0, 0.3)}, blueSky, -1},
      {"nothing", {}, blueSky, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(ibl_make::SunAmong(c.sources, c.sky), c.sun) << c.what;
}

TEST(SetNames, TheFileNameGivesTheSetName) {
  struct Case {
    const char* file;
    const char* group;  // the folder it was found in below the folder given
    const char* name;
    const char* setFile;
  };
  const Case cases[] = {
      {"/skies/harbour_dusk.exr", "", "Harbour Dusk", "harbour_dusk.ibl"},
      {"my--sky__01.hdr", "", "My Sky 01", "my--sky__01.ibl"},
      {"HDR_sky-NOON.exr", "", "HDR Sky NOON", "HDR_sky-NOON.ibl"},
      {"caf\xe9_noon.exr", "", "Caf\xe9 Noon", "caf\xe9_noon.ibl"},
      {"__.exr", "", "Set", "__.ibl"},
      // Names of dots are the collection and the folder above it.
      {"..exr", "", "Set", "set.ibl"},
      {"...exr", "", "Set", "set.ibl"},
      {".hidden_sky.exr", "", "Hidden Sky", "set.ibl"},
      {"sky\nnoon.exr", "", "Sky noon", "sky_noon.ibl"},
      {"city.exr", "outdoor", "Outdoor - City", "city.ibl"},
      {"x.exr", "shoots/2024_june/.old/__", "Shoots - 2024 June - Old - X", "x.ibl"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string name = ibl_make::SafeSetName(ibl_make::SetNameFromFile(c.file, c.group));
    EXPECT_EQ(name, c.name);
    EXPECT_EQ(ibl_make::FolderNameProblem(name), "");
    EXPECT_EQ(ibl_make::SetFileNameFor(c.file), c.setFile);
  }
}

TEST(SetNames, ANameThatWouldReadOtherwiseIsMadeSafe) {
  struct Case {
    const char* name;
    const char* safe;
    const char* why;  // part of what the warning says, empty when nothing changes
  };
  const Case cases[] = {
      {"[Lightroom] Export", "(Lightroom) Export", "would read as a light section"},
      {"\"Best\" Sky\"", "'Best\" Sky'", "would be lost"},
      {"[Dawn] Sky", "[Dawn] Sky", ""},  // no section, left alone
      {"Sky\nSUNmulti = 40", "Sky SUNmulti = 40", "no control character"},
      {"\r\n", "Set", "no control character"},
      {"Dusk \x1b[31m Red\x7f", "Dusk [31m Red", "no control character"},
      {"Noon\xc2\x85Sea", "Noon Sea", "no control character"},  // C1 in UTF-8
      {"Caf\xe9\x9b"
       "31m",
       "Caf\xe9 31m", "no control character"},                       // and in Latin-1
      {"Caf\xc3\xa9 \xe2\x82\xac", "Caf\xc3\xa9 \xe2\x82\xac", ""},  // UTF-8's own bytes
      {"\"[Light1]\n", "'(Light1)", "set file); a name with \"[Light\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string why;
    EXPECT_EQ(ibl_make::SafeSetName(c.name, &why), c.safe);
    if (*c.why == '\0')
      EXPECT_EQ(why, "");
    else
      EXPECT_NE(why.find(c.why), std::string::npos) << why;
  }
}

TEST(SetNames, ControlCharactersReachTheTerminalWrittenOut) {
  struct Case {
    const char* text;
    const char* shown;
  };
  const Case cases[] = {
      {"sky\nSUNmulti = 40\r\t.exr", "sky\\nSUNmulti = 40\\r\\t.exr"},
      {"\x1b]0;title\x07\x1b[2J\x7f", "\\x1b]0;title\\x07\\x1b[2J\\x7f"},
      {"noon\xc2\x9b"
       "31m",
       "noon\\u009b31m"},  // C1 in UTF-8
      {"caf\xe9\x9b"
       "31m",
       "caf\xe9\\x9b31m"},  // a Latin-1 name's own C1 byte
      {"Caf\xc3\xa9 \xe2\x82\xac \xe2\x80\x94", "Caf\xc3\xa9 \xe2\x82\xac \xe2\x80\x94"},
  };
  for (const Case& c : cases) EXPECT_EQ(ibl_make::Printable(c.text), c.shown) << c.shown;
}

TEST(SetNames, NamesAreComparedAsAReaderSeesThem) {
  const std::string composed = "Caf\xc3\xa9", decomposed = "Cafe\xcc\x81";
  EXPECT_EQ(ibl_make::AsSeen(decomposed), composed);
  EXPECT_EQ(ibl_make::AsSeen(composed), composed);
  // Letter case and a Latin-1 name's own bytes stay what they are.
  EXPECT_EQ(ibl_make::AsSeen("CAF\xc3\x89"), "CAF\xc3\x89");
  EXPECT_EQ(ibl_make::AsSeen("Cafe\xcc"), "Cafe\xcc");
}

TEST(Options, NameMustBeAFolderOfTheCollection) {
  for (const char* name : {".", "..", ".hidden", "a/b", "sky\x1b[31m"}) {
    SCOPED_TRACE(name);
    ibl_make::Options o;
    std::string why;
    EXPECT_EQ(ibl_make::ParseOptions({"sky.exr", "--into", "c", "--name", name}, &o, &why),
              ibl_make::ParseResult::Usage);
    EXPECT_NE(why.find("--name must be usable as a folder name"), std::string::npos) << why;
  }
}

// A set file waits under a hidden name that a folder can hold, and a run that
// finds it left behind gives it a set file's name again.
TEST(SetFile, AnUnreadNameFitsAFolderAndGivesTheSetFileBack) {
  const std::string longest = std::string(251, 'a') + ".ibl";
  const std::string accented = std::string(243, 'a') + "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9.ibl";
  struct Case {
    std::string setFile;
    std::string unread;
    std::string givenBack;
  } const cases[] = {
      {"sky.ibl", ".sky.ibl.unplaced", "sky.ibl"},
      {longest, "." + std::string(245, 'a') + ".unplaced", std::string(245, 'a') + ".ibl"},
      // cut before a character, never inside one
      {accented, "." + std::string(243, 'a') + "\xc3\xa9.unplaced",
       std::string(243, 'a') + "\xc3\xa9.ibl"},
  };
  for (const Case& c : cases) {
    const std::string unread = ibl_make::UnreadName(c.setFile);
    EXPECT_EQ(unread, c.unread) << c.setFile;
    EXPECT_LE(unread.size(), 255u);
    EXPECT_EQ(ibl_make::SetFileOfUnread(unread), c.givenBack) << c.setFile;
  }
  // A user's own hidden file is never taken for a set file.
  EXPECT_EQ(ibl_make::SetFileOfUnread(".notes.unplaced"), "");
}

TEST(SetFile, NumbersArePlainDecimals) {
  struct Case {
    double v;
    const char* text;
  };
  const Case cases[] = {{5e-05, "0.00005"}, {0.000123456789, "0.000123457"},
                        {12.5, "12.5"},     {1234567.0, "1234567"},
                        {1.0, "1"},         {0.0, "0"}};
  for (const Case& c : cases) EXPECT_EQ(ibl_make::PlainDecimal(c.v, 6), c.text) << c.v;
  ibl_make::SetFileContents set;
  set.sun = ibl_make::SunEntry{255, 240, 200, 4.2e-5, 0.25, 0.3};
  EXPECT_NE(ibl_make::SetFileText(set).find("SUNmulti = 0.000042\n"), std::string::npos);
}

TEST(SetFile, TextsAreLatin1WhenTheyFitAndComeAfterEveryKey) {
  ibl_make::SetFileContents set;
  set.name = "Caf\xc3\xa9 Noon";   // UTF-8
  set.author = "Ren\xe9";          // a file name's Latin-1 bytes
  set.location = "Z\xc3\xbcrich";  // UTF-8
  set.comment = std::string(3000, 'c');
  std::string text = ibl_make::SetFileText(set);
  EXPECT_NE(text.find("Name = \"Caf\xe9 Noon\"\n"), std::string::npos);
  EXPECT_NE(text.find("Author = \"Ren\xe9\"\n"), std::string::npos);
  EXPECT_NE(text.find("Location = \"Z\xfcrich\"\n"), std::string::npos);
  // Every key stands before the first text.
  const size_t firstText = text.find("Name = ");
  for (const char* key : {"BGfile", "EVfile", "REFfile", "ICOfile", "PREVIEWfile", "North"})
    EXPECT_LT(text.find(key), firstText) << key;

  // A character beyond Latin-1 makes the whole file UTF-8.
  set.location =
      "\xc5\x81\xc3\xb3"
      "d\xc5\xba";  // Lodz with its accents
  text = ibl_make::SetFileText(set);
  EXPECT_NE(text.find("Name = \"Caf\xc3\xa9 Noon\"\n"), std::string::npos);
  EXPECT_NE(text.find("Author = \"Ren\xc3\xa9\"\n"), std::string::npos);
  // Latin-1 bytes that happen to form UTF-8 would read as UTF-8: UTF-8 then.
  ibl_make::SetFileContents tricky;
  tricky.name = "\xc3\x83\xc2\xa9";  // A-tilde and the copyright sign
  EXPECT_NE(ibl_make::SetFileText(tricky).find("Name = \"\xc3\x83\xc2\xa9\"\n"), std::string::npos);
}

TEST(SetFile, ItsOwnUnchangedFileIsToldFromAnEditedOne) {
  ibl_make::SetFileContents set;
  set.name = "Sky";
  const std::string text = ibl_make::SetFileText(set);
  EXPECT_TRUE(ibl_make::IsUnchangedSetFile(text));
  EXPECT_FALSE(ibl_make::IsUnchangedSetFile(text + "Author = \"me\"\n"));
  std::string edited = text;
  edited[edited.find("Sky")] = 's';
  EXPECT_FALSE(ibl_make::IsUnchangedSetFile(edited));
  EXPECT_FALSE(ibl_make::IsUnchangedSetFile("Name = \"Sky\"\n"));
}

TEST(SetFile, ItsLampsAreNumberedSectionsAndItsFirstLineSaysTheExposure) {
  ibl_make::SetFileContents set;
  set.exposure = 2.4137;
  set.lights = {{"Lamp 1", {255, 200, 100, 0.5, 0.25, 0.4}},
                {"Lamp 2", {90, 255, 10, 1e-5, 0.75, 0.45}}};
  const std::string text = ibl_make::SetFileText(set);
  EXPECT_EQ(text.rfind("; Made by ibl-make: exposure 2.41 (", 0), 0u) << text;
  EXPECT_NE(text.find("[Light1]\nLIGHTname = \"Lamp 1\"\nLIGHTcolor = 255,200,100\nLIGHTmulti = "
                      "0.5\nLIGHTu = 0.2500\nLIGHTv = 0.4000\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("[Light2]\nLIGHTname = \"Lamp 2\"\nLIGHTcolor = 90,255,10\nLIGHTmulti = "
                      "0.00001\n"),
            std::string::npos)
      << text;
  EXPECT_TRUE(ibl_make::IsUnchangedSetFile(text));
  // A file an earlier ibl-make wrote, whose first line said no exposure, is
  // still its own.
  const std::string body = text.substr(text.find('\n') + 1);
  const std::string earlier =
      "; Made by ibl-make (" + text.substr(text.find('\n') - 10, 8) + ").\n" + body;
  EXPECT_TRUE(ibl_make::IsUnchangedSetFile(earlier)) << earlier;

  // The longest texts and the most lights end within the loader's bytes.
  set.name = std::string(200, 'n');
  set.author = set.location = std::string(500, 'a');
  set.comment = std::string(5000, 'c');
  set.link = std::string(2000, 'l');
  set.sun = ibl_make::SunEntry{255, 255, 255, 123456.789, 0.1234, 0.5678};
  set.lights.assign(64, {"Lamp 64", {255, 255, 255, 0.000123456, 0.1234, 0.5678}});
  EXPECT_LT(ibl_make::SetFileText(set).size(), 25000u);
}

TEST(Options, TextsTheLoaderWouldReadOtherwiseAreRefused) {
  struct Case {
    std::string text;
    const char* problem;  // empty: accepted
  };
  const Case cases[] = {{"Low sun over the harbour", ""},
                        {"  spaces kept  ", ""},
                        {"a \"quoted\" word", ""},
                        {"see [Light2]", "cannot hold \"[Light\""},
                        {"[Lightsmith1]", "cannot hold \"[Light\""},
                        {"\"quoted\"", "cannot start or end with a double quote"},
                        {"ends in a quote\"", "cannot start or end with a double quote"},
                        {"two\nlines", "must be one line"},
                        {std::string(101, 'x'), "is 101 bytes long; at most 100 fit"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string problem = ibl_make::TextProblem("--comment", c.text, 100);
    if (*c.problem == '\0')
      EXPECT_EQ(problem, "");
    else
      EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
  }
}

}  // namespace
