// The 3-D scene's additions: raised bands as chains of quads that share
// their edges, single planes with their shadows, custom objects, houses as
// roof contours and lit walls, stand-alone walls and roofs. Every point is
// projected at once; a point beyond the horizon drops the face it belongs to.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>

#include "device/record/draw_params.h"
#include "device/scene3d/draw_shadows.h"
#include "device/scene3d/draw_texture.h"
#include "device/scene3d/screen_polygon.h"
#include "foundation/geometry/direction_tool.h"
#include "foundation/geometry/geo_point.h"
#include "foundation/memory/memory_boundary.h"
#include "mapview/layers/scene/draw_3d_scene.h"
#include "projection/height_divisor.h"
#include "projection/map_projection.h"

namespace {

// Turns map shapes into projected screen polygons and appends them to the frame's lists. Bands,
// single planes, custom objects, and stand-alone walls and roofs become entries of m_planes;
// houses become a c3DObject that points at runs of faces in m_housePlanes. Points that do not fit
// inline are taken from m_vertices through one cursor, which is moved back when a shape is given
// up. StartDraw has to come first, since levels are computed with the height unit it sets. Running
// out of memory is caught here and costs the shape or the rest of it; other exceptions go on to
// the caller.
tagPOINT Whole(const tagPOINT& p) { return p; }
// The two overloads let the addRoad template take integer and floating points alike.
tagPOINT Whole(const DBL_POINT& p) { return {vx_trunc_int32(p.x), vx_trunc_int32(p.y)}; }

// Computed in 64 bits, so the sum itself cannot overflow before it is narrowed. A sign of -1
// subtracts b.
cPoint Sum(const cPoint& a, const cPoint& b, int sign) {
  cPoint r;
  r.x = vxlong(int64_t(a.x) + sign * int64_t(b.x));
  r.y = vxlong(int64_t(a.y) + sign * int64_t(b.y));
  return r;
}

// Ground (h < 0 never asked) or raised projection of a plane point; the
// accurate form takes eighths of a pixel.
bool Project(const VxProjection::VxLean* lean, const cPoint& p, double h, bool accurate, bool ground,
             tagPOINT* out, double* depth) {
  // Eighths become pixels here, 84 being 10.5. The output is written even when the projection
  // fails, so use it only after a true result.
  if (accurate) {
    DBL_POINT s{0, 0};
    int ok = ground ? lean->PlaneToScreen(p.x / 8.0, p.y / 8.0, &s, depth)
                    : lean->PlaneToScreen(p.x / 8.0, p.y / 8.0, h, &s, depth);
    *out = {vx_trunc_int32(s.x), vx_trunc_int32(s.y)};
    return ok != 0;
  }
  const tagPOINT q{p.x, p.y};
  if (ground) return lean->PlaneToScreen(&q, out, depth) != 0;
  return lean->PlaneToScreen(&q, vxlong(h), out, depth) != 0;
}

// Without partSizes the shape is a single contour of params->count points, and ContourCount then
// ignores partCount.
int ContourSize(const VX_SIMPLE_POLYGON_DRAW_PARAMS* params, int c) {
  return params->partSizes ? int(params->partSizes[c]) : params->count;
}

int ContourCount(const VX_SIMPLE_POLYGON_DRAW_PARAMS* params) {
  return params->partSizes ? params->partCount : 1;
}

}  // namespace

void VxDraw3DScene::AddRoad(VxProjection* projection, const tagPOINT* points, unsigned count, const int* heights,
                            int divisor, unsigned long colour, double zOffset, int priority, unsigned halfWidth,
                            bool shadow, Obj3DType type) {
  addRoad(projection, points, count, heights, divisor, colour, zOffset, priority, halfWidth, shadow, type, false);
}

void VxDraw3DScene::AddRoad(VxProjection* projection, const DBL_POINT* points, unsigned count, const int* heights,
                            int divisor, unsigned long colour, double zOffset, int priority, unsigned halfWidth,
                            bool shadow, Obj3DType type) {
  addRoad(projection, points, count, heights, divisor, colour, zOffset, priority, halfWidth, shadow, type, false);
}

void VxDraw3DScene::AddRoadAcc(VxProjection* projection, const tagPOINT* points, unsigned count, const int* heights,
                               int divisor, unsigned long colour, double zOffset, int priority, unsigned halfWidth,
                               bool shadow, Obj3DType type) {
  addRoad(projection, points, count, heights, divisor, colour, zOffset, priority, halfWidth, shadow, type, true);
}

