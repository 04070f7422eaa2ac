// VxDrawMap: the map layer, which draws the vector map of the view: the
// walk over the objects of the maps covering the frame with its filters and
// road widths, the drawers of areas, roads, lines and symbols, the
// road-class and map-element tables (built once from the map dictionary's
// presentation) and the night colours its drawers derive. Map view layer;
// engine thread only.
#pragma once

#include <cstdint>

#include "device/scene3d/house_records.h"
#include "device/scene3d/view_settings.h"
#include "foundation/containers/record_array.h"
#include "foundation/memory/memory_manager.h"
#include "foundation/runtime/colour.h"
#include "foundation/vx_types.h"
#include "mapdata/frame/frame_enum.h"
#include "mapview/layers/base_map/map_layer_links.h"
#include "resources/object_attribute.h"
#include "resources/presentation.h"

struct VIEWPORT;
class VxResources;
class VxDraw3DScene;
class VxMapCatalog;
class cWideLine;
struct VxRoadClassViewParams;
struct VX_LINE_DRAW_PARAMS;
class VxLinePolylineSource;
class VxRaisedPieceSink;
class VxFramePolylineSource;
class VxTextsDraw;
class VxDrawRoute;
class OpenGLES;
struct VX_OGL_LINE;
struct VX_OGL_AREA;
struct VX_OGL_HOUSE;
class Vx3DModelsEnum;
class Vx3DModel;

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

// The map layer's tunables, read once when the layer is made: the 2-D
// filter sets by detail and scale, the 3-D zones and the road-width scales.
struct VX_MAP_TUNABLES {
  double scaleSoftStrong = 20000;
  VX_FILTER_METRIC_PARAMS roughSoft{10, 20, 3, 3}, roughStrong{10, 20, 3, 3};
  VX_FILTER_METRIC_PARAMS detailedSoft{2, 5, 1, 3}, detailedStrong{2, 5, 1, 3};
  VX_FILTER_METRIC_PARAMS unit{1, 1, 1, 1};  // fixed, never read
  double zonesScaleStart = 70000, zonesCoeff = 0.2;
  double startReduce = 300000, stopReduce = 500000, coeffReduce = 0.5;
  double startBroaden = 30000, stopBroaden = 3000, coeffBroaden = 1.5;

  // The road width factor at a scale.
  double RoadWidthFactor(double scale) const;
  // The filter set of a frame.
  const VX_FILTER_METRIC_PARAMS& FilterSet(int detailLevel, int detailCode, double scale) const;
};

// What the walk stores for an area of a cell with area height: building
// height in metres (5 levels unless 17516 says otherwise, times 3) and the
// house flag (17522 a one-unit text, or absent).
void VxBuildingValues(const VX_ATTRIBUTE* attrs, unsigned count, uint32_t* height, int32_t* houseFlag);

// 1 when attribute 132 (shown above its scale) or 133 (shown up to its
// scale) hides the object at the effective scale.
int VxHiddenByScale(const VX_ATTRIBUTE& a, uint32_t effectiveScale);

// The line-suppression flag F of a frame, given the last one computed
// (kept between the smallest and largest 3-D building scales).
int VxLineSuppression(const VX_VIEW_SETTINGS& s, int* remembered);

class VxDrawMap : public VxDraw {
 public:
  static constexpr unsigned kMaxClass = 31;

  VxDrawMap(VxMapViewLink* view, VxResources* resources, VxDraw3DScene* scene);
  ~VxDrawMap() override;
  VxDrawMap(const VxDrawMap&) = delete;
  VxDrawMap& operator=(const VxDrawMap&) = delete;

  void SetMapCatalog(VxMapCatalog* catalog);
  void Draw(VxDevRecord* device, VX_VIEW_SETTINGS* settings, VxProjection* projection, cMaskMap* mask) override;
  // The 3-D scene's houses and raised roads, and the texts drawer (the
  // layer's own until another is set; null: none).
  void SetSceneLink(VxMapSceneLink* scene);
  void SetTextsLink(VxMapTextsLink* texts) { m_texts = texts; }
  VxTextsDraw* GetOwnTexts() const { return m_ownTexts; }
  // Name prefixes whose texts are not drawn in the next complete frame.
  void SetSuppressedNames(const vxchar* first, const vxchar* second) {
    m_suppressed[0] = first;
    m_suppressed[1] = second;
  }
  const vxchar* GetSuppressedName(int i) const { return m_suppressed[i & 1]; }
  const VX_MAP_TUNABLES& GetTunables() const { return m_tunables; }
  VxFrameEnum* GetFrameEnum() const { return m_frameEnum; }

