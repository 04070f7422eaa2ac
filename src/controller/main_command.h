// CMainCommand: this application's controller over the operation table of
// CVxCommand, with its own state, the objects start-up hands it and the
// listener that stops held buttons on every touch. Controller layer.
#pragma once

#include <atomic>
#include <cstdint>

#include "controller/search_data/search_state.h"
#include "mapview/navi/navi_view_notifier.h"
#include "platform/command_interface.h"
#include "platform/route_pres_colors.h"
#include "platform/system_message.h"

class CMainCommand;
class VxWorkSpace;
class VxDocument;
class VxMapCatalog;
class VxResources;
class VxNaviView;
class VXPagingClient;
class TSettingsRegistry;
class CRouteManager;
class CJamManager;
class jRouteSet;
class VXMarkersStore;
class VxProjection;
struct VXRoutePoint;
struct CRouteSettings;
struct VX_VIEW_SETTINGS;

// The route parameters a settings batch collects for the route manager:
// one record for the process, holding the program-start values until a
// batch or a setter writes it. Tests reset it.
CRouteSettings& VxPendingRouteSettings();
void VxResetPendingRouteSettings();

// The help page "program_help" opens unless "settings.ini" names another.
inline constexpr vxchar kBuiltInHelpAddress[] = u"http://www.vxnavi.net/help";
inline constexpr vxchar kBuiltInServiceAddress[] = u"http://www.vxnavi.net/";

// Runs on the posting thread inside the queue's lock: it only tells the
// controller that no button is held any more, and never takes a message.
class VXMCLibSysMessageNotifier : public ILibSysMessageNotifier {
 public:
  explicit VXMCLibSysMessageNotifier(CMainCommand& owner) : m_owner(owner) {}
  bool LIB_ProcessMessage(const tagSystemMsg& msg) override;
  CMainCommand& Owner() const { return m_owner; }

 private:
  CMainCommand& m_owner;
};

// The one listener of the process, made by the first controller; null
// before it and after that controller is gone.
VXMCLibSysMessageNotifier* VxControllerMessageNotifier();

class CMainCommand : public CVxCommand, public VxNaviviewNotifier {
 public:
  CMainCommand();
  ~CMainCommand() override;

  // The long-lived objects start-up makes, handed over as they are made and
  // cleared at shutdown; null while they do not exist.
  void SetWorkSpace(VxWorkSpace* workSpace) { m_workSpace = workSpace; }
  void SetDocument(VxDocument* document) { m_document = document; }
  void SetNaviView(VxNaviView* view) { m_view = view; }
  VxWorkSpace* WorkSpace() const { return m_workSpace; }
  VxDocument* Document() const { return m_document; }
  VxNaviView* NaviView() const { return m_view; }
  // The document's map catalog (the view's without a document of its own),
  // and the work space's resources.
  VxMapCatalog* MapCatalog() const;
  VxResources* Resources() const;
  // The folders a downloaded map may replace a map in.
  vx_vector<VXString> MapFolders() const;

  VXProcessManager* GetProcessManager() override;
  // The navigation view's panel controller; none without a view.
  virtual IVXPanelController* GetActivePanelController();

  // Route points and the route (route_points/). Every change of the points
  // is saved ("routes.dat") and handed to the view, which makes the route;
  // a point that is not a place on the globe is refused and nothing saved.
  bool OnSetStart(double lat, double lon) override;
  bool OnSetFinish(double lat, double lon) override;
  bool OnSetRoutePoint(double lat, double lon) override;
  bool OnDelPointRoute() override;
  void OnDelStopover() override;
  bool OnDropRoute() override;
  int OnShowRoute() override;
  void OnRouteChanged() override;
  bool HasRoute() override;
  bool IsGuideRoute() override;
  int OnRouteList(void* parent, VXString* followUp) override;
  int OnSaveRoute(void* parent) override;
  int OnContextMore(void* parent) override;
  int OnRouteLegend(void* parent, bool current, VXString* followUp) override;
  void OnBookmark() override;
  void StartRouteReplay() override;
  void StopRouteReplay() override;
  void CheckRouteCardUpdate() override;
  jRouteSet* GetVxRouteSet() override;
  // "%s,%s,%s" of the nearest address's texts chosen by parts (1, 2, 4).
  bool GetNearestAddress(double lat, double lon, unsigned parts, VXString& out) override;
  // The route for the paging client: the via points and a last record with
  // the arrival time (the finish, or the start without one); true when it
  // differs from points, which then holds it.
  int GetData(vx_vector<VXRoutePoint>& points, double& lat, double& lon, unsigned& flags, double& value,
              vxchar* text) override;

