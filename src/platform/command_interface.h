// The controller as the lower layers see it: class CVxCommand with the whole
// operation table, each operation with its default body, and the registered
// instance. Platform layer; the controller layer overrides the operations
// and registers its object at start-up, tests register their own.
#pragma once

#include <cstdint>
#include <map>

#include "foundation/memory/memory_manager.h"
#include "foundation/geometry/geo_types.h"
#include "foundation/storage/settings_list.h"
#include "foundation/text/wide_string.h"
#include "foundation/vx_types.h"
#include "platform/server_identity.h"

class VXProcessManager;
class IAbstractSocketFactory;
class IAbstractProtocolHistory;
class CTrackProc;
class VxMapCatalog;
class VxProjection;
class VxResources;
class jRouteSet;
class VXMarkersStore;
class VXPagingClient;
class VxDictionary;
class VxArraySquareEvent;
class IVXPanelController;
class cRoutePresColors;
class VXAddrSearchData;
class VXPOISearchData;
struct VIEWPORT;
struct BMP;
struct VXRoutePoint;
// An advertising code the map shows and the change index of its
// information (0xFFFFFFFF: none yet); 8 bytes in a request's array.
struct VXMS_ADV_DIN_POI_CODE {
  uint32_t code;
  uint32_t changeIndex;
};

// The menu status icons: five (image name, changed) pairs.
struct CVXMenuDispParams {
  struct Image {
    VXString name;
    bool changed = true;
  };
  Image jams, gps, routeType, battery, gsm;
  // Every name emptied and every flag set, as after construction.
  void Reset();
};

class CVxCommand : public CSrvProtSourceOfUserData {
 public:
  // One hot-key binding: two free texts kept with it and the command it runs.
  struct VXHotKey {
    VXString first;
    VXString second;
    VXString command;
  };
  // The on-screen keyboard state of city-then-street entry.
  struct VKeyboardStateStruct {
    bool active = true;
    bool fastFind = false;
    VXString wildcard;
    VXString text;
    int page = 0;
    int selected = -1;
    int selectedSecond = -1;
  };

  CVxCommand();
  ~CVxCommand() override;

  // --- life cycle, user data, last map click, socket factory ---
  CSrvProtUserData* GetUserData() override;
  virtual int OnPlayWave(const vxchar* /*sound*/) { return 0; }
  virtual void Initialize();
  virtual void Finalize();
  virtual void SetGeoClick(jFL point) { m_geoClick = point; }
  virtual jFL GetGeoClick() { return m_geoClick; }
  virtual IAbstractProtocolHistory* GetDefaultProtocolHistory() { return nullptr; }
  virtual IAbstractSocketFactory* GetAbstractSocketFactory();