template <class Point>
void VxDraw3DScene::addRoad(VxProjection* projection, const Point* points, unsigned count, const int* heights,
                            int divisor, unsigned long colour, double zOffset, int priority, unsigned halfWidth,
                            bool shadow, Obj3DType type, bool accurate) {
  if (!projection || !points || count < 2) return;
  // Has to stand before the first MetersToScreen call; addPlane later reads the same
  // m_heightDivisor when it computes the level.
  VxHeightDivisorScope scope(projection, divisor);
  try {
    CalcMaxPriority(priority, type);
    if (m_planes.size() + 1 + count > m_planes.capacity()) m_planes.reserve(2 * (m_planes.size() + 1 + count));
    const VxProjection::VxLean* lean = projection->GetLean();
    // Widths are pixels; the accurate form's points and corners are eighths.
    const unsigned scale = accurate ? 8 : 1;
    // Null heights put the whole band at height 0.
    auto height = [&](unsigned i) { return heights ? vx_trunc_int32(projection->MetersToScreen(heights[i])) : 0; };
    tagPOINT a = Whole(points[0]);
    int hA = height(0);
    cPoint prevD;
    bool first = true;
    for (unsigned i = 1; i < count; ++i) {
      const tagPOINT b = Whole(points[i]);
      // A repeated point has no direction to build a quad from. Since a and hA stay as they are,
      // the height given with the first of the coinciding points is used.
      if (b.x == a.x && b.y == a.y) continue;
      const int hB = height(i);
      cDirectTool dir;
      dir.setDirFix(b.x - a.x, b.y - a.y);
      // fixSine is a fixed-point number with 65536 as one, so 32768 gives 0.5.
      const double c = dir.fixSine / 65536.0;
      DBL_SIZE kA{1, 1}, kB{1, 1};
      // The cast to int matters: dividing a negative y by an unsigned scale would turn it into a
      // huge positive row. With it, -80 eighths become row -10.
      lean->GetHorVerCoeffOnPlane(vxlong(a.y / int(scale)), &kA);
      lean->GetHorVerCoeffOnPlane(vxlong(b.y / int(scale)), &kB);
      // Each end gets its own width, because the lean's coefficients are asked for at that end's
      // row. A half width of 5 enters as 40 in the accurate form.
      const int wA = int(lean->AdjustWidth(&kA, c, halfWidth * scale));
      const int wB = int(lean->AdjustWidth(&kB, c, halfWidth * scale));
      tagPOINT q[4];
      const DBL_SIZE unit{1.0, 1.0};
      // The unit coefficients leave wA and wB as they are, since both are already adjusted for the
      // lean.
      dir.CreateTrapezeFix(&a, &b, wA, wB, &unit, &unit, q);
      cPoint d;
      d.x = q[1].x - q[0].x;
      d.y = q[1].y - q[0].y;
      cPoint pa, pb;
      pa.x = a.x, pa.y = a.y, pb.x = b.x, pb.y = b.y;
      // Consecutive quads share their edge: each starts with the end vector before it.
      c3DPlane* plane = addPlane(projection, pa, pb, first ? d : prevD, d, hA, hB, zOffset, shadow, accurate);
      if (plane) {
        // The flag makes DrawPlanes switch on alpha compensation for this quad.
        plane->colour = uint32_t(colour) | c3DPlane::kAlphaCompensated;
        plane->type = type;
        plane->priority = priority;
      }
      // Moves on even when addPlane returned null, so after a dropped quad the band resumes with
      // the edge it would have had.
      prevD = d;
      first = false;
      a = b;
      hA = hB;
    }
  } catch (...) {
    VxRethrowUnlessNoMemory();
    // What was added stays; the rest of the band is dropped with the frame.
  }
}

// The result points into m_planes and holds until the next addition. Type, colour and priority
// still have their defaults, so the caller sets them through it.
c3DPlane* VxDraw3DScene::AddPlane(VxProjection* projection, const cPoint& a, const cPoint& b, const cPoint& sa,
                                  const cPoint& sb, int ha, int hb, double zOffset, bool shadow) {
  try {
    return addPlane(projection, a, b, sa, sb, ha, hb, zOffset, shadow, false);
  } catch (...) {
    VxRethrowUnlessNoMemory();
    return nullptr;
  }
}

