// The edge clipper: VxBuffer (the owner's resizable output block), the
// growable slot array __clipper_t, the zone codes and winding steps of points
// around a clip frame, and VxEdgeClipper::Cut, which cuts one edge into the
// clipped-edge record of runs and gaps. Map data.
#pragma once

#include <cstdint>
#include <cstring>

#include "foundation/geometry/frame.h"
#include "foundation/geometry/geo_types.h"

// An owner of one output block that the clipping algorithms write into.
class VxBuffer {
 public:
  virtual ~VxBuffer() = default;
  // Resizes the owner's block to exactly `bytes` bytes (null block: a new one)
  // and returns its start; null when memory fails (the old block stays).
  virtual void* Realloc(void* block, unsigned int bytes) = 0;
};

// A growable array of 12-byte slots (a point {x, y, h}, an item header or a
// record header) in its owner's block.
struct __clipper_t {
  VxBuffer* owner = nullptr;
  int32_t* block = nullptr;
  uint32_t count = 0;
  uint32_t capacity = 0;

  explicit __clipper_t(VxBuffer* o) : owner(o) {}
  // Capacity 0 becomes 8, then doubles until it exceeds the count; 0 when the
  // owner's block cannot grow.
  int getMoreMemory();
  // Room for one more slot, counted; null when memory fails.
  int32_t* addSlot() {
    if (count >= capacity && !getMoreMemory()) return nullptr;
    return block + 3 * static_cast<size_t>(count++);
  }
  int32_t* slot(uint32_t i) const { return block + 3 * static_cast<size_t>(i); }
  // Room for n slots in all, when the size is known beforehand.
  int reserve(uint32_t n);
  // Room for n more slots, growing by doubling.
  int ensure(uint32_t n) {
    if (uint64_t(count) + n <= capacity) return 1;
    uint64_t cap = capacity ? capacity : 8;
    while (cap < uint64_t(count) + n) cap *= 2;
    return cap <= UINT32_MAX / 12 && reserve(static_cast<uint32_t>(cap));
  }
  // Sizes the owner's block to the slots in use.
  int fit();
};

// The clipped-edge record that Cut writes: a header {first item offset,
// last item offset, reserved} and items {link, point count, kind} followed by
// their points. The kind word (the layout's reserved word) tells runs from
// gaps, which a one-point run could not otherwise be told from.
enum : uint32_t { VX_CLIP_RUN = 0, VX_CLIP_GAP = 1 };

// The record of an edge wholly inside the frame, laid out here alone: the
// header {first item, last item, reserved} and one run {items, points, kind}
// of n points, which follow at word 6 (VX_CLIP_WHOLE_HEAD bytes on).
enum : uint32_t { VX_CLIP_WHOLE_HEAD = 24 };
inline void VxPutWholeRun(int32_t* record, uint32_t n) {
  const int32_t head[6] = {12, 12, 0, 1, static_cast<int32_t>(n), static_cast<int32_t>(VX_CLIP_RUN)};
  std::memcpy(record, head, sizeof head);
}

// A gap item's single slot: the zones where the edge left and came back and
// the winding of the outside part in eighths of a turn.
struct VxClipGap {
  int16_t exitZone;
  int16_t entryZone;
  int32_t winding;
};

// Walks the items of one clipped edge forwards or backwards.
struct VxClipItems {
  const int32_t* base;
  uint32_t first, last;

  explicit VxClipItems(const void* edge) : base(static_cast<const int32_t*>(edge)) {
    std::memcpy(&first, base, 4);
    std::memcpy(&last, base + 1, 4);
  }
  const int32_t* item(uint32_t offset) const { return base + offset / 4; }
  static uint32_t count(const int32_t* it) { return static_cast<uint32_t>(it[1]); }
  static bool isGap(const int32_t* it) { return static_cast<uint32_t>(it[2]) == VX_CLIP_GAP; }
  static const int32_t* points(const int32_t* it) { return it + 3; }
  static VxClipGap gap(const int32_t* it) {
    VxClipGap g;
    std::memcpy(&g, it + 3, sizeof g);
    return g;
  }
  uint32_t next(uint32_t offset) const { return offset + 12 + 12 * count(item(offset)); }
  uint32_t prev(uint32_t offset) const {
    return offset - 12 - 12 * static_cast<uint32_t>(item(offset)[0]);
  }
  // The number of items (the first item's link).
  uint32_t items() const { return static_cast<uint32_t>(item(first)[0]); }
};

// Zone code of a point: high 16 bits the zone 0..7 around the frame (or
// 0xFFFF inside), low 16 bits the strict-outside bits 1 x < x1, 2 x > x2,
// 4 y < y1, 8 y > y2. Boundary points have a zone and no outside bit.
inline uint32_t VxZoneCode(const cFrame& f, int32_t x, int32_t y) {
  const uint32_t bits = uint32_t(x < f.x1) | uint32_t(x > f.x2) << 1 | uint32_t(y < f.y1) << 2 |
                        uint32_t(y > f.y2) << 3;
  int zone;
  if (x <= f.x1)
    zone = y <= f.y1 ? 0 : (y >= f.y2 ? 2 : 1);
  else if (x >= f.x2)
    zone = y >= f.y2 ? 4 : (y <= f.y1 ? 6 : 5);
  else
    zone = y >= f.y2 ? 3 : (y <= f.y1 ? 7 : -1);
  return static_cast<uint32_t>(zone) << 16 | bits;
}
inline int VxZoneOf(uint32_t code) { return static_cast<int16_t>(code >> 16); }

// The winding step from zone za at a to zone zb at b, in eighths of a turn
// (positive: counter-clockwise on the screen). Opposite sides are decided by
// the side of the frame centre c the segment passes, in exact arithmetic.
int VxWindingStep(int za, int zb, int64_t ax, int64_t ay, int64_t bx, int64_t by, int64_t cx, int64_t cy);

// Cuts one edge (its points in the clip frame's units) to the clip frame.
class VxEdgeClipper : public VxBuffer {
 public:
  ~VxEdgeClipper() override = default;
  virtual const cFrame* GetFrameFrame() = 0;
  virtual const cFrame* GetEdgeFrame() = 0;
  virtual unsigned int GetPointsNumber() = 0;
  virtual void InPoint(unsigned int i, _tag_POINT3* p) = 0;
  // The points InPoint gives, as one array, where the source holds them so
  // (Cut then reads them in place); null otherwise.
  virtual const _tag_POINT3* InPoints() { return nullptr; }

  // Writes the clipped-edge record into the owner's block: 1, or 0 when
  // memory fails.
  int Cut();
};