  // --- settings accessors with their toggles ---
  virtual void SetGPS(bool) {}
  virtual bool GetGPS() { return false; }
  virtual void OnGPS() { SetGPS(!GetGPS()); }
  virtual void SetTrack(bool) {}
  virtual bool GetTrack() { return false; }
  virtual void SetParking(bool) {}
  virtual bool GetParking() { return false; }
  virtual void OnParking() { SetParking(!GetParking()); }
  virtual const vxchar* GetPanelType() { return m_panelType.c_str(); }
  virtual void SetPanelType(const vxchar* name) { m_panelType = name ? name : u""; }
  virtual void SetNight(bool) {}
  virtual bool GetNight() { return false; }
  virtual void OnNight() { SetNight(!GetNight()); }
  virtual void Set3D(bool) {}
  virtual bool Get3D() { return false; }
  // Copies the user's maps folder into buffer (at least 256 units), or the
  // platform's default maps folder while none is stored, and returns it.
  virtual vxchar* GetMapsDir(vxchar* buffer);
  virtual void SetMapsDir(const vxchar* path);
  virtual void OverviewAll() {}
  virtual void StepBack() {}
  virtual void SetOrient2North(bool) {}
  virtual bool GetOrient2North() { return false; }
  virtual void OnOrient2North() { SetOrient2North(true); }
  virtual void OnShowBottomPanel();
  virtual void SetAutoZoom(bool) {}
  virtual bool GetAutoZoom() { return false; }
  virtual void OnAutoZoom() { SetAutoZoom(!GetAutoZoom()); }
  virtual void SetAutoPersp(bool) {}
  virtual bool GetAutoPersp() { return false; }
  virtual void OnAutoPersp() { SetAutoPersp(!GetAutoPersp()); }
  virtual void SetFullScreen(bool) {}
  virtual bool GetFullScreen() { return false; }
  virtual void SetJamsApplyed(bool) {}
  virtual bool GetJamsApplyed() { return false; }
  virtual void OnJamsApplyed() { SetJamsApplyed(!GetJamsApplyed()); }
  virtual int GetShowPopupWindow() { return 0; }
  virtual void SetShowPopupWindow(int /*mode*/) {}
  virtual void DisplayPopupWindow() {}
  virtual void PaintPopupWindow(VIEWPORT*, tagRECT) {}
  // The program's manager of periodic jobs; the controller names it.
  virtual VXProcessManager* GetProcessManager() { return nullptr; }
  virtual void SetConfirmJam(bool on) { m_confirmJam = on; }
  virtual bool GetConfirmJam() { return m_confirmJam; }
  virtual void OnConfirmJam() { SetConfirmJam(!GetConfirmJam()); }
  virtual int GetJamIndicator() { return 0; }
  virtual double GetMapUpdateTime() { return m_mapUpdateTime; }
  virtual void SetMapUpdateTime(double time) { m_mapUpdateTime = time; }
  virtual void SetDrawScheme(bool) {}
  virtual bool GetDrawScheme() { return false; }
  virtual void OnDrawScheme() { SetDrawScheme(!GetDrawScheme()); }
  virtual void SetRestartGPS(bool) {}
  virtual bool GetRestartGPS() { return true; }
  virtual void OnRestartGPS() { SetRestartGPS(!GetRestartGPS()); }
  virtual void SetRotateMap(bool) {}
  virtual bool GetRotateMap() { return false; }
  virtual void OnRotateMap() { SetRotateMap(!GetRotateMap()); }
  virtual void SetUseBth(bool) {}
  virtual bool GetUseBth() { return false; }
  virtual void SetPauseGPS(bool) {}
  virtual int GetPauseGPS() { return 0; }
  virtual void SetSysIcon(bool) {}
  virtual bool GetSysIcon() { return false; }
  virtual void SetAutoStartGPS(bool) {}
  virtual bool GetAutoStartGPS() { return false; }
  virtual void OnAutoStartGPS() { SetAutoStartGPS(!GetAutoStartGPS()); }
  virtual void SetShowSpeed(bool) {}
  virtual bool GetShowSpeed() { return true; }
  virtual void OnShowSpeed() { SetShowSpeed(!GetShowSpeed()); }
  virtual void SetShowDateTime(bool on) { m_showDateTime = on; }
  virtual bool GetShowDateTime() { return m_showDateTime; }
  virtual void OnShowDateTime() { SetShowDateTime(!GetShowDateTime()); }
  virtual void SetReceiveUpd(bool) {}
  virtual bool GetReceiveUpd() { return false; }
  virtual void OnReceiveUpd() { SetReceiveUpd(!GetReceiveUpd()); }
  virtual void SetHoldInternet(bool) {}
  virtual bool GetHoldInternet() { return false; }
  virtual void OnHoldInternet() { SetHoldInternet(!GetHoldInternet()); }
  virtual void SetWarnNewRoute(bool) {}
  virtual bool GetWarnNewRoute() { return true; }
  virtual void OnWarnNewRoute() { SetWarnNewRoute(!GetWarnNewRoute()); }
  virtual void SetWarnInet(bool) {}
  virtual bool GetWarnInet() { return false; }
  virtual void OnWarnInet() { SetWarnInet(!GetWarnInet()); }
  virtual void SetTextHoriz(bool) {}
  virtual bool GetTextHoriz() { return false; }
  virtual void OnTextHoriz() { SetTextHoriz(!GetTextHoriz()); }
  virtual bool IsMinimized() { return false; }
  virtual void SetTextLarge(bool) {}
  virtual bool GetTextLarge() { return false; }
  virtual void OnTextLarge() { SetTextLarge(!GetTextLarge()); }
  virtual VXString GetInputKeyboardType() { return m_keyboardType; }
  // The controller also makes it the UI contexts' keyboard type.
  virtual void SetInputKeyboardType(const VXString& type) { m_keyboardType = type; }
  virtual void SetDirectInputKeyboardType(const VXString& type) { m_keyboardType = type; }
  virtual void SetSmoothDrag(bool) {}
  virtual bool GetSmoothDrag() { return false; }
  virtual void OnSmoothDrag() { SetSmoothDrag(!GetSmoothDrag()); }
  virtual void SetNoChangeTitle(bool) {}
  virtual bool GetNoChangeTitle() { return false; }
  virtual void OnNoChangeTitle() { SetNoChangeTitle(!GetNoChangeTitle()); }
  virtual void SetStartMenu(int) {}
  virtual int GetStartMenu() { return 0; }
  virtual void OnStartMenu() { SetStartMenu(GetStartMenu() == 0 ? 1 : 0); }
  virtual bool GetDrawUIPanning() { return false; }
  virtual void SetDrawUIPanning(bool) {}
  virtual bool GetShowMinimizedIcons() { return m_showMinimizedIcons; }
  virtual void SetShowMinimizedIcons(bool on) { m_showMinimizedIcons = on; }
  virtual void SetUsingLimitsUpd(bool) {}
  virtual bool GetUsingLimitsUpd() { return false; }
  virtual void OnUsingLimitsUpd() { SetUsingLimitsUpd(!GetUsingLimitsUpd()); }
  virtual void SetSyncGps(bool) {}
  virtual bool GetSyncGps() { return false; }
  virtual void OnSyncGps() { SetSyncGps(!GetSyncGps()); }
  virtual void SetGPSSyncInMin(int) {}
  virtual int GetGPSSyncInMin() { return 0; }
  virtual void SetIgnoreSpeed(bool) {}
  virtual bool GetIgnoreSpeed() { return false; }
  virtual void OnIgnoreSpeed() { SetIgnoreSpeed(!GetIgnoreSpeed()); }
  virtual void SetIgnoreNoTurn(bool) {}
  virtual bool GetIgnoreNoTurn() { return false; }
  virtual void OnIgnoreNoTurn() { SetIgnoreNoTurn(!GetIgnoreNoTurn()); }
  virtual void SetIgnoreOneWay(bool) {}
  virtual bool GetIgnoreOneWay() { return false; }
  virtual void OnIgnoreOneWay() { SetIgnoreOneWay(!GetIgnoreOneWay()); }
  virtual void SetOffRoad(bool) {}
  virtual bool GetOffRoad() { return false; }
  virtual void OnOffRoad() { SetOffRoad(!GetOffRoad()); }
  virtual void SetSelectChart2Find(bool on);
  virtual bool GetSelectChart2Find();
  virtual void OnSelectChart2Find() { SetSelectChart2Find(!GetSelectChart2Find()); }