// Here a, b, sa and sb are in eighths of a pixel, while the heights ha and hb are in the same
// units as in AddPlane.
c3DPlane* VxDraw3DScene::AddPlaneAcc(VxProjection* projection, const cPoint& a, const cPoint& b, const cPoint& sa,
                                     const cPoint& sb, int ha, int hb, double zOffset, bool shadow) {
  try {
    return addPlane(projection, a, b, sa, sb, ha, hb, zOffset, shadow, true);
  } catch (...) {
    VxRethrowUnlessNoMemory();
    return nullptr;
  }
}

c3DPlane* VxDraw3DScene::addPlane(VxProjection* projection, const cPoint& a, const cPoint& b, const cPoint& sa,
                                  const cPoint& sb, int ha, int hb, double zOffset, bool shadow, bool accurate) {
  if (!projection) return nullptr;
  const VxProjection::VxLean* lean = projection->GetLean();
  // This order walks round the quad without crossing: both sides of a, then both sides of b,
  // reversed. The loops below rely on it, raising corners 0 and 1 to ha and corners 2 and 3 to hb.
  const cPoint corners[4] = {Sum(a, sa, 1), Sum(a, sa, -1), Sum(b, sb, -1), Sum(b, sb, 1)};
  cPoint m;
  m.x = vxlong((int64_t(a.x) + b.x) / 2);
  m.y = vxlong((int64_t(a.y) + b.y) / 2);
  // A ground corner that cannot be projected loses just the shadow; the plane itself is still
  // tried. In turn, a shadow already handed over stays if the plane is dropped below.
  if (shadow && (ha > 0 || hb > 0)) {
    // The footprint of a raised piece casts its shadow.
    tagPOINT ground[4];
    bool ok = true;
    for (int i = 0; i < 4 && ok; ++i) ok = Project(lean, corners[i], 0, accurate, true, &ground[i], nullptr);
    if (ok) m_shadows->DrawShadow(ground, 4);
  }
  c3DPlane plane;
  // All corners are tested before the plane is stored, so a failure leaves nothing to undo.
  for (int i = 0; i < 4; ++i)
    if (!Project(lean, corners[i], i < 2 ? ha : hb, accurate, false, &plane.points[i], nullptr)) return nullptr;
  m_planes.push_back(plane);
  c3DPlane* out = &m_planes.back();
  // Counts every plane made here whatever type it is given later, so IsHaveRoads is also true for
  // route bands.
  ++m_roadCount;
  out->count = 4;
  const double z = (double(ha) + hb) * 0.5;
  tagPOINT centre;
  double d = 0;
  // If the centre alone has no projection, the plane is kept with its height as depth and level 0.
  if (!Project(lean, m, std::trunc(z), accurate, false, &centre, &d)) {
    out->depth = z;
    out->level = 0;
    return out;
  }
  // Example: z = 60 with a height divisor of 10, no offset and a height unit of 3 gives (60 / 10)
  // / 3 = level 2.
  out->level = vx_trunc_int32((z / lean->m_heightDivisor + zOffset) / m_heightUnit);
  // Larger depth is farther, so a positive offset brings the plane nearer to the eye.
  out->depth = d - zOffset;
  return out;
}

// The polygon is kept whole or not at all: one point without a projection drops it. It goes to
// m_planes and is drawn in stage 2, but neither the road nor the house count notes it.
void VxDraw3DScene::AddCustomObject(VxProjection* projection, const tagPOINT* points, unsigned count,
                                    const int* heights, int divisor, unsigned long colour, double zOffset,
                                    int priority, double* zCentre, bool) {
  if (!projection || !points || count < 3) return;
  VxHeightDivisorScope scope(projection, divisor);
  try {
    const VxProjection::VxLean* lean = projection->GetLean();
    const int usedBefore = m_usedVertices;
    c3DPlane plane;
    plane.type = VX_3D_OBJ_CUSTOM;
    plane.count = int32_t(count);
    plane.colour = uint32_t(colour);
    plane.priority = priority;
    tagPOINT* out = plane.points;
    // Up to four points fit in the plane itself; a longer ring goes to the shared buffer. No other
    // take happens before the loop ends, so the pointer stays good.
    if (count > 4) {
      plane.vertexIndex = m_usedVertices;
      out = takeVertices(count);
    }
    double depthSum = 0;
    for (unsigned i = 0; i < count; ++i) {
      const vxlong h = heights ? vx_trunc_int32(projection->MetersToScreen(heights[i])) : 0;
      double d = 0;
      if (!lean->PlaneToScreen(&points[i], h, &out[i], &d)) {
        m_usedVertices = usedBefore;
        return;
      }
      depthSum += d;
    }
    // Both branches give metres: a given centre is in the units of the heights and is divided
    // here, and without one the mean height is used.
    const double z = zCentre ? *zCentre / lean->m_heightDivisor : CalcTrueZ(count, heights, lean->m_heightDivisor);
    plane.level = vx_trunc_int32((z + zOffset) / m_heightUnit);
    plane.depth = depthSum / count - zOffset;
    m_planes.push_back(plane);
  } catch (...) {
    VxRethrowUnlessNoMemory();
  }
}

