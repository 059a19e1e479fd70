// Big libraries through the real host: thumbnails are decoded only when a
// picture needs them, long loads say how far they got, and an image too large
// for the host is refused before anything is allocated for it.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "host_fixture.h"
#include "run_host.h"
#include "test_images.h"
#include "test_paths.h"

namespace {

using testing_support::RunHost;

// A collection of `count` sets, each with the same small thumbnail.
std::string MakeLibrary(const testing_support::ScratchDir& dir, int count) {
  const std::string thumb = dir.str() + "/thumb.jpg";
  EXPECT_TRUE(testing_support::WriteTestImage(thumb, 4, 3, std::vector<float>(4 * 3 * 3, 0.5f)));
  const std::string library = dir.MakeDir("library");
  for (int i = 0; i < count; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "Set%05d", i);
    const std::string folder = library + "/" + name;
    std::filesystem::create_directory(folder);
    std::filesystem::copy_file(thumb, folder + "/icon.jpg");
    testing_support::ScratchDir::Write(folder, "set.ibl",
                                       std::string("name=") + name + "\nicofile=icon.jpg\n");
  }
  return library;
}

std::string Register(const std::string& library) {
  return "execute 1025128\nmodal set 10088 Big\nmodal set 10089 " + library +
         "\nmodal press 1\npress 10064\n";
}

TEST(BigLibrary, OnlyTheThumbnailsInsideAPictureAreDecodedAndTheLoadShowsItsProgress) {
  testing_support::ScratchDir dir;
  const std::string library = MakeLibrary(dir, 2000);
  auto r = RunHost("--plugins " + std::string(PLUGINS) + " --script " +
                   dir.Write("run.script",
                             Register(library) + "echo == before\ndump host\ndump status\n" +
                                 "png dialog " + dir.str() + "/m.png\necho == after\ndump host\n"));
  ASSERT_EQ(r.status, 0) << r.out;
  const std::string before =
      r.out.substr(r.out.find("== before"), r.out.find("== after") - r.out.find("== before"));
  const std::string after = r.out.substr(r.out.find("== after"));
  EXPECT_NE(before.find("\"imageLibraryLoaded\": false"), std::string::npos)
      << "2,000 thumbnails, none decoded:\n"
      << before;
  EXPECT_NE(before.find("\"imagesDecoded\": 0"), std::string::npos) << before;
  // The picture, 4,000 pixels high, shows 39 rows of 4 thumbnails (100
  // pixels apart) of the 500: it decodes those and the banner alone, JPEG
  // and TIFF pictures the light codec reads without the image library.
  EXPECT_NE(after.find("\"imageLibraryLoaded\": false"), std::string::npos) << after;
  EXPECT_NE(after.find("\"imagesDecoded\": 157"), std::string::npos) << after;
  EXPECT_NE(before.find("\"text\": \"Reading sets: 1,000 of 2,000\""), std::string::npos) << before;
  EXPECT_NE(before.find("\"text\": \"2000 preset(s) loaded\""), std::string::npos)
      << "then the usual text";
  EXPECT_TRUE(std::filesystem::exists(dir.str() + "/m.png"));
}

// The status texts of a dump that tell a load's progress, in order.
std::vector<std::string> ProgressLines(const std::string& out) {
  std::vector<std::string> lines;
  const std::string start = "\"text\": \"Reading sets: ";
  for (size_t at = out.find(start); at != std::string::npos; at = out.find(start, at + 1)) {
    const size_t from = at + start.size() - std::string("Reading sets: ").size();
    lines.push_back(out.substr(from, out.find('"', from) - from));
  }
  return lines;
}

TEST(BigLibrary, EveryLoadAboveFiveHundredSetsShowsItsProgress) {
  testing_support::ScratchDir dir;
  const std::string library = dir.MakeDir("library");
  auto setFolder = [&](int i) {
    char name[16];
    std::snprintf(name, sizeof name, "/Set%05d", i);
    return library + name;
  };
  int sets = 1001;
  for (int i = 0; i < sets; ++i)
    testing_support::ScratchDir::Write(setFolder(i), "set.ibl", "name=S\n");
  const std::string script = dir.Write("run.script", Register(library) + "dump status\n");
  struct Case {
    int sets;
    std::vector<std::string> lines;
  };
  // Largest first: each case takes sets away from the one before.
  const Case cases[] = {
      {1001, {"Reading sets: 1,000 of 1,001"}},
      {1000, {"Reading sets: 500 of 1,000"}},
      {999, {"Reading sets: 500 of 999"}},
      {501, {"Reading sets: 500 of 501"}},
      {500, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sets);
    while (sets > c.sets) std::filesystem::remove_all(setFolder(--sets));
    auto r = RunHost("--plugins " + std::string(PLUGINS) + " --script " + script);
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(ProgressLines(r.out), c.lines) << r.out;
    EXPECT_NE(r.out.find("\"text\": \"" + std::to_string(c.sets) + " preset(s) loaded\""),
              std::string::npos)
        << r.out;
  }
}

