// ibl-make on the names people's files really have: line breaks and escapes,
// names that are only dots, names near the longest a folder holds, letters
// spelt with other code points, images in folders below the folder given.
// A name is never a command: it writes no key, lands nothing outside its
// set's folder and reaches the terminal escaped.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "host_fixture.h"
#include "run_host.h"
#include "test_images.h"
#include "test_paths.h"

namespace {

using testing_support::ReadFile;
using testing_support::RunCommand;
using testing_support::ScratchDir;
namespace fs = std::filesystem;

testing_support::HostRun Make(const std::string& args) {
  return RunCommand("timeout -s KILL 300 " + std::string(IBL_MAKE) + " " + args);
}

std::string Quoted(const std::string& path) {
  return "'" + path + "'";
}

// An image whose content does not matter, in a folder made for it.
bool WriteImage(const std::string& path, int width = 64, int height = 32) {
  fs::create_directories(fs::path(path).parent_path());
  return testing_support::WriteGradient(path, width, height);
}

std::vector<std::string> Entries(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code e;
  for (const auto& entry : fs::directory_iterator(folder, e))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// What the loader's own reader makes of a set file.
nlohmann::json ReadSet(const std::string& setFile) {
  const auto r = RunCommand(std::string(IBL_INSPECT) + " " + Quoted(setFile) + " 2>/dev/null");
  return r.status == 0 ? nlohmann::json::parse(r.out) : nlohmann::json();
}

// True when `out` holds a control character other than its line ends: a
// C0 byte, DEL, or C1 spelt in UTF-8.
bool HoldsControl(const std::string& out) {
  for (size_t i = 0; i < out.size(); ++i) {
    const auto b = static_cast<unsigned char>(out[i]);
    if ((b < 0x20 && b != '\n') || b == 0x7f) return true;
    if (b == 0xc2 && i + 1 < out.size() && static_cast<unsigned char>(out[i + 1]) < 0xa0)
      return true;
  }
  return false;
}

const std::vector<std::string> kSetFiles = {"background.jpg", "environment.hdr", "preview.jpg",
                                            "reflection.hdr", "thumb.jpg"};

TEST(IblMakeNames, AFileNameWritesNoKeyAndReachesTheTerminalEscaped) {
  struct Case {
    std::string file;   // the image's file name
    std::string name;   // the set's name, as the loader reads it
    std::string shown;  // the file name on the run's lines
    std::string read;   // the name the reader gives, when it is not `name` (a Latin-1 file)
  };
  const Case cases[] = {
      {"sky\nSUNcolor = 255,0,0\nSUNmulti = 40\nEVfile = x.exr_a.exr",
       "Sky SUNcolor = 255,0,0 SUNmulti = 40 EVfile = X.exr A",
       "sky\\nSUNcolor = 255,0,0\\nSUNmulti = 40\\nEVfile = x.exr_a.exr", ""},
      {"studio\r\nNorth = 0.9.exr", "Studio North = 0.9", "studio\\r\\nNorth = 0.9.exr", ""},
      {"\x1b[2J\x1b[31mred_sky.exr", "[2J [31mred Sky", "\\x1b[2J\\x1b[31mred_sky.exr", ""},
      {"dusk\tsea\x7f.exr", "Dusk sea", "dusk\\tsea\\x7f.exr", ""},
      // C1 spelt in UTF-8 (a next line and a control sequence introducer),
      // and in a name that is not UTF-8, where each byte is a character.
      {"noon\xc2\x85\xc2\x9b"
       "31m.exr",
       "Noon 31m", "noon\\u0085\\u009b31m.exr", ""},
      {"caf\xe9\x9b"
       "31m.exr",
       "Caf\xe9 31m", "caf\xe9\\x9b31m.exr", "Caf\u00e9 31m"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    ScratchDir dir;
    // The image alone in a folder: the command line names the folder.
    ASSERT_TRUE(WriteImage(dir.str() + "/in/" + c.file));
    const std::string out = dir.str() + "/collection";
    const auto r = Make(dir.str() + "/in --into " + out);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_FALSE(HoldsControl(r.out)) << r.out;
    EXPECT_NE(r.out.find("Making sets: 1 of 1 \u2014 " + c.shown + "\n"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find(c.shown + ": warning: its set is named \"" + c.name +
                         "\": a name holds no control character"),
              std::string::npos)
        << r.out;
    ASSERT_EQ(Entries(out), std::vector<std::string>{c.name});
    const std::vector<std::string> files = Entries(out + "/" + c.name);
    const auto setFile = std::find_if(files.begin(), files.end(), [](const std::string& f) {
      return f.size() > 4 && f.substr(f.size() - 4) == ".ibl";
    });
    ASSERT_NE(setFile, files.end());
    EXPECT_FALSE(HoldsControl(*setFile)) << *setFile;
    const nlohmann::json set = ReadSet(out + "/" + c.name + "/" + *setFile);
    ASSERT_FALSE(set.is_null());
    EXPECT_EQ(set["name"], c.read.empty() ? c.name : c.read);
    EXPECT_EQ(set["hasSun"], 0);
    EXPECT_EQ(set["north"], 0.0);
    EXPECT_EQ(set["evFile"], "environment.hdr");
    const auto check = RunCommand(std::string(IBL_INSPECT) + " --check " + out);
    EXPECT_EQ(check.status, 0) << check.out;
  }

  // A line about the user's own file names it escaped too.
  ScratchDir dir;
  ASSERT_TRUE(WriteImage(dir.str() + "/sky.exr"));
  ScratchDir::Write(dir.str() + "/collection", "Sky/mine\x1b[2J.ibl", "Name = \"Mine\"\n");
  const auto r = Make(dir.str() + "/sky.exr --into " + dir.str() + "/collection --force");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_FALSE(HoldsControl(r.out)) << r.out;
  EXPECT_NE(r.out.find("your set file mine\\x1b[2J.ibl in \"Sky\" is kept as "
                       "mine\\x1b[2J.ibl.before-ibl-make"),
            std::string::npos)
      << r.out;
}

// "..exr" and "...exr" have the names "." and "..": the collection itself and
// the folder above it. What a run writes stays inside a set folder of its
// own, whatever the mode.
TEST(IblMakeNames, ANameOfDotsMakesASetInsideTheCollection) {
  for (const char* mode : {"", "--images-only", "--force"}) {
    SCOPED_TRACE(mode);
    ScratchDir dir;
    const std::string in = dir.str() + "/in", parent = dir.str() + "/parent";
    const std::string out = parent + "/collection";
    for (const char* file : {"..exr", "...exr", ".hidden_sky.exr"})
      ASSERT_TRUE(WriteImage(in + "/" + file));
    ScratchDir::Write(parent, "background.jpg", "the folder's own");
    ScratchDir::Write(out, "background.jpg", "the collection's own");

    const auto r =
        Make(in + "/..exr " + in + "/...exr " + in + "/.hidden_sky.exr --into " + out + " " + mode);
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find("ibl-make: " + in +
                         "/...exr: gives the set name \"Set\", which the "
                         "earlier image " +
                         in + "/..exr of this run already gives"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(Entries(parent), (std::vector<std::string>{"background.jpg", "collection"}));
    EXPECT_EQ(ReadFile(parent + "/background.jpg"), "the folder's own");
    EXPECT_EQ(Entries(out), (std::vector<std::string>{"Hidden Sky", "Set", "background.jpg"}));
    EXPECT_EQ(ReadFile(out + "/background.jpg"), "the collection's own");
    std::vector<std::string> made = kSetFiles;
    if (std::string(mode) != "--images-only") made.push_back("set.ibl");
    std::sort(made.begin(), made.end());
    EXPECT_EQ(Entries(out + "/Set"), made);
  }
}

// A name near the longest a folder holds is made, and made again with
// --force: the hidden names a set is built under are shortened, the set's
// own name never.
TEST(IblMakeNames, NamesNearTheLongestAFolderHoldsAreMadeAndReplaced) {
  for (const size_t length : {241u, 247u, 251u}) {
    SCOPED_TRACE(length);
    ScratchDir dir;
    // Letters of two bytes, so a shortened name could be cut inside one.
    std::string stem = "sky_";
    while (stem.size() + 2 <= length) stem += "\xc3\xa9";
    stem.resize(length, 'x');
    ASSERT_TRUE(WriteImage(dir.str() + "/" + stem + ".exr"));
    const std::string out = dir.str() + "/collection";
    const std::string name = "Sky " + stem.substr(4);
    for (const char* again : {"", "--force"}) {
      const auto r = Make(Quoted(dir.str() + "/" + stem + ".exr") + " --into " + out + " " + again);
      EXPECT_EQ(r.status, 0) << r.out;
      EXPECT_NE(r.out.find("made 1 of 1 sets"), std::string::npos) << r.out;
      EXPECT_EQ(Entries(out), std::vector<std::string>{name});
      std::vector<std::string> made = kSetFiles;
      made.push_back(stem + ".ibl");
      std::sort(made.begin(), made.end());
      EXPECT_EQ(Entries(out + "/" + name), made);
    }
  }
}

// Two images whose names give one set, in one run or in two: the later is
// refused with a line that names the earlier, also when the names differ
// only in how their letters are spelt (composed or with a combining accent).
TEST(IblMakeNames, ANameClashNamesTheOtherImage) {
  const std::string composed = "caf\xc3\xa9.exr", decomposed = "cafe\xcc\x81.exr";
  struct Case {
    const char* what;
    std::string first, second;  // images of the first run and of the second (may be empty)
    std::string line;           // IN stands for the images' folder, OUT for the collection
    std::vector<std::string> collection;
  };
  const Case cases[] = {
      {"one run, one name",
       "sky_noon.exr sky-noon.exr",
       "",
       "IN/sky-noon.exr: gives the set name \"Sky Noon\", which the earlier image IN/sky_noon.exr "
       "of this run already gives",
       {"Sky Noon"}},
      {"one run, names that look the same",
       composed + " " + decomposed,
       "",
       "IN/" + decomposed + ": gives the set name \"Cafe\xcc\x81\", which looks the same as \"Caf" +
           "\xc3\xa9\" of the earlier image IN/" + composed + " of this run",
       {"Caf\xc3\xa9"}},
      {"a second run, the set of another image",
       "sky_noon.exr",
       "sky-noon.exr",
       "IN/sky-noon.exr: gives the set name \"Sky Noon\", and the set \"Sky Noon\" in OUT was "
       "made from another image (its set file is sky_noon.ibl): this one is not made (--force "
       "replaces that set)",
       {"Sky Noon"}},
      {"a second run, names that look the same",
       composed,
       decomposed,
       "IN/" + decomposed + ": gives the set name \"Cafe\xcc\x81\", which looks the same as the " +
           "set \"Caf\xc3\xa9\" in OUT",
       {"Caf\xc3\xa9"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    const std::string in = dir.str() + "/in", out = dir.str() + "/collection";
    for (const char* file : {"sky_noon.exr", "sky-noon.exr"})
      ASSERT_TRUE(WriteImage(in + "/" + file));
    ASSERT_TRUE(WriteImage(in + "/" + composed));
    ASSERT_TRUE(WriteImage(in + "/" + decomposed));
    const auto run = [&](const std::string& images) {
      std::string args;
      for (size_t at = 0, end; at < images.size(); at = end + 1) {
        end = std::min(images.find(' ', at), images.size());
        args += Quoted(in + "/" + images.substr(at, end - at)) + " ";
      }
      return Make(args + "--into " + out);
    };
    auto r = run(c.first);
    if (!c.second.empty()) {
      ASSERT_EQ(r.status, 0) << r.out;
      r = run(c.second);
    }
    EXPECT_EQ(r.status, 1) << r.out;
    std::string line = "ibl-make: " + c.line;
    for (size_t at; (at = line.find("IN/")) != std::string::npos;) line.replace(at, 2, in);
    for (size_t at; (at = line.find(" OUT")) != std::string::npos;) line.replace(at + 1, 3, out);
    EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
    EXPECT_EQ(Entries(out), c.collection);
  }
}

// Images in folders below the folder given are found and named after their
// folders; the collection, hidden folders and sets' own folders among them
// are passed over, so a second run makes nothing new. A run that makes
// nothing leaves no collection folder behind.
TEST(IblMakeNames, ImagesInFoldersBelowAreSetsNamedAfterTheirFolders) {
  ScratchDir dir;
  const std::string nested = dir.str() + "/nested";
  for (const char* image : {"outdoor/city.exr", "outdoor/dusk/harbour.exr", "studio/soft_box.exr",
                            "studio/.cache/x.exr", "studio/Old Set/reflection.exr"})
    ASSERT_TRUE(WriteImage(nested + "/" + image));
  ScratchDir::Write(nested, "studio/Old Set/old.ibl", "Name = \"Old\"\n");
  const std::string out = nested + "/Sets/Nested";

  auto r = Make(nested + " --into " + out);
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find(" of 3 \u2014 outdoor/dusk/harbour.exr\n"), std::string::npos) << r.out;
  const std::vector<std::string> sets = {"Outdoor - City", "Outdoor - Dusk - Harbour",
                                         "Studio - Soft Box"};
  EXPECT_EQ(Entries(out), sets);
  r = Make(nested + " --into " + out);
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("made 0, kept 3 of 3 sets"), std::string::npos) << r.out;
  EXPECT_EQ(Entries(out), sets);

  dir.MakeDir("empty/below");
  r = Make(dir.str() + "/empty --into " + dir.str() + "/Sets/Nested");
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.out.find(dir.str() + "/empty: holds no images"), std::string::npos) << r.out;
  EXPECT_FALSE(fs::exists(dir.str() + "/Sets"));
}

}  // namespace