void VxDraw3DScene::AddHouse(VX_VIEW_OBJ_SET* set, const VX_3D_SIMPLE_POLYGON_DRAW_PARAMS* params, unsigned extra,
                             const vxchar* pictureName, int pictureArg) {
  if (!set || !params) return;
  try {
    const int picture = pictureName ? InitBmp(pictureName, uint32_t(pictureArg)) : -1;
    const int h = set->settings ? int(set->settings->buildingHeight) : 0;
    // In the textured modes the texture drawer gets the house and its height; in the others the
    // flat parameters are rebuilt for AddObject.
    if (m_drawMode >= 2) {
      m_texture->AddHouse(set, params, h, 10.0, extra);
    } else {
      VX_SIMPLE_POLYGON_DRAW_PARAMS simple;
      simple.colour = params->colour;
      simple.partCount = params->partCount;
      simple.points = params->points;
      simple.partSizes = params->partSizes;
      int64_t n = 0;
      for (int c = 0; params->partSizes && c < params->partCount; ++c) n += params->partSizes[c];
      simple.count = int32_t(std::min<int64_t>(n, INT32_MAX));
      // No picture is -1, which becomes 0xFFFFFFFF as unsigned, the one value with which addObject
      // builds a house.
      AddObject(set->projection, &simple, h, unsigned(picture));
    }
  } catch (...) {
    VxRethrowUnlessNoMemory();
  }
  // Taken from the list size, which covers both branches because the texture drawer works on the
  // same m_objects.
  m_houseCount = int(m_objects.size());
}

// If memory runs out halfway, the vertex cursor and the face list go back to their state on entry.
// The returned pointer holds until m_objects is added to, sorted or cleared.
c3DObject* VxDraw3DScene::AddObject(VxProjection* projection, const VX_SIMPLE_POLYGON_DRAW_PARAMS* params,
                                    int heightMetres, unsigned picture) {
  if (!projection || !params || !params->points) return nullptr;
  const int usedBefore = m_usedVertices;
  const size_t facesBefore = m_housePlanes.size();
  try {
    return addObject(projection, params, vx_trunc_int32(projection->MetersToScreen(heightMetres)), picture);
  } catch (...) {
    VxRethrowUnlessNoMemory();
    m_usedVertices = usedBefore;
    m_housePlanes.resize(facesBefore);
    return nullptr;
  }
}

c3DObject* VxDraw3DScene::addObject(VxProjection* projection, const VX_SIMPLE_POLYGON_DRAW_PARAMS* params,
                                    int heightPixels, unsigned picture) {
  int64_t n = 0;
  for (int c = 0; c < ContourCount(params); ++c) n += ContourSize(params, c);
  // Fewer than three points make no house. The upper limit keeps 5 * n within int: each point may
  // need one roof vertex and four for a wall.
  if (n < 3 || n > INT32_MAX / 5 || picture != 0xFFFFFFFFu) return nullptr;
  // A contour of s points gives one roof and at most s - 1 walls, so n faces are enough.
  m_housePlanes.reserve(m_housePlanes.size() + size_t(n));
  // Sized for the worst case up front, so the buffer does not move while the house is built. A
  // closed square of 5 points needs at most 5 + 4 * 4 = 21 of the 25.
  ResizeVertexBuf(unsigned(m_usedVertices + 5 * n));
  c3DObject object;
  object.firstRecord = object.firstRoof = int32_t(m_housePlanes.size());
  object.depthKey = 0x7fffffff;
  object.houseId = picture;
  object.untextured = 1;
  const int usedBefore = m_usedVertices;
  vx_vector<int32_t> roofStarts;
  // addRoofs fails on the outer ring, before it has stored a face, so the cursor is all there is
  // to restore.
  if (!addRoofs(projection, params, heightPixels, &object, &roofStarts)) {
    m_usedVertices = usedBefore;
    return nullptr;
  }
  // Walls follow the roofs directly, which makes firstRecord and recordCount cover all faces of
  // the house in one run.
  object.firstWall = int32_t(m_housePlanes.size());
  addHouseWalls(projection, params, roofStarts, &object);
  if (object.recordCount == 0) return nullptr;
  m_objects.push_back(object);
  return &m_objects.back();
}

