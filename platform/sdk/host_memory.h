// Host memory: cleared blocks that may be refused, and typed helpers on top.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

// Answers a zeroed block of `size` bytes, or none when memory is short.
void* HostAllocClear(size_t size);
// Releases a block from HostAllocClear; none is ignored.
void HostFree(void* block);

// Allocates and constructs one T; none when memory is short. Release with HostDelete.
template <class T, class... Args>
T* HostNew(Args&&... args) {
  void* block = HostAllocClear(sizeof(T));
  return block ? new (block) T(std::forward<Args>(args)...) : nullptr;
}

template <class T>
void HostDelete(T*& object) {
  if (object) {
    object->~T();
    HostFree(object);
    object = nullptr;
  }
}

namespace host_detail {
// An array block starts with its element count, padded to keep elements aligned.
struct alignas(std::max_align_t) ArrayHeader {
  int64_t count;
};
}  // namespace host_detail

// One block of `count` constructed elements that keeps its own count.
// None when memory is short or count is not above 0. Release with HostDeleteArray.
template <class T>
T* HostNewArray(int64_t count) {
  if (count <= 0 ||
      static_cast<uint64_t>(count) > (SIZE_MAX - sizeof(host_detail::ArrayHeader)) / sizeof(T))
    return nullptr;
  void* block =
      HostAllocClear(sizeof(host_detail::ArrayHeader) + sizeof(T) * static_cast<size_t>(count));
  if (!block) return nullptr;
  auto* header = static_cast<host_detail::ArrayHeader*>(block);
  header->count = count;
  T* elements = reinterpret_cast<T*>(header + 1);
  for (int64_t i = 0; i < count; ++i) new (elements + i) T();
  return elements;
}

// The element count an array block was made with; 0 for none.
template <class T>
int64_t HostArrayCount(const T* elements) {
  return elements ? (reinterpret_cast<const host_detail::ArrayHeader*>(elements) - 1)->count : 0;
}

// Destroys every element the block was made with, then releases it.
template <class T>
void HostDeleteArray(T*& elements) {
  if (!elements) return;
  auto* header = reinterpret_cast<host_detail::ArrayHeader*>(elements) - 1;
  for (int64_t i = header->count - 1; i >= 0; --i) elements[i].~T();
  HostFree(header);
  elements = nullptr;
}
