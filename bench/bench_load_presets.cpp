// Loading a collection of 10,000 sets with LoadPresets, against the floor of
// opening, reading and closing every set file of the same collection.
// Counters: sets per second, and the memory each loaded set keeps
// (bytes_per_set: the records and their blocks, from the host's count of
// live memory blocks, plus the record size itself).
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstring>

#include <filesystem>
#include <fstream>
#include <vector>

#include "elvora.h"
#include "runtime/host_control.h"
#include "set_files.h"

namespace {

constexpr int kSets = 10000;

struct Collection {
  std::filesystem::path folder = std::filesystem::temp_directory_path() / "elvora-bench-collection";
  Collection() {
    host::Options o;
    o.echoConsole = false;
    host::Start(o);
    if (std::filesystem::exists(folder / "set09999" / "set.ibl")) return;
    std::filesystem::remove_all(folder);
    for (int i = 0; i < kSets; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "set%05d", i);
      std::filesystem::create_directories(folder / name);
      std::ofstream(folder / name / "set.ibl", std::ios::binary)
          << bench_support::TypicalSetFile(name);
    }
  }
};

const Collection& TheCollection() {
  static Collection c;
  return c;
}

// The floor in plain C calls: list the collection, list each set folder up to
// its first set file, and open, read and close that file.
void OpenReadCloseEverySet(benchmark::State& state) {
  const Collection& c = TheCollection();
  std::vector<char> buffer(kReadBufferSize);
  const std::string root = c.folder.string();
  for (auto _ : state) {
    int64_t bytes = 0;
    DIR* outer = ::opendir(root.c_str());
    while (dirent* e = outer ? ::readdir(outer) : nullptr) {
      if (e->d_name[0] == '.' || e->d_type != DT_DIR) continue;
      const std::string sub = root + "/" + e->d_name;
      DIR* inner = ::opendir(sub.c_str());
      while (dirent* f = inner ? ::readdir(inner) : nullptr) {
        const size_t n = std::strlen(f->d_name);
        if (f->d_type == DT_DIR || n < 4 || ::strcasecmp(f->d_name + n - 4, ".ibl") != 0) continue;
        const int fd = ::open((sub + "/" + f->d_name).c_str(), O_RDONLY);
        if (fd >= 0) {
          bytes += ::read(fd, buffer.data(), buffer.size());
          ::close(fd);
        }
        break;
      }
      if (inner) ::closedir(inner);
    }
    if (outer) ::closedir(outer);
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["sets_per_second"] =
      benchmark::Counter(kSets * double(state.iterations()), benchmark::Counter::kIsRate);
}

void LoadPresets(benchmark::State& state) {
  const Collection& c = TheCollection();
  ElvoraDialog dialog;
  dialog.collections = HostNewArray<CollectionEntry>(1);
  dialog.collections[0].folder = FilePath(c.folder.string());
  dialog.collectionCount = 1;
  dialog.currentCollection = 0;
  double bytesPerSet = 0;
  for (auto _ : state) {
    dialog.FreePresetArray();
    const int64_t before = host::Live(host::Resource::Memory);
    dialog.LoadPresets(false);
    state.PauseTiming();
    bytesPerSet = double(host::Live(host::Resource::Memory) - before) /
                  kSets;  // blocks: records and sections
    state.ResumeTiming();
  }
  if (dialog.presetCount != kSets) state.SkipWithError("not every set was loaded");
  state.counters["sets_per_second"] =
      benchmark::Counter(kSets * double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["record_bytes"] = sizeof(PresetData);
  state.counters["blocks_per_set"] = bytesPerSet;
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_rss_kb_per_set"] = double(usage.ru_maxrss) / kSets;
}

BENCHMARK(OpenReadCloseEverySet)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadPresets)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
