// The navigation view: construction and destruction, the managers, the
// client timer, frames and the after-map layers.
#include "mapview/navi/navi_view.h"

#include <algorithm>
#include <cfloat>

#include "device/record/dev_record.h"
#include "device/scene3d/draw_track.h"
#include "foundation/diagnostics/trace.h"
#include "foundation/time/tick_clock.h"
#include "mapdata/catalog/map_catalog.h"
#include "mapdata/document/map_document.h"
#include "mapview/layers/base_map/draw_map.h"
#include "mapview/layers/objects/markers_layer.h"
#include "mapview/layers/objects/monitoring_layer.h"
#include "mapview/layers/objects/warning_objects.h"
#include "mapview/layers/poi/draw_poi.h"
#include "mapview/layers/route/draw_car.h"
#include "mapview/layers/route/draw_route.h"
#include "mapview/navi/app_exchange.h"
#include "mapview/navi/on_road_position.h"
#include "mapview/navi/route_steering.h"
#include "mapview/route_links/route_guidance.h"
#include "mapview/stores/markers_store.h"
#include "mapview/view/view_params.h"
#include "mapview/view/zoom_lean.h"
#include "mapview/workspace/neighbour_services.h"
#include "platform/command_interface.h"
#include "platform/folders.h"

namespace {

// Stands for "no scale given": this file's own calls of Render pass it, and RestoreSettings takes
// a stored scale of this value as nothing stored.
constexpr unsigned kNoScale = 0xFFFFFFFF;

// Two location kinds count as having a car. The answer decides the low screen centre, which idle
// interval applies and whether a frame may be centred on the car.
bool HasCar(const VX_VIEW_SETTINGS& s) {
  return s.carKind == VX_LOCATION_CURRENT || s.carKind == VX_LOCATION_CURRENT_FLAGGED;
}

// The pointer is nulled after the delete, so a repeated call does nothing. deleteManagers depends
// on that: it runs at each Initialize and once more in the destructor.
template <class T>
void DeleteAndClear(T*& p) {
  delete p;
  p = nullptr;
}

}  // namespace

// The order matters where one object is handed to the next: store before markers layer, controller
// before drawer, roads before their pieces. The jam and route managers are not made here; they
// stay null until Initialize, so the methods that use them test for null.
VxNaviView::VxNaviView(VxWorkSpace* workSpace) : VxView(workSpace) {
  m_steering = new VxRouteSteering(this);
  m_onRoad = new VxOnRoadPosition();
  m_exchange = new VxAppExchange(this);
  VxResources* res = Resources();
  m_car = new VxDrawCar(this);
  m_route = new VxDrawRouteStd(this, nullptr, m_scene);
  m_markersStore = new VXMarkersStore(u"markers");
  m_markers = new VxDrawMarkers(m_markersStore);
  m_warnings = new VxDrawWarnObj(res, m_poiFrameEnum);
  m_track = new VxDrawTrack();
  m_dinPoi = new VxDrawDinPoi(res);
  m_dinTextPoi = new VxDrawDinTextPoi(res);
  m_advDinPoi = new VxDrawAdvDinPoi(res, workSpace ? workSpace->GetWriteFolder() : nullptr);
  m_monitoring = new VxDrawMon(res);
  m_routeSet = CreateRouteSetByNaviView(&m_projection, nullptr);
  const auto panels = VxGetNaviManagerFactories().panels;
  m_panelController = panels ? panels() : new IVXPanelController();
  const auto drawer = VxGetNaviManagerFactories().panelDrawer;
  m_panelDrawer = drawer ? drawer(m_panelController) : new IVXPanelDrawer(m_panelController);
  // The maker fills both members through references. The processor is used unchecked straight
  // afterwards, so a registered maker has to set it.
  if (const auto lanes = VxGetNaviManagerFactories().lanes) {
    lanes(m_laneProc, m_laneSource);
  } else {
    m_laneProc = new TrafficLaneProc();
    m_laneSource = new TrLaneSrcRoute();
  }
  // The processor gets two sources of lane signs, the route's own and the warnings layer. Both
  // stay owned by the view.
  m_laneProc->AddTrLaneSrc(m_laneSource);
  m_laneProc->AddTrLaneSrc(m_warnings);
  m_roads = new VxRoads(this);
  m_oglPieces = new VxRoadsPieces(m_roads);
  if (m_drawMap) m_drawMap->SetRouteArrows(m_route);
  readNaviTunables();
}

