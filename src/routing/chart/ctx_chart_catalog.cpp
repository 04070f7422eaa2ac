// The chart contexts over the map catalog.
#include "routing/chart/ctx_chart_catalog.h"

#include <cmath>
#include <new>

#include "datafiles/stream.h"
#include "foundation/diagnostics/trace.h"
#include "foundation/memory/memory_boundary.h"
#include "mapdata/catalog/map_catalog.h"
#include "mapdata/road_graph/road_graph_cache.h"
#include "routing/chart/bin_stream_on_vx_stream.h"

namespace {

// The chart takes and gives radians while the cell's conversions work in degrees; these factors
// are applied at that border.
constexpr double kDegrees = 57.29577951308232;
constexpr double kRadians = 0.017453292519943295;
constexpr VX_MAP_PROPERTY kUniqueId = 2, kVersion = 18, kSubversion = 19, kLeftTraffic = 21;

}  // namespace

// ---- over the catalog ----

bool jCtxChartUsingALBase::init(VxMapCatalog* catalog) {
  if (!catalog || !catalog->IsSwitchedOn(m_map)) return false;
  const vxchar* path = catalog->GetMapPath(m_map);
  if (!path || !*path) return false;
  unsigned i = 0;
  // Longer paths are cut to 256 units, which leaves room for the terminator.
  for (; i + 1 < kPathSize && path[i]; ++i) m_path[i] = path[i];
  m_path[i] = 0;
  m_general = catalog->IsCountryMap(m_map) || catalog->IsGeneralMap(m_map);
  // intProperty calls the virtual MapCatalog, so init has to run on a finished object, as both
  // Create functions do, and not from a base constructor.
  m_leftTraffic = intProperty(kLeftTraffic) != 0;
  return true;
}

// Uploads the map before asking. A result of 0 may be the stored value or mean that there is no
// catalog or no such property; callers cannot tell these apart.
uint32_t jCtxChartUsingALBase::intProperty(VX_MAP_PROPERTY p) {
  VxMapCatalog* catalog = MapCatalog();
  if (!catalog) return 0;
  catalog->UpLoadMap(m_map);
  VX_VARIANT v{0, {0}};
  return catalog->GetProperty(m_map, p, &v) == 1 ? uint32_t(v.v.l) : 0;
}

bool jCtxChartUsingALBase::UploadToMemory() {
  VxMapCatalog* catalog = MapCatalog();
  return catalog && catalog->UpLoadMap(m_map) != 0;
}

bool jCtxChartUsingALBase::MakeIdentityData(jRgNdxIdentityData& out) {
  if (!MapCatalog()) return false;
  out.uniqueId = intProperty(kUniqueId);
  // Both version numbers keep their low 16 bits only: 0x10002 becomes 2. A property that cannot be
  // read leaves 0 and does not make the call fail.
  out.version = uint16_t(intProperty(kVersion));
  out.subversion = uint16_t(intProperty(kSubversion));
  out.extra = 0;
  return true;
}

bool jCtxChartUsingALBase::FilePath(vxchar* out) {
  for (unsigned i = 0; i < kPathSize; ++i) out[i] = m_path[i];
  return true;
}

unsigned jCtxChartUsingALBase::getEdgeNum() {
  VxEnumDataCell* e = cell();
  return e ? e->GetEdgesNumber() : 0;
}

const jXY* jCtxChartUsingALBase::getEdgeXY(unsigned edge, unsigned& count, jXY* frameMin, jXY* frameMax,
                                           short** heights) {
  VxEnumDataCell* e = cell();
  // Both cell kinds refuse edge 0 and edges beyond their count themselves;
  // the heights are looked up before that, so they are checked here.
  if (!e || edge == 0 || (heights && edge >= e->GetEdgesNumber())) return nullptr;
  cFrame frame;
  uint32_t n = 0;
  tagPOINT* points = nullptr;
  if (!e->GetEdgeByIndex(edge, &frame, &n, &points, heights) || !points) return nullptr;
  // The count and the frame corners are written only from here on, so a refused edge leaves them
  // untouched.
  count = n;
  if (frameMin) *frameMin = jXY{frame.x1, frame.y1};
  if (frameMax) *frameMax = jXY{frame.x2, frame.y2};
  static_assert(sizeof(jXY) == sizeof(tagPOINT), "map points are handed out as they are stored");
  return reinterpret_cast<const jXY*>(points);
}

