// ibl-make as whole processes: one set from a 4096 x 2048 EXR against
// oiiotool reading the same EXR and writing only the background JPEG, with
// the peak memory of each above its libraries (the peak of the same command
// on a tiny image) against the decoded float image; and 40 images made on
// every core against the same 40 made one at a time.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "test_images.h"
#include "test_paths.h"

namespace {

namespace fs = std::filesystem;

const fs::path kFolder = fs::temp_directory_path() / "elvora-bench-ibl-make";

// A sky whose every pixel differs, with a sun, so no part of the work is skipped.
std::vector<float> Sky(int w, int h, double seed) {
  std::vector<float> rgb(static_cast<size_t>(w) * h * 3);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      float* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
      const double u = (x + 0.5) / w, v = (y + 0.5) / h;
      const double sun = std::hypot(u - 0.3 - seed * 0.01, v - 0.3) < 0.004 ? 5000.0 : 0.0;
      p[0] = static_cast<float>(0.2 + 0.1 * std::sin(40 * u) + sun);
      p[1] = static_cast<float>(0.3 + 0.1 * std::cos(30 * v) + sun);
      p[2] = static_cast<float>(0.6 * (1.0 - v) + 0.05 * std::sin(90 * u * v) + sun);
    }
  return rgb;
}

// A sky image of w x h in the benchmark's folder, written once.
std::string SkyImage(const char* name, int w, int h) {
  fs::create_directories(kFolder);
  const std::string p = (kFolder / name).string();
  if (!fs::exists(p)) testing_support::WriteTestImage(p, w, h, Sky(w, h, 0));
  return p;
}

const std::string& BigImage() {
  static const std::string path = SkyImage("big_sky.exr", 4096, 2048);
  return path;
}

// A 64 x 32 image: what a command takes for it is what its libraries take.
const std::string& TinyImage() {
  static const std::string path = SkyImage("tiny_sky.exr", 64, 32);
  return path;
}

const std::string& ManyImages() {
  static const std::string folder = [] {
    const fs::path f = kFolder / "many";
    fs::create_directories(f);
    for (int i = 0; i < 40; ++i) {
      const fs::path p = f / ("sky_" + std::to_string(i) + ".exr");
      if (!fs::exists(p)) testing_support::WriteTestImage(p.string(), 1024, 512, Sky(1024, 512, i));
    }
    return f.string();
  }();
  return folder;
}

// Runs a command line through the shell; answers its peak resident memory in MiB.
double Run(const std::string& command, benchmark::State& state) {
  const pid_t pid = fork();
  if (pid == 0) {
    execl("/bin/sh", "sh", "-c", (command + " >/dev/null 2>&1").c_str(), nullptr);
    _exit(127);
  }
  int status = 0;
  struct rusage usage {};
  wait4(pid, &status, 0, &usage);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError(command.c_str());
  return usage.ru_maxrss / 1024.0;
}

constexpr double kDecodedMiB = 4096.0 * 2048 * 3 * 4 / (1024 * 1024);

// The peak of `command` on the big image, and above its libraries against
// the decoded image; timed is the big image alone.
void PeakCounters(benchmark::State& state, double peak, double libraries) {
  state.counters["peak_MiB"] = peak;
  state.counters["libraries_MiB"] = libraries;
  state.counters["above_libraries_per_decoded"] = (peak - libraries) / kDecodedMiB;
}

std::string MakeSet(const std::string& image) {
  const std::string into = (kFolder / "one").string();
  fs::remove_all(into);
  return std::string(IBL_MAKE) + " " + image + " --into " + into;
}

void MakeOneBigSet(benchmark::State& state) {
  const std::string image = BigImage();
  double peak = 0;
  for (auto _ : state) peak = std::max(peak, Run(MakeSet(image), state));
  PeakCounters(state, peak, Run(MakeSet(TinyImage()), state));
}

std::string Oiiotool(const std::string& image) {
  return "oiiotool " + image + " -d uint8 -o " + (kFolder / "background.jpg").string();
}

void OiiotoolBackgroundOnly(benchmark::State& state) {
  const std::string image = BigImage();
  double peak = 0;
  for (auto _ : state) peak = std::max(peak, Run(Oiiotool(image), state));
  PeakCounters(state, peak, Run(Oiiotool(TinyImage()), state));
}

// Arg: images made at once (0: one per core).
void MakeFortySets(benchmark::State& state) {
  const std::string folder = ManyImages();
  const std::string into = (kFolder / "forty").string();
  const std::string jobs = state.range(0) > 0 ? " --jobs " + std::to_string(state.range(0)) : "";
  for (auto _ : state) {
    fs::remove_all(into);
    Run(std::string(IBL_MAKE) + " " + folder + " --into " + into + jobs, state);
  }
}

}  // namespace

BENCHMARK(MakeOneBigSet)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(OiiotoolBackgroundOnly)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(MakeFortySets)
    ->Arg(1)
    ->Arg(0)
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK_MAIN();
