// VxFrameGeometry: the geometry of a frame enumeration's current object in
// the forms the drawing paths need, read from the record the enumeration
// composed (points in eighths of a plane pixel): integer or float polylines
// and polygons, perspective polylines with scale factors, a projected point,
// and the turn of the cell object's paths. Map data.
#pragma once

#include <cstdint>

#include "foundation/geometry/frame.h"
#include "foundation/geometry/geo_types.h"
#include "foundation/memory/memory_manager.h"
#include "foundation/vx_types.h"
#include "mapdata/clipping/obj_assembler.h"
#include "mapdata/frame/kept_triangles.h"
#include "projection/map_projection.h"

class VxDataCell;
class cPoliPoligTriang;

// Limits of the forms: a line record of this many lines is refused, the
// float polygon form takes at most this many rings.
constexpr uint32_t kVxMaxFormLines = 512;
constexpr uint32_t kVxMaxFormRings = 512;

class VxFrameGeometry : public VxOwnNewDelete {
 public:
  // lean: the view the tilted forms project through; screen: its screen
  // frame in pixels (the screen-frame rule of the perspective polyline).
  explicit VxFrameGeometry(const VxProjection::VxLean* lean) : m_lean(lean) {}
  virtual ~VxFrameGeometry();
  VxFrameGeometry(const VxFrameGeometry&) = delete;
  VxFrameGeometry& operator=(const VxFrameGeometry&) = delete;

  // The record the forms read (kind word first, size bytes), null when the
  // last composition failed; heights: whether the object carries heights.
  // The record is only read, so every form gives the same answer however
  // often and in whatever order it is asked.
  void SetCurrentRecord(const void* record, uint32_t size, bool heights);
  void SetScreenFrame(const cFrame& screen) { m_screen = screen; }
  // A new frame: footprints triangulated for the frame before the last and
  // not drawn since are triangulated again when they come back.
  void NextTriangulationFrame() { m_kept.NextFrame(); }
  // The cell object the path queries read.
  void SetCurrentObject(VxDataCell* cell, uint32_t obj) {
    m_cell = cell;
    m_obj = obj;
  }
  // The cell's units onto the plane, and the draw frame (plane pixels)
  // triangles outside of which are left out.
  void SetCellView(const VxProjection* units, const cFrame& drawFrame) {
    m_units = units;
    m_drawFrame = drawFrame;
  }

  // The point record's plane point on the screen; the projection's success.
  int GetPoint3D(tagPOINT* out);

  // Line record forms: points, lines, the points, their per-line counts,
  // pixels (else eighths), heights (null when the object has none). 1 with
  // at least one line of two points; the outputs stay valid until the next
  // call of a form.
  int GetPolyPolyline2D(vxulong* points, vxulong* lines, tagPOINT** out, vxulong** counts, bool pixels,
                        int** heights);
  int GetPolyPolyline2DFlt(vxulong* points, vxulong* lines, FLT_POINT** out, vxulong** counts, int** heights);
  // Perspective polyline: screen points, a height per point and the scale
  // factors of each point (1, 1 when the view is flat). The first flag plays
  // no part.
  int GetPolyPolyline3D(vxulong* points, vxulong* lines, tagPOINT** out, vxulong** counts, bool unused,
                        bool pixels, int** heights, DBL_SIZE** scales);

  // Area record forms: rings below 4 points dropped; 1 with at least one ring.
  int GetPolyPolygone2D(vxulong* points, vxulong* rings, tagPOINT** out, vxulong** counts, bool pixels);
  int GetPolyPolygone2DFlt(vxulong* points, vxulong* rings, FLT_POINT** out, vxulong** counts);
  int GetPolyPolygone3D(vxulong* points, vxulong* rings, tagPOINT** out, vxulong** counts, bool pixels);

  // 1 when path 0 of the cell object turns counter-clockwise and every
  // further path clockwise (y up); 1 for no paths.
  int IsClockwise(unsigned paths);

  // The cell object's triangles on the plane, three points each: the cell's
  // stored triangles (degenerate ones and those outside the draw frame left
  // out), or in block cells before version 4 its footprint triangulated.
  int GetTriangles2DFlt(vxulong* count, FLT_POINT** out);
  int GetTriangles2DLng(vxulong* count, tagPOINT** out);