TEST(BigLibrary, AnImageClaimingMorePixelsThanTheHostReadsIsRefusedWithALine) {
  testing_support::ScratchDir dir;
  // A 53-byte Radiance header that claims 16384 x 16384 pixels, and a JPEG header alone.
  const std::string bomb = "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 16384 +X 16384\n";
  dir.Write("library/Bomb/set.ibl", "name=Bomb\nicofile=bomb.hdr\n");
  dir.Write("library/Bomb/bomb.hdr", bomb);
  auto r = RunHost("--plugins " + std::string(PLUGINS) + " --script " +
                   dir.Write("run.script", Register(dir.str() + "/library") + "png dialog " +
                                               dir.str() + "/m.png\ndump gadget " +
                                               std::to_string(1100000000) + "\n"));
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("Host: the image " + dir.str() +
                       "/library/Bomb/bomb.hdr is 16384 x 16384 pixels, more "
                       "than the host reads (16384 a side, 33 megapixels); it is not read."),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("\"tooltip\": \"Bomb\""), std::string::npos)
      << "the thumbnail is there, drawn empty";
}

TEST(BigLibrary, SetsReadOnManyThreadsReadAsOnOne) {
  // Names that sort against the folders' order, lights and a light named sun,
  // Latin-1 and UTF-8 text, thumbnails only for some, and folders that are
  // no sets: whatever thread reads a set, the list is the same.
  testing_support::ScratchDir dir;
  const std::string library = dir.MakeDir("library");
  const std::string thumb = dir.str() + "/thumb.jpg";
  ASSERT_TRUE(testing_support::WriteTestImage(thumb, 4, 3, std::vector<float>(4 * 3 * 3, 0.5f)));
  for (int i = 0; i < 1500; ++i) {
    char number[16], name[16];
    std::snprintf(number, sizeof number, "/F%04d", i);
    std::snprintf(name, sizeof name, "Set %04d", 1499 - i);
    const std::string folder = library + number;
    std::filesystem::create_directory(folder);
    if (i % 97 == 0) continue;  // a folder without a set file is no set
    std::string text = std::string("name=") + name + (i % 5 == 0 ? " Z\xFCrich" : "") +
                       (i % 7 == 0 ? " Z\xC3\xBCrich" : "") + "\r\nicofile=icon.jpg\r\n";
    for (int l = 1; l <= i % 4; ++l)
      text += "[Light" + std::to_string(l) + "]\nLIGHTname=" + (l == 2 ? "Sun" : "Key") +
              "\nLIGHTmulti=" + std::to_string(i % 9) + ".5\nLIGHTu=0.25\n";
    testing_support::ScratchDir::Write(folder, "set.ibl", text);
    if (i % 3 == 0) std::filesystem::copy_file(thumb, folder + "/icon.jpg");
  }
  const std::string script =
      dir.Write("run.script", Register(library) + "dump dialog\ndump status\nclick 1100000700\n" +
                                  "dump dialog\n");
  auto one = RunHost("--threads 1 --io-threads 1 --plugins " + std::string(PLUGINS) + " --script " +
                     script);
  ASSERT_EQ(one.status, 0) << one.out;
  EXPECT_NE(one.out.find("\"text\": \"1484 preset(s) loaded\""), std::string::npos);
  EXPECT_NE(one.out.find("\"text\": \"Reading sets: 1,000 of 1,484\""), std::string::npos);
  // Computing work and work that waits on files, each as wide as it goes.
  for (const char* widths : {"--threads 4", "--threads 2 --io-threads 8", "--io-threads 32"}) {
    SCOPED_TRACE(widths);
    auto many =
        RunHost(std::string(widths) + " --plugins " + std::string(PLUGINS) + " --script " + script);
    ASSERT_EQ(many.status, 0) << many.out;
    EXPECT_TRUE(one.out == many.out) << "the dumps differ";
  }
}

}  // namespace
