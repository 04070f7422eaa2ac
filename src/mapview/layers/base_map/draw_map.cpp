// The map layer's frame: tunables, the choice of filters and road widths,
// and the walk over the objects of the maps covering the view.
#include "mapview/layers/base_map/draw_map.h"

#include <algorithm>

#include "device/record/dev_record.h"
#include "graphics/lines/glued_lines.h"
#include "graphics/viewport/viewport.h"
#include "mapdata/catalog/map_catalog.h"
#include "mapdata/catalog/map_record.h"
#include "mapdata/cells/data_cell.h"
#include "mapdata/models/models_enum.h"
#include "mapview/layers/base_map/frame_polyline_source.h"
#include "mapview/layers/base_map/map_texts.h"
#include "resources/resource_catalog.h"

namespace {

constexpr uint16_t kPointSymbol = 1651;
constexpr uint16_t kLineObject = 1652;
constexpr uint16_t kAreaObject = 1653;
constexpr uint16_t kTextObject = 1654;
constexpr uint16_t kBuildingLevels = 17516;
constexpr uint16_t kHouseFlag = 17522;
constexpr unsigned kDefaultLevels = 5;
constexpr unsigned kMetresPerLevel = 3;
constexpr uint32_t kFlushScale = 20000;  // cells of coarser groups start a new road pass
constexpr unsigned kNoRecordWidth = 60;
constexpr unsigned kGuideLineClass = 30;
constexpr uint32_t kNoMap = 0xFFFFFFFFu;

// The two levels that use the detailed filters, draw texts and can leave out lines in the tilted
// view.
bool detailed(int level) { return level == VX_DRAW_FAST_3D || level == VX_DRAW_FULL; }

void readFilter(VxResources* r, const vxchar* topic, VX_FILTER_METRIC_PARAMS* f) {
  r->GetDigitParam(topic, u"LineBox", &f->LineBox);
  r->GetDigitParam(topic, u"AreaBox", &f->AreaBox);
  r->GetDigitParam(topic, u"GapBuild", &f->GapBuild);
  r->GetDigitParam(topic, u"Gap", &f->Gap);
}

}  // namespace

// The factor is 1 between the two start scales and changes linearly to the coefficient at each
// stop scale. With reduction from 300000 to 500000 and coefficient 0.5, scale 400000 gives 0.75;
// with broadening from 30000 down to 3000 and coefficient 1.5, scale 16500 gives 1.25. The stop
// tests come first, so a ramp is entered only when its start and stop differ and never divides by
// zero.
double VX_MAP_TUNABLES::RoadWidthFactor(double s) const {
  if (s > stopReduce) return coeffReduce;
  if (s < stopBroaden) return coeffBroaden;
  if (s > startReduce) return 1 - (1 - coeffReduce) * (s - startReduce) / (stopReduce - startReduce);
  if (s < startBroaden) return 1 + (coeffBroaden - 1) * (startBroaden - s) / (startBroaden - stopBroaden);
  return 1.0;
}

// Scales up to and including scaleSoftStrong take the strong set. At the detailed levels, codes 2
// and 4 move one set along: unit instead of detailedStrong, and detailedStrong instead of
// detailedSoft. The rough levels ignore the code.
const VX_FILTER_METRIC_PARAMS& VX_MAP_TUNABLES::FilterSet(int level, int code, double s) const {
  const bool strong = s <= scaleSoftStrong;
  if (!detailed(level)) return strong ? roughStrong : roughSoft;
  if (code == 2 || code == 4) return strong ? unit : detailedStrong;
  return strong ? detailedStrong : detailedSoft;
}

// Starts from defaults, five levels or 15 metres and flag 1, which stand when attrs is null or has
// no fitting entry; 12 levels give 36 metres. A flag text of one unit gives 1, a longer one 0, and
// an empty one changes nothing. If a code occurs twice, the later value wins.
void VxBuildingValues(const VX_ATTRIBUTE* attrs, unsigned count, uint32_t* height, int32_t* houseFlag) {
  uint32_t levels = kDefaultLevels;
  *houseFlag = 1;
  for (unsigned i = 0; attrs && i < count; ++i) {
    const VX_VARIANT& v = attrs[i].value;
    if (attrs[i].code == kBuildingLevels && v.type == VX_ATTR_INT) levels = uint32_t(v.v.l);
    // A counted text: its first unit is its length.
    if (attrs[i].code == kHouseFlag && v.type == VX_ATTR_COUNTED && v.v.s && v.v.s[0] != 0)
      *houseFlag = v.v.s[0] == 1 ? 1 : 0;
  }
  *height = levels * kMetresPerLevel;
}

