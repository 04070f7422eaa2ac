/*
 * Manages the arrays of raw paths and finished results, and does the end-edge and rounding
 * arithmetic of the searches. Both owners free through chkFree, so a path's array can pass from
 * one to the other.
 */
#include "routing/search/search_results.h"

#include "foundation/diagnostics/trace.h"

void c_dijkstra_result_jmalloc::result_clear() {
  chkFree(0, items, __FILE__, __LINE__);
  items = nullptr;
  capacity = count = 0;
}

bool c_dijkstra_result_jmalloc::result_reserve(unsigned n) {
  if (n == 0) {
    result_clear();
    return true;
  }
  // Above this n * 4 would wrap in 32 bits: 0x40000000 items would ask for 0 bytes.
  if (n > 0x3FFFFFFF) return false;
  void* grown = chkRealloc(0, items, n * 4, __FILE__, __LINE__);
  if (!grown) return false;
  items = static_cast<int32_t*>(grown);
  capacity = n;
  if (count > n) count = n;
  return true;
}

int32_t* c_dijkstra_result_jmalloc::release() {
  int32_t* out = items;
  items = nullptr;
  capacity = count = 0;
  return out;
}

jDijkstraResult& jDijkstraResult::operator=(jDijkstraResult&& o) noexcept {
  if (this == &o) return *this;
  clear();
  count = o.count;
  items = o.items;
  records = o.records;
  startIndex = o.startIndex;
  finishIndex = o.finishIndex;
  // The source must let go of both arrays, or its destructor would free them a second time.
  o.items = nullptr;
  o.records = nullptr;
  o.count = o.startIndex = o.finishIndex = 0;
  return *this;
}

void jDijkstraResult::clear() {
  chkFree(0, items, __FILE__, __LINE__);
  chkFree(0, records, __FILE__, __LINE__);
  items = nullptr;
  records = nullptr;
  count = startIndex = finishIndex = 0;
}

void calcdij_dist(unsigned& length, int edge, const jRgPoint* start, const jRgPoint* finish) {
  const bool along = edge > 0;
  const int ps = start ? start->position : (along ? 0 : 255);
  int span;
  if (finish)
    span = along ? finish->position - ps : ps - finish->position;
  else
    span = along ? 255 - ps : ps;
  // A finish before the start on the lane covers nothing; the product is
  // taken in 64 bits so that long edges do not wrap.
  if (span < 0) span = 0;
  // An edge of 1000 driven from position 51 to 204 gives 1000 * 153 / 255 = 600.
  const unsigned part = unsigned(uint64_t(length) * unsigned(span) / 255);
  length = part ? part : 1;
}

unsigned double2uint(double d) {
  // Written as a negation so that NaN is caught too; d < 0.0 would let it through.
  if (!(d >= 0.0)) {
    trace("MBe");
    return 0;
  }
  if (d > 4294967295.0) {
    trace("MBe");
    return 0xFFFFFFFFu;
  }
  const double r = d + 0.5;
  return r >= 4294967295.0 ? 0xFFFFFFFFu : unsigned(r);
}
