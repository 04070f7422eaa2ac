// VxFrameEnum: every drawable object of the maps covering a screen frame,
// one at a time, cell by cell in cell-set order: cells skipped by scale,
// catalog flags and the view field, objects filtered by their frames before
// any geometry is touched, survivors clipped and composed into the record
// the geometry forms read. Map data.
#pragma once

#include <cstdint>

#include "foundation/containers/record_array.h"
#include "mapdata/catalog/cells_set.h"
#include "mapdata/catalog/map_catalog.h"
#include "mapdata/clipping/cell_clipper.h"
#include "mapdata/frame/frame_geometry.h"
#include "mapdata/frame/frame_object.h"

struct VX_CELL_METRIC_INFO;

// The map layer's filter thresholds, in pixels.
struct VX_FILTER_METRIC_PARAMS {
  double LineBox;   // least size of a line object
  double AreaBox;   // least size of an area object
  double GapBuild;  // not used by the enumeration
  double Gap;       // the clipper's filtering gap
};

// Kind of the point in the drawing order where the road graph goes.
enum : uint32_t { VX_FRAME_ROAD_GRAPH = 4 };

// The most maps a frame takes.
constexpr uint32_t kVxFrameMaxMaps = 10;

class VxFrameEnum : public VxFrameGeometry {
 public:
  explicit VxFrameEnum(VxProjection* projection);
  ~VxFrameEnum() override;

  void SetMapCatalog(VxMapCatalog* catalog) { m_catalog = catalog; }
  // The number of cell-set entries, 0 when none could be built. scale
  // 0xFFFFFFFF: the camera's.
  int InitByFrame(int unused, const cFrame* screen, const cFrame* clip, unsigned scale, int openGl);
  // 1 with the next object (obj then refers to this enumerator), 0 at the
  // end; newCell is 1 when the object came from another cell entry.
  int GetNextObject(CFrameObject* obj, int* newCell);
  void ResetEnum();
  void ResetCellsSet();

  void SetFilterSizes(const VX_FILTER_METRIC_PARAMS* p) { m_filter = *p; }
  void SetAddFilter3DZones(double growth) { m_bandGrowth = growth; }
  void SetMaxScreenDistDraw3D(long a, long b, long line, long point);
  void Set3DObjects(int on) { m_3dObjects = on; }

  uint32_t GetKind() const { return m_kind; }
  uint32_t GetObjIndex() const { return m_obj; }
  int IsObjNear() const { return m_near; }
  bool ObjHasHeights() const { return m_objHeights; }
  const cFrame* GetObjFrame() const { return m_objFrame; }
  // The open cell's entry and draw frame, and the frame's geographic frame.
  const VX_CELLS_SET_ENTRY& GetCurrEntry() const { return m_entry; }
  const cFrame& GetCellDrawFrame() const { return m_drawFrame; }
  const cFrame64& GetGeoFrame() const { return m_geoFrame; }
  uint32_t GetMapsInDrawFrame(uint32_t** maps) {
    *maps = m_maps;
    return m_mapCount;
  }
  // The first of the frame's maps whose geo frame strictly holds the geo
  // point under the screen frame's centre; -1 when none or without catalog.
  int GetMainMapInView();
  // The current entry's map (an empty view before the first entry) and the
  // catalog's information on its cell (0 before the first entry).
  VxMapCtlgInfo GetMapInfo();
  int GetCurrCellCatalogInfo(VX_CELL_CATALOG_INFO* info) const;
  void GetCurrObjBelong(uint32_t* map, uint32_t* cell, int* lastMap) const;
  int GetCurrObjInfo(uint16_t* code, uint16_t* count, VX_ATTRIBUTE** attrs);

  // Object filter by its frame (cell units) against the units frame and the
  // least size; in a tilted view by the view field, the distance and area.
  int IsObjInFrameDraw(const tagSIZE* size, int distance, int nearDistance, int* near);
  // Whether the polygon of 3 to 15 points (closed here) meets the frame.
  static int IsIntersect(const tagPOINT* pts, unsigned n, const cFrame* frame);
  // The segment a-b split at the height levels met in the frame so far; the
  // points stay valid until the next clip.
  uint32_t SplitCut3D(const _tag_POINT3* a, const _tag_POINT3* b, _tag_POINT3** out);

  // Double polylines built point by point: p is appended (and copied to
  // copy); newLine starts a line, or restarts the last one when it has fewer
  // than minPoints points.
  void AddDblMetricPoint(const DBL_POINT* p, DBL_POINT* copy, int newLine, unsigned minPoints);
  uint32_t GetDblMetricLines(const vxulong** counts, const DBL_POINT** points) const;
  void ResetDblMetric() {
    m_dblCounts.clear();
    m_dblPoints.clear();
  }

  // The cell-set entry statistics the map layer once gathered; kept silent.
  class cStatistics {
   public:
    void StartFrame() {}
    void StopFrame() {}
    void PutStatistic() {}
    void SetCell() {}
  };

 private:
  int OpenNextEntry(int* marker);
  bool ViewFieldMeetsCell();
  bool ObjectFromCell(uint32_t obj);
  void CalcFilterParams();
  tagSIZE GetUnitsRange(unsigned pixels) const;
  void SetGaps();
  int PrepPointObject(const tagPOINT* plane);
  int PrepLineObject();
  int PrepAreaObject(uint32_t paths);
  int ClipPath(uint32_t path, bool tilted3d);
  int ClipRaisedPath(uint32_t path, uint32_t state);
  int Compose(bool area);
  void ReleaseCell();

  VxMapCatalog* m_catalog = nullptr;
  VxProjection* m_proj;
  cMemStruct m_cellsSet{sizeof(VX_CELLS_SET_ENTRY), 256};
  cMemStruct m_record{1, 2048};
  cMemStruct m_attrs;
  CCellClipper m_clipper;
  cFrame m_screen, m_clip, m_drawFrame;
  int m_3dObjects = 1;

  uint32_t m_kind = 0, m_obj = 0xFFFFFFFF;
  tagPOINT m_key{0, 0};
  bool m_objHeights = false;
  int m_near = 0;
  const cFrame* m_objFrame = &g_vxEmptyObjectFrame;

  VX_CELLS_SET_ENTRY m_entry{};
  VX_CELL_CATALOG_INFO m_cellInfo{};
  int m_entryIndex = -1;
  VxDataCell* m_cell = nullptr;
  cFrame m_unitsFrame;
  cFrame64 m_geoFrame;
  VX_CELL_METRIC_INFO* m_info = nullptr;

  uint32_t m_scale = 0;
  int m_openGl = 0;
  VX_FILTER_METRIC_PARAMS m_filter{0, 0, 0, 0};
  double m_bandGrowth = 0.1;
  tagSIZE m_areaSize{0, 0}, m_lineSize{0, 0};
  uint32_t m_gap = 8;
  int16_t m_lowest = 32767, m_highest = -32767;
  bool m_markerDone = false;
  long m_distances[4] = {1000, 1000, 1000, 1000};
  uint32_t m_mapCount = 0;
  uint32_t m_maps[kVxFrameMaxMaps] = {};
  [[maybe_unused]] cStatistics m_stats;
  vx_vector<vxulong> m_dblCounts;
  vx_vector<DBL_POINT> m_dblPoints;
};
