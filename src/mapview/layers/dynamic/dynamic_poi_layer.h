// The dynamic POI layer: road events the message exchange server sends for
// the squares around the car, grouped by event type and square key, with the
// events the user reported and their texts; the two binary blocks they come
// in, and the searches the warnings ahead and the point information run.
#pragma once

#include <cstdint>
#include <mutex>
#include <unordered_map>

#include "device/scene3d/view_settings.h"
#include "foundation/geometry/geo_frame.h"
#include "foundation/memory/memory_manager.h"
#include "foundation/text/wide_string.h"
#include "mapview/navi/dynamic_poi_list.h"

class VxResources;
struct VXMS_ADV_DIN_POI_CODE;

// One event point; time is a day number (days since 1899-12-30 UTC).
struct cDinPoi {
  double lat = 0.0;
  double lon = 0.0;
  double time = 0.0;
  VXString text;
  // 1: the label shows the whole text; any other value: ".".
  uint8_t flag = 0;
};

// One search result; results compare by squared distance.
struct cSearchDPoi {
  double lat = 0.0;
  double lon = 0.0;
  double dist2 = 0.0; // square metres from the search centre
  uint32_t type = 0;
  double time = 0.0;
  // Equal distances keep the order in which the points were found.
  uint32_t order = 0;
  bool operator<(const cSearchDPoi &o) const {
    return dist2 != o.dist2 ? dist2 < o.dist2 : order < o.order;
  }
};

typedef vx_map<uint32_t, vx_vector<cDinPoi>>
    DinPoiSquares;                                 // square key -> points
typedef vx_map<uint32_t, DinPoiSquares> DinPoiMap; // type -> squares

// The age of an event as "%d %s" with the largest unit, rounded as the
// server's clients show it.
VXString _FormatDpoiTime(double ageDays, const vxchar *day, const vxchar *hour,
                         const vxchar *minute);

class VxDrawDinPoi : public VxDraw, public VxOwnNewDelete {
public:
  // The key of the points that come by type block and of the new points.
  static constexpr uint32_t kAnySquare = 0xFFFFFFFF;
  // Sizes of the records of the two blocks.
  static constexpr unsigned kTypeRecordSize = 24;
  static constexpr unsigned kSquareHeadSize = 12;
  static constexpr unsigned kSquarePointSize = 12;

  struct TOwner {
    double lat = 0.0;
    double lon = 0.0;
    uint32_t type = 0;
    VXString text;
    uint8_t flag = 0;
    bool operator<(const TOwner &o) const { return type < o.type; }
  };

  explicit VxDrawDinPoi(VxResources *resources);
  ~VxDrawDinPoi() override = default;

  void Draw(VxDevRecord *, VX_VIEW_SETTINGS *, VxProjection *,
            cMaskMap *) override {}

  // Replaces all points by a square block: headCount group heads and the
  // pointCount records they share out. 1, or 0 for a block whose groups
  // claim more records than given (nothing changes then).
  virtual int AddSquareFromBinary(const unsigned char *heads,
                                  unsigned headCount,
                                  const unsigned char *points,
                                  unsigned pointCount);
  // Sets or extends the points of one type from count records in size
  // bytes; 0 for a malformed block, which changes nothing.
  virtual int AddFromBinary(unsigned type, const unsigned char *data,
                            unsigned count, unsigned size, bool replace);

  void AddNewPoi(unsigned type, double lat, double lon);
  void SetViewNewPoi(bool on);
  // 1 shows the events' ages, any other value their clock times.
  void SetViewTime(int v) { m_showAge = v == 1 ? 1 : 0; }
  int GetViewTime() const { return int(m_showAge); }
  // The caller holds the lock.
  bool CheckNewPoi(const DinPoiMap &incoming);
  static bool IsPoiInList(const cDinPoi &p, const DinPoiSquares &lists,
                          double eps);

  int SetOwner(unsigned type, double lat, double lon, const vxchar *text);
  void GetOwners(vx_vector<TOwner> &out);

  void Clear(unsigned type);
  void GetPois(const unsigned *types, unsigned n,
               vx_map<unsigned, vx_vector<cDinPoi>> &out);
  int GetCountItems();

  bool SetPoiSpaceSearch(const cGeoFrame &frame);
  bool SetPoiSpaceSearch(double lat, double lon, double radiusKm,
                         cGeoFrame &out);
  // Adds to the results (not emptied first) the points of the types whose
  // bit t-1 is set, inside frame; true when there are results.
  virtual bool SearchItems(cGeoFrame &frame, unsigned typeMask);
  // Number of points of every type closer than the radius.
  virtual unsigned SearchItems(double lat, double lon, double radiusKm);
  virtual void ResetSearch() { m_results.clear(); }
  virtual bool StartEnumItems();
  virtual bool GetNextItem(double *lat, double *lon, double *time, unsigned *,
                           unsigned *index, unsigned *type);
  bool GetItemByInd(unsigned i, double *lat, double *lon, double *time,
                    unsigned *type) const;
  void SelectPoiByIdx(unsigned i);

