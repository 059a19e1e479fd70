// ibl-make on the images and folders people really have: files that lie
// about their size, are cut short, hold no numbers, are no files at all;
// runs interrupted at any point and run again; a disk that fills up. Each bad
// image gets its one line, the good ones beside it are made, and nothing
// half-made or hidden is left in the collection.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <OpenImageIO/deepdata.h>
#include <OpenImageIO/imageio.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <optional>
#include <sstream>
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

// A run that hangs is stopped, so it fails instead of holding up the suite.
testing_support::HostRun Make(const std::string& args, const std::string& environment = "") {
  return RunCommand(environment + " timeout -s KILL 300 " + std::string(IBL_MAKE) + " " + args);
}

std::vector<std::string> Entries(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code e;
  for (const auto& entry : fs::directory_iterator(folder, e))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> OutputLines(const std::string& out) {
  std::vector<std::string> lines;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The lines ibl-make gave about `path`.
std::vector<std::string> LinesAbout(const std::string& out, const std::string& path) {
  std::vector<std::string> found;
  for (const std::string& line : OutputLines(out))
    if (line.rfind("ibl-make: " + path + ": ", 0) == 0) found.push_back(line);
  return found;
}

// Every set in `collection` is whole: its five images and one set file as
// ibl-make wrote it; nothing hidden stands beside them (unless `hidden`
// allows it, and then it is not looked into).
void ExpectOnlyWholeSets(const std::string& collection, bool hidden = false) {
  for (const std::string& set : Entries(collection)) {
    SCOPED_TRACE(set);
    if (hidden && set[0] == '.') continue;
    EXPECT_NE(set[0], '.') << "a hidden entry is left";
    int setFiles = 0;
    for (const std::string& file : Entries(collection + "/" + set)) {
      EXPECT_NE(file[0], '.') << file;
      if (file.size() > 4 && file.substr(file.size() - 4) == ".ibl") {
        ++setFiles;
        EXPECT_EQ(ReadFile(collection + "/" + set + "/" + file).rfind("; Made by ibl-make", 0), 0u);
      }
    }
    EXPECT_EQ(setFiles, 1);
    for (const char* image :
         {"thumb.jpg", "preview.jpg", "background.jpg", "reflection.hdr", "environment.hdr"})
      EXPECT_TRUE(fs::is_regular_file(collection + "/" + set + "/" + image)) << image;
  }
}

// Writes an image with the image library: `rgb` as `type`, tiled when
// `tile` is above 0, with `compression` ("none", "zip"...).
bool WriteImage(const std::string& path, int w, int h, const std::vector<float>& rgb,
                OIIO::TypeDesc type, int tile = 0, const std::string& compression = "") {
  auto out = OIIO::ImageOutput::create(path);
  OIIO::ImageSpec spec(w, h, 3, type);
  if (tile > 0) spec.tile_width = spec.tile_height = tile;
  if (!compression.empty()) spec.attribute("compression", compression);
  return out && out->open(path, spec) && out->write_image(OIIO::TypeDesc::FLOAT, rgb.data()) &&
         out->close();
}

// A sky of varied light, or of one `value` everywhere.
std::vector<float> Sky(int w, int h, std::optional<float> value = std::nullopt) {
  std::vector<float> rgb(static_cast<size_t>(w) * h * 3);
  for (size_t i = 0; i < rgb.size(); ++i)
    rgb[i] = value ? *value : 0.1f + static_cast<float>(i % 97) / 50.0f;
  return rgb;
}

uint32_t Crc32(const std::string& bytes) {
  uint32_t c = 0xffffffffu;
  for (const unsigned char b : bytes) {
    c ^= b;
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
  }
  return ~c;
}

void PutBigEndian(std::string& s, size_t at, uint32_t v) {
  for (int k = 0; k < 4; ++k) s[at + k] = static_cast<char>((v >> (24 - 8 * k)) & 0xff);
}

void PutLittleEndian(std::string& s, size_t at, uint32_t v, int bytes) {
  for (int k = 0; k < bytes; ++k) s[at + k] = static_cast<char>((v >> (8 * k)) & 0xff);
}

// A small real image of each format whose header then says 65536 x 32768
// (TIFF: 32768 x 16384): 25 GB of pixels in a file of a few KB.
void WriteLyingImages(const ScratchDir& dir) {
  const std::string folder = dir.str();
  // OpenEXR: both windows say the large size; the chunk table is padded so
  // the library opens it.
  WriteImage(folder + "/small.exr", 64, 32, Sky(64, 32), OIIO::TypeDesc::HALF);
  std::string exr = ReadFile(folder + "/small.exr");
  for (const std::string& key :
       {std::string("dataWindow\0box2i\0", 17), std::string("displayWindow\0box2i\0", 20)}) {
    const size_t at = exr.find(key) + key.size() + 4;
    PutLittleEndian(exr, at + 8, 65535, 4);
    PutLittleEndian(exr, at + 12, 32767, 4);
  }
  dir.Write("lying_exr.exr", exr + std::string(20000, '\0'));
  // OpenEXR again, its first attribute 2 GB long: the library would
  // allocate that before anyone saw the image's size.
  std::string attribute = ReadFile(folder + "/small.exr");
  const size_t type = attribute.find('\0', 8) + 1;
  PutLittleEndian(attribute, attribute.find('\0', type) + 1, 0x7fffff00u, 4);
  dir.Write("huge_attribute.exr", attribute);
  // PNG: its header chunk with the large size and a right checksum.
  WriteImage(folder + "/small.png", 64, 32, Sky(64, 32, 0.5f), OIIO::TypeDesc::UINT8);
  std::string png = ReadFile(folder + "/small.png");
  PutBigEndian(png, 16, 65536);
  PutBigEndian(png, 20, 32768);
  PutBigEndian(png, 29, Crc32(png.substr(12, 17)));
  dir.Write("lying_png.png", png);
  // PNG again, a text chunk after its header that says it is 1 GiB long:
  // the PNG library would allocate and clear that much.
  std::string chunk(8, '\0');
  PutBigEndian(chunk, 0, 0x40000000u);
  chunk.replace(4, 4, "tEXt");
  std::string text = ReadFile(folder + "/small.png");
  dir.Write("huge_chunk.png",
            text.substr(0, 33) + chunk + std::string("Comment\0hello", 13) + text.substr(33));
  // TIFF without compression: its width and length tags.
  WriteImage(folder + "/small.tif", 64, 32, Sky(64, 32), OIIO::TypeDesc::FLOAT, 0, "none");
  std::string tif = ReadFile(folder + "/small.tif");
  const auto read32 = [&](size_t at) {
    uint32_t v = 0;
    for (int k = 3; k >= 0; --k) v = (v << 8) | static_cast<unsigned char>(tif[at + k]);
    return v;
  };
  const uint32_t ifd = read32(4);
  const int entries =
      static_cast<unsigned char>(tif[ifd]) | static_cast<unsigned char>(tif[ifd + 1]) << 8;
  for (int i = 0; i < entries; ++i) {
    const size_t entry = ifd + 2 + 12 * static_cast<size_t>(i);
    const int tag =
        static_cast<unsigned char>(tif[entry]) | static_cast<unsigned char>(tif[entry + 1]) << 8;
    const int type = static_cast<unsigned char>(tif[entry + 2]);
    if (tag == 256 || tag == 257)
      PutLittleEndian(tif, entry + 8, tag == 256 ? 32768 : 16384, type == 3 ? 2 : 4);
  }
  dir.Write("lying_tif.tif", tif);
  dir.Write("lying_hdr.hdr", "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 32768 +X 65536\n" +
                                 std::string("\x02\x02\x80\x00", 4) + std::string(60, '\x10'));
  dir.Write("lying_pfm.pfm", "PF\n65536 32768\n-1.0\n" + std::string(64, '\0'));
  for (const char* small : {"small.exr", "small.png", "small.tif"})
    fs::remove(folder + "/" + small);
}

TEST(IblMakeHostile, EachBadImageGetsOneLineAndTheGoodOnesBesideThemAreMade) {
  ScratchDir dir;
  const std::string d = dir.str();
  // The good ones are tiled, as many renderers and cameras write them.
  ASSERT_TRUE(WriteImage(d + "/tiled_sky.exr", 256, 128, Sky(256, 128), OIIO::TypeDesc::HALF, 64));
  ASSERT_TRUE(
      WriteImage(d + "/tiled_float.tif", 256, 128, Sky(256, 128), OIIO::TypeDesc::FLOAT, 32));

  WriteLyingImages(dir);
  // Cut short: an uncompressed TIFF and a compressed one, each half there.
  ASSERT_TRUE(
      WriteImage(d + "/whole.tif", 256, 128, Sky(256, 128), OIIO::TypeDesc::FLOAT, 0, "none"));
  ASSERT_TRUE(
      WriteImage(d + "/whole_zip.tif", 512, 256, Sky(512, 256), OIIO::TypeDesc::FLOAT, 0, "zip"));
  for (const char* name : {"whole.tif", "whole_zip.tif"}) {
    const std::string bytes = ReadFile(d + "/" + name);
    dir.Write(std::string("cut_") + name, bytes.substr(0, bytes.size() / 2));
    fs::remove(d + "/" + name);
  }
  // A PNG with one byte of its pixels changed.
  ASSERT_TRUE(WriteImage(d + "/bad.png", 256, 128, Sky(256, 128, 0.5f), OIIO::TypeDesc::UINT8));
  std::string png = ReadFile(d + "/bad.png");
  png[png.size() / 2] = static_cast<char>(png[png.size() / 2] ^ 0x5a);
  dir.Write("bad.png", png);
  ASSERT_TRUE(WriteImage(d + "/all_nan.exr", 64, 32,
                         Sky(64, 32, std::numeric_limits<float>::quiet_NaN()),
                         OIIO::TypeDesc::FLOAT));
  std::vector<float> infinite = Sky(64, 32);
  infinite[300] = std::numeric_limits<float>::infinity();
  ASSERT_TRUE(WriteImage(d + "/infinite.exr", 64, 32, infinite, OIIO::TypeDesc::FLOAT));
  {
    OIIO::ImageSpec spec(64, 32, 3, OIIO::TypeDesc::FLOAT);
    spec.deep = true;
    OIIO::DeepData deep(spec);
    for (int i = 0; i < 64 * 32; ++i) deep.set_samples(i, 1);
    auto out = OIIO::ImageOutput::create(d + "/deep.exr");
    ASSERT_TRUE(out && out->open(d + "/deep.exr", spec) && out->write_deep_image(deep) &&
                out->close());
  }
  // Tiles far larger than the image: the image library would hold one whole.
  ASSERT_TRUE(WriteImage(d + "/huge_tiles.exr", 16, 8, Sky(16, 8), OIIO::TypeDesc::HALF, 1024));
  dir.MakePipe("pipe.exr");
  fs::create_symlink("loop.exr", d + "/loop.exr");
  dir.Write("notes.exr", "these are notes, not an image\n");

  struct Hostile {
    std::string path;
    std::string line;
  };
  const std::string tooLarge = "more than its ";
  const Hostile hostile[] = {
      {d + "/lying_exr.exr", "says it is 65536 x 32768, " + tooLarge},
      {d + "/lying_png.png", "says it is 65536 x 32768, " + tooLarge},
      {d + "/lying_tif.tif", "says it is 32768 x 16384, " + tooLarge},
      {d + "/lying_hdr.hdr", "says it is 65536 x 32768, " + tooLarge},
      {d + "/lying_pfm.pfm", "says it is 65536 x 32768, " + tooLarge},
      {d + "/huge_attribute.exr", "has a header that declares more than its file holds"},
      {d + "/huge_chunk.png", "has a header that declares more than its file holds"},
      {d + "/huge_tiles.exr", "declares tiles of 1024 x 1024 pixels, larger than the image"},
      {d + "/cut_whole.tif", "says it is 256 x 128, " + tooLarge},
      {d + "/cut_whole_zip.tif", "cannot be read: it is cut short or damaged"},
      {d + "/bad.png", "cannot be read: it is cut short or damaged (PNG read error"},
      {d + "/all_nan.exr", "holds no pixel that is a number"},
      {d + "/infinite.exr", "has 1 pixel values of infinite light"},
      {d + "/deep.exr", "deep images are not supported"},
      {d + "/pipe.exr", "is a pipe (FIFO), not an image file"},
      {"/dev/zero", "is a device, not an image file"},
      {"/dev/urandom", "is a device, not an image file"},
      {d + "/loop.exr", "a link that points back at itself"},
      {d + "/notes.exr", "is not an image this tool reads"},
  };
  std::string args = d + "/tiled_sky.exr ";
  for (const Hostile& h : hostile) args += h.path + " ";
  args += d + "/tiled_float.tif --into " + d + "/collection";

  const auto r = Make(args);
  rusage children{};
  getrusage(RUSAGE_CHILDREN, &children);
  EXPECT_EQ(r.status, 1) << r.out;
  for (const Hostile& h : hostile) {
    SCOPED_TRACE(h.path);
    const std::vector<std::string> lines = LinesAbout(r.out, h.path);
    ASSERT_EQ(lines.size(), 1u) << r.out;
    EXPECT_NE(lines[0].find(h.line), std::string::npos) << lines[0];
  }
  // The image libraries' own lines are folded into the tool's.
  for (const std::string& line : OutputLines(r.out))
    EXPECT_EQ(line.rfind("lib", 0), std::string::npos) << line;
  EXPECT_NE(r.out.find("made 2 of 21 sets"), std::string::npos) << r.out;
  EXPECT_EQ(Entries(d + "/collection"), (std::vector<std::string>{"Tiled Float", "Tiled Sky"}));
  ExpectOnlyWholeSets(d + "/collection");
  // No header made it allocate what it declared (ru_maxrss is in KiB).
  EXPECT_LT(children.ru_maxrss, 1024L * 1024L) << "peak memory of a run, KiB";
}

// A run started with its output on a pipe, stopped by `signal` once it has
// reported `reported` images; answers how it ended (waitpid's status) and
// the images it reported made, up to its end. Its standard error goes to the
// file `errors`.
int RunAndStop(const std::string& args, int signal, int reported,
               std::vector<std::string>* finished, const std::string& errors) {
  int out[2];
  if (pipe(out) != 0) return -1;
  const pid_t child = fork();
  if (child == 0) {
    dup2(out[1], STDOUT_FILENO);
    const int errorFile = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(errorFile, STDERR_FILENO);
    close(out[0]);
    close(out[1]);
    execl("/bin/sh", "sh", "-c", ("exec " + std::string(IBL_MAKE) + " " + args).c_str(),
          static_cast<char*>(nullptr));
    _exit(127);
  }
  close(out[1]);
  FILE* lines = fdopen(out[0], "r");
  char line[4096];
  const auto madeOne = [&] {
    if (std::strncmp(line, "Making sets: ", 13) != 0) return false;
    const std::string text = line;
    const size_t name = text.rfind(' ', text.find(".exr")) + 1;
    finished->push_back(text.substr(name, text.find(".exr") - name));
    return true;
  };
  for (int seen = 0; seen < reported && std::fgets(line, sizeof line, lines);)
    if (madeOne()) ++seen;
  kill(child, signal);
  int status = 0;
  waitpid(child, &status, 0);
  while (std::fgets(line, sizeof line, lines)) madeOne();
  fclose(lines);
  return status;
}

TEST(IblMakeHostile, AnInterruptedRunLeavesOnlyWholeSetsAndTheNextRunFinishesThem) {
  ScratchDir images;
  constexpr int kImages = 5;
  std::string args;
  for (int i = 0; i < kImages; ++i) {
    const std::string path = images.str() + "/sky_" + std::to_string(i) + ".exr";
    ASSERT_TRUE(testing_support::WriteGradient(path, 1024, 512));
    args += path + " ";
  }
  struct Stop {
    const char* name;
    int signal;
    int reported;  // images reported before the signal
  };
  const Stop stops[] = {{"Ctrl-C at the start", SIGINT, 0},
                        {"Ctrl-C after one set", SIGINT, 1},
                        {"SIGTERM after two sets", SIGTERM, 2},
                        {"SIGHUP after one set", SIGHUP, 1},
                        {"kill -9 after one set", SIGKILL, 1}};
  for (const Stop& stop : stops) {
    SCOPED_TRACE(stop.name);
    ScratchDir dir;
    const std::string collection = dir.str() + "/collection";
    std::vector<std::string> finished;  // as "sky_1"
    const std::string errors = dir.str() + "/errors.txt";
    const int status = RunAndStop(args + "--jobs 1 --into " + collection, stop.signal,
                                  stop.reported, &finished, errors);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == stop.signal) << status;
    int sets = 0;
    for (const std::string& entry : Entries(collection)) {
      if (entry[0] != '.') {
        ++sets;
        continue;
      }
      // Only kill -9 leaves a staging folder, and never one that reads as a set.
      EXPECT_EQ(stop.signal, SIGKILL) << entry;
      for (const std::string& file : Entries(collection + "/" + entry))
        EXPECT_FALSE(file.size() > 4 && file.substr(file.size() - 4) == ".ibl") << file;
    }
    ExpectOnlyWholeSets(collection, true);
    // Every set the run said it made is there (one may be made and not yet
    // said when the signal comes).
    EXPECT_GE(finished.size(), static_cast<size_t>(stop.reported));
    for (const std::string& image : finished) {
      const std::string set = "Sky " + image.substr(image.find('_') + 1);
      EXPECT_TRUE(fs::is_directory(collection + "/" + set)) << set << " was made, and is gone";
    }
    // The run's last words say what is in place and what is not, exactly
    // (a signal before the program is running ends it silently).
    const std::vector<std::string> said = OutputLines(ReadFile(errors));
    if (stop.signal != SIGKILL && (stop.reported > 0 || !said.empty())) {
      ASSERT_FALSE(said.empty());
      const int left = kImages - sets;
      EXPECT_EQ(said.back(), "ibl-make: interrupted: made " + std::to_string(sets) + " of " +
                                 std::to_string(kImages) + " sets in " + collection + ", " +
                                 std::to_string(left) + (left == 1 ? " is" : " are") +
                                 " left (run again to finish)");
    }

    const auto r = Make(args + "--into " + collection);
    EXPECT_EQ(r.status, 0) << r.out;
    const std::string summary = sets == 0 ? "made 5 of 5 sets"
                                          : "made " + std::to_string(kImages - sets) + ", kept " +
                                                std::to_string(sets) + " of 5 sets";
    EXPECT_NE(r.out.find(summary), std::string::npos) << r.out;
    EXPECT_EQ(Entries(collection).size(), static_cast<size_t>(kImages));
    ExpectOnlyWholeSets(collection);
  }
}

TEST(IblMakeHostile, AFullDiskFailsEachImageOnItsOwnAndLeavesNothing) {
  ScratchDir dir;
  const std::string d = dir.str();
  ASSERT_TRUE(testing_support::WriteGradient(d + "/dawn.exr", 1024, 512));
  ASSERT_TRUE(testing_support::WriteGradient(d + "/dusk.exr", 1024, 512));
  const std::string images = d + "/dawn.exr " + d + "/dusk.exr";

  // The HDR files, through the test-only switch.
  for (const char* file : {"reflection.hdr", "environment.hdr"}) {
    SCOPED_TRACE(file);
    const std::string collection = d + "/" + file;
    const auto r =
        Make(images + " --into " + collection, std::string("IBL_MAKE_TEST_FAIL_WRITE=") + file);
    EXPECT_EQ(r.status, 1) << r.out;
    for (const char* image : {"/dawn.exr", "/dusk.exr"})
      EXPECT_EQ(LinesAbout(r.out, d + image),
                std::vector<std::string>{"ibl-make: " + d + image + ": " + file +
                                         " cannot be written: No space left on device"});
    EXPECT_EQ(Entries(collection), std::vector<std::string>{});
  }

  // A disk that is really full: a small file system of its own, where the
  // JPEG library meets it first (the HDR files are made tiny).
  dir.MakeDir("disk");
  const auto r = RunCommand("unshare -rm sh -c 'mount -t tmpfs -o size=16k tmpfs " + d +
                            "/disk && echo mounted && " + std::string(IBL_MAKE) + " " + images +
                            " --jobs 1 --reflection-width 16 --environment-width 8 --into " + d +
                            "/disk/c; echo status $?; ls -A " + d + "/disk; echo listed'");
  if (r.out.find("mounted") == std::string::npos) {
    // A build machine must run it: there a skip would hide it.
    if (std::getenv("CI")) FAIL() << "CI cannot mount a small file system: " << r.out;
    std::printf("skipped: this machine lets no test mount a small file system (%s)\n",
                r.out.c_str());
    GTEST_SKIP();
  }
  EXPECT_NE(r.out.find("status 1\n"), std::string::npos) << r.out;
  for (const char* image : {"/dawn.exr", "/dusk.exr"}) {
    const std::vector<std::string> lines = LinesAbout(r.out, d + image);
    ASSERT_EQ(lines.size(), 1u) << r.out;
    EXPECT_NE(lines[0].find(".jpg cannot be written: No space left on device"), std::string::npos)
        << lines[0];
  }
  EXPECT_NE(r.out.find("Making sets: 2 of 2"), std::string::npos) << r.out;
  // Nothing is left on the full disk, not even the collection folder the
  // run made.
  EXPECT_NE(r.out.find("status 1\nlisted\n"), std::string::npos) << r.out;
}

}  // namespace
