// Building the atlas from the map files of the folders (including maps,
// completing their records, linking region maps, their coverage) and
// testing a stored atlas against the folders.
#include "mapdata/catalog/map_catalog.h"

#include <algorithm>
#include <new>

#include "foundation/diagnostics/trace.h"
#include "foundation/geometry/coord_codec.h"
#include "foundation/memory/memory_boundary.h"
#include "foundation/text/text_convert.h"
#include "mapdata/cache/cell_cache.h"
#include "mapdata/cache/poi_cache.h"
#include "mapdata/catalog/catalog_notifier.h"
#include "mapdata/enumerators/cell_enumerators.h"
#include "mapdata/enumerators/cell_object.h"
#include "mapdata/document/map_document.h"
#include "platform/file_attr.h"
#include "resources/resource_catalog.h"

namespace {

const uint32_t kNone = 0xFFFFFFFF;
const unsigned kMaxCoveragePoints = 65535;

uint32_t wordOf(VxCellsCollection* c, unsigned p) {
  uint32_t count = 0;
  const uint32_t* w = c->GetPropsPtr(&count);
  return w && p < count ? w[p] : kNone;
}

// A count the map may leave out: absent, it is 0 (not known; the router
// fills it from its graph), never the all-ones word of a missing property.
uint32_t countOf(VxCellsCollection* c, unsigned p) {
  const uint32_t w = wordOf(c, p);
  return w == kNone ? 0 : w;
}

const char* textOf(VxCellsCollection* c, unsigned p) {
  VX_VARIANT v;
  return c->GetProperty(p, &v) && v.type == 5 ? v.v.a : nullptr;
}

VXString joinPath(const vxchar* folder, const vxchar* name) {
  VXString p(folder ? folder : u"");
  if (!p.empty() && p.back() != u'/') p += u'/';
  p += name;
  return p;
}

int32_t degreesToUnits(double d) { return int32_t(int64_t(d * 4294967296.0 / 360.0)); }

// The files (not folders) of a folder that match the pattern.
template <class Each>
int forEachFile(const vxchar* folder, const vxchar* pattern, Each each) {
  VxFileAttrCont* list = GetFileAttrCont();
  if (!list) return -1;
  const int n = list->GetCount(folder, pattern);
  VxFileAttrContAndroid* entries = static_cast<VxFileAttrContAndroid*>(list);
  int result = 1;
  for (int i = 0; i < n && result; ++i)
    if (list->IsFile(unsigned(i))) result = each(entries->m_list[size_t(i)]);
  delete list;
  return n == 0 ? 2 : result;
}

int64_t versionWord(const VX_MAP_RECORD& r) { return int64_t(r.version) * 65536 + uint16_t(r.subVersion); }

}  // namespace

VX_MAP_RECORD* VxMapCatalog::newRecord(int* index) {
  unsigned at = 0;
  const VX_MAP_RECORD blank;
  VX_MAP_RECORD* r = reinterpret_cast<VX_MAP_RECORD*>(m_records.addOne(&at, &blank));
  if (index) *index = r ? int(at) : -1;
  return r;
}

// Where a newly included record goes: -1 when a record of the same map with
// the same or a higher version exists, else the last removed slot or a new
// one. A replaced record keeps its place until completion drops it.
int VxMapCatalog::placeRecord(const VX_MAP_RECORD& r, const vxchar* path) {
  const int64_t version = versionWord(r);
  int removed = -1;
  for (uint32_t i = 0; i < m_records.getCount(); ++i) {
    VX_MAP_RECORD* old = GetRecord(i);
    if (old->flags & VX_MAP_REMOVED) {
      removed = int(i);
      continue;
    }
    if (old->uniqueId != r.uniqueId || r.uniqueId == kNone) continue;
    const vxchar* oldPath = GetPathString(old->path);
    const bool keepOld = versionWord(*old) >= version;
    VxTraceSharedId(oldPath, path, r.uniqueId, keepOld ? path : oldPath);
    if (keepOld) return -1;
    old->uniqueId = kNone;
  }
  if (removed >= 0) {
    VX_MAP_RECORD* slot = GetRecord(uint32_t(removed));
    unsigned table = 0;
    // The removed map's path no longer names a record.
    if (GetPathString(slot->path) && m_paths.findStrW(GetPathString(slot->path), nullptr, &table) >= 0)
      m_paths.setCookieByTablePos(table, kNone);
    *slot = r;
    return removed;
  }
  int at = -1;
  if (VX_MAP_RECORD* added = newRecord(&at)) *added = r;
  return at;
}

