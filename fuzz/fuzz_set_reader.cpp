// Feeds arbitrary bytes to the set file reader's passes.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "elvora.h"
#include "host_control.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool started = [] {
    host::Options o;
    o.echoConsole = false;
    host::Start(o);
    return true;
  }();
  (void)started;
  std::vector<char> buffer(kReadBufferSize);
  size_t n = size < buffer.size() ? size : buffer.size();
  for (size_t i = 0; i < n; ++i) buffer[i] = static_cast<char>(data[i]);
  ElvoraDialog dialog;
  dialog.sunFromLight = size % 2 == 0;
  dialog.presetArray = HostNewArray<PresetData>(1);
  dialog.presetCount = 1;
  dialog.ResetPresetDefaults(0);
  dialog.ReadPresetBuffer(static_cast<int64_t>(n), 0, buffer.data());
  PresetData copy = dialog.presetArray[0];  // a filter's copy shares the blocks
  dialog.FreePresetArray();
  if (copy.lightCount > copy.lights.capacity()) __builtin_trap();  // counts never pass the block
  return 0;
}