  static int IsNeedDrawLine(VX_VIEW_SETTINGS* settings, int flag, unsigned areaHeight);
  unsigned GetRoadWidthPics(unsigned roadClass, VxProjection* projection, VX_VIEW_SETTINGS* settings,
                            int* texture = nullptr);
  unsigned GetDirectLineWidthPics(VxProjection* projection, VX_VIEW_SETTINGS* settings, int* texture = nullptr);
  unsigned GetMainMapInView();

  // Object drawers (map_areas.cpp, map_lines.cpp, map_symbols.cpp).
  void DrawAreaObj(VX_VIEW_OBJ_SET& set, unsigned index);
  void DrawLine(VX_VIEW_OBJ_SET& set, bool roadClasses, bool container);
  int PrepareDrawLineObj(VX_VIEW_OBJ_SET& set, unsigned roadClass);
  void PrepareDraw2DLineObj(VX_VIEW_OBJ_SET& set, VX_LINE_DRAW_PARAMS* road, tagPOINT* points, unsigned count,
                            unsigned width);
  void DrawSymbol(VX_VIEW_OBJ_SET& set);
  // One marker of a list at a screen point; cursor (and its end, the end of
  // the map's text) moves to the next marker's "#" or to null.
  void DrawSingleMarker(VX_VIEW_OBJ_SET& set, tagPOINT* point, const vxchar** cursor, const vxchar* end);

  // Road-class and map-element tables (road_class_table.cpp).
  void PrepareRoadClsTbl(VIEWPORT* viewport, const vxchar* dictionary, VxRoadClassViewParams* view);
  void PrepareMapElementsTbl(VIEWPORT* viewport, const vxchar* dictionary);
  VX_LINE_DRAW_PARAMS* GetRoadLineInfo(unsigned roadClass);
  VX_LINE_DRAW_PARAMS* GetDefRoadLineInfo();
  void* GetMapElementInfo(unsigned element);
  void* GetDefMapElementInfo();
  int GetMapElementTexture(VX_MAP_ELEMENTS element, unsigned long* colour);
  int GetMapElementMipTexture(VX_MAP_ELEMENTS element);

  // What the OpenGL pass draws the sky and textured walls with; the view
  // loads the textures (-1: none).
  void SetOpenGLSky(int sky, int repeatWidth, int skyHeight, int haze) {
    m_oglSky = {sky, repeatWidth, skyHeight, haze};
  }
  struct OpenGLSky {
    int texture = -1, repeatWidth = 0, height = 0, haze = -1;
  };
  const OpenGLSky& GetOpenGLSky() const { return m_oglSky; }
  void AddOpenGLTexture(int texture, int mipTexture) {
    m_wallTextures.push_back(texture);
    m_wallMipTextures.push_back(mipTexture);
  }
  void ClearOpenGLTextures() {
    m_wallTextures.clear();
    m_wallMipTextures.clear();
  }
  const vx_vector<int>& GetWallTextures() const { return m_wallTextures; }

