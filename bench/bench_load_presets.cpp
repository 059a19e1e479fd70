// Loading a collection of 10,000 sets with LoadPresets, against the floor of
// opening, reading and closing every set file of the same collection.
// Counters: sets per second, and the memory each loaded set keeps
// (bytes_per_set: the records and their blocks, from the host's count of
// live memory blocks, plus the record size itself).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "elvora.h"
#include "host_control.h"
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
      std::ofstream(folder / name / "set.ibl", std::ios::binary) << bench_support::TypicalSetFile(name);
    }
  }
};

const Collection& TheCollection() {
  static Collection c;
  return c;
}

void OpenReadCloseEverySet(benchmark::State& state) {
  const Collection& c = TheCollection();
  std::vector<char> buffer(kReadBufferSize);
  for (auto _ : state) {
    FolderBrowser outer;
    outer.Init(FilePath(c.folder.string()));
    int64_t bytes = 0;
    while (outer.GetNext()) {
      FilePath sub = FilePath(c.folder.string()) + outer.GetFilename();
      FolderBrowser inner;
      inner.Init(sub);
      while (inner.GetNext()) {
        if (!inner.GetFilename().CheckSuffix("ibl")) continue;
        BaseFile* f = BaseFile::Alloc();
        f->Open(sub + inner.GetFilename());
        bytes += f->ReadBytes(buffer.data(), kReadBufferSize);
        f->Close();
        BaseFile::Free(f);
        break;
      }
    }
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["sets_per_second"] = benchmark::Counter(kSets * double(state.iterations()), benchmark::Counter::kIsRate);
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
    const int64_t before = host::Live(host::Kind::Memory);
    dialog.LoadPresets(false);
    state.PauseTiming();
    bytesPerSet = double(host::Live(host::Kind::Memory) - before) / kSets;  // blocks: records and sections
    state.ResumeTiming();
  }
  if (dialog.presetCount != kSets) state.SkipWithError("not every set was loaded");
  state.counters["sets_per_second"] = benchmark::Counter(kSets * double(state.iterations()), benchmark::Counter::kIsRate);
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
