/*
 * Heap sort of fixed-size records in place: Sort builds a max-heap by Compare, then swaps its top
 * to the end and re-sifts a heap one shorter, so higher-ranked records end last; equal ones may
 * reorder.
 */
#include <cstring>

#include "sort_search.h"

void GeSortAndSearchEx::Exchange(void* a, void* b, size_t size) {
  auto* x = static_cast<unsigned char*>(a);
  auto* y = static_cast<unsigned char*>(b);
  for (size_t i = 0; i < size; ++i) {
    unsigned char t = x[i];
    x[i] = y[i];
    y[i] = t;
  }
}

void GeSortAndSearchEx::Sort(void* records, int32_t count, size_t size, void* data) {
  if (!records || count < 2 || size == 0) return;
  char* base = static_cast<char*>(records);
  auto at = [&](int32_t i) { return base + static_cast<size_t>(i) * size; };
  // Sift the record at `root` down through a heap of `end` records.
  auto sift = [&](int32_t root, int32_t end) {
    for (;;) {
      int32_t child = 2 * root + 1;
      if (child >= end) return;
      if (child + 1 < end && Compare(at(child), at(child + 1), data) < 0) ++child;
      if (Compare(at(root), at(child), data) >= 0) return;
      Exchange(at(root), at(child), size);
      root = child;
    }
  };
  // With count 5 this starts at index 1, the last record that has a child (indices 3 and 4).
  for (int32_t i = count / 2 - 1; i >= 0; --i) sift(i, count);
  for (int32_t end = count - 1; end > 0; --end) {
    Exchange(at(0), at(end), size);
    sift(0, end);
  }
}
