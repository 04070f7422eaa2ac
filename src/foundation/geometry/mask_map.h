// cMaskMap: an occupancy bitmap over the screen in square cells of a
// power-of-two size, in which label and symbol drawing marks what it has
// drawn and tests where the next label would go. Foundation layer.
#pragma once

#include <cstdint>

#include "foundation/geometry/direction_tool.h"
#include "foundation/geometry/frame.h"
#include "foundation/containers/record_array.h"

class cMaskMap {
 public:
  explicit cMaskMap(unsigned shift);

  // A new cleared grid over f; when it cannot be allocated the grid stays
  // empty and every test answers 0.
  void setMapFrame(cFrame* f);
  void clean();
  void reset();

  // Strictly inside the frame and in an occupied cell.
  int isMasked(tagPOINT* p);
  int isMasked(cFrame* box);
  void setMask(cFrame* box);
  // Cells c1 to c2 of grid row r (counted from the frame's corner, all
  // inside the grid), for walks that take a shape a row at a time: whether
  // one is taken; marking them.
  bool isRowMasked(int64_t r, int64_t c1, int64_t c2) const;
  void setRowMask(int64_t r, int64_t c1, int64_t c2);
  // A box turned by dir around origin, in cells counted from (0, 0).
  int isMasked(cFrame* box, tagPOINT* origin, cDirectTool* dir);
  void setMask(cFrame* box, tagPOINT* origin, cDirectTool* dir);

  unsigned shift;
  cFrame frame;
  cMemStruct bits;
  unsigned columns = 0;
  unsigned stride = 0;
  unsigned rows = 0;

 private:
  int64_t cell(int64_t v) const { return v >> shift; }
  unsigned char* byteOf(int64_t col, int64_t row, unsigned* bit);
  // The rows and columns of the cells of box clipped to the frame; false
  // when none are left.
  bool boxCells(const cFrame& box, int64_t* r1, int64_t* r2, int64_t* c1, int64_t* c2) const;
  // Row r's bytes when columns c1 to c2 lie in the grid, else null.
  unsigned char* rowBytes(int64_t r, int64_t c1, int64_t c2) const {
    if (!m_grid || r < 0 || r >= int64_t(rows) || c1 < 0 || c1 > c2 || (uint64_t(c2) >> 3) >= stride) return nullptr;
    return m_grid + uint64_t(stride) * uint64_t(r);
  }
  template <typename Visit>
  bool forTurnedCells(const cFrame& box, const tagPOINT& origin, vxlong pivotY,
                      const cDirectTool& dir, Visit visit);

  unsigned char* m_grid = nullptr;  // the grid's bytes; null while there are none
};

// A row's span a byte at a time: the first and the last byte cut to it.
inline bool cMaskMap::isRowMasked(int64_t r, int64_t c1, int64_t c2) const {
  const unsigned char* row = rowBytes(r, c1, c2);
  if (!row) return false;
  const uint64_t b1 = uint64_t(c1) >> 3, b2 = uint64_t(c2) >> 3;
  const unsigned first = 0xFFu << (c1 & 7), last = 0xFFu >> (7 - (c2 & 7));
  if (b1 == b2) return (row[b1] & first & last) != 0;
  if ((row[b1] & first) || (row[b2] & last)) return true;
  for (uint64_t b = b1 + 1; b < b2; ++b)
    if (row[b]) return true;
  return false;
}

inline void cMaskMap::setRowMask(int64_t r, int64_t c1, int64_t c2) {
  unsigned char* row = rowBytes(r, c1, c2);
  if (!row) return;
  const uint64_t b1 = uint64_t(c1) >> 3, b2 = uint64_t(c2) >> 3;
  const unsigned first = 0xFFu << (c1 & 7), last = 0xFFu >> (7 - (c2 & 7));
  if (b1 == b2) {
    row[b1] = static_cast<unsigned char>(row[b1] | (first & last));
    return;
  }
  row[b1] = static_cast<unsigned char>(row[b1] | first);
  for (uint64_t b = b1 + 1; b < b2; ++b) row[b] = 0xFF;
  row[b2] = static_cast<unsigned char>(row[b2] | last);
}
