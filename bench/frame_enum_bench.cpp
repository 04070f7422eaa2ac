// The objects of street- (1:5,000), town- (1:50,000) and region-scale
// (1:100,000) frames of the Monaco map (classic and block cells) through the
// frame enumeration (cells chosen by the catalog, objects filtered, clipped
// and composed), against GEOS at its best doing the same work: an STRtree
// query of each frame and GEOSClipByRect of every hit, over the very objects
// the enumeration hands out, decoded, thinned and projected once before
// timing (each row prints the peer's input objects and points, and both
// sides the objects found, equal within 0.1 %). Goals: 0.4 of GEOS's time at
// street scale, 0.8 at town scale. As information, two brute-force scans of
// every object of every cell of the frame's maps: one that only tests each
// object's frame in cell units (no clipping), and one that also filters,
// clips and composes the objects it keeps with the enumeration's own clipper
// and assembler, so it hands out the very records ours does (checked before
// timing: the same objects, the same points, from the decoded edges as well
// as from the stored ones it is timed with). Five repetitions each, medians
// compared; run with --benchmark_enable_random_interleaving=true on a busy
// machine.
// Data (c) OpenStreetMap contributors, ODbL 1.0.
#include <benchmark/benchmark.h>
#include <geos_c.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "mapdata/catalog/map_catalog.h"
#include "mapdata/cells/data_cell.h"
#include "mapdata/cells/point_code.h"
#include "mapdata/document/map_document.h"
#include "mapdata/clipping/cell_clipper.h"
#include "mapdata/clipping/obj_assembler.h"
#include "mapdata/frame/frame_enum.h"
#include "mapdata/map_file/cells_collection.h"
#include "projection/map_projection.h"
#include "support/peer_ratio.h"

namespace {

std::u16string Wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

const cFrame kScreen(0, 0, 800, 600);

// One map kind opened through a document, and the frame centres.
struct Monaco {
  std::filesystem::path dir;
  std::unique_ptr<VxDocument> doc;
  std::vector<GEO_POINT> centres;
  explicit Monaco(const std::string& file) {
    const std::string name = std::to_string(getpid()) + "_" + std::filesystem::path(file).stem().string();
    dir = std::filesystem::temp_directory_path() / ("vx_frame_enum_bench_" + name);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "read");
    std::filesystem::create_directories(dir / "write");
    std::filesystem::copy_file(file, dir / "read" / "monaco.vxmap");
    static int anyWorkSpace;
    doc.reset(new VxDocument);
    int rebuilt = 0;
    doc->Initialize(reinterpret_cast<VxWorkSpace*>(&anyWorkSpace), Wide((dir / "read").string()).c_str(),
                    Wide((dir / "write").string()).c_str(), &rebuilt);
    std::mt19937 random(50);
    std::uniform_real_distribution<double> lon(7.415, 7.435), lat(43.728, 43.745);
    for (int i = 0; i < 32; ++i) centres.push_back({lat(random), lon(random)});
  }
  ~Monaco() {
    doc.reset();
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
};

Monaco& Map(int block) {
  static Monaco classic(VX_MONACO_MAP), blocks(VX_MONACO_BLOCK_MAP);
  return block ? blocks : classic;
}

// The scales of the rows: street (1:5000), town (1:50,000) and region
// (1:100,000).
const unsigned kScales[] = {5000, 50000, 100000};

// The scale of the row over the centre. The pivot goes first: set after the
// camera, it would move a fresh projection's first frame by the pivot's
// offset, away from its centre.
void Camera(VxProjection& proj, const GEO_POINT& centre, int row) {
  const unsigned scale = kScales[row];
  const double none = 0;
  const tagPOINT pivot{kScreen.x2 / 2, kScreen.y2 / 2};
  proj.SetScreenGeo(&pivot);
  proj.SetProjCamera(&scale, &centre, &none, &none);
}

// An order-free digest of the objects handed out: per object its map,
// cell, index and kind and the points its record gives (eighths of a pixel).
struct Digest {
  uint64_t sum = 0;
  size_t objects = 0;