// In each call the first number equals the member's initial value in the class, and the two after
// it bracket that value, as 1000 and 10000 do for 3000 ms.
void VxNaviView::readNaviTunables() {
  VxResources* res = Resources();
  m_criticalHdop = VxViewParam(res, u"ari_params", u"CriticalHdop", 10u, 2u, 100u);
  m_maxScaleZRoads = VxViewParam(res, u"view_roads_scales", u"MaxScaleZRoads", 100000u, 50000u, 5000000u);
  m_maxIdleMs = VxViewParam(res, u"navi_view_params", u"MaxIdleIntervalMs", 3000u, 1000u, 10000u);
  m_maxNoGpsIdleMs = VxViewParam(res, u"navi_view_params", u"MaxNoGpsIdleIntervalMs", 20000u, 5000u, 100000u);
  m_maxScaleNoSpeedOnRoute =
      VxViewParam(res, u"navi_view_params", u"MaxScaleNoSpeedOnRoute", 250000u, 50000u, 50000000u);
}

VxNaviView::~VxNaviView() {
  // The map layer belongs to the base class and outlives this body, so it has to let go of the
  // route layer before that is deleted.
  if (m_drawMap) m_drawMap->SetRouteArrows(nullptr);
  DeleteAndClear(m_markers);
  DeleteAndClear(m_markersStore);
  DeleteAndClear(m_panelDrawer);
  DeleteAndClear(m_panelController);
  DeleteAndClear(m_routeSet);
  DeleteAndClear(m_car);
  DeleteAndClear(m_route);
  // m_route is already null here, so deleteManagers skips the call into the deleted route layer.
  deleteManagers();
  DeleteAndClear(m_warnings);
  DeleteAndClear(m_track);
  DeleteAndClear(m_dinPoi);
  DeleteAndClear(m_dinTextPoi);
  DeleteAndClear(m_advDinPoi);
  DeleteAndClear(m_monitoring);
  DeleteAndClear(m_laneProc);
  DeleteAndClear(m_laneSource);
  DeleteAndClear(m_exchange);
  DeleteAndClear(m_onRoad);
  DeleteAndClear(m_steering);
  DeleteAndClear(m_oglPieces);
  DeleteAndClear(m_roads);
}

// The route manager goes first: it reads the jam manager.
void VxNaviView::deleteManagers() {
  // The route layer keeps a pointer to the route manager and must drop it before the manager is
  // deleted.
  if (m_route) m_route->SetRouteManager(nullptr);
  DeleteAndClear(m_routeManager);
  DeleteAndClear(m_jamManager);
}

void VxNaviView::Initialize() {
  SetScreenCenter();
  // The view owns what the makers return, so a second Initialize has to delete the old managers
  // before their pointers are overwritten.
  deleteManagers();
  VxMapCatalog* catalog = m_document ? m_document->GetCatalog() : nullptr;
  const VxNaviManagerFactories& make = VxGetNaviManagerFactories();
  VxResources* res = Resources();
  IAbstractProtocolHistory* history = m_workSpace ? m_workSpace->GetSrvProtHistory() : nullptr;
  VXProcessManager* protocols = m_workSpace ? m_workSpace->GetSrvProtProcessManager() : nullptr;
  // A registered maker may return null. The method then stops with both managers null, and drawing
  // goes on without jams or route guidance.
  m_jamManager = make.jams ? make.jams(catalog, res, history, protocols, GetCommandProcessor()) : new IVxNaviJams();
  if (!m_jamManager) return;
  vxchar jams[VX_PATH_UNITS];
  m_jamManager->SetJamFolder(GetJamsDir(jams));
  // Made after the jam manager because the maker receives the whole view and can reach the jam
  // manager through it.
  m_routeManager = CreateRouteManagerByNaviView(*this);
  if (m_routeManager) m_routeManager->SetAriCriticalHdop(int(m_criticalHdop));
  if (m_route) m_route->SetRouteManager(m_routeManager);
}

