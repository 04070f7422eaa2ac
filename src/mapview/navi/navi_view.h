// VxNaviView, the one map view of the running application: the map view
// that also owns the route and jam managers, the on-map panels, the
// after-map layers, car following, the companion-application exchange and
// on-road positioning, and the roads and route of its OpenGL frames; and
// VxSearchView, the scope guard a search dialog
// holds while it uses the view. Map view layer; engine thread.
#pragma once

#include <cstdint>
#include <mutex>

#include "foundation/runtime/listener_slots.h"
#include "mapview/layers/roads/road_edges.h"
#include "mapview/navi/navi_neighbours.h"
#include "mapview/navi/navi_view_notifier.h"
#include "mapview/navi/ogl_roads.h"
#include "mapview/view/map_view.h"
#include "platform/view_services.h"

class VxDrawCar;
class VxDrawRouteStd;
class VxDrawMarkers;
class VXMarkersStore;
class VxDrawWarnObj;
class VxDrawTrack;
class VxDrawMon;
class CRouteManager;
class CStateOnRoute;

// 0 the map is shown; 1 it is not needed (the host is in the background or
// the controller said so): nothing is rendered.
enum VX_PROC_STATE_TYPE : int32_t { VX_PROC_ACTIVE = 0, VX_PROC_INACTIVE = 1 };

class VxNaviView : public VxView, public VxRoadsView {
 public:
  class VxRouteSteering;
  class VxOnRoadPosition;
  class VxAppExchange;
  struct _tag_VX_ON_EDGE_INFO;

  explicit VxNaviView(VxWorkSpace* workSpace);
  ~VxNaviView() override;

  void OnClientTimer(unsigned tick) override;
  void SetScreenCenter() override;
  void SetCommonOutputDevice(VxDevRecord* device) override;
  void SetDocument(VxDocument* document) override;
  void LButtonDown(int x, int y) override;
  void LButtonUp(int x, int y) override;
  void MouseMove(int x, int y) override;
  void Render(VX_DRAW_DETAILES detail, int updateDevice, unsigned scale) override;
  void DrawBeforeMaps() override { VxView::DrawBeforeMaps(); }
  void DrawAfterTexts() override;
  void DrawAfterMaps() override;
  // The roads of one map and the route, drawn from the road graphs on the
  // OpenGL path (ogl_roads.cpp); the transparency arguments are not used.
  void DrawRoadsOgl(unsigned mapIndex, int tilted, int transparency) override;
  void DrawRouteOgl(int tilted, int transparency) override;
  void DrawRouteAndJams() override;
  void CameraAltered(unsigned reason) override;
  void OnBottomBarClicked() override;
  virtual void GestureStart();
  virtual void GestureChange(int x, int y, double scaleFactor, double angle);
  virtual void GestureStop();
  // 1 when the key was taken.
  virtual int KeyUp(VX_KEY_ACTION action, unsigned code);
  virtual int KeyDown(VX_KEY_ACTION action, unsigned code);

  // Creates the managers (again); the view runs without routing when the
  // jam manager cannot be made.
  virtual void Initialize();
  // 0 without a common device or when the two devices differ in size.
  virtual int SetMapOutputDevice(VxDevRecord* device) { return VxView::SetMapOutputDevice(device); }
  // A message of the companion application, handed to the exchange.
  virtual void HandleObtainedData(int size, void* data);
  void SetDayNight(int day);
  void SetProcState(VX_PROC_STATE_TYPE state) { m_procState = state; }
  VX_PROC_STATE_TYPE GetProcState() const { return m_procState; }
  int GetJamsView() const;
  void SetJamsView(int mode);
  int AddNotifier(VxNaviviewNotifier* listener) { return m_listeners.AddListener(listener); }
  int RemoveNotifier(VxNaviviewNotifier* listener) { return m_listeners.RemoveListener(listener); }
  int RemoveNotifier(unsigned slot) { return m_listeners.RemoveListener(slot); }
  virtual void ReInitPanel();
  virtual void InitPanelController(const vxchar* name);
  virtual void RouteSetterAltered();
  void MakeDetection(double latitude, double longitude, double course, double speed);
  void NotifyTopBarCliked();
  void StoreSettings(GEO_POINT& centre, unsigned& scale, double& rotation, double& pitch, double& extra);
  void RestoreSettings(const GEO_POINT& centre, unsigned scale, double rotation, double pitch, double extra);
  // Start-up's display metrics: positive values replace the resolution
  // factor, its working copy and the third size factor.
  void SetDisplayFactors(double resolution, double working, double third);
  // Following the car: 1 on, 0 off.
  void CarFollow(int on);

