// The set file reader on a real file: the bytes are written to disk and read
// back through BaseFile, as a collection's set is.
#include <algorithm>
#include <vector>

#include "fuzz_support.h"
#include "sets/set_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool started = (fuzz::StartQuietHost(), true);
  (void)started;
  static const std::string folder = fuzz::ScratchDir() + "/set";
  fuzz::WriteFile(folder + "/fuzz.ibl", data, size);
  const fuzz::LiveCounts before = fuzz::LiveCounts::Now();
  {
    std::vector<char> buffer(kReadBufferSize);
    std::vector<SetLine> lines;
    PresetData* list = HostNewArray<PresetData>(1);  // in host memory, as the manager's list
    FUZZ_CHECK(list != nullptr);
    const int64_t read = ReadSet(FilePath(folder), FilePath("fuzz.ibl"), list[0],
                                 {buffer.data(), lines, size % 2 == 0});
    FUZZ_CHECK(read == static_cast<int64_t>(std::min<size_t>(size, kReadBufferSize)));
    PresetData copy = list[0];  // a filter's copy shares the blocks
    HostDeleteArray(list);
    // Counts never pass their blocks, and a block the copy holds outlives the list.
    FUZZ_CHECK(copy.lightCount <= copy.lights.capacity());
    FUZZ_CHECK(copy.lightCount >= 0 && copy.lightsmithCount == copy.lightsmiths.capacity());
    for (int32_t i = 0; i < copy.lightCount; ++i) (void)copy.lights[i].name.ToUtf8();
  }
  fuzz::FinishRun(before);
  return 0;
}