VxMapCatalog* VxNaviView::RoadsMapCatalog() { return m_document ? m_document->GetCatalog() : nullptr; }

void VxNaviView::HandleObtainedData(int size, void* data) {
  // A size of zero or less is dropped before the conversion to unsigned, where -1 would become
  // 4294967295.
  if (size > 0 && data) m_exchange->HandleObtainedData(unsigned(size), data);
}

void VxNaviView::SetDocument(VxDocument* document) {
  VxView::SetDocument(document);
  // A null document is allowed: the catalog is then null too and is passed on as such, which
  // replaces the earlier catalog.
  VxMapCatalog* catalog = document ? document->GetCatalog() : nullptr;
  if (VxMakeDetection* detection = m_workSpace ? m_workSpace->GetMakeDetection() : nullptr)
    detection->Init(document, &m_projection, m_drawPoi, m_dinPoi);
  m_onRoad->SetMapCatalog(catalog);
}

void VxNaviView::SetCommonOutputDevice(VxDevRecord* device) {
  VxView::SetCommonOutputDevice(device);
  ReInitPanel();
  m_settings.openGlDrawing = device && device->GetOpenGL().IsInitialized() ? 1 : 0;
  SetScreenCenter();
  // Listeners are told last, once the panels, the OpenGL flag and the screen centre match the new
  // device.
  NotifyListeners(0);
}

// 0 the new device size, 1 the bottom bar, 2 the top bar.
void VxNaviView::NotifyListeners(int what) {
  tagSIZE size{0, 0};
  GetViewSize(&size);
  unsigned cursor = 0;
  while (VxDelegate* d = m_listeners.GetNextListener(&cursor)) {
    // The downcast holds because AddNotifier, the view's way into this container, accepts this
    // listener type alone.
    VxNaviviewNotifier* listener = static_cast<VxNaviviewNotifier*>(d);
    if (what == 0) listener->OnOutputDeviceChanged(size);
    if (what == 1) listener->OnBottomBarCliked(size);
    if (what == 2) listener->OnTopBarCliked();
  }
}

void VxNaviView::OnBottomBarClicked() { NotifyListeners(1); }
void VxNaviView::NotifyTopBarCliked() { NotifyListeners(2); }

// Puts the projection's centre in the middle of the view, or three quarters down when a car is
// shown heading up, which leaves more room ahead of it. With top 100 and bottom 500 that is y =
// 300 or y = 100 + 400 * 3 / 4 = 400.
void VxNaviView::SetScreenCenter() {
  const tagRECT& r = m_viewRect;
  const bool low = HasCar(m_settings) && m_steering && m_steering->IsHeadingUp();
  const tagPOINT p{(r.left + r.right) / 2, low ? r.top + (r.bottom - r.top) * 3 / 4 : (r.top + r.bottom) / 2};
  const tagPOINT now = m_projection.GetScreenGeo();
  // An unchanged centre returns early and keeps the map image; a real move marks the image invalid
  // so that it is drawn again.
  if (now.x == p.x && now.y == p.y) return;
  MoveProjCenter(p);
  m_mapImageValid = 0;
}

void VxNaviView::SetDayNight(int day) { m_settings.paletteType = day ? VX_PALETTE_DAY : VX_PALETTE_NIGHT; }

int VxNaviView::GetJamsView() const { return m_jamManager ? m_jamManager->GetDrawMode() : 0; }

void VxNaviView::SetJamsView(int mode) {
  // The mode is kept by the jam manager, not the view: before Initialize a call here has no effect
  // and GetJamsView gives 0.
  if (m_jamManager) m_jamManager->SetDrawMode(mode);
}

void VxNaviView::ReInitPanel() {
  const cFrame rect(m_viewRect.left, m_viewRect.top, m_viewRect.right, m_viewRect.bottom);
  if (m_panelDrawer) m_panelDrawer->ReInitPanelController(&rect);
}

