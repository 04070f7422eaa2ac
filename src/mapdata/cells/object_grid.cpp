/*
 * Build sorts object numbers into grid squares in two passes over their boxes, so that square q
 * owns the entries from starts[q] up to starts[q + 1]. Query turns its frame into squares with the
 * same spanOf and sets one bit per object found; Next reads the bits from low to high, which gives
 * the ascending order and drops repeats. The bits and the position in them belong to the grid, so
 * it serves one query at a time, and a new Query ends the one before.
 */
#include "mapdata/cells/object_grid.h"

#include <algorithm>
#include <cmath>

#include "mapdata/cells/data_cell.h"

namespace {

constexpr uint32_t kObjectsPerSquare = 4;
constexpr uint32_t kMostSide = 128;
constexpr uint64_t kMostSquaresPerObject = 16;  // beyond: the wide list

uint32_t* Words(const cMemStruct& m) { return reinterpret_cast<uint32_t*>(m.getAll(nullptr)); }

}  // namespace

bool VxObjectGrid::CellObjectBox(void* cell, uint32_t object, cFrame* box) {
  tagPOINT key;
  cFrame* f = nullptr;
  const VX_OBJECT_LOCATION kind = static_cast<VxDataCell*>(cell)->GetObjMetricInfo(object, nullptr, &key, &f, nullptr);
  if (kind == VX_LOCATION_NONE) return false;
  *box = kind == VX_LOCATION_POINT || !f ? cFrame(key.x, key.y, key.x, key.y) : *f;
  return true;
}

VxObjectGrid::VxObjectGrid() : m_starts(4, 1024), m_entries(4, 4096), m_wide(4, 64), m_marks(8, 64) {}

// m_tried is kept: a failed Build ends here, and BuildOnce must still know that this generation
// was tried.
void VxObjectGrid::Reset() {
  for (cMemStruct* m : {&m_starts, &m_entries, &m_wide, &m_marks}) m->reset();
  m_side = m_objects = 0;
  m_generation = 0;
  m_word = 0;
  m_bits = 0;
}

// With 16 squares over a size of 1000, an offset of 500 gives square 8 and 999 gives 15. Values
// off the cell go to the nearest border square, so objects lying there are still found.
uint32_t VxObjectGrid::square(int64_t v, int64_t from, int64_t size) const {
  const int64_t d = v - from;
  if (d <= 0 || size <= 0) return 0;
  return uint32_t(std::min<int64_t>(d * m_side / size, m_side - 1));
}

// The squares a box (or frame) touches; a square's index only grows with
// its coordinate, so boxes that meet always share a square.
VxObjectGrid::Span VxObjectGrid::spanOf(const cFrame& f) const {
  const int64_t x0 = m_cell.x1, y0 = m_cell.y1;
  // The 1 counts both borders, so a cell one unit wide has size 1; the sums are 64-bit because a
  // frame may span the whole 32-bit range.
  const int64_t w = int64_t(m_cell.x2) - x0 + 1, h = int64_t(m_cell.y2) - y0 + 1;
  return {square(std::min(f.x1, f.x2), x0, w), square(std::min(f.y1, f.y2), y0, h),
          square(std::max(f.x1, f.x2), x0, w), square(std::max(f.y1, f.y2), y0, h)};
}

