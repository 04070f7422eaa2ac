// VxMapCatalog: the atlas of installed maps, one VX_MAP_RECORD each, built
// from the map files of the read and write folders and kept between runs in
// "VXMaps.atlas"; maps are opened on first need and closed after a run of
// unforced unload requests. Owns the cell cache and the POI cache. Map data.
#pragma once

#include <cstdint>

#include "foundation/containers/record_array.h"
#include "foundation/containers/string_index.h"
#include "foundation/geometry/frame.h"
#include "foundation/memory/memory_manager.h"
#include "foundation/runtime/listener_slots.h"
#include "foundation/xml/xml_document.h"
#include "mapdata/catalog/catalog_notifier.h"
#include "mapdata/catalog/map_record.h"
#include "mapdata/map_file/cells_collection.h"
#include "resources/object_attribute.h"

class VxWorkSpace;
class VxDocument;
class VxCacheCell;
class VxCachePoi;
class VxRoadGraphCache;
class VxRouteGraphCacheTraits;
class VxRoadGraphBase;
class VxDataCell;
class VxMapCatalog;
struct cGeoPoint;
struct VX_CELLS_SET_ENTRY;
struct VX_CELL_METRIC_INFO;
class VxResources;
class VxSearch;
class VxStream;

// A coverage point in geo int units.
typedef tagPOINT NORM_GEO_POINT;

// A cell's place in its map file, as the cell cache loads it.
struct VX_CELL_CATALOG_INFO {
  uint32_t offset;
  uint32_t length;
  const char* name;
  cFrame frame;
  uint32_t flags;
  uint32_t areaHeight;
  uint32_t priority;
};

// A read-only view of one record; every accessor gives 0 (or null) for an
// empty view.
class VxMapCtlgInfo {
 public:
  VxMapCtlgInfo(VxMapCatalog* catalog = nullptr, const VX_MAP_RECORD* record = nullptr)
      : m_catalog(catalog), m_record(record) {}
  uint32_t UniqueId() const;
  int Version() const;
  int SubVersion() const;
  uint32_t RouterEdgesNumber() const;
  uint32_t RouterObjectsNumber() const;
  uint32_t RouterManeuversNumber() const;
  double MainScale() const;
  int GeoFrame(GEO_POINT* min, GEO_POINT* max) const;
  uint32_t GetFlags() const;
  // The overview scale, and the overview point in degrees.
  uint32_t GetOverViewPosition(GEO_POINT* out) const;
  const vxchar* MapName() const;
  const vxchar* MapIssueDate() const;
  const vxchar* MapCopyRight() const;
  const vxchar* MapCountryName() const;
  const vxchar* MapPath() const;
  // The point count with a null out; 0 when maxPoints < 8 x the count.
  uint32_t Coverage(uint32_t maxPoints, NORM_GEO_POINT* out) const;
  // The metric header of one of the map's cells, read alone; the map is
  // opened when it is not yet.
  int LoadCellMetricInfo(const char* name, VX_CELL_METRIC_INFO* info) const;

 private:
  VxMapCatalog* m_catalog;
  const VX_MAP_RECORD* m_record;
};

class VxMapCatalog : public VxOwnNewDelete {
 public:
  static constexpr int32_t kOpenCountdown = 100;

  explicit VxMapCatalog(VxWorkSpace* ws);
  ~VxMapCatalog();
  VxMapCatalog(const VxMapCatalog&) = delete;
  VxMapCatalog& operator=(const VxMapCatalog&) = delete;
  // Makes the caches (cell, POI, road graphs) the catalog owns, once; the
  // constructor calls it.
  void InitValues();
  void Initialize(VxDocument* doc) { m_document = doc; }
  VxDocument* GetDocument() const { return m_document; }
  // The work space's log folder; null without a work space.
  const vxchar* GetLogFolder() const;

  // Atlas file.
  int StoreAtlas();
  uint32_t OpenAtlas();

  // Building.
  int IncludeMap(const vxchar* path, int force);
  int AddFromFolder(const vxchar* folder, const vxchar* pattern, int switchOn);
  int AddMap(const vxchar* path);
  int AddMapTool(const vxchar* path);
  int CompleteAtlas(int loadCoverage);
  void CrtCollectLinks();
  bool LoadCoverageFile(uint32_t map);