void VxNaviView::InitPanelController(const vxchar* name) {
  if (m_panelDrawer) m_panelDrawer->InitPanelController(name);
}

void VxNaviView::RouteSetterAltered() {
  // A full frame is drawn only when the route manager reports that it made a route.
  if (m_routeManager && m_routeManager->MakeRoute()) Render(VX_DRAW_FULL, 1, kNoScale);
}

void VxNaviView::MakeDetection(double latitude, double longitude, double course, double speed) {
  if (VxMakeDetection* detection = m_workSpace ? m_workSpace->GetMakeDetection() : nullptr)
    detection->ObjectApproachState(latitude, longitude, course, speed, m_routeManager, &m_projection, m_warnings);
}

// Without a car there is no following for a delay to hold back: the first
// fix is followed at once (a view another application set before the drive
// would otherwise be sat out by it).
void VxNaviView::CameraAltered(unsigned reason) {
  if (HasCar(m_settings))
    m_steering->CameraAltered(reason);
  else
    m_steering->SetNextDelayGrad(0);
}

void VxNaviView::CarFollow(int on) { m_steering->CarFollow(on); }

void VxNaviView::SetDisplayFactors(double resolution, double working, double third) {
  if (resolution > 0) m_settings.resFactor = resolution;
  if (working > 0) m_workingResFactor = working;
  if (third > 0) m_settings.sizeCoeffs[VX_SIZE_CAR] = third;
}

bool VxNaviView::PanelsShown() const { return m_panelController && m_panelController->IsShown(); }

// ---- the client timer ----

void VxNaviView::OnClientTimer(unsigned tick) {
  // In search mode nothing is ticked, neither managers, steering nor panels, and a pending redraw
  // request waits until the mode ends.
  if (m_searchMode) return;
  // The signed difference survives the tick counter's wrap: tick 5 against a frame end of
  // 0xFFFFFFFB gives 10. A frame end later than the tick gives a negative number, taken as 0
  // instead of a huge interval.
  const int32_t elapsed = int32_t(tick - m_frameEnd);
  unsigned since = elapsed > 0 ? unsigned(elapsed) : 0;
  if (m_minimizeSeconds) {
    // A minimise time of 5 keeps the view inactive until 5000 ms have passed since the last
    // frame's end, then wakes it.
    if (unsigned(m_minimizeSeconds) * 1000u <= since) {
      m_minimizeSeconds = 0;
      m_procState = VX_PROC_ACTIVE;
      // Twice the longer interval exceeds either idle limit below, so the waking view draws a full
      // frame in this same tick. With the initial values it is 40000 against 3000 or 20000.
      since = 2 * std::max(m_maxIdleMs, m_maxNoGpsIdleMs);
    } else {
      m_procState = VX_PROC_INACTIVE;
    }
  }
  // Covers the ticking and the rendering below. The mutex is recursive, so code reached from here
  // may lock it again on this thread.
  std::lock_guard<std::recursive_mutex> lock(m_exchangeMutex);
  try {
    // Runs before the inactive test, so managers and steering keep being ticked while nothing is
    // drawn.
    TimerWork(tick);
    if (m_procState == VX_PROC_INACTIVE) return;
    if (m_redrawRequest) {
      // Cleared before the frame, so a request made during rendering is kept for the next tick.
      m_redrawRequest = 0;
      Render(VX_DRAW_FULL, 1, kNoScale);
    } else if (since > (HasCar(m_settings) ? m_maxIdleMs : m_maxNoGpsIdleMs)) {
      Render(VX_DRAW_FULL, 1, kNoScale);
    }
  } catch (...) {
    // An exception ends this tick's work here and does not reach the timer's caller; the lock is
    // released as usual.
    trace("catched: VxNaviView::OnClientTimer");
  }
}

