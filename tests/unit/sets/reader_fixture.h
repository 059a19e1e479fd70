// Reads small set files written on the fly into a one-record set list.
#pragma once

#include <string>
#include <vector>

#include "elvora.h"
#include "host_fixture.h"

namespace testing_support {

class ReaderTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    dialog_.presetArray = HostNewArray<PresetData>(1);
    dialog_.presetCount = 1;
    buffer_.assign(kReadBufferSize, '\0');
  }
  void TearDown() override {
    dialog_.FreePresetArray();
    HostTest::TearDown();
  }
  // Writes `bytes` as set.ibl and reads it the way the collection loader does.
  int64_t Read(const std::string& bytes, bool sunFromLight = true) {
    scratch_.Write("set/set.ibl", bytes);
    return ReadExisting("set.ibl", sunFromLight);
  }
  int64_t ReadExisting(const std::string& name, bool sunFromLight = true) {
    dialog_.sunFromLight = sunFromLight;
    PresetData& r = dialog_.presetArray[0];
    r.setFolder = FilePath(scratch_.str() + "/set");
    r.iblFile = FilePath(name);
    dialog_.ResetPresetDefaults(0);
    return dialog_.ReadPresetFile(r.setFolder, r.iblFile, 0, buffer_.data());
  }
  PresetData& record() { return dialog_.presetArray[0]; }

  ElvoraDialog dialog_;
  std::vector<char> buffer_;
};

}  // namespace testing_support
