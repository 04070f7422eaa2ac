// VxDrawDinObj: the base of the map layers whose dynamic objects carry a
// text of their own. It keeps them by type and square with the user's new
// ones, draws them by the presentation its name selects (a plain clock text
// outside its variants), labels, searches and selects them. Map view layer.
#pragma once

#include <cstdint>
#include <mutex>

#include "device/record/draw_params.h"
#include "device/scene3d/view_settings.h"
#include "foundation/geometry/geo_frame.h"
#include "foundation/geometry/mask_map.h"
#include "foundation/memory/memory_manager.h"
#include "foundation/text/wide_string.h"

class VxResources;
class VxPresentation;
class VxDictionary;

// One object; time is a day number (days since 1899-12-30 UTC).
struct cDObj {
  double lat = 0.0;
  double lon = 0.0;
  double time = 0.0;
  // The label text; the layer keeps its own copy, so a caller's buffer
  // may go away (hasOwner says whether there is one).
  VXString owner;
  uint8_t hasOwner = 0;
  // 1: the label shows the whole owner text; any other value: ".".
  uint8_t flag = 0;
  VXString text;
};

// One item prepared for drawing.
struct cDrawDObj {
  tagPOINT pos{0, 0};
  double time = 0.0;
  VXString text;
  uint8_t isNew = 0;
};

// One search result; results compare by squared distance, equal ones keep
// the order in which they were found.
struct cSearchDObj {
  double lat = 0.0;
  double lon = 0.0;
  double dist2 = 0.0;  // square metres from the search centre
  uint32_t type = 0xFFFFFFFF;
  double time = 0.0;
  VXString text;
  uint8_t isNew = 0;  // found among the new points
  uint32_t order = 0;
  bool operator<(const cSearchDObj& o) const { return dist2 != o.dist2 ? dist2 < o.dist2 : order < o.order; }
};

typedef vx_map<uint32_t, vx_vector<cDObj>> DObjSquares;  // square key -> objects
typedef vx_map<uint32_t, DObjSquares> DObjMap;            // type -> squares
typedef vx_map<uint32_t, vx_vector<cDrawDObj>> DObjDrawList;

class VxDrawDinObj : public VxDraw, public VxOwnNewDelete {
 public:
  // The key of the objects that come by type block and of the new ones.
  static constexpr uint32_t kAnySquare = 0xFFFFFFFF;
  // Pixels around a tap within which the nearest object is selected.
  static constexpr double kSelectPixels = 20.0;

  struct TOwner {
    double lat = 0.0;
    double lon = 0.0;
    uint32_t type = 0;
    VXString owner;
    uint8_t flag = 0;
    bool operator<(const TOwner& o) const { return type < o.type; }
  };

  explicit VxDrawDinObj(VxResources* resources);
  ~VxDrawDinObj() override = default;

  void Draw(VxDevRecord* device, VX_VIEW_SETTINGS* settings, VxProjection* projection, cMaskMap* mask) override;
  // Kilometres a tap reaches at the current scale.
  virtual double GetSearchRadius(VxProjection* projection, double size);
  virtual void DefTextDrawParams(VX_TEXT_DRAW_PARAMS& params, VX_VIEW_SETTINGS* settings);
  virtual void PrepareDraw(VxProjection* projection, VX_VIEW_SETTINGS* settings, cFrame* screenFrame, bool tilted);
  virtual void AddDrawObjText(const cDObj& object, cDrawDObj& item);
  // False when the text was masked and nothing was drawn.
  virtual bool OnDrawText(VxDevRecord* device, VX_VIEW_SETTINGS* settings, const cDrawDObj& item, cMaskMap& mask,
                          VX_TEXT_DRAW_PARAMS& params);
  virtual int AddFromBinary(unsigned type, const unsigned char* data, unsigned count, unsigned size,
                            bool replace) = 0;
  virtual int AddSquareFromBinary(const unsigned char* heads, unsigned headCount, const unsigned char* points,
                                  unsigned pointCount, unsigned pointBytes) = 0;
  virtual void SelectPoiByIdx(unsigned i);

  void SetViewNewPoi(bool on);
  // 1 shows the objects' ages, any other value their clock times.
  void SetViewTime(int v) { m_showAge = v == 1 ? 1 : 0; }
  int GetViewTime() const { return int(m_showAge); }
  void AddNewPoi(unsigned type, double lat, double lon, const vxchar* text);
  unsigned GetCountNewItems();
  // The caller holds the lock.
  bool CheckNewPoi(const DObjMap& incoming);
  static bool IsPoiInList(const cDObj& p, const DObjSquares& lists, double eps);

  int SetOwner(unsigned type, double lat, double lon, const vxchar* text);
  void GetOwners(vx_vector<TOwner>& out);
  void Clear(unsigned type);
  void GetPois(const unsigned* types, unsigned n, vx_map<unsigned, vx_vector<cDObj>>& out);
  int GetCountItems();