void VxNaviView::TimerWork(unsigned tick) {
  VxView::OnClientTimer(tick);
  // The route manager is ticked before the steering. It is null before Initialize or when it could
  // not be made.
  if (m_routeManager) m_routeManager->OnTimer(tick);
  m_steering->OnTimer(tick);
  if (PanelsShown()) m_panelController->OnTimer(tick);
}

// ---- frames ----

void VxNaviView::Render(VX_DRAW_DETAILES detail, int updateDevice, unsigned scale) {
  // Search mode is tested before the inactive state, so a dialog's frame goes to the base class
  // even while the view is inactive, without following or panels.
  if (m_searchMode) return VxView::Render(detail, updateDevice, scale);
  if (m_procState == VX_PROC_INACTIVE || uint32_t(detail) == 0xFFFFFFFFu) return;
  if (m_drawPoi) m_drawPoi->SetSignDirectionFilter(m_settings.followingCar && HasCar(m_settings) ? 1 : 0);
  cFrame atlas;
  if (AtlasFrame(&atlas)) {
    GEO_POINT centre{0, 0};
    GetCamera(nullptr, &centre, nullptr, nullptr);
    const double x = centre.lon * VX_UNITS_PER_DEGREE, y = centre.lat * VX_UNITS_PER_DEGREE;
    // The centre is turned from degrees into atlas units first. Outside the atlas, or exactly on
    // its edge, the camera jumps to the first map's overview position. Written as a negated test,
    // it also catches a centre that is not a number.
    if (!(x > atlas.x1 && x < atlas.x2 && y > atlas.y1 && y < atlas.y2)) {
      GEO_POINT overview{0, 0};
      unsigned overviewScale = m_document->GetCatalog()->GetMapCtlgInfo(0).GetOverViewPosition(&overview);
      // An overview scale of 0 is passed as null, meaning no scale is given.
      m_projection.SetProjCamera(overviewScale ? &overviewScale : nullptr, &overview, nullptr, nullptr);
    }
  }
  m_settings.detailLevel = detail;
  // Quality is lowered only on a slow processor, and then only for detail levels other than these
  // two.
  m_settings.fullQuality = detail == VX_DRAW_REUSE || detail == VX_DRAW_FULL || !m_settings.slowProcessor;
  const tagRECT& panelRect = m_panelController->m_mapRect;
  // Has to come before SetScreenCenter, which works the centre out from the view rectangle.
  if (panelRect.left || panelRect.top || panelRect.right || panelRect.bottom) SetViewRect(&panelRect, 1);
  SetScreenCenter();
  m_framePending = 0;
  // The simulated position is made for this frame's time before the steering is asked for the
  // car's location below.
  if (m_steering->IsSimulating()) m_steering->CreateSimulatorLocationInFrame(VXGetTickCount());
  if (m_settings.followingCar && !m_steering->TakeCarLocation() && HasCar(m_settings))
    SetCamera(0, nullptr, &m_settings.carRoutePoint, nullptr, nullptr);
  // Comes before DrawView because it tells the map layer which names to leave out of this frame.
  // The panels follow the view so that they lie on top.
  StreetNames();
  DrawView(scale);
  DrawPanels();
  if (updateDevice) HandOver();
}

void VxNaviView::StreetNames() {
  CStateOnRoute* state = m_routeManager ? m_routeManager->GetStateOnRoute() : nullptr;
  const bool current = state && state->CurStreetName(m_curStreet, 256) && m_curStreet[0];
  const bool next = state && state->NextStreetName(m_nextStreet, 256) && m_nextStreet[0];
  // A failed call may leave old or partial text in the buffer, so it is emptied and the getters
  // return an empty name. The map layer then gets null and suppresses nothing for it.
  if (!current) m_curStreet[0] = 0;
  if (!next) m_nextStreet[0] = 0;
  if (m_drawMap) m_drawMap->SetSuppressedNames(current ? m_curStreet : nullptr, next ? m_nextStreet : nullptr);
}