  void Add(uint32_t map, uint32_t cell, uint32_t obj, uint32_t kind, VxFrameGeometry& g) {
    uint64_t h = 1469598103934665603ull;
    const auto mix = [&h](int64_t v) {
      for (int i = 0; i < 8; ++i, v >>= 8) h = (h ^ uint64_t(v & 0xFF)) * 1099511628211ull;
    };
    for (int64_t v : {int64_t(map), int64_t(cell), int64_t(obj), int64_t(kind)}) mix(v);
    vxulong points = 0, parts = 0;
    tagPOINT* pts = nullptr;
    vxulong* counts = nullptr;
    tagPOINT one;
    int ok = 0;
    if (kind == VX_RECORD_POINT && (ok = g.GetPoint3D(&one))) {
      pts = &one;
      points = 1;
    } else if (kind == VX_RECORD_LINE) {
      ok = g.GetPolyPolyline2D(&points, &parts, &pts, &counts, false, nullptr);
    } else if (kind == VX_RECORD_AREA) {
      ok = g.GetPolyPolygone2D(&points, &parts, &pts, &counts, false);
    }
    mix(ok);
    for (vxulong i = 0; ok && i < parts; ++i) mix(counts[i]);
    for (vxulong i = 0; ok && i < points; ++i) mix(int64_t(pts[i].x) << 32 | uint32_t(pts[i].y));
    sum += h;
    ++objects;
  }
};

size_t Enumerate(VxFrameEnum& e, Digest* digest = nullptr) {
  size_t n = 0;
  if (e.InitByFrame(0, &kScreen, &kScreen, 0xFFFFFFFF, 0) <= 0) return 0;
  CFrameObject obj;
  int newCell = 0;
  while (e.GetNextObject(&obj, &newCell)) {
    if (e.GetKind() == VX_FRAME_ROAD_GRAPH) continue;
    ++n;
    if (!digest) continue;
    uint32_t map = 0, cell = 0;
    e.GetCurrObjBelong(&map, &cell, nullptr);
    digest->Add(map, cell, e.GetObjIndex(), e.GetKind(), e);
  }
  e.ResetEnum();
  return n;
}

// Every object of every cell of the frame's maps whose frame (or key point)
// overlaps the frame in cell units.
size_t Scan(VxMapCatalog& catalog, VxProjection& proj, size_t* tested) {
  cFrame64 geo;
  if (!proj.ScreenToGeoRotate64(&kScreen, &geo)) return 0;
  unsigned scale = 0;
  proj.GetProjCamera(&scale, nullptr, nullptr, nullptr);
  uint32_t maps[kVxFrameMaxMaps];
  const uint32_t count = catalog.MakeFullDrawSubset(&geo, scale, maps);
  size_t n = 0;
  for (uint32_t i = 0; i < count && i < kVxFrameMaxMaps; ++i) {
    VxCellsCollection* c = catalog.GetCollection(maps[i]);
    for (uint32_t cell = 0; c && cell < c->GetCellsNumber(); ++cell) {
      VxDataCell* d = catalog.GetDataCell(&geo, maps[i], cell);
      if (!d) continue;
      VX_CELL_METRIC_INFO* m = nullptr;
      d->GetCellMetricInfo(&m);
      if (m) {
        proj.SetUnitsScaling(m->originLon, m->originLat, m->stdLat, double(m->scale), double(m->unitsPerMetre));
        cFrame u;
        proj.ScreenToUnits(&kScreen, &u);
        *tested += m->objects - 1;
        for (uint32_t o = 1; o < m->objects; ++o) {
          uint32_t paths = 0;
          tagPOINT key;
          cFrame* f = nullptr;
          int has3d = 0;
          const VX_OBJECT_LOCATION kind = d->GetObjMetricInfo(o, &paths, &key, &f, &has3d);
          if (kind == VX_LOCATION_POINT)
            n += u.x1 < key.x && key.x < u.x2 && u.y1 < key.y && key.y < u.y2;
          else if (f)
            n += f->x1 < u.x2 && f->x2 > u.x1 && f->y1 < u.y2 && f->y2 > u.y1;
        }
      }
      catalog.ReleaseDataCell(d);
    }
  }
  return n;
}

// The brute-force scan that hands out the enumeration's records, for a flat
// view as the benchmark's frames are: every object of every cell the
// frame's maps draw at the scale, tested as the enumeration tests them (key
// point or frame against the frame in cell units first, then the scale
// limits, the least sizes, hidden lines), and each one kept clipped and
// composed by the same clipper and assembler into the same record. Its
// edges are taken decoded (GetNextEdge, ClipEdge) or, at its best, as their
// cells store them (GetNextStoredEdge, ClipStoredEdge).
class RecordScan {
 public:
  RecordScan(VxMapCatalog& catalog, VxProjection& proj, const VX_FILTER_METRIC_PARAMS& filter)
      : m_catalog(catalog), m_proj(proj), m_filter(filter), m_geometry(proj.GetLean()) {}