int VxMapCatalog::IncludeMap(const vxchar* path, int force) {
  if (!path) return -1;
  if (!force) {
    const int known = GetMapInd(path);
    if (known >= 0) return known;
  }
  return VxFailOnNoMemory("include a map", [&]() -> int {
    VxCellsCollection map;
    int form = 0;
    cFrame frame;
    if (!map.LoadMap(path, &form, &frame)) {
      VxTraceRefusedMap(path, map.LoadFailure());
      return -1;
    }
    widenAtlasFrame(frame);
    VX_MAP_RECORD r;
    r.frame = frame;
    r.flags = VX_MAP_JAMS_ALLOWED | (form == 1 ? uint32_t(VX_MAP_CONTAINER) : 0u);
    const uint32_t enciphered = wordOf(&map, VX_PROP_ENCIPHERED);
    if (enciphered && enciphered != kNone) r.flags |= VX_MAP_ENCIPHERED;
    if (wordOf(&map, 85) != kNone) r.flags |= VX_MAP_SUB_ROUTER;
    if (wordOf(&map, VX_PROP_REGION_MAP) == 1 && map.GetChildsNumber() == 0) r.flags |= VX_MAP_EMPTY_REGION;
    r.version = int16_t(wordOf(&map, VX_PROP_VERSION));
    r.subVersion = int16_t(wordOf(&map, VX_PROP_SUBVERSION));
    r.uniqueId = wordOf(&map, VX_PROP_UNIQUE_ID);
    r.codePage = wordOf(&map, VX_PROP_CODE_PAGE);
    r.maxScale = wordOf(&map, VX_PROP_MAX_SCALE);
    r.mainScale = wordOf(&map, VX_PROP_MAIN_SCALE);
    r.issueDate = addString(textOf(&map, 33), r.codePage);
    const int at = placeRecord(r, path);
    if (at < 0) return -1;
    VX_MAP_RECORD* placed = GetRecord(uint32_t(at));
    placed->path = addPath(path, uint32_t(at));
    if (placed->path == kNone) {
      // The record cannot be found by its path: it is given up.
      placed->flags |= VX_MAP_REMOVED;
      return -1;
    }
    return at;
  });
}

int VxMapCatalog::AddFromFolder(const vxchar* folder, const vxchar* pattern, int switchOn) {
  int included = 0;
  VxFailOnNoMemory("list a maps folder", [&] {
    return forEachFile(folder, pattern, [&](const VxFileAttr& file) {
      const int at = IncludeMap(joinPath(folder, file.name).c_str(), 1);
      if (at >= 0) {
        VX_MAP_RECORD* r = GetRecord(uint32_t(at));
        widenAtlasFrame(r->frame);
        r->modified = file.modified;
        SwitchOn(uint32_t(at), switchOn);
        ++included;
      }
      return 1;
    });
  });
  notify([](VxMapCatalogNotifier* n) { n->CatalogCreated(); });
  return included;
}

int VxMapCatalog::AddMap(const vxchar* path) {
  const int at = IncludeMap(path, 0);
  if (at < 0) return -1;
  SwitchOn(uint32_t(at), 1);
  UpLoadMap(uint32_t(at));
  return at;
}

int VxMapCatalog::AddMapTool(const vxchar* path) {
  const int at = AddMap(path);
  VX_MAP_RECORD* r = at >= 0 ? GetRecord(uint32_t(at)) : nullptr;
  if (r && r->collection) r->collection->LoadEncrKey();
  if (r) r->flags &= ~VX_MAP_ENCIPHERED;
  return at;
}