  // --- route type, login, buttons, scale, language, audio, warnings ... ---
  // 4 off-road; 0..3 by the ignore-speed, -no-turn, -one-way flags; -1 else.
  virtual int GetRouteType();
  virtual void SetRouteType(int type);
  virtual void SetLogin(const vxchar*) {}
  virtual VXString GetLogin() { return VXString(); }
  virtual void SetPassword(const vxchar*) {}
  virtual VXString GetPassword() { return VXString(); }
  // The big-buttons flag word; 0x40 hides the bottom buttons automatically.
  virtual void SetBigButtons(int) {}
  virtual int GetBigButtons() { return 0; }
  virtual void SetScale(double) {}
  virtual double GetScale() { return 10000.0; }
  virtual void SetJamsView(int) {}
  virtual int GetJamsView() { return 1; }
  virtual void SetLanguage(int /*language*/) {}
  // The identifier of the user's interface language.
  virtual unsigned GetLanguage() { return 0; }
  virtual void SetAudioStream(int stream) { m_audioStream = stream; }
  virtual int GetAudioStream() { return m_audioStream; }
  virtual void SetScaleView(int view) { m_scaleView = view; }
  virtual int GetScaleView() { return m_scaleView; }
  virtual void SetRas(const vxchar*) {}
  virtual VXString GetRas() { return VXString(); }
  virtual int GetAvailableRas(vx_vector<VXString>&) { return 0; }
  virtual void SetPerspAngle(double) {}
  virtual double GetPerspAngle() { return 76.0; }
  virtual void SetCOMPort(int) {}
  virtual int GetCOMPort() { return 0; }
  virtual void SetCOMSpeed(int) {}
  virtual int GetCOMSpeed() { return 0; }
  virtual void SetPanelView(int) {}
  // 2 selects the inverted palette.
  virtual int GetPanelView() { return 1; }
  virtual void SetRouteRecalc(int) {}
  virtual int GetRouteRecalc() { return 0; }
  virtual void SetWarnApproach(int) {}
  virtual int GetWarnApproach() { return 500; }
  virtual void SetSpeedWarn(int warn) { m_speedWarn = warn; }
  virtual int GetSpeedWarn() { return m_speedWarn; }
  virtual void SetWarnTurn(int) {}
  virtual int GetWarnTurn() { return 1; }
  virtual bool GetWaitFlag() { return m_wait; }
  virtual void SetWaitFlag(bool wait) { m_wait = wait; }
  virtual void SetAutozoomType(int) {}
  virtual int GetAutozoomType() { return 0; }
  virtual void SetCmMode(int) {}
  virtual int GetCmMode() { return 0; }
  virtual void SetIap(int) {}
  virtual int GetIap() { return 0; }
  virtual void SetMapTextSize(int) {}
  virtual int GetMapTextSize() { return 0; }
  virtual bool GetNeedDrawMap();
  virtual void SetNeedDrawMap(bool need);
  virtual bool GetPlaySounds() { return true; }
  virtual void SetPlaySounds(bool /*play*/) {}
  virtual int GetMapShiftDetails() { return m_mapShiftDetails; }
  virtual void SetMapShiftDetails(int details) { m_mapShiftDetails = details; }
  virtual bool GetPlayTick() { return m_playTick; }
  virtual void SetPlayTick(bool on) { m_playTick = on; }
  virtual void PlayTickWave();
  virtual void Vibrate() {}
  virtual void PlayWave(const vxchar* /*sound*/, bool /*wait*/) {}
  virtual bool GetPlayVibroTick() { return m_vibroTick; }
  virtual void SetPlayVibroTick(bool on) { m_vibroTick = on; }
  virtual void SetInterfaceView(int view);
  virtual int GetInterfaceView();
  virtual bool GetBottomBtnsHidden() { return m_bottomHidden; }
  virtual void SetBottomBtnsHidden(bool hidden) { m_bottomHidden = hidden; }
  virtual void SetPerspMode(int) {}
  virtual int GetPerspMode() { return 0; }
  virtual bool GetHardwareAcceleration() { return false; }
  virtual void SetHardwareAcceleration(bool) {}
  virtual int GetDrawRouteMode() { return 0; }
  virtual void SetDrawRouteMode(int) {}
  virtual void SetDraw3DObjects(int) {}
  virtual int GetDraw3DObjects() { return 0; }
  virtual void SetWarnPOI(VXSetingsList*) {}
  virtual int GetWarnPOI(VXSetingsList*) { return 0; }
  virtual void SetWarnRadars(bool, bool) {}
  virtual bool GetWarnRadars(bool) { return false; }
  virtual void SetWarnRoadSigns(bool, bool) {}
  virtual bool GetWarnRoadSigns(bool) { return false; }
  // The paging client whose monitored objects the map shows; null without one.
  virtual VXPagingClient* GetPager() { return nullptr; }
  virtual void SetLayers(int) {}
  virtual void SetShowRadars(bool) {}
  virtual bool GetShowRadars() { return false; }
  virtual void SetShowOneWay(bool) {}
  virtual bool GetShowOneWay() { return false; }
  virtual void SetShowRoadSigns(bool) {}
  virtual bool GetShowRoadSigns() { return false; }
  virtual void SetShowTraffic(int) {}
  virtual int GetShowTraffic() { return 0; }