  // Checking the atlas against the folders.
  void StartTest();
  int TestByFolder(const vxchar* folder, const vxchar* pattern);
  int TestByFolders(const vxchar* readFolder, const vxchar* writeFolder, const vxchar* pattern);
  int GetTestResult();

  // Opening and closing.
  int UpLoadMap(uint32_t map);
  void UnLoadMap(uint32_t map, int force);
  void UnLoadAllMaps();
  int RemoveMap(uint32_t map);
  void SwitchOn(uint32_t map, int on);
  void UploadFix(uint32_t map, int fix);
  void UnFix(uint32_t map);
  int IsFixed(uint32_t map);
  int IsUpLoaded(uint32_t map);
  int IsLoaded(uint32_t map);
  int IsSwitchedOn(uint32_t map);
  void ResetAtlas();
  void CloseAtlas();
  int Reopen(uint32_t map);

  // Records and their texts.
  uint32_t GetMapsNumber() const { return m_records.getCount(); }
  VX_MAP_RECORD* GetRecord(uint32_t map) const;
  VxMapCtlgInfo GetMapCtlgInfo(uint32_t map) { return VxMapCtlgInfo(this, GetRecord(map)); }
  int GetMapInd(const vxchar* path);
  const vxchar* GetMapPath(uint32_t map) const;
  const vxchar* GetPathString(uint32_t offset) const;
  // A text of the wide-string pool; null for VX_NO_STRING or an offset outside it.
  const vxchar* GetPoolString(uint32_t offset) const;
  const cMemStruct& GetCoveragePool() const { return m_coverage; }
  const cFrame& GetAtlasFrame() const { return m_atlasFrame; }
  uint32_t GetAtlasFlags() const { return m_atlasFlags; }

  // What the cell cache asks of an open map.
  VxCellsCollection* GetCollection(uint32_t map) const;
  int GetProperty(uint32_t map, VX_MAP_PROPERTY p, VX_VARIANT* out);
  int GetEncrKey(uint32_t map);
  int GetCellGeoFrame(uint32_t map, uint32_t cell, cFrame* frame);
  int SetCellCacheIndex(uint32_t map, uint32_t cell, uint32_t slot);
  int GetCellCacheIndex(uint32_t map, uint32_t cell, uint32_t* slot);
  int GetCellRefs(uint32_t map, uint32_t cell);
  int GetCellCatalogInfo(uint32_t map, uint32_t cell, VX_CELL_CATALOG_INFO* info);
  // Through the cell cache; the cell's use count is raised.
  VxDataCell* GetDataCell(cFrame64* frame, uint32_t map, uint32_t cell);
  void ReleaseDataCell(VxDataCell* cell);
  VxCacheCell* GetCellCache() const { return m_cellCache; }
  VxCachePoi* GetPoiCache() const { return m_poiCache; }
  VxRoadGraphCache* GetRoadGraphCache() const { return m_roadGraphs; }
  void ResetCache(uint32_t map);

  // Walking by kind (catalog_queries.cpp): each gives a map index, -1 at the end.
  int GetFirstGeneralMap();
  int GetNextGeneralMap(int prev);
  int GetFirstCountryMap();
  int GetNextCountryMap(int prev);
  int GetFirstNotCountryMap();
  int GetNextNotCountryMap(int prev);
  int GetFirstMapInCountry(int country);
  int GetNextMapInCountry(int country, int prev);
  int IsGeneralMap(uint32_t map);
  static int IsGeneralMap(const VX_MAP_RECORD* r);
  int IsCountryMap(uint32_t map);
  static int IsCountryMap(const VX_MAP_RECORD* r);
  int IsMapWithoutJams(uint32_t map);
  void SetJamsAllowed(uint32_t map, int allowed);
  int IsJamsAllowed(uint32_t map);
  uint32_t GetUniqueId(uint32_t map);
  uint32_t GetMapScale(uint32_t map);
  uint32_t GetMaxScale();
  int GetCoverageData(uint32_t map, uint32_t* points, uint32_t* size, unsigned char** data);
  int GetAtlasNormFrame(cFrame* out);