bool VxDraw3DScene::addRoofs(const VxProjection* projection, const VX_SIMPLE_POLYGON_DRAW_PARAMS* params,
                             int heightPixels, c3DObject* object, vx_vector<int32_t>* roofStarts) {
  const VxProjection::VxLean* lean = projection->GetLean();
  const tagPOINT* ring = params->points;
  // The ring pointer advances in the loop header, so a contour skipped with continue still moves
  // it on to the next one.
  for (int c = 0; c < ContourCount(params); ring += ContourSize(params, c++)) {
    const int size = ContourSize(params, c);
    // Pushed before any skip, so roofStarts has an entry for each contour and can be indexed by
    // contour number; -1 marks one without a roof.
    roofStarts->push_back(-1);
    if (size <= 0) continue;
    tagPOINT* out = takeVertices(unsigned(size));
    double depthSum = 0;
    bool ok = true;
    for (int i = 0; i < size && ok; ++i) {
      ok = lean->PlaneToScreen(&ring[i], heightPixels, &out[i], static_cast<double*>(nullptr)) != 0;
      // The house is placed by its footprint: a roof's depth would bring a
      // tall house forward past the lower ones in front of it.
      tagPOINT ground;
      double d = 0;
      if (ok && c == 0) lean->PlaneToScreen(&ring[i], &ground, &d);
      depthSum += d;
    }
    if (!ok) {
      // The outer ring beyond the horizon drops the house, an inner one only itself.
      m_usedVertices -= size;
      if (c == 0) return false;
      continue;
    }
    cHousePlane roof;
    roof.vertexIndex = int32_t(out - m_vertices.data());
    roofStarts->back() = roof.vertexIndex;
    roof.count = size;
    roof.colour = params->colour;
    roof.type = VX_3D_OBJ_ROOF;
    m_housePlanes.push_back(roof);
    ++object->recordCount;
    ++object->roofCount;
    // The house sorts by the mean ground depth of its outer ring: depths 300, 400 and 500 give
    // 400. Inner rings have no say.
    if (c == 0) object->depthKey = vx_trunc_int32(depthSum / size);
  }
  return true;
}

// Walls join consecutive points and nothing links the last to the first, so a ring has to repeat
// its first point to get its closing wall. Must run after addRoofs, whose projected points form
// the top edges.
void VxDraw3DScene::addHouseWalls(const VxProjection* projection, const VX_SIMPLE_POLYGON_DRAW_PARAMS* params,
                                  const vx_vector<int32_t>& roofStarts, c3DObject* object) {
  const VxProjection::VxLean* lean = projection->GetLean();
  const tagPOINT* ring = params->points;
  for (int c = 0; c < ContourCount(params); ring += ContourSize(params, c++)) {
    const int size = ContourSize(params, c);
    // A dropped contour has no roof points to raise its walls to.
    const int roofStart = roofStarts[size_t(c)];
    if (size <= 0 || roofStart < 0) continue;
    // Flipping view and light for a reversed contour lets the visibility test and the shading
    // below work for either winding.
    const double sign = IsContourReversed(ring, unsigned(size)) ? -1.0 : 1.0;
    for (int i = 0; i + 1 < size; ++i) {
      double view = 0, light = 0;
      if (!lean->ScalarViewLight(&ring[i], &ring[i + 1], &view, &light)) continue;
      view *= sign;
      light *= sign;
      // The outer ring shows its front faces, inner rings their back faces.
      if (!(c == 0 ? view >= 0 : view <= 0)) continue;
      addWall(projection, ring[i], ring[i + 1], roofStart + i, roofStart + i + 1, params->colour, light, object,
              nullptr);
    }
  }
}

