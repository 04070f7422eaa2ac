// VxDrawPoi, the map view's POI layer: the general POI, traffic signs and
// speed cameras of the maps and side files in the visible frame, drawn
// through their presentation elements, decluttered by an occupancy mask,
// the selected POI framed, the marker of a POI being placed, and a cache
// that redraws the last frame while the camera moves little. Map view layer.
#pragma once

#include <cfloat>
#include <cstdint>

#include "device/record/draw_params.h"
#include "device/scene3d/view_settings.h"
#include "foundation/containers/record_array.h"
#include "foundation/geometry/frame.h"
#include "foundation/geometry/geo_types.h"
#include "foundation/memory/memory_manager.h"
#include "foundation/vx_types.h"
#include "mapdata/poi/poi_frame_enum.h"
#include "mapview/layers/base_map/map_texts.h"
#include "mapview/layers/poi/poi_zones.h"

class CPoiFrameObject;
class VxDictionary;
class VxMapCatalog;
class VxPoiFrameEnum;
class VxPresentation;
class VxResources;

constexpr uint64_t VX_NO_SELECTED_POI = ~uint64_t(0);
constexpr uint16_t VX_NEW_POI_NO_CODE = 65535;

class VxDrawPoi : public VxDraw, public VxOwnNewDelete {
 public:
  // The last drawn frame's pictures and texts, kept on their objects' geo
  // points so that they can be projected again while the camera stays.
  class VxPoiCacheDraw {
   public:
    VxPoiCacheDraw();

    void Reset();
    void ChangePallete(VX_PALETTE_TYPE type);
    // Draws the cached content when the camera is close enough to its key
    // and says so; on a miss the key becomes the current camera.
    // resetStoredInfo is cleared when the clutter marks may stay.
    bool DrawCahe(VxDevRecord* device, VxProjection* projection, bool* resetStoredInfo, cFrame* screenRect);
    bool AddDrawPicture(VxProjection* projection, VX_PICTURE_DRAW_PARAMS* params);
    bool AddDrawText(VxProjection* projection, VX_TEXT_DRAW_PARAMS* params, const vxchar* text);
    void Draw(VxDevRecord* device, VxProjection* projection);

    unsigned PictureCount() const { return m_pictures.getCount(); }
    unsigned TextCount() const { return m_texts.getCount(); }

   private:
    // A cached text: its parameters and where its label starts in the pool.
    struct Text {
      VX_TEXT_DRAW_PARAMS params;
      uint32_t at;
    };
    cMemStruct m_pictures;  // VX_PICTURE_DRAW_PARAMS
    cMemStruct m_texts;     // Text
    cMemStruct m_pool;      // vxchar
    uint32_t m_scale = 0xFFFFFFFFu;
    GEO_POINT m_centre{DBL_MAX, DBL_MAX};
    double m_rotation = DBL_MAX, m_tilt = DBL_MAX;
    tagRECT m_rect{0, 0, 0, 0};
    VX_PALETTE_TYPE m_palette = VX_PALETTE_TYPE(0);
  };

  VxDrawPoi(VxResources* resources, VxPoiFrameEnum* poiEnum);
  ~VxDrawPoi() override;
  VxDrawPoi(const VxDrawPoi&) = delete;
  VxDrawPoi& operator=(const VxDrawPoi&) = delete;

  // The whole layer; the mask argument is not used (the layer keeps its own).
  void Draw(VxDevRecord* device, VX_VIEW_SETTINGS* settings, VxProjection* projection, cMaskMap* mask) override;
  // Empties the draw items and the label pool.
  void Reset();

  // The hazard detector's selection: reset at each fix, then written.
  void ResetSelectedCookie();
  bool IsSelectionChanged() const;
  void SetSelectedId(uint64_t id) { m_selected = id; }
  uint64_t GetSelectedId() const { return m_selected; }

  // The marker of a POI being placed.
  void SetNewPoi(double longitude, double latitude);
  void SetNewPoiCode(uint16_t code, uint16_t kind);
  void SetNewPoiText(const vxchar* text);
  bool GetNewPoiCode(uint16_t& code, uint16_t& kind) const;
  void ResetNewPoi();