  // Read-only views for the layer's callers and tests.
  const cGeoFrame &DataFrame() const { return m_dataFrame; }
  unsigned PointCount() const { return m_pointCount; }
  DinPoiMap Points();
  DinPoiMap NewPoints();

protected:
  VxResources *m_resources;

private:
  static int SetOwner(unsigned type, double lat, double lon, const vxchar *text,
                      uint8_t flag, DinPoiMap &points);
  void CollectOwners(vx_vector<TOwner> &out) const;
  unsigned CountItems() const;
  bool PrepareSpaceSearch(const cGeoFrame &frame);
  // The frame search reads the points through a grid of cells rebuilt after
  // each change; its walk order keeps the results of equal distance in the
  // order of the points map.
  struct GridEntry {
    double lat, lon, time;
    uint32_t type;
    uint32_t order;
  };
  void RebuildGrid();
  // False when the frame is walked point by point instead.
  bool SearchGrid(const cGeoFrame &frame, unsigned typeMask, uint32_t base);
  void AddResult(double lat, double lon, double time, uint32_t type,
                 uint32_t order);

  std::unordered_map<int64_t, vx_vector<GridEntry>> m_grid;
  bool m_gridStale = true;

  DinPoiMap m_points;
  DinPoiMap m_newPoints;
  unsigned m_pointCount = 0;
  // Held only around the point maps: imports arrive from the paging
  // handlers while the frame and the detection read them.
  std::mutex m_lock;
  double m_centreLat = 0.0;
  double m_centreLon = 0.0;
  cGeoFrame m_dataFrame;
  double m_centreCos = 1.0;
  double m_radiusKm = 0.0;
  unsigned m_enumPos = 0xFFFFFFFF;
  vx_vector<cSearchDPoi> m_results;
  bool m_showNew = true;
  unsigned m_showAge = 1;
};

// The least form of the advertising layer: it answers point information
// from the objects a test or the server puts in Objects().
class VxDrawListedDinPoi : public VxDrawDinPoi {
 public:
  using VxDrawDinPoi::VxDrawDinPoi;
  using VxDrawDinPoi::SearchItems;
  void ResetSearch() override { m_objects.Reset(); }
  bool SearchItems(cGeoFrame&, unsigned) override { return false; }
  // Point information's search: the objects within km, nearest first.
  unsigned SearchItems(double lat, double lon, double km) override { return m_objects.Search(lat, lon, km); }
  bool StartEnumItems() override {
    m_objects.StartEnum();
    return true;
  }
  bool GetNextItem(double* latitude, double* longitude, double* dateTime, unsigned* spare, unsigned* index,
                   unsigned* type) override;
  // A text note's text; null for another index.
  virtual const vxchar* GetItemText(unsigned index);
  VxDinPoiList& Objects() { return m_objects; }

 protected:
  VxDinPoiList m_objects;
};
// The least advertising layer keeps the texts of its records and takes no
// pictures or attributes; it asks for no codes.
class VxDrawAdvDinPoi : public VxDrawListedDinPoi {
 public:
  using VxDrawListedDinPoi::VxDrawListedDinPoi;
  // Null when the layer holds none for the code.
  virtual cAdvPoiInfo* GetAdvPoiInfo(unsigned code);
  vx_map<unsigned, cAdvPoiInfo>& Infos() { return m_infos; }
  // A null text leaves the record's text as it is.
  virtual void SetAdvPoiInfo(unsigned code, unsigned changeIndex, const vxchar* label, const vxchar* title,
                             int* firstMinute, int* lastMinute, int* extraByte);
  virtual void SetAdvPoiInfo(unsigned /*code*/, unsigned /*index*/, unsigned char* /*picture*/,
                             unsigned /*pictureSize*/, unsigned char* /*mask*/, unsigned /*maskSize*/) {}
  virtual void SetBmpInfo(unsigned /*code*/, unsigned char* /*data*/, unsigned /*size*/) {}
  virtual void SetAttrs(unsigned /*code*/, unsigned char* /*data*/, unsigned /*size*/) {}
  virtual int GetUsedCodes(const VXMS_ADV_DIN_POI_CODE** codes, unsigned& count) {
    *codes = nullptr;
    count = 0;
    return 0;
  }

 private:
  vx_map<unsigned, cAdvPoiInfo> m_infos;
};
