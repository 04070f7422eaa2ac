// Stable sorts of fixed-size records under a comparison of two records: a
// branch-free bottom-up merge sort for records moved as values, and an
// in-place merge sort over raw bytes for when no scratch memory can be had.
// Foundation layer; used by cMemStruct::QSort.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace vx_record_sort {

// Records whose size is a compile-time constant, moved as one value.
template <unsigned N>
struct Record {
  unsigned char b[N];
};

// Hides a value from the optimiser, so that it cannot split the code that
// follows into one branch per value.
inline uintptr_t opaque(uintptr_t v) {
#if defined(__GNUC__)
  __asm__("" : "+r"(v));
#endif
  return v;
}

// Picks r when `right` is 1 and l when it is 0, with a mask, not a branch:
// on unsorted input a branch would be mispredicted half the time, and
// compilers turn a plain select into one.
template <class R>
inline const R* pick(uintptr_t right, const R* l, const R* r) {
  const uintptr_t mask = 0 - right;
  return reinterpret_cast<const R*>((reinterpret_cast<uintptr_t>(r) & mask) |
                                    (reinterpret_cast<uintptr_t>(l) & ~mask));
}

// Orders two neighbours; they swap only when the second is strictly before
// the first, so equal records keep their order.
template <class R, class Before>
inline void orderPair(R& x, R& y, Before before) {
  const uintptr_t swap = opaque(before(y, x));
  const R a = x, b = y;
  x = *pick(swap, &a, &b);
  y = *pick(swap, &b, &a);
}

// Sorts each group of four with neighbour exchanges only (odd-even
// transposition), which keeps equal records in order; a short tail is
// sorted the same way.
template <class R, class Before>
inline void sortQuads(R* a, size_t n, Before before) {
  size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    R* q = a + i;
    orderPair(q[0], q[1], before);
    orderPair(q[2], q[3], before);
    orderPair(q[1], q[2], before);
    orderPair(q[0], q[1], before);
    orderPair(q[2], q[3], before);
    orderPair(q[1], q[2], before);
  }
  R* t = a + i;
  const size_t rest = n - i;
  for (size_t round = 0; round < rest; ++round)
    for (size_t k = round & 1; k + 1 < rest; k += 2) orderPair(t[k], t[k + 1], before);
}

// Moves the first of *l and *r (the left one on a tie) to out.
template <class R, class Before>
inline void takeFront(const R*& l, const R*& r, R*& out, Before before) {
  const uintptr_t right = opaque(before(*r, *l));
  *out++ = *pick(right, l, r);
  r += right;
  l += 1 - right;
}

// Moves the last of l[-1] and r[-1] (the right one on a tie) to the slot
// before out.
template <class R, class Before>
inline void takeBack(const R*& l, const R*& r, R*& out, Before before) {
  const uintptr_t left = opaque(before(r[-1], l[-1]));
  *--out = pick(1 - left, l, r)[-1];
  l -= left;
  r -= 1 - left;
}

// Merges the sorted runs [l, le) and [r, re) into out; a tie takes the left
// record. The smallest records are taken from the front and the greatest
// from the back at the same time, so the two chains of dependent steps
// overlap. The steps run unchecked in rounds short enough that neither end
// can pass the other, whatever the comparison answers.
template <class R, class Before>
inline void mergeRuns(const R* l, const R* le, const R* r, const R* re, R* out, Before before) {
  if (l == le || r == re || !before(*r, le[-1])) {
    out = std::copy(l, le, out);
    std::copy(r, re, out);
    return;
  }
  R* back = out + (le - l) + (re - r);
  // k steps at each end take at most k records from each end of each run.
  for (ptrdiff_t k; (k = std::min(le - l, re - r) / 2) > 0;)
    for (ptrdiff_t i = 0; i < k; ++i) {
      takeFront(l, r, out, before);
      takeBack(le, re, back, before);
    }
  while (l < le && r < re) takeFront(l, r, out, before);
  out = std::copy(l, le, out);
  std::copy(r, re, out);
}

// Stable sort of a[0..n) using scratch[0..n).
template <class R, class Before>
inline void mergeSort(R* a, size_t n, R* scratch, Before before) {
  sortQuads(a, n, before);
  R* from = a;
  R* to = scratch;
  for (size_t width = 4; width < n; width *= 2) {
    for (size_t lo = 0; lo < n; lo += 2 * width) {
      const size_t mid = std::min(lo + width, n), hi = std::min(lo + 2 * width, n);
      mergeRuns(from + lo, from + mid, from + mid, from + hi, to + lo, before);
    }
    std::swap(from, to);
  }
  if (from != a) std::memcpy(a, from, n * sizeof(R));
}

typedef int (*Cmp)(const void* a, const void* b);

// In-place stable merge sort of n records of `size` bytes: no scratch, more
// moves (rotations), O(n log^2 n). Only for when scratch cannot be had.
void sortInPlace(unsigned char* a, size_t n, size_t size, Cmp cmp);

// Stable sort of n records of `size` bytes of any size: indexes are sorted,
// then the records are gathered in their new order. Falls back to
// sortInPlace when its scratch cannot be had.
void sortAnySize(unsigned char* a, size_t n, size_t size, Cmp cmp);

// Scratch of up to this many bytes lives on the stack.
const size_t kStackScratch = 4096;

// Stable sort of n records of N bytes.
template <unsigned N>
inline void sortFixed(unsigned char* at, size_t n, Cmp cmp) {
  typedef Record<N> R;
  R* r = reinterpret_cast<R*>(at);
  auto before = [cmp](const R& x, const R& y) { return cmp(&x, &y) < 0; };
  if (n * N <= kStackScratch) {
    R scratch[kStackScratch / N];
    return mergeSort(r, n, scratch, before);
  }
  R* scratch = static_cast<R*>(std::malloc(n * N));
  if (!scratch) return sortInPlace(at, n, N, cmp);
  mergeSort(r, n, scratch, before);
  std::free(scratch);
}

}  // namespace vx_record_sort