  // Signs that face away from the camera are left out while on.
  void SetSignDirectionFilter(int on) { m_signFilter = on; }
  // The view drops the cache when the POI display settings change.
  VxPoiCacheDraw& Cache() { return m_cache; }
  VxPoiZones& Zones() { return m_zones; }

  // Whether a sign faces the viewer (camera angle in whole degrees); other
  // kinds and signs without a direction always are.
  static bool IsTraffSignInView(int cameraAngle, CPoiFrameObject* object);
  static bool IsTraffSignInView(int cameraAngle, uint16_t kind, const VX_ATTRIBUTE* attributes, unsigned count);

 // The steps of a frame, public for the layer's tests.
  // Collects the draw items and zone records of the enumerated frame.
  void PrepareDraw(VX_VIEW_SETTINGS* settings, VxProjection* projection);
  // Sorts, declutters and draws the collected items; false when a
  // presentation refused the scale and the frame stopped.
  bool DrawItems(VxDevRecord* device, VX_VIEW_SETTINGS* settings, VxProjection* projection);
  cMemStruct& Items() { return m_items; }
  const VX_POI_DRAW_ITEM* Item(unsigned i) const;
  // The objects the last walk found cluttered and drew, in walk order.
  const vx_vector<uint64_t>& Cluttered() const { return m_clutteredIds; }
  const vx_vector<uint64_t>& Drawn() const { return m_drawnIds; }

 private:
  struct WalkState;
  void DrawPOIs(VxDevRecord* device, VX_VIEW_SETTINGS* settings, VxProjection* projection);
  bool DrawItem(WalkState& walk, const VX_POI_DRAW_ITEM& item);
  void DrawSeletedPOI(VxDevRecord* device, VX_VIEW_SETTINGS* settings, const VX_POI_DRAW_ITEM* item);
  void DrawNewPOI(VxDevRecord* device, VX_VIEW_SETTINGS* settings, VxProjection* projection);
  bool CollectPack(VX_VIEW_SETTINGS* settings, VxProjection* projection, VX_MAP_PROPERTY kind, int cameraAngle);
  bool PackInScale(VxPresentation* presentation, VxDictionary* dictionary, unsigned map, unsigned pack,
                   VX_MAP_PROPERTY kind, unsigned scale);
  uint32_t ComputeObjPackScales(VxPresentation* presentation, VxDictionary* dictionary, unsigned* min,
                                unsigned* max);
  bool CollectObject(VX_VIEW_SETTINGS* settings, VxProjection* projection, CPoiFrameObject* object,
                     VX_MAP_PROPERTY kind, int cameraAngle, bool* skipSet);
  const vxchar* FillTextPtr(const VX_TEXT_DRAW_PARAMS* text, uint64_t objectId);
  void InitColours();
  void Colour(VX_TEXT_DRAW_PARAMS* text, bool night) const;
  void Colour(VX_MARKER_DRAW_PARAMS* marker, bool night) const;
  VxMapCatalog* Catalog() const;

  VxResources* m_resources;
  VxPoiFrameEnum* m_enum;
  cMemStruct m_items;   // VX_POI_DRAW_ITEM
  VxPoiZones m_zones;
  cMemStruct m_labels;  // vxchar
  int64_t m_colour1 = -1, m_colour2 = -1;
  int32_t m_pictureWidth = 0, m_pictureHeight = 0;
  uint64_t m_selected = VX_NO_SELECTED_POI, m_previousSelected = VX_NO_SELECTED_POI;
  DBL_POINT m_newPoi{0, 0};
  uint16_t m_newPoiCode = VX_NEW_POI_NO_CODE, m_newPoiKind = 95;
  cMemStruct m_newPoiText;  // vxchar, terminated
  uint8_t m_newPoiActive = 0;
  int m_signFilter = 1;
  uint32_t m_stamp = 0xFFFFFFFFu;
  // The dictionary's change count at the last draw: a draw mark switched
  // since (the POI category dialog) makes the cached frame stale.
  vxulong m_changes = 0;
  VxPoiCacheDraw m_cache;
  // The pack being collected: its dictionary and presentation.
  VxDictionary* m_packDictionary = nullptr;
  VxPresentation* m_packPresentation = nullptr;
  vx_vector<uint64_t> m_clutteredIds, m_drawnIds;
};
