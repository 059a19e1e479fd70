/*
 * Zeroed blocks for the host, refused when ShouldFail says so for memory; every block handed out
 * is counted live until HostFree.
 */
#include <cstdlib>

#include "host_memory.h"
#include "runtime_state.h"

void* HostAllocClear(size_t size) {
  if (host::internal::ShouldFail(host::Kind::Memory)) return nullptr;
  // A size of 0 asks for 1 byte, so a success still yields a non-null block that HostFree counts
  // back.
  void* block = std::calloc(1, size ? size : 1);
  if (block) host::internal::CountLive(host::Kind::Memory, +1);
  return block;
}

void HostFree(void* block) {
  if (!block) return;
  std::free(block);
  host::internal::CountLive(host::Kind::Memory, -1);
}