  // The host's input, handed to the platform's message handlers.
  IVxNaviViewInput* GetInput() { return &m_input; }
  VxRouteSteering* GetRouteSteering() { return m_steering; }
  VxOnRoadPosition* GetOnRoadPosition() { return m_onRoad; }
  VxAppExchange* GetAppExchange() { return m_exchange; }
  // Held by the client timer while it ticks the managers and by the
  // exchange while it parses.
  std::recursive_mutex& GetExchangeMutex() { return m_exchangeMutex; }
  jRouteSet& GetRouteSet() { return *m_routeSet; }
  CRouteManager* GetRouteManager() const { return m_routeManager; }
  IVxNaviJams* GetJamManager() const { return m_jamManager; }
  VXMarkersStore* GetMarkersStore() const { return m_markersStore; }
  IVXPanelController* GetPanelController() const { return m_panelController; }
  VxDrawCar* GetCarLayer() const { return m_car; }
  VxDrawRouteStd* GetRouteLayer() const { return m_route; }
  VxDrawTrack* GetTrackLayer() const { return m_track; }
  VxDrawWarnObj* GetWarningsLayer() const { return m_warnings; }
  VxDrawDinPoi* GetDinPoiLayer() const { return m_dinPoi; }
  VxDrawDinTextPoi* GetDinTextPoiLayer() const { return m_dinTextPoi; }
  VxDrawAdvDinPoi* GetAdvDinPoiLayer() const { return m_advDinPoi; }
  VxRoads* GetRoads() const { return m_roads; }
  int GetAutoFollow() const { return m_autoFollow; }
  void SetAutoFollow(int on) { m_autoFollow = on; }
  void RequestRedraw() { m_redrawRequest = 1; }
  void SetMinimizeTimer(int seconds) { m_minimizeSeconds = seconds; }
  const vxchar* GetCurStreetName() const { return m_curStreet; }
  const vxchar* GetNextStreetName() const { return m_nextStreet; }
  unsigned GetMaxIdleIntervalMs() const { return m_maxIdleMs; }
  unsigned GetMaxNoGpsIdleIntervalMs() const { return m_maxNoGpsIdleMs; }

  // The settings' car auto-fix and jam colours by road class; kept here
  // for the settings to read back.
  bool m_carAutoFix = true;
  bool m_jamColorAdjustedByClassRoad = true;
  // The route drawing options of the OpenGL path.
  int m_routeJamColouring = 1;
  int m_speedLimitByScale = 1;
  int m_relativeSpeedColours = 0;

 protected:
  // Panels are shown: a panel controller that shows them.
  bool PanelsShown() const;
  // The frame handed over: swapped on OpenGL, else to the work space.
  void HandOver();
  void ToWorkSpace();
  void StreetNames();
  void DrawPanels();
  void TimerWork(unsigned tick);
  void NotifyListeners(int what);

  // Owned; tests may swap the layers for their own.
  cListenerContainer m_listeners;
  VxRouteSteering* m_steering = nullptr;
  VxOnRoadPosition* m_onRoad = nullptr;
  std::recursive_mutex m_exchangeMutex;
  VxAppExchange* m_exchange = nullptr;
  VxDrawCar* m_car = nullptr;
  VxDrawRouteStd* m_route = nullptr;
  VXMarkersStore* m_markersStore = nullptr;
  VxDrawMarkers* m_markers = nullptr;
  VxDrawWarnObj* m_warnings = nullptr;
  VxDrawTrack* m_track = nullptr;
  VxDrawDinPoi* m_dinPoi = nullptr;
  VxDrawDinTextPoi* m_dinTextPoi = nullptr;
  VxDrawAdvDinPoi* m_advDinPoi = nullptr;
  VxDrawMon* m_monitoring = nullptr;
  jRouteSet* m_routeSet = nullptr;
  IVXPanelController* m_panelController = nullptr;
  IVXPanelDrawer* m_panelDrawer = nullptr;
  TrafficLaneProc* m_laneProc = nullptr;
  TrLaneSrcRoute* m_laneSource = nullptr;
  VxRoads* m_roads = nullptr;
  IVxOglPieces* m_oglPieces = nullptr;  // of m_roads unless a test set its own

