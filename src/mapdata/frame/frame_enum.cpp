/*
 * Walks the map objects that fall in one screen frame and prepares a clipped record for each one
 * that is to be drawn. InitByFrame collects the cells for the frame; GetNextObject then opens them
 * one after another and hands out their objects. Each opened cell resets the unit scaling, filter
 * sizes and clipper, and its objects are tested and clipped with those. The current cell, object
 * and record are members, so a result holds only until the enumeration moves on or is reset.
 */
#include "mapdata/frame/frame_enum.h"

#include <algorithm>
#include <climits>

#include "mapdata/catalog/map_catalog.h"
#include "mapdata/cells/data_cell.h"
#include "mapdata/cells/point_code.h"
#include "mapdata/clipping/obj_assembler.h"
#include "resources/object_attribute.h"

namespace {

// Also the value with which a cell reports that it has no further object in the frame.
constexpr uint32_t kNoObject = 0xFFFFFFFF;
constexpr uint32_t kUseCameraScale = 0xFFFFFFFF;
constexpr uint16_t kHiddenType = 0xFFFF;
constexpr uint32_t kRoadLinesCell = 1u << 4;  // catalog flag: drawn from the road graph on OpenGL
constexpr VX_MAP_PROPERTY kRoutingPriority = 23;
constexpr vxlong kSoftwareHeightReach = 100;  // pixels below the frame a raised object may reach
constexpr int kBands = 8;
constexpr unsigned kFieldMin = 3, kFieldMax = 15;  // points of a view-field polygon

}  // namespace

VxFrameEnum::VxFrameEnum(VxProjection* projection)
    : VxFrameGeometry(projection->GetLean()), m_proj(projection), m_attrs(sizeof(VX_ATTRIBUTE), 128) {}

VxFrameEnum::~VxFrameEnum() { ResetEnum(); }

void VxFrameEnum::SetMaxScreenDistDraw3D(long a, long b, long line, long point) {
  const long most = long(m_clip.y2) - m_clip.y1;
  const long d[4] = {a, b, line, point};
  // No distance may exceed the height of the clip frame as it is at this call. Entry 2 later
  // limits lines and entry 3 points.
  for (int i = 0; i < 4; ++i) m_distances[i] = std::min(d[i], most);
}

// The count of cells to visit; 0 stands for a failure as well as for an empty frame.
int VxFrameEnum::InitByFrame(int, const cFrame* screen, const cFrame* clip, unsigned scale, int openGl) {
  // Cell and set of the last frame go back to the catalog before the set is filled again.
  ResetEnum();
  NextTriangulationFrame();
  m_screen = *screen;
  m_clip = *clip;
  SetScreenFrame(m_screen);
  m_entryIndex = -1;
  m_obj = kNoObject;
  m_markerDone = false;
  m_openGl = openGl;
  // Zeroed before the first early return, so GetMainMapInView cannot walk the maps of an earlier
  // frame.
  m_mapCount = 0;
  if (!m_catalog || !m_proj->ScreenToGeoRotate64(clip, &m_geoFrame)) return 0;
  if (scale == kUseCameraScale) m_proj->GetProjCamera(&scale, nullptr, nullptr, nullptr);
  m_scale = scale;
  m_mapCount = std::min(m_catalog->MakeFullDrawSubset(&m_geoFrame, scale, m_maps), kVxFrameMaxMaps);
  if (!m_catalog->CreateCellsSet(&m_geoFrame, scale, &m_cellsSet, nullptr)) return 0;
  m_clipper.InitByFrame();
  m_kind = VX_RECORD_AREA;
  // The two start at opposite ends, so the heights of the first opened cell replace both.
  m_lowest = 32767;
  m_highest = -32767;
  return int(m_cellsSet.getCount());
}

