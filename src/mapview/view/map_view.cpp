// The map view's construction, camera state, devices, rectangles and the
// location block of its settings.
#include "mapview/view/map_view.h"

#include <algorithm>
#include <cfloat>

#include "device/record/dev_record.h"
#include "mapdata/catalog/map_catalog.h"
#include "mapdata/document/map_document.h"
#include "mapdata/frame/frame_enum.h"
#include "mapdata/poi/poi_frame_enum.h"
#include "mapview/layers/base_map/draw_map.h"
#include "mapview/layers/poi/draw_poi.h"
#include "mapview/layers/scene/draw_3d_scene.h"
#include "mapview/layers/scene/sky_layers.h"
#include "mapview/view/mouse_move.h"
#include "mapview/view/view_params.h"
#include "mapview/view/view_settings_setup.h"
#include "mapview/view/zoom_lean.h"

namespace {

// All four edges are excluded, so an empty rectangle contains no point, not even its own corner.
bool Inside(const tagRECT& r, int x, int y) { return x > r.left && x < r.right && y > r.top && y < r.bottom; }

}  // namespace

// The divisor is 5/3 - 0.525, which makes the slope meet both fixed values without a jump. A
// square screen, aspect 1.0, gets 20 + 35.04 * 0.475, about 36.6 degrees; 1920 by 1080 is above
// 5/3 and gets 60.
double VxFovOfAspect(double a) {
  if (a > 1.6666666666666667) return 60.0;
  if (a < 0.525) return 20.0;
  return 20.0 + (60.0 - 20.0) / 1.1416666666666666 * (a - 0.525);
}

// The order of construction matters: the scene must exist before the map layer that is given it,
// and the POI enumerator before the POI layer. Both enumerators keep working on this view's own
// projection member. The resources may be null here, when there is no work space or its resources
// are not open yet.
VxView::VxView(VxWorkSpace* workSpace) : m_workSpace(workSpace), m_mask(3), m_projection(false) {
  VxResources* res = Resources();
  VxInitViewSettings(&m_settings, res);
  m_mouseMove = new VxMouseMove(this);
  m_zoomLean = new VxZoomLean(this);
  if (workSpace) workSpace->LogMemory("VxView::VxView()", "");
  m_poiFrameEnum = new VxPoiFrameEnum(&m_projection);
  m_frameEnum = new VxFrameEnum(&m_projection);
  readTunables(res);
  readFrameTunables(res);
  m_zoomLean->Init(res);
  m_benchmarkMs = VxProcessorBenchmark();
  m_scene = new VxDraw3DScene(this);
  m_drawMap = new VxDrawMap(this, res, m_scene);
  m_sky = new VxDrawBmpSky();
  m_fog = new VxDrawFog();
  m_drawPoi = new VxDrawPoi(res, m_poiFrameEnum);
  // Registered last, so that a timer tick cannot reach a view whose drag object or layers are not
  // built yet.
  if (workSpace) workSpace->AddTimerListener(this);
}

// Stops the timer first, since OnClientTimer uses the drag object. The layers then go before the
// objects they were given: the POI layer before its enumerator, the map layer before the scene.
VxView::~VxView() {
  if (m_workSpace) m_workSpace->RemoveTimerListener(this);
  delete m_drawPoi;
  delete m_fog;
  delete m_sky;
  delete m_drawMap;
  delete m_scene;
  delete m_frameEnum;
  delete m_poiFrameEnum;
  delete m_zoomLean;
  delete m_mouseMove;
}

VxResources* VxView::Resources() const {
  VxResources* res = m_workSpace ? m_workSpace->GetResources() : nullptr;
  return res && res->IsInitialized() ? res : nullptr;
}

