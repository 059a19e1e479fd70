// Staging folders and temporary files are named ".NAME.partial-PID-N", so
// a later run can tell whose they were; while they exist they are listed
// here, for the signal thread to remove.
#include "safe_files.h"

#include "set_place.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <stdio.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>

namespace ibl_make {
namespace {

namespace fs = std::filesystem;

constexpr const char* kPartial = ".partial-";
constexpr const char* kBefore = ".before-ibl-make";

// What this run is building: removed when a signal ends it. Renames that
// put a set in place hold the lock, so a signal finds a set either whole in
// its place or still in its staging folder.
class InProgress {
 public:
  static InProgress& Get() {
    static InProgress list;
    return list;
  }
  std::mutex& Lock() { return mutex_; }
  bool Add(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stopping_) return false;
    paths_.insert(path);
    return true;
  }
  void Remove(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    paths_.erase(path);
  }
  void RemoveLocked(const std::string& path) { paths_.erase(path); }
  // A set is in place; called with the lock held.
  void CountPlacedLocked() { ++placed_; }
  size_t PlacedLocked() const { return placed_; }
  std::function<void(size_t)>& SayLocked() { return say_; }
  // Called with the lock held, the run about to end.
  void RemoveAll() {
    stopping_ = true;
    for (const std::string& path : paths_) {
      // A worker may add a file while its folder goes; a second pass takes it.
      std::error_code ignored;
      for (int pass = 0; pass < 3 && fs::exists(fs::symlink_status(path, ignored)); ++pass)
        fs::remove_all(path, ignored);
    }
  }

 private:
  std::mutex mutex_;
  std::set<std::string> paths_;
  bool stopping_ = false;
  size_t placed_ = 0;
  std::function<void(size_t)> say_;
};

// Temporary names are unique within the process and across processes.
std::string UniqueSuffix() {
  static std::atomic<unsigned> counter{0};
  return std::to_string(getpid()) + "-" + std::to_string(counter++);
}

// The process of a name ".X.partial-PID-N", or 0 when the name is not one.
long ProcessOf(const std::string& name) {
  const size_t at = name.rfind(kPartial);
  if (name.empty() || name[0] != '.' || at == std::string::npos) return 0;
  const char* first = name.data() + at + std::strlen(kPartial);
  const char* last = name.data() + name.size();
  long pid = 0;
  auto [end, ec] = std::from_chars(first, last, pid);
  if (ec != std::errc() || end == last || *end != '-' || pid <= 0) return 0;
  for (const char* c = end + 1; c < last; ++c)
    if (*c < '0' || *c > '9') return 0;
  return end + 1 < last ? pid : 0;
}

bool Running(long pid) {
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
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

// The name a set file `name` of `place` is kept under in `staging`, free in
// both, so no earlier one is replaced: NAME.before-ibl-make, else
// NAME.before-ibl-make-2, -3...
std::string BackupName(const std::string& place, const std::string& staging,
                       const std::string& name) {
  const auto taken = [&](const std::string& candidate) {
    std::error_code e;
    return fs::exists(fs::symlink_status(place + "/" + candidate, e)) ||
           fs::exists(fs::symlink_status(staging + "/" + candidate, e));
  };
  const std::string first = name + kBefore;
  std::string candidate = first;
  for (int n = 2; taken(candidate); ++n) candidate = first + "-" + std::to_string(n);
  return candidate;
}

// A folder held open, so its files can be named wherever it is moved.
class OpenFolder {
 public:
  explicit OpenFolder(const std::string& path)
      : fd_(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}
  ~OpenFolder() {
    if (fd_ >= 0) ::close(fd_);
  }
  OpenFolder(const OpenFolder&) = delete;
  OpenFolder& operator=(const OpenFolder&) = delete;
  int Fd() const { return fd_; }

 private:
  int fd_;
};

// `from` into `to` as hard links (no copy of a large file), or copied where
// the file system has none.
bool Keep(const std::string& from, const std::string& to, std::string* why) {
  std::error_code e;
  const auto options = fs::copy_options::recursive | fs::copy_options::copy_symlinks;
  fs::copy(from, to, options | fs::copy_options::create_hard_links, e);
  if (e) {
    fs::remove_all(to, e);
    fs::copy(from, to, options, e);
  }
  if (e) *why = e.message();
  return !e;
}

}  // namespace

void RemoveStagingOnSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&signals, s);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  std::thread([signals] {
    int signal = 0;
    if (sigwait(&signals, &signal) != 0) return;
    InProgress& list = InProgress::Get();
    list.Lock().lock();
    list.RemoveAll();
    if (list.SayLocked()) list.SayLocked()(list.PlacedLocked());
    // The signal then ends the process as it would have.
    std::signal(signal, SIG_DFL);
    sigset_t one;
    sigemptyset(&one);
    sigaddset(&one, signal);
    pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
    ::raise(signal);
    _exit(128 + signal);
  }).detach();
}

