// VxDrawWarnObj, the warning-objects layer: the hazards the detector finds
// ahead (speed cameras, traffic signs, dynamic POI) kept per position fix
// and per warning category, when a speed-limit or "OBGONZ" warning sounds,
// the speed-limit sign of the current route edge, the panel of icons and
// distances over the map, and the manual lane signs it serves to the lane
// processor. Map view layer.
#pragma once

#include <cstddef>
#include <cstdint>

#include "device/scene3d/view_settings.h"
#include "foundation/geometry/geo_types.h"
#include "foundation/memory/memory_manager.h"
#include "foundation/text/wide_string.h"
#include "mapview/layers/objects/detector_records.h"
#include "mapview/layers/objects/warning_records.h"

class VxResources;
class VxPoiFrameEnum;
class VxPresentation;
struct VX_PICTURE_DRAW_PARAMS;

class VxDrawWarnObj : public VxDraw, public ITrLaneSrc {
 public:
  enum Mode { kNoView = 0, kAllObjects = 1, kBrief = 2 };
  static constexpr uint32_t kNoCode = 65535;

  VxDrawWarnObj(VxResources* resources, VxPoiFrameEnum* poi);
  ~VxDrawWarnObj() override = default;
  VxDrawWarnObj(const VxDrawWarnObj&) = delete;
  VxDrawWarnObj& operator=(const VxDrawWarnObj&) = delete;

  // The panel in the display mode; projection and mask are not used.
  void Draw(VxDevRecord* device, VX_VIEW_SETTINGS* settings, VxProjection* projection, cMaskMap* mask) override;

  // Lane-sign source: the current fix's "TRLMAN" objects near the route.
  bool StartSignEnum() override;
  bool GetNextSign(TrLaneSignPack& pack) override;
  bool StopSignEnum() override;

  // Per fix, in this order: ResetObjects, SetSpeed, SetRouEdgeInfo,
  // AddWarnObject for each object, CheckChangeContent, IsSoundWarn.
  void ResetObjects();
  void SetSpeed(double kmh) { m_speed = kmh; }
  // The route edge record belongs to routing above this layer; only the
  // standard speed of its way type is read, so the call compiles where the
  // record is known.
  template <class Edge>
  void SetRouEdgeInfo(const Edge* edge) {
    if (edge) SetRouEdgeSpeed(edge->standardSpeed);
  }
  void SetRouEdgeInfo(std::nullptr_t) {}
  // The sign of a standard speed in km/h (negative or the largest double:
  // none).
  void SetRouEdgeSpeed(double kmh);
  void AddWarnObject(const VX_WARNING_OBJ* object);
  void CheckChangeContent();
  bool IsSoundWarn(unsigned mask) const;
  // Empties both object lists.
  void Reset();

  void SetLeftTopPosition(long x, long y) { m_leftTop = tagPOINT{int32_t(x), int32_t(y)}; }
  void SetLeftTopPosition(const tagPOINT& p) { m_leftTop = p; }
  void SetViewAllObject() { m_mode = kAllObjects; }
  void SetViewBrief() { m_mode = kBrief; }
  void SetNoView() { m_mode = kNoView; }
  int GetViewMode() const { return m_mode; }

  // The category table: the items of a category (null for none), the
  // category of a code with its speed and index, the code of a speed.
  const vx_vector<TCatItem>* getCodesByCat(VIEW_CAT cat) const;
  bool GetViewcatByCode(uint32_t code, VIEW_CAT* cat, double* speed, int* index) const;
  uint32_t GetCodeBySpeed(VIEW_CAT cat, double speed) const;

  const VxWarnViewMap& GetViewObjects() const { return m_current; }
  const vx_vector<VX_WARN_DRAW_OBJ>& GetObjects() const { return m_list; }
  bool IsContentChanged() const { return m_changed; }

  // Metres below the threshold ("%d", whole tens above 49), kilometres with
  // one truncated decimal from it on; negative values in parentheses.
  // buffer holds at least 16 units.
  static const vxchar* FormatDistance(int metres, int threshold, vxchar* buffer);
  // "hh:mm" of a minute of the day in UTC shifted to the local zone.
  static VXString DpoiTimeToString(int minutes);
  // The lane signs of a lane text such as "LF,FF,RR" appended to the pack.
  static void AddLaneSigns(const vxchar* text, TrLaneSignPack& pack);

 private:
  void buildCategories();
  void AddViewCodes(const VX_WARN_DRAW_OBJ& object, bool detectorMode);
  bool EnableSoundObject(VIEW_CAT cat, const VX_WARN_DRAW_OBJ& object, double speed) const;
  void EnableSoundBySpeedDiap();
  bool sameLists() const;
  bool acronOfCode(uint32_t code, vxchar* acron) const;

  // The panel (warning_panel.cpp).
  void DrawAllObjects(VxDevRecord* device, VX_VIEW_SETTINGS* settings);
  void DrawBrief(VxDevRecord* device, VX_VIEW_SETTINGS* settings);
  bool PrepareWarnObj(VxDevRecord* device, VX_VIEW_SETTINGS* settings, cFrame* frame);
  bool DrawWarnItem(VxDevRecord* device, VX_VIEW_SETTINGS* settings, const tagPOINT& position,
                    const VX_WARN_DRAW_OBJ& object, bool draw, cFrame* itemFrame);
  bool itemPresentation(const VX_WARN_DRAW_OBJ& object, VxPresentation** pres, int* obj) const;
  bool shownKind(const VX_WARN_DRAW_OBJ& object, const VX_VIEW_SETTINGS* settings) const;
  void fetchColours();
  void drawItemText(VxDevRecord* device, VX_VIEW_SETTINGS* settings, const tagPOINT& position,
                    const VX_WARN_DRAW_OBJ& object, void* record, bool draw, cFrame* itemFrame);
  void placeText(VxDevRecord* device, VX_VIEW_SETTINGS* settings, const void* record, const tagPOINT& position,
                 const vxchar* text, bool above, bool draw, cFrame* itemFrame);

  VxResources* m_resources;
  VxPoiFrameEnum* m_poi;
  vx_vector<VX_WARN_DRAW_OBJ> m_list;
  vx_vector<VX_WARN_DRAW_OBJ> m_previousList;
  uint32_t m_colour1 = 0xFFFFFFFFu, m_colour2 = 0xFFFFFFFFu;
  tagSIZE m_iconSize{0, 0};
  tagPOINT m_leftTop{50, 30};
  int m_margin = 10;
  int m_gap = 5;
  bool m_changed = true;
  bool m_closestScaleIcons = true;
  int m_mode = kNoView;
  vx_map<VIEW_CAT, vx_vector<TCatItem>> m_categories;
  double m_speed = 0.0;
  VxWarnViewMap m_current;
  VxWarnViewMap m_previous;
  vx_map<VIEW_CAT, VX_SOUND_DIAP> m_soundRanges;
  int m_laneIndex = -1;
};