  void TakeStoredEdges(bool stored) { m_stored = stored; }

  size_t Run(Digest* digest) {
    cFrame64 geo;
    if (!m_proj.ScreenToGeoRotate64(&kScreen, &geo)) return 0;
    unsigned scale = 0;
    m_proj.GetProjCamera(&scale, nullptr, nullptr, nullptr);
    uint32_t maps[kVxFrameMaxMaps];
    const uint32_t count = std::min(m_catalog.MakeFullDrawSubset(&geo, scale, maps), kVxFrameMaxMaps);
    m_clipper.InitByFrame();
    size_t n = 0;
    for (uint32_t i = 0; i < count; ++i)
      for (uint32_t cell : DrawnCells(maps[i], scale)) {
        m_cell = m_catalog.GetDataCell(&geo, maps[i], cell);
        if (!m_cell) continue;
        n += Cell(scale, maps[i], cell, digest);
        m_catalog.ReleaseDataCell(m_cell);
      }
    return n;
  }

 private:
  // The cells the map draws at this scale, wherever they lie: those of its
  // shown layers (not the POI ones) in the scale groups holding the scale,
  // less the routing cell, the '@' cells and those limited to a larger
  // scale.
  std::vector<uint32_t> DrawnCells(uint32_t map, unsigned scale) {
    std::vector<uint32_t> out;
    VxCellsCollection* c = m_catalog.GetCollection(map);
    if (!c) return out;
    uint32_t words = 0;
    const uint32_t* w = c->GetPropsPtr(&words);
    const uint32_t router = words > VX_PROP_INF_ROUTER_CELL ? w[VX_PROP_INF_ROUTER_CELL] : 0xFFFFFFFF;
    for (uint32_t layer = 0; layer < c->GetLeyersNumber(); ++layer) {
      uint32_t groups = 0;
      cFrame lf;
      int on = 0;
      if (!c->GetLeyerInfoS(layer, &groups, &lf, nullptr, &on) || !on || c->IsPoiLayer(layer)) continue;
      for (uint32_t g = 0; g < groups; ++g) {
        uint32_t cells = 0, lower = 0, upper = 0, priority = 0;
        cFrame gf;
        if (!c->GetScalesInfo(layer, g, &cells, &gf, &lower, &upper, &priority, nullptr) || !(lower < scale) ||
            !(scale <= upper))
          continue;
        for (uint32_t k = 0; k < cells; ++k) {
          uint32_t cell = 0;
          VX_CELL_RECORD* rec = nullptr;
          if (!c->GetAbsCollectCellIndex(layer, g, k, &cell) || !c->GetCollectCellRecord(cell, &rec)) continue;
          const char* name = c->GetCellName(cell);
          if (cell == router || (name && name[0] == '@') || (rec->extra1 != 0 && rec->extra1 < scale)) continue;
          out.push_back(cell);
        }
      }
    }
    return out;
  }

