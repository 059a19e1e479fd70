// Sources are grown from their brightest pixel by a priority flood: pixels
// are taken brightest first among those touching the region, so the region
// after every pixel down to a level t is exactly the part of the image at or
// above t that is connected to the peak. Levels halve from the peak's; the
// source is the region at the last level that is still compact, so it takes
// in the glow around a lamp down to about the brightness of what surrounds
// it. A region that floods past the compact angle already at the first
// level is a broad bright area (a window, an overcast sky): its pixels stay
// in the environment image and no later source grows into them. Neighbours
// wrap around the seam and over the poles, so a source there is found whole.
#include "sources.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <queue>
#include <utility>

#include "sphere.h"

namespace ibl_make {
namespace {

using latlong::Direction;
using latlong::Picture;

// What a pixel belongs to: nothing yet, a broad bright area, a faint bump
// that is no source (later sources may take it in), or source k (k >= 1).
constexpr int32_t kFree = 0, kBroad = -1, kFaint = -2;

double Radians(double degrees) {
  return degrees * latlong::kPi / 180.0;
}

struct Region {
  int32_t label = 0;
  std::vector<size_t> pixels;
  Direction centre;
  double degrees = 0.0;  // from the centre to the farthest pixel
  std::array<double, 3> ring{0.0, 0.0, 0.0};
  Source source;
};

class Finder {
 public:
  explicit Finder(Picture& p) : p_(p), w_(p.w), h_(p.h) {
    const size_t n = static_cast<size_t>(w_) * h_;
    lum_.resize(n);
    label_.assign(n, kFree);
    queued_.assign(n, 0);
    omega_.resize(static_cast<size_t>(h_));
    for (int y = 0; y < h_; ++y) {
      omega_[static_cast<size_t>(y)] = latlong::PixelSolidAngle(y, w_, h_);
      for (int x = 0; x < w_; ++x) {
        const double l = latlong::Luminance(p.At(x, y));
        const size_t i = Index(x, y);
        lum_[i] = std::isfinite(l) && l > 0.0 ? l : 0.0;
        const double light = lum_[i] * omega_[static_cast<size_t>(y)];
        total_ += light;
        if (y < h_ / 2)
          for (size_t c = 0; c < 3; ++c)
            if (std::isfinite(p.At(x, y)[c]))
              upper_[c] += p.At(x, y)[c] * omega_[static_cast<size_t>(y)];
      }
    }
  }

  double Total() const { return total_; }
  // The light of the upper half of the sphere, per colour component.
  const std::array<double, 3>& Upper() const { return upper_; }

  // Every source of the image, measured, in the order found.
  std::vector<Region> Find() {
    std::vector<Region> found;
    if (!(total_ > 0.0)) return found;
    // A source worth a light holds kLeastShare of all the light within the
    // compact cap, so its peak is at least that light over the cap's solid
    // angle; and it stands out of the image's typical brightness.
    const double cap = 2.0 * latlong::kPi * (1.0 - std::cos(Radians(kCompactDegrees)));
    std::vector<double> sorted = lum_;
    auto middle = sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2);
    std::nth_element(sorted.begin(), middle, sorted.end());
    const double floor = std::max(kLeastShare * total_ / cap, kLeastContrast * *middle);
    std::vector<size_t> candidates;
    for (size_t i = 0; i < lum_.size(); ++i)
      if (lum_[i] >= floor && lum_[i] > 0.0) candidates.push_back(i);
    std::sort(candidates.begin(), candidates.end(),
              [&](size_t a, size_t b) { return lum_[a] != lum_[b] ? lum_[a] > lum_[b] : a < b; });
    for (const size_t peak : candidates) {
      if (label_[peak] != kFree) continue;
      Region region;
      if (!Grow(peak, &region.pixels)) continue;
      region.label = ++lastLabel_;
      for (const size_t i : region.pixels) label_[i] = region.label;
      Surround(region);
      region.source = Measure(region);
      double inside = 0.0, area = 0.0;
      for (const size_t i : region.pixels) {
        inside += lum_[i] * Omega(i);
        area += Omega(i);
      }
      const double ringLuminance =
          latlong::Luminance(region.ring[0], region.ring[1], region.ring[2]);
      if (region.source.share < kLeastShare || inside < kLeastContrast * ringLuminance * area) {
        for (const size_t i : region.pixels) label_[i] = kFaint;
        continue;
      }
      found.push_back(std::move(region));
    }
    MergeNested(found);
    return found;
  }