// The header pointer and the base's current object refer to the cell, so they are cleared together
// with it.
void VxFrameEnum::ReleaseCell() {
  if (m_cell && m_catalog) m_catalog->ReleaseDataCell(m_cell);
  m_cell = nullptr;
  m_info = nullptr;
  SetCurrentObject(nullptr, 0);
}

void VxFrameEnum::ResetCellsSet() {
  if (m_catalog) m_catalog->ResetCellsSet(&m_cellsSet);
}

void VxFrameEnum::ResetEnum() {
  // The open cell is released while its set still exists; only then is the set reset.
  ReleaseCell();
  ResetCellsSet();
  m_entryIndex = -1;
  m_obj = kNoObject;
  m_objFrame = &g_vxEmptyObjectFrame;
  SetCurrentRecord(nullptr, 0, false);
}

// A damaged cell's scaling can put either corner at the end of the unit
// range, so the span is taken in 64 bits and held within the range.
static vxlong UnitSpan(vxlong from, vxlong to) {
  // Both ends count: a box of 0 pixels has equal corners and still spans 1 unit.
  return vxlong(std::clamp<int64_t>(int64_t(to) + 1 - from, INT32_MIN, INT32_MAX));
}

tagSIZE VxFrameEnum::GetUnitsRange(unsigned pixels) const {
  const tagPOINT zero{0, 0}, far{vxlong(pixels), vxlong(pixels)};
  tagPOINT u0, u1;
  m_proj->ScreenToUnitsNoRotate(&zero, &u0);
  m_proj->ScreenToUnitsNoRotate(&far, &u1);
  return {UnitSpan(u0.x, u1.x), UnitSpan(u0.y, u1.y)};
}

void VxFrameEnum::CalcFilterParams() {
  // The sizes are in the units of the open cell, so they are worked out again after each change of
  // the unit scaling.
  m_lineSize = GetUnitsRange(unsigned(m_filter.LineBox));
  m_areaSize = GetUnitsRange(unsigned(m_filter.AreaBox));
  // Never below 8: a Gap of 0 gives 8, a Gap of 3 gives 24.
  m_gap = std::max(8u * unsigned(m_filter.Gap), 8u);
}

// One gap flat; tilted, eight bands from the clip frame's bottom upward,
// each further band's gap grown by the band growth, top band first.
void VxFrameEnum::SetGaps() {
  if (!Tilted()) {
    m_clipper.SetFilteringGap(m_gap);
    return;
  }
  tagSIZE gaps[kBands];
  const vxlong h = (m_clip.y2 - m_clip.y1) / kBands;
  double f = 1;
  // With a clip frame from 0 to 800, h is 100: i = 0 samples y = 800 and fills gaps[7], i = 7
  // samples y = 100 and fills gaps[0]. A band growth of 0.5 makes the factors 1, 1.5, 2.25 and so
  // on upward.
  for (int i = 0; i < kBands; ++i) {
    DBL_SIZE k{1, 1};
    m_proj->GetLean()->GetHorVerCoeffOnPlane(m_clip.y2 - i * h, &k);
    gaps[kBands - 1 - i] = {vxlong(m_gap * f / k.cx), vxlong(m_gap * f / k.cy)};
    f *= 1 + m_bandGrowth;
  }
  m_clipper.SetFilteringGaps(gaps);
}