// Keeps its last answer while the scale lies between the two limits, so the picture does not
// flicker when the scale hovers near one of them. With limits 5000 and 8000, scale 6000 while
// following the car returns whatever the previous frame had. Without car following the answer is
// 1. The early return gives 0 but leaves the remembered state alone.
int VxLineSuppression(const VX_VIEW_SETTINGS& s, int* remembered) {
  if (!s.tilted || !s.perspective1 || !detailed(s.detailLevel)) return 0;
  if (!s.followingCar)
    *remembered = 1;
  else if (s.effectiveScale <= s.min3dBuildingScale)
    *remembered = 1;
  else if (s.effectiveScale > s.max3dBuildingScale)
    *remembered = 0;
  return *remembered;
}

// A null view is accepted: the enumerator and the models stay null, and Draw then returns at once.
// The text link and the line source start out as objects the layer owns, and a scene, if given, is
// wrapped in a link the layer owns too.
VxDrawMap::VxDrawMap(VxMapViewLink* view, VxResources* resources, VxDraw3DScene* scene)
    : m_resources(resources),
      m_scratchColour(0xFFFFFFu),
      m_roadClasses(sizeof(VX_LINE_DRAW_PARAMS), 32),
      m_mapElements(sizeof(VX_PRES_AREA_PARAMS), 32),
      m_view(view),
      m_scene(scene),
      m_frameEnum(view ? view->MapFrameEnum() : nullptr),
      m_wideLine(new cWideLine()),
      m_polylines(new VxFramePolylineSource(m_frameEnum)),
      m_ownTexts(new VxTextsDraw(this)),
      m_ownTextsLink(new VxTextsDrawLink(m_ownTexts)),
      m_models(view ? new Vx3DModelsEnum(view->MapProjection()) : nullptr) {
  m_texts = m_ownTextsLink;
  ReadNightHLS();
  ReadTunables();
  m_lineSource = m_polylines;
  if (scene) {
    m_ownSceneLink = new VxDraw3DSceneLink(scene);
    SetSceneLink(m_ownSceneLink);
  }
}

// Deletes just what the constructor created. The enumerator belongs to the view, and a scene link
// or catalogue set from outside stays with its owner. The text link goes before the text drawer it
// was built on.
VxDrawMap::~VxDrawMap() {
  delete m_ownTextsLink;
  delete m_ownTexts;
  delete m_ownSceneLink;
  delete m_wideLine;
  delete m_polylines;
  delete m_models;
}

void VxDrawMap::ReadTunables() {
  VX_MAP_TUNABLES& t = m_tunables;
  // Used when there are no resources; it is still passed on to the projection at the end.
  double widthGain = 0.9;
  if (m_resources) {
    VxResources* r = m_resources;
    r->GetDigitParam(u"filtering2d", u"ScaleSoftStrong", &t.scaleSoftStrong);
    readFilter(r, u"filtering2dRoughSoft", &t.roughSoft);
    readFilter(r, u"filtering2dRoughStrong", &t.roughStrong);
    readFilter(r, u"filtering2dDetailedSoft", &t.detailedSoft);
    readFilter(r, u"filtering2dDetailedStrong", &t.detailedStrong);
    r->GetParam(u"filtering3dZones", u"ScaleStart", 70000.0, 30000.0, 200000.0, &t.zonesScaleStart);
    r->GetParam(u"filtering3dZones", u"CoeffScale", 0.2, 0.1, 0.5, &t.zonesCoeff);
    r->GetParam(u"view_roads_scales", u"ScaleStartReduce", 300000.0, 50000.0, 1000000.0, &t.startReduce);
    r->GetParam(u"view_roads_scales", u"ScaleStopReduce", 500000.0, 300000.0, 10000000.0, &t.stopReduce);
    r->GetParam(u"view_roads_scales", u"CoeffReduce", 0.5, 0.1, 1.0, &t.coeffReduce);
    r->GetParam(u"view_roads_scales", u"ScaleStartBroaden", 30000.0, 10000.0, 100000.0, &t.startBroaden);
    r->GetParam(u"view_roads_scales", u"ScaleStopBroaden", 3000.0, 1000.0, 10000.0, &t.stopBroaden);
    r->GetParam(u"view_roads_scales", u"CoeffBroaden", 1.5, 1.0, 3.0, &t.coeffBroaden);
    r->GetParam(u"view_roads_coeffs", u"WidthDirectionCoeff", 0.9, 0.5, 1.5, &widthGain);
  }
  // The tilted view narrows lines by their direction; the layer keeps no copy.
  if (VxProjection* p = m_view ? m_view->MapProjection() : nullptr) p->GetLean()->m_widthGain = widthGain;
}