void SayWhenStopped(std::function<void(size_t setsInPlace)> say) {
  std::lock_guard<std::mutex> lock(InProgress::Get().Lock());
  InProgress::Get().SayLocked() = std::move(say);
}

void CountSetInPlace() {
  std::lock_guard<std::mutex> lock(InProgress::Get().Lock());
  InProgress::Get().CountPlacedLocked();
}

void RemoveLeftovers(const std::string& collection) {
  std::error_code e;
  for (const auto& entry : fs::directory_iterator(collection, e)) {
    const long pid = ProcessOf(entry.path().filename().string());
    if (pid > 0 && !Running(pid)) {
      std::error_code ignored;
      fs::remove_all(entry.path(), ignored);
    }
  }
}

bool WriteSafely(const std::string& folder, const std::string& name,
                 const std::function<bool(const std::string& path, std::string* why)>& write,
                 std::string* why, const std::string& shown) {
  const std::string& known = shown.empty() ? name : shown;
  const std::string temporary = folder + "/" + HiddenName(name, kPartial + UniqueSuffix());
  std::string detail;
  bool ok = InProgress::Get().Add(temporary);
  if (!ok) detail = "the run is stopping";
  ok = ok && !InjectedFailure(known, temporary, &detail) && write(temporary, &detail);
  if (ok && std::rename(temporary.c_str(), (folder + "/" + name).c_str()) != 0) {
    detail = std::strerror(errno);
    ok = false;
  }
  if (!ok) {
    std::error_code ignored;
    fs::remove(temporary, ignored);
    *why = known + " cannot be written" + (detail.empty() ? "" : ": " + detail);
  }
  InProgress::Get().Remove(temporary);
  return ok;
}

SetFolder::SetFolder(std::string collection, std::string name)
    : collection_(std::move(collection)), name_(std::move(name)) {
  staging_ = collection_ + "/" + HiddenName(name_, kPartial + UniqueSuffix());
}

SetFolder::~SetFolder() {
  if (!created_) return;
  std::error_code ignored;
  fs::remove_all(staging_, ignored);
  InProgress::Get().Remove(staging_);
}

bool SetFolder::Create(std::string* why) {
  std::error_code e;
  if (!InProgress::Get().Add(staging_)) {
    *why = "the run is stopping";
    return false;
  }
  if (!fs::create_directory(staging_, e)) {
    InProgress::Get().Remove(staging_);
    *why =
        "the set folder cannot be made in " + collection_ + ": " + (e ? e.message() : "it exists");
    return false;
  }
  created_ = true;
  return true;
}

bool SetFolder::KeepUsersFiles(const std::string& place, const std::string& setFile,
                               const std::function<bool(const std::string& path)>& isOwnSetFile,
                               std::vector<std::string>* notes, std::string* why) {
  std::error_code e;
  for (const auto& entry : fs::directory_iterator(place, e)) {
    const std::string name = entry.path().filename().string();
    std::string keptAs = name;
    std::error_code ignored;
    if (IsSetFileName(name)) {
      if (name == setFile && isOwnSetFile(entry.path().string())) continue;
      keptAs = BackupName(place, staging_, name);
    } else if (fs::exists(fs::symlink_status(staging_ + "/" + name, ignored))) {
      continue;  // made anew
    }
    std::string detail;
    if (!Keep(entry.path().string(), staging_ + "/" + keptAs, &detail)) {
      *why = "the set folder \"" + name_ + "\" is not replaced: your file " + name +
             " cannot be kept (" + detail + ")";
      return false;
    }
    if (keptAs != name)
      notes->push_back("your set file " + name + " in \"" + name_ + "\" is kept as " + keptAs);
  }
  if (e) *why = "the set folder \"" + name_ + "\" cannot be read: " + e.message();
  return !e;
}