  const vxchar* GetMapName(uint32_t map) const;
  const vxchar* GetMapIssueDate(uint32_t map) const;
  const vxchar* GetMapCopyRight(uint32_t map) const;
  int GetOverviewPosition(uint32_t map, GEO_POINT* p, uint32_t* scale);

  // Values of an open map (catalog_open_values.cpp): 0, -1 or null otherwise.
  VxCellsCollection* GetCellCollection(uint32_t map);
  int GetMapGeoFrame(uint32_t map, double* right, double* top, double* left, double* bottom);
  int GetMapGeoFrame(uint32_t map, cFrame* out);
  uint32_t GetChildsNumber(uint32_t map);
  const char* GetChildName(uint32_t map, uint32_t i);
  int IsPoiLayer(uint32_t map, uint32_t layer);
  int GetIndProperty(uint32_t map, VX_MAP_PROPERTY p, uint32_t i, VX_VARIANT* out);
  const vxchar* GetPropUStr(uint32_t map, VX_MAP_PROPERTY p);
  int GetToolOverviewPosition(uint32_t map, GEO_POINT* p, uint32_t* scale);
  int IsInfRouter(uint32_t map, uint32_t cell);
  int GetDataCellLength(uint32_t map, const char* name);
  int ReadDataCellPortion(uint32_t map, const char* name, void* buf, uint32_t n);
  int ExtractDataCell(uint32_t map, const char* name, const vxchar* path);
  uint32_t GetInfRoutersNumber(uint32_t* memory);
  void SetPoisCacheSize(uint32_t n);
  void ResetPoiCache();
  void SetCellsCacheSize(uint32_t n);
  void SetRouteGraphCacheTraits(VxRouteGraphCacheTraits* traits);
  VxRoadGraphBase* GetRoadGraph(uint32_t map, uint32_t kind, int create);
  int SwapRouteSearch(uint32_t map, int release);

  // Coverage (catalog_coverage.cpp).
  int PickUpProperCoverageForOnePoint(const GEO_POINT* p);
  int PickUpProperCoverageForTwoPoints(const GEO_POINT* p1, const GEO_POINT* p2);
  int PickUpProperCoverageForPointsArray(uint32_t n, const cGeoPoint* pts);
  int PickUpBestCoverageForPointsArray(const cGeoPoint* required, uint32_t n, const cGeoPoint* pts, uint32_t*);
  int IsPointInSwitchOnMaps(const GEO_POINT* p);
  int IsPntInside(uint32_t map, double lat, double lon);
  int SetFirstPntIntersectCoverage(uint32_t map, const GEO_POINT* p);
  uint32_t IntersectCoverage(const GEO_POINT* p, GEO_POINT** out);
  void ResetIntersections();

  // Draw subsets and cell sets (draw_subset.cpp).
  uint32_t MakeFullDrawSubset(cFrame64* frame, uint32_t scale, uint32_t* maps);
  void PrepareShortDrawSubset(const GEO_POINT& p);
  uint32_t GetAllMapsInFrame(cFrame64* frame, uint32_t max, uint32_t* maps);
  int CreateCellsSet(cFrame64* frame, uint32_t scale, cMemStruct* set, int* out);
  void ResetCellsSet(cMemStruct* set);

