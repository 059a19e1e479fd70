// Images are taken in the order given, by as many workers as there are cores
// (or --jobs). Each image holds at most two float copies of itself in memory
// while it is made, so a worker waits until that much is free within the
// budget; an image larger than the whole budget is made alone.
#include "parallel_driver.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <new>
#include <set>
#include <thread>
#include <vector>

#include "library_lines.h"
#include "make_set.h"
#include "name_clashes.h"
#include "name_text.h"
#include "safe_files.h"
#include "set_place.h"
#include "source_image.h"

namespace ibl_make {
namespace {

namespace fs = std::filesystem;

struct Job {
  std::string path;
  std::string group;  // the folder it was found in below a folder given
  SourceInfo info;
  std::string problem;  // set when the image cannot be made at all
};

// How the image is named on its lines: its file's name, after its group.
std::string Shown(const Job& job) {
  return Printable((fs::path(job.group) / fs::path(job.path).filename()).string());
}

bool ImageSuffix(const fs::path& p) {
  std::string s = p.extension().string();
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  static const std::set<std::string> kSuffixes = {".exr", ".hdr", ".tif", ".tiff",
                                                  ".pfm", ".png", ".jpg", ".jpeg"};
  return kSuffixes.count(s) > 0;
}

// Why a file named as an image is none this tool opens, or empty when it
// is a regular file (or a link to one). A FIFO or a device would never end.
std::string NotAnImageFile(const std::string& path) {
  std::error_code e;
  const fs::file_status status = fs::status(path, e);
  if (e.value() == ELOOP) return "a link that points back at itself";
  if (fs::is_symlink(fs::symlink_status(path)) && !fs::exists(status))
    return "a link to a file that is not there";
  if (e) return "cannot be read: " + e.message();
  switch (status.type()) {
    case fs::file_type::regular:
      return "";
    case fs::file_type::fifo:
      return "is a pipe (FIFO), not an image file";
    case fs::file_type::character:
    case fs::file_type::block:
      return "is a device, not an image file";
    case fs::file_type::socket:
      return "is a socket, not an image file";
    default:
      return "is not a regular file";
  }
}

// A folder below a folder given that is no place for source images: a hidden
// one, the collection being made, or a set's own folder (it holds a set
// file), whose images are a set's and not sources.
bool PassedOver(const fs::path& folder, const std::string& collection) {
  std::error_code e;
  if (folder.filename().string()[0] == '.' || fs::equivalent(folder, collection, e)) return true;
  for (const auto& entry : fs::directory_iterator(folder, e))
    if (IsSetFileName(entry.path().filename().string())) return true;
  return false;
}

// The image files in `folder`, by name, then those in each folder below it,
// by the folders' names; `group` is the folder's path below the folder
// given. A folder that cannot be read is a job of its own with its reason.
// Links to folders are not followed, so no folder is visited twice.
void Gather(const fs::path& folder, const fs::path& group, const std::string& collection,
            std::vector<Job>* jobs) {
  std::error_code e;
  std::vector<fs::path> files, folders;
  for (fs::directory_iterator it(folder, e), end; !e && it != end; it.increment(e)) {
    std::error_code ignored;
    if (!it->is_symlink(ignored) && it->is_directory(ignored))
      folders.push_back(it->path());
    else if (it->is_regular_file(ignored) && ImageSuffix(it->path()))
      files.push_back(it->path());
  }
  if (e) {
    jobs->push_back({folder.string(), "", {}, "cannot be read: " + e.message()});
    return;
  }
  std::sort(files.begin(), files.end());
  std::sort(folders.begin(), folders.end());
  for (const fs::path& f : files) jobs->push_back({f.string(), group.string(), {}, ""});
  for (const fs::path& f : folders)
    if (!PassedOver(f, collection)) Gather(f, group / f.filename(), collection, jobs);
}

// The images of the command line: files as given, folders as the image files
// in them and in the folders below them. A path that is not there at all is
// a wrong command line: `missing` names it.
std::vector<Job> Jobs(const std::vector<std::string>& inputs, const std::string& collection,
                      std::string* missing) {
  std::vector<Job> jobs;
  for (const std::string& input : inputs) {
    std::error_code e;
    if (fs::is_directory(input, e)) {
      const size_t before = jobs.size();
      Gather(input, "", collection, &jobs);
      if (jobs.size() == before) jobs.push_back({input, "", {}, "holds no images"});
    } else if (fs::exists(fs::symlink_status(input, e))) {
      jobs.push_back({input, "", {}, NotAnImageFile(input)});
    } else if (missing->empty()) {
      *missing = input;
    }
  }
  return jobs;
}

double FreeBytes() {
  const long pages = sysconf(_SC_AVPHYS_PAGES), size = sysconf(_SC_PAGESIZE);
  return pages > 0 && size > 0 ? 0.8 * static_cast<double>(pages) * size : 1e9;
}

// The memory an image takes while it is made: two float copies.
double Cost(const SourceInfo& info) {
  return 2.0 * 3.0 * sizeof(float) * info.width * static_cast<double>(info.height);
}

class Driver {
 public:
  Driver(const Options& o, std::vector<Job> jobs)
      : o_(o),
        jobs_(std::move(jobs)),
        budget_(o.memoryGiB > 0.0 ? o.memoryGiB * 1024.0 * 1024.0 * 1024.0 : FreeBytes()) {
    SayWhenStopped([this](size_t setsInPlace) { SayStopped(setsInPlace); });
  }
  ~Driver() { SayWhenStopped({}); }
  Driver(const Driver&) = delete;
  Driver& operator=(const Driver&) = delete;

