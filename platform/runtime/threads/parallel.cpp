// Plug-in work spread over threads: one per core for work that computes, more
// for work that waits on files, as the options say, and only the caller's own
// while faults are injected.
#include "parallel.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "ground/service_hooks.h"
#include "threads/parallel_setup.h"

namespace {

// More threads than this gain nothing on the work plug-ins hand out.
constexpr int32_t kMostWorkers = 16;
// Work that waits on files: this many operations in flight hide the round
// trips of a network share (0.3 ms each) behind one another; on a local disk
// the extra threads sleep. Measured with bench/latency_preload.c on 10,000
// sets: 16 reached 80% of what 64 did, 32 reached 95%.
constexpr int32_t kDefaultIoWorkers = 32;
constexpr int32_t kMostIoWorkers = 128;
// Indices a thread takes at a time: few enough to share the work evenly,
// enough that threads rarely meet at the counter. A short job (a screenful
// of thumbnails on 32 threads) is handed out one index at a time, so every
// thread gets some.
constexpr int32_t kChunk = 16;
int32_t ChunkFor(int32_t count, int32_t workers) {
  return std::clamp(count / (workers * 4), 1, kChunk);
}

// True on a thread while it runs a job's calls: a ParallelFor made from
// inside a body runs on that thread alone.
thread_local bool t_inJob = false;

// One call's work: its indices are handed out a chunk at a time.
struct Job {
  int32_t count = 0;
  int32_t workers = 1;  // threads taking part, the caller's included
  void* context = nullptr;
  bool (*body)(void*, int32_t, int32_t) = nullptr;
  int32_t chunk = 1;
  std::atomic<int64_t> next{0};  // wide enough never to wrap past the count
  int32_t helpersWorking = 0;    // under the pool's mutex
  // A body that answers false ends the job: no more calls are made.
  std::atomic<bool> stopped{false};

  void Run(int32_t worker) {
    t_inJob = true;
    for (;;) {
      const int64_t from = next.fetch_add(chunk);
      if (from >= count) break;
      const int64_t to = std::min<int64_t>(from + chunk, count);
      for (int64_t i = from; i < to; ++i)
        if (!body(context, static_cast<int32_t>(i), worker)) {
          stopped = true;
          next = count;
          break;
        }
    }
    t_inJob = false;
  }
};

// Helper threads made once and kept: making a thread waits while the
// dynamic loader is at work (a library loading on another thread, such as
// the image library), and work handed out must not wait for that.
class Pool final {
 public:
  ~Pool() {
#ifdef _WIN32
    // Windows ends every other thread before it destroys a library's
    // statics at exit; joining one of them then would wait for ever.
    for (std::thread& t : threads_) t.detach();
#else
    Resize(0);
#endif
  }

  void Resize(int32_t helpers) {
    std::lock_guard<std::mutex> busy(busy_);
    if (static_cast<size_t>(helpers) == threads_.size()) return;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
    threads_.clear();
    stop_ = false;
    for (int32_t i = 0; i < helpers; ++i) {
      try {
        threads_.emplace_back([this, i] { Loop(i + 1); });
      } catch (const std::system_error&) {
        break;  // fewer helpers do the same work
      }
    }
  }

  // Runs the job with as many helpers as it may have; false when the pool
  // is at another thread's job, which the caller then runs alone.
  bool Run(Job& job) {
    std::unique_lock<std::mutex> busy(busy_, std::try_to_lock);
    if (!busy.owns_lock()) return false;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      job.workers = std::min<int32_t>(job.workers, static_cast<int32_t>(threads_.size()) + 1);
      job.helpersWorking = job.workers - 1;
      job_ = &job;
      ++generation_;
    }
    wake_.notify_all();
    job.Run(0);
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [&] { return job.helpersWorking == 0; });
    job_ = nullptr;
    return true;
  }

 private:
  void Loop(int32_t worker) {
    uint64_t seen = 0;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      wake_.wait(lock, [&] { return stop_ || generation_ != seen; });
      if (stop_) return;
      seen = generation_;
      Job* job = job_;
      if (!job || worker >= job->workers) continue;  // not needed this time
      lock.unlock();
      job->Run(worker);
      lock.lock();
      if (--job->helpersWorking == 0) done_.notify_all();
    }
  }

  std::mutex busy_;  // one job at a time
  std::mutex mutex_;
  std::condition_variable wake_, done_;
  std::vector<std::thread> threads_;
  Job* job_ = nullptr;
  uint64_t generation_ = 0;
  bool stop_ = false;
};

Pool g_pool;
std::atomic<int32_t> g_workers{1};
std::atomic<int32_t> g_ioWorkers{1};

}  // namespace

namespace host::internal {

void ResetParallel(int32_t threads, int32_t ioThreads) {
  if (threads <= 0) threads = static_cast<int32_t>(std::thread::hardware_concurrency());
  g_workers = std::clamp(threads, 1, kMostWorkers);
  // Never fewer than the computing work has: a wait on a file is work too.
  if (ioThreads <= 0) ioThreads = kDefaultIoWorkers;
  g_ioWorkers = std::clamp(ioThreads, g_workers.load(), kMostIoWorkers);
  g_pool.Resize(g_ioWorkers - 1);
}

}  // namespace host::internal

int32_t ParallelWorkerCount() {
  return host::internal::AnyFaultArmed() ? 1 : g_workers.load();
}

int32_t ParallelIoWorkerCount() {
  return host::internal::AnyFaultArmed() ? 1 : g_ioWorkers.load();
}

bool ParallelFor(int32_t count, int32_t workers, void* context,
                 bool (*body)(void* context, int32_t index, int32_t worker)) {
  if (count <= 0 || !body) return true;
  Job job;
  job.count = count;
  job.workers = std::min({ParallelIoWorkerCount(), std::max(workers, 1), count});
  job.context = context;
  job.body = body;
  // A call from inside a body runs on its own thread: the pool is busy with
  // the job around it.
  job.chunk = ChunkFor(count, job.workers);
  const bool nested = t_inJob;
  if (job.workers == 1 || nested || !g_pool.Run(job)) job.Run(0);
  t_inJob = nested;
  return !job.stopped;
}
