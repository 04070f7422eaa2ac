/*
 * Finds a footprint's triangles by a hash of its frame, ring counts and points, then compares all
 * three in full, so that two footprints with the same hash are not mixed up. Entries sit in two
 * tables, one for the current frame and one for the frame before. A hit in the older table moves
 * to the newer, and NextFrame drops what is left in the older. Keep does not look for an equal
 * entry, so it belongs after a Find that gave null.
 */
#include "mapdata/frame/kept_triangles.h"

#include <algorithm>

namespace {

uint64_t Mix(uint64_t h, uint64_t v) {
  h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
  return h;
}

bool SamePoints(const vx_vector<tagPOINT>& a, const vx_vector<tagPOINT>& b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](const tagPOINT& p, const tagPOINT& q) {
           return p.x == q.x && p.y == q.y;
         });
}

}  // namespace

uint64_t VxKeptTriangles::Key(const cFrame& frame, const vx_vector<vxulong>& rings,
                              const vx_vector<tagPOINT>& points) {
  uint64_t h = Mix(Mix(Mix(Mix(0, uint32_t(frame.x1)), uint32_t(frame.y1)), uint32_t(frame.x2)), uint32_t(frame.y2));
  for (vxulong n : rings) h = Mix(h, n);
  // The casts to 32 bits stop a negative y from spreading its sign over the half that holds x.
  for (const tagPOINT& p : points) h = Mix(h, uint64_t(uint32_t(p.x)) << 32 | uint32_t(p.y));
  return h;
}

VxKeptTriangles::Table::iterator VxKeptTriangles::Match(Table& t, uint64_t key, const cFrame& frame,
                                                        const vx_vector<vxulong>& rings,
                                                        const vx_vector<tagPOINT>& points) {
  auto [it, end] = t.equal_range(key);
  for (; it != end; ++it) {
    const Entry& e = it->second;
    if (e.frame == frame && e.rings == rings && SamePoints(e.points, points)) return it;
  }
  return t.end();
}

const vx_vector<tagPOINT>* VxKeptTriangles::Find(const cFrame& frame, const vx_vector<vxulong>& rings,
                                                 const vx_vector<tagPOINT>& points) {
  const uint64_t key = Key(frame, rings, points);
  auto now = Match(m_now, key, frame, rings, points);
  if (now != m_now.end()) return &now->second.triangles;
  auto last = Match(m_last, key, frame, rings, points);
  if (last == m_last.end()) return nullptr;
  // Moved as a node: its triangles stay where they are.
  return &m_now.insert(m_last.extract(last))->second.triangles;
}

const vx_vector<tagPOINT>* VxKeptTriangles::Keep(const cFrame& frame, const vx_vector<vxulong>& rings,
                                                 const vx_vector<tagPOINT>& points, vx_vector<tagPOINT> triangles) {
  return &m_now.emplace(Key(frame, rings, points), Entry{frame, rings, points, std::move(triangles)})->second.triangles;
}

void VxKeptTriangles::NextFrame() {
  // Cleared before the swap, so the current table starts empty. Triangles kept in frame 1 and not
  // found in frame 2 go when frame 3 begins, and pointers to them end there.
  m_last.clear();
  m_last.swap(m_now);
}