// Draw does nothing until a catalogue is set. Both enumerators get the same one, so models and
// objects come from the same maps.
void VxDrawMap::SetMapCatalog(VxMapCatalog* catalog) {
  m_catalog = catalog;
  if (m_frameEnum) m_frameEnum->SetMapCatalog(catalog);
  if (m_models) m_models->SetMapCatalog(catalog);
}

// One object serves both as the scene link and as the receiver of raised pieces, so the two
// pointers change together. It is not taken over: the caller keeps it alive while it is set.
void VxDrawMap::SetSceneLink(VxMapSceneLink* scene) {
  m_sceneLink = scene;
  m_raisedSink = scene;
}

void VxDrawMap::Draw(VxDevRecord* device, VX_VIEW_SETTINGS* settings, VxProjection* projection, cMaskMap* mask) {
  if (!m_catalog || !m_frameEnum || !device || !settings || !projection) return;
  // Without a view the settings alone choose the OpenGL path; with one, the view must agree as
  // well.
  if (settings->openGlDrawing && settings->perspective4 && (!m_view || m_view->MapOpenGLPath()))
    return DrawOpenGLES(device, settings, projection, mask);
  if (VIEWPORT* vp = device->GetViewport()) vp->alphaBuf = nullptr;
  device->GetOpenGL().SetEnabled(0);
  // Filled before BeginFrame, which already hands m_set to the text drawer's Start. The object
  // pointer stays null until the walk sets it.
  m_set = VX_VIEW_OBJ_SET{device, settings, projection, nullptr, mask};
  // Evaluated before the frame can fail, so the remembered state follows the scale even in frames
  // that draw nothing.
  const int suppress = VxLineSuppression(*settings, &m_suppressState);
  if (BeginFrame(settings, projection, 0) <= 0) return;
  VxFrameEnum& e = *m_frameEnum;
  const bool detail = detailed(settings->detailLevel);
  Walk(m_set, suppress, nullptr);
  e.ResetEnum();
  // Wide lines still waiting after the last cell are drawn here, before the texts, which would
  // otherwise be covered by them.
  FlushWideLines(m_set);
  if (m_view) m_view->DrawBeforeTexts();
  if (m_texts && detail) m_texts->Draw(m_set);
  if (m_view) m_view->DrawAfterTexts();
  // The names apply to one drawn frame. A frame that ended at BeginFrame leaves them for the next.
  m_suppressed[0] = m_suppressed[1] = nullptr;
}