  // A building's shell: its roof triangles as above, then its walls over the
  // footprint's rings: the kept points of each ring (closed, at least 4, else
  // the ring counts 0), per point the direction of the wall that starts
  // there (cosine and sine of its direction, 16.16 shifted right by 9, two
  // bytes) and its length in decimetres (whole metres times 10); the ring's
  // last point starts no wall.
  int GetHeightObj2DFlt(vxulong* roofCount, FLT_POINT** roof, vxulong* wallPoints, vxulong* rings,
                        vxulong** ringCounts, FLT_POINT** points, char** directions, vxulong** lengths);
  int GetHeightObj2DLng(vxulong* roofCount, tagPOINT** roof, vxulong* wallPoints, vxulong* rings,
                        vxulong** ringCounts, tagPOINT** points, char** directions, vxulong** lengths);

  bool Tilted() const { return m_lean && m_lean->m_tilted; }

  // One stored point: eighths of a plane pixel and its height.
  struct Stored {
    int32_t x, y, h;
  };

 private:
  struct Record {
    uint32_t points = 0, parts = 0;
    const uint8_t* pts = nullptr;
    const uint8_t* counts = nullptr;
  };
  bool ReadRecord(uint32_t kind, uint32_t maxParts, Record* r) const;
  bool PathPoints(uint32_t path, vx_vector<tagPOINT>* out) const;
  bool Footprint(cFrame* frame);
  bool FootprintOnPlane(vx_vector<FLT_POINT>* out) const;
  bool FootprintOnPlane(vx_vector<tagPOINT>* out) const;
  bool UnitsToPlane(const tagPOINT& u, FLT_POINT* out) const { return m_units->UnitsToScreenFltPoint(&u, out); }
  bool UnitsToPlane(const tagPOINT& u, tagPOINT* out) const { return m_units->UnitsToScreenPoint(&u, out); }
  template <class Pt>
  int Triangles(vx_vector<Pt>* plane, vx_vector<Pt>* out);
  template <class Pt>
  int StoredTriangles(uint32_t n, const vx_vector<Pt>& plane, vx_vector<Pt>* out);
  bool TriangulateUnits(const cFrame& frame, vx_vector<tagPOINT>* out);
  template <class Pt>
  int Triangulate(const cFrame& frame, vx_vector<Pt>* out);
  template <class Pt>
  void Walls(const vx_vector<Pt>& plane, vx_vector<Pt>* out);
  template <class Pt>
  void Keep(const Pt& p, const tagPOINT& u, bool wall, vx_vector<Pt>* out);
  template <class Pt>
  int HeightObject(vx_vector<Pt>* plane, vx_vector<Pt>* triangles, vx_vector<Pt>* walls, vxulong* roofCount,
                   Pt** roof,
                   vxulong* wallPoints, vxulong* rings, vxulong** ringCounts, Pt** points, char** directions,
                   vxulong** lengths);
  int FieldSide(int32_t x, int32_t y) const;
  template <class Pt>
  int Hand(int ok, vx_vector<Pt>& pts, vxulong* points, vxulong* parts, Pt** out, vxulong** counts);

  template <class Pt, class Convert>
  int Lines(const Record& r, vx_vector<Pt>* pts, bool withHeights, bool withScales, Convert convert);
  template <class Pt, class Convert>
  int Rings(const Record& r, vx_vector<Pt>* pts, Convert convert);
  tagPOINT Perspective(const Stored& s, bool pixels, int* side, DBL_SIZE* k) const;

  const VxProjection::VxLean* m_lean;
  cFrame m_screen;
  const uint8_t* m_record = nullptr;
  uint32_t m_recordSize = 0;
  bool m_heights = false;
  VxDataCell* m_cell = nullptr;
  uint32_t m_obj = 0;

  vx_vector<tagPOINT> m_points;
  vx_vector<FLT_POINT> m_fltPoints;
  vx_vector<int> m_pointHeights;
  vx_vector<DBL_SIZE> m_scales;
  vx_vector<vxulong> m_counts;
  vx_vector<tagPOINT> m_pathPoints;

  const VxProjection* m_units = nullptr;
  cFrame m_drawFrame;
  vx_vector<tagPOINT> m_cellPoints;  // the footprint in cell units
  vx_vector<vxulong> m_ringCounts;
  vx_vector<FLT_POINT> m_planeFlt;
  vx_vector<tagPOINT> m_planeLng;
  vx_vector<FLT_POINT> m_trianglesFlt;
  vx_vector<tagPOINT> m_trianglesLng;
  vx_vector<uint16_t> m_indexes;
  vx_vector<FLT_POINT> m_wallsFlt;
  vx_vector<tagPOINT> m_wallsLng;
  vx_vector<tagPOINT> m_wallCells;
  vx_vector<char> m_directions;
  vx_vector<vxulong> m_lengths;
  cPoliPoligTriang* m_triangulator = nullptr;
  VxKeptTriangles m_kept;
};