  bool SetPoiSpaceSearch(const cGeoFrame& frame);
  bool SetPoiSpaceSearch(double lat, double lon, double radiusKm, cGeoFrame& out);
  // Adds to the results the objects of the types whose bit t-1 is set,
  // inside frame, points then new points.
  bool SearchItems(cGeoFrame& frame, unsigned typeMask);
  // Every object closer than the radius, points then new points; whether
  // any was found.
  bool SearchItems(double lat, double lon, double radiusKm);
  void ResetSearch() { m_results.clear(); }
  unsigned GetCountResults() const { return unsigned(m_results.size()); }
  bool StartEnumItems();
  bool GetNextItem(double* lat, double* lon, double* time, unsigned*, unsigned* index, unsigned* type);
  bool GetItemByInd(unsigned i, double* lat, double* lon, double* time, unsigned* type) const;
  // Null for 0xFFFFFFFF or past the results.
  const vxchar* GetItemText(unsigned i) const;

  bool IsViewOnScale(double scale);
  bool SelectNearest(double lat, double lon, double radiusKm);
  void SelectNearest(VxProjection* projection, VX_VIEW_SETTINGS* settings, double size, int x, int y);
  void DrawOwners(VxDevRecord* device, VX_VIEW_SETTINGS* settings, cFrame* screenFrame);
  static VXString FormatDpoiTime(double ageDays, const vxchar* day, const vxchar* hour, const vxchar* minute);

  // Read-only views for the layer's callers and tests.
  const cGeoFrame& DataFrame() const { return m_dataFrame; }
  const cGeoFrame& NewPointsFrame() const { return m_newFrame; }
  unsigned ObjectCount() const { return m_objCount; }
  bool IsSelectionShown() const { return m_selected != 0; }
  const cSearchDObj& Selection() const { return m_selection; }
  DObjMap Points();
  DObjMap NewPoints();

 protected:
  // The selection's point gets its label flag toggled.
  void SelectResult(unsigned i);
  // The squares of type under the lock; an empty entry is left for it.
  vx_vector<uint32_t> SquareKeys(uint32_t type);
  // The text of a plain-text item, its frame and the mask.
  void DrawPlainText(VxDevRecord* device, VX_VIEW_SETTINGS* settings, const cDrawDObj& item, cMaskMap& mask);
  // The inner owner change on a map of the caller's; 1 when the point was found.
  static int SetOwnerIn(unsigned type, double lat, double lon, const vxchar* text, uint8_t flag, DObjMap& points);
  // The caller holds the lock.
  void CollectOwners(vx_vector<TOwner>& out) const;
  static unsigned CountItems(const DObjMap& map);

  DObjMap m_points;
  DObjMap m_newPoints;
  unsigned m_objCount = 0;
  DObjDrawList m_icons;
  DObjDrawList m_labels;
  double m_scale = 0.0;
  VxResources* m_resources;
  VxPresentation* m_pres = nullptr;
  VxDictionary* m_dict = nullptr;
  // Held only around the object maps and the lists PrepareDraw builds.
  std::mutex m_lock;
  bool m_overlap = true;
  tagSIZE m_pictureSize{0, 0};
  uint32_t m_symbolColour1 = 0xFFFFFFFF, m_symbolColour2 = 0xFFFFFFFF;
  VXString m_name;
  double m_centreLat = 0.0, m_centreLon = 0.0;
  cGeoFrame m_dataFrame;
  cGeoFrame m_newFrame;
  double m_centreCos = 1.0;
  double m_radiusKm = 0.0;
  unsigned m_enumPos = 0xFFFFFFFF;
  vx_vector<cSearchDObj> m_results;
  cSearchDObj m_selection;
  uint8_t m_selected = 0;
  uint32_t m_selectTick = 0;
  uint32_t m_labelFill = 0x808080, m_labelBorder = 0xFF;
  VX_TEXT_DRAW_PARAMS m_textParams;
  bool m_showNew = true;
  unsigned m_showAge = 1;

 private:
  void RebuildNewFrame();
  bool PrepareSpaceSearch(const cGeoFrame& frame);
  void AddResult(const cDObj& o, uint32_t type, uint8_t isNew, uint32_t order);
  bool LookUpPresentation();
  void CollectItems(VxProjection* projection, VX_VIEW_SETTINGS* settings, const DObjMap& map, uint8_t isNew);
  void DrawType(VxDevRecord* device, VX_VIEW_SETTINGS* settings, uint32_t type, const vx_vector<cDrawDObj>& items,
                cMaskMap& mask, bool& firstText);
  void DrawVariant(VxDevRecord* device, VX_VIEW_SETTINGS* settings, int obj, int elem, const cDrawDObj& item,
                   cMaskMap& mask, bool& firstText);
};
