// Images are taken in the order given, by as many workers as there are cores
// (or --jobs). Each image holds at most two float copies of itself in memory
// while it is made, so a worker waits until that much is free within the
// budget; an image larger than the whole budget is made alone.
#include "parallel_driver.h"

#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "make_set.h"
#include "source_image.h"

namespace ibl_make {
namespace {

namespace fs = std::filesystem;

struct Job {
  std::string path;
  SourceInfo info;
  std::string problem;  // set when the image cannot be made at all
};

bool ImageSuffix(const fs::path& p) {
  std::string s = p.extension().string();
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  static const std::set<std::string> kSuffixes = {".exr", ".hdr", ".tif", ".tiff",
                                                  ".pfm", ".png", ".jpg", ".jpeg"};
  return kSuffixes.count(s) > 0;
}

// The images of the command line: files as given, folders as the image files
// directly in them, sorted by name.
std::vector<Job> Jobs(const std::vector<std::string>& inputs) {
  std::vector<Job> jobs;
  for (const std::string& input : inputs) {
    std::error_code e;
    if (fs::is_directory(input, e)) {
      std::vector<std::string> found;
      for (const auto& entry : fs::directory_iterator(input, e))
        if (entry.is_regular_file(e) && ImageSuffix(entry.path()))
          found.push_back(entry.path().string());
      std::sort(found.begin(), found.end());
      if (found.empty())
        jobs.push_back({input, {}, e ? "cannot be read: " + e.message() : "holds no images"});
      for (const std::string& f : found) jobs.push_back({f, {}, ""});
    } else if (fs::exists(input, e)) {
      jobs.push_back({input, {}, ""});
    } else {
      jobs.push_back({input, {}, "no such file or folder"});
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
        budget_(o.memoryGiB > 0.0 ? o.memoryGiB * 1024.0 * 1024.0 * 1024.0 : FreeBytes()) {}

  int Run() {
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const size_t workers = std::min<size_t>(jobs_.size(), o_.jobs > 0 ? o_.jobs : cores);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < workers; ++i) threads.emplace_back([this] { Work(); });
    for (std::thread& t : threads) t.join();
    std::fprintf(stderr, "ibl-make: made %zu of %zu sets in %s\n", made_, jobs_.size(),
                 o_.into.c_str());
    return made_ == jobs_.size() ? 0 : 1;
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
        Reserve(cost);
        made = MakeSet(job.path, job.info, o_);
        Release(cost);
      } else {
        made.problem = job.problem;
      }
      Report(job, made);
    }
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

  void Report(const Job& job, const MadeSet& made) {
    std::lock_guard<std::mutex> lock(mutex_);
    ++done_;
    if (made.ok) ++made_;
    for (const std::string& w : made.warnings)
      std::fprintf(stderr, "ibl-make: %s: warning: %s\n", job.path.c_str(), w.c_str());
    if (!made.ok)
      std::fprintf(stderr, "ibl-make: %s: %s\n", job.path.c_str(), made.problem.c_str());
    std::printf("Making sets: %zu of %zu \u2014 %s\n", done_, jobs_.size(),
                fs::path(job.path).filename().c_str());
    std::fflush(stdout);
  }

  const Options& o_;
  std::vector<Job> jobs_;
  const double budget_;
  std::mutex mutex_;
  std::condition_variable room_;
  size_t next_ = 0, done_ = 0, made_ = 0;
  double inFlight_ = 0.0;
};

// Two images of one run that would give one set name: the later is refused.
void RefuseSameNames(std::vector<Job>& jobs, const Options& o) {
  std::set<std::string> names;
  for (Job& job : jobs)
    if (job.problem.empty() && !names.insert(SetNameFor(job.path, o)).second)
      job.problem = "gives the set name \"" + SetNameFor(job.path, o) +
                    "\", which an earlier image of this run already gives";
}

}  // namespace

int MakeAll(const Options& o) {
  std::error_code e;
  fs::create_directories(o.into, e);
  if (!fs::is_directory(o.into, e)) {
    std::fprintf(stderr, "ibl-make: the collection folder %s cannot be made\n", o.into.c_str());
    return 1;
  }
  std::vector<Job> jobs = Jobs(o.inputs);
  RefuseSameNames(jobs, o);
  return Driver(o, std::move(jobs)).Run();
}

}  // namespace ibl_make
