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
  // The grid's rows as its store holds them now, for walks that take a
  // shape a row at a time: cells c1 to c2 of row r (counted from the
  // frame's corner; spans leaving the grid are left alone): whether one is
  // taken; marking them. Taken afresh for each shape, it never outlives a
  // new frame.
  class Rows {
   public:
    bool isMasked(int64_t r, int64_t c1, int64_t c2) const;
    void setMask(int64_t r, int64_t c1, int64_t c2) const;

   private:
    friend class cMaskMap;
    Rows(unsigned char* grid, unsigned bytes, unsigned stride, unsigned rows)
        : grid_(grid), bytes_(bytes), stride_(stride), rows_(rows) {}
    // Row r's bytes when columns c1 to c2 lie in the grid and the store
    // holds the whole row, else null.
    unsigned char* row(int64_t r, int64_t c1, int64_t c2) const {
      if (!grid_ || r < 0 || r >= int64_t(rows_) || c1 < 0 || c1 > c2 || (uint64_t(c2) >> 3) >= stride_) return nullptr;
      const uint64_t at = uint64_t(stride_) * uint64_t(r);
      return at + stride_ <= bytes_ ? grid_ + at : nullptr;
    }
    unsigned char* grid_;
    unsigned bytes_, stride_, rows_;
  };
  Rows gridRows() const {
    unsigned count = 0;
    unsigned char* grid = bits.getAll(&count);
    return Rows(grid, count, stride, rows);
  }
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
  template <typename Visit>
  bool forTurnedCells(const cFrame& box, const tagPOINT& origin, vxlong pivotY,
                      const cDirectTool& dir, Visit visit);
};

// Every label tests its anchor first: one bit, read in place.
inline int cMaskMap::isMasked(tagPOINT* p) {
  if (!(frame.x1 < p->x && p->x < frame.x2 && frame.y1 < p->y && p->y < frame.y2)) return 0;
  const int64_t col = cell(int64_t(p->x) - frame.x1);
  const unsigned char* row = gridRows().row(cell(int64_t(p->y) - frame.y1), col, col);
  return row && (row[col >> 3] >> (col & 7) & 1) ? 1 : 0;
}

// A row's span a byte at a time: the first and the last byte cut to it.
inline bool cMaskMap::Rows::isMasked(int64_t r, int64_t c1, int64_t c2) const {
  const unsigned char* row = this->row(r, c1, c2);
  if (!row) return false;
  const uint64_t b1 = uint64_t(c1) >> 3, b2 = uint64_t(c2) >> 3;
  const unsigned first = 0xFFu << (c1 & 7), last = 0xFFu >> (7 - (c2 & 7));
  if (b1 == b2) return (row[b1] & first & last) != 0;
  if ((row[b1] & first) || (row[b2] & last)) return true;
  for (uint64_t b = b1 + 1; b < b2; ++b)
    if (row[b]) return true;
  return false;
}

inline void cMaskMap::Rows::setMask(int64_t r, int64_t c1, int64_t c2) const {
  unsigned char* row = this->row(r, c1, c2);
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
