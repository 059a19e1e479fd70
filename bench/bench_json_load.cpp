// Loading documents and preferences against their size, beside the floor of
// the JSON library parsing the same text into a plain value. Linear loading
// shows as the same MB/s at every size. Compare "LoadDocument/30" with
// "PlainParse/30" (at most twice its time), and "StartWithPrefs/40000"
// (at most 0.2 s) with "StartWithPrefs/0".
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "json/json_parse.h"
#include "runtime/host_control.h"
#include "runtime/scene_json.h"
#include "scene.h"
#include "test_paths.h"

namespace {

constexpr int64_t kMB = 1 << 20;

// A null object as a saved scene holds it: placement, a few parameters of
// every type.
std::string ObjectText(int i) {
  const std::string n = std::to_string(i);
  return R"({"id": )" + std::to_string(i + 1) + R"(, "type": 5140, "name": "Object )" + n +
         R"(", "editorMode": "default", "renderMode": "default", "enabled": true,)"
         R"( "position": [)" +
         n +
         R"(.25, -12.5, 300.125], "rotation": [0.5, 0, -1.5707963267948966],)"
         R"( "scale": [1, 1, 1], "bits": 0, "parameters": {)"
         R"("1000": {"type": "int", "value": )" +
         n +
         R"(}, "1001": {"type": "double", "value": 0.123456789},)"
         R"( "1002": {"type": "vector", "value": [1, 0.5, 0.25]},)"
         R"( "1003": {"type": "string", "value": "a name for object )" +
         n +
         R"("}, "1004": {"type": "file", "value": "/sets/Harbour Dusk/background.hdr"},)"
         R"( "1005": {"type": "bool", "value": false}}, "tags": [], "children": []})";
}

// A document of flat objects, about `bytes` long.
std::string DocumentText(int64_t bytes) {
  std::string text = R"({"format": "c4dhost-document", "version": 1, "objects": [)";
  for (int i = 0; static_cast<int64_t>(text.size()) < bytes; ++i)
    text += (i ? ", " : "") + ObjectText(i);
  return text + R"(], "materials": [], "renderSettings": null})";
}

// Preferences with one plug-in holding `keys` whole numbers.
std::string PrefsText(int64_t keys) {
  std::string text = R"({"format": "c4dhost-preferences", "version": 1, "plugins": {"1025128": {)";
  for (int64_t k = 0; k < keys; ++k)
    text += (k ? ", \"" : "\"") + std::to_string(100000 + k) + R"(": {"type": "int", "value": )" +
            std::to_string(k) + "}";
  return text + "}}}";
}

// Preferences of about `bytes`: about 40 bytes a key.
std::string PrefsOfSize(int64_t bytes) {
  return PrefsText(bytes / 40);
}

const std::string& Cached(std::map<int64_t, std::string>& cache, int64_t key,
                          std::string (*make)(int64_t)) {
  auto it = cache.find(key);
  if (it == cache.end()) it = cache.emplace(key, make(key)).first;
  return it->second;
}

const std::string& DocumentOfSize(int64_t megabytes) {
  static std::map<int64_t, std::string> cache;
  return Cached(cache, megabytes * kMB, DocumentText);
}

void StartQuietHost(const std::string& prefsFile = "") {
  host::Options o;
  o.echoConsole = false;
  o.prefsFile = prefsFile;
  host::Start(o);
}

// The document loader: bounded parse, then every node and parameter built
// (freeing the document is not timed).
void LoadDocument(benchmark::State& state) {
  StartQuietHost();
  const std::string& text = DocumentOfSize(state.range(0));
  for (auto _ : state) {
    std::string error;
    Document* doc = nullptr;
    {
      nlohmann::json json = host::ParseBounded(text, &error);
      doc = host::DocumentFromFile(json, false, &error);
    }
    state.PauseTiming();
    if (!doc) state.SkipWithError(error.c_str());
    Document::Free(doc);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}

// The bounded parse alone.
void ParseBounded(benchmark::State& state) {
  const std::string& text = DocumentOfSize(state.range(0));
  for (auto _ : state) {
    std::string error;
    benchmark::DoNotOptimize(host::ParseBounded(text, &error));
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}

// The floor: the JSON library parsing the same text into a plain value.
void PlainParse(benchmark::State& state) {
  const std::string& text = DocumentOfSize(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::parse(text));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}

// The host reading a preferences file of about N MB as it starts.
void LoadPrefs(benchmark::State& state) {
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / "elvora-bench-prefs.json";
  const std::string text = PrefsOfSize(state.range(0) * kMB);
  std::ofstream(file, std::ios::binary) << text;
  for (auto _ : state) StartQuietHost(file.string());
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
  StartQuietHost();
  std::filesystem::remove(file);
}

// The whole host program starting with the plug-in and N preference keys,
// and ending (no script).
void StartWithPrefs(benchmark::State& state) {
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / "elvora-bench-start-prefs.json";
  std::ofstream(file, std::ios::binary) << PrefsText(state.range(0));
  const std::string command = std::string(C4DHOST) + " --plugins " + ELVORA_PLUGIN_FOLDER +
                              " --prefs " + file.string() + " >/dev/null 2>&1";
  for (auto _ : state)
    if (std::system(command.c_str()) != 0) state.SkipWithError("c4dhost failed");
  std::filesystem::remove(file);
}

}  // namespace

BENCHMARK(LoadDocument)->Arg(1)->Arg(4)->Arg(16)->Arg(30)->Unit(benchmark::kMillisecond);
BENCHMARK(ParseBounded)->Arg(1)->Arg(4)->Arg(16)->Arg(30)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainParse)->Arg(1)->Arg(4)->Arg(16)->Arg(30)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadPrefs)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(StartWithPrefs)->Arg(0)->Arg(40000)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