  int Run() {
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const size_t workers = std::min<size_t>(jobs_.size(), o_.jobs > 0 ? o_.jobs : cores);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < workers; ++i) threads.emplace_back([this] { Work(); });
    for (std::thread& t : threads) t.join();
    if (kept_ == 0)
      std::fprintf(stderr, "ibl-make: made %zu of %zu sets in %s\n", made_, jobs_.size(),
                   Printable(o_.into).c_str());
    else
      std::fprintf(stderr,
                   "ibl-make: made %zu, kept %zu of %zu sets in %s (--force replaces them)\n",
                   made_, kept_, jobs_.size(), Printable(o_.into).c_str());
    return failed_ == 0 ? 0 : 1;
  }

 private:
  void Work() {
    for (;;) {
      size_t index;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        if (next_ >= jobs_.size()) return;
        index = next_++;
      }
      Job& job = jobs_[index];
      MadeSet made;
      if (job.problem.empty() && InspectSource(job.path, &job.info, &job.problem)) {
        const double cost = Cost(job.info);
        if (cost > budget_) {
          made.problem = "needs " + GiB(cost) + " of memory to be made, more than the " +
                         GiB(budget_) + " this run may use (--memory)";
        } else {
          Reserve(cost);
          made = MakeSafely(job);
          Release(cost);
        }
      } else {
        made.problem = job.problem;
      }
      Report(job, made);
    }
  }

  // Memory that runs out is one image's problem, not the run's.
  MadeSet MakeSafely(const Job& job) {
    try {
      return MakeSet(job.path, job.group, job.info, o_);
    } catch (const std::bad_alloc&) {
      MadeSet made;
      made.problem = "there is not enough memory to make it";
      return made;
    }
  }

  static std::string GiB(double bytes) {
    char text[32];
    const double mib = bytes / (1024.0 * 1024.0);
    if (mib < 1024.0)
      std::snprintf(text, sizeof text, "%.1f MiB", mib);
    else
      std::snprintf(text, sizeof text, "%.1f GiB", mib / 1024.0);
    return text;
  }

  void Reserve(double cost) {
    std::unique_lock<std::mutex> lock(mutex_);
    room_.wait(lock, [&] { return inFlight_ == 0.0 || inFlight_ + cost <= budget_; });
    inFlight_ += cost;
  }

  void Release(double cost) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      inFlight_ -= cost;
      if (inFlight_ < 1.0) inFlight_ = 0.0;
    }
    room_.notify_all();
  }

  // The last line of a run a signal ends: the sets in place are whole, and
  // a run again keeps them and makes the rest.
  void SayStopped(size_t setsInPlace) {
    std::lock_guard<std::mutex> lock(mutex_);
    FinishLibraryLines();  // every line before this one is out
    const size_t left = jobs_.size() - std::min(jobs_.size(), setsInPlace + kept_);
    std::string done = "made " + std::to_string(setsInPlace);
    if (kept_ > 0) done += ", kept " + std::to_string(kept_);
    std::fprintf(stderr,
                 "ibl-make: interrupted: %s of %zu sets in %s, %zu %s left (run again to finish)\n",
                 done.c_str(), jobs_.size(), o_.into.c_str(), left, left == 1 ? "is" : "are");
    std::fflush(stderr);
  }

  void Report(const Job& job, const MadeSet& made) {
    std::lock_guard<std::mutex> lock(mutex_);
    ++done_;
    if (made.ok) ++made_;
    if (made.kept) ++kept_;
    if (!made.kept && (!made.ok || !made.problem.empty())) ++failed_;
    // What is said may name the user's files too: no name reaches the
    // terminal with its control characters.
    const std::string path = Printable(job.path), shown = Shown(job);
    // A bad image has its one line; its warnings would only add to it.
    for (const std::string& w : made.ok ? made.warnings : std::vector<std::string>{})
      std::fprintf(stderr, "ibl-make: %s: warning: %s\n", path.c_str(), Printable(w).c_str());
    for (const std::string& n : made.notes)
      std::fprintf(stderr, "ibl-make: %s: %s\n", path.c_str(), Printable(n).c_str());
    if (!made.problem.empty())
      std::fprintf(stderr, "ibl-make: %s: %s\n", path.c_str(), Printable(made.problem).c_str());
    std::printf("Making sets: %zu of %zu \u2014 %s%s\n", done_, jobs_.size(), shown.c_str(),
                made.kept ? " (kept)" : "");
    if (!made.found.empty()) std::printf("%s: %s\n", shown.c_str(), made.found.c_str());
    std::fflush(stdout);
  }

  const Options& o_;
  std::vector<Job> jobs_;
  const double budget_;
  std::mutex mutex_;
  std::condition_variable room_;
  size_t next_ = 0, done_ = 0, made_ = 0, kept_ = 0, failed_ = 0;
  double inFlight_ = 0.0;
};