  // --- route points from coordinates, history, command dispatch, menus ---
  // Coordinates are radians, latitude first; false when the point was not
  // taken.
  virtual bool OnSetStart(double, double) { return false; }
  virtual bool OnSetFinish(double, double) { return false; }
  virtual bool OnSetRoutePoint(double, double) { return false; }
  virtual int OnSaveBookmarks() { return 0; }
  virtual void OnForward() {}
  virtual void OnBackward() {}
  virtual void SetPanelOffset(const tagRECT&) {}
  virtual VXString GetDinPoiFileName(int) { return VXString(); }
  // Runs a named command: 1 when it is finished, 0 when the caller goes on
  // with the follow-up written into followUp (when one was). A name of no
  // command of the table goes to ProcessExtCommand and gives 1.
  virtual int ProcessCommand(void* parent, const vxchar* name, VXString* followUp);
  virtual int ProcessExtCommand(void*, const vxchar*, VXString*) { return 0; }
  virtual int ProcessHotkey(unsigned) { return 0; }
  // 1 when the user agreed to delete the via points.
  virtual int OnAskDeleteStopovers();
  // Kinds 3, 4 and 6 make the first point the start, finish or a via point.
  virtual void ProcessSearch(int kind, jFL point, jFL second, const vxchar* text, bool, bool);
  virtual int CommandMenu(void* /*parent*/, const vxchar* /*name*/) { return 0; }
  virtual bool IsInCommandMenu() { return m_inCommandMenu; }
  virtual void SetExitprogram() { m_exitProgram = true; }
  virtual bool IsExitProgram() { return m_exitProgram; }
  virtual void OnMenuExit() {}
  virtual bool IsSystemKeyboardEnabled() { return false; }

  // --- settings tree and message boxes ---
  virtual bool ProcessVXSettings(VXSetingsList&, bool) { return true; }
  virtual bool ProcessVXSetting(VXSetting&) { return false; }
  virtual int GetBestLanguage() { return 0; }
  virtual bool InitVXSettings(VXSetingsList&, bool) { return true; }
  virtual bool InitAdditionalSettings(VXSetingsList&) { return true; }
  virtual bool ProcessAdditionalSettings(VXSetingsList&) { return true; }
  virtual bool InitExtSettings(VXSetingsList&, bool) { return true; }
  virtual bool ProcessExtSetting(VXSetting&) { return false; }
  virtual void StartProcessVXSettings() {}
  virtual void StopProcessVXSettings() {}
  virtual int VXMessageBox(void* parent, int flags, const vxchar* text, const vxchar* extra, int first,
                           const vxchar* t1, const vxchar* t2, const vxchar* t3, int second);
  virtual int VXNotifyMessageBox(void* parent, int kind, const vxchar* text);
  virtual int ScreenMessageBox(const vxchar*) { return 0; }

  // --- dialog entries, route actions, zoom and tilt, defaults, first run ---
  virtual int OnFileOpen(void* parent, VXString* followUp);
  virtual int OnRouteList(void*, VXString*) { return 0; }
  virtual int OnSaveRoute(void*) { return 0; }
  virtual int OnShowRoute() { return HasRoute() ? 1 : 0; }
  // False when there was no route point to drop.
  virtual bool OnDropRoute() { return false; }
  virtual void OnRouteChanged() {}
  virtual int OnRouteEdit(void*) { return 0; }
  virtual void OnDropFound() { HideAllMarkers(); }
  virtual void OnDelStopover() {}
  virtual void OnJamAhead() {}
  virtual int OnRouteLegend(void*, bool, VXString*) { return 0; }
  virtual void OnSlideShow() {}
  virtual int OnMapInfo(void*, bool) { return 0; }
  virtual int OnTripComp(void* parent);
  virtual int OnSetCoords(void* parent);
  virtual int OnTrackList(void* parent, VXString* followUp);
  virtual int OnPlaybackTrack(void*) { return 0; }
  virtual void OnZoomIn() {}
  virtual void OnZoomOut() {}
  virtual bool CanZoomIn() { return true; }
  virtual bool CanZoomOut() { return true; }
  virtual void OnZoomIn_MD() {}
  virtual void OnZoomOut_MD() {}
  virtual void OnZoomIn_simple() {}
  virtual void OnZoomOut_simple() {}
  virtual void OnZoomSpeedIn() {}
  virtual void OnZoomSpeedOut() {}
  virtual bool IsSimulatorGPS() { return false; }
  virtual void OnInclineIn() {}
  virtual void OnInclineOut() {}
  virtual bool CanInclineIn() { return true; }
  virtual bool CanInclineOut() { return true; }
  virtual void OnMFButton() {}
  virtual void OnSbrButton() {}
  virtual void OnJunctionViewClose() {}
  virtual int OnRsInfo(void*) { return 0; }
  virtual int OnLoadMap(const vxchar*) { return 0; }
  // The reset to default settings; the settings store makes it real.
  virtual int OnDefault(bool /*ask*/) { return 0; }
  virtual void CleanUp() {}
  virtual void FirstRun() { OnDefault(false); }