  // Resource streams, search indexes and side files (catalog_poi.cpp).
  const vxchar* GetWriteFolder(uint32_t map);
  VxStream* GetVxStream(uint32_t map, VX_MAP_PROPERTY p, int copyWhenSequential, int compareHeaders, int forWrite,
                        int inMemory);
  VxStream* GetModelsStream(uint32_t map);
  int RemoveResFile(uint32_t map, VX_MAP_PROPERTY p);
  VxSearch* GetSearchPtr(VX_MAP_PROPERTY p, uint32_t map);
  int InitSearchByRes(uint32_t map, VX_MAP_PROPERTY p, VxSearch* search, int forSearch);
  int InitSearchToolByRes(uint32_t map, VX_MAP_PROPERTY p, VxSearch* search);
  int InitFindStreetSearch(uint32_t map, VxSearch* search);
  VxSearch* GetFindStreetSearch(uint32_t map, uint32_t* flags);
  int GetStreetNameBySearchIndex(uint32_t map, uint32_t i, const vxchar** name, const vxchar** second);
  int GetStreetNameByExternalIndex(uint32_t map, uint32_t i, const vxchar** name, const vxchar** second);
  int GetSearchIndexByExternalIndex(uint32_t map, uint32_t i);
  void ResetVisiblePoi(uint32_t map, VX_MAP_PROPERTY p);
  void SetVisiblePoi(uint32_t map, VX_MAP_PROPERTY p, uint32_t n);
  static const vxchar* GetTopicNameByMapProp(VX_MAP_PROPERTY p);
  const vxchar* GetPoiTopicName(VX_MAP_PROPERTY p, uint32_t map);
  int SetPoiObjPackScales(VX_MAP_PROPERTY p, uint32_t map, uint32_t pack, uint32_t min, uint32_t max);
  int GetPoiObjPackScales(VX_MAP_PROPERTY p, uint32_t map, uint32_t pack, uint32_t* min, uint32_t* max);
  int GetTileGeoFrame(VX_MAP_PROPERTY p, uint32_t map, uint32_t tile, cFrame* f);
  int GetInfoSpaceRecord(VX_MAP_PROPERTY p, uint32_t map, uint32_t pack, uint32_t* firstOrdinal, uint32_t* records,
                         uint32_t* size, uint32_t* firstCode);
  // The pack's records in the POI cache, loaded there when not yet cached.
  int InitPoiSpaceRecords(VX_MAP_PROPERTY p, uint32_t map, uint32_t pack, uint32_t* count, uint8_t** records);
  // The index's queries on a pack's cached records; the pack is loaded into
  // the POI cache when it is not there yet.
  int GetPoiRecord(VX_MAP_PROPERTY p, uint32_t map, uint32_t pack, uint32_t obj, tagPOINT* pos, int* visible,
                   uint16_t* code, uint16_t* count, VX_ATTRIBUTE** attrs);
  int SetPoiCodesRecord(VX_MAP_PROPERTY p, uint32_t map, uint32_t pack, uint32_t group, uint16_t* code,
                        uint32_t* first, uint32_t* count);
  // The stored pair of a POI lives in the cached records only: a pack not in
  // the POI cache has none (0; the words read 0xFFFF).
  int SetStoredInfo(VX_MAP_PROPERTY p, uint32_t map, uint32_t pack, uint32_t obj, uint16_t word1, uint16_t word2);
  int GetStoredInfo(VX_MAP_PROPERTY p, uint32_t map, uint32_t pack, uint32_t obj, uint16_t* word1,
                    uint16_t* word2);
  // Every portion of records in the POI cache has its index mask the stored
  // pairs of all its POI.
  void MaskAllStoredInfo(uint16_t and1, uint16_t or1, uint16_t and2, uint16_t or2);
  uint32_t GetUsedPoi(VX_MAP_PROPERTY p, uint32_t map, uint16_t** codes);
  int CreatePoisSet(cFrame64* frame, cMemStruct* set, cFrame64* signsFrame, cFrame64* camsFrame);
  void ResetPoisSet(cMemStruct* set);
  int FormPathByMapProp(int text, VX_MAP_PROPERTY p, vxchar* out);
  int InitSearchByText(VX_MAP_PROPERTY p, VxSearch* search);
  // The same through a binary cache stamped with the text file's time.
  int InitSearchByTextEx(VX_MAP_PROPERTY p, VxSearch* search);
  // The side-file indexes, made when missing; they need the resource
  // catalog, taken from the work space when not yet known.
  void InitEnvironment();
  void ResetEnvironment();
  void SetResources(VxResources* r) { m_resources = r; }
  VxResources* GetResources() const { return m_resources; }

  // Listeners.
  int AddNotifier(VxMapCatalogNotifier* n) { return m_listeners.AddListener(n); }
  int RemoveNotifier(VxDelegate* n) { return m_listeners.RemoveListener(n); }
  int RemoveNotifier(uint32_t index) { return m_listeners.RemoveListener(index); }
  void CatalogChanged();
  void NotifyResetMemory();

  int m_lastError = 0;