// -1 past the last entry, 0 when the entry was skipped, 1 when its cell is
// open (marker: the road-graph marker is due), -2 when the clipper failed.
int VxFrameEnum::OpenNextEntry(int* marker) {
  *marker = 0;
  if (++m_entryIndex >= int(m_cellsSet.getCount())) return -1;
  m_cellsSet.getByIndex(unsigned(m_entryIndex), &m_entry);
  m_cellInfo = VX_CELL_CATALOG_INFO{};
  // An extra1 of 0 sets no limit; otherwise the entry is passed over once the scale number is
  // above it.
  if (m_entry.extra1 != 0 && m_entry.extra1 < m_scale) return 0;
  if (!m_catalog->GetCellCatalogInfo(m_entry.map, m_entry.cell, &m_cellInfo)) return 0;
  if (m_openGl && (m_cellInfo.flags & kRoadLinesCell)) return 0;
  if (Tilted() && !ViewFieldMeetsCell()) return 0;
  // The tests above need only catalog data, so a skipped entry costs no cell load.
  m_cell = m_catalog->GetDataCell(&m_geoFrame, m_entry.map, m_entry.cell);
  if (!m_cell) return 0;
  m_cell->GetCellMetricInfo(&m_info);
  if (!m_info) {
    ReleaseCell();
    return 0;
  }
  // Must come before the clip frame is turned into units and before CalcFilterParams: both convert
  // with the scaling set here.
  m_proj->SetUnitsScaling(m_info->originLon, m_info->originLat, m_info->stdLat, double(m_info->scale),
                          double(m_info->unitsPerMetre));
  m_proj->ScreenToUnits(&m_clip, &m_unitsFrame);
  CalcFilterParams();
  m_obj = kNoObject;
  // Gathered over all cells opened in this frame, not per cell; the clipper and SplitCut3D take
  // their height range from these.
  m_lowest = std::min(m_lowest, m_info->minHeight);
  m_highest = std::max(m_highest, m_info->maxHeight);
  // The frame is lengthened at the bottom when the cell has heights, since an object standing
  // below the edge can reach up into view.
  m_drawFrame = m_clip;
  if (m_info->maxHeight > 0)
    m_drawFrame.y2 += m_openGl ? vxlong(m_proj->GetLean()->GetExpandedClipPics(50.0)) : kSoftwareHeightReach;
  // m_kind is still that of the last object, or the area kind set by InitByFrame when no object
  // has come yet.
  const bool unclipped = m_openGl && m_kind == VX_RECORD_AREA;
  if (!m_clipper.InitByCell(m_proj, unclipped ? nullptr : &m_drawFrame, &m_drawFrame, m_info->edges, m_lowest,
                            m_highest))
    return -2;
  SetGaps();
  m_cell->SetEnumScale(m_scale);
  m_cell->SetEnumFrame(&m_unitsFrame);
  // A flat view's size filter refuses every shape no larger than the least
  // of its sizes: the cell passes over those without reading them.
  if (!Tilted())
    m_cell->SetEnumLeastSize(std::min({int64_t(m_lineSize.cx), int64_t(m_lineSize.cy), int64_t(m_areaSize.cx),
                                       int64_t(m_areaSize.cy)}));
  SetCurrentObject(m_cell, 0);
  SetCellView(m_proj, m_drawFrame);
  // At most once per frame: the first opened entry whose priority reaches its map's routing
  // priority raises the marker. Its cell is already open, so the objects of that cell come after
  // the marker.
  if (!m_markerDone) {
    VX_VARIANT v{};
    if (m_catalog->GetProperty(m_entry.map, kRoutingPriority, &v) && m_entry.priority >= uint32_t(v.v.l)) {
      m_markerDone = true;
      *marker = 1;
    }
  }
  return 1;
}

// Turns the corners of the visible field into geographic points and tests them against the cell's
// catalog frame. A field with fewer than 3 or more than 15 points counts as no meeting, which also
// keeps geo[] within its size.
bool VxFrameEnum::ViewFieldMeetsCell() {
  unsigned n = 0;
  const tagPOINT* field = m_proj->GetLean()->GetPlaneViewField(0xFFFFFFFF, &n);
  if (!field || n < kFieldMin || n > kFieldMax) return false;
  tagPOINT geo[kFieldMax];
  for (unsigned i = 0; i < n; ++i) m_proj->ScreenToGeo(&field[i], &geo[i]);
  return IsIntersect(geo, n, &m_cellInfo.frame);
}