  // Map view commands (map_view/): zoom and tilt, camera, redraw, markers
  // and the car position, each nothing (false, 0) without a view.
  void OnZoomIn() override;
  void OnZoomOut() override;
  void OnZoomIn_MD() override;
  void OnZoomOut_MD() override;
  bool CanZoomIn() override;
  bool CanZoomOut() override;
  bool CanInclineIn() override;
  bool CanInclineOut() override;
  void OnInclineIn() override;
  void OnInclineOut() override;
  void StopZooming() override;
  // The popup refresh, the held zoom buttons, then the message panel.
  void OnTimer() override;
  // From the touch listener, on the posting thread: clears state only.
  void OnNoActiveButtons() override;
  bool IsZoomContinuous() const { return m_zoomRepeating.load(); }
  void SetScale(double scale) override;
  bool GetCurScale(unsigned& scale) override;
  bool GetScreenCenterGeoPoint(GEO_POINT& point) override;
  bool centerGeoPoint(double lat, double lon) override;
  int centerGeoFrame(jFL a, jFL b) override;
  double GetRotationAngle() override;
  bool GetOrient2North() override;
  void SetOrient2North(bool) override;
  VxProjection* GetVxProjection() override;
  double CalcLenMetersByScreen(int x1, int y1, int x2, int y2) override;
  void StartAutoCarFollow(unsigned grade) override;
  void SetFollow(bool on) override;
  bool IsFollow() override;
  void RedrawAll(bool full) override;
  void ReFillBackViewPortByCtx(int width, int height) override;
  void SetNeedDrawMap(bool need) override;
  void SetKeepMenuPanelOnScreen(bool keep) override;
  void HideMenuPanelOnScreen() override;
  void UpdateNavPanelType() override;
  bool AddMarker(double lat, double lon, const vxchar* name) override;
  void AddMarkerHistory(double lat, double lon, const vxchar* name, const vxchar* text) override;
  void HideAllMarkers() override;
  VXMarkersStore* GetMarkersHistory() override;
  bool GetLastCarData(double& lat, double& lon, double& speed) override;
  void SaveLastCarPos() override;
  double GetLastHDOP() override;
  bool IsSimulatorGPS() override;
  bool IsRunning() override;
  int IsNoFix() override;
  double GetLastCarLat() const { return m_lastCarLat; }
  double GetLastCarLon() const { return m_lastCarLon; }

  // The map catalog and map information (map_catalog/): lookups, the map
  // and jam information dialogs, installing a downloaded map, the
  // catalogue requests, the overview map and freeing memory; each false,
  // -1 or nothing without what it needs.
  VxMapCatalog* GetVxMapCatalog() override;
  VxResources* GetVxResources() override;
  int GetDict4Poi(VxDictionary** out, const vxchar* topic) override;
  int GetMapCtlgMapNdxByTitle(const vxchar* title) override;
  int GetMapCtlgMapNdxByFName(const vxchar* path) override;
  int OnMapInfo(void* parent, bool atClick) override;
  int OnRsInfo(void* parent) override;
  // Seconds since 1970; a date before 1970 or past the 32-bit seconds is 0.
  bool GetChartUpdInfo(unsigned map, unsigned& jamTime, unsigned& updateTime) override;
  int GetJamIndicator() override;
  void OnJamAhead() override;
  // The download map.ext.a.b.upl renamed over map.ext, the old map kept
  // until then; false when the rename failed or the name has no such
  // tail. The atlas is rebuilt whenever the rename was tried.
  int RepalceMap(const vxchar* path) override;
  int GetServerMapCatalog(int kind, bool wait, const vx_vector<unsigned>& ids) override;
  int GetOverviewMapFilePathAndName(VXString& folder, VXString& name) override;
  void UpLoadMapsIfMapFolderIsEmpty() override;
  void ResetChartMemory() override;
  void ResetMenuMememory(bool all) override;
  void InitMapCatalogNotifier() override;

