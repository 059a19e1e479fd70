#include "host_fixture.h"

#ifdef _WIN32
#include <process.h>
#define getpid _getpid
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <atomic>
#include <sstream>

namespace testing_support {

ScratchDir::ScratchDir() {
  static std::atomic<int> counter{0};
  // Process ids repeat (under wine every run of a program gets the same one),
  // and a folder a test made read-only may outlive its run: a new folder
  // never takes an old one's name.
  const std::string base =
      "elvora-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-";
  for (int attempt = 0;; ++attempt) {
    path_ = std::filesystem::temp_directory_path() / (base + std::to_string(attempt));
    if (std::filesystem::create_directories(path_)) break;
  }
}

ScratchDir::~ScratchDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::string ScratchDir::Write(const std::string& relative, const std::string& bytes) const {
  return Write(path_.string(), relative, bytes);
}

std::string ScratchDir::Write(const std::string& folder, const std::string& relative,
                              const std::string& bytes) {
  std::filesystem::path p = std::filesystem::path(folder) / relative;
  std::filesystem::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary);
  out << bytes;
  return p.generic_string();
}

std::string ScratchDir::MakeDir(const std::string& relative) const {
  std::filesystem::create_directories(path_ / relative);
  return (path_ / relative).generic_string();
}

std::string ScratchDir::MakePipe(const std::string& relative) const {
#ifdef _WIN32
  (void)relative;
  return "NUL";
#else
  const std::string pipe = (path_ / relative).string();
  EXPECT_EQ(::mkfifo(pipe.c_str(), 0600), 0) << pipe;
  return pipe;
#endif
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace testing_support