int VxFrameEnum::IsIntersect(const tagPOINT* pts, unsigned n, const cFrame* frame) {
  if (n < kFieldMin || n > kFieldMax) return 0;
  tagPOINT ring[kFieldMax + 1];
  std::copy(pts, pts + n, ring);
  // The first point is repeated to close the ring: 4 corners become 5 points, and the array has
  // room for 16.
  ring[n] = pts[0];
  return frame->IsIntersected(ring, n + 1) != 0;
}

// Empties the open cell first and opens the next entry only when none is open. Skipped entries and
// refused objects stay inside the loop, so 0 means that the cells are used up or the clipper
// failed. *newCell is 1 when at least one further entry was tried during the call.
int VxFrameEnum::GetNextObject(CFrameObject* obj, int* newCell) {
  if (newCell) *newCell = 0;
  for (;;) {
    if (m_cell) {
      const uint32_t o = m_cell->GetNextObjectInFrame();
      if (o == kNoObject) {
        ReleaseCell();
        continue;
      }
      if (!ObjectFromCell(o)) continue;
      if (obj) obj->m_enum = this;
      return 1;
    }
    if (newCell) *newCell = 1;
    int marker = 0;
    const int r = OpenNextEntry(&marker);
    if (r == -1 || r == -2) {
      ReleaseCell();
      return 0;
    }
    if (r == 1 && marker) {
      // Returned with the cell left open: the next call goes on with its first object.
      m_kind = VX_FRAME_ROAD_GRAPH;
      SetCurrentRecord(nullptr, 0, false);
      if (obj) obj->m_enum = this;
      return 1;
    }
  }
}

// Makes o the current object, then tests and prepares it by kind. The members are set before the
// tests, so after a refusal they describe the refused object until the next one is taken.
bool VxFrameEnum::ObjectFromCell(uint32_t o) {
  uint32_t paths = 0;
  cFrame* frame = nullptr;
  int has3d = 0;
  const VX_OBJECT_LOCATION kind = m_cell->GetObjMetricInfo(o, &paths, &m_key, &frame, &has3d);
  m_kind = uint32_t(kind);
  m_obj = o;
  m_objFrame = frame ? frame : &g_vxEmptyObjectFrame;
  // Heights count only when the object has them and 3D objects are switched on.
  m_objHeights = has3d && m_3dObjects;
  SetCurrentObject(m_cell, o);
  SetCurrentRecord(nullptr, 0, false);
  switch (kind) {
    case VX_LOCATION_POINT: {
      const cFrame& u = m_unitsFrame;
      // Strict on all sides: a point exactly on the border of the frame is refused.
      if (!(m_key.x > u.x1 && m_key.x < u.x2 && m_key.y > u.y1 && m_key.y < u.y2)) return false;
      tagPOINT plane;
      m_proj->UnitsToScreenPoint(&m_key, &plane);
      // Measured upward from the bottom of the screen: with y2 = 800, a point at y = 300 is 500
      // away and is refused at a limit of 400.
      if (Tilted() && m_screen.y2 - plane.y > m_distances[3]) return false;
      return PrepPointObject(&plane);
    }
    case VX_LOCATION_LINE: {
      // With -1 as the near distance, m_near becomes 1 only when the object's bottom edge lies
      // more than one pixel below the clip frame.
      if (!IsObjInFrameDraw(&m_lineSize, int(m_distances[2]), -1, &m_near)) return false;
      uint16_t code = 0, count = 0;
      // Only the type code is wanted, so no attribute buffer is passed.
      if (m_cell->GetAttributes(o, &code, &count, nullptr) && code == kHiddenType) return false;
      return PrepLineObject();
    }
    case VX_LOCATION_AREA:
      // INT_MAX in place of a limit: areas are not dropped for their distance.
      if (!IsObjInFrameDraw(&m_areaSize, INT_MAX, -1, &m_near)) return false;
      return PrepAreaObject(paths);
    default:
      return false;
  }
}