void VxNaviView::DrawPanels() {
  if (!PanelsShown() || !m_common) return;
  m_panelDrawer->CheckReInit();
  CStateOnRoute* state = m_routeManager ? m_routeManager->GetStateOnRoute() : nullptr;
  // The lane source needs the route state before GenerateActualSigns, since the processor draws on
  // that source.
  m_laneSource->Init(state);
  TrLaneSignPack pack;
  const bool lanes = GetCommandProcessor()->GetTrLaneVal() && m_laneProc->GenerateActualSigns(pack, state);
  // The pack is a local variable, so the drawer may use this pointer only until the method
  // returns; the Draw call below falls within that time.
  m_panelDrawer->SetTrafficLane(lanes ? &pack : nullptr);
  VX_LOCATION_DATA now;
  VxLocation* store = m_workSpace ? m_workSpace->GetLocation(nullptr) : nullptr;
  const bool valid = store && store->GetExtrapolatedLocation(now, nullptr) && now.state >= 0;
  // A speed of -1 tells the drawer that there is no valid position: no location store, a failed
  // extrapolation or a negative state.
  m_panelDrawer->SetRouteState(state, valid ? now.speed : -1.0);
  m_panelDrawer->Draw(m_common, &m_settings, &m_projection, &m_mask);
}

void VxNaviView::HandOver() {
  if (m_common && m_common->GetOpenGL().IsEnabled())
    m_common->GetOpenGL().Swap();
  else
    ToWorkSpace();
}

void VxNaviView::ToWorkSpace() {
  if (m_workSpace && m_common) m_workSpace->ViewPortAltered(m_common->GetViewport());
}

void VxNaviView::DrawAfterMaps() {
  if (m_searchMode || !m_common) return;
  VxDevRecord* d = m_common;
  VX_VIEW_SETTINGS* s = &m_settings;
  // Later layers cover earlier ones: dynamic points and monitoring lie lowest, then warnings,
  // route, markers and route points, with the car and the track on top.
  for (VxDraw* layer : {static_cast<VxDraw*>(m_dinPoi), static_cast<VxDraw*>(m_dinTextPoi),
                        static_cast<VxDraw*>(m_advDinPoi), static_cast<VxDraw*>(m_monitoring)})
    layer->Draw(d, s, &m_projection, &m_mask);
  if (s->showWarningPanel) {
    m_warnings->SetLeftTopPosition(50, 150);
    m_warnings->SetViewAllObject();
    m_warnings->Draw(d, s, &m_projection, &m_mask);
  }
  // Skipped on an OpenGL device, where the route has its own drawing method, DrawRouteOgl.
  if (!d->IsOpenGL()) m_route->DrawAfterMaps(d, s, &m_projection, &m_mask);
  m_markers->Draw(d, s, &m_projection, &m_mask);
  m_routeSet->Draw(d, s, &m_projection, &m_mask);
  m_car->SetViewZone(GetCommandProcessor()->GetWarnApproach(), 30);
  m_car->Draw(d, s, &m_projection, &m_mask);
  m_track->Draw(d, s, &m_projection, &m_mask);
}

void VxNaviView::DrawAfterTexts() {
  if (!m_searchMode && m_routeManager && m_common) m_routeManager->Draw(m_common, &m_settings, &m_projection, &m_mask);
}

void VxNaviView::DrawRouteAndJams() {
  if (!m_common) return;
  m_route->Draw(m_common, &m_settings, &m_projection, &m_mask);
  // DrawAfterMaps returns early in search mode, so the route points are drawn here instead, and
  // jams are left out.
  if (m_searchMode) return m_routeSet->Draw(m_common, &m_settings, &m_projection, &m_mask);
  const int level = m_settings.detailLevel;
  // Jams are drawn at two detail levels only; frames of other levels go without them.
  if (!m_jamManager || (level != VX_DRAW_FAST_3D && level != VX_DRAW_FULL)) return;
  m_jamManager->SetRoadClassViewParams(&m_roadClassParams);
  if (VxDraw* drawer = m_jamManager->VxDrawer()) drawer->Draw(m_common, &m_settings, &m_projection, &m_mask);
}

// ---- settings ----

