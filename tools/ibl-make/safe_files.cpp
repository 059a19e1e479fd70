#include "safe_files.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace ibl_make {
namespace {

namespace fs = std::filesystem;

// Temporary names are unique within the process and across processes.
std::string UniqueSuffix() {
  static std::atomic<unsigned> counter{0};
  return std::to_string(getpid()) + "-" + std::to_string(counter++);
}

// The test-only write failure: part of the file is there, then the disk is full.
bool InjectedFailure(const std::string& name, const std::string& path, std::string* why) {
  const char* failing = std::getenv("IBL_MAKE_TEST_FAIL_WRITE");
  if (!failing || name != failing) return false;
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fputs("part of a file", f);
    std::fclose(f);
  }
  *why = std::strerror(ENOSPC);
  return true;
}

std::string ErrorText(const std::error_code& e) {
  return e.message();
}

}  // namespace

bool WriteSafely(const std::string& folder, const std::string& name,
                 const std::function<bool(const std::string& path, std::string* why)>& write,
                 std::string* why) {
  const std::string temporary = folder + "/." + name + ".partial-" + UniqueSuffix();
  std::string detail;
  bool ok = !InjectedFailure(name, temporary, &detail) && write(temporary, &detail);
  if (ok && std::rename(temporary.c_str(), (folder + "/" + name).c_str()) != 0) {
    detail = std::strerror(errno);
    ok = false;
  }
  if (!ok) {
    std::error_code ignored;
    fs::remove(temporary, ignored);
    *why = name + " cannot be written" + (detail.empty() ? "" : ": " + detail);
  }
  return ok;
}

SetFolder::SetFolder(std::string collection, std::string name)
    : collection_(std::move(collection)), name_(std::move(name)) {
  staging_ = collection_ + "/." + name_ + ".partial-" + UniqueSuffix();
}

SetFolder::~SetFolder() {
  if (!created_) return;
  std::error_code ignored;
  fs::remove_all(staging_, ignored);
}

bool SetFolder::Create(std::string* why) {
  std::error_code e;
  if (!fs::create_directory(staging_, e)) {
    *why =
        "the set folder cannot be made in " + collection_ + ": " + (e ? ErrorText(e) : "it exists");
    return false;
  }
  created_ = true;
  return true;
}

bool SetFolder::Commit(bool replace, std::string* why) {
  const std::string place = collection_ + "/" + name_;
  // Never onto an existing folder, even one made a moment ago by another run.
  if (renameat2(AT_FDCWD, staging_.c_str(), AT_FDCWD, place.c_str(), RENAME_NOREPLACE) == 0) {
    created_ = false;
    return true;
  }
  if (errno != EEXIST || !replace) {
    *why = errno == EEXIST
               ? "a set folder \"" + name_ + "\" is already in " + collection_ +
                     " (--force replaces it)"
               : "the set folder cannot be put in place: " + std::string(std::strerror(errno));
    return false;
  }
  // The old folder and the new one change places in one step; then the old one goes.
  if (renameat2(AT_FDCWD, staging_.c_str(), AT_FDCWD, place.c_str(), RENAME_EXCHANGE) != 0) {
    *why = "the set folder \"" + name_ + "\" cannot be replaced: " + std::strerror(errno);
    return false;
  }
  return true;  // the staging name now holds the old set, removed by the destructor
}

}  // namespace ibl_make
