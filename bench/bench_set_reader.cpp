// The set file reader against the floor of opening, reading and closing the
// same file. Compare "ReadPresetFile/typical" with "OpenReadClose/typical".
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "runtime/host_control.h"
#include "set_files.h"
#include "sets/set_reader.h"

namespace {

// Starts the host quietly and writes both set files once, on first use through SharedFiles; every
// benchmark reads these same two files.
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
  // Removes the folder and both files when the static is destroyed at program exit.
  ~Files() { std::filesystem::remove_all(folder); }
};

const Files& SharedFiles() {
  static Files files;
  return files;
}

const char* FileName(int which) {
  return which == 0 ? "typical.ibl" : "full.ibl";
}

// The floor uses the host's own file calls: allocate, open, one read of up to kReadBufferSize
// bytes, close, free. range(0) picks the file: 0 is typical, 1 is full.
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

// A set read into a record of a list in host memory, as the manager reads
// its sets.
void ReadPresetFile(benchmark::State& state) {
  const Files& f = SharedFiles();
  std::vector<char> buffer(kReadBufferSize);
  std::vector<SetLine> lines;
  // A one-record list allocated in host memory, as the manager keeps its sets.
  PresetData* list = HostNewArray<PresetData>(1);
  FilePath folder(f.folder.string());
  FilePath name(FileName(static_cast<int>(state.range(0))));
  for (auto _ : state) {
    // Before each read, the previous read's sections are released and the record is reset to
    // defaults. Each iteration then starts from a fresh record, and memory from earlier reads does
    // not pile up.
    ReleaseSections(list[0]);
    ResetPresetDefaults(list[0]);
    benchmark::DoNotOptimize(ReadSetFile(folder, name, list[0], {buffer.data(), lines, true}));
  }
  // The list is freed once, after the last read.
  HostDeleteArray(list);
}

// These helpers pass argument 0 or 1, so the /typical and /full names given at registration match
// the file each run reads.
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