  // A lamp's bright core and the glow around it can be found apart, when a
  // darker seam parts them (a downscaled image's ringing around a sun): a
  // source whose centre lies within another's reach is one with it, as long
  // as the two stay compact together.
  void MergeNested(std::vector<Region>& found) {
    for (bool merged = true; merged;) {
      merged = false;
      for (size_t a = 0; a < found.size() && !merged; ++a)
        for (size_t b = a + 1; b < found.size() && !merged; ++b) {
          const double apart =
              std::acos(std::clamp(found[a].centre.Dot(found[b].centre), -1.0, 1.0)) * 180.0 /
              latlong::kPi;
          if (apart > std::max(found[a].degrees, found[b].degrees) + kRingDegrees) continue;
          Region both;
          both.pixels = found[a].pixels;
          both.pixels.insert(both.pixels.end(), found[b].pixels.begin(), found[b].pixels.end());
          both.label = found[a].label;
          for (const size_t i : found[b].pixels) label_[i] = both.label;
          Surround(both);
          if (both.degrees > kCompactDegrees + kRingDegrees) {
            for (const size_t i : found[b].pixels) label_[i] = found[b].label;
            continue;
          }
          both.source = Measure(both);
          found[a] = std::move(both);
          found.erase(found.begin() + static_cast<std::ptrdiff_t>(b));
          merged = true;
        }
    }
  }

  // The pixels within `degrees` of a place that are brighter than the ring
  // around them: the sun where the user puts it.
  Region At(const Place& place, double degrees) {
    Region region;
    region.centre = latlong::DirectionOf(place.u, place.v);
    region.degrees = degrees;
    Ring(region, nullptr);
    const double sky = latlong::Luminance(region.ring[0], region.ring[1], region.ring[2]);
    ForCap(region.centre, degrees, [&](size_t i, double) {
      if (lum_[i] > sky) region.pixels.push_back(i);
    });
    region.source = Measure(region);
    region.source.u = place.u;
    region.source.v = place.v;
    return region;
  }

  // The region's pixels take the colour of the ring around them.
  void TakeOut(const Region& region) {
    for (const size_t i : region.pixels) {
      float* p = &p_.rgb[i * 3];
      for (size_t c = 0; c < 3; ++c) p[c] = static_cast<float>(region.ring[c]);
    }
  }

 private:
  size_t Index(int x, int y) const { return static_cast<size_t>(y) * w_ + x; }
  int X(size_t i) const { return static_cast<int>(i % static_cast<size_t>(w_)); }
  int Y(size_t i) const { return static_cast<int>(i / static_cast<size_t>(w_)); }
  Direction DirectionAt(size_t i) const { return latlong::PixelDirection(X(i), Y(i), w_, h_); }
  double Omega(size_t i) const { return omega_[static_cast<size_t>(Y(i))]; }

  template <typename Visit>
  void Neighbours(size_t i, Visit visit) const {
    const int x = X(i), y = Y(i);
    visit(Index((x + 1) % w_, y));
    visit(Index((x + w_ - 1) % w_, y));
    const int across = (x + w_ / 2) % w_;  // over the pole
    visit(y > 0 ? Index(x, y - 1) : Index(across, 0));
    visit(y + 1 < h_ ? Index(x, y + 1) : Index(across, h_ - 1));
  }

