/*
 * Keeps one bit per square cell of a frame, packed eight columns to a byte and row after row.
 * Setting a frame sizes and zeroes the grid, and has to come before marks can stick. Upright boxes
 * are clipped to the frame and handled as row spans, while turned boxes go cell by cell through a
 * rotation. Both routes share the same bits.
 */
#include "foundation/geometry/mask_map.h"

#include <algorithm>

namespace {

// Beyond this the cell size exceeds any 32-bit span and a wider shift
// would be undefined.
constexpr unsigned kMaxShift = 62;

// Keeps a grid to what one record array can index.
constexpr uint64_t kMaxGridBytes = 0x7FFFFFFF;

}  // namespace

cMaskMap::cMaskMap(unsigned s) : shift(std::min(s, kMaxShift)), bits(1, 256) {}

void cMaskMap::setMapFrame(cFrame* f) {
  frame = *f;
  bits.erase();
  columns = stride = rows = 0;
  const int64_t width = int64_t(f->x2) - f->x1, height = int64_t(f->y2) - f->y1;
  if (width < 0 || height < 0) return;
  // Adding a whole cell before the shift gives the far edge its own column: with shift 3 and width
  // 640, (640 + 8) >> 3 is 81, so cell 80 exists, and the stride is 11 bytes.
  const uint64_t cols = uint64_t(width + (int64_t(1) << shift)) >> shift;
  const uint64_t rws = uint64_t(height + (int64_t(1) << shift)) >> shift;
  const uint64_t strideBytes = (cols + 7) / 8;
  // At shift 0 the product reaches at most 2^61, so it cannot wrap in 64 bits before this test.
  if (strideBytes * rws > kMaxGridBytes) return;
  if (!bits.add(static_cast<unsigned>(strideBytes * rws), nullptr, nullptr)) return;
  bits.fillBy(0);
  // Set only once the store is allocated; every earlier return leaves all three at zero, so
  // lookups reject every cell.
  columns = static_cast<unsigned>(cols);
  stride = static_cast<unsigned>(strideBytes);
  rows = static_cast<unsigned>(rws);
}

void cMaskMap::clean() { bits.fillBy(0); }

void cMaskMap::reset() {
  bits.reset();
  columns = stride = rows = 0;
}

unsigned char* cMaskMap::byteOf(int64_t col, int64_t row, unsigned* bit) {
  if (col < 0 || row < 0) return nullptr;
  const uint64_t index = uint64_t(col >> 3) + uint64_t(stride) * uint64_t(row);
  if (index >= bits.getCount()) return nullptr;
  *bit = 1u << (col & 7);
  return bits.getAll(nullptr) + index;
}

bool cMaskMap::boxCells(const cFrame& box, int64_t* r1, int64_t* r2, int64_t* c1, int64_t* c2) const {
  const vxlong x1 = std::max(box.x1, frame.x1), y1 = std::max(box.y1, frame.y1);
  const vxlong x2 = std::min(box.x2, frame.x2), y2 = std::min(box.y2, frame.y2);
  // Boxes that only touch the frame's edge, or have no width or height, count as empty.
  if (x1 >= x2 || y1 >= y2) return false;
  *c1 = cell(int64_t(x1) - frame.x1), *c2 = cell(int64_t(x2) - frame.x1);
  *r1 = cell(int64_t(y1) - frame.y1), *r2 = cell(int64_t(y2) - frame.y1);
  return true;
}

template <typename Visit>
bool cMaskMap::forTurnedCells(const cFrame& box, const tagPOINT& origin, vxlong pivotY,
                              const cDirectTool& dir, Visit visit) {
  // These cells count from coordinate 0, not from the frame's corner as in boxCells.
  const int64_t oc = cell(origin.x), orow = cell(pivotY);
  for (int64_t r = cell(box.y1) - orow; r <= cell(box.y2) - orow; ++r)
    for (int64_t c = cell(box.x1) - oc; c <= cell(box.x2) - oc; ++c) {
      const tagPOINT rel{static_cast<vxlong>(c), static_cast<vxlong>(r)};
      tagPOINT back;
      dir.rotateBack(&rel, &back);
      const int64_t col = back.x + oc, row = back.y + orow;
      // byteOf checks only the byte index, so a column past the row's end would otherwise land in
      // the next row.
      if (col < 0 || col >= columns || row < 0 || row >= rows) continue;
      unsigned bit = 0;
      if (unsigned char* at = byteOf(col, row, &bit))
        if (visit(at, bit)) return true;
    }
  return false;
}

namespace {

auto occupied = [](unsigned char* at, unsigned bit) { return (*at & bit) != 0; };
auto mark = [](unsigned char* at, unsigned bit) {
  *at = static_cast<unsigned char>(*at | bit);
  // Returning false keeps the walk going, so the whole box is marked; occupied stops it at the
  // first hit.
  return false;
};

}  // namespace

int cMaskMap::isMasked(cFrame* box) {
  int64_t r1 = 0, r2 = 0, c1 = 0, c2 = 0;
  if (!boxCells(*box, &r1, &r2, &c1, &c2)) return 0;
  const Rows grid = gridRows();
  for (int64_t r = r1; r <= r2; ++r)
    if (grid.isMasked(r, c1, c2)) return 1;
  return 0;
}

void cMaskMap::setMask(cFrame* box) {
  int64_t r1 = 0, r2 = 0, c1 = 0, c2 = 0;
  if (!boxCells(*box, &r1, &r2, &c1, &c2)) return;
  const Rows grid = gridRows();
  for (int64_t r = r1; r <= r2; ++r) grid.setMask(r, c1, c2);
}

int cMaskMap::isMasked(cFrame* box, tagPOINT* origin, cDirectTool* dir) {
  return forTurnedCells(*box, *origin, origin->y, *dir, occupied) ? 1 : 0;
}

void cMaskMap::setMask(cFrame* box, tagPOINT* origin, cDirectTool* dir) {
  // The pivot sits half the box height above the origin.
  const vxlong pivotY = static_cast<vxlong>(int64_t(origin->y) - ((int64_t(box->y2) - box->y1) >> 1));
  forTurnedCells(*box, *origin, pivotY, *dir, mark);
}
