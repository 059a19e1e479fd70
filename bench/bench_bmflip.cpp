// Sampling through the Bitmap Transform shader against sampling its child,
// the host's bitmap shader, directly at the same coordinates. The wrapper
// should cost little over the child ("Flip" within a few percent of "Direct").
#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

#include "c4d.h"
#include "runtime/host_control.h"
#include "shader/bmflip.h"
#include "test_images.h"
#include "test_paths.h"

namespace {

struct Scene {
  Shader* flip = nullptr;
  Shader* bitmap = nullptr;
  std::filesystem::path image = std::filesystem::temp_directory_path() / "elvora-bench-flip.png";
  Scene() {
    host::Options o;
    o.echoConsole = false;
    host::Start(o);
    // Kept static so the string, and the pointer to it handed to the host in the handle, outlive
    // this constructor.
    static std::string folder = ELVORA_PLUGIN_FOLDER;
    HostPluginHandle handle{kHostAbiVersion, 14034, folder.c_str()};
    c4d_main(kActionAttach, &handle, nullptr, nullptr);
    c4d_main(kActionMessage, reinterpret_cast<void*>(intptr_t{1}), nullptr, nullptr);
    RegisterBitmapFlip();
    // The 256 x 128 gradient is on disk before the bitmap shader's file parameter is set to its
    // path.
    testing_support::WriteGradient(image.string(), 256, 128);
    Material* m = Material::Alloc(kTypeStandardMaterial);
    GetActiveDocument()->InsertMaterial(m);
    flip = Shader::Alloc(1025517);
    flip->InsertUnder(m);
    bitmap = Shader::Alloc(kTypeBitmapShader);
    bitmap->InsertUnder(flip);
    bitmap->GetDataContainer()->SetFile(1000, FilePath(image.string()));
    flip->GetDataContainer()->SetLink(1000, bitmap->GetLink());
    flip->GetDataContainer()->SetBool(1010, true);
    // Render setup runs once, after both shaders are linked, so neither benchmark's timed loop
    // pays for it.
    flip->InitRender(RenderInit{GetActiveDocument()});
  }
};

// Built on first call only, so the host start and the shader setup stay outside every timed loop
// and both benchmarks sample the same two shaders.
Scene& TheScene() {
  static Scene scene;
  return scene;
}

// 1024 points spread over the unit square; for example, i = 3 gives (111 / 1000, 273 / 1000) =
// (0.111, 0.273). Both benchmarks sample the same list, so any difference in time comes from the
// wrapper.
std::vector<ChannelData> Coordinates() {
  std::vector<ChannelData> cds;
  for (int i = 0; i < 1024; ++i)
    cds.push_back(ChannelData{{(i * 37 % 1000) / 1000.0, (i * 91 % 1000) / 1000.0, 0}});
  return cds;
}

void Direct(benchmark::State& state) {
  Shader* s = TheScene().bitmap;
  auto cds = Coordinates();
  for (auto _ : state)
    for (auto& cd : cds) benchmark::DoNotOptimize(s->Sample(&cd));
  // Items are iterations times 1024, so the report reads as samples per second.
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(cds.size()));
}

// The same loop as Direct, but through the flip shader, which has the bitmap shader as its child.
void Flip(benchmark::State& state) {
  Shader* s = TheScene().flip;
  auto cds = Coordinates();
  for (auto _ : state)
    for (auto& cd : cds) benchmark::DoNotOptimize(s->Sample(&cd));
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(cds.size()));
}

BENCHMARK(Direct);
BENCHMARK(Flip);

}  // namespace

BENCHMARK_MAIN();
