// The triangulation of a wide band along an integer polyline (four corners
// and two triangles per segment, a bevel triangle per joint whose inner
// sides meet) and the span fill and outline of its triangles, cut to the
// viewport. Map view, private to the line rasteriser.
#pragma once

#include <cstdint>

#include "foundation/geometry/geo_types.h"

struct VIEWPORT;

class VxBandMesh {
 public:
  // Polylines up to this many points are triangulated in the object itself.
  static constexpr int kStackPoints = 60;

  explicit VxBandMesh(bool heapOnly = false) : m_heapOnly(heapOnly) {}
  ~VxBandMesh();
  VxBandMesh(const VxBandMesh&) = delete;
  VxBandMesh& operator=(const VxBandMesh&) = delete;

  // False when the heap buffers a long polyline needs cannot be had.
  bool Build(int n, const jXY* points, int width);

  int TriangleCount() const { return m_triangles; }
  const int* Triangle(int i) const { return m_tri + 3 * i; }
  const jXY& Corner(int i) const { return m_corners[i]; }
  jXY& Corner(int i) { return m_corners[i]; }
  int CornerCount() const { return m_cornerCount; }
  // Turn code of the joint before drawn segment s (s >= 1): 0 none, 1 or 2.
  int Turn(int s) const { return m_turns[s]; }
  bool UsesHeap() const { return m_heap != nullptr; }

 private:
  bool Reserve(int segments);
  void AddSegment(const jXY& a, const jXY& b, int width);
  void Join(int s);
  bool IdealSidesMeet(double cross) const;

  bool m_heapOnly;
  jXY* m_corners = m_stackCorners;
  int* m_tri = m_stackTri;
  uint8_t* m_turns = m_stackTurns;
  void* m_heap = nullptr;
  int m_cornerCount = 0, m_triangles = 0, m_segments = 0;
  double m_halfWidth = 0;
  double m_prevDx = 0, m_prevDy = 0, m_dx = 0, m_dy = 0;  // of the last two drawn segments
  jXY m_stackCorners[4 * (kStackPoints - 1)];
  int m_stackTri[3 * 3 * (kStackPoints - 1)];
  uint8_t m_stackTurns[kStackPoints];
};

// One triangle filled with plain spans of the device colour: pixels whose
// centres lie inside (left and top edges in, right and bottom out), cut to
// the output rectangle. A triangle more than 4096 rows tall or with an edge
// across 65536 columns or more is skipped.
void VxFillTriangle(VIEWPORT* vp, const jXY& a, const jXY& b, const jXY& c, uint16_t colour);
void VxFillBand(VIEWPORT* vp, const VxBandMesh& mesh, uint16_t colour);
// The first edge of every triangle as a 1-pixel line; lines longer than
// 4095 pixels in x or y are skipped.
void VxOutlineBand(VIEWPORT* vp, const VxBandMesh& mesh, uint16_t colour);