// Both cell kinds hand out the frame alone without reading the points.
bool jCtxChartUsingALBase::getEdgeFrame(unsigned edge, jXY& frameMin, jXY& frameMax) {
  VxEnumDataCell* e = cell();
  cFrame frame;
  if (!e || edge == 0 || !e->GetEdgeByIndex(edge, &frame, nullptr, nullptr, nullptr)) return false;
  frameMin = jXY{frame.x1, frame.y1};
  frameMax = jXY{frame.x2, frame.y2};
  return true;
}

double jCtxChartUsingALBase::getScale() {
  VxEnumDataCell* e = cell();
  double scale = 0;
  return e && e->GetCellProjInfo(nullptr, &scale, nullptr, nullptr) ? scale : 0;
}

double jCtxChartUsingALBase::getRelate() {
  VxEnumDataCell* e = cell();
  if (!e) return 0;
  double ratio = 0;
  // The fallbacks differ: no cell gives 0, a cell without projection data gives 10.
  return e->GetCellProjInfo(&ratio, nullptr, nullptr, nullptr) ? ratio : 10.0;
}

bool jCtxChartUsingALBase::getGeoBorder(double& lat1, double& lon1, double& lat2, double& lon2) {
  VxEnumDataCell* e = cell();
  tagPOINT a{0, 0}, b{0, 0};
  if (!e || !e->GetCellProjInfo(nullptr, nullptr, &a, &b)) return false;
  e->UnitsToGeo(&a, &lat1, &lon1);
  e->UnitsToGeo(&b, &lat2, &lon2);
  lat1 *= kRadians;
  lon1 *= kRadians;
  lat2 *= kRadians;
  lon2 *= kRadians;
  return true;
}

bool jCtxChartUsingALBase::geo2map(double lat, double lon, cDblPoint* out) {
  VxEnumDataCell* e = cell();
  tagPOINT p{0, 0};
  if (!e || !out || !e->GeoToUnits(lat * kDegrees, lon * kDegrees, &p)) return false;
  *out = cDblPoint{double(p.x), double(p.y)};
  return true;
}

bool jCtxChartUsingALBase::map2geo(double x, double y, jFL* out) {
  VxEnumDataCell* e = cell();
  if (!e || !out) return false;
  // The cell converts whole units only, so the position is first rounded to the nearest one,
  // halves away from zero: 10.5 becomes 11.
  const tagPOINT p{vxlong(std::lround(x)), vxlong(std::lround(y))};
  double lat = 0, lon = 0;
  if (!e->UnitsToGeo(&p, &lat, &lon)) return false;
  *out = jFL{lat * kRadians, lon * kRadians};
  return true;
}

unsigned jCtxChartUsingALBase::getAttrs(unsigned object, unsigned count, const uint16_t* codes,
                                        VX_ATTRIBUTE* out) {
  // Cleared before anything can fail, so a code that is not found reads as a zero attribute.
  for (unsigned i = 0; i < count; ++i) out[i] = VX_ATTRIBUTE{0, VX_VARIANT{0, {0}}};
  VxEnumDataCell* e = cell();
  CCellObject o;
  uint16_t type = 0, n = 0;
  VX_ATTRIBUTE* attrs = nullptr;
  if (!e || !e->GetObjectByIndex(object, &o) || !o.GetAttributes(&type, &n, &attrs) || !attrs) return 0;
  unsigned found = 0, from = 0;
  for (unsigned i = 0; i < count; ++i) {
    // The search resumes behind the last match and a miss does not move it. With stored codes 5,
    // 7, 9, asking for 5, 9 finds both, asking for 9, 5 finds only 9, and asking for 5, 6, 9 still
    // finds 9.
    for (unsigned k = from; k < n; ++k) {
      if (attrs[k].code != codes[i]) continue;
      out[i] = attrs[k];
      from = k + 1;
      ++found;
      break;
    }
  }
  return found;
}

VxIo::CBinStream* jCtxChartUsingALBase::GetFile(VX_MAP_PROPERTY property, bool optional) {
  VxMapCatalog* catalog = MapCatalog();
  if (!catalog) return nullptr;
  catalog->UpLoadMap(m_map);
  VxStream* s = catalog->GetVxStream(m_map, property, 0, 0, 0, 0);
  if (!s) {
    trace_if(!optional, "chart: map %u has no resource %u", m_map, property);
    return nullptr;
  }
  // The wrapper starts counting its position at 0, so the stream must stand at its beginning.
  s->Rewind();
  try {
    return new CBinStreamOnVxStream(s);
  } catch (...) {
    VxRethrowUnlessNoMemory();
    // No wrapper exists to own the stream at this point, so it is released here.
    delete s;
    return nullptr;
  }
}

