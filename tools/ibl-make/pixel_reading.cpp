// Bands go straight into place: the image library then needs no buffer of
// its own as large as the image. A tiled file is read a row of tiles at a
// time. A decoder leaves the cores idle between bands, so each band is
// cleaned on a thread of its own while the next is read, and an OpenEXR
// file, whose bands can be read in any order, has its lower half decoded by
// a second reader at the same time. Bands are still cleaned in order from
// the top, so the exposure's sum is the same to the last bit.
#include "pixel_reading.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>

namespace ibl_make {
namespace {

constexpr int kRowsPerRead = 64;

std::string FirstLine(std::string text) {
  const size_t end = text.find('\n');
  if (end != std::string::npos) text.resize(end);
  return text;
}

// Reads rows `y` to `end` of the colour channels into place: red, green and
// blue at once, or the grey channel into red and then copied to the others.
bool ReadBand(OIIO::ImageInput& in, const ColourChannels& colour, latlong::Picture* p, int y,
              int end) {
  const OIIO::ImageSpec& spec = in.spec();
  const int first = colour.first, last = first + (colour.grey ? 1 : 3);
  const OIIO::stride_t pixel = 3 * sizeof(float), row = pixel * p->w;
  const bool read =
      spec.tile_width > 0
          ? in.read_tiles(0, 0, spec.x, spec.x + spec.width, spec.y + y, spec.y + end, spec.z,
                          spec.z + 1, first, last, OIIO::TypeDesc::FLOAT, p->At(0, y), pixel, row)
          : in.read_scanlines(0, 0, spec.y + y, spec.y + end, spec.z, first, last,
                              OIIO::TypeDesc::FLOAT, p->At(0, y), pixel, row);
  if (read && colour.grey) {
    float* v = p->At(0, y);
    for (const float* stop = v + static_cast<size_t>(end - y) * p->w * 3; v < stop; v += 3)
      v[1] = v[2] = v[0];
  }
  return read;
}

// How far the second reader has come down the lower half.
class LowerHalf {
 public:
  void Reached(int rows) {
    {
      std::lock_guard<std::mutex> hold(lock_);
      rows_ = rows;
    }
    changed_.notify_all();
  }
  void Stopped() {
    {
      std::lock_guard<std::mutex> hold(lock_);
      stopped_ = true;
    }
    changed_.notify_all();
  }
  // Waits until the rows above `rows` are read; false when they never will be.
  bool WaitFor(int rows) {
    std::unique_lock<std::mutex> hold(lock_);
    changed_.wait(hold, [&] { return rows_ >= rows || stopped_; });
    return rows_ >= rows;
  }

 private:
  std::mutex lock_;
  std::condition_variable changed_;
  int rows_ = 0;
  bool stopped_ = false;
};

}  // namespace

std::vector<std::string> ChannelNames(const OIIO::ImageSpec& spec) {
  std::vector<std::string> names;
  for (int c = 0; c < spec.nchannels; ++c) names.emplace_back(spec.channel_name(c));
  return names;
}

std::unique_ptr<OIIO::ImageInput> OpenForReading(const std::string& path) {
  // Each reader decodes on its own thread: OpenEXR's pool would only add
  // hand-offs, and line buffers for each of its threads to each reader
  // (about 5 MB a reader at 4096 pixels across).
  static const bool ownThreads = OIIO::attribute("exr_threads", -1);
  (void)ownThreads;
  return OIIO::ImageInput::open(path);
}

void Cleaning::Clean(float* v, size_t count) {
  for (float* end = v + count; v < end; ++v) {
    if (std::isinf(*v) && *v > 0.0f) ++infinite;
    if (!std::isnan(*v)) ++numbers;
    if (!(std::isfinite(*v) && *v > 0.0f)) *v = 0.0f;
  }
}

bool ReadPixels(const std::string& path, OIIO::ImageInput& in, const ColourChannels& colour,
                latlong::Picture* p, Cleaning* cleaning, latlong::LogAverage* average,
                RowsListener* listener, std::string* detail) {
  const OIIO::ImageSpec& spec = in.spec();
  const int tileHeight = spec.tile_width > 0 ? std::max(1, spec.tile_height) : 0;
  const int band =
      tileHeight > 0 ? tileHeight * std::max(1, kRowsPerRead / tileHeight) : kRowsPerRead;

  std::unique_ptr<OIIO::ImageInput> second;
  int split = p->h;
  if (std::string(in.format_name()) == "openexr" && p->h >= 4 * band) {
    second = OpenForReading(path);
    if (second && second->spec().width == spec.width && second->spec().height == spec.height)
      split = p->h / 2 / band * band;
    else
      second.reset();
  }
  // Declared before the thread that uses them, so they outlive it also when
  // an exception leaves early.
  LowerHalf lower;
  std::atomic<bool> stop{false};
  // The image library keeps a reader's errors for the thread that met them:
  // the second reader's reason is taken on its own thread.
  std::string lowerWhy;
  std::future<bool> lowerRead;
  if (second)
    lowerRead = std::async(std::launch::async, [&] {
      // The rows below are waited for until this thread ends, however it ends.
      struct Ended {
        LowerHalf& lower;
        ~Ended() { lower.Stopped(); }
      } ended{lower};
      bool ok = true;
      for (int y = split; ok && y < p->h; y += band) {
        const int end = std::min(p->h, y + band);
        ok = !stop && ReadBand(*second, colour, p, y, end);
        if (ok) lower.Reached(end);
      }
      if (second->has_error()) {
        ok = false;
        lowerWhy = FirstLine(second->geterror());
      }
      return ok;
    });

  std::future<void> previous;  // the band above, being cleaned
  const auto clean = [&](int y, int end) {
    if (previous.valid()) previous.get();
    previous = std::async(std::launch::async, [=] {
      const size_t pixels = static_cast<size_t>(end - y) * static_cast<size_t>(p->w);
      cleaning->Clean(p->At(0, y), pixels * 3);
      average->Add(p->At(0, y), pixels);
      if (listener) listener->RowsRead(end);
    });
  };
  bool ok = true;
  for (int y = 0; ok && y < split; y += band) {
    const int end = std::min(split, y + band);
    ok = ReadBand(in, colour, p, y, end);
    if (ok) clean(y, end);
  }
  if (!ok) stop = true;
  for (int y = split; ok && y < p->h; y += band) {
    const int end = std::min(p->h, y + band);
    ok = lower.WaitFor(end);
    if (ok) clean(y, end);
  }
  if (previous.valid()) previous.get();
  stop = true;
  const bool lowerOk = !lowerRead.valid() || lowerRead.get();
  ok = ok && lowerOk && !in.has_error();
  if (!ok) {
    *detail = FirstLine(in.geterror());
    if (detail->empty()) *detail = lowerWhy;
  }
  return ok;
}

}  // namespace ibl_make