  // --- dynamic events, map catalogue, paging, backup, messaging, web, SMS ---
  virtual void SetRoute(const vx_vector<jFL>&) {}
  virtual void SetDinEvents(int, const vx_vector<jFL>&) {}
  virtual void SetDinEvents(int, unsigned char*, unsigned, unsigned, bool) {}
  virtual void SetDinEvents(unsigned char*, unsigned, unsigned char*, unsigned) {}
  virtual void SetDinTextEvents(int, unsigned char*, unsigned, unsigned, bool) {}
  virtual void SetDinTextEvents(unsigned char*, unsigned, unsigned char*, unsigned, unsigned) {}
  virtual int GetDinTextPoiStamps(VxArraySquareEvent&) { return 0; }
  // The user's own text at a point (degrees), shown at once on the
  // navigation view's text POI layer.
  virtual void AddDinTextPoi(unsigned /*type*/, double /*lat*/, double /*lon*/, const vxchar* /*text*/) {}
  virtual void SetAdvDinEvents(unsigned char*, unsigned, unsigned char*, unsigned) {}
  virtual void SetAdvDinEventsInfo(int, unsigned, const vxchar*, const vxchar*, unsigned,
                                   unsigned char*, unsigned, unsigned char*, unsigned, int*, int*,
                                   int*) {}
  virtual void SetAdvDinEventsInfo(int, unsigned char*, unsigned, unsigned) {}
  virtual bool GetAdvDinEventCodes(const VXMS_ADV_DIN_POI_CODE**, unsigned&) { return false; }
  virtual void ReinitDinPOI() {}
  virtual void UpdateMap() {}
  // The car position (degrees) and speed the view holds; false while the
  // view has no car location, as without a view.
  virtual bool GetLastCarData(double& /*latitude*/, double& /*longitude*/, double& /*speed*/) {
    return false;
  }
  virtual int GetServerMapCatalog(int, bool, const vx_vector<unsigned>&) { return 0; }
  virtual int OnDownloadStatus(void* parent, VXString* followUp);
  virtual int RepalceMap(const vxchar*) { return 0; }
  // The map folder is scanned again from scratch.
  virtual int OnDeleteMaps(void* parent);
  virtual void SetShowDPOI(int) {}
  virtual int GetShowDPOI() { return 0; }
  virtual void SetWarnDPOI(int) {}
  virtual int GetWarnDPOI() { return 0; }
  virtual void SetPagingActive(bool) {}
  virtual bool IsPagingActive() { return false; }
  virtual void OnAlarm() {}
  virtual void OnDinEvent(int /*kind*/) {}
  virtual void OnDinTextEvent(void*, int) {}
  virtual int GetData(vx_vector<VXRoutePoint>&, double&, double&, unsigned&, double&, vxchar*) {
    return 0;
  }
  virtual int OnMessageHystory(void* parent, const vxchar* name, bool outgoing, VXString* followUp);
  virtual int ProcessBinaryData(const vxchar*, const vxchar*, const void*, unsigned) { return 0; }
  virtual int BackupData(const vxchar*) { return 0; }
  virtual int RestoreData(const vxchar*) { return 0; }
  virtual int OnEditUsers(void* parent, VXString* followUp);
  virtual int OnSetStatus(void*) { return 0; }
  virtual int OnSendMessageGroup(void*, const vxchar*, VXString*) { return 0; }
  virtual int OnSendOperatorMessage(void*, VXString*) { return 0; }
  virtual int OnSendCustomEvent(void*, VXString*) { return 0; }
  virtual int GetMsgShowTime() { return 20; }
  virtual void SetMsgShowTime(int) {}
  // The trip computer: started as a job of GetProcessManager() (every 100 ms,
  // from the current tick, with the counters of "roadcomp.dat"), and saved
  // there. The map view registers the computer they work on
  // (VxSetRoadCompHooks); without it they do nothing.
  virtual void InitRoadComp();
  virtual void InitDayNightSwitcher() {}
  virtual void CloseRoadComp();
  virtual void StopProgramDialog() {}
  virtual int OnShowWebView(bool, int, int, int, int) { return 0; }
  virtual int SetWebViewURL(const vxchar*) { return 0; }
  virtual int SetWebViewPage(const vxchar*) { return 0; }
  // The service's web pages (news subscription) lie under this address.
  virtual VXString GetServiceWebAddress() { return VXString(u"http://www.vxnavi.net/"); }
  virtual int OnSendSMS() { return 0; }
  virtual int OnSendSms(const vxchar*, const vxchar*) { return 0; }
  virtual int OnSendMessage(void*, const vxchar*, bool, VXString*) { return 0; }
  virtual int ListSMS(bool, bool) { return 0; }