bool VxObjectGrid::Build(const cFrame& cell, uint32_t objects, BoxOf boxOf, void* context, uint64_t generation) {
  Reset();
  m_cell = cell;
  m_generation = generation;
  const bool flat = int64_t(cell.x2) < cell.x1 || int64_t(cell.y2) < cell.y1;
  // 1000 objects give sqrt(250), rounded up to 16 squares a side; the limit of 128 is reached at
  // 65536 objects.
  const double side = std::ceil(std::sqrt(double(objects) / kObjectsPerSquare));
  m_side = flat ? 1 : uint32_t(std::clamp(side, 1.0, double(kMostSide)));
  m_objects = objects;
  const uint32_t squares = m_side * m_side;
  cMemStruct cursor(4, 1024);
  uint32_t* starts = reinterpret_cast<uint32_t*>(m_starts.addEx(squares + 1));
  uint32_t* at = reinterpret_cast<uint32_t*>(cursor.addEx(squares));
  if (!starts || !at || !m_marks.addEx((objects + 63) / 64)) {
    Reset();
    return false;
  }
  std::fill(starts, starts + squares + 1, 0u);
  // Counted first, then placed: each square's objects stay ascending.
  for (int pass = 0; pass < 2; ++pass) {
    for (uint32_t o = 0; o < objects; ++o) {
      cFrame box;
      if (!boxOf(context, o, &box)) continue;
      const Span s = spanOf(box);
      const uint64_t many = uint64_t(s.col2 - s.col1 + 1) * (s.row2 - s.row1 + 1);
      // A box of 4 by 4 squares is still entered in each of them; one of 5 by 4 goes to the wide
      // list, in the second pass only, so it stands there once.
      if (many > kMostSquaresPerObject) {
        if (pass == 1 && !m_wide.addOne(nullptr, &o)) {
          Reset();
          return false;
        }
        continue;
      }
      for (uint32_t r = s.row1; r <= s.row2; ++r)
        for (uint32_t c = s.col1; c <= s.col2; ++c) {
          const uint32_t q = r * m_side + c;
          // Counting one place further on lets the running sum below yield first entries: counts
          // 2, 0, 3 become 0, 2, 2, 5. In the second pass the bound keeps a square from writing
          // into the next one's entries, should boxOf answer differently.
          if (pass == 0)
            ++starts[q + 1];
          else if (at[q] < starts[q + 1])
            Words(m_entries)[at[q]++] = o;
        }
    }
    if (pass == 0) {
      for (uint32_t q = 0; q < squares; ++q) starts[q + 1] += starts[q];
      std::copy(starts, starts + squares, at);
      if (starts[squares] && !m_entries.addEx(starts[squares])) {
        Reset();
        return false;
      }
    }
  }
  return true;
}

bool VxObjectGrid::BuildOnce(const cFrame& cell, uint32_t objects, BoxOf boxOf, void* context,
                             uint64_t generation) {
  if (m_tried != generation) {
    m_tried = generation;
    Build(cell, objects, boxOf, context, generation);
  }
  return IsBuiltFor(generation);
}

// Reaching the border squares is enough; the frame may end inside them. On an unbuilt grid m_side
// - 1 wraps to a number no span reaches, so the answer is false.
bool VxObjectGrid::CoversAll(const cFrame& frame) const {
  const Span s = spanOf(frame);
  return s.col1 == 0 && s.row1 == 0 && s.col2 == m_side - 1 && s.row2 == m_side - 1;
}

void VxObjectGrid::Query(const cFrame& frame) {
  uint64_t* marks = reinterpret_cast<uint64_t*>(m_marks.getAll(nullptr));
  const uint32_t words = m_marks.getCount();
  m_word = 0;
  m_bits = 0;
  if (!m_side || !words) return;
  std::fill(marks, marks + words, uint64_t(0));
  auto mark = [marks](uint32_t o) { marks[o >> 6] |= uint64_t(1) << (o & 63); };
  const Span s = spanOf(frame);
  const uint32_t* starts = Words(m_starts);
  const uint32_t* entries = Words(m_entries);
  for (uint32_t r = s.row1; r <= s.row2; ++r)
    for (uint32_t q = r * m_side + s.col1; q <= r * m_side + s.col2; ++q)
      for (uint32_t i = starts[q]; i < starts[q + 1]; ++i) mark(entries[i]);
  const uint32_t* wide = Words(m_wide);
  for (uint32_t i = 0; i < m_wide.getCount(); ++i) mark(wide[i]);
  m_bits = marks[0];
}

uint32_t VxObjectGrid::Next() {
  const uint32_t words = m_marks.getCount();
  if (!m_side || !words) return kEnd;
  const uint64_t* marks = reinterpret_cast<const uint64_t*>(m_marks.getAll(nullptr));
  while (!m_bits) {
    if (++m_word >= words) {
      // Held at the end, so that further calls keep returning kEnd.
      m_word = words;
      return kEnd;
    }
    m_bits = marks[m_word];
  }
  // The loop above leaves m_bits nonzero, as the bit count requires. Bit 6 of word 1 is object 70;
  // the next line clears that bit.
  const uint32_t o = m_word * 64 + uint32_t(__builtin_ctzll(m_bits));
  m_bits &= m_bits - 1;
  return o;
}