// Drops replaced and removed records, sorts the rest by maximum scale and
// unique id and indexes their paths again in the new order.
void VxMapCatalog::rebuildPathIndex() {
  cMemStruct kept(sizeof(VX_MAP_RECORD), 100);
  vx_vector<VXString> paths;
  for (uint32_t i = 0; i < m_records.getCount(); ++i) {
    VX_MAP_RECORD* r = GetRecord(i);
    if (r->uniqueId == kNone || (r->flags & VX_MAP_REMOVED)) {
      closeMapObjects(r);
      continue;
    }
    if (!kept.addOne(nullptr, r)) throw std::bad_alloc();
  }
  VX_MAP_RECORD* first = reinterpret_cast<VX_MAP_RECORD*>(kept.getAll(nullptr));
  std::stable_sort(first, first + kept.getCount(), [](const VX_MAP_RECORD& a, const VX_MAP_RECORD& b) {
    return a.maxScale != b.maxScale ? a.maxScale < b.maxScale : a.uniqueId < b.uniqueId;
  });
  for (uint32_t i = 0; i < kept.getCount(); ++i) paths.push_back(VXString(GetPathString(first[i].path)));
  m_records.moveFrom(&kept);
  m_paths.resetAll();
  for (uint32_t i = 0; i < m_records.getCount(); ++i) {
    GetRecord(i)->path = addPath(paths[i].c_str(), i);
    if (GetRecord(i)->path == kNone) throw std::bad_alloc();
  }
}

bool VxMapCatalog::completeRecord(uint32_t map, int loadCoverage) {
  VX_MAP_RECORD* r = GetRecord(map);
  closeMapObjects(r);
  r->collection = new VxCellsCollection();
  int form = 0;
  if (!r->collection->LoadMap(GetPathString(r->path), &form, nullptr)) {
    const char* reason = r->collection->LoadFailure();
    closeMapObjects(r);
    r->parent = int32_t(kNone);
    markCorrupted(r, reason);
    return false;
  }
  VxCellsCollection* c = r->collection;
  const uint32_t cp = wordOf(c, VX_PROP_CODE_PAGE);
  r->name = addString(textOf(c, VX_PROP_LOCAL_TITLE), cp);
  r->copyright = addString(textOf(c, 16), cp);
  r->issueDate = addString(textOf(c, 33), cp);
  double lon = 0, lat = 0;
  c->GetMainPoint(&lon, &lat, &r->overviewScale);
  r->overviewLon = degreesToUnits(lon);
  r->overviewLat = degreesToUnits(lat);
  if (wordOf(c, VX_PROP_ROAD_CLASSIFIED) == 1) r->flags |= VX_MAP_ROAD_CLASSES;
  if (wordOf(c, VX_PROP_GLOBAL_MAP) == 1) r->flags |= VX_MAP_GENERAL;
  r->routerEdges = countOf(c, 31);
  r->routerObjects = countOf(c, 30);
  r->routerManoeuvres = countOf(c, 32);
  r->parent = int32_t(c->GetChildsNumber());
  // The coverage cell is enciphered like the others: the key comes first.
  if (loadCoverage) assignKey(r);
  if (loadCoverage && !LoadCoverageFile(map)) {
    const char* reason = coverageFailure(map);
    closeMapObjects(r);
    r->parent = int32_t(kNone);
    markCorrupted(r, reason);
    return false;
  }
  c->CloseDataReader();
  r->reserved108[0] = r->reserved108[1] = r->reserved108[2] = 0;
  widenAtlasFrame(r->frame);
  return true;
}

int VxMapCatalog::CompleteAtlas(int loadCoverage) {
  return VxFailOnNoMemory("complete the atlas", [&] {
    m_cellCache->Reset(kNone);
    m_poiCache->Reset();
    rebuildPathIndex();
    const uint32_t n = m_records.getCount();
    for (uint32_t i = 0; i < n; ++i) completeRecord(i, loadCoverage);
    for (uint32_t i = 0; i < n; ++i)
      if (GetRecord(i)->collection) assignKey(GetRecord(i));
    CrtCollectLinks();
    for (uint32_t i = 0; i < n; ++i)
      if (GetRecord(i)->collection) setCountry(i);
    ResetAtlas();
    StoreAtlas();
    return int(n);
  });
}

// The country is the map's own, else its region map's; that country's
// resource parameter says whether street searches give a second name.
void VxMapCatalog::setCountry(uint32_t map) {
  VX_MAP_RECORD* r = GetRecord(map);
  const char* country = textOf(r->collection, 36);
  VX_MAP_RECORD* parent = r->parent >= 0 ? GetRecord(uint32_t(r->parent)) : nullptr;
  if (!country && parent && parent->collection) country = textOf(parent->collection, 36);
  r->country = country ? addString(country, wordOf(r->collection, VX_PROP_CODE_PAGE)) : 0;
  if (r->country == VX_NO_STRING) r->country = 0;
  unsigned int longNames = 0;
  const vxchar* topic = r->country ? GetPoolString(r->country) : nullptr;
  if (m_resources && topic && topic[0]) m_resources->GetParam(topic, u"LongStreetBarName", 0u, 0u, 1u, &longNames);
  r->flags = longNames ? r->flags | VX_MAP_LONG_STREET_NAME : r->flags & ~VX_MAP_LONG_STREET_NAME;
}