  // Visits every pixel within `degrees` of `centre` with its cosine to it.
  template <typename Visit>
  void ForCap(const Direction& centre, double degrees, Visit visit) const {
    const double radius = Radians(degrees), cosRadius = std::cos(radius);
    const double theta = std::acos(std::clamp(centre.y, -1.0, 1.0));
    const int first =
        std::max(0, static_cast<int>(std::floor((theta - radius) / latlong::kPi * h_)));
    const int last =
        std::min(h_ - 1, static_cast<int>(std::ceil((theta + radius) / latlong::kPi * h_)));
    for (int y = first; y <= last; ++y)
      for (int x = 0; x < w_; ++x) {
        const double dot = latlong::PixelDirection(x, y, w_, h_).Dot(centre);
        if (dot >= cosRadius) visit(Index(x, y), dot);
      }
  }

  // Floods from `peak`; answers false when already its first level is not
  // compact (its pixels are then a broad area), else the region at the last
  // compact level.
  bool Grow(size_t peak, std::vector<size_t>* region) {
    ++flood_;
    using Entry = std::pair<double, size_t>;
    std::priority_queue<Entry> front;
    front.emplace(lum_[peak], peak);
    queued_[peak] = flood_;
    const Direction from = DirectionAt(peak);
    const double cosCompact = std::cos(Radians(kCompactDegrees));
    std::vector<size_t>& taken = *region;
    double level = lum_[peak] * 0.5;
    size_t complete = 0;
    bool anyLevel = false;
    for (;;) {
      if (front.empty()) {  // the whole image is one compact region
        complete = taken.size();
        anyLevel = true;
        break;
      }
      const auto [l, i] = front.top();
      if (l < level) {
        complete = taken.size();
        anyLevel = true;
        while (l < level && level > 0.0)
          level = level * 0.5 < lum_[peak] * 1e-12 ? 0.0 : level * 0.5;
      }
      // A brighter source or a broad area reached: not part of this one.
      if (label_[i] > 0 || label_[i] == kBroad || DirectionAt(i).Dot(from) < cosCompact) {
        break;
      }
      front.pop();
      taken.push_back(i);
      Neighbours(i, [&](size_t j) {
        if (queued_[j] == flood_) return;
        queued_[j] = flood_;
        front.emplace(lum_[j], j);
      });
    }
    if (!anyLevel) {
      for (const size_t i : taken) label_[i] = kBroad;
      label_[peak] = kBroad;
      return false;
    }
    taken.resize(complete);
    return !taken.empty();
  }

  // The mean colour of the pixels within the ring's angle of the region's
  // centre that belong to no source (`label` gives the region's own, or
  // nullptr when the region is a cap taken whole).
  void Ring(Region& region, const int32_t* label) {
    const double width = std::max(kRingDegrees, 2.0 * 180.0 / h_);
    std::array<double, 3> sum{0.0, 0.0, 0.0};
    double area = 0.0;
    const double cosInner = std::cos(Radians(region.degrees));
    ForCap(region.centre, region.degrees + width, [&](size_t i, double dot) {
      if (label_[i] > 0 || (label ? label_[i] == *label : dot >= cosInner)) return;
      const float* p = &p_.rgb[i * 3];
      for (size_t c = 0; c < 3; ++c) sum[c] += std::isfinite(p[c]) ? p[c] * Omega(i) : 0.0;
      area += Omega(i);
    });
    for (size_t c = 0; c < 3; ++c) region.ring[c] = area > 0.0 ? sum[c] / area : 0.0;
  }

  // The region's centre of light, its size and the ring around it.
  void Surround(Region& region) {
    const auto centreBy = [&](auto weight) {
      Direction sum;
      for (const size_t i : region.pixels) {
        const Direction d = DirectionAt(i);
        const double wgt = weight(i) * Omega(i);
        sum = {sum.x + d.x * wgt, sum.y + d.y * wgt, sum.z + d.z * wgt};
      }
      const double length = std::sqrt(sum.Dot(sum));
      if (length > 0.0) region.centre = {sum.x / length, sum.y / length, sum.z / length};
      double cosFarthest = 1.0;
      for (const size_t i : region.pixels)
        cosFarthest = std::min(cosFarthest, DirectionAt(i).Dot(region.centre));
      region.degrees = std::acos(std::clamp(cosFarthest, -1.0, 1.0)) * 180.0 / latlong::kPi;
    };
    region.centre = DirectionAt(region.pixels.front());
    centreBy([&](size_t i) { return lum_[i]; });
    Ring(region, &region.label);
    const double sky = latlong::Luminance(region.ring[0], region.ring[1], region.ring[2]);
    centreBy([&](size_t i) { return std::max(0.0, lum_[i] - sky); });
  }