  tagSIZE UnitsRange(double pixels) const {
    const tagPOINT zero{0, 0}, far{vxlong(pixels), vxlong(pixels)};
    tagPOINT u0, u1;
    m_proj.ScreenToUnitsNoRotate(&zero, &u0);
    m_proj.ScreenToUnitsNoRotate(&far, &u1);
    return {u1.x + 1 - u0.x, u1.y + 1 - u0.y};
  }

  size_t Cell(unsigned scale, uint32_t map, uint32_t cell, Digest* digest) {
    VX_CELL_METRIC_INFO* m = nullptr;
    m_cell->GetCellMetricInfo(&m);
    if (!m) return 0;
    m_proj.SetUnitsScaling(m->originLon, m->originLat, m->stdLat, double(m->scale), double(m->unitsPerMetre));
    m_proj.ScreenToUnits(&kScreen, &m_units);
    m_lineSize = UnitsRange(m_filter.LineBox);
    m_areaSize = UnitsRange(m_filter.AreaBox);
    cFrame draw = kScreen;
    if (m->maxHeight > 0) draw.y2 += 100;
    if (!m_clipper.InitByCell(&m_proj, &draw, &draw, m->edges, m->minHeight, m->maxHeight)) return 0;
    m_clipper.SetFilteringGap(std::max(8u * unsigned(m_filter.Gap), 8u));
    m_scale = scale;
    // A block cell shows nothing outside its scale range.
    VX_BCM_FILE_HEADER* head = nullptr;
    if (m_cell->GetCellHead(&head) && head && (scale > m->maxShownScale || scale < m->minShownScale)) return 0;
    size_t n = 0;
    for (uint32_t o = 1; o < m->objects; ++o) {
      const uint32_t kind = Object(o);
      if (!kind) continue;
      ++n;
      if (digest) digest->Add(map, cell, o, kind, m_geometry);
    }
    return n;
  }

  // An object is hidden at the scale by a least (132) or most (133) scale
  // among its first two attributes, read in that order until another code.
  bool HiddenAtScale(uint32_t o) {
    uint16_t code = 0, count = 0;
    if (!m_cell->GetAttributes(o, &code, &count, &m_attrs)) return false;
    const VX_ATTRIBUTE* a = reinterpret_cast<const VX_ATTRIBUTE*>(m_attrs.getAll(nullptr));
    for (unsigned k = 0; k < std::min(2u, unsigned(count)); ++k) {
      if (a[k].code != VX_ATTR_SCALE_MIN && a[k].code != VX_ATTR_SCALE_MAX) break;
      if (a[k].value.type != VX_ATTR_INT) continue;
      const uint32_t limit = uint32_t(a[k].value.v.l);
      if (a[k].code == VX_ATTR_SCALE_MIN ? m_scale <= limit : m_scale > limit) return true;
    }
    return false;
  }