 private:
  template <class Call>
  void notify(Call call) {
    unsigned cursor = 0;
    while (VxDelegate* d = m_listeners.GetNextListener(&cursor)) call(static_cast<VxMapCatalogNotifier*>(d));
  }
  bool qualifies(const VX_MAP_RECORD* r) const;
  bool inCoverage(const VX_MAP_RECORD* r, const tagPOINT& p) const;
  bool inFrameAndCoverage(const VX_MAP_RECORD* r, const GEO_POINT& p) const;
  bool coverageCrosses(const VX_MAP_RECORD* r, const cFrame& f) const;
  int walkKind(int prev, bool (*match)(const VX_MAP_RECORD*, int), int arg);
  bool addCells(uint32_t map, const cFrame64& frame, uint32_t scale, cMemStruct* set, VX_CELLS_SET_ENTRY* routing);
  bool dictionaryShows(const vxchar* topic);
  int streetName(uint32_t map, uint32_t i, bool external, const vxchar** name, const vxchar** second);
  VxSearch** searchSlot(VX_MAP_RECORD* r, VX_MAP_PROPERTY p, uint32_t* failed);
  uint8_t* cachedPack(VxSearch* s, VX_MAP_PROPERTY p, uint32_t map, uint32_t pack, uint32_t* size);
  VX_MAP_RECORD* newRecord(int* index);
  uint32_t addString(const char* text, uint32_t codePage);
  uint32_t addString(const vxchar* text);
  uint32_t addPath(const vxchar* path, uint32_t record);
  void rebuildPathIndex();
  void closeMapObjects(VX_MAP_RECORD* r);
  // Records, pools, path index and atlas header emptied; nothing notified.
  void emptyAtlas();
  void markCorrupted(VX_MAP_RECORD* r, const char* reason);
  const char* coverageFailure(uint32_t map);
  // A walk over the records holds their indices: a rebuild found due while
  // one runs waits for the outermost walk to end (runDueRebuild).
  void beginWalk() { ++m_walks; }
  void endWalk() { --m_walks; }
  bool runDueRebuild();
  uint32_t drawSubsetWalk(const cFrame64& f, uint32_t scale, uint32_t* maps);
  bool cellsHeld(uint32_t map) const;
  void assignKey(VX_MAP_RECORD* r);
  bool completeRecord(uint32_t map, int loadCoverage);
  void linkChildren(uint32_t map);
  void setCountry(uint32_t map);
  int placeRecord(const VX_MAP_RECORD& r, const vxchar* path);
  int lookupChild(const char* name);
  void widenAtlasFrame(const cFrame& f);
  uint32_t headerFlags();
  bool testFile(const vxchar* path, double modified, bool compare);
  bool isReplaced(VxCellsCollection* map);
  bool readAtlasFile(cMemStruct* bytes);

  VxWorkSpace* m_workSpace;
  VxDocument* m_document = nullptr;
  cMemStruct m_records;
  cIndStr m_paths;
  cMemStruct m_coverage;
  cMemStruct m_strings;
  cFrame m_atlasFrame;
  uint32_t m_atlasFlags = 0;
  VxCacheCell* m_cellCache = nullptr;
  VxCachePoi* m_poiCache = nullptr;
  VxRoadGraphCache* m_roadGraphs = nullptr;
  cListenerContainer m_listeners;
  // Coverage intersection: the current map's contour, the crossings found
  // (degrees) and the current first point.
  cMemStruct m_contour{sizeof(tagPOINT), 256};
  cMemStruct m_crossings{sizeof(GEO_POINT), 16};
  tagPOINT m_firstPoint = {0, 0};
  // The user's POI, traffic signs and speed cameras (properties 74-76).
  VxSearch* m_sideSearch[3] = {nullptr, nullptr, nullptr};
  VxResources* m_resources = nullptr;
  VXString m_folder;
  VXString m_propText;
  uint32_t m_availableMemory;
  int m_walks = 0;
  bool m_rebuildDue = false;
};

// The empty frame a union starts from.
cFrame VxEmptyGeoFrame();
// The trace line of a map file that does not load:
// "Map '<path>' not loaded: <reason>."
void VxTraceRefusedMap(const vxchar* path, const char* reason);
// The trace line of two map files with one unique id, only one of which
// stays in the atlas.
void VxTraceSharedId(const vxchar* a, const vxchar* b, uint32_t id, const vxchar* left);