  // Dynamic events (map_view/dynamic_events.cpp): the server's blocks go to
  // the view's dynamic POI, text and advertising layers, the user's reports
  // to the dynamic POI layer; nothing (0) without a view.
  void SetDinEvents(int type, unsigned char* data, unsigned count, unsigned size, bool replace) override;
  void SetDinEvents(unsigned char* heads, unsigned headCount, unsigned char* points, unsigned pointCount) override;
  void SetDinTextEvents(int type, unsigned char* data, unsigned count, unsigned size, bool replace) override;
  void SetDinTextEvents(unsigned char* heads, unsigned headCount, unsigned char* texts, unsigned textCount,
                        unsigned textBytes) override;
  int GetDinTextPoiStamps(VxArraySquareEvent& stamps) override;
  void AddDinTextPoi(unsigned type, double lat, double lon, const vxchar* text) override;
  int GetViewDpoiTime() override;
  void SetViewDpoiTime(int v) override;
  void SetAdvDinEvents(unsigned char* heads, unsigned headCount, unsigned char* points, unsigned pointCount) override;
  // Kind 1 a picture, 4 the attributes; other kinds change nothing.
  void SetAdvDinEventsInfo(int code, unsigned char* data, unsigned size, unsigned kind) override;
  void SetAdvDinEventsInfo(int code, unsigned change, const vxchar* text30, const vxchar* text7, unsigned id,
                           unsigned char* picture, unsigned pictureSize, unsigned char* info, unsigned infoSize,
                           int* a, int* b, int* c) override;
  bool GetAdvDinEventCodes(const VXMS_ADV_DIN_POI_CODE** codes, unsigned& count) override;
  // The user's report at the car: shown at once, sent while updates are
  // received (a simulated drive reports nothing).
  void OnDinEvent(int kind) override;
  void OnDinTextEvent(void* parent, int kind) override;
  // The road-event picture of a kind for this screen; empty for a kind
  // without one.
  VXString GetDinPoiFileName(int kind) override;

  // The user's messages (messages/): the send dialog and the sending with
  // the car's position, the group and operator dialogs, the custom event.
  int OnSendMessage(void* parent, const vxchar* recipient, bool askLogin, VXString* followUp) override;
  int OnSendMessageGroup(void* parent, const vxchar* recipient, VXString* followUp) override;
  int OnSendOperatorMessage(void* parent, VXString* followUp) override;
  int OnSendCustomEvent(void* parent, VXString* followUp) override;
  VXString GetServiceWebAddress() override { return m_serviceAddress; }

  // "showpanel_" and a panel name opens that menu panel (1; 0 for a name
  // holding "_MD"); any other name is the taxi handler's.
  int ProcessExtCommand(void* parent, const vxchar* name, VXString* followUp) override;
  // Opens a menu page by name: the language documents are kept from then
  // on and the map gives back its cached memory before the page is built.
  int CommandMenu(void* parent, const vxchar* name) override;
  // The fixed keys first, then the key's binding: a menu of that name, an
  // extension command, or a named command.
  int ExecuteHotKey(unsigned key) override;
  // 33 zooms in and 34 out, whatever is bound to them; 27 closes a menu
  // panel shown on the map.
  int ProcessHotkey(unsigned key) override;
  // True while the splash screen or a modal dialog is on screen.
  bool IsInCommandMenu() override;
  // Start-up tells the controller while its splash screen exists.
  void SetSplashOnScreen(bool shown) { m_splashOnScreen = shown; }

