// Memory that runs out while a source image is read by two readers at once
// ends the read with std::bad_alloc (ibl-make reports it as the image's
// problem), whichever reader meets it, and never leaves the other waiting.
// A header that declares tiles of gigabytes is refused before anything as
// large is asked for.
//
// This program has its own allocator: when armed, a large allocation on any
// thread but the test's own fails, as it does when the second reader's
// buffers no longer fit; it keeps the largest size asked for, and refuses
// any beyond a ceiling.
#include <OpenImageIO/imageio.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "hdr_picture.h"
#include "source_image.h"

namespace {

std::atomic<bool> failLargeOffTheTestThread{false};
std::thread::id testThread;
// Larger than any bookkeeping, smaller than a band of rows being converted.
constexpr size_t kLarge = 256 * 1024;

std::atomic<size_t> largestAsked{0};
std::atomic<size_t> ceiling{SIZE_MAX};

void* Allocate(size_t size) {
  for (size_t largest = largestAsked; size > largest;)
    if (largestAsked.compare_exchange_weak(largest, size)) break;
  if (size > ceiling) throw std::bad_alloc();
  if (failLargeOffTheTestThread && size >= kLarge && std::this_thread::get_id() != testThread)
    throw std::bad_alloc();
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(size_t size) {
  return Allocate(size);
}
void* operator new[](size_t size) {
  return Allocate(size);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, size_t) noexcept {
  std::free(p);
}

namespace {

namespace fs = std::filesystem;

struct Heard final : ibl_make::RowsListener {
  int ends = 0;
  void RowsRead(int) override {}
  void NoMoreRows() override { ++ends; }
};

TEST(ReadSourceOutOfMemory, TheSecondReadersFailureEndsTheReadInsteadOfWaitingForever) {
  const fs::path folder =
      fs::temp_directory_path() / ("elvora-source-memory-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  // Tall enough for two readers; stored as halves, so each band read is
  // converted through a buffer the size of the band.
  const int w = 1024, h = 512;
  const std::string path = (folder / "two_readers.exr").string();
  {
    const std::vector<float> rgb(static_cast<size_t>(w) * h * 3, 0.5f);
    auto out = OIIO::ImageOutput::create(path);
    ASSERT_TRUE(out);
    ASSERT_TRUE(out->open(path, OIIO::ImageSpec(w, h, 3, OIIO::TypeDesc::HALF)));
    ASSERT_TRUE(out->write_image(OIIO::TypeDesc::FLOAT, rgb.data()));
    ASSERT_TRUE(out->close());
  }

  testThread = std::this_thread::get_id();
  // The read runs on a thread of its own only so that a read that never
  // ends fails the test instead of hanging it; the allocator spares it.
  auto read = std::async(std::launch::async, [&] {
    testThread = std::this_thread::get_id();
    failLargeOffTheTestThread = true;
    Heard heard;
    latlong::Picture picture;
    double exposure = 0.0;
    std::string why;
    bool threw = false;
    try {
      ibl_make::ReadSource(path, &picture, &exposure, &why, &heard);
    } catch (const std::bad_alloc&) {
      threw = true;
    }
    failLargeOffTheTestThread = false;
    return threw;
  });
  const bool ended = read.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
  if (!ended) {
    ADD_FAILURE() << "the read still waits for the lower half a minute later";
    std::_Exit(1);  // the waiting thread can never be joined
  }
  EXPECT_TRUE(read.get());
  fs::remove_all(folder);
}

// A 16 x 8 image whose header declares tiles of 6,514,960 x 16 pixels (the
// only tile is still the whole image, so the file is otherwise sound): a
// reader would hold 625 MB for one tile. Refused for its tiles before
// anything near that is asked for.
TEST(InspectSourceMemory, TilesOfGigabytesAreRefusedBeforeTheImageLibraryAsksForThem) {
  const fs::path folder =
      fs::temp_directory_path() / ("elvora-source-tiles-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  const std::string path = (folder / "huge_tiles.exr").string();
  {
    const std::vector<float> rgb(16 * 8 * 3, 0.5f);
    OIIO::ImageSpec spec(16, 8, 3, OIIO::TypeDesc::HALF);
    spec.tile_width = spec.tile_height = 16;
    auto out = OIIO::ImageOutput::create(path);
    ASSERT_TRUE(out && out->open(path, spec) &&
                out->write_image(OIIO::TypeDesc::FLOAT, rgb.data()) && out->close());
  }
  std::string bytes;
  {
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  const std::string tiles("tiles\0tiledesc\0", 15);
  const size_t at = bytes.find(tiles);
  ASSERT_NE(at, std::string::npos);
  const uint32_t width = 6514960;
  for (int k = 0; k < 4; ++k)
    bytes[at + tiles.size() + 4 + k] = static_cast<char>((width >> (8 * k)) & 0xff);
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;

  ibl_make::SourceInfo info;
  std::string why;
  largestAsked = 0;
  ceiling = size_t{64} << 20;
  bool refused = false;
  try {
    refused = !ibl_make::InspectSource(path, &info, &why);
  } catch (const std::bad_alloc&) {
    why = "bad_alloc";
  }
  ceiling = SIZE_MAX;
  EXPECT_TRUE(refused);
  EXPECT_EQ(why, "declares tiles of 6514960 x 16 pixels, larger than the image: it is damaged");
  EXPECT_LT(largestAsked, size_t{1} << 20) << "bytes asked for at once";
  fs::remove_all(folder);
}

}  // namespace
