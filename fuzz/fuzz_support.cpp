/*
 * Gives each fuzz target a quiet host, one temporary folder per process, input files written into
 * it, and a leak check by live host-object counts: FinishRun compares them with a LiveCounts::Now
 * snapshot taken before the input, and Fail aborts so libFuzzer or the replay reports the crash.
 */
#include "fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace fuzz {

void StartQuietHost(host::Options options) {
  options.echoConsole = false;
  host::Start(options);
}

const std::string& ScratchDir() {
  static const std::string dir = [] {
    std::string pattern = (fs::temp_directory_path() / "elvora-fuzz-XXXXXX").string();
    // mkdtemp replaces the trailing XXXXXX in place, so pattern becomes the made folder's name.
    if (!::mkdtemp(pattern.data())) Fail("mkdtemp", __FILE__, __LINE__);
    static std::string removed;  // atexit takes no argument
    removed = pattern;
    // The lambda runs once, so one removal is registered; errors are ignored at exit.
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(removed, ec);
    });
    return pattern;
  }();
  return dir;
}

void WriteFile(const std::string& path, const uint8_t* data, size_t size) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  // The stream's state after the write covers a failed open too.
  if (!out) Fail("cannot write the input file", __FILE__, __LINE__);
}

void EmptyScratchDir() {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(ScratchDir(), ec))
    fs::remove_all(entry.path(), ec);
}

LiveCounts LiveCounts::Now() {
  LiveCounts c;
  for (int k = 0; k < static_cast<int>(host::Resource::Count); ++k)
    c.count[k] = host::Live(static_cast<host::Resource>(k));
  return c;
}

void FinishRun(const LiveCounts& before) {
  host::ClearConsoleLog();
  LiveCounts now = LiveCounts::Now();
  for (int k = 0; k < static_cast<int>(host::Resource::Count); ++k) {
    // Any change fails, fewer objects as well as more.
    if (now.count[k] != before.count[k]) {
      std::fprintf(stderr, "fuzz: %lld live %s object(s) before, %lld after\n",
                   static_cast<long long>(before.count[k]),
                   host::ResourceName(static_cast<host::Resource>(k)),
                   static_cast<long long>(now.count[k]));
      Fail("nothing leaked", __FILE__, __LINE__);
    }
  }
}

void Fail(const char* what, const char* file, int line) {
  std::fprintf(stderr, "fuzz: check failed at %s:%d: %s\n", file, line, what);
  // abort skips the usual flushing at exit.
  std::fflush(stderr);
  std::abort();
}

}  // namespace fuzz