// Tells whether the current object's frame is in view and large enough to draw. Overlap is tested
// first, in cell units, and a flat view then needs just one side above the limit. A tilted view
// goes on to the projected frame. *near is written only there, and not for objects refused before
// that line.
int VxFrameEnum::IsObjInFrameDraw(const tagSIZE* size, int distance, int nearDistance, int* near) {
  const cFrame& f = *m_objFrame;
  const cFrame& u = m_unitsFrame;
  if (!(f.x1 < u.x2 && f.x2 > u.x1 && f.y2 > u.y1 && f.y1 < u.y2)) return 0;
  const int64_t w = int64_t(f.x2) - f.x1, h = int64_t(f.y2) - f.y1;
  if (!Tilted()) return w > size->cx || h > size->cy;
  cFrame s;
  m_proj->UnitsToScreenAccFrameRotate(&f, &s);
  // The projected frame comes in eighths of a pixel; the shift brings it to the pixels of the clip
  // frame, so 1000 becomes 125.
  s = cFrame(s.x1 >> 3, s.y1 >> 3, s.x2 >> 3, s.y2 >> 3);
  const VxProjection::VxLean& lean = *m_proj->GetLean();
  const tagPOINT topLeft{s.x1, s.y1}, topRight{s.x2, s.y1};
  if (lean.GetStateInViewField(&topLeft) == 2 || int64_t(m_clip.y2) - s.y2 > distance) return 0;
  if (near) *near = int64_t(m_clip.y2) - s.y2 < nearDistance ? 1 : 0;
  if (lean.GetStateInViewField(&topRight) == 1) return 0;
  // The limit is scaled by the coefficients at the object's bottom edge: smaller coefficients
  // raise it. With a 10 by 10 limit and both at 1, the area must exceed 100, so a street of 150 by
  // 0 units counts as 150 and stays.
  DBL_SIZE k{1, 1};
  lean.GetHorVerCoeffOnPlane(s.y2, &k);
  // A line along a meridian or a parallel has a frame of no width or height;
  // it counts one unit across, like a line leaning by one unit, so a long
  // straight street is not lost to an area of zero.
  return std::max<int64_t>(w, 1) * std::max<int64_t>(h, 1) > int64_t(size->cx / k.cx) * int64_t(size->cy / k.cy);
}

int VxFrameEnum::PrepPointObject(const tagPOINT* plane) {
  if (Tilted() && m_proj->GetLean()->GetStateInViewField(plane) != 0) return 0;
  // The buffer is shared by all objects, so the record of the previous one ends here. A point
  // record is three 32-bit words: kind, x and y.
  m_record.truncate(0);
  const int32_t words[3] = {int32_t(VX_RECORD_POINT), plane->x, plane->y};
  if (!m_record.add(sizeof words, nullptr, words)) return 0;
  SetCurrentRecord(m_record.getAll(nullptr), sizeof words, false);
  return 1;
}

// Clips the edges of one path of the current object. An edge the cell
// refuses, or whose codes end early, ends the path.
int VxFrameEnum::ClipPath(uint32_t path, bool tilted3d) {
  uint32_t state = 0;
  // A path that cannot be started adds nothing but is no failure; the object's other paths still
  // count.
  if (!m_cell->StartEdgesEnumeration(m_obj, path, nullptr, &state)) return 1;
  // Raised objects need the heights of each edge, which the stored-edge loop below does not fetch.
  if (Tilted() && tilted3d && m_objHeights) return ClipRaisedPath(path, state);
  uint32_t edge = 0, flags = 0;
  VxStoredEdge stored;
  const bool tilted = Tilted();
  while (m_cell->GetNextStoredEdge(m_obj, path, &state, &edge, &flags, &stored)) {
    const int ok = tilted ? m_clipper.ClipStoredEdge3d(edge, uint16_t(flags), stored)
                          : m_clipper.ClipStoredEdge(edge, uint16_t(flags), stored);
    // A negative result keeps what was clipped so far, while 0 gives up the whole object.
    if (ok < 0) break;
    if (!ok) return 0;
    // The cell said no edge follows: asking again would only find none.
    if (stored.last) break;
  }
  return 1;
}

