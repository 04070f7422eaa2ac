// Stable record sorts: cMemStruct::QSort over every record size (values of
// a common size, indexes for the rest, stack or heap scratch) and the
// in-place fallback, each against std::stable_sort on the same records.
#include "foundation/containers/record_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "foundation/containers/record_array.h"

namespace {

typedef std::vector<unsigned char> Bytes;

enum class Order { kFewKeys, kAscending, kDescending, kAllEqual };

// n records of `size` bytes; the first byte is the key, the other bytes
// tell equal keys apart. Few distinct keys make long runs of equal ones.
Bytes makeRecords(unsigned size, unsigned n, Order order, uint32_t seed) {
  Bytes b(static_cast<size_t>(size) * n);
  uint32_t x = seed;
  for (unsigned i = 0; i < n; ++i)
    for (unsigned k = 0; k < size; ++k) {
      x = x * 1103515245u + 12345u;
      unsigned char v = static_cast<unsigned char>(x >> 16);
      if (k == 0) {
        const unsigned rank = static_cast<unsigned>(static_cast<uint64_t>(i) * 7 / n);
        v = order == Order::kFewKeys     ? static_cast<unsigned char>((x >> 16) % 7)
            : order == Order::kAscending ? static_cast<unsigned char>(rank)
            : order == Order::kDescending ? static_cast<unsigned char>(6 - rank)
                                          : 3;
      }
      b[static_cast<size_t>(i) * size + k] = v;
    }
  return b;
}

int byKey(const void* a, const void* b) {
  const unsigned char x = *static_cast<const unsigned char*>(a), y = *static_cast<const unsigned char*>(b);
  return x < y ? -1 : x > y ? 1 : 0;
}

Bytes stableSorted(const Bytes& b, unsigned size) {
  std::vector<Bytes> records;
  for (size_t at = 0; at < b.size(); at += size) records.emplace_back(b.begin() + at, b.begin() + at + size);
  std::stable_sort(records.begin(), records.end(), [](const Bytes& x, const Bytes& y) { return x[0] < y[0]; });
  Bytes out;
  for (const Bytes& r : records) out.insert(out.end(), r.begin(), r.end());
  return out;
}

const Order kOrders[] = {Order::kFewKeys, Order::kAscending, Order::kDescending, Order::kAllEqual};

// Counts around the group of four, the merge widths and the 4 KiB of stack
// scratch (341 records of 12 bytes fit, 342 do not).
const unsigned kCounts[] = {0, 1, 2, 3, 4, 5, 7, 8, 9, 17, 100, 341, 342, 513, 2000};

TEST(RecordSort, QSortOfEveryRecordSizeMatchesStableSort) {
  for (unsigned size = 1; size <= 40; ++size)
    for (unsigned n : kCounts)
      for (Order order : kOrders) {
        const Bytes input = makeRecords(size, n, order, size * 131 + n);
        cMemStruct m(size, 256);
        if (n) {
          ASSERT_NE(nullptr, m.add(n, nullptr, input.data()));
        }
        m.QSort(byKey, 0, 0xFFFFFFFFu);
        const Bytes expected = stableSorted(input, size);
        ASSERT_EQ(0, n ? std::memcmp(m.getAll(nullptr), expected.data(), expected.size()) : 0)
            << "size " << size << " count " << n << " order " << static_cast<int>(order);
      }
}

TEST(RecordSort, InPlaceFallbackMatchesStableSort) {
  for (unsigned size = 1; size <= 40; ++size)
    for (unsigned n : {0u, 1u, 2u, 3u, 12u, 13u, 14u, 100u, 1000u})
      for (Order order : kOrders) {
        Bytes b = makeRecords(size, n, order, size * 7 + n);
        const Bytes expected = stableSorted(b, size);
        vx_record_sort::sortInPlace(b.data(), n, size, byKey);
        ASSERT_EQ(expected, b) << "size " << size << " count " << n << " order " << static_cast<int>(order);
      }
}

// The count is cut to the records after `first`, 0 sorts nothing, and the
// records outside the range stay where they are.
TEST(RecordSort, QSortRangeLimits) {
  cMemStruct m(4, 16);
  const int v[] = {9, 8, 7, 6, 5, 4, 3};
  m.add(7, nullptr, v);
  m.QSort([](const void* a, const void* b) {
    const int x = *static_cast<const int*>(a), y = *static_cast<const int*>(b);
    return x < y ? -1 : x > y ? 1 : 0;
  }, 2, 3);
  const int* p = reinterpret_cast<const int*>(m.getAll(nullptr));
  EXPECT_EQ((std::vector<int>{9, 8, 5, 6, 7, 4, 3}), std::vector<int>(p, p + 7));
  m.QSort([](const void*, const void*) -> int { ADD_FAILURE() << "compared"; return 0; }, 1, 0);
  m.QSort([](const void*, const void*) -> int { ADD_FAILURE() << "compared"; return 0; }, 7, 5);
  m.QSort([](const void* a, const void* b) {
    const int x = *static_cast<const int*>(a), y = *static_cast<const int*>(b);
    return x < y ? -1 : x > y ? 1 : 0;
  }, 4, 0xFFFFFFFFu);
  EXPECT_EQ((std::vector<int>{9, 8, 5, 6, 3, 4, 7}), std::vector<int>(p, p + 7));
}

}  // namespace