  // Settings persistence: "settings.ini" read over the current values and
  // applied; saved when changed or forced (a forced save also stores the
  // route points and the map state); factory settings from "default.ini" or
  // the built-in defaults; cached and downloaded files removed.
  void LoadSettings() override;
  void SaveSettings(bool force) override;
  int OnDefault(bool ask) override;
  void CleanUp() override;
  // The work space's paging client; null without one.
  VXPagingClient* GetPager() override;
  // The work space's backup manager (backup/): an upload or a download of a
  // kind, and a stored block that arrived under its name (the first text,
  // its owner, is not used).
  int BackupData(const vxchar* name) override;
  int RestoreData(const vxchar* name) override;
  int ProcessBinaryData(const vxchar* owner, const vxchar* name, const void* data, unsigned size) override;
  // The navigation view lives above this layer: start-up registers how its
  // route points are saved ("routes.dat"); null saves none.
  typedef int (*RoutePointSaver)(VxNaviView* view);
  void SetRoutePointSaver(RoutePointSaver saver) { m_saveRoutePoints = saver; }

  // The type becomes every UI context's keyboard type and the built
  // keyboard windows are dropped before it is stored.
  void SetInputKeyboardType(const VXString& type) override;

  // The settings tree: every item of the main settings in its order, the
  // saved map position, the panel-list and taxi items.
  bool InitVXSettings(VXSetingsList& list, bool defaults) override;
  bool InitAdditionalSettings(VXSetingsList& list) override;
  bool InitExtSettings(VXSetingsList& list, bool defaults) override;
  // Applying a list: the changed items (all of them with all), the route
  // parameters handed to the route manager once at the end; a key nobody
  // knows answers false.
  bool ProcessVXSettings(VXSetingsList& list, bool all) override;
  bool ProcessVXSetting(VXSetting& item) override;
  bool ProcessAdditionalSettings(VXSetingsList& list) override;
  bool ProcessExtSetting(VXSetting& item) override;
  void StartProcessVXSettings() override;
  void StopProcessVXSettings() override;
  // The route presentations (settings/route_presentations.cpp): read from
  // the resources' catalogue, each with its day and night colours.
  void InitRoutePresses() override;
  // The current scheme's colours for the palette; the default scheme is
  // made when there is none.
  cRoutePresColors* GetRoutePresColors() override;
  // The names of the route presentations; none until they are built.
  virtual vx_vector<VXString> GetRoutePresentationNames();

  // The route options: written into the pending record, read from the
  // route manager's current parameters.
  int GetRouteType() override;
  void SetRouteType(int type) override;
  int GetSmoothRoute() override;
  void SetSmoothRoute(int smooth) override;
  int GetRouteRecalc() override;
  void SetRouteRecalc(int metres) override;
  int GetWarnTurn() override;
  void SetWarnTurn(int seconds) override;
  bool GetUsingLimitsUpd() override;
  void SetUsingLimitsUpd(bool on) override;
  bool GetUseInnerPassages() override;
  void SetUseInnerPassages(bool on) override;
  bool GetUseTollRoads() override;
  void SetUseTollRoads(bool on) override;
  bool GetUseGroundRoads() override;
  void SetUseGroundRoads(bool on) override;
  bool GetUseSideWays() override;
  void SetUseSideWays(bool on) override;
  bool GetWarnNewRoute() override;
  void SetWarnNewRoute(bool on) override;
  bool GetWarnInet() override;
  void SetWarnInet(bool on) override;
  bool GetCalcDetailedRoute() override;
  void SetCalcDetailedRoute(bool on) override;
  bool GetCheckTwoWay() override;
  void SetCheckTwoWay(bool on) override;
  bool GetAllowUTurn() override;
  void SetAllowUTurn(bool on) override;
  bool GetWarnShortDist() override;
  void SetWarnShortDist(bool on) override;
  bool GetWarnLongDist() override;
  void SetWarnLongDist(bool on) override;
  bool GetWarnLongDistPeriodic() override;
  void SetWarnLongDistPeriodic(bool on) override;