// A path of a raised object in a tilted view: its edges with heights split
// at the height levels.
int VxFrameEnum::ClipRaisedPath(uint32_t path, uint32_t state) {
  uint32_t edge = 0, flags = 0, count = 0;
  cFrame ef;
  tagPOINT* pts = nullptr;
  while (m_cell->GetNextEdge(m_obj, path, &state, &edge, &flags, &ef, &count, &pts)) {
    // An edge with fewer than two points has no segment to clip.
    if (count < 2) continue;
    const int16_t* z = m_cell->GetZCoords(edge);
    const int ok = z ? m_clipper.ClipEdge3dZ(edge, uint16_t(flags), &ef, count, pts, z)
                     : m_clipper.ClipEdge3d(edge, uint16_t(flags), &ef, count, pts);
    if (!ok) return 0;
  }
  return 1;
}

int VxFrameEnum::Compose(bool area) {
  VxObjAssembler assembler(&m_record);
  uint32_t pos = 0;
  const int size = area ? assembler.ComposeArea(&m_clipper, 0, &pos) : assembler.ComposeLine(&m_clipper, 0, &pos);
  if (size <= 0) return 0;
  // The buffer address is taken after composing, which writes into m_record. The record starts at
  // pos and is 4 bytes longer than the size returned.
  SetCurrentRecord(m_record.getAll(nullptr) + pos, uint32_t(size) + 4, m_objHeights);
  return 1;
}

int VxFrameEnum::PrepLineObject() {
  m_record.truncate(0);
  // Clears the clipper for a new object, so that pieces of the previous one do not enter this
  // record. Only path 0 of a line is clipped.
  m_clipper.InitByObject();
  return ClipPath(0, true) && Compose(false);
}

int VxFrameEnum::PrepAreaObject(uint32_t paths) {
  m_record.truncate(0);
  // On OpenGL the area is reported with no record: nothing is clipped or composed here.
  if (m_openGl) return 1;
  m_clipper.InitByObject();
  // A side at the end of the int range marks an open frame; paths are then clipped without their
  // heights.
  const bool bounded = m_drawFrame.x1 != INT_MIN && m_drawFrame.y1 != INT_MIN && m_drawFrame.x2 != INT_MAX &&
                       m_drawFrame.y2 != INT_MAX;
  for (uint32_t p = 0; p < paths; ++p) {
    // Path 0 is covered by the test of the object's own frame. Each further path is tested by its
    // own frame and left out when it is out of view or too small: at a limit of 10 by 10, one of
    // 10 by 8 goes and one of 11 by 2 stays.
    if (p > 0) {
      cFrame pf;
      uint32_t state = 0;
      if (!m_cell->StartEdgesEnumeration(m_obj, p, &pf, &state)) continue;
      const cFrame& u = m_unitsFrame;
      if (!(pf.x1 < u.x2 && pf.x2 > u.x1 && pf.y2 > u.y1 && pf.y1 < u.y2)) continue;
      if (!(int64_t(pf.x2) - pf.x1 > m_areaSize.cx || int64_t(pf.y2) - pf.y1 > m_areaSize.cy)) continue;
    }
    if (!ClipPath(p, bounded)) return 0;
  }
  return Compose(true);
}

void VxFrameEnum::GetCurrObjBelong(uint32_t* map, uint32_t* cell, int* lastMap) const {
  if (map) *map = m_entry.map;
  if (cell) *cell = m_entry.cell;
  if (lastMap) *lastMap = int(m_entry.lastMap);
}