void VxView::readTunables(VxResources* res) {
  m_zoomMs = VxViewParam(res, u"time_camera_move", u"CameraMoveZoomMs", 500u, 0u, 5000u);
  m_longZoomMs = VxViewParam(res, u"time_camera_move", u"CameraMoveLongZoomMs", 500u, 50u, 3000u);
  m_leanMs = VxViewParam(res, u"time_camera_move", u"CameraMoveLeanMs", 500u, 0u, 5000u);
  m_shiftMs = VxViewParam(res, u"time_camera_move", u"CameraMoveShiftMs", 200u, 0u, 1000u);
  // The limits passed for the two times do not overlap, 20 to 150 and 160 to 500, nor do those of
  // the two coefficients, 0.5 to 2.0 and 2.1 to 5.0. Values within them therefore keep the minimum
  // below the maximum; keep that gap when changing a limit.
  m_longZoomMinTime = VxViewParam(res, u"long_zoom", u"LongZoomMinTime", 50u, 20u, 150u);
  m_longZoomMaxTime = VxViewParam(res, u"long_zoom", u"LongZoomMaxTime", 300u, 160u, 500u);
  m_longZoomMinCoeff = VxViewParam(res, u"long_zoom", u"LongZoomMinScaleCoeff", 1.3, 0.5, 2.0);
  m_longZoomMaxCoeff = VxViewParam(res, u"long_zoom", u"LongZoomMaxScaleCoeff", 2.5, 2.1, 5.0);
}

void VxView::OnClientTimer(unsigned tick) {
  m_lastTick = tick;
  // Replaces a coarser frame by a full one once a drag has rested for more than 300 ticks. The
  // unsigned difference stays right when the tick counter wraps. After a full frame the level test
  // stops further redraws until something resets the level.
  if (tick - m_mouseMove->GetLastMoveTick() > 300 && m_lastLevel != VX_DRAW_FULL && m_mouseMove->Moved())
    Render(VX_DRAW_FULL, 1, 0xFFFFFFFF);
}

// ---- camera ----

int VxView::GetCamera(unsigned* scale, GEO_POINT* centre, double* rotation, double* pitch) const {
  m_projection.GetProjCamera(scale, centre, rotation, pitch);
  return 1;
}

int VxView::AtlasFrame(cFrame* out) const {
  VxMapCatalog* catalog = m_document ? m_document->GetCatalog() : nullptr;
  return catalog && catalog->GetAtlasNormFrame(out) ? 1 : 0;
}

unsigned VxView::CatalogMaxScale() const {
  VxMapCatalog* catalog = m_document ? m_document->GetCatalog() : nullptr;
  return catalog ? catalog->GetMaxScale() : 0xFFFFFFFF;
}

// The limits are tested only when a centre is given: its position and the scale if check is set,
// the pitch in either case. Any refusal comes before the projection is touched, so the camera then
// stays as it was.
int VxView::SetCamera(int check, const unsigned* scale, const GEO_POINT* centre, const double* rotation,
                      const double* pitch) {
  if (centre) {
    cFrame atlas;
    if (!AtlasFrame(&atlas)) return 0;
    if (check) {
      // The centre is in degrees and the atlas frame in geographic units, so it is converted
      // first: longitude 10 becomes about 119304647.
      const double x = centre->lon * VX_UNITS_PER_DEGREE, y = centre->lat * VX_UNITS_PER_DEGREE;
      // Written as a negated "inside" test so that a NaN coordinate, which fails all comparisons,
      // is refused too. A centre exactly on the atlas edge is also refused.
      if (!(x > atlas.x1 && x < atlas.x2 && y > atlas.y1 && y < atlas.y2)) return 0;
      if (scale && (*scale < m_zoomLean->GetMinScale() || *scale > m_zoomLean->GetMaxScale())) return 0;
    }
    const unsigned last = VxZoomLean::GetPitch(VxZoomLean::GetPitchCount() - 1);
    if (pitch && !(*pitch >= VxZoomLean::GetPitch(0) && *pitch <= last)) return 0;
  }
  m_projection.SetProjCamera(scale, centre, rotation, pitch);
  return 1;
}

unsigned VxView::GetNamedScale(VX_NAMED_SCALES which) const { return m_zoomLean->GetNamedScale(which); }

int VxView::CanZoomIn() { return m_zoomLean->CanZoomIn(); }
int VxView::CanZoomOut() { return m_zoomLean->CanZoomOut(); }
int VxView::CanInclineIn() { return m_zoomLean->CanInclineIn(); }
int VxView::CanInclineOut() { return m_zoomLean->CanInclineOut(); }

// ---- screen centre, rectangles, devices ----