  // The record kind of object o kept with its record, 0 when not kept.
  uint32_t Object(uint32_t o) {
    uint32_t paths = 0;
    tagPOINT key;
    cFrame* frame = nullptr;
    int has3d = 0;
    const VX_OBJECT_LOCATION kind = m_cell->GetObjMetricInfo(o, &paths, &key, &frame, &has3d);
    const cFrame& u = m_units;
    m_record.truncate(0);
    if (kind == VX_LOCATION_POINT) {
      if (!(key.x > u.x1 && key.x < u.x2 && key.y > u.y1 && key.y < u.y2) || HiddenAtScale(o)) return 0;
      tagPOINT plane;
      m_proj.UnitsToScreenPoint(&key, &plane);
      const int32_t words[3] = {int32_t(VX_RECORD_POINT), plane.x, plane.y};
      if (!m_record.add(sizeof words, nullptr, words)) return 0;
      m_geometry.SetCurrentRecord(m_record.getAll(nullptr), sizeof words, false);
      return VX_RECORD_POINT;
    }
    if ((kind != VX_LOCATION_LINE && kind != VX_LOCATION_AREA) || !frame) return 0;
    const bool line = kind == VX_LOCATION_LINE;
    if (!Meets(*frame, line ? m_lineSize : m_areaSize) || HiddenAtScale(o)) return 0;
    uint16_t code = 0, count = 0;
    if (line && m_cell->GetAttributes(o, &code, &count, nullptr) && code == 0xFFFF) return 0;
    m_clipper.InitByObject();
    for (uint32_t p = 0; p < (line ? 1 : paths); ++p) {
      cFrame pf;
      uint32_t state = 0;
      if (!m_cell->StartEdgesEnumeration(o, p, p ? &pf : nullptr, &state)) continue;
      if (p > 0 && !Meets(pf, m_areaSize)) continue;
      if (!ClipPath(o, p, state)) return 0;
    }
    VxObjAssembler assembler(&m_record);
    uint32_t pos = 0;
    const int size = line ? assembler.ComposeLine(&m_clipper, 0, &pos) : assembler.ComposeArea(&m_clipper, 0, &pos);
    if (size <= 0) return 0;
    m_geometry.SetCurrentRecord(m_record.getAll(nullptr) + pos, uint32_t(size) + 4, has3d != 0);
    return line ? VX_RECORD_LINE : VX_RECORD_AREA;
  }

  // The edges of path p from the walk's state; 0 when memory fails. Codes
  // ending early end the path, as a refused edge does.
  int ClipPath(uint32_t o, uint32_t p, uint32_t state) {
    uint32_t edge = 0, flags = 0, n = 0;
    if (m_stored) {
      VxStoredEdge stored;
      while (m_cell->GetNextStoredEdge(o, p, &state, &edge, &flags, &stored)) {
        const int ok = m_clipper.ClipStoredEdge(edge, uint16_t(flags), stored);
        if (ok < 0) break;
        if (!ok) return 0;
      }
      return 1;
    }
    cFrame ef;
    tagPOINT* pts = nullptr;
    while (m_cell->GetNextEdge(o, p, &state, &edge, &flags, &ef, &n, &pts))
      if (n >= 2 && !m_clipper.ClipEdge(edge, uint16_t(flags), &ef, n, pts)) return 0;
    return 1;
  }

  // A frame overlapping the units frame and wider or higher than size.
  bool Meets(const cFrame& f, const tagSIZE& size) const {
    const cFrame& u = m_units;
    return f.x1 < u.x2 && f.x2 > u.x1 && f.y2 > u.y1 && f.y1 < u.y2 &&
           (int64_t(f.x2) - f.x1 > size.cx || int64_t(f.y2) - f.y1 > size.cy);
  }

