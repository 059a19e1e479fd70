// Plug-in work on the host's threads: every index once, each thread with a
// number of its own below what the caller prepared, and all on the caller's
// thread, in order, while faults are injected.
#include "parallel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "host_fixture.h"
#include "host_services.h"
#include "runtime/host_control.h"

namespace {

class Parallel : public testing_support::HostTest {
 protected:
  void StartWithThreads(int32_t threads) {
    host::Options options;
    options.threads = threads;
    StartHost(options);
  }
};

TEST_F(Parallel, EveryIndexOnceOnNoMoreThreadsThanPrepared) {
  StartWithThreads(4);
  EXPECT_EQ(ParallelWorkerCount(), 4);
  for (int32_t prepared : {1, 2, 4, 9}) {
    SCOPED_TRACE(prepared);
    std::vector<std::atomic<int>> calls(1000);
    std::atomic<int32_t> highestWorker{-1};
    auto body = [&](int32_t index, int32_t worker) {
      ++calls[static_cast<size_t>(index)];
      int32_t seen = highestWorker.load();
      while (worker > seen && !highestWorker.compare_exchange_weak(seen, worker)) {
      }
      if (index % 100 == 0) ConsolePrint("a line from any thread");
    };
    host::ClearConsoleLog();
    ParallelFor(1000, prepared, body);
    for (const auto& c : calls) ASSERT_EQ(c.load(), 1);
    EXPECT_LT(highestWorker.load(), prepared);
    EXPECT_EQ(host::ConsoleLog().size(), 10u);
  }
  int calls = 0;
  auto none = [&](int32_t, int32_t) { ++calls; };
  ParallelFor(0, 4, none);
  ParallelFor(-3, 4, none);
  EXPECT_EQ(calls, 0);
}

TEST_F(Parallel, InjectedFaultsKeepTheWorkOnTheCallersThreadInOrder) {
  StartWithThreads(4);
  host::FailNext(host::Resource::Document, 1, 5);
  EXPECT_EQ(ParallelWorkerCount(), 1);
  std::vector<int32_t> order;
  std::vector<std::thread::id> threads;
  auto body = [&](int32_t index, int32_t worker) {
    order.push_back(index);
    threads.push_back(std::this_thread::get_id());
    EXPECT_EQ(worker, 0);
  };
  ParallelFor(200, 4, body);
  ASSERT_EQ(order.size(), 200u);
  for (int32_t i = 0; i < 200; ++i) EXPECT_EQ(order[static_cast<size_t>(i)], i);
  for (const std::thread::id& id : threads) EXPECT_EQ(id, std::this_thread::get_id());
  host::ClearFaults();
  EXPECT_EQ(ParallelWorkerCount(), 4);
}

TEST_F(Parallel, ABodyThatThrowsEndsTheCallAndTheCallerGetsTheException) {
  StartWithThreads(4);
  // Whichever thread throws, the others stop taking work and the caller's
  // stack outlives every call.
  for (int32_t thrower : {0, 1}) {
    SCOPED_TRACE(thrower);
    std::atomic<int> calls{0};
    auto body = [&](int32_t index, int32_t worker) {
      ++calls;
      if ((worker == thrower || index == 5000) && index >= 16) throw std::runtime_error("full");
    };
    EXPECT_THROW(ParallelFor(100000, 4, body), std::runtime_error);
    EXPECT_LT(calls.load(), 100000);
  }
  // The pool is whole afterwards.
  std::atomic<int> after{0};
  auto count = [&](int32_t, int32_t) { ++after; };
  ParallelFor(1000, 4, count);
  EXPECT_EQ(after.load(), 1000);
}

TEST_F(Parallel, AParallelForInsideABodyRunsOnThatBodysThread) {
  StartWithThreads(4);
  std::vector<std::atomic<int>> calls(64 * 64);
  auto outer = [&](int32_t i, int32_t) {
    const std::thread::id self = std::this_thread::get_id();
    auto inner = [&](int32_t j, int32_t worker) {
      EXPECT_EQ(worker, 0);
      EXPECT_EQ(std::this_thread::get_id(), self);
      ++calls[static_cast<size_t>(i * 64 + j)];
    };
    ParallelFor(64, 4, inner);
  };
  ParallelFor(64, 4, outer);
  for (const auto& c : calls) ASSERT_EQ(c.load(), 1);
}

TEST_F(Parallel, WorkThatWaitsOnFilesRunsAsWideAsTheOptionsSay) {
  // Each case: --threads, --io-threads, then the widths the host gives.
  struct Case {
    int32_t threads, ioThreads, workers, ioWorkers;
  };
  for (const Case& c :
       {Case{4, 12, 4, 12}, Case{2, 0, 2, 32}, Case{4, 1, 4, 4}, Case{1, 1000, 1, 128}}) {
    SCOPED_TRACE(testing::Message() << c.threads << " " << c.ioThreads);
    host::Options options;
    options.threads = c.threads;
    options.ioThreads = c.ioThreads;
    StartHost(options);
    EXPECT_EQ(ParallelWorkerCount(), c.workers);
    EXPECT_EQ(ParallelIoWorkerCount(), c.ioWorkers);
  }
  // Work that waits runs on that many threads at once: each call waits for
  // all twelve to have started, which fewer threads would never reach.
  host::Options options;
  options.threads = 2;
  options.ioThreads = 12;
  StartHost(options);
  std::atomic<int32_t> arrived{0};
  std::atomic<bool> allMet{true};
  std::vector<std::atomic<int>> calls(12);
  auto wait = [&](int32_t index, int32_t worker) {
    EXPECT_LT(worker, 12);
    ++calls[static_cast<size_t>(index)];
    ++arrived;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (arrived.load() < 12)
      if (std::chrono::steady_clock::now() > giveUp) {
        allMet = false;
        return;
      }
  };
  ParallelFor(12, ParallelIoWorkerCount(), wait);
  EXPECT_TRUE(allMet.load()) << "fewer than twelve calls ran at once";
  for (const auto& c : calls) EXPECT_EQ(c.load(), 1);
  // While faults are injected it too runs on the caller's thread alone.
  host::FailNext(host::Resource::Document, 1, 5);
  EXPECT_EQ(ParallelIoWorkerCount(), 1);
  host::ClearFaults();
}

TEST_F(Parallel, OneThreadWhenTheOptionsSaySo) {
  StartWithThreads(1);
  EXPECT_EQ(ParallelWorkerCount(), 1);
  StartWithThreads(0);  // one per core
  EXPECT_GE(ParallelWorkerCount(), 1);
}

}  // namespace