void VxView::MoveProjCenter(const tagPOINT& p) {
  if (!Inside(m_viewRect, p.x, p.y)) return;
  tagPOINT geo;
  // The ground point under p is read before the screen centre moves, as the same pixel would give
  // another answer afterwards. Making it the camera centre keeps that place under p.
  if (!m_projection.ScreenToGeo3D(&p, &geo)) return;
  m_projection.SetScreenGeo(p);
  const GEO_POINT centre{geo.y / VX_UNITS_PER_DEGREE, geo.x / VX_UNITS_PER_DEGREE};
  m_projection.SetProjCamera(nullptr, &centre, nullptr, nullptr);
}

void VxView::SetScreenCenter() {
  // Uses the current view rectangle, so callers set m_viewRect first.
  MoveProjCenter({(m_viewRect.left + m_viewRect.right) / 2, (m_viewRect.top + m_viewRect.bottom) / 2});
}

// The rectangle is cut to the device: on an 800 by 600 screen, a request from -10,0 to 900,500
// becomes 0,0 to 800,500. The flag is stored even if the rectangle is unchanged, but only a real
// change discards the last frame level and the cached map image. The screen centre is not moved
// here.
void VxView::SetViewRect(const tagRECT* r, int flag) {
  if (!m_common || !r) return;
  tagSIZE size;
  m_common->GetSize(&size);
  const tagRECT clipped{std::max(r->left, 0), std::max(r->top, 0), std::min(r->right, size.cx),
                        std::min(r->bottom, size.cy)};
  m_viewRectFlag = flag;
  if (clipped.left == m_viewRect.left && clipped.top == m_viewRect.top && clipped.right == m_viewRect.right &&
      clipped.bottom == m_viewRect.bottom)
    return;
  m_viewRect = clipped;
  m_lastLevel = -1;
  m_mapImageValid = 0;
}

void VxView::ResetViewRect() {
  tagSIZE size{0, 0};
  if (m_common) m_common->GetSize(&size);
  // Without a device the rectangle is empty, and the centring that follows then changes nothing
  // because no point lies inside it.
  m_viewRect = {0, 0, size.cx, size.cy};
  SetScreenCenter();
  if (m_common) m_common->RemoveOutputRect();
  m_lastLevel = -1;
  m_mapImageValid = 0;
}

void VxView::setScreenResolution() {
  // Needs m_common; both callers make sure of it before the call.
  m_projection.SetScreenResolutionMm(m_settings.resFactor * m_common->GetPixelsPerMm());
}

// A null device detaches the view: the cached state is dropped and the view rectangle keeps its
// old value.
void VxView::SetCommonOutputDevice(VxDevRecord* device) {
  m_lastLevel = -1;
  m_mapImageValid = 0;
  m_common = device;
  if (!device) return;
  tagSIZE size;
  device->GetSize(&size);
  // The height test avoids a division by zero, and the cast keeps the aspect from being cut to a
  // whole number.
  if (size.cy > 0) m_projection.GetLean()->SetAngle3dFov(VxFovOfAspect(double(size.cx) / size.cy));
  // Must precede MoveProjCenter, which ignores points outside this rectangle.
  m_viewRect = {0, 0, size.cx, size.cy};
  MoveProjCenter({size.cx / 2, size.cy / 2});
  setScreenResolution();
  VxResources* res = Resources();
  // The artificial horizon scales with the screen height: at the default of 3.0, a screen 800
  // pixels high gives 2400.
  m_projection.GetLean()->SetArtifHorizPics(size.cy * VxViewParam(res, u"horizont3d", u"HorizScreenHeight", 3.0));
  m_projection.GetLean()->SetArtifHorizMet(VxViewParam(res, u"horizont3d", u"HorizMeters", 2000.0));
  // Centres again now that resolution and horizon are set. This call is virtual, so a derived view
  // can choose another centre.
  SetScreenCenter();
}

int VxView::SetMapOutputDevice(VxDevRecord* device) {
  if (!m_common || !device) return 0;
  tagSIZE a, b;
  m_common->GetSize(&a);
  device->GetSize(&b);
  // The map device must match the common device in size, so the common one has to be set first. On
  // a mismatch the former map device and its image state are kept.
  if (a.cx != b.cx || a.cy != b.cy) return 0;
  m_map = device;
  m_mapImageValid = 0;
  return 1;
}

int VxView::SetScreenInInchs(double inches) {
  if (!m_common || !m_common->SetScreenInInchs(inches)) return 0;
  // The pixel density follows from the physical size, so the projection has to be given the new
  // resolution.
  setScreenResolution();
  return 1;
}

