// A fresh in-process host for each test, and scratch folders.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "runtime/host_control.h"

namespace testing_support {

// A folder under the system's temporary folder, removed with the object.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  const std::filesystem::path& path() const { return path_; }
  // With '/' between folders on every system, as the host makes paths.
  std::string str() const { return path_.generic_string(); }
  // Writes `bytes` to `relative` (creating folders) and answers the full path.
  std::string Write(const std::string& relative, const std::string& bytes) const;
  // The same below any folder.
  static std::string Write(const std::string& folder, const std::string& relative,
                           const std::string& bytes);
  std::string MakeDir(const std::string& relative) const;
  // A name under which no file on a disk opens and reading could wait for
  // ever: a named pipe at `relative`, or on Windows (which has no pipes in
  // folders) the name of its NUL device.
  std::string MakePipe(const std::string& relative) const;

 private:
  std::filesystem::path path_;
};

std::string ReadFile(const std::string& path);

// Starts the host with the console kept quiet; shuts it down after the test.
class HostTest : public ::testing::Test {
 protected:
  void SetUp() override { StartHost(); }
  void TearDown() override { host::Shutdown(); }
  void StartHost(host::Options options = {}) {
    options.echoConsole = false;
    host::Start(options);
  }
  ScratchDir scratch_;
};

}  // namespace testing_support