void VxNaviView::StoreSettings(GEO_POINT& centre, unsigned& scale, double& rotation, double& pitch, double& extra) {
  GetCamera(&scale, &centre, &rotation, nullptr);
  // The pitch comes from the remembered value, not the camera, which may be flat at far-out
  // scales. DBL_MAX means none is remembered and is stored as 0.
  pitch = m_rememberedPitch == DBL_MAX ? 0.0 : m_rememberedPitch;
  extra = m_extra;
}

void VxNaviView::RestoreSettings(const GEO_POINT& centre, unsigned scale, double, double pitch, double extra) {
  m_extra = extra;
  const double lastPitch = VxZoomLean::GetPitch(VxZoomLean::GetPitchCount() - 1);
  // Held between 0 and the last entry of the lean table, so a stored -5 becomes 0 and too steep a
  // pitch becomes the table's last.
  m_rememberedPitch = pitch < 0 ? 0.0 : std::min(pitch, lastPitch);
  GEO_POINT at = centre;
  unsigned atScale = scale;
  cFrame atlas;
  const double x = centre.lon * VX_UNITS_PER_DEGREE, y = centre.lat * VX_UNITS_PER_DEGREE;
  const bool valid = centre.lat != DBL_MAX && centre.lon != DBL_MAX && scale != kNoScale;
  const bool inside = AtlasFrame(&atlas) && x > atlas.x1 && x < atlas.x2 && y > atlas.y1 && y < atlas.y2;
  VxMapCatalog* catalog = m_document ? m_document->GetCatalog() : nullptr;
  // Without a usable stored position inside the atlas, the first map's overview is taken. If there
  // is no map either, the camera stays as it is, though the pitch and the extra value are already
  // restored.
  if (!(valid && inside)) {
    if (!catalog || catalog->GetMapsNumber() == 0) return;
    atScale = catalog->GetMapCtlgInfo(0).GetOverViewPosition(&at);
  }
  // Above the zero-pitch scale the map is shown flat, but the remembered pitch is kept for closer
  // scales.
  const double usePitch = atScale > m_zoomLean->GetScaleZeroPitch() ? 0.0 : m_rememberedPitch;
  m_projection.SetProjCamera(&atScale, &at, nullptr, &usePitch);
  if (!m_jamManager || !catalog) return;
  const int map = catalog->PickUpProperCoverageForOnePoint(&at);
  // A negative index means that no map covers the centre, so no jams are asked for and the drawn
  // map stays unchanged.
  if (map < 0) return;
  m_jamManager->QueryJam(2, unsigned(map));
  m_jamManager->SetMapForDraw(unsigned(map));
}

// ---- the search guard ----

VxSearchView::VxSearchView(VxNaviView* view) : m_view(view) {
  // The camera has to be saved before the next call flattens it, because the destructor restores
  // it from these members.
  view->GetCamera(&m_scale, &m_centre, &m_rotation, &m_pitch);
  const double zero = 0.0;
  view->GetProjection()->SetProjCamera(&m_scale, &m_centre, &zero, &zero);
  view->SetSearchMode(1);
}

void VxSearchView::SetCamera(const unsigned* scale, const GEO_POINT* centre, const double* rotation,
                             const double* pitch) {
  // Changes the saved copy alone; the view moves when the guard goes, and only if the destructor
  // takes its restoring branch.
  if (scale) m_scale = *scale;
  if (centre) m_centre = *centre;
  if (rotation) m_rotation = *rotation;
  if (pitch) m_pitch = *pitch;
}

VxSearchView::~VxSearchView() {
  VxNaviView::VxRouteSteering* steering = m_view->GetRouteSteering();
  // The saved camera is put back only when following was not requested and no follow delay is
  // running. Otherwise it is dropped, and the steering decides where the view goes.
  if (m_followAfterSearch) {
    steering->MakeCarFollowDelay();
    steering->CarFollow(0);
  } else if (!steering->IsFollowDelayRunning()) {
    m_view->GetProjection()->SetProjCamera(&m_scale, &m_centre, &m_rotation, &m_pitch);
  }
  // Search mode ends last, so the client timer does no work on the view until the camera or the
  // steering is settled.
  m_view->SetSearchMode(0);
}