bool SetFolder::Commit(const std::string& setFile, bool replace,
                       const std::function<bool(const std::string& path)>& isOwnSetFile,
                       std::vector<std::string>* notes, std::string* why, std::string* leftover,
                       bool* kept) {
  const std::string place = collection_ + "/" + name_;
  CollectionLock lock(collection_);
  const AtPlace at = SettlePlace(place, notes, why);
  if (!why->empty()) return false;
  if (at == AtPlace::kSet && !replace) {
    *kept = true;  // put there by another run meanwhile
    return true;
  }
  if (at == AtPlace::kNoFolder) {
    *why = "\"" + name_ + "\" in " + collection_ + " is not a folder: the set cannot be made there";
    return false;
  }
  // The set file is named in the folder this run built, wherever it is by
  // then; when that fails, what is in place decides.
  const OpenFolder built(staging_);
  const std::string unread = UnreadName(setFile);
  const auto nameTheSetFile = [&] {
    const bool named =
        built.Fd() >= 0
            ? renameat(built.Fd(), unread.c_str(), built.Fd(), setFile.c_str()) == 0
            : std::rename((place + "/" + unread).c_str(), (place + "/" + setFile).c_str()) == 0;
    const std::string detail = std::strerror(errno);
    std::error_code ignored;
    if (named || fs::is_regular_file(place + "/" + setFile, ignored)) return true;
    *why = "the set file cannot be named " + setFile + ": " + detail;
    return false;
  };

  if (at == AtPlace::kNothing) {
    std::lock_guard<std::mutex> guard(InProgress::Get().Lock());
    // Never onto an existing folder, even one another machine's run made.
    if (renameat2(AT_FDCWD, staging_.c_str(), AT_FDCWD, place.c_str(), RENAME_NOREPLACE) != 0) {
      *why = errno == EEXIST
                 ? "a set folder \"" + name_ + "\" is already in " + collection_ +
                       " (--force replaces it)"
                 : "the set folder cannot be put in place: " + std::string(std::strerror(errno));
      return false;
    }
    created_ = false;
    InProgress::Get().RemoveLocked(staging_);
    TestStop("placed");
    if (!nameTheSetFile()) return false;
    InProgress::Get().CountPlacedLocked();
    return true;
  }

  // A set replaced, or a folder that was no set made one: the user's files
  // come along first.
  if (!KeepUsersFiles(place, setFile, isOwnSetFile, notes, why)) return false;
  std::lock_guard<std::mutex> guard(InProgress::Get().Lock());
  // The old folder stops being a set before it leaves its place, so no
  // hidden folder is ever read as one; wherever a run stops from here on,
  // the next run finds a whole set in place once it gives the set files
  // there their names.
  std::vector<std::string> setAside;
  std::string detail;
  if (!SetSetFilesAside(place, &setAside, &detail)) {
    *why = "the set folder \"" + name_ + "\" cannot be replaced: " + detail;
    return false;
  }
  TestStop("aside");
  // The old folder and the new one change places in one step.
  if (renameat2(AT_FDCWD, staging_.c_str(), AT_FDCWD, place.c_str(), RENAME_EXCHANGE) != 0) {
    *why = "the set folder \"" + name_ + "\" cannot be replaced: " + std::strerror(errno);
    PutSetFilesBack(place, setAside);
    return false;
  }
  TestStop("placed");
  if (!nameTheSetFile()) {
    // The old set goes back, whole.
    if (renameat2(AT_FDCWD, staging_.c_str(), AT_FDCWD, place.c_str(), RENAME_EXCHANGE) == 0)
      PutSetFilesBack(place, setAside);
    return false;
  }
  if (at == AtPlace::kFolder)
    notes->push_back("the folder \"" + name_ +
                     "\" held no set file: the set is made in it and its other files are kept");
  InProgress::Get().CountPlacedLocked();
  std::error_code e;
  fs::remove_all(staging_, e);
  if (e) {
    // No longer a set; the next run removes it once this process is gone.
    *leftover = "the old set folder's files are left in " + staging_ +
                " and cannot be removed: " + e.message();
    return true;
  }
  created_ = false;
  InProgress::Get().RemoveLocked(staging_);
  return true;
}

}  // namespace ibl_make