  // The settings that live in the navigation view; OpenGL ES drawing is
  // the hardware acceleration.
  bool GetHardwareAcceleration() override;
  void SetNight(bool night) override;
  bool GetNight() override;
  void SetDrawRouteMode(int mode) override;
  int GetDrawRouteMode() override;
  void SetAutoScale(int type) override;
  int GetAutoScale() override;
  void SetJamsView(int mode) override;
  int GetJamsView() override;
  void SetMapTextSize(int size) override;
  int GetMapTextSize() override;
  void SetDrawDetalizatoin(int level) override;
  int GetDrawDetalizatoin() override;
  void SetTextHoriz(bool on) override;
  bool GetTextHoriz() override;
  void SetPerspMode(int mask) override;
  int GetPerspMode() override;
  void SetDraw3DObjects(int style) override;
  int GetDraw3DObjects() override;
  void SetShowOneWay(bool on) override;
  bool GetShowOneWay() override;
  void SetViewTraffSignZones(int zones) override;
  int GetViewTraffSignZones() override;
  void SetViewCarZone(bool on) override;
  bool GetViewCarZone() override;
  void SetViewWarnPanel(int panel) override;
  int GetViewWarnPanel() override;
  void SetScreenResolutionInInches(double inches) override;
  double GetScreenResolutionInInches() override;
  void SetRotateMap(bool on) override;
  bool GetRotateMap() override;
  void SetCarAutoFix(bool on) override;
  bool GetCarAutoFix() override;
  void SetJamColorAdjustedByClassRoad(bool on) override;
  bool GetJamColorAdjustedByClassRoad() override;
  void SetMemoryIndicator(unsigned megabytes) override;
  unsigned GetMemoryIndicator() override;

  // The POI layers of road signs and cameras, the detection's settings, the
  // lane signs' detection and the voice manager's sound switch.
  void SetShowRoadSigns(bool on) override;
  bool GetShowRoadSigns() override;
  void SetShowRadars(bool on) override;
  bool GetShowRadars() override;
  void SetWarnRoadSigns(bool on, bool visual) override;
  bool GetWarnRoadSigns(bool visual) override;
  void SetWarnRadars(bool on, bool visual) override;
  bool GetWarnRadars(bool visual) override;
  void SetCodirDetectAngle(int degrees) override;
  int GetCodirDetectAngle() override;
  void SetRouteDetectionDist(int metres) override;
  int GetRouteDetectionDist() override;
  void SetWarnApproach(int metres) override;
  int GetWarnApproach() override;
  void SetWarnDPOI(int mask) override;
  int GetWarnDPOI() override;
  // The POI dictionary's detectable objects as the choices of a list (by
  // acronym, marked while warned of), and back.
  int GetWarnPOI(VXSetingsList* list) override;
  void SetWarnPOI(VXSetingsList* list) override;
  void SetTrLaneVal(int value) override;
  void SetPlaySounds(bool play) override;
  bool GetPlaySounds() override;
  // The voice manager's packs; callers only read the list.
  vx_vector<VXString>* GetVoicePackList() override;
  void SetCurVoicePackName(const vxchar* name) override;
  VXString GetCurVoicePackName() override;

  // The interface language, also written into "settings.ini" at once.
  void SetLanguage(int id) override;
  // The first language of the device's list the pack has, else the
  // current one (English without one).
  int GetBestLanguage() override;
  // The POI category tags with the words of language id.
  void RebuildPoiTags(int id);
  // The trip computer's consumptions (litres per 100 km) and fuel price.
  struct FuelFigures {
    double highway = 0, city = 0, cost = 0;
  };
  FuelFigures GetFuelFigures();
  void SetFuelHighway(double litres);
  void SetFuelCity(double litres);
  void SetFuelCost(double price);