double jCtxChartUsingALBase::MetersInMapUnit() {
  const double relate = getRelate();
  // With a scale of 50000 and a ratio of 10 a unit is 5 metres. The lower bound keeps a zero or
  // negative ratio out of the division; without a cell the scale is 0 and so is the result.
  return getScale() / ((relate > 1e-10 ? relate : 1e-10) * 1000);
}

vx_wstring jCtxChartUsingALBase::StreetName(unsigned edge) {
  vx_wstring out;
  VxMapCatalog* catalog = MapCatalog();
  const vxchar* name = nullptr;
  const vxchar* extra = nullptr;
  if (GraphLevel() || !catalog || !catalog->GetStreetNameByExternalIndex(m_map, edge, &name, &extra) || !name)
    return out;
  out = name;
  if (extra && *extra) {
    out += u" (";
    out += extra;
    out += u")";
  }
  // The limit applies to the composed text, so the closing parenthesis can be lost: 250 units of
  // name and 10 of extra make 263, and the last 7 go.
  if (out.size() > kStreetNameMax) out.resize(kStreetNameMax);
  return out;
}

// ---- through the road-graph cache, the cell on demand ----

jCtxChartUsingAL::jCtxChartUsingAL(VxRoadGraphCache& cache, uint32_t map, VX_MAP_PROPERTY property)
    : jCtxChartUsingALBase(map, property), m_cache(cache), m_cell(&cache, map, true) {}

// Returns null when memory runs out or init refuses the map. The cell is not loaded yet; CellEnum
// does that on first need.
jCtxChartUsingAL* jCtxChartUsingAL::Create(VxRoadGraphCache& cache, uint32_t map, VX_MAP_PROPERTY property) {
  jCtxChartUsingAL* chart = nullptr;
  try {
    chart = new jCtxChartUsingAL(cache, map, property);
  } catch (...) {
    VxRethrowUnlessNoMemory();
    return nullptr;
  }
  if (chart->init(cache.GetCatalog())) return chart;
  delete chart;
  return nullptr;
}

VxMapCatalog* jCtxChartUsingAL::MapCatalog() { return m_cache.GetCatalog(); }

VxEnumDataCell* jCtxChartUsingAL::CellEnum() {
  if (m_cell.get()) return m_cell.get();
  VxMapCatalog* catalog = MapCatalog();
  if (!catalog) return nullptr;
  catalog->UpLoadMap(MapIndex());
  VxStream* s = catalog->GetVxStream(MapIndex(), property(), 0, 0, 0, 0);
  if (!s) {
    // Only a missing main graph is traced; for other graphs the absence passes silently.
    trace_if(property() == kMainGraph, "chart: map %u has no road-graph cell", MapIndex());
    return nullptr;
  }
  // This stream is opened only to learn the cell's size, which is reported before the cell is
  // created. A length of 0xFFFFFFFF is reported as 0.
  const uint32_t length = s->GetDataLength();
  delete s;
  m_cell.Report(length == 0xFFFFFFFF ? 0 : length);
  VxEnumDataCell* e = VxEnumDataCell::Create(catalog, MapIndex(), property());
  // A cell that would not load gives its reported size back at once.
  m_cell.SetPointer(e);
  return e;
}

// ---- over the catalog itself, the cell at once ----

jCtxChartUsingALMapCtlg* jCtxChartUsingALMapCtlg::Create(VxMapCatalog& catalog, uint32_t map,
                                                         VX_MAP_PROPERTY property) {
  jCtxChartUsingALMapCtlg* chart = nullptr;
  try {
    chart = new jCtxChartUsingALMapCtlg(catalog, map, property);
  } catch (...) {
    VxRethrowUnlessNoMemory();
    return nullptr;
  }
  if (!chart->init(&catalog)) {
    delete chart;
    return nullptr;
  }
  // Loaded only once init has accepted the map. A null cell does not fail the creation: the chart
  // is still returned, and the base methods that use the cell test for null.
  chart->m_cell = VxEnumDataCell::Create(&catalog, map, property);
  return chart;
}

// The cell came from VxEnumDataCell::Create and belongs to this chart, so it goes back through the
// matching Destroy.
jCtxChartUsingALMapCtlg::~jCtxChartUsingALMapCtlg() { VxEnumDataCell::Destroy(m_cell); }
