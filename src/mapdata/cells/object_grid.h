// VxObjectGrid: a spatial index of one cell's objects by their boxes (a
// point object's box is its point) on a square grid over the cell's frame.
// A query hands out, in ascending order, every object whose box meets the
// asked frame, and possibly some that only come near it; it never leaves
// one out. Objects spanning many grid squares are kept in one list that
// every query hands out. Map data.
#pragma once

#include <cstdint>

#include "foundation/containers/record_array.h"
#include "foundation/geometry/frame.h"

class VxObjectGrid {
 public:
  static constexpr uint32_t kEnd = 0xFFFFFFFF;

  VxObjectGrid();

  // An object's box (either corner may come first); false when it has
  // none, and it is then never handed out.
  typedef bool (*BoxOf)(void* context, uint32_t object, cFrame* box);

  // A data cell's object box (context: the VxDataCell) as its metric
  // information gives it: the frame of a line or area, a point's point.
  static bool CellObjectBox(void* cell, uint32_t object, cFrame* box);

  // Indexes objects 0 .. objects - 1 (boxOf is asked twice for each) of
  // the content of the given generation (VxDataCell::GetGeneration).
  // False when memory failed: the grid is then left empty.
  bool Build(const cFrame& cell, uint32_t objects, BoxOf boxOf, void* context, uint64_t generation);
  bool IsBuilt() const { return m_side != 0; }
  // Whether the grid holds the objects of that generation's content.
  bool IsBuiltFor(uint64_t generation) const { return IsBuilt() && m_generation == generation; }
  // Build, tried once per generation (a build that failed is not tried
  // again for the same content); whether the grid now holds it.
  bool BuildOnce(const cFrame& cell, uint32_t objects, BoxOf boxOf, void* context, uint64_t generation);
  void Reset();

  // Whether frame covers every square: a query then saves nothing.
  bool CoversAll(const cFrame& frame) const;
  // Starts handing out the objects whose boxes may meet frame.
  void Query(const cFrame& frame);
  // The next object of the query, ascending; kEnd at the end.
  uint32_t Next();

 private:
  struct Span {
    uint32_t col1, row1, col2, row2;
  };
  Span spanOf(const cFrame& f) const;
  uint32_t square(int64_t v, int64_t from, int64_t size) const;

  cFrame m_cell;
  uint32_t m_side = 0;      // squares per row and column; 0: not built
  uint32_t m_objects = 0;
  uint64_t m_generation = 0;
  uint64_t m_tried = 0;     // the generation last built (or tried)
  cMemStruct m_starts;      // u32 per square and one more: first entry of each square
  cMemStruct m_entries;     // u32 object indexes, square by square
  cMemStruct m_wide;        // u32 objects spanning too many squares
  cMemStruct m_marks;       // u64 bit per object of the current query
  uint32_t m_word = 0;
  uint64_t m_bits = 0;
};