  // Bodies that go through the GUI toolkit.
  int OnAskDeleteStopovers() override;

  // The search states, each made on first use and kept to process exit.
  VXAddrSearchData* GetAddrSearchData() override;
  void SetAddrSearchData(const VXAddrSearchData* data) override;
  VXPOISearchData* GetPOISearchData() override;
  void SetPOISearchData(const VXPOISearchData* data) override;
  VXPOISearchData* GetBookmarksSearchData() override;
  void SetBookmarksSearchData(const VXPOISearchData* data) override;

  // The analysis asks whether the car stands in a jam: with the command
  // menu closed and "confirm jam" and "receive updates" on, the on-map
  // message "MessageBoxSendJam" asks the driver, who hears "sendjaminfo"
  // and answers through "SEND_JAM_MB_OK" or "SEND_JAM_MB_CANCEL";
  // otherwise the answer is no at once.
  void OnJamSuspicion() override;
  // The driver's answer, handed to the view's route manager.
  void OnJamSendByUser(bool yes) override;

  // Host and device commands (host/): each asks the host activity through
  // one text on the command stream.
  void OnOutputDeviceChanged(tagSIZE size) override;
  void OnFullScreenMode() override;
  void OnProgramUpdate() override;
  void OnExternalQMenu() override;
  void Vibrate() override;
  void SetBackLight(bool on) override;
  void OpenHWKeysInput() override;
  void CloseHWKeysInput() override;
  void SetSysIcon(bool on) override;
  void OnMinimize() override;
  void OnSpeechRecognize() override;
  void OnInetRadio() override;
  // Limited to 0..100 and stored before the host hears it.
  void SetVolume(int volume) override;
  // The text in 8-bit form, at most 256 bytes; nothing for none.
  void PhoneCall(const vxchar* number) override;
  void ShowWWW(const vxchar* address) override;
  void OnHelp() override;
  // Through the work space's voice manager; nothing without one.
  void PlayWave(const vxchar* sound, bool wait) override;
  // True while the view fills the full screen the host reported.
  bool IsFullScreen() override;
  // Touches on the map view itself, past the panels.
  bool StylusDown(int x, int y) override;
  bool StylusUp(int x, int y) override;
  bool StylusMove(int x, int y) override;
  // The multi-function button's and the jam panel's neighbours: the
  // junction view closed, jams asked of the server now.
  void OnJunctionViewClose() override;
  void OnGetUpdate() override;
  IAbstractProtocolHistory* GetDefaultProtocolHistory() override;
  // GPS on and off; with no port configured and no fix the COM ports are
  // scanned one step at a time.
  void SetGPS(bool on) override;
  // One step: the next port and speed stored, written and tried (the engine
  // thread waits a second between off and on); otherwise the scan ends on
  // port 0, speed code 3.
  void ScanComPorts(bool resume);
  void WriteCOMSettings2Reg();
  void OnMFButton() override;
  // Exit held past 1500 ms exits without the question.
  int OnProgramExit(bool ask) override;
  int OnProgramExit_MD() override;
  void OnMenuExit() override;
  void sayErrorUpdate() override;
  void StartDemo() override;
  void StartTrackReplay(const vxchar* path) override;
  // "/YYYY-MM-DD_(hh-mm-ss).bmp" in the screenshot folder.
  void OnScreenShot() override;

  // The periodic jobs (jobs/): the base's, then the info shower; the
  // day/night switcher every 10 s.
  void Initialize() override;
  void InitDayNightSwitcher() override;

  // The paging client's statuses in the options dialog ("options"): 1 and
  // every state applied when confirmed, 0 and none when cancelled.
  int OnSetStatus(void* parent) override;

  // The popup window (jobs/popup_window.h): made and painted by the timer,
  // gone with 0; a sound played while minimised shows it.
  void DisplayPopupWindow() override;
  void SetShowPopupWindow(int show) override;
  int OnPlayWave(const vxchar* sound) override;

