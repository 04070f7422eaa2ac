// VxDrawMap: the map layer, which draws the vector map of the view, with
// its road-class and map-element tables (built once from the map
// dictionary's presentation) and the night colours its drawers derive.
// Map view layer; engine thread only.
#pragma once

#include <cstdint>

#include "device/scene3d/view_settings.h"
#include "foundation/containers/record_array.h"
#include "foundation/runtime/colour.h"
#include "foundation/vx_types.h"
#include "resources/presentation.h"

struct VIEWPORT;
class VxResources;
class VxView;
class VxDraw3DScene;
struct VxRoadClassViewParams;
struct VX_VIEW_OBJ_SET;
class VxLinePolylineSource;
class VxRaisedPieceSink;

// Which night triple (hue, lightness, saturation) a colour is turned with.
enum VX_TYPE_HLS_DATA : int32_t {
  VX_HLS_NIGHT_AREA = 0,
  VX_HLS_NIGHT_LINE = 1,
  VX_HLS_NIGHT_TEXT = 2,
  VX_HLS_NIGHT_TEXT_BACK = 3,
  VX_HLS_NIGHT_ROAD = 4,
  VX_HLS_NIGHT_ROUTE = 5,
};
constexpr int VX_HLS_NIGHT_TYPES = 6;

// A map-element class, 0..31: the row of the map-element table that styles
// textured areas, lines and walls.
enum VX_MAP_ELEMENTS : uint32_t {};

class VxDrawMap : public VxDraw {
 public:
  static constexpr unsigned kMaxClass = 31;

  VxDrawMap(VxView* view, VxResources* resources, VxDraw3DScene* scene);
  ~VxDrawMap() override;
  VxDrawMap(const VxDrawMap&) = delete;
  VxDrawMap& operator=(const VxDrawMap&) = delete;

  void Draw(VxDevRecord* device, VX_VIEW_SETTINGS* settings, VxProjection* projection, cMaskMap* mask) override;

  // Road-class and map-element tables (road_class_table.cpp).
  void PrepareRoadClsTbl(VIEWPORT* viewport, const vxchar* dictionary, VxRoadClassViewParams* view);
  void PrepareMapElementsTbl(VIEWPORT* viewport, const vxchar* dictionary);
  VX_LINE_DRAW_PARAMS* GetRoadLineInfo(unsigned roadClass);
  VX_LINE_DRAW_PARAMS* GetDefRoadLineInfo();
  void* GetMapElementInfo(unsigned element);
  void* GetDefMapElementInfo();
  int GetMapElementTexture(VX_MAP_ELEMENTS element, unsigned long* colour);
  int GetMapElementMipTexture(VX_MAP_ELEMENTS element);

  // Night colours (night_colours.cpp).
  void GetNightHLS(VX_TYPE_HLS_DATA type, double* hue, double* lum, double* sat) const;
  unsigned ConvDayNightRgbEx(VX_TYPE_HLS_DATA type, unsigned colour, int keep);

  // A line object that is not a road, layer by layer from its pattern
  // description (mapview/draw/parsed_line_draw.cpp), over the object
  // geometry and the 3-D scene's raised pieces the map walk connects.
  void DrawParsedNameLine(VX_VIEW_OBJ_SET& set, const vxchar* text, int style, int colour, int width, int offset);
  void SetParsedLineParts(VxLinePolylineSource* source, VxRaisedPieceSink* sink) {
    m_lineSource = source;
    m_raisedSink = sink;
  }

 private:
  void ReadNightHLS();
  void fillRoadColours(VIEWPORT* viewport, VX_LINE_DRAW_PARAMS* row);
  VX_PRES_AREA_PARAMS* mapElement(unsigned element);

  VxResources* m_resources;
  cColor m_scratchColour;        // day-to-night conversions
  cMemStruct m_roadClasses;      // VX_LINE_DRAW_PARAMS by road class
  cMemStruct m_mapElements;      // VX_PRES_AREA_PARAMS by map-element class
  VxView* m_view;
  VxDraw3DScene* m_scene;
  double m_nightHls[VX_HLS_NIGHT_TYPES][3];  // hue, lightness, saturation
  VxLinePolylineSource* m_lineSource = nullptr;
  VxRaisedPieceSink* m_raisedSink = nullptr;
};