// Returns 1 when there is something to walk, 0 when no map lies in the frame and -1 when the
// enumerator refuses it; Draw treats the last two alike. Filters and text state are set before
// InitByFrame, and the drawing distances after it. Road width and filters follow currentScale,
// while the enumerator is given effectiveScale.
int VxDrawMap::BeginFrame(VX_VIEW_SETTINGS* settings, VxProjection* projection, int openGl) {
  VxFrameEnum& e = *m_frameEnum;
  const double s = double(settings->currentScale);
  // Stored in the settings because GetRoadWidthPics multiplies by it for the rest of the frame.
  settings->roadWidthFactor = m_tunables.RoadWidthFactor(s);
  e.SetAddFilter3DZones(s > m_tunables.zonesScaleStart ? m_tunables.zonesCoeff : 0.0);
  if (m_texts) detailed(settings->detailLevel) ? m_texts->Start(m_set) : m_texts->Reset();
  // FilterSet returns a reference into m_tunables, so the pointer given here stays valid after
  // this call.
  e.SetFilterSizes(&m_tunables.FilterSet(settings->detailLevel, settings->detailCode, s));
  e.Set3DObjects(settings->perspective2);
  const cFrame view(settings->windowLeft, settings->windowTop, settings->windowRight, settings->windowBottom);
  if (e.InitByFrame(settings->zoomSettled, &view, &settings->planeFrame, settings->effectiveScale, openGl) <= 0)
    return -1;
  // The distances are bounded by the clip frame's depth: given after the
  // frame is set, so the first tilted frame is not bounded by the last flat one.
  const VX_HIGH_OBJECTS_KIND near = openGl ? VX_HIGH_OGL : VX_HIGH_PLAIN, high = openGl ? VX_HIGH_3D_OGL : VX_HIGH_3D;
  if (projection->GetLean()->m_tilted)
    e.SetMaxScreenDistDraw3D(settings->highObjects[near].pixels, settings->highObjects[high].pixels,
                             settings->lineHorizon.limit, settings->textHorizon.limit);
  // Reset first, so a frame without maps does not keep the previous frame's main map.
  settings->mainMapIndex = -1;
  uint32_t* maps = nullptr;
  if (e.GetMapsInDrawFrame(&maps) == 0) {
    // Draw stops on 0 and does not reach its own ResetEnum, so the enumeration is closed here.
    e.ResetEnum();
    return 0;
  }
  // The first map of the list counts as the main one; the list is known to be non-empty at this
  // point.
  settings->mainMapIndex = int32_t(maps[0]);
  settings->drawnMapFrame = cFrame(&e.GetGeoFrame());
  if (m_texts) {
    m_texts->SetDrawnMapFrame(e.GetGeoFrame());
    m_texts->SetSuppressedNames(m_suppressed[0], m_suppressed[1]);
  }
  return 1;
}

// Clearing after drawing keeps a later flush in the same frame from drawing the same lines again.
void VxDrawMap::FlushWideLines(VX_VIEW_OBJ_SET& set) {
  m_wideLine->DrawAllAA(set.device->GetViewport());
  m_wideLine->Clear();
}

void VxDrawMap::CellBegins(VX_VIEW_OBJ_SET& set) {
  VX_CELL_CATALOG_INFO info{};
  // Without catalogue information the height is 0, which makes IsNeedDrawLine keep the cell's
  // lines and Walk skip the building values.
  m_areaHeight = m_frameEnum->GetCurrCellCatalogInfo(&info) ? info.areaHeight : 0;
  // A cell of a coarser scale group is drawn over what came before it.
  if (m_frameEnum->GetCurrEntry().lowerScale > kFlushScale) FlushWideLines(set);
  // The flags are those of the current cell's map, so they are read again at each new cell and
  // hold for the lines up to the next.
  const uint32_t flags = m_frameEnum->GetMapInfo().GetFlags();
  m_roadClassFlag = (flags & VX_MAP_ROAD_CLASSES) != 0;
  m_containerFlag = (flags & VX_MAP_CONTAINER) != 0;
  set.settings->clipRectCopy = m_frameEnum->GetCellDrawFrame();
}