  // The big-buttons mask of the process (0x95 until settings are applied).
  void SetBigButtons(int mask) override;
  int GetBigButtons() override;
  // The platform's internet connection by name, and the names it offers.
  void SetRas(const vxchar* name) override;
  VXString GetRas() override;
  int GetAvailableRas(vx_vector<VXString>& names) override;
  // The paging client's shown event kinds; 0 without the client.
  void SetShowDPOI(int mask) override;
  int GetShowDPOI() override;
  // The work space's track recorder: recording or not.
  CTrackProc* GetTrackProc() override;
  void SetTrack(bool on) override;
  bool GetTrack() override;
  // The info shower's news are emptied.
  virtual void EmptyInfoShowerNews();

  // Each stores its flag; the view's jam manager then uses jams only while
  // they are both applied and received.
  void SetReceiveUpd(bool on) override;
  void SetJamsApplyed(bool on) override;

  // The state this class holds.
  bool GetReceiveUpd() override { return m_receiveUpd; }
  bool GetDrawUIPanning() override { return m_drawPanning; }
  void SetDrawUIPanning(bool on) override { m_drawPanning = on; }
  bool GetJamsApplyed() override { return m_jamsApplied; }
  void SetPagingActive(bool on) override;
  bool IsPagingActive() override { return m_pagingActive; }
  void SetLogin(const vxchar* login) override { m_login = login ? login : u""; }
  VXString GetLogin() override { return m_login; }
  void SetPassword(const vxchar* password) override;
  VXString GetPassword() override { return m_password; }
  bool GetGPS() override { return m_gpsOn; }
  void SetCOMPort(int port) override { m_comPort = port; }
  int GetCOMPort() override { return m_comPort; }
  void SetCOMSpeed(int speed) override { m_comSpeed = speed; }
  int GetCOMSpeed() override { return m_comSpeed; }
  void SetGPSSyncInMin(int minutes) override { m_gpsSyncMinutes = minutes; }
  int GetGPSSyncInMin() override { return m_gpsSyncMinutes; }
  void SetAutoStartGPS(bool on) override { m_autoStartGps = on; }
  bool GetAutoStartGPS() override { return m_autoStartGps; }
  void SetPauseGPS(bool on) override { m_pauseGps = on; }
  int GetPauseGPS() override { return m_pauseGps ? 1 : 0; }
  void SetSyncGps(bool on) override { m_syncGps = on; }
  bool GetSyncGps() override { return m_syncGps; }
  bool GetVolume(int& volume) override;
  void SetPowerState(int level, bool charging) override;
  // False while the device has given no reading.
  bool GetPowerState(int& level, bool& charging) override;
  int GetPowerState() override { return CVxCommand::GetPowerState(); }
  void SetPhoneLineState(int level) override { m_phoneLevel = level; }
  bool GetPhoneLineState(int& level) override;
  int GetPhoneLineState() override { return CVxCommand::GetPhoneLineState(); }
  void SetUseBth(bool on) override { m_useBluetooth = on; }
  bool GetUseBth() override { return m_useBluetooth; }
  bool GetSysIcon() override { return m_sysIcon; }
  void SetCmMode(int mode) override { m_cmMode = mode; }
  int GetCmMode() override { return m_cmMode; }
  void SetStartMenu(int menu) override { m_startMenu = menu; }
  int GetStartMenu() override { return m_startMenu; }
  unsigned GetLanguage() override { return static_cast<unsigned>(m_language); }
  bool IsComScanning() override { return m_comScanTick != 0; }
  void SetSayUnable2COMopen(bool say) override { m_sayComFailure = say; }
  int GetTrLaneVal() override { return m_trafficLane; }
  void SetHasModalDialog(bool open) override { m_modalDialog = open; }
  void SetMonNickName(const vxchar* name) override { m_monNickName = name ? name : u""; }
  VXString GetMonNickName() override { return m_monNickName; }
  VXString GetMyName() override { return m_myName; }
  void SetMyName(const vxchar* name) override { m_myName = name ? name : u""; }
  VXString GetMyTelNumber() override { return m_myTelNumber; }
  void SetMyTelNumber(const vxchar* number) override { m_myTelNumber = number ? number : u""; }