  // --- host actions, exit, demo and replay, progress, power, info, boxes ---
  virtual void OnHelp() {}
  virtual void OnInetRadio() {}
  virtual void OnSpeechRecognize() {}
  virtual void OnMinimize() {}
  virtual int OnProgramExit(bool) { return 0; }
  virtual int OnProgramExit_MD() { return 0; }
  virtual void OnScreenShot() {}
  virtual void OnGetUpdate() { SetJamsApplyed(true); }
  virtual int OnMonitoringSetup() { return 0; }
  virtual int SetHardwareKeys(void* parent);
  virtual void sayErrorUpdate() {}
  virtual bool lockInternet(bool, char) { return true; }
  virtual void* GetMainWnd() { return nullptr; }
  virtual void StartDemo() {}
  virtual void StopDemo() {}
  // The screen kept lit (the host's command); nothing here.
  virtual void SetBackLight(bool) {}
  virtual void StartRouteReplay() {}
  virtual void StopRouteReplay() {}
  virtual void StartTrackReplay(const vxchar*) {}
  virtual void SetProgressBarPercent(int percent) { m_progressPercent = percent; }
  virtual int GetProgressBarPercent() { return m_progressPercent; }
  virtual void SetVolume(int) {}
  virtual bool GetVolume(int&) { return false; }
  virtual void SetPowerState(int /*level*/, bool /*charging*/) {}
  virtual bool GetPowerState(int& /*level*/, bool& /*charging*/) { return false; }
  // The battery icon 1..6 of the panels.
  virtual int GetPowerState();
  virtual void SetPhoneLineState(int /*level*/) {}
  virtual bool GetPhoneLineState(int& /*level*/) { return false; }
  // The phone-line icon 0..4 of the panels.
  virtual int GetPhoneLineState();
  virtual void OnStartRoute();
  virtual void OnFinishRoute();
  virtual void OnPointRoute();
  // False when no route point lies under the cross.
  virtual bool OnDelPointRoute() { return false; }
  virtual void OnBookmark() {}
  virtual int InfoMenu();
  virtual int Say(const vxchar* text, unsigned flags);
  virtual int Say(const vxchar* text, unsigned flags, const vxchar* t1, const vxchar* t2,
                  const vxchar* t3, const vxchar* t4);
  virtual bool IsPhotoJunctions() { return false; }
  virtual void SetPhotoJunctions(bool) {}
  virtual int GetAutoScale() { return 0; }
  virtual void SetAutoScale(int) {}
  virtual int ShowWebView(char*) { return 0; }
  virtual int StartSearchSpecific() { return 0; }
  virtual int GetOverviewMapFilePathAndName(VXString& path, VXString& name);
  virtual int GetDict4Poi(VxDictionary**, const vxchar*) { return 0; }
  virtual void AddNotificationFromServer(const vxchar*) {}
  virtual void NoMoreNotificationsFromServer() {}
  virtual void ReFillBackViewPortByCtx(int, int) {}
  virtual void ReInitAllBySize(int, int) {}
  // A touch handed to the map view: true when it was taken.
  virtual bool StylusDown(int, int) { return false; }
  virtual bool StylusUp(int, int) { return false; }
  virtual bool StylusMove(int, int) { return false; }
  virtual bool IsStylusDown() { return false; }
  virtual void ShowWWW(const vxchar*) {}
  virtual void PhoneCall(const vxchar*) {}

  // --- hot keys, menu display, keyboard state, search state, viewports ---
  // "HotKeys.dat" in the documents folder (platform/hot_keys.h): false when
  // it cannot be written (the old file stays) or read (no bindings then).
  virtual bool SaveVXHotKeys();
  virtual bool LoadVXHotKeys();
  // Non-zero when the key was a hot key and was handled.
  virtual int ExecuteHotKey(unsigned /*key*/) { return 0; }
  // The number of hot keys defined; the hardware keys are taken only then.
  virtual int GetHotKeyCount() { return static_cast<int>(m_hotKeys.size()); }
  // The bindings by key code, for the hot-keys dialog and the key chain.
  std::map<unsigned, VXHotKey>& GetHotKeys() { return m_hotKeys; }
  virtual void OpenHWKeysInput() {}
  virtual void CloseHWKeysInput() {}
  // Refreshes the panels' status icons from the route type, GPS, jams,
  // battery and phone line; every icon is marked changed.
  virtual void SetVXMenuDispParams();
  virtual VKeyboardStateStruct GetVKBDStateCity4Street() { return m_keyboardState; }
  virtual void SetVKBDStateCity4Street(VKeyboardStateStruct state) { m_keyboardState = state; }
  // The search states; the controller keeps them, the base has none.
  virtual VXAddrSearchData* GetAddrSearchData() { return nullptr; }
  virtual void SetAddrSearchData(const VXAddrSearchData*) {}
  virtual VXPOISearchData* GetPOISearchData() { return nullptr; }
  virtual void SetPOISearchData(const VXPOISearchData*) {}
  virtual VXPOISearchData* GetBookmarksSearchData() { return nullptr; }
  virtual void SetBookmarksSearchData(const VXPOISearchData*) {}
  // (100.0, 100.0), which no real point has, until one is set.
  virtual jFL* GetCoordsSearchData();
  virtual void SetCoordsSearchData(const jFL* point);
  virtual int getTrafficEdge(int*, bool) { return 0; }
  virtual void clearTrafficEdge(bool, int) {}
  virtual int loadAtlas(int, const vxchar* const*, bool) { return 0; }
  virtual VIEWPORT* GetDefaultViewport() { return nullptr; }
  virtual VIEWPORT* GetCurViewport() { return nullptr; }
  virtual void ClearCustomPoi() {}
  virtual int addCustomPoi(int, double, double, BMP*, const vxchar*) { return 0; }
  virtual bool geo2win(double, double, int*, int*) { return false; }
  virtual bool win2geo(int, int, double*, double*) { return false; }
  virtual bool slope2plain(int, int, int*, int*) { return false; }
  virtual bool plain2slope(int, int, int*, int*) { return false; }

