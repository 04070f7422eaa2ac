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
  // Visits the cells of box clipped to the frame until visit returns true.
  template <typename Visit>
  bool forBoxCells(const cFrame& box, Visit visit);
  template <typename Visit>
  bool forTurnedCells(const cFrame& box, const tagPOINT& origin, vxlong pivotY,
                      const cDirectTool& dir, Visit visit);
};