  VxMapCatalog& m_catalog;
  VxProjection& m_proj;
  const VX_FILTER_METRIC_PARAMS m_filter;
  VxFrameGeometry m_geometry;
  CCellClipper m_clipper;
  cMemStruct m_record{1, 2048};
  cMemStruct m_attrs{sizeof(VX_ATTRIBUTE), 64};
  unsigned m_scale = 0;
  bool m_stored = false;
  VxDataCell* m_cell = nullptr;
  cFrame m_units;
  tagSIZE m_lineSize{0, 0}, m_areaSize{0, 0};
};

const VX_FILTER_METRIC_PARAMS kFilter{2, 2, 0, 1};

// The real peer of the enumeration: GEOS at its best, over the objects the
// enumeration hands out of the whole map at the row's scale, decoded,
// filtered and projected once before timing (a frame holding the whole map
// cuts none of them) into GEOS geometries in eighths of a pixel of one
// camera's plane, in an STRtree. A frame is then a query of the tree by the
// frame's rectangle (made before timing) and a GEOSClipByRect of every hit;
// the non-empty results are its objects.
class GeosFrames {
 public:
  GeosFrames(Monaco& m, int row) : m_geos(GEOS_init_r()) {
    GEOSContext_setErrorMessageHandler_r(m_geos, Quiet, nullptr);
    GEOSContext_setNoticeMessageHandler_r(m_geos, Quiet, nullptr);
    m_tree = GEOSSTRtree_create_r(m_geos, 10);
    VxProjection proj(false);
    VxFrameEnum e(&proj);
    e.SetMapCatalog(m.doc->GetCatalog());
    e.SetFilterSizes(&kFilter);
    const GEO_POINT middle{43.7365, 7.425};
    Camera(proj, middle, row);
    Collect(e);
    for (const GEO_POINT& c : m.centres) {
      DBL_POINT at;
      proj.GeoToScreen3D(c, &at);
      const double x = 8 * (at.x - kScreen.x2 / 2), y = 8 * (at.y - kScreen.y2 / 2);
      m_frames.push_back({x, y, x + 8 * kScreen.x2, y + 8 * kScreen.y2});
      m_queries.push_back(GEOSGeom_createRectangle_r(m_geos, x, y, x + 8 * kScreen.x2, y + 8 * kScreen.y2));
    }
    Run();  // the tree is built on its first query
  }
  ~GeosFrames() {
    GEOSSTRtree_destroy_r(m_geos, m_tree);
    for (GEOSGeometry* g : m_geoms) GEOSGeom_destroy_r(m_geos, g);
    for (GEOSGeometry* g : m_queries) GEOSGeom_destroy_r(m_geos, g);
    GEOS_finish_r(m_geos);
  }

  // The objects of every frame.
  size_t Run() {
    size_t n = 0;
    for (size_t f = 0; f < m_frames.size(); ++f) {
      Hits hits{this, m_frames[f], 0};
      GEOSSTRtree_query_r(m_geos, m_tree, m_queries[f], Clip, &hits);
      n += hits.kept;
    }
    return n;
  }
  size_t Objects() const { return m_geoms.size(); }
  size_t Points() const { return m_points; }

 private:
  struct Hits {
    GeosFrames* self;
    std::array<double, 4> frame;
    size_t kept;
  };
  static void Quiet(const char*, void*) {}
  static void Clip(void* item, void* data) {
    Hits& h = *static_cast<Hits*>(data);
    GEOSContextHandle_t geos = h.self->m_geos;
    GEOSGeometry* cut = GEOSClipByRect_r(geos, static_cast<GEOSGeometry*>(item), h.frame[0], h.frame[1],
                                         h.frame[2], h.frame[3]);
    if (!cut) return;
    h.kept += !GEOSisEmpty_r(geos, cut);
    GEOSGeom_destroy_r(geos, cut);
  }

  // Every object of a frame of 40,000 pixels around the camera's pivot.
  void Collect(VxFrameEnum& e) {
    const cFrame all(kScreen.x2 / 2 - 20000, kScreen.y2 / 2 - 20000, kScreen.x2 / 2 + 20000, kScreen.y2 / 2 + 20000);
    if (e.InitByFrame(0, &all, &all, 0xFFFFFFFF, 0) <= 0) return;
    CFrameObject obj;
    int newCell = 0;
    while (e.GetNextObject(&obj, &newCell)) {
      GEOSGeometry* g = Geometry(e);
      if (!g) continue;
      m_geoms.push_back(g);
      GEOSSTRtree_insert_r(m_geos, m_tree, g, g);
    }
    e.ResetEnum();
  }

  GEOSCoordSequence* Sequence(const tagPOINT* pts, vxulong n, bool close) {
    GEOSCoordSequence* s = GEOSCoordSeq_create_r(m_geos, unsigned(n + close), 2);
    for (unsigned i = 0; i < n; ++i) GEOSCoordSeq_setXY_r(m_geos, s, i, pts[i].x, pts[i].y);
    if (close) GEOSCoordSeq_setXY_r(m_geos, s, unsigned(n), pts[0].x, pts[0].y);
    m_points += n;
    return s;
  }