// roofA and roofB are indices, not pointers, because takeVertices may move the buffer before they
// are read.
bool VxDraw3DScene::addWall(const VxProjection* projection, const tagPOINT& a, const tagPOINT& b, int roofA,
                            int roofB, uint32_t colour, double light, c3DObject* object, double* nearDepth) {
  const VxProjection::VxLean* lean = projection->GetLean();
  tagPOINT* quad = takeVertices(4);
  double dA = 0, dB = 0;
  if (!lean->PlaneToScreen(&a, &quad[0], &dA) || !lean->PlaneToScreen(&b, &quad[1], &dB)) {
    // The four vertices were the last taken, so stepping the cursor back returns them.
    m_usedVertices -= 4;
    return false;
  }
  // The upper points go b first, then a, to close the quad in ring order after ground a and ground
  // b. Copying the roof's points makes wall and roof meet exactly.
  quad[2] = m_vertices[size_t(roofB)];
  quad[3] = m_vertices[size_t(roofA)];
  cHousePlane wall;
  wall.vertexIndex = int32_t(quad - m_vertices.data());
  wall.count = 4;
  // Positive light darkens: 0.5 gives a delta of -25, turning 0x909090 into 0x777777.
  wall.colour = ApplyLight(colour, vx_trunc_int32(light * -50.0));
  // The mean depth of the two ground points: 300 and 500 give 400. DrawHouses sorts the walls by
  // it.
  wall.depthKey = vx_trunc_int32(dA + dB) >> 1;
  wall.type = VX_3D_OBJ_WALL;
  m_housePlanes.push_back(wall);
  ++object->recordCount;
  ++object->wallCount;
  // Adds the depth of the first end alone; AddSimpleObject averages these sums for its sort key.
  if (nearDepth) *nearDepth += dA;
  return true;
}

// A single-contour house whose height is already in screen units. Unlike addObject it stores the
// walls first and the roof last, and takes its sort key from the walls.
c3DObject* VxDraw3DScene::AddSimpleObject(VxProjection* projection, const tagPOINT* points, unsigned count,
                                          unsigned long colour, int heightPixels, unsigned picture) {
  if (!projection || !points || count < 3 || count > INT32_MAX / 5 || picture != 0xFFFFFFFFu) return nullptr;
  const int usedBefore = m_usedVertices;
  const size_t facesBefore = m_housePlanes.size();
  try {
    const VxProjection::VxLean* lean = projection->GetLean();
    ResizeVertexBuf(unsigned(m_usedVertices) + 5 * count);
    tagPOINT* top = takeVertices(count);
    const int roofStart = int(top - m_vertices.data());
    double roofDepth = 0;
    for (unsigned i = 0; i < count; ++i) {
      double d = 0;
      // No face has been stored yet, so moving the cursor back is enough to drop the object.
      if (!lean->PlaneToScreen(&points[i], heightPixels, &top[i], &d)) {
        m_usedVertices = usedBefore;
        return nullptr;
      }
      roofDepth += d;
    }
    c3DObject object;
    object.firstRecord = object.firstWall = int32_t(m_housePlanes.size());
    object.houseId = picture;
    object.untextured = 1;
    const double sign = IsContourReversed(points, count) ? -1.0 : 1.0;
    double nearSum = 0;
    for (unsigned i = 0; i + 1 < count; ++i) {
      double view = 0, light = 0;
      if (!lean->ScalarViewLight(&points[i], &points[i + 1], &view, &light) || view * sign < 0) continue;
      addWall(projection, points[i], points[i + 1], roofStart + int(i), roofStart + int(i) + 1, uint32_t(colour),
              light * sign, &object, &nearSum);
    }
    // Mean depth of the visible walls' first ends, so 300 and 400 give 350. With no wall to show,
    // the mean depth of the raised roof points stands in.
    object.depthKey = object.wallCount ? vx_trunc_int32(nearSum / object.wallCount) : vx_trunc_int32(roofDepth / count);
    object.firstRoof = int32_t(m_housePlanes.size());
    cHousePlane roof;
    roof.vertexIndex = roofStart;
    roof.count = int32_t(count);
    roof.colour = uint32_t(colour);
    roof.type = VX_3D_OBJ_ROOF;
    m_housePlanes.push_back(roof);
    ++object.recordCount;
    object.roofCount = 1;
    m_objects.push_back(object);
    return &m_objects.back();
  } catch (...) {
    VxRethrowUnlessNoMemory();
    m_usedVertices = usedBefore;
    m_housePlanes.resize(facesBefore);
    return nullptr;
  }
}