// Two images of one run that would give one set name, or names that look
// alike, and sets already there that are not the image's: the later is
// refused.
void RefuseSameNames(std::vector<Job>& jobs, const Options& o) {
  SetNameClaims claims(o.into);
  for (Job& job : jobs)
    if (job.problem.empty())
      job.problem =
          claims.Claim(job.path, SetNameFor(job.path, job.group, o), o.force || o.imagesOnly);
}

// The folders of the collection's path that are not there yet, innermost
// first: what a run that makes no set takes away again.
std::vector<fs::path> Missing(const std::string& collection) {
  std::vector<fs::path> missing;
  std::error_code e;
  for (fs::path p = fs::path(collection).lexically_normal();
       !p.empty() && p != p.root_path() && !fs::exists(fs::symlink_status(p, e));
       p = p.parent_path())
    missing.push_back(p);
  return missing;
}

// The K-th of N parts: the images whose set name falls to it. Every machine
// computes the same split from the names alone, whatever else it was given.
bool InShard(const std::string& setName, int shard, int shards) {
  uint32_t h = 2166136261u;  // FNV-1a
  for (const unsigned char b : setName) h = (h ^ b) * 16777619u;
  return static_cast<int>(h % static_cast<uint32_t>(shards)) == shard - 1;
}

}  // namespace

int MakeAll(const Options& given) {
  Options o = given;
  std::string missing;
  std::vector<Job> jobs = Jobs(o.inputs, o.into, &missing);
  if (!missing.empty()) {
    std::fprintf(stderr, "ibl-make: %s: no such file or folder\n", Printable(missing).c_str());
    return 2;
  }
  if (!o.name.empty() && jobs.size() > 1) {
    std::fprintf(stderr, "ibl-make: --name names a single image's set, and %s holds %zu images\n",
                 Printable(o.inputs[0]).c_str(), jobs.size());
    return 2;
  }
  const std::vector<fs::path> made = Missing(o.into);
  std::error_code e;
  fs::create_directories(o.into, e);
  if (!fs::is_directory(o.into)) {
    std::error_code exists;
    const std::string why = fs::exists(o.into, exists) ? "a file of that name is there"
                            : e                        ? e.message()
                                                       : "it is not a folder";
    std::fprintf(stderr, "ibl-make: the collection folder %s cannot be made: %s\n",
                 Printable(o.into).c_str(), why.c_str());
    return 2;
  }
  DropLibraryLines();
  RemoveStagingOnSignals();
  // Beside other machines' shards a staging folder of a process not running
  // here may be one running there.
  if (o.shards == 1) RemoveLeftovers(o.into);
  RefuseSameNames(jobs, o);
  std::vector<Job> mine = jobs;
  if (o.shards > 1)
    std::erase_if(mine, [&](const Job& job) {
      return !InShard(SetNameFor(job.path, job.group, o), o.shard, o.shards);
    });
  Driver driver(o, std::move(mine));
  // Every shard exposes as the first image of all of them.
  if (o.sameExposure)
    for (const Job& job : jobs)
      if (job.problem.empty() && FirstExposure(job.path, &o.runExposure)) break;
  const int status = driver.Run();
  // A collection this run made and left empty goes again, with the folders
  // made for it (a folder that holds anything stays).
  for (const fs::path& folder : made)
    if (!fs::remove(folder, e)) break;
  FinishLibraryLines();
  return status;
}

}  // namespace ibl_make