  // The object's record as GEOS geometry in eighths: a point, a multi line
  // string, or a multi polygon of the rings (a ring turning as the one
  // before starts a polygon, one turning the other way is its hole).
  GEOSGeometry* Geometry(VxFrameEnum& e) {
    vxulong points = 0, parts = 0, *counts = nullptr;
    tagPOINT* pts = nullptr;
    tagPOINT one;
    switch (e.GetKind()) {
      case VX_RECORD_POINT:
        if (!e.GetPoint3D(&one)) return nullptr;
        ++m_points;
        return GEOSGeom_createPointFromXY_r(m_geos, 8.0 * one.x, 8.0 * one.y);
      case VX_RECORD_LINE: {
        if (!e.GetPolyPolyline2D(&points, &parts, &pts, &counts, false, nullptr)) return nullptr;
        std::vector<GEOSGeometry*> lines;
        for (vxulong i = 0, at = 0; i < parts; at += counts[i++])
          if (counts[i] >= 2)
            lines.push_back(GEOSGeom_createLineString_r(m_geos, Sequence(pts + at, counts[i], false)));
        return lines.empty() ? nullptr
                             : GEOSGeom_createCollection_r(m_geos, GEOS_MULTILINESTRING, lines.data(), unsigned(lines.size()));
      }
      case VX_RECORD_AREA:
        if (!e.GetPolyPolygone2D(&points, &parts, &pts, &counts, false)) return nullptr;
        return Polygons(pts, counts, parts);
      default:
        return nullptr;
    }
  }

  static double Turn(const tagPOINT* p, vxulong n) {
    double a = 0;
    for (vxulong i = 0; i < n; ++i) {
      const tagPOINT &u = p[i], &v = p[(i + 1) % n];
      a += double(u.x) * v.y - double(v.x) * u.y;
    }
    return a;
  }

  GEOSGeometry* Polygons(const tagPOINT* pts, const vxulong* counts, vxulong rings) {
    std::vector<GEOSGeometry*> polygons, holes;
    GEOSGeometry* shell = nullptr;
    double shellTurn = 0;
    const auto flush = [&] {
      if (shell) polygons.push_back(GEOSGeom_createPolygon_r(m_geos, shell, holes.data(), unsigned(holes.size())));
      shell = nullptr;
      holes.clear();
    };
    for (vxulong i = 0, at = 0; i < rings; at += counts[i++]) {
      const tagPOINT* ring = pts + at;
      const vxulong n = counts[i];
      const bool closed = ring[0].x == ring[n - 1].x && ring[0].y == ring[n - 1].y;
      const double turn = Turn(ring, n);
      GEOSGeometry* r = GEOSGeom_createLinearRing_r(m_geos, Sequence(ring, n, !closed));
      if (!r) continue;
      if (shell && (turn > 0) != (shellTurn > 0)) {
        holes.push_back(r);
        continue;
      }
      flush();
      shell = r, shellTurn = turn;
    }
    flush();
    return polygons.empty() ? nullptr
                            : GEOSGeom_createCollection_r(m_geos, GEOS_MULTIPOLYGON, polygons.data(), unsigned(polygons.size()));
  }

