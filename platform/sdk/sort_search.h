// In-place sorting of an array of records through a compare hook.
#pragma once

#include <cstddef>
#include <cstdint>

class GeSortAndSearchEx {
 public:
  virtual ~GeSortAndSearchEx() = default;
  // Heap sort of `count` records of `size` bytes each, exchanging whole records.
  // `data` is passed through to Compare unchanged.
  void Sort(void* records, int32_t count, size_t size, void* data = nullptr);

 protected:
  // Negative when a sorts before b, 0 when equal, positive after.
  virtual int32_t Compare(void* a, void* b, void* data) = 0;
  // Exchanges two records. The default swaps their bytes, which suits plain
  // records only; a record that holds strings or pointers into itself
  // overrides this with a typed swap.
  virtual void Exchange(void* a, void* b, size_t size);
};
