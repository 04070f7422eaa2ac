// The 3-D scene's settings, frame and drawing: shadows and houses in stage
// 1, the remaining planes by level and priority in stage 2, pictures on the
// roofs that carry one.
#include "mapview/layers/scene/draw_3d_scene.h"

#include <algorithm>

#include "device/record/dev_record.h"
#include "device/scene3d/draw_shadows.h"
#include "device/scene3d/draw_sky.h"
#include "device/scene3d/draw_texture.h"
#include "graphics/viewport/viewport.h"
#include "projection/map_projection.h"

// Collects one tilted frame's shapes and paints them back to front. StartDraw empties the lists
// and sets the height unit, the additions then fill m_planes, m_housePlanes, m_objects and the
// shared m_vertices, and the two stages sort and draw them. Stage 1 takes shadows and the houses
// in m_objects, stage 2 the planes in m_planes. Faces refer to m_vertices by index, because the
// buffer may move as it grows, so the lists and the vertex cursor have to be reset together.
double c3DPlane::deltaZ = 3.0;

const Obj3DType VxDraw3DScene::allObjTypes[6] = {VX_3D_OBJ_NONE, VX_3D_OBJ_WALL,  VX_3D_OBJ_ROOF,
                                                 VX_3D_OBJ_ROAD, VX_3D_OBJ_ROUTE, VX_3D_OBJ_CUSTOM};

bool LesseQuadr(const c3DPlane& a, const c3DPlane& b) { return a.depth > b.depth; }
bool LessByType(const c3DPlane& a, const c3DPlane& b) { return a.type < b.type; }
bool less3DObj(const c3DObject& a, const c3DObject& b) { return a.depthKey > b.depthKey; }
bool less3DObjDesc(const c3DObject& a, const c3DObject& b) { return a.depthKey < b.depthKey; }

// Example: 0x10F080 with delta 50 gives 0x42FFB2, the middle byte stopping at 255. Bits 24 and up
// are lost, so flags such as kAlphaCompensated have to be set after lighting.
uint32_t ApplyLight(uint32_t colour, int delta) {
  uint32_t out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    int64_t c = int64_t(colour >> shift & 0xFF) + delta;
    out |= uint32_t(std::clamp<int64_t>(c, 0, 255)) << shift;
  }
  return out;
}

VxDraw3DScene::VxDraw3DScene(VxView* view) : cBuildPicsContainer(nullptr, nullptr), m_view(view) {
  m_sky = new VxDrawSky(view, this);
  m_shadows = new VxDrawShadows(view);
  m_texture = new VxDrawTexture();
  // The texture drawer keeps working on this scene's own m_objects, which is why DrawStage1 can
  // sort that list before calling it.
  m_texture->SetObjectContainer(&m_objects);
  m_vertices.resize(512);
  m_planes.reserve(128);
}

VxDraw3DScene::~VxDraw3DScene() {
  delete m_sky;
  delete m_shadows;
  delete m_texture;
}

void VxDraw3DScene::TextureReset() { m_texture->Reset(); }

// The frame is emptied even when the projection is null or not tilted, so nothing of the previous
// one is left to draw.
void VxDraw3DScene::StartDraw(VxDevRecord* dev, VX_VIEW_SETTINGS* settings, VxProjection* projection, cMaskMap*) {
  Clear();
  if (!projection || !projection->GetLean()->m_tilted) return;
  // Screen height of one 3-metre level; addPlane and AddCustomObject divide by it to get a plane's
  // level.
  m_heightUnit = projection->MetersToScreen(c3DPlane::deltaZ);
  SetViewAngle(int(projection->GetRotation()));
  m_shadows->StartDraw(dev);
  m_texture->StartDraw(dev, settings, projection);
  m_shadowsPending = true;
}

// The vertex buffer keeps its size and just has its cursor rewound. Planes, faces and pointers to
// objects from before are void after this; settings such as the draw mode stay.
void VxDraw3DScene::Clear() {
  m_planes.clear();
  m_housePlanes.clear();
  m_objects.clear();
  m_usedVertices = 0;
  m_roadCount = m_houseCount = 0;
  m_highestRoadPriority = 0;
  m_texture->Clear();
}

// Sorting by type turns each kind into one run that equal_range can cut out. A mask of 12 removes
// the roofs (4) and the roads (8). Houses in m_objects are not touched.
void VxDraw3DScene::EraseObjects(int typeMask) {
  std::stable_sort(m_planes.begin(), m_planes.end(), LessByType);
  for (Obj3DType t : allObjTypes) {
    if (!(typeMask & t)) continue;
    c3DPlane key;
    key.type = t;
    auto run = std::equal_range(m_planes.begin(), m_planes.end(), key, LessByType);
    m_planes.erase(run.first, run.second);
  }
}

