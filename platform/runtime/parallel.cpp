// Plug-in work spread over threads: one per core unless the options say
// otherwise, and only the caller's own while faults are injected.
#include "parallel.h"

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

#include "runtime_state.h"

namespace host::internal {
namespace {

// More threads than this gain nothing on the work plug-ins hand out.
constexpr int32_t kMostWorkers = 16;
// Indices a thread takes at a time: few enough to share the work evenly,
// enough that threads rarely meet at the counter.
constexpr int32_t kChunk = 16;

std::atomic<int32_t> g_workers{1};

}  // namespace

void ResetParallel(int32_t threads) {
  if (threads <= 0) threads = static_cast<int32_t>(std::thread::hardware_concurrency());
  g_workers = std::clamp(threads, 1, kMostWorkers);
}

}  // namespace host::internal

int32_t ParallelWorkerCount() {
  return host::internal::AnyFaultArmed() ? 1 : host::internal::g_workers.load();
}

void ParallelFor(int32_t count, int32_t workers, void* context,
                 void (*body)(void* context, int32_t index, int32_t worker)) {
  if (count <= 0 || !body) return;
  workers = std::min({ParallelWorkerCount(), std::max(workers, 1), count});
  if (workers == 1) {
    for (int32_t i = 0; i < count; ++i) body(context, i, 0);
    return;
  }
  std::atomic<int32_t> next{0};
  const auto run = [&](int32_t worker) {
    for (;;) {
      const int32_t from = next.fetch_add(host::internal::kChunk);
      if (from >= count) return;
      const int32_t to = std::min(count - from, host::internal::kChunk) + from;
      for (int32_t i = from; i < to; ++i) body(context, i, worker);
    }
  };
  std::vector<std::thread> threads;
  threads.reserve(static_cast<size_t>(workers - 1));
  for (int32_t w = 1; w < workers; ++w) {
    try {
      threads.emplace_back(run, w);
    } catch (const std::system_error&) {
      break;  // fewer threads do the same work
    }
  }
  run(0);
  for (std::thread& t : threads) t.join();
}