int VxFrameEnum::GetCurrObjInfo(uint16_t* code, uint16_t* count, VX_ATTRIBUTE** attrs) {
  if (!m_cell || m_obj == kNoObject) return 0;
  // The records land in the shared m_attrs, so the pointer handed out holds only until the next
  // call that asks for them.
  if (!m_cell->GetAttributes(m_obj, code, count, attrs ? &m_attrs : nullptr)) return 0;
  if (attrs) *attrs = reinterpret_cast<VX_ATTRIBUTE*>(m_attrs.getAll(nullptr));
  return 1;
}

// The first map, in subset order, whose frame holds the centre of the screen; -1 when none does.
int VxFrameEnum::GetMainMapInView() {
  if (!m_catalog) return -1;
  const tagPOINT centre{m_screen.x1 + (m_screen.x2 - m_screen.x1) / 2, m_screen.y1 + (m_screen.y2 - m_screen.y1) / 2};
  tagPOINT geo;
  if (!m_proj->ScreenToGeo(&centre, &geo)) return -1;
  for (uint32_t i = 0; i < m_mapCount; ++i) {
    const VX_MAP_RECORD* r = m_catalog->GetRecord(m_maps[i]);
    if (!r) continue;
    // A map across the meridian holds the point on either side of it.
    const cFrame64 f(r->frame);
    // Adding 2^32 is one full turn: x = -2100000000 becomes 2194967296 and so lies in a frame from
    // 2100000000 to 2300000000.
    for (int64_t x : {int64_t(geo.x), int64_t(geo.x) + (int64_t(1) << 32)})
      if (f.x1 < x && x < f.x2 && f.y1 < geo.y && geo.y < f.y2) return int(m_maps[i]);
  }
  return -1;
}

VxMapCtlgInfo VxFrameEnum::GetMapInfo() {
  if (!m_catalog || m_entryIndex < 0) return VxMapCtlgInfo();
  return m_catalog->GetMapCtlgInfo(m_entry.map);
}

int VxFrameEnum::GetCurrCellCatalogInfo(VX_CELL_CATALOG_INFO* info) const {
  // Before the first entry the index is -1, and after the last it equals the count; m_cellInfo
  // belongs to no entry in either case.
  if (m_entryIndex < 0 || m_entryIndex >= int(m_cellsSet.getCount())) return 0;
  *info = m_cellInfo;
  return 1;
}

uint32_t VxFrameEnum::SplitCut3D(const _tag_POINT3* a, const _tag_POINT3* b, _tag_POINT3** out) {
  // Uses the height range gathered so far, which can still widen as more cells are opened.
  return m_clipper.SplitCut3D(m_lowest, m_highest, a, b, out);
}

void VxFrameEnum::AddDblMetricPoint(const DBL_POINT* p, DBL_POINT* copy, int newLine, unsigned minPoints) {
  // A line too short when the next one begins is dropped and its count reused: with counts 5 and 1
  // and a minimum of 2, one point is removed and the new line starts in the second slot. The last
  // line is not checked until another follows it.
  if (newLine && !m_dblCounts.empty() && m_dblCounts.back() < minPoints) {
    m_dblPoints.resize(m_dblPoints.size() - m_dblCounts.back());
    m_dblCounts.back() = 0;
  } else if (newLine || m_dblCounts.empty()) {
    m_dblCounts.push_back(0);
  }
  m_dblPoints.push_back(*p);
  ++m_dblCounts.back();
  if (copy) *copy = *p;
}

// The points of all lines lie in one array, split by the counts: with 5 and 3, the second line has
// points 5 to 7. Both pointers refer to the vectors themselves, so another AddDblMetricPoint may
// invalidate them.
uint32_t VxFrameEnum::GetDblMetricLines(const vxulong** counts, const DBL_POINT** points) const {
  if (counts) *counts = m_dblCounts.data();
  if (points) *points = m_dblPoints.data();
  return uint32_t(m_dblCounts.size());
}
