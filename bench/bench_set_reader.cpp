// The set file reader against the floor of opening, reading and closing the
// same file. Compare "ReadPresetFile/typical" with "OpenReadClose/typical".
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "elvora.h"
#include "runtime/host_control.h"
#include "set_files.h"

namespace {

struct Files {
  std::filesystem::path folder;
  Files() {
    host::Options o;
    o.echoConsole = false;
    host::Start(o);
    folder = std::filesystem::temp_directory_path() / "elvora-bench-reader";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "typical.ibl", std::ios::binary)
        << bench_support::TypicalSetFile("Harbour");
    std::ofstream(folder / "full.ibl", std::ios::binary) << bench_support::FullSetFile("Harbour");
  }
  ~Files() { std::filesystem::remove_all(folder); }
};

const Files& SharedFiles() {
  static Files files;
  return files;
}

const char* FileName(int which) {
  return which == 0 ? "typical.ibl" : "full.ibl";
}

void OpenReadClose(benchmark::State& state) {
  const Files& f = SharedFiles();
  std::vector<char> buffer(kReadBufferSize);
  FilePath path =
      FilePath(f.folder.string()) + FilePath(FileName(static_cast<int>(state.range(0))));
  for (auto _ : state) {
    BaseFile* file = BaseFile::Alloc();
    file->Open(path);
    benchmark::DoNotOptimize(file->ReadBytes(buffer.data(), kReadBufferSize));
    file->Close();
    BaseFile::Free(file);
  }
}

void ReadPresetFile(benchmark::State& state) {
  const Files& f = SharedFiles();
  std::vector<char> buffer(kReadBufferSize);
  ElvoraDialog dialog;
  dialog.presetArray = HostNewArray<PresetData>(1);
  dialog.presetCount = 1;
  FilePath folder(f.folder.string());
  FilePath name(FileName(static_cast<int>(state.range(0))));
  for (auto _ : state) {
    ReleaseSections(dialog.presetArray[0]);
    dialog.ResetPresetDefaults(0);
    benchmark::DoNotOptimize(dialog.ReadPresetFile(folder, name, 0, buffer.data()));
  }
}

void Typical(benchmark::internal::Benchmark* b) {
  b->Arg(0);
}
void Full(benchmark::internal::Benchmark* b) {
  b->Arg(1);
}

BENCHMARK(OpenReadClose)->Name("OpenReadClose/typical")->Apply(Typical);
BENCHMARK(ReadPresetFile)->Name("ReadPresetFile/typical")->Apply(Typical);
BENCHMARK(OpenReadClose)->Name("OpenReadClose/full")->Apply(Full);
BENCHMARK(ReadPresetFile)->Name("ReadPresetFile/full")->Apply(Full);

}  // namespace

BENCHMARK_MAIN();