double VxView::GetScreenInInchs() const { return m_common ? m_common->GetScreenInInchs() : VX_NO_PITCH; }

void VxView::GetViewSize(tagSIZE* size) const {
  *size = {0, 0};
  if (m_common) m_common->GetSize(size);
}

void VxView::SetDocument(VxDocument* document) {
  m_document = document;
  // The POI layer was built on this enumerator, so it needs no catalog call of its own below. A
  // null document clears the catalog in all the holders.
  m_poiFrameEnum->SetMapCatalog(document ? document->GetCatalog() : nullptr);
  m_frameEnum->SetMapCatalog(document ? document->GetCatalog() : nullptr);
  VxMapCatalog* catalog = document ? document->GetCatalog() : nullptr;
  if (m_drawMap) m_drawMap->SetMapCatalog(catalog);
  if (m_scene) m_scene->SetMapCatalog(catalog);
}

// Lets a caller take the pointer as the result, through out, or both. The object remains the
// view's, so callers must not delete it.
template <typename T>
static T* HandOut(T* p, T** out) {
  if (out) *out = p;
  return p;
}

VxProjection* VxView::GetProjection(VxProjection** out) { return HandOut(&m_projection, out); }
VxFrameEnum* VxView::GetMapFrameEnum(VxFrameEnum** out) { return HandOut(m_frameEnum, out); }
VxPoiFrameEnum* VxView::GetMapPoiFrameEnum(VxPoiFrameEnum** out) { return HandOut(m_poiFrameEnum, out); }
VxModels3DEnum* VxView::Get3DModelsEnum(VxModels3DEnum** out) { return HandOut(m_modelsEnum, out); }
cFilter* VxView::GetMetricFilter(cFilter** out) { return HandOut(&m_settings.zoneFilter, out); }

// ---- the location block ----

void VxView::SetGpsLocation(VX_LOCATION_TYPE kind, const GEO_POINT* point, double speed, double course,
                            int state) {
  m_settings.gpsKind = kind;
  // A null point keeps the last known position, while the other fields are overwritten on each
  // call.
  if (point) m_settings.gpsPoint = *point;
  m_settings.gpsSpeed = speed;
  m_settings.gpsCourse = course;
  m_settings.gpsState = state;
}

void VxView::SetCarLocation(VX_LOCATION_TYPE kind, const GEO_POINT* carPoint, const GEO_POINT* routePoint,
                            double value) {
  m_settings.carKind = kind;
  m_settings.carValue = value;
  if (carPoint) m_settings.carPoint = *carPoint;
  if (routePoint) m_settings.carRoutePoint = *routePoint;
  // Comes last so that it overrides points passed in the same call; DBL_MAX marks both positions
  // as unset.
  if (kind == VX_NO_LOCATION) m_settings.carPoint = m_settings.carRoutePoint = {DBL_MAX, DBL_MAX};
}

void VxView::SetCarDistToManuvers(double next, double afterNext) {
  // A negative distance means none is known. DBL_MAX makes it compare as farther than any real
  // distance, while 0 is kept as a maneuver right here.
  m_settings.distNextManeuver = next < 0 ? DBL_MAX : next;
  m_settings.distAfterManeuver = afterNext < 0 ? DBL_MAX : afterNext;
}

void VxView::GetCarLocation(VX_LOCATION_TYPE* kind, GEO_POINT* carPoint, GEO_POINT* routePoint, double* course,
                            double* speed, double* distNext, double* distAfter) const {
  if (kind) *kind = m_settings.carKind;
  if (carPoint) *carPoint = m_settings.carPoint;
  if (routePoint) *routePoint = m_settings.carRoutePoint;
  if (course) *course = m_settings.carCourse;
  if (speed) *speed = m_settings.carSpeed;
  if (distNext) *distNext = m_settings.distNextManeuver;
  if (distAfter) *distAfter = m_settings.distAfterManeuver;
}

// ---- touch, forwarded to the drag ----

void VxView::LButtonDown(int x, int y) { m_mouseMove->LButtonDown(x, y); }
void VxView::LButtonUp(int x, int y) { m_mouseMove->LButtonUp(x, y); }
void VxView::MouseMove(int x, int y) { m_mouseMove->MouseMove(x, y); }