// These walls are independent planes drawn in stage 2 and not part of a house object. The winding
// is not worked out here: the caller passes reverse to flip view and light.
void VxDraw3DScene::AddWalls(VxProjection* projection, const tagPOINT* points, unsigned count, unsigned long colour,
                             int heightPixels, bool reverse) {
  if (!projection || !points || count <= 2) return;
  const VxProjection::VxLean* lean = projection->GetLean();
  try {
    for (unsigned i = 0; i + 1 < count; ++i) {
      const tagPOINT &a = points[i], &b = points[i + 1];
      double view = 0, light = 0;
      if (!lean->ScalarViewLight(&a, &b, &view, &light)) continue;
      if (reverse) view = -view, light = -light;
      if (view < 0) continue;
      c3DPlane plane;
      plane.type = VX_3D_OBJ_WALL;
      plane.count = 4;
      double dA = 0, dB = 0;
      // Ground a, ground b, raised b, raised a. If one of them has no projection the wall is
      // skipped; its points are inline, so there is nothing to give back.
      if (!lean->PlaneToScreen(&a, &plane.points[0], &dA) || !lean->PlaneToScreen(&b, &plane.points[1], &dB) ||
          !lean->PlaneToScreen(&b, heightPixels, &plane.points[2], static_cast<double*>(nullptr)) ||
          !lean->PlaneToScreen(&a, heightPixels, &plane.points[3], static_cast<double*>(nullptr)))
        continue;
      plane.colour = ApplyLight(uint32_t(colour), vx_trunc_int32(light * -50.0));
      // The level comes from half the height, so a wall sorts below the roof it carries: height 18
      // gives 9 / 3 = 3 here and 18 / 3 = 6 in AddRoof.
      plane.level = vx_trunc_int32((heightPixels / 2) / c3DPlane::deltaZ);
      plane.depth = (dA + dB) * 0.5;
      m_planes.push_back(plane);
      ++m_houseCount;
    }
  } catch (...) {
    VxRethrowUnlessNoMemory();
  }
}

void VxDraw3DScene::AddRoof(VxProjection* projection, const tagPOINT* points, unsigned count, unsigned long colour,
                            int heightPixels, unsigned picture) {
  if (!projection || !points || count < 3 || count > INT32_MAX) return;
  const VxProjection::VxLean* lean = projection->GetLean();
  const int usedBefore = m_usedVertices;
  try {
    c3DPlane plane;
    plane.type = VX_3D_OBJ_ROOF;
    plane.count = int32_t(count);
    plane.colour = uint32_t(colour);
    // 0xFFFFFFFF becomes -1, the value DrawPlanes tests for a roof without a picture.
    plane.picture = int32_t(picture);
    // Starts inside out, so the first projected point sets all four sides.
    plane.pictureRect = {0x7fffffff, 0x7fffffff, -2147483647, -2147483647};
    tagPOINT* out = plane.points;
    if (count > 4) {
      plane.vertexIndex = m_usedVertices;
      out = takeVertices(count);
    }
    // With a picture only the farthest point is raised: the picture stands on the footprint.
    unsigned raised = 0;
    // Farthest means the smallest y before projection; of equal ones the first is taken.
    for (unsigned i = 1; i < count; ++i)
      if (points[i].y < points[raised].y) raised = i;
    double depthSum = 0;
    for (unsigned i = 0; i < count; ++i) {
      // Without a picture every point is raised to the roof height.
      const vxlong h = picture == 0xFFFFFFFFu || i == raised ? heightPixels : 0;
      double d = 0;
      // A point without a projection drops the roof, and the cursor goes back in case the ring was
      // taken from the shared buffer.
      if (!lean->PlaneToScreen(&points[i], h, &out[i], &d)) {
        m_usedVertices = usedBefore;
        return;
      }
      depthSum += d;
      tagRECT& r = plane.pictureRect;
      r.left = std::min(r.left, out[i].x), r.top = std::min(r.top, out[i].y);
      r.right = std::max(r.right, out[i].x), r.bottom = std::max(r.bottom, out[i].y);
    }
    plane.level = vx_trunc_int32(heightPixels / c3DPlane::deltaZ);
    plane.depth = depthSum / count;
    m_planes.push_back(plane);
    ++m_houseCount;
  } catch (...) {
    VxRethrowUnlessNoMemory();
    m_usedVertices = usedBefore;
  }
}