  // --- track, following, catalogues, atlas items, window, guidance, markers ---
  virtual CTrackProc* GetTrackProc() { return nullptr; }
  virtual bool IsFollow() { return false; }
  virtual void SetFollow(bool) {}
  virtual bool IsRunning() { return false; }
  virtual bool centerGeoPoint(double, double) { return false; }
  virtual int centerGeoFrame(jFL, jFL) { return 0; }
  virtual VxMapCatalog* GetVxMapCatalog() { return nullptr; }
  virtual VxProjection* GetVxProjection() { return nullptr; }
  virtual VxResources* GetVxResources() { return nullptr; }
  virtual jRouteSet* GetVxRouteSet() { return nullptr; }
  virtual VXMarkersStore* GetMarkersHistory() { return nullptr; }
  virtual void* GetRoadPicsContainer() { return nullptr; }
  virtual int FindAtlasMap2Point(double, double) { return 0; }
  virtual void* GetAtlasItemByTitle(const vxchar*) { return nullptr; }
  virtual void* GetAtlasItemByNum(int) { return nullptr; }
  virtual void* GetAtlasItemActive() { return nullptr; }
  virtual int GetAtlasItemNum() { return 0; }
  virtual int GetChartTitle(vxchar*, void*) { return 0; }
  virtual void GetWinBorder(int*, int*, int*, int*) {}
  virtual void SetMapWinRect(const tagRECT*) {}
  virtual void SetWindowSize(int, int) {}
  virtual bool IsGuideRoute() { return false; }
  virtual bool HasRoute() { return false; }
  virtual int GetGPCount() { return 0; }
  virtual int GetGLCount() { return 0; }
  virtual double GetScreenQuality() { return 0.0; }
  virtual double GetPerspectiveHeight() { return 1.0; }
  virtual double GetRotationAngle() { return 0.0; }
  virtual double GetLastHDOP() { return -2.0; }
  // 2 without a fix at all, 1 with a weak one, 0 with a fix or a simulator.
  virtual int IsNoFix() { return 0; }
  virtual int GetJamState() { return 0; }
  virtual void DrawAllMarkers(VIEWPORT*) {}
  virtual void HideAllMarkers() {}
  virtual bool AddMarker(double, double, const vxchar*) { return false; }
  virtual void AddMarkerHistory(double, double, const vxchar*, const vxchar*) {}
  virtual void ResetMenuMememory(bool /*all*/) {}
  virtual void ResetChartMemory() {}
  virtual cRoutePresColors* GetRoutePresColors() { return nullptr; }
  virtual int GetMapCtlgMapNdxByTitle(const vxchar*) { return -1; }
  virtual int GetMapCtlgMapNdxByFName(const vxchar*) { return -1; }
  virtual bool GetNearestAddress(double, double, unsigned, VXString&) { return false; }

  // --- screen centre, panel type, settings, maps, redraw, timer, zoom, jams ---
  virtual bool GetScreenCenterGeoPoint(GEO_POINT&) { return false; }
  virtual bool GetCurScale(unsigned&) { return false; }
  // The controller chooses the navigation panel; the base has none.
  virtual void UpdateNavPanelType() {}
  // Saves the settings and the other subsystems' state.
  virtual void SaveSettings(bool /*flush*/) { m_settingsChanged = false; }
  virtual void LoadSettings() {}
  virtual void UpLoadMapsIfMapFolderIsEmpty() {}
  virtual void CheckRouteCardUpdate() {}
  virtual double CalcLenMetersByScreen(int, int, int, int) { return 0.0; }
  virtual void RedrawAll(bool) {}
  virtual void SetDrawDetalizatoin(int) {}
  virtual int GetDrawDetalizatoin() { return 0; }
  virtual void SetScreenResolutionInInches(double) {}
  virtual double GetScreenResolutionInInches() { return 3.5; }
  virtual vx_vector<VXString>* GetVoicePackList() { return nullptr; }
  virtual void SetCurVoicePackName(const vxchar*) {}
  virtual VXString GetCurVoicePackName() { return VXString(); }
  virtual void OnTimer() {}
  virtual void OnNoActiveButtons() {}
  virtual void StopZooming() {}
  virtual void SetKeepMenuPanelOnScreen(bool) {}
  virtual void HideMenuPanelOnScreen() {}
  virtual bool GetChartUpdInfo(unsigned, unsigned&, unsigned&) { return false; }
  // The GPS receiver could not be opened.
  virtual void SetSayUnable2COMopen(bool /*failed*/) {}
  virtual bool IsComScanning() { return false; }
  virtual void SetViewTraffSignZones(int) {}
  virtual int GetViewTraffSignZones() { return 0; }
  virtual void SetViewCarZone(bool) {}
  virtual bool GetViewCarZone() { return false; }
  virtual void SetViewWarnPanel(int) {}
  virtual int GetViewWarnPanel() { return 0; }
  virtual void SetCodirDetectAngle(int) {}
  virtual int GetCodirDetectAngle() { return 45; }
  virtual void SetRouteDetectionDist(int) {}
  virtual int GetRouteDetectionDist() { return 0; }
  // Shows a language-pack message such as "@mess_exit"; null stores none.
  virtual void SetScreenMessage(const vxchar* text) { m_screenMessage = text ? text : u""; }
  // The message, or null while there is none.
  virtual const vxchar* GetScreenMessage();
  virtual void SetAtlasChanged(bool changed) { m_atlasChanged = changed; }
  virtual bool IsAtlasChanged() { return m_atlasChanged; }
  virtual void InitRoutePresses() {}
  virtual void SaveLastCarPos() {}
  virtual void StartAutoCarFollow(unsigned) {}
  virtual void OnJamSendByUser(bool) {}
  virtual void OnJamSuspicion() {}
  virtual void OnExternalQMenu() {}
  virtual void OnFullScreenMode() {}
  virtual void SetSettingsChanged(bool changed) { m_settingsChanged = changed; }

