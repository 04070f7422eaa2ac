// The polygon front end of the triangulator: an outer ring, holes and
// isolated points go in, the interior's triangles come out one by one,
// counter-clockwise with x right and y up. Foundation layer.
#pragma once

#include "foundation/geometry/geo_types.h"
#include "foundation/memory/memory_manager.h"
#include "foundation/triangulation/triangulator.h"
#include "foundation/vx_types.h"

// A triangle corner as handed out: the integer point and its height.
struct _tag_POINT3F {
  vxlong x, y;
  float z;
};

// Triangulates one polygon with holes per Init ... GetFirstTriang cycle.
class cPoliPoligTriang : public triangulator_t {
 public:
  // States of the ring input.
  enum : vxulong {
    kHoleStart = 0,
    kFaceStart = 1,
    kInRing = 2,
    kIsolated = 3,
    kSecond = 4,
    kThird = 5,
    kRejected = 7
  };

  cPoliPoligTriang();

  bool Init(const tagPOINT& lo, const tagPOINT& hi);
  void SetNewFace();
  void SetNewRing();
  void AddPointToRing(const tagPOINT& p, float z, vxlong id);
  void AddIsolatedPoint(const tagPOINT& p, float z, vxlong id);
  bool GetFirstTriang(vxulong unused, _tag_POINT3F* tri, int* ids);
  bool GetNextTriang(_tag_POINT3F* tri, int* ids);
  vxulong getVertsNumber(vxulong unused) const;
  void Reset();
  bool TestLastRing();
  // The tracing callback: keeps a traced triangle for hand-out (one with a
  // box corner is left out).
  static bool TriangleTraceFace(void* self, triangle_t* t, unsigned bounds);

  vxulong state() const { return state_; }

 private:
  struct ring_t {
    vertex_t* first;
    vertex_t* second;
    vertex_t* third;
    vertex_t* last;
    vxulong count;
    uint8_t face;
  };

  bool inside(const tagPOINT& p) const;
  void forget_hand_out();
  vertex_t* join(vertex_t* from, const tagPOINT& p, float z, vxlong id);

  // The traced triangles are handed out from the mesh itself, which the
  // pools keep until the next Init or Reset: no copy of them is made.
  vxulong state_;
  double scale_;
  vx_vector<ring_t> rings_;
  int ready_;
  vxlong x1_, y1_, x2_, y2_;
  // The next triangle to look at for hand-out; the mesh's change count when
  // it was traced, so that a mesh changed since then hands nothing more out.
  triangle_t* next_;
  vxulong traced_;
  bool failed_;
};
