// Reads small set files written on the fly into a one-record set list.
#pragma once

#include <string>
#include <vector>

#include "host_fixture.h"
#include "sets/set_reader.h"

namespace testing_support {

class ReaderTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    records_ = HostNewArray<PresetData>(1);
    buffer_.assign(kReadBufferSize, '\0');
  }
  void TearDown() override {
    FreeList();
    HostTest::TearDown();
  }
  // Writes `bytes` as set.ibl and reads it the way the collection loader does.
  int64_t Read(const std::string& bytes, bool sunFromLight = true) {
    scratch_.Write("set/set.ibl", bytes);
    return ReadExisting("set.ibl", sunFromLight);
  }
  int64_t ReadExisting(const std::string& name, bool sunFromLight = true) {
    return ReadSet(FilePath(scratch_.str() + "/set"), FilePath(name), record(),
                   {buffer_.data(), lines_, sunFromLight});
  }
  PresetData& record() { return records_[0]; }
  // Lets go of the list, as the manager does when it closes.
  void FreeList() { HostDeleteArray(records_); }

  PresetData* records_ = nullptr;  // in host memory, as the manager holds its sets
  std::vector<char> buffer_;
  std::vector<SetLine> lines_;
};

}  // namespace testing_support
