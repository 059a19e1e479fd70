/*
 * Zeroed allocation and freeing that ask fault injection first and keep the live memory count in
 * step.
 */
#include <cstdlib>

#include "ground/service_hooks.h"
#include "host_memory.h"

void* HostAllocClear(size_t size) {
  if (host::internal::ShouldFail(host::Resource::Memory)) return nullptr;
  // A zero size asks for one byte, so it too gets a block of its own.
  void* block = std::calloc(1, size ? size : 1);
  if (block) host::internal::CountLive(host::Resource::Memory, +1);
  return block;
}

void HostFree(void* block) {
  if (!block) return;
  std::free(block);
  host::internal::CountLive(host::Resource::Memory, -1);
}
