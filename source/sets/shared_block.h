// A reference-counted block of elements in host memory.
//
// A set record owns its light and Lightsmith arrays, and the keyword
// filter's copies of a record share them. Counting the references makes that
// sharing safe by construction: a block is destroyed exactly once, when the
// last record that refers to it lets go, so no copy can free an array its
// original still uses and no array can outlive every record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

#include "host_memory.h"

template <class T>
class SharedBlock final {
 public:
  SharedBlock() = default;

  // A block of `count` constructed elements, or an empty handle when memory
  // is short or `count` is not above 0.
  static SharedBlock Make(int64_t count) {
    SharedBlock made;
    if (count <= 0 || static_cast<uint64_t>(count) > (SIZE_MAX - sizeof(Header)) / sizeof(T))
      return made;
    void* memory = HostAllocClear(sizeof(Header) + sizeof(T) * static_cast<size_t>(count));
    if (!memory) return made;
    made.header_ = new (memory) Header{1, count};
    T* elements = made.data();
    for (int64_t i = 0; i < count; ++i) new (elements + i) T();
    return made;
  }

  SharedBlock(const SharedBlock& other) : header_(other.header_) {
    if (header_) ++header_->refs;
  }
  SharedBlock(SharedBlock&& other) noexcept : header_(std::exchange(other.header_, nullptr)) {}
  SharedBlock& operator=(SharedBlock other) noexcept {
    std::swap(header_, other.header_);
    return *this;
  }
  ~SharedBlock() { reset(); }

  // Lets go of the block; the last handle destroys every element and frees it.
  void reset() {
    Header* h = std::exchange(header_, nullptr);
    if (!h || --h->refs > 0) return;
    T* elements = reinterpret_cast<T*>(h + 1);
    for (int64_t i = h->count - 1; i >= 0; --i) elements[i].~T();
    h->~Header();
    HostFree(h);
  }

  explicit operator bool() const { return header_ != nullptr; }
  // The number of elements the block was made with; 0 for none.
  int64_t capacity() const { return header_ ? header_->count : 0; }
  int64_t use_count() const { return header_ ? header_->refs : 0; }
  T* data() const { return header_ ? reinterpret_cast<T*>(header_ + 1) : nullptr; }
  // The element at `index`, or none outside the block.
  T* at(int64_t index) const { return index >= 0 && index < capacity() ? data() + index : nullptr; }
  T& operator[](int64_t index) const { return data()[index]; }
  friend bool operator==(const SharedBlock& a, const SharedBlock& b) {
    return a.header_ == b.header_;
  }

 private:
  struct alignas(std::max_align_t) Header {
    int64_t refs;
    int64_t count;
  };
  Header* header_ = nullptr;
};