  GEOSContextHandle_t m_geos;
  GEOSSTRtree* m_tree = nullptr;
  std::vector<GEOSGeometry*> m_geoms, m_queries;
  std::vector<std::array<double, 4>> m_frames;
  size_t m_points = 0;
};

GeosFrames& Geos(int row, int block) {
  static std::map<std::pair<int, int>, std::unique_ptr<GeosFrames>> made;
  auto& g = made[{row, block}];
  if (!g) g.reset(new GeosFrames(Map(block), row));
  return *g;
}

void BM_GeosStrTreeClip(benchmark::State& state) {
  GeosFrames& g = Geos(int(state.range(0)), int(state.range(1)));
  size_t found = 0;
  for (auto _ : state) benchmark::DoNotOptimize(found = g.Run());
  state.counters["objects"] = double(found);
  state.counters["input_objects"] = double(g.Objects());
  state.counters["input_points"] = double(g.Points());
}

// range(0): the row's scale (kScales); range(1): 0 classic cells, 1 block
// cells.
void BM_FrameEnum(benchmark::State& state) {
  Monaco& m = Map(int(state.range(1)));
  VxProjection proj(false);
  VxFrameEnum e(&proj);
  e.SetMapCatalog(m.doc->GetCatalog());
  e.SetFilterSizes(&kFilter);
  size_t found = 0;
  for (auto _ : state) {
    found = 0;
    for (const GEO_POINT& c : m.centres) {
      Camera(proj, c, int(state.range(0)));
      found += Enumerate(e);
    }
    benchmark::DoNotOptimize(found);
  }
  state.counters["objects"] = double(found);
  state.counters["metres"] = proj.ScreenToMeters(kScreen.x2);
}

void BM_FrameBruteScan(benchmark::State& state) {
  Monaco& m = Map(int(state.range(1)));
  VxProjection proj(false);
  size_t found = 0, tested = 0;
  for (auto _ : state) {
    found = tested = 0;
    for (const GEO_POINT& c : m.centres) {
      Camera(proj, c, int(state.range(0)));
      found += Scan(*m.doc->GetCatalog(), proj, &tested);
    }
    benchmark::DoNotOptimize(found);
  }
  state.counters["objects"] = double(found);
  state.counters["tested"] = double(tested);
}

// The record scan with its stored edges, after a check that it hands out
// what the enumeration does over the same frames, with its decoded edges
// (an independent check of the stored-edge path) and with its stored ones.
void BM_FrameBruteScanRecords(benchmark::State& state) {
  Monaco& m = Map(int(state.range(1)));
  VxProjection proj(false);
  VxFrameEnum e(&proj);
  e.SetMapCatalog(m.doc->GetCatalog());
  e.SetFilterSizes(&kFilter);
  RecordScan scan(*m.doc->GetCatalog(), proj, kFilter);
  for (const bool stored : {false, true}) {
    scan.TakeStoredEdges(stored);
    Digest ours, theirs;
    for (int pass = 0; pass < 2; ++pass)
      for (const GEO_POINT& c : m.centres) {
        Camera(proj, c, int(state.range(0)));
        Enumerate(e, pass ? &ours : nullptr);
        Camera(proj, c, int(state.range(0)));
        scan.Run(pass ? &theirs : nullptr);
      }
    if (ours.objects != theirs.objects || ours.sum != theirs.sum) {
      state.SkipWithError(("the scan's records differ" + std::string(stored ? " (stored edges): " : ": ") +
                           std::to_string(theirs.objects) + " objects, ours " + std::to_string(ours.objects))
                              .c_str());
      return;
    }
  }
  size_t found = 0;
  for (auto _ : state) {
    found = 0;
    for (const GEO_POINT& c : m.centres) {
      Camera(proj, c, int(state.range(0)));
      found += scan.Run(nullptr);
    }
    benchmark::DoNotOptimize(found);
  }
  state.counters["objects"] = double(found);
}

}  // namespace

BENCHMARK(BM_FrameEnum)->ArgsProduct({{0, 1, 2}, {0, 1}})->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_GeosStrTreeClip)->ArgsProduct({{0, 1, 2}, {0, 1}})->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_FrameBruteScan)->ArgsProduct({{0, 1, 2}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameBruteScanRecords)->ArgsProduct({{0, 1, 2}, {0, 1}})->Unit(benchmark::kMillisecond);
VX_PEER_RATIO(BM_FrameEnum, BM_GeosStrTreeClip);
VX_PEER_RATIO(BM_FrameEnum, BM_FrameBruteScan);
VX_PEER_RATIO(BM_FrameEnum, BM_FrameBruteScanRecords);
VX_BENCHMARK_MAIN_WITH_RATIOS()