// Draws at most once per StartDraw, so a caller may put the shadows down early and DrawStage1 will
// not repeat them. The flag drops even with shadows disabled.
void VxDraw3DScene::DrawShadows(VxDevRecord* dev, VX_VIEW_SETTINGS* settings, VxProjection* projection,
                                cMaskMap* mask) {
  if (!m_shadowsPending) return;
  if (m_shadowsEnabled) m_shadows->Draw(dev, settings, projection, mask);
  m_shadowsPending = false;
}

void VxDraw3DScene::DrawStage1(VxDevRecord* dev, VX_VIEW_SETTINGS* settings, VxProjection* projection,
                               cMaskMap* mask) {
  DrawShadows(dev, settings, projection, mask);
  // AddHouse makes the same test to choose where a house is stored, so keep the mode unchanged
  // from the additions to this call.
  if (m_drawMode >= 2) {
    m_texture->SetWallDrawParams(m_wallColour, m_houseTransparency, m_drawMode == 3);
    // Translucent walls go nearest first through the texture drawer's draw-once mask.
    std::stable_sort(m_objects.begin(), m_objects.end(), m_texture->DrawOnce() ? less3DObjDesc : less3DObj);
    m_texture->Draw(dev, settings, projection, mask);
    return;
  }
  std::stable_sort(m_objects.begin(), m_objects.end(), less3DObj);
  DrawHouses(dev, m_drawMode == 1);
}

// The sorts are stable: planes with equal keys keep their order of addition, and the later one
// ends up on top.
void VxDraw3DScene::DrawStage2(VxDevRecord* dev, VX_VIEW_SETTINGS*, VxProjection*, cMaskMap*) {
  if (m_sortByZ)
    std::stable_sort(m_planes.begin(), m_planes.end(), LesseQuadr);
  else
    std::stable_sort(m_planes.begin(), m_planes.end());
  DrawPlanes(dev, true);
}

void VxDraw3DScene::DrawBeforeTexts(VxDevRecord* dev, VX_VIEW_SETTINGS* settings, VxProjection* projection,
                                    cMaskMap* mask) {
  m_sky->Draw(dev, settings, projection, mask);
}

void VxDraw3DScene::DrawSky(VxDevRecord* dev, VX_VIEW_SETTINGS* settings, VxProjection* projection) {
  if (!settings || !settings->tilted) return;
  m_sky->SetColors(settings->paletteType == VX_PALETTE_DAY);
  m_sky->DrawSky(dev, settings, projection);
}

void VxDraw3DScene::DrawFog(VxDevRecord* dev, VX_VIEW_SETTINGS* settings, VxProjection* projection) {
  if (!settings || !settings->tilted) return;
  // Set again here, so fog does not depend on DrawSky having run first.
  m_sky->SetColors(settings->paletteType == VX_PALETTE_DAY);
  m_sky->DrawFog(dev, settings, projection);
}

namespace {

// With sizes null the points are one ring; otherwise count is the total over all parts, for
// example 8 with sizes {4, 4} for a square roof with a square courtyard.
void FillRing(VxDevRecord* dev, const tagPOINT* points, int count, const uint32_t* sizes, int parts, uint32_t colour,
              uint8_t transparency) {
  VX_SIMPLE_POLYGON_DRAW_PARAMS area;
  area.colour = colour;
  area.count = count;
  area.partCount = parts;
  area.points = points;
  area.partSizes = sizes;
  area.transparency = transparency;
  dev->DrawSimpleArea(&area);
}

// A closed 1-pixel outline: the ring with its first point repeated.
void OutlineRing(VxDevRecord* dev, const tagPOINT* points, int count, uint32_t colour) {
  if (count < 2) return;
  // A copy is needed for the closing point: the slot behind the source points belongs to other
  // data.
  vx_vector<tagPOINT> ring(points, points + count);
  ring.push_back(points[0]);
  VX_LINE_DRAW_PARAMS line;
  line.count = int32_t(ring.size());
  line.points = ring.data();
  line.colour = colour;
  line.width = 1;
  dev->DrawSimpleLine(&line);
}

}  // namespace

// The pointer holds until m_vertices grows or, for an inline plane, until m_planes moves.
const tagPOINT* VxDraw3DScene::PlanePoints(const c3DPlane& plane) const {
  return plane.vertexIndex == c3DPlane::kInline ? plane.points : m_vertices.data() + plane.vertexIndex;
}