int VxMapCatalog::lookupChild(const char* name) {
  if (!name || !*name || !m_document) return -1;
  vxchar wide[256];
  str2wide(1251, name, -1, wide, 256);
  const VXString file(wide), withExt = file + u".vxmap";
  for (const vxchar* folder : {m_document->GetReadFolder(), m_document->GetWriteFolder()})
    for (const VXString* n : {&file, &withExt}) {
      const int at = GetMapInd(joinPath(folder, n->c_str()).c_str());
      if (at >= 0) return at;
    }
  return -1;
}

void VxMapCatalog::linkChildren(uint32_t map) {
  VxCellsCollection* c = GetRecord(map)->collection;
  const uint32_t children = c->GetChildsNumber();
  for (uint32_t k = 0; children != kNone && k < children; ++k) {
    const int child = lookupChild(c->GetChildName(k));
    if (child >= 0 && uint32_t(child) != map) GetRecord(uint32_t(child))->parent = int32_t(map);
  }
}

void VxMapCatalog::CrtCollectLinks() {
  const uint32_t n = m_records.getCount();
  cMemStruct counts(4, n ? n : 1);
  uint32_t* count = reinterpret_cast<uint32_t*>(counts.addEx(n));
  if (!count && n) return;
  for (uint32_t i = 0; i < n; ++i) {
    count[i] = uint32_t(GetRecord(i)->parent);
    GetRecord(i)->parent = VX_MAP_NO_PARENT;
  }
  // A map file that changed meanwhile is made anew by the next walk, not
  // from inside the atlas being completed.
  beginWalk();
  for (uint32_t i = 0; i < n; ++i) {
    if (count[i] == kNone || !UpLoadMap(i)) continue;
    GetRecord(i)->parent = VX_MAP_REGION_TOP;
    linkChildren(i);
  }
  endWalk();
}

// A map without the outline of what it covers cannot be placed among the
// others: the catalog would not know which points it holds.
const char* VxMapCatalog::coverageFailure(uint32_t map) {
  VX_MAP_RECORD* r = GetRecord(map);
  const char* name = nullptr;
  uint32_t offset = 0, length = 0, flags = 0;
  if (r && r->collection && !r->collection->GetInBlobByNameProperty(VX_MAP_PROPERTY(40), &name, &offset, &length, &flags))
    return "it holds no coverage outline (resource 40)";
  return "its coverage outline (resource 40) cannot be read";
}

bool VxMapCatalog::LoadCoverageFile(uint32_t map) {
  VX_MAP_RECORD* r = GetRecord(map);
  VxEnumDataCell cell;
  if (!r || !r->collection || !cell.Load(r->collection, 40)) return false;
  cMemStruct contour(sizeof(tagPOINT), 1024);
  CCellObject obj;
  for (uint32_t i = 0; cell.GetNextAllObjects(&i, &obj);) {
    VX_OBJECT_LOCATION kind = VX_LOCATION_NONE;
    uint32_t paths = 0;
    if (!obj.GetMetricInfo(&kind, &paths, nullptr, nullptr)) continue;
    if (kind != VX_LOCATION_LINE && kind != VX_LOCATION_AREA) continue;
    for (uint32_t path = 0; path < paths; ++path) {
      uint32_t state = 0, edge = 0, flags = 0, count = 0;
      tagPOINT* pts = nullptr;
      cFrame edgeFrame;  // a block cell hands out an edge's points only with its frame
      if (!obj.StartEdgesEnumInPath(path, nullptr, &state)) continue;
      while (obj.GetNextEdge(&state, &edge, &flags, &edgeFrame, &count, &pts, nullptr)) {
        for (uint32_t k = 0; k < count; ++k) {
          tagPOINT geo;
          cell.UnitsToGeo(&pts[flags & VX_EDGE_REVERSED ? count - 1 - k : k], &geo);
          if (!contour.addOne(nullptr, &geo)) return false;
        }
      }
    }
  }
  // The packed form counts its points in 16 bits: a longer outline keeps
  // every k-th point, its last point included.
  const uint32_t all = contour.getCount();
  if (all < 3) return false;
  const uint32_t step = (all + kMaxCoveragePoints - 1) / kMaxCoveragePoints;
  cMemStruct kept(sizeof(tagPOINT), 1024);
  for (uint32_t k = 0; k < all; k += step)
    if (!kept.addOne(nullptr, contour.getByIndex(k, nullptr))) return false;
  if (step > 1 && !kept.addOne(nullptr, contour.getByIndex(all - 1, nullptr))) return false;
  cCoordTool tool(3);
  const tagPOINT* pts = reinterpret_cast<const tagPOINT*>(kept.getAll(nullptr));
  const unsigned short n = static_cast<unsigned short>(std::min<uint32_t>(kept.getCount(), kMaxCoveragePoints));
  const unsigned size = tool.getCompressedSize(pts, n);
  const uint32_t offset = m_coverage.getCount();
  unsigned char* out = m_coverage.addEx(size);
  if (!out) return false;
  tool.compressData(pts, n, out);
  r = GetRecord(map);
  r->coverageOffset = offset;
  r->coverageSize = size;
  r->coveragePoints = tool.decompressCoords(out, size, nullptr);
  return true;
}

