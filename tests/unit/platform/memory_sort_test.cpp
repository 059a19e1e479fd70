/*
 * Tests the host's memory blocks and arrays, their live counts and injected allocation faults, the
 * heap placement of large blocks on glibc Linux, and the sort helper measured against std::sort.
 * The fixtures share the host's per-resource live counters through HostTest. FailNext arms a
 * number of failures that the next allocations use up in order.
 */
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "host_fixture.h"
#include "host_memory.h"
#include "runtime/host_control.h"
#include "sort_search.h"

namespace {

using testing_support::HostTest;

class Memory : public HostTest {};

// alive is constructions minus destructions, so a test sees whether every array element was built
// and destroyed; the string member gives each element a real destructor.
struct Counted {
  static int alive;
  std::string text = "x";
  Counted() { ++alive; }
  ~Counted() { --alive; }
};
int Counted::alive = 0;

TEST_F(Memory, BlocksAreClearedAndCounted) {
  int64_t before = host::Live(host::Resource::Memory);
  auto* block = static_cast<unsigned char*>(HostAllocClear(64));
  ASSERT_NE(block, nullptr);
  for (int i = 0; i < 64; ++i) ASSERT_EQ(block[i], 0);
  // A block counts as one live Memory resource, whatever its size, and freeing null leaves the
  // count as it is.
  EXPECT_EQ(host::Live(host::Resource::Memory), before + 1);
  HostFree(block);
  HostFree(nullptr);
  EXPECT_EQ(host::Live(host::Resource::Memory), before);
}

TEST_F(Memory, ArraysKeepTheirCountAndDestroyEveryElement) {
  Counted* array = HostNewArray<Counted>(3);
  ASSERT_NE(array, nullptr);
  EXPECT_EQ(HostArrayCount(array), 3);
  EXPECT_EQ(Counted::alive, 3);
  HostDeleteArray(array);
  // HostDeleteArray takes the pointer by reference and sets it to null after destroying the
  // elements.
  EXPECT_EQ(array, nullptr);
  EXPECT_EQ(Counted::alive, 0);
  EXPECT_EQ(HostArrayCount<Counted>(nullptr), 0);
  EXPECT_EQ(HostNewArray<Counted>(0), nullptr);
  EXPECT_EQ(HostNewArray<Counted>(-1), nullptr);
  // This count times the element size is beyond any address space, so it must be refused rather
  // than allowed to wrap to a small allocation.
  EXPECT_EQ(HostNewArray<Counted>(INT64_MAX / 2), nullptr)
      << "an absurd count is refused, not wrapped";
}

TEST_F(Memory, InjectedFaultsAnswerNone) {
  host::FailNext(host::Resource::Memory, 2);
  // The two armed faults are used up by these two calls, whether single or array, so the third
  // allocation succeeds.
  EXPECT_EQ(HostNew<Counted>(), nullptr);
  EXPECT_EQ(HostNewArray<Counted>(4), nullptr);
  EXPECT_EQ(Counted::alive, 0);
  Counted* ok = HostNew<Counted>();
  ASSERT_NE(ok, nullptr);
  HostDelete(ok);
  EXPECT_EQ(ok, nullptr);
}

#if defined(__SANITIZE_ADDRESS__)
// Under AddressSanitizer the heap-placement test below is left out.
#define ELVORA_OWN_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ELVORA_OWN_ALLOCATOR 1
#endif
#endif

#if defined(__linux__) && defined(__GLIBC__) && !defined(ELVORA_OWN_ALLOCATOR)
// A load's blocks, a list of 10,000 records among them, come from the heap,
// where a stretch is reserved ahead and advised for 2 MiB pages.
TEST_F(Memory, BlocksOfALoadComeFromAHeapAdvisedForLargePages) {
  if (sizeof(void*) != 8) GTEST_SKIP() << "a 32-bit process has no address space to reserve";
  std::vector<char> records(size_t{10} << 20);  // beyond the usual 128 KiB of heap blocks
  const auto at = reinterpret_cast<uintptr_t>(records.data());
  struct Mapping {
    uintptr_t from = 0, to = 0;
    std::string name, flags;
  };
  std::vector<Mapping> mappings;
  std::ifstream smaps("/proc/self/smaps");
  for (std::string line; std::getline(smaps, line);) {
    uintptr_t a = 0, b = 0;
    char name[256] = {};
    // A header line reads "from-to perms offset dev inode name"; its first colon comes after a
    // space because the dev field holds one, while attribute lines such as "Rss:" put the colon
    // before any space.
    if (std::sscanf(line.c_str(), "%" SCNxPTR "-%" SCNxPTR " %*s %*s %*s %*s %255[^\n]", &a, &b,
                    name) >= 2 &&
        line.find(':') > line.find(' '))
      mappings.push_back({a, b, name, {}});
    else if (!mappings.empty() && line.rfind("VmFlags:", 0) == 0)
      mappings.back().flags = line + " ";
  }
  bool inHeap = false, advised = false;
  for (const Mapping& m : mappings) {
    if (m.name.find("[heap]") == std::string::npos) continue;
    inHeap = inHeap || (m.from <= at && at < m.to);
    // The trailing space added to the flags lets the last flag match " hg ", the mark of a stretch
    // advised for huge pages; only heap stretches of at least 256 MiB count.
    advised = advised ||
              (m.flags.find(" hg ") != std::string::npos && m.to - m.from >= uintptr_t{256} << 20);
  }
  EXPECT_TRUE(inHeap) << "a block of 10 MiB is mapped on its own";
  EXPECT_TRUE(advised) << "no stretch of 256 MiB of heap is advised for large pages";
}
#endif

class IntSort final : public GeSortAndSearchEx {
 protected:
  int32_t Compare(void* a, void* b, void*) override {
    int x = *static_cast<int*>(a), y = *static_cast<int*>(b);
    return x < y ? -1 : (x > y ? 1 : 0);
  }
};

// Exchange swaps through std::string, so each element stays a whole object while the sort moves
// it.
class StringSort final : public GeSortAndSearchEx {
 protected:
  int32_t Compare(void* a, void* b, void*) override {
    return static_cast<std::string*>(a)->compare(*static_cast<std::string*>(b));
  }
  void Exchange(void* a, void* b, size_t) override {
    std::swap(*static_cast<std::string*>(a), *static_cast<std::string*>(b));
  }
};

TEST(SortAndSearch, HeapSortOrdersRecords) {
  const std::vector<std::vector<int>> cases = {
      {}, {1}, {2, 1}, {5, 3, 9, 1, 3, 7, 0, -2}, {1, 1, 1}};
  for (std::vector<int> v : cases) {
    std::vector<int> expected = v;
    std::sort(expected.begin(), expected.end());
    IntSort().Sort(v.data(), static_cast<int32_t>(v.size()), sizeof(int));
    EXPECT_EQ(v, expected);
  }
  std::vector<std::string> names = {"beta", "Alpha", "alpha", "a long name beyond small buffers",
                                    ""};
  StringSort().Sort(names.data(), static_cast<int32_t>(names.size()), sizeof(std::string));
  // The order is bytewise: "" comes first, 'A' (0x41) sorts before 'a', and "a long…" sorts before
  // "alpha" because a space is less than 'l'.
  EXPECT_EQ(names, (std::vector<std::string>{"", "Alpha", "a long name beyond small buffers",
                                             "alpha", "beta"}));
}

}  // namespace