void VxDraw3DScene::DrawHouses(VxDevRecord* dev, bool transparent) {
  if (!dev) return;
  for (const c3DObject& object : m_objects) {
    // The solid path reads the first roof record, so an object without one is skipped.
    if (size_t(object.firstRecord) >= m_housePlanes.size() || object.roofCount == 0) continue;
    if (transparent) {
      for (int i = 0; i < object.recordCount; ++i) {
        const cHousePlane& face = m_housePlanes[size_t(object.firstRecord + i)];
        const tagPOINT* points = m_vertices.data() + face.vertexIndex;
        FillRing(dev, points, face.count, nullptr, 1, face.colour, m_houseTransparency);
        OutlineRing(dev, points, face.count, m_wallColour);
      }
      continue;
    }
    auto walls = m_housePlanes.begin() + object.firstWall;
    // Sorted inside the object's own range, so firstWall and wallCount stay true. The roof is
    // filled after the walls and covers them.
    std::stable_sort(walls, walls + object.wallCount);
    for (auto w = walls; w != walls + object.wallCount; ++w)
      FillRing(dev, m_vertices.data() + w->vertexIndex, w->count, nullptr, 1, w->colour, 0);
    // One polygon of every roof contour, so courtyards stay open.
    const cHousePlane& first = m_housePlanes[size_t(object.firstRoof)];
    vx_vector<uint32_t> sizes;
    int count = 0;
    for (int i = 0; i < object.roofCount; ++i) {
      sizes.push_back(uint32_t(m_housePlanes[size_t(object.firstRoof + i)].count));
      count += m_housePlanes[size_t(object.firstRoof + i)].count;
    }
    // One start index is enough because addRoofs lays a house's contours end to end in the buffer
    // and gives back the points of a dropped one.
    FillRing(dev, m_vertices.data() + first.vertexIndex, count, sizes.data(), int(sizes.size()), first.colour, 0);
  }
}

bool VxDraw3DScene::planeRowsDrawable(const c3DPlane& plane) const {
  const tagPOINT* points = PlanePoints(plane);
  // A single point with y below -100 or above 10000 drops the whole plane; x is not tested.
  for (int i = 0; i < plane.count; ++i)
    if (points[i].y < -100 || points[i].y > 10000) return false;
  return true;
}

void VxDraw3DScene::fillPlane(VxDevRecord* dev, const c3DPlane& plane, uint32_t colour) const {
  FillRing(dev, PlanePoints(plane), plane.count, nullptr, 1, colour, 0);
}

// With pictures on, the first pass draws all but the roofs and queues roof pictures, the second
// fills the roofs without a picture, and the queue is drawn last. With pictures off, roofs are
// filled in sorted order among the rest.
void VxDraw3DScene::DrawPlanes(VxDevRecord* dev, bool withPictures) {
  if (!dev) return;
  VIEWPORT* vp = dev->GetViewport();
  for (const c3DPlane& plane : m_planes) {
    if (!(plane.type & m_drawFlags)) continue;
    if (withPictures && plane.type == VX_3D_OBJ_ROOF) {
      if (plane.picture != -1) AddDraw(uint32_t(plane.picture), plane.pictureRect, plane.pictureScale);
      continue;
    }
    if (!planeRowsDrawable(plane)) continue;
    if (plane.colour & c3DPlane::kAlphaCompensated) SetAlphaCompensation(vp, 5);
    if (plane.colour & c3DPlane::kOutlineOnly)
      OutlineRing(dev, PlanePoints(plane), plane.count, plane.colour & ~c3DPlane::kOutlineOnly);
    else
      fillPlane(dev, plane, plane.colour);
    // Reset after each plane, so the compensation does not carry over to the next one.
    SetAlphaCompensation(vp, 0);
  }
  if (!withPictures) return;
  for (const c3DPlane& plane : m_planes)
    if (plane.type == VX_3D_OBJ_ROOF && (plane.type & m_drawFlags) && plane.picture == -1 && planeRowsDrawable(plane))
      fillPlane(dev, plane, plane.colour);
  DrawAll(vp);
  ClearDraws();
}

void VxDraw3DScene::CalcMaxPriority(int priority, Obj3DType type) {
  if (type == VX_3D_OBJ_ROAD) m_highestRoadPriority = std::max(m_highestRoadPriority, priority);
}

// Mean height in metres: 30, 60 and 90 with divisor 10 give 6. No heights give 0, and a divisor of
// 0 counts as 1.
double VxDraw3DScene::CalcTrueZ(unsigned count, const int* heights, double divisor) {
  if (!heights || count == 0) return 0;
  double sum = 0;
  for (unsigned i = 0; i < count; ++i) sum += heights[i];
  return sum / (divisor != 0 ? divisor : 1.0) / count;
}

tagPOINT* VxDraw3DScene::ResizeVertexBuf(unsigned n) {
  if (m_vertices.size() < n) m_vertices.resize(n);
  return m_vertices.data();
}

void VxDraw3DScene::ResizePlaneBuf(vx_vector<c3DPlane>& planes, unsigned n) {
  // Without this, n = 0 on an empty list would wrap the subtraction below.
  if (n == 0) return;
  size_t need = planes.size() + n - 1;
  if (need > planes.capacity()) planes.reserve(2 * need);
}

// The pointer is good until a later call grows the buffer, so keep the index for longer use.
// Callers undo a take by setting m_usedVertices back.
tagPOINT* VxDraw3DScene::takeVertices(unsigned n) {
  ResizeVertexBuf(unsigned(m_usedVertices) + n);
  tagPOINT* out = m_vertices.data() + m_usedVertices;
  m_usedVertices += int(n);
  return out;
}
