// Fault injection and live-object counting.
#include <algorithm>
#include <array>
#include <atomic>
#include <mutex>

#include "ground/service_hooks.h"

namespace host {
namespace {

constexpr size_t kKinds = static_cast<size_t>(Resource::Count);
constexpr std::array<const char*, kKinds> kNames = {
    "memory", "file", "bitmap",   "browser", "register",   "prefs", "document",
    "object", "tag",  "material", "shader",  "posteffect", "folder"};

// A fault per resource kind: `skip` calls of ShouldFail pass before `fail` calls fail; a kind
// whose `fail` is zero or less never fails, whatever `skip` holds.
struct Fault {
  int skip = 0;
  int fail = 0;
};

std::mutex g_mutex;
std::array<Fault, kKinds> g_faults;
// The live counts are atomics used without g_mutex, so counting never waits on the fault lock.
std::array<std::atomic<int64_t>, kKinds> g_live{};

}  // namespace

const char* ResourceName(Resource kind) {
  return kNames[static_cast<size_t>(kind)];
}

bool ResourceFromName(const std::string& name, Resource* kind) {
  for (size_t i = 0; i < kKinds; ++i) {
    if (name == kNames[i]) {
      *kind = static_cast<Resource>(i);
      return true;
    }
  }
  return false;
}

// Replaces any fault already armed for `kind` rather than adding to it.
void FailNext(Resource kind, int count, int after) {
  std::lock_guard lock(g_mutex);
  g_faults[static_cast<size_t>(kind)] = Fault{after, count};
}

void ClearFaults() {
  std::lock_guard lock(g_mutex);
  g_faults.fill(Fault{});
}

int PendingFaults(Resource kind) {
  std::lock_guard lock(g_mutex);
  return g_faults[static_cast<size_t>(kind)].fail;
}

int64_t Live(Resource kind) {
  return g_live[static_cast<size_t>(kind)].load();
}

namespace internal {

bool ShouldFail(Resource kind) {
  std::lock_guard lock(g_mutex);
  Fault& f = g_faults[static_cast<size_t>(kind)];
  if (f.fail <= 0) return false;
  // Example: FailNext(Memory, 2, 1) lets the next ShouldFail(Memory) pass, fails the two after it,
  // and every later call passes again.
  if (f.skip > 0) {
    --f.skip;
    return false;
  }
  --f.fail;
  return true;
}

bool AnyFaultArmed() {
  std::lock_guard lock(g_mutex);
  return std::any_of(g_faults.begin(), g_faults.end(), [](const Fault& f) { return f.fail > 0; });
}

void CountLive(Resource kind, int delta) {
  g_live[static_cast<size_t>(kind)] += delta;
}

// ClearFaults takes g_mutex itself; the counters are then zeroed outside it.
void ResetFaults() {
  ClearFaults();
  // A fresh host counts afresh: what an earlier run left behind is not ours.
  for (auto& live : g_live) live = 0;
}

}  // namespace internal
}  // namespace host