 private:
  VxWorkSpace* m_workSpace = nullptr;
  VxDocument* m_document = nullptr;
  VxNaviView* m_view = nullptr;
  bool m_splashOnScreen = false;
  RoutePointSaver m_saveRoutePoints = nullptr;

  // "settings.ini" written whole: the list, the search states, the
  // coordinate-search point. False when any part was not written.
  bool WriteSettingsFile();
  int WriteCoordsPoint(TSettingsRegistry& registry);
  void ReadCoordsPoint();
  void ReadWebAddresses();
  void LoadSearchStates();
  void SavePagerFiles();
  void ApplyJamUsage();
  void ApplyPaging();
  CRouteManager* RouteManager() const;
  // The view's jam manager; null without a view or with the least one.
  CJamManager* JamManager() const;
  // The open map under the point (degrees); -1 without one.
  int MapAtPoint(const GEO_POINT& point);
  // The route manager's parameters; false without one.
  bool CurrentRouteSettings(CRouteSettings& out) const;
  template <class Field>
  int RouteOption(Field CRouteSettings::*field, int without);
  template <class Field>
  void SetRouteOption(Field CRouteSettings::*field, int value, bool needsManager);
  VX_VIEW_SETTINGS* ViewSettings() const;
  bool m_perspOverview = true;
  // The route-point set of the view; null without one.
  jRouteSet* RouteSet() const;
  // Saves the set, hands it to the view and redraws.
  bool PointsChanged();
  // One route-data record of a point with the time; see GetData.
  bool GetPointInfo(const vx_vector<VXRoutePoint>& previous, const jFL& point, double time, VXRoutePoint& record);
  bool ZoomDelayOver(std::atomic<uint32_t>& pressTick, bool in);
  void StopContinuousZoom();
  void ZoomClick(bool in);
  bool SetRouteEnd(double lat, double lon, bool finish);

 protected:
  // The application's state, in the order the settings and commands that
  // use it were defined.
  bool m_receiveUpd = false;
  bool m_drawPanning = false;
  bool m_jamsApplied = false;
  bool m_pagingActive = false;
  VXString m_login;
  VXString m_password;
  bool m_gpsOn = false;
  int m_comPort = 1;
  int m_comSpeed = 3;
  int m_gpsSyncMinutes = 180;
  bool m_autoStartGps = false;
  bool m_pauseGps = false;
  bool m_syncGps = true;
  int m_volume = 60;
  int m_batteryLevel = -1;
  bool m_charging = false;
  int m_phoneLevel = -1;
  bool m_useBluetooth = false;
  bool m_sysIcon = false;
  int m_cmMode = 0;
  int m_startMenu = 1;
  int m_language = 1251;
  int m_poiTagsLanguage = -1;  // the language the POI category tags hold, -1 none
  // Written by the touch listener on posting threads too.
  std::atomic<uint32_t> m_zoomInTick{0};
  std::atomic<uint32_t> m_zoomOutTick{0};
  uint32_t m_comScanTick = 0;  // when the scan tried its current port; 0 not scanning
  uint32_t m_exitTick = 0;     // when the exit button went down; 0 not held
  std::atomic<bool> m_zoomRepeating{false};
  bool m_sayComFailure = false;
  double m_lastCarLat = 1000000.0;
  double m_lastCarLon = 1000000.0;
  int m_trafficLane = 1;
  int m_poiTagLanguage = -1;
  bool m_modalDialog = false;
  VXString m_monNickName;
  VXString m_myName;
  VXString m_myTelNumber;
  VXString m_helpAddress = kBuiltInHelpAddress;  // "HelpAddress" of "settings.ini"
  VXString m_serviceAddress = kBuiltInServiceAddress;  // "ServiceAddress" of "settings.ini"
  vx_vector<cRoutePresSettings> m_routePresses;
};
