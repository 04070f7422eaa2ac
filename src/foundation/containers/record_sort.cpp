// The stable sorts of records whose size is only known at run time.
#include "foundation/containers/record_sort.h"

#include <cstdint>

namespace vx_record_sort {

namespace {

// Records of a run-time size, named by their index.
struct ByteRecords {
  unsigned char* a;
  size_t size;
  Cmp cmp;

  unsigned char* at(size_t i) const { return a + i * size; }
  bool before(size_t i, size_t j) const { return cmp(at(i), at(j)) < 0; }
  // Records [mid, last) move in front of [first, mid), each keeping its order.
  void rotate(size_t first, size_t mid, size_t last) const { std::rotate(at(first), at(mid), at(last)); }

  // First index in [lo, hi) whose record is not before record `key`.
  size_t lowerBound(size_t lo, size_t hi, size_t key) const {
    while (lo < hi) {
      const size_t m = lo + (hi - lo) / 2;
      if (before(m, key)) lo = m + 1; else hi = m;
    }
    return lo;
  }
  // First index in [lo, hi) whose record is after record `key`.
  size_t upperBound(size_t lo, size_t hi, size_t key) const {
    while (lo < hi) {
      const size_t m = lo + (hi - lo) / 2;
      if (before(key, m)) hi = m; else lo = m + 1;
    }
    return lo;
  }

  void insertionSort(size_t first, size_t last) const {
    for (size_t i = first + 1; i < last; ++i) {
      size_t j = i;
      while (j > first && before(i, j - 1)) --j;
      if (j != i) rotate(j, i, i + 1);
    }
  }

  // Merges the sorted runs [first, mid) and [mid, last) by splitting the
  // longer run in half, rotating the matching part of the other run past it
  // and merging both sides; the left records win ties, as in any stable merge.
  void merge(size_t first, size_t mid, size_t last) const {
    while (first < mid && mid < last) {
      if (last - first == 2) {
        if (before(mid, first)) rotate(first, mid, last);
        return;
      }
      size_t cut1, cut2;
      if (mid - first > last - mid) {
        cut1 = first + (mid - first) / 2;
        cut2 = lowerBound(mid, last, cut1);
      } else {
        cut2 = mid + (last - mid) / 2;
        cut1 = upperBound(first, mid, cut2);
      }
      rotate(cut1, mid, cut2);
      const size_t newMid = cut1 + (cut2 - mid);
      merge(first, cut1, newMid);
      first = newMid;
      mid = cut2;
    }
  }

  void sort(size_t first, size_t last) const {
    if (last - first <= 12) return insertionSort(first, last);
    const size_t mid = first + (last - first) / 2;
    sort(first, mid);
    sort(mid, last);
    merge(first, mid, last);
  }
};

// Sorts indexes of the records, then gathers the records in that order.
// `mem` holds n * (8 + size) bytes.
void sortByIndex(unsigned char* a, size_t n, size_t size, Cmp cmp, unsigned char* mem) {
  uint32_t* index = reinterpret_cast<uint32_t*>(mem);
  uint32_t* scratch = index + n;
  unsigned char* gathered = reinterpret_cast<unsigned char*>(scratch + n);
  for (size_t i = 0; i < n; ++i) index[i] = static_cast<uint32_t>(i);
  mergeSort(index, n, scratch,
            [a, size, cmp](uint32_t x, uint32_t y) { return cmp(a + x * size, a + y * size) < 0; });
  for (size_t k = 0; k < n; ++k) std::memcpy(gathered + k * size, a + index[k] * size, size);
  std::memcpy(a, gathered, n * size);
}

}  // namespace

void sortInPlace(unsigned char* a, size_t n, size_t size, Cmp cmp) {
  if (n > 1) ByteRecords{a, size, cmp}.sort(0, n);
}

void sortAnySize(unsigned char* a, size_t n, size_t size, Cmp cmp) {
  if (n < 2) return;
  const size_t need = n * (2 * sizeof(uint32_t) + size);
  // Indexes are 32-bit: larger arrays (none can be held today) sort in place.
  if (n > UINT32_MAX) return sortInPlace(a, n, size, cmp);
  if (need <= kStackScratch) {
    alignas(uint32_t) unsigned char mem[kStackScratch];
    return sortByIndex(a, n, size, cmp, mem);
  }
  unsigned char* mem = static_cast<unsigned char*>(std::malloc(need));
  if (!mem) return sortInPlace(a, n, size, cmp);
  sortByIndex(a, n, size, cmp, mem);
  std::free(mem);
}

}  // namespace vx_record_sort