  // --- route options, load state, settings list, identity, modal dialog ---
  virtual bool GetUseTollRoads() { return false; }
  virtual void SetUseTollRoads(bool) {}
  virtual bool GetUseInnerPassages() { return false; }
  virtual void SetUseInnerPassages(bool) {}
  virtual bool GetUseGroundRoads() { return false; }
  virtual void SetUseGroundRoads(bool) {}
  virtual bool GetUseSideWays() { return false; }
  virtual void SetUseSideWays(bool) {}
  virtual bool GetCalcDetailedRoute() { return false; }
  virtual void SetCalcDetailedRoute(bool) {}
  virtual bool GetCheckTwoWay() { return false; }
  virtual void SetCheckTwoWay(bool) {}
  virtual bool GetAllowUTurn() { return false; }
  virtual void SetAllowUTurn(bool) {}
  virtual bool GetWarnShortDist() { return false; }
  virtual void SetWarnShortDist(bool) {}
  virtual bool GetWarnLongDist() { return false; }
  virtual void SetWarnLongDist(bool) {}
  virtual bool GetWarnLongDistPeriodic() { return false; }
  virtual void SetWarnLongDistPeriodic(bool) {}
  virtual int GetSmoothRoute() { return 0; }
  virtual void SetSmoothRoute(int) {}
  virtual bool GetProgramLoaded() { return m_programLoaded; }
  virtual void SetProgramLoaded(bool loaded) { m_programLoaded = loaded; }
  virtual VXSetListVec& GetSetList() { return m_setList; }
  virtual int OnAppEchange() { return 0; }
  virtual void SetMemoryIndicator(unsigned) {}
  virtual unsigned GetMemoryIndicator() { return 0; }
  virtual void OnProgramUpdate() {}
  virtual int OnContextMore(void*) { return 0; }
  virtual int GetTrLaneVal() { return 0; }
  virtual void SetTrLaneVal(int) {}
  virtual void SetMonNickName(const vxchar*) {}
  virtual VXString GetMonNickName() { return VXString(); }
  virtual void SetHasModalDialog(bool) {}
  virtual VXString GetMyName() { return VXString(); }
  virtual void SetMyName(const vxchar*) {}
  virtual VXString GetMyTelNumber() { return VXString(); }
  virtual void SetMyTelNumber(const vxchar*) {}
  virtual bool HasSMSSupport() { return false; }
  virtual void InitMapCatalogNotifier() {}
  virtual bool GetCarAutoFix() { return true; }
  virtual bool GetJamColorAdjustedByClassRoad() { return false; }
  virtual void SetCarAutoFix(bool) {}
  virtual void SetJamColorAdjustedByClassRoad(bool) {}
  virtual bool IsFullScreen() { return true; }
  virtual int GetViewDpoiTime() { return 0; }
  virtual void SetViewDpoiTime(int) {}

  // --- first run: the stored program version ("programver") ---
  // True when the version text (the stored one for null) is before "7.3.",
  // its numbers compared as numbers; the running program's own version is
  // never a first run.
  bool GetFirstRun(const vxchar* version);
  // True stores "1"; false stores the running program's version text.
  void SetFirstRun(bool firstRun);
  const VXString& GetStoredProgramVersion() const { return m_programVersion; }
  void SetStoredProgramVersion(const vxchar* version) { m_programVersion = version ? version : u""; }

  // Non-virtual state the day/night switcher and the colour schemes read.
  bool GetAutoDayight() const { return m_autoDayNight; }
  void SetAutoDayight(bool on) { m_autoDayNight = on; }
  void SetRouteColorScheme(int scheme) { m_routeColorScheme = scheme; }
  int GetRouteColorScheme() const { return m_routeColorScheme; }
  bool GetSettingsChanged() const { return m_settingsChanged; }

 protected:
  // Guards the application of a settings list against re-entry.
  bool m_settingsProcessing = false;
  // The five status icons' cached names emptied and each marked changed.
  void ResetMenuDispParams() { m_menuDisp.Reset(); }

 private:
  VXString m_keyboardType;
  int m_progressPercent = 0;
  bool m_autoDayNight = false;
  bool m_inCommandMenu = false;
  bool m_playTick = true;
  bool m_vibroTick = true;
  bool m_bottomHidden = false;
  int m_mapShiftDetails = 0;
  int m_routeColorScheme = 0;
  int m_scaleView = 1;
  int m_audioStream = 2;
  VXString m_panelType;
  bool m_exitProgram = false;
  bool m_showMinimizedIcons = false;
  bool m_showDateTime = false;
  bool m_settingsChanged = false;
  bool m_atlasChanged = false;
  bool m_wait = false;
  bool m_confirmJam = true;
  bool m_programLoaded = false;
  int m_speedWarn = 5;
  double m_mapUpdateTime = 0;
  jFL m_geoClick{0, 0};
  std::map<unsigned, VXHotKey> m_hotKeys;
  vxchar m_mapsDir[256] = {};
  VKeyboardStateStruct m_keyboardState;
  VXString m_screenMessage;
  VXSetListVec m_setList;
  CVXMenuDispParams m_menuDisp;
  VXString m_programVersion = u"1";
};

// What InitRoadComp, CloseRoadComp and the command "reset_roadcomp" do with
// the trip computer, which lives in the map view; null clears them.
struct VxRoadCompHooks {
  void (*init)(VXProcessManager* manager);
  int (*close)();
  // Zeroes the trip's distance, time and fuel; totals and prices stay.
  void (*resetTrip)();
};
void VxSetRoadCompHooks(const VxRoadCompHooks* hooks);
void VxResetRoadCompTrip();

// The registered controller, or, when none is registered, a plain
// CVxCommand of the platform (made on the first call, kept to process exit).
CVxCommand* GetCommandProcessor();
// Null returns to the default. The caller keeps ownership.
void VxSetCommandProcessor(CVxCommand* command);

// The registered controller's socket factory and language.
IAbstractSocketFactory* GetSocketFactory();
unsigned GetLanguage();
VXPagingClient* GetPager();
// Monitoring is not part of this program.
void SetMinitoringActive(bool);
bool GetMinitoringActive();