  Source Measure(const Region& region) const {
    Source s;
    for (const size_t i : region.pixels) {
      const float* p = &p_.rgb[i * 3];
      for (size_t c = 0; c < 3; ++c) s.light[c] += (p[c] - region.ring[c]) * Omega(i);
    }
    latlong::PlaceOf(region.centre, &s.u, &s.v);
    s.degrees = region.degrees;
    s.share = total_ > 0.0 ? latlong::Luminance(s.light[0], s.light[1], s.light[2]) / total_ : 0.0;
    return s;
  }

  Picture& p_;
  int w_, h_;
  std::vector<double> lum_, omega_;
  std::vector<int32_t> label_;
  std::vector<uint32_t> queued_;  // the flood that last queued a pixel
  uint32_t flood_ = 0;
  int32_t lastLabel_ = 0;
  double total_ = 0.0;
  std::array<double, 3> upper_{0.0, 0.0, 0.0};
};

double LightOf(const Source& s) {
  return latlong::Luminance(s.light[0], s.light[1], s.light[2]);
}

}  // namespace

int SunAmong(const std::vector<Source>& sources, const std::array<double, 3>& sky) {
  if (sources.empty()) return -1;
  const Source& first = sources.front();
  const double light = LightOf(first);
  if (first.share < kSunLeastShare || first.v > kSunLowestV) return -1;
  if (sources.size() > 1 && light < kSunOverOthers * LightOf(sources[1])) return -1;
  // Outdoors by day: a sky of its own light, not reddened by lamps.
  if (latlong::Luminance(sky[0], sky[1], sky[2]) < kSunLeastSky * light) return -1;
  if (sky[2] < kSunSkyBlueOverRed * sky[0]) return -1;
  return 0;
}

FoundSources FindSources(Picture& picture, const SourceSearch& search, bool takeOut) {
  FoundSources out;
  Finder finder(picture);
  out.totalLight = finder.Total();
  std::vector<Region> regions = finder.Find();
  std::sort(regions.begin(), regions.end(),
            [](const Region& a, const Region& b) { return LightOf(a.source) > LightOf(b.source); });
  if (search.sunAt) {
    // The user's sun replaces every source it overlaps.
    Region sun = finder.At(*search.sunAt, kPlacedSunDegrees);
    std::vector<size_t> mine = sun.pixels;
    std::sort(mine.begin(), mine.end());
    std::erase_if(regions, [&](const Region& r) {
      return std::any_of(r.pixels.begin(), r.pixels.end(),
                         [&](size_t i) { return std::binary_search(mine.begin(), mine.end(), i); });
    });
    regions.insert(regions.begin(), std::move(sun));
  }
  // A sun the user places is kept whatever the most sources are.
  const size_t most = static_cast<size_t>(std::max(search.maxSources, search.sunAt ? 1 : 0));
  if (regions.size() > most) regions.resize(most);
  std::array<double, 3> sky = finder.Upper();
  for (const Region& r : regions) {
    out.sources.push_back(r.source);
    if (r.source.v < 0.5)
      for (size_t c = 0; c < 3; ++c) sky[c] -= r.source.light[c];
  }
  out.sun = search.sunAt ? 0 : search.noSun ? -1 : SunAmong(out.sources, sky);
  if (takeOut)
    for (const Region& r : regions) finder.TakeOut(r);
  return out;
}

}  // namespace ibl_make