  // What the road and route enumerator reads of the view.
  VxProjection* RoadsProjection() override { return &m_projection; }
  VX_VIEW_SETTINGS* RoadsViewSettings() override { return &m_settings; }
  cFilter* RoadsMetricFilter() override { return GetMetricFilter(); }
  int RoadsDrawPrior(unsigned roadClass) override { return GetDrawPrior(roadClass); }
  double RoadsMippedYCoeff() override { return m_mippedYCoeff; }
  CRouteManager* RoadsRouteManager() override { return m_routeManager; }
  VxMapCatalog* RoadsMapCatalog() override;

 private:
  // The OpenGL roads and route (ogl_roads.cpp).
  struct OglStyle;
  struct OglPass;
  OglPass oglPass(int tilted, int hlsType, uint32_t dayShadow) const;
  int oglStyle(unsigned roadClass, unsigned flags, int useDirection, OglStyle* style);
  uint32_t oglColour(const OglPass& pass, int adjust, int road, const OglStyle& style, double speed) const;
  void drawOglPiece(const OglPass& pass, const VX_OGL_PIECE& piece, const OglStyle& style, uint32_t colour1,
                    uint32_t colour2, float shift);
  void drawOglRoadPass(const OglPass& pass, bool main, int adjust, int jams, int noJams, int shiftOn);
  void drawOglDirectLine(unsigned count, FLT_POINT* points);

  // Forwards the host's input to the view.
  class Input : public IVxNaviViewInput {
   public:
    explicit Input(VxNaviView* view) : m_view(view) {}
    void SetInterrupt(bool on) override { m_view->SetInterrupt(on ? 1 : 0); }
    void KeyDown(int action, unsigned key) override { m_view->KeyDown(action, key); }
    void KeyUp(int action, unsigned key) override { m_view->KeyUp(action, key); }
    void LButtonDown(int x, int y) override { m_view->LButtonDown(x, y); }
    void LButtonUp(int x, int y) override { m_view->LButtonUp(x, y); }
    void MouseMove(int x, int y) override { m_view->MouseMove(x, y); }
    void GestureStart() override { m_view->GestureStart(); }
    void GestureChange(int x, int y, double f, double a) override { m_view->GestureChange(x, y, f, a); }
    void GestureStop() override { m_view->GestureStop(); }
    void Render(int detail, int flag, unsigned scale) override {
      m_view->Render(VX_DRAW_DETAILES(detail), flag, scale);
    }
    void SetProcState(int state) override { m_view->SetProcState(state ? VX_PROC_INACTIVE : VX_PROC_ACTIVE); }

   private:
    VxNaviView* m_view;
  };

  void readNaviTunables();
  void deleteManagers();

  IVxNaviJams* m_jamManager = nullptr;
  CRouteManager* m_routeManager = nullptr;
  VX_PROC_STATE_TYPE m_procState = VX_PROC_ACTIVE;
  int m_minimizeSeconds = 0;
  int m_redrawRequest = 0;
  int m_framePending = 1;
  int m_autoFollow = 1;
  vxchar m_curStreet[256] = {};
  vxchar m_nextStreet[256] = {};
  double m_extra = 0.0;  // stored and handed back with the settings
  double m_workingResFactor = 0.0;
  unsigned m_criticalHdop = 10;
  unsigned m_maxScaleZRoads = 100000;
  unsigned m_maxIdleMs = 3000;
  unsigned m_maxNoGpsIdleMs = 20000;
  unsigned m_maxScaleNoSpeedOnRoute = 250000;
  Input m_input{this};
};

// Held by a search dialog while it uses the view: the camera is saved and
// set north up and flat, and the view is in search mode until it goes.
class VxSearchView {
 public:
  explicit VxSearchView(VxNaviView* view);
  ~VxSearchView();
  VxSearchView(const VxSearchView&) = delete;
  VxSearchView& operator=(const VxSearchView&) = delete;
  // Replaces the given parts of the saved camera.
  void SetCamera(const unsigned* scale, const GEO_POINT* centre, const double* rotation, const double* pitch);
  // Set by the controller's StartAutoCarFollow while the guard lives.
  int m_followAfterSearch = 0;

 private:
  VxNaviView* m_view;
  unsigned m_scale = 0;
  GEO_POINT m_centre{0, 0};
  double m_rotation = 0.0, m_pitch = 0.0;
};