// Shared by both drawing paths: ogl is null in the plain one, and suppress counts only there. For
// each object it publishes the attributes in m_objInfo and the object in set.object, then chooses
// a drawer by geometry kind and object code.
void VxDrawMap::Walk(VX_VIEW_OBJ_SET& set, int suppress, OglPass* ogl) {
  VxFrameEnum& e = *m_frameEnum;
  VX_VIEW_SETTINGS& s = *set.settings;
  m_wideLine->Clear();
  // Texts only at the detailed levels, where the drawer was started.
  const bool texts = m_texts && detailed(s.detailLevel);
  CFrameObject obj;
  set.object = &obj;
  int newCell = 0;
  while (e.GetNextObject(&obj, &newCell)) {
    // Comes before the road graph test, so a cell whose first object is part of the graph is still
    // opened.
    if (newCell) ogl ? OpenGLCellBegins(set, ogl) : CellBegins(set);
    if (e.GetKind() == VX_FRAME_ROAD_GRAPH) continue;
    // Cleared for each object, so a building's height does not pass to the next one.
    s.buildingHeight = 0;
    // Invalid until the new values have been read, so ObjectInfo cannot return the previous
    // object's attributes when the read fails.
    m_objInfo.valid = false;
    uint16_t code = 0, count = 0;
    VX_ATTRIBUTE* attrs = nullptr;
    if (!e.GetCurrObjInfo(&code, &count, &attrs)) continue;
    m_objInfo = {true, code, count, attrs};
    switch (e.GetKind()) {
      case VX_LOCATION_LINE:
        if (code == kLineObject && IsNeedDrawLine(&s, ogl ? ogl->tilted : suppress != 0, m_areaHeight))
          ogl ? DrawOpenGLLine(set) : DrawLine(set, m_roadClassFlag, m_containerFlag);
        else if (code == kTextObject && texts)
          m_texts->DrawLineText(set);
        break;
      case VX_LOCATION_POINT:
        if (code == kPointSymbol)
          DrawSymbol(set);
        else if (code == kTextObject && texts)
          m_texts->DrawPointText(set);
        break;
      case VX_LOCATION_AREA:
        if (ogl) {
          ogl->houses |= DrawOpenGLArea(set, *ogl);
          break;
        }
        // Worked out before DrawAreaObj, which gets the values through the settings. Cells without
        // an area height keep the 0 set above.
        if (suppress && m_areaHeight) VxBuildingValues(attrs, count, &s.buildingHeight, &s.textureFlag);
        if (code == kAreaObject) DrawAreaObj(set, e.GetObjIndex());
        break;
      default:
        break;
    }
  }
  // obj lives only as long as this call, so the pointer to it must not remain in the set.
  set.object = nullptr;
  m_objInfo.valid = false;
}

// During the walk this answers from the attributes already read for the current object. Otherwise
// it asks the enumerator, and returns 0 when there is none.
int VxDrawMap::ObjectInfo(uint16_t* code, uint16_t* count, VX_ATTRIBUTE** attrs) {
  if (m_objInfo.valid) {
    *code = m_objInfo.code, *count = m_objInfo.count, *attrs = m_objInfo.attrs;
    return 1;
  }
  return m_frameEnum && m_frameEnum->GetCurrObjInfo(code, count, attrs);
}

// A line is left out only when four things hold together: a detailed level, the flag set, a tilted
// view and a cell with an area height.
int VxDrawMap::IsNeedDrawLine(VX_VIEW_SETTINGS* s, int flag, unsigned areaHeight) {
  if (!detailed(s->detailLevel) || !flag || !s->tilted) return 1;
  return areaHeight == 0 ? 1 : 0;
}

unsigned VxDrawMap::GetRoadWidthPics(unsigned roadClass, VxProjection* projection, VX_VIEW_SETTINGS* s,
                                     int* texture) {
  const VX_LINE_DRAW_PARAMS* row = GetRoadLineInfo(roadClass);
  // Treated like a missing row: the width falls back to 60 and the caller's texture value is not
  // written.
  if (row && row->kind == 0) row = nullptr;  // a zero-filled row between classes
  if (row && texture) *texture = row->handles[0];
  const double w = row ? double(row->width) : double(kNoRecordWidth);
  // For example, width 60 at 0.1 pixels per unit with factor 1.5 gives 9 pixels. The plain path
  // cuts fractions off rather than rounding.
  const double x = w * s->roadPixelUnit * s->roadWidthFactor;
  if (!(s->openGlDrawing && s->perspective4) || !projection) return unsigned(x);
  // Zoomed in, the widened pixel width read as metres (times the metre
  // coefficient) becomes a floor, so a road grows with the map.
  const double y = x * s->oglRoadWidthCoeff;
  // The larger of the two widths wins: if y is 18 and MetersToScreen gives 27, the road is 27
  // pixels wide.
  const double m = projection->MetersToScreen(y * s->oglRoadMetreCoeff);
  // Zoomed in very close the floor can pass what an unsigned holds.
  return unsigned(std::min(y > m ? y : m, 4294967295.0));
}

// The guide line has no width rule of its own: it is a fixed road class and so scales, widens and
// falls back exactly as roads do.
unsigned VxDrawMap::GetDirectLineWidthPics(VxProjection* projection, VX_VIEW_SETTINGS* s, int* texture) {
  return GetRoadWidthPics(kGuideLineClass, projection, s, texture);
}

// Without an enumerator the result is kNoMap, not 0, because 0 could be taken for a map index.
unsigned VxDrawMap::GetMainMapInView() {
  return m_frameEnum ? unsigned(m_frameEnum->GetMainMapInView()) : kNoMap;
}