// ---- testing a stored atlas ----

void VxMapCatalog::StartTest() {
  for (uint32_t i = 0; i < m_records.getCount(); ++i) GetRecord(i)->flags &= ~VX_MAP_TESTED;
}

// False when the file makes the atlas outdated: a known map with another
// modification time, or a new map that loads.
bool VxMapCatalog::testFile(const vxchar* path, double modified, bool compare) {
  const int at = GetMapInd(path);
  if (at >= 0) {
    VX_MAP_RECORD* r = GetRecord(uint32_t(at));
    if (!compare && (r->flags & VX_MAP_TESTED)) return true;
    if (r->modified != modified) return false;
    r->flags |= VX_MAP_TESTED;
    return true;
  }
  VxCellsCollection trial;
  int form = 0;
  if (trial.LoadMap(path, &form, nullptr)) return isReplaced(&trial);
  VxTraceRefusedMap(path, trial.LoadFailure());
  return true;
}

// A map file the atlas does not hold because a record of the same map with
// the same or a later version replaced it (an older copy left in the other
// folder under another name) is no change of the folders; without this the
// atlas would be rebuilt at every start.
bool VxMapCatalog::isReplaced(VxCellsCollection* map) {
  VX_MAP_RECORD file;
  file.uniqueId = wordOf(map, VX_PROP_UNIQUE_ID);
  file.version = int16_t(wordOf(map, VX_PROP_VERSION));
  file.subVersion = int16_t(wordOf(map, VX_PROP_SUBVERSION));
  if (file.uniqueId == kNone) return false;
  for (uint32_t i = 0; i < m_records.getCount(); ++i) {
    const VX_MAP_RECORD* r = GetRecord(i);
    if (!(r->flags & VX_MAP_REMOVED) && r->uniqueId == file.uniqueId && versionWord(*r) >= versionWord(file))
      return true;
  }
  return false;
}

int VxMapCatalog::TestByFolder(const vxchar* folder, const vxchar* pattern) {
  return VxFailOnNoMemory("test the atlas", [&] {
    const int r = forEachFile(folder, pattern, [&](const VxFileAttr& file) {
      return testFile(joinPath(folder, file.name).c_str(), file.modified, true) ? 1 : 0;
    });
    return r > 0 ? 1 : 0;
  });
}

// Each file is compared with its own record only. A file of the same name in
// the other folder that the atlas does not hold (an older version the other
// replaced) is tested as a file outside the atlas: comparing its time with the
// other file's record would find a change at every start.
int VxMapCatalog::TestByFolders(const vxchar* readFolder, const vxchar* writeFolder, const vxchar* pattern) {
  return VxFailOnNoMemory("test the atlas", [&] {
    for (const vxchar* folder : {writeFolder, readFolder}) {
      const int r = forEachFile(folder, pattern, [&](const VxFileAttr& file) {
        return testFile(joinPath(folder, file.name).c_str(), file.modified, false) ? 1 : 0;
      });
      if (r <= 0) return 0;
    }
    return 1;
  });
}

int VxMapCatalog::GetTestResult() {
  for (uint32_t i = 0; i < m_records.getCount(); ++i)
    if (!(GetRecord(i)->flags & VX_MAP_TESTED)) return 0;
  return 1;
}