  // The OpenGL ES frame and its drawers (opengl/).
  void DrawOpenGLES(VxDevRecord* device, VX_VIEW_SETTINGS* settings, VxProjection* projection, cMaskMap* mask);
  void DrawOpenGLLine(VX_VIEW_OBJ_SET& set);
  void DrawOpenGLPolygons(VX_VIEW_OBJ_SET& set);
  // textured: the walls may take textures.
  void DrawOpenGLHouses(VX_VIEW_OBJ_SET& set, int textured);
  void DrawOpenGLSky(VX_VIEW_OBJ_SET& set);
  // The view's 3-D models; 1 when any material was drawn.
  int DrawOpenGL3DModels(VX_VIEW_OBJ_SET& set);
  // One record of a house description: cursor, "t", "c", "r"; 1 when read.
  static int ParseOpenGLHouseData(const vxchar** cursor, int* texture, unsigned* colour, int* repeat);
  // What the drawers make of an object's attributes, and one wall of a
  // house from the edge's two points, its normal's two bytes and its
  // length in decimetres.
  VX_OGL_LINE OpenGLLineStyle(const VX_ATTRIBUTE* attrs, unsigned count, const VX_VIEW_SETTINGS& settings);
  VX_OGL_AREA OpenGLAreaStyle(const VX_ATTRIBUTE* attrs, unsigned count, const VX_VIEW_SETTINGS& settings);
  void DrawOpenGLWall(OpenGLES& gl, VX_OGL_HOUSE* house, const FLT_POINT* edge, const char* direction,
                      vxulong length);
  // The layer whose manoeuvre arrows the OpenGL frame draws (null: none).
  void SetRouteArrows(VxDrawRoute* route) { m_routeArrows = route; }
  const vx_vector<int>& GetWallMipTextures() const { return m_wallMipTextures; }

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
  void ReadTunables();
  struct OglPass;
  void Walk(VX_VIEW_OBJ_SET& set, int suppress, OglPass* ogl);
  void CellBegins(VX_VIEW_OBJ_SET& set);
  void FlushWideLines(VX_VIEW_OBJ_SET& set);
  void DrawRaisedRoad(VX_VIEW_OBJ_SET& set, VX_LINE_DRAW_PARAMS* road, unsigned width, unsigned roadClass);
  // The current object's code and attributes: those the walk read for it,
  // else read from the enumeration.
  int ObjectInfo(uint16_t* code, uint16_t* count, VX_ATTRIBUTE** attrs);
  void fillRoadColours(VIEWPORT* viewport, VX_LINE_DRAW_PARAMS* row);
  VX_PRES_AREA_PARAMS* mapElement(unsigned element);
  // What an OpenGL frame's walk carries from cell to cell.
  struct OglPass {
    int tilted = 0, transparency = 0, textured = 0, houses = 0;
    int roadsMap = -1, previousMap = -1;  // the map whose roads were drawn last, the last cell's map
  };
  // 1 when the frame has maps, 0 when it has none, -1 when it could not be set up.
  int BeginFrame(VX_VIEW_SETTINGS* settings, VxProjection* projection, int openGl);
  void SetOpenGLCamera(OpenGLES& gl, VxProjection* projection, int tilted);
  void OpenGLCellBegins(VX_VIEW_OBJ_SET& set, OglPass* pass);
  int DrawOpenGLArea(VX_VIEW_OBJ_SET& set, const OglPass& pass);
  void FinishOpenGL(VX_VIEW_OBJ_SET& set, const OglPass& pass);
  int DrawModelMaterials(OpenGLES& gl, Vx3DModel& model);
  int ModelTexture(OpenGLES& gl, const Vx3DModel& model, unsigned textureRef);
  void DrawOpenGLArrows(VX_VIEW_OBJ_SET& set, int alpha);

  VxResources* m_resources;
  cColor m_scratchColour;        // day-to-night conversions
  cMemStruct m_roadClasses;      // VX_LINE_DRAW_PARAMS by road class
  cMemStruct m_mapElements;      // VX_PRES_AREA_PARAMS by map-element class
  VxMapViewLink* m_view;
  VxDraw3DScene* m_scene;
  double m_nightHls[VX_HLS_NIGHT_TYPES][3];  // hue, lightness, saturation
  VxLinePolylineSource* m_lineSource = nullptr;
  VxRaisedPieceSink* m_raisedSink = nullptr;

  VxMapCatalog* m_catalog = nullptr;
  VxFrameEnum* m_frameEnum = nullptr;
  VX_VIEW_OBJ_SET m_set;
  VX_MAP_TUNABLES m_tunables;
  int m_suppressState = 0;  // F of the last frame that computed it
  cWideLine* m_wideLine;
  VxMapSceneLink* m_sceneLink = nullptr;
  VxDraw3DSceneLink* m_ownSceneLink = nullptr;  // over the scene given at construction
  VxFramePolylineSource* m_polylines;
  VxTextsDraw* m_ownTexts;
  VxTextsDrawLink* m_ownTextsLink;
  VxMapTextsLink* m_texts;
  const vxchar* m_suppressed[2] = {nullptr, nullptr};
  OpenGLSky m_oglSky;
  vx_vector<int> m_wallTextures, m_wallMipTextures;
  VxDrawRoute* m_routeArrows = nullptr;
  Vx3DModelsEnum* m_models;
  int32_t m_modelMap = -1;  // the map whose model textures are loaded
  vx_vector<short> m_modelUv;
  // The current cell's map flags 0x4 (road classes) and 0x8 (container)
  // and area height.
  bool m_roadClassFlag = false, m_containerFlag = false;
  uint32_t m_areaHeight = 0;
  // What the walk read of its current object (valid while walked).
  struct {
    bool valid = false;
    uint16_t code = 0, count = 0;
    VX_ATTRIBUTE* attrs = nullptr;
  } m_objInfo;
};
