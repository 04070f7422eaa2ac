// Start-up, shutdown and the screen reset. Every step names the object it
// needs, so shutdown can follow any failure and run twice.
#include "shell/startup/engine_start.h"

#include <new>
#include <string>

#include "controller/android_command.h"
#include "controller/backup/backup_manager.h"
#include "controller/host/host_commands.h"
#include "controller/jobs/popup_window.h"
#include "device/record/dev_record.h"
#include "device/record/screen_texture.h"
#include "device/record/work_space_link.h"
#include "foundation/checksums/secret_store.h"
#include "foundation/memory/memory_boundary.h"
#include "foundation/storage/settings_file.h"
#include "foundation/storage/wide_file.h"
#include "gui/dialogs/dialog.h"
#include "gui/language/lang_manager.h"
#include "gui/language/lang_pack_loader.h"
#include "gui/menus/menu_palette.h"
#include "guidance/detection/make_detection.h"
#include "guidance/lanes/lane_processor.h"
#include "guidance/route_manager/route_manager.h"
#include "guidance/route_set/stored_route_set.h"
#include "guidance/voice/voice_manager.h"
#include "mapdata/catalog/map_catalog.h"
#include "mapview/navi/app_exchange.h"
#include "mapview/navi/navi_neighbours.h"
#include "mapview/workspace/work_space.h"
#include "online/dialogs/download_status_dialog.h"
#include "online/dialogs/event_dialogs.h"
#include "online/dialogs/news_dialogs.h"
#include "online/dialogs/sos_dialog.h"
#include "online/downloads/download_manager.h"
#include "online/protocols/protocol_launcher.h"
#include "online/taxi/taxi_search_dialogs.h"
#include "online/taxi/taxi_user_command.h"
#include "panels/dialogs/hotkeys_dialog.h"
#include "panels/dialogs/route_dialog.h"
#include "panels/dialogs/message_box.h"
#include "platform/command_interface.h"
#include "panels/dialogs/legend_dialog.h"
#include "panels/dialogs/map_atlas_dialog.h"
#include "panels/dialogs/map_info_dialogs.h"
#include "panels/dialogs/coords_dialog.h"
#include "panels/dialogs/point_info_dialog.h"
#include "search_dialogs/actions/actions.h"
#include "search_dialogs/address/address_search_dialog.h"
#include "search_dialogs/poi/poi_category_dialog.h"
#include "search_dialogs/poi/poi_edit_dialog.h"
#include "search_dialogs/poi/poi_search_dialog.h"
#include "search_dialogs/points/point_search_registration.h"
#include "panels/dialogs/message_box.h"
#include "panels/dialogs/tracks_dialog.h"
#include "panels/dialogs/trip_computer_page.h"
#include "panels/map/message_panel.h"
#include "panels/map/panel_registration.h"
#include "platform/device_data.h"
#include "platform/folders.h"
#include "platform/message_handlers.h"
#include "platform/platform_services.h"
#include "platform/system_message.h"
#include "platform/text_translator.h"
#include "platform/touch_filter.h"
#include "routing/graph/graph_services.h"
#include "routing/jams/view_jams.h"
#include "shell/command_stream.h"
#include "shell/host_signals.h"
#include "shell/native_window.h"
#include "shell/paint_handover.h"
#include "shell/screen_buffer.h"
#include "shell/startup/data_folder_check.h"
#include "shell/startup/memory_indicator.h"
#include "shell/startup/startup_parts.h"
#include "shell/startup/text_directives.h"

VxWorkSpace* g_pWorkSpace = nullptr;
VxDocument* g_pVxDoc = nullptr;
VxNaviView* g_pNaviView = nullptr;
cSplashScreen* splash = nullptr;
VXLibSysMessageFilter* g_pVXLibSysMessFilter = nullptr;

namespace {

VxDisplayMetrics g_metrics;
double g_diagonal = 3.5;
// The controller loaded its settings: only then may shutdown save them.
bool g_settingsLoaded = false;

// The work space's listener slot for the screen buffer.
class ScreenBufferListener : public VxViewPortListener {
 public:
  void OnViewPortAltered(void* viewport) override { g_screenBuffer.ViewPortChanged(viewport); }
} g_screenListener;

template <class T>
void DeleteAndClear(T*& object) {
  delete object;
  object = nullptr;
}

void OnScreenSize(const tagSystemMsg& msg) {
  UpdateScreenSize(static_cast<int>(msg.p1), static_cast<int>(msg.p2));
}

// The common record then draws in software until OpenGL ES is opened again.
void OnCloseOpenGl(const tagSystemMsg&) {
  if (g_pCommonDevRecord && g_pCommonDevRecord->GetOpenGL().IsInitialized()) g_pCommonDevRecord->GetOpenGL().Close();
  if (void* window = GetNativeWindow()) ReleaseNativeWindow(window);
  SetNativeWindow(nullptr);
}

void OnObtainedData(const tagSystemMsg& msg) {
  HandleObtainedData(static_cast<int>(msg.p2), reinterpret_cast<void*>(msg.p1));
}

void OnObtainedString(const tagSystemMsg& msg) {
  HandleObtainedDataString(reinterpret_cast<const vxchar*>(msg.p1));
}

void ToNaviView(int size, void* data) {
  if (g_pNaviView) g_pNaviView->HandleObtainedData(size, data);
}

void ResetHook(int width, int) { LibResetByScreenSize(width); }

// "settings.ini", or the values of "default.ini" when that cannot be read.
// The shared settings are pointed back at "settings.ini" after the defaults
// are read (a failed read keeps them), so the next save writes the user's
// file and never the defaults file; and the defaults are read only once, so
// what start-up wrote meanwhile is kept.
bool g_defaultsRead = false;

TSettingsRegistry OpenSettings() {
  TSettingsRegistry settings(u"settings.ini");
  if (settings.Open(u"") || g_defaultsRead) return settings;
  g_defaultsRead = true;
  TSettingsRegistry defaults(u"default.ini");
  return TSettingsRegistry(u"settings.ini");
}

int SaveRoutePoints(VxNaviView* view) { return view->GetRouteSet().Save(); }

void RegisterReceivers() {
  VxMainController()->SetRoutePointSaver(SaveRoutePoints);
  VxRegisterFrameSink();
  VxRegisterScreenTexture();
  VxSetDevNativeWindow(GetNativeWindow, [] { SetNativeWindow(nullptr); });
  LIB_SetSystemMessageReceiver(SCREEN_SIZE, OnScreenSize);
  LIB_SetSystemMessageReceiver(CLOSE_OPENGL, OnCloseOpenGl);
  LIB_SetSystemMessageReceiver(OBTAIN_DATA, OnObtainedData);
  LIB_SetSystemMessageReceiver(OBTAIN_STRING, OnObtainedString);
  VxSetObtainedDataSink(ToNaviView);
  VxSetExchangeCommandSink(AddCommandToStream);
  VxSetSystemKeyboardSink(AddCommandToStream);
  VxSetHostCommandSink(AddCommandToStream);
  VxSetPopupScreenReset(LibResetByScreenSize);
  VxSetScreenResetHook(ResetHook);
  VxSetShutdownHook(LibShutdown);
  VxRegisterMessageBoxes();
  VxRegisterLegendDialog();
  VxRegisterPoiCatDialog();
  VxRegisterPoiEditDialog();
  VxRegisterPointActions();
  VxRegisterAddressSearch();
  VxRegisterPoiSearchDialog();
  VxRegisterPointSearchDialogs();
  VxRegisterMapInfoDialogs();
  VxRegisterCoordsDialog();
  VxRegisterInfoDialog();
  VxRegisterMapAtlasDialog();
  VxRegisterTracksDialog();
  VxRegisterTripCompPage();
  VxRegisterHotkeysDlg();
  VxRegisterRouteDlg();
  VxRegisterDialogs();
  VxSetTextTranslator([](vxchar* buffer, unsigned size, const vxchar* text) {
    GetLangManager()->GetString(buffer, size, text);
  });
}

// Failure path 1: the line, the exit message, shutdown.
int FailAndShutDown(const char* text) {
  if (g_pWorkSpace) g_pWorkSpace->TraceTimeS("%s", text);
  LibExitProgramMessage();
  LibShutdown();
  return 0;
}

void ReadFirstSettings(CVxCommand& controller) {
  TSettingsRegistry settings = OpenSettings();
  controller.SetLogin(settings.ReadString(u"subset_login", u"").c_str());
  VXString password = VxUnprotectSecret(settings.ReadString(u"subset_password", u"").c_str());
  controller.SetPassword(password.c_str());
  password.assign(password.size(), u'\0');
  const int threshold = settings.ReadInt(u"MemoryIndicatorInMB", 0);
  VX_SetMemIndicatorMB(static_cast<unsigned>(threshold));
  settings.WriteInt(u"MemoryIndicatorInMB", threshold);
}

struct Folders {
  vxchar resources[VX_PATH_UNITS], documents[VX_PATH_UNITS], maps[VX_PATH_UNITS];
  vxchar writeMaps[VX_PATH_UNITS], logs[VX_PATH_UNITS];
};

void BuildFolders(Folders& f) {
  AddResourceFolder(f.resources, u"/");
  AddDocumentsFolder(f.documents, u"/");
  GetDefaultMapsDir(f.maps);
  AddWriteMapsFolder(f.writeMaps, u"/");
  AddLogFolder(f.logs, u"/");
}

// Steps up to the splash screen: work space, records, system buffer,
// dialogs, touch filter. 0 when start-up has ended.
int MakeDevices(int width, int height, const Folders& f, CVxCommand& controller) {
  VxStartupParts& parts = VxGetStartupParts();
  const unsigned w = static_cast<unsigned>(width), h = static_cast<unsigned>(height);
  g_pWorkSpace = new VxWorkSpace();
  g_pWorkSpace->m_appHandle = static_cast<uint32_t>(GetAppProc());
  if (!parts.InitWorkSpace(g_pWorkSpace, f.resources, f.documents, f.logs, w, h, g_diagonal)) {
    const std::string line = "Cannot initialize work space (data folder '" + VxPathToSystem(f.documents) + "')";
    return FailAndShutDown(line.c_str());
  }
  VxSetWorkSpaceServices(g_pWorkSpace);
  VxMainController()->SetWorkSpace(g_pWorkSpace);
  g_pWorkSpace->AddListener(&g_screenListener);
  g_pMapDevRecord = new VxDevRecord();
  g_pCommonDevRecord = new VxDevRecord();
  if (!parts.InitDevRecord(g_pMapDevRecord, g_pWorkSpace, w, h, g_diagonal, 0))
    return FailAndShutDown("Cannot initialize back device recoder");
  if (!parts.InitDevRecord(g_pCommonDevRecord, g_pWorkSpace, w, h, g_diagonal, 1))
    return FailAndShutDown("Cannot initialize buff device recoder");
  VxResetSystemBuffer(width, height);
  controller.SetLanguage(OpenSettings().ReadInt(u"language_id", 0x7275));
  VXDialog::m_flib = g_pWorkSpace->GetFontLibrary();
  VXDialog::back_vp = g_pMapDevRecord->GetViewport();
  VXDialog::SetBuffViewPort(g_pCommonDevRecord->GetViewport());
  if (!g_pVXLibSysMessFilter) g_pVXLibSysMessFilter = new VXLibSysMessageFilter();
  LIB_AddSysMessageHandler(g_pVXLibSysMessFilter);
  return 1;
}

// The document and the view on both records. 0 when start-up has ended.
int MakeView(const Folders& f, const double factors[3], CVxCommand& controller) {
  VxStartupParts& parts = VxGetStartupParts();
  g_pVxDoc = parts.MakeDocument();
  VxMainController()->SetDocument(g_pVxDoc);
  vxchar documents[VX_PATH_UNITS];
  AddDocumentsFolder(documents, u"/");
  const VXString maps = OpenSettings().ReadString(u"subset_mapsdir", f.maps);
  int changed = 0;
  if (g_pVxDoc->Initialize(g_pWorkSpace, maps.c_str(), f.writeMaps, &changed) == -1)
    return FailAndShutDown("Cannot initialize maps document");
  controller.SetAtlasChanged(changed != 0);
  g_pNaviView = parts.MakeNaviView(g_pWorkSpace);
  VxMainController()->SetNaviView(g_pNaviView);
  g_pNaviView->SetDocument(g_pVxDoc);
  g_pNaviView->SetDisplayFactors(factors[0], factors[1], factors[2]);
  g_pNaviView->SetCommonOutputDevice(g_pCommonDevRecord);
  if (!g_pNaviView->SetMapOutputDevice(g_pMapDevRecord)) {
    g_pWorkSpace->TraceTimeS("%s", "Incorrect map output device");
    return 0;
  }
  unsigned w = 0, h = 0;
  g_pCommonDevRecord->GetSize(&w, &h);
  const tagRECT rect{0, 0, static_cast<int32_t>(w), static_cast<int32_t>(h)};
  g_pNaviView->SetViewRect(&rect, 1);
  g_pNaviView->GetRouteSet().SetFolder(documents);
  g_pNaviView->Initialize();
  if (VxMapCatalog* catalog = g_pVxDoc->GetCatalog()) {
    catalog->SetResources(g_pWorkSpace->GetResources());
    catalog->InitEnvironment();
    // Resetting the map memory drops the menus' cached pages too.
    catalog->AddNotifier(VXM_GetMenuCacheResetNotifier());
  }
  controller.InitMapCatalogNotifier();
  VxSetNaviViewInput(g_pNaviView->GetInput());
  return 1;
}

void SendAudioCommands(CVxCommand& controller) {
  AddCommandToStream("Orientation-User");
  char audio[32];
  std::snprintf(audio, sizeof audio, "AudioStream%d", controller.GetAudioStream() + 1);
  AddCommandToStream(audio);
}

// From the hot keys to the controller's own start. 0 when start-up has ended.
int LoadSubsystems(CVxCommand& controller) {
  VxStartupParts& parts = VxGetStartupParts();
  initMessageBox(u"Loading settings...");
  controller.LoadVXHotKeys();
  if (controller.GetHotKeyCount() > 0) controller.OpenHWKeysInput();
  initMessageBox(u"Loading graphics...");
  if (!parts.InitFSearch()) {
    LibShutdown();
    return 0;
  }
  initMessageBox(u"Initialising dialogs...");
  vxchar voices[VX_PATH_UNITS];
  AddVoiceFolder(voices, u"/");
  g_pWorkSpace->InitPackageManager(voices);
  g_pWorkSpace->InitVoiceManager(voices);
  controller.InitRoutePresses();
  controller.LoadSettings();
  g_settingsLoaded = true;
  parts.InitStartupDialog();
  g_pNaviView->InitPanelController(nullptr);
  controller.UpdateNavPanelType();
  initMessageBox(u"Initialising processes...");
  controller.SetNeedDrawMap(false);
  SendAudioCommands(controller);
  g_pWorkSpace->InitPaging(parts.PagingIdentity(), 10);
  initMessageBox(u"Initialising protocols...");
  controller.Initialize();
  initMessageBox(u"Loading atlas...");
  initMessageBox(u"Loading menu...");
  return 1;
}

// The controller counts a splash on screen as a page it must not cover.
void DropSplash() {
  DeleteAndClear(splash);
  VxMainController()->SetSplashOnScreen(false);
}

void FinishStart(CVxCommand& controller) {
  DropSplash();
  controller.SetFirstRun(false);
  g_pNaviView->GetRouteSet().Load();
  if (controller.GetAutoStartGPS()) {
    controller.SetGPS(true);
    g_pNaviView->CarFollow(1);
  }
  controller.SetProgramLoaded(true);
  const int started = g_pNaviView->GetAppExchange()->Start();
  if (controller.GetStartMenu()) {
    controller.SetNeedDrawMap(true);
    if (!started) controller.CommandMenu(nullptr, u"mainscreens");
  }
  if (!GetExitMainLoop()) {
    g_pNaviView->RouteSetterAltered();
    g_pNaviView->Render(VX_DRAW_FULL, 1, 0xFFFFFFFFu);
    controller.UpLoadMapsIfMapFolderIsEmpty();
    controller.CheckRouteCardUpdate();
  }
  AddCommandToStream("InitFinished");
  controller.SetNeedDrawMap(true);
}

int StartUp(int width, int height, const double factors[3]) {
  RegisterReceivers();
  // The road-graph cache builds its graphs through routing.
  VxRegisterRouterGraphs();
  // The navigation view makes routing's jam manager, guidance's route-point
  // set over the stored routes and guidance's route manager.
  VxRegisterViewJams();
  VxRegisterStoredRouteSet();
  // A route manager maker registered before start-up (a host's probe) stays.
  if (!VxGetNaviManagerFactories().routes) VxRegisterRouteManager();
  // The work space's voice manager speaks the language pack's language on
  // the host's command stream.
  VxRegisterVoicePacks({[](unsigned language) { return GetLangManager()->GetLangSName(language); },
                        AddCommandToStream});
  // The work space's hazard detection warns of cameras, signs and road events.
  VxRegisterDetection();
  // The navigation panel shows the lanes of the route's next crossings.
  VxRegisterLanes();
  // The menus reach the on-map panels' shared state, and the view makes the
  // real panel controller with its drawer (a maker a host's probe
  // registered before start-up stays).
  VxRegisterMapPanels();
  if (!VxGetNaviManagerFactories().panels) VxRegisterPanelController();
  // The work space's server protocols run in the launcher its main manager
  // ticks, and write "History.txt".
  VxRegisterOnlineProtocols();
  // The commands and settings the controller does not own are the taxi's.
  VxRegisterTaxiCommands();
  VxRegisterTaxiSearchDialogs();
  // The work space's backup manager keeps the user's data on the server.
  VxRegisterBackupManager();
  // The news, SOS and road-event dialogs the controller's commands open.
  VxRegisterNewsDialogs();
  VxRegisterSosDialogs();
  VxRegisterEventDialogs();
  // The work space's resource manager downloads maps; the status dialog
  // shows the downloads.
  VxRegisterDownloadManager();
  VxRegisterDownloadStatusDialog();
  CVxCommand& controller = *GetCommandProcessor();
  ReadFirstSettings(controller);
  Folders folders;
  BuildFolders(folders);
  VxCheckDataFolderWritable(folders.documents);
  if (!MakeDevices(width, height, folders, controller)) return 0;
  splash = VxGetStartupParts().MakeSplash(nullptr, g_pWorkSpace->GetFontLibrary());
  VxMainController()->SetSplashOnScreen(true);
  splash->SetDlgSize(width, height, false);
  splash->SetFullScreen(true);
  splash->OnInitDialog();
  initMessageBox(u"Loading context...");
  controller.Set3D(true);
  controller.SetShowDPOI(0xFFFF);
  controller.SetPagingActive(true);
  if (!MakeView(folders, factors, controller)) return 0;
  if (!LoadSubsystems(controller)) return 0;
  FinishStart(controller);
  return 1;
}

void DeleteViewAndDocuments() {
  CMainCommand& controller = *VxMainController();
  controller.SetNaviView(nullptr);
  controller.SetDocument(nullptr);
  controller.SetWorkSpace(nullptr);
  VxSetNaviViewInput(nullptr);
  if (VxMapCatalog* catalog = g_pVxDoc ? g_pVxDoc->GetCatalog() : nullptr)
    catalog->RemoveNotifier(VXM_GetMenuCacheResetNotifier());
  DeleteAndClear(g_pNaviView);
  DeleteAndClear(g_pVxDoc);
  if (g_pWorkSpace) VxSetWorkSpaceServices(nullptr);
  DeleteAndClear(g_pWorkSpace);
}

}  // namespace

VxDisplayMetrics& VxGetDisplayMetrics() { return g_metrics; }

void InstallPackage(const char*) {}

int initMessageBox(const vxchar* text) {
  if (!splash) return 0;
  splash->AddPercent(11);
  splash->SetText(text);
  splash->Show();
  splash->Paint();
  return 1;
}

// Running out of memory anywhere in start-up ends it as a failure would.
int LibInitializeOnly(int width, int height, double diagonal, double factor1, double factor2,
                      double factor3) {
  g_diagonal = diagonal;
  const double factors[3] = {factor1, factor2, factor3};
  try {
    return StartUp(width, height, factors);
  } catch (...) {
    VxRethrowUnlessNoMemory();
    return FailAndShutDown("Cannot initialize work space");
  }
}

int LibInitialize(int width, int height, double diagonal, double factor1, double factor2,
                  double factor3) {
  const int started = LibInitializeOnly(width, height, diagonal, factor1, factor2, factor3);
  if (started == 1 && !GetExitMainLoop()) WaitSystemMessages(nullptr, LibMainHandler, false);
  LibShutdown();
  return started;
}

void LibShutdown() {
  CVxCommand& controller = *GetCommandProcessor();
  // The forced save also stores the route points and the map state. A
  // document that never opened its catalog has no atlas to save.
  if (g_settingsLoaded)
    controller.SaveSettings(true);
  else if (g_pVxDoc)
    g_pVxDoc->SaveState();
  g_settingsLoaded = false;
  const bool started = g_pWorkSpace != nullptr;
  DeleteViewAndDocuments();
  if (started && controller.GetHotKeyCount() > 0) controller.CloseHWKeysInput();
  VxStartupParts& parts = VxGetStartupParts();
  parts.FinitStartupDialog();
  parts.FinitFSearch();
  parts.LangPackZipClose();
  DropSplash();
  if (g_pVXLibSysMessFilter) LIB_RemoveSysMessageHandler(g_pVXLibSysMessFilter);
  DeleteAndClear(g_pVXLibSysMessFilter);
  VxFreeSystemBuffer();
  VXDialog::m_flib = nullptr;
  VXDialog::back_vp = nullptr;
  VXDialog::SetBuffViewPort(nullptr);
  DeleteAndClear(g_pMapDevRecord);
  DeleteAndClear(g_pCommonDevRecord);
  VXCloseAllThreads();
  VXFinitSignals();
  if (void* window = GetNativeWindow()) ReleaseNativeWindow(window);
  SetNativeWindow(nullptr);
}

namespace {
// Both records on the new size and the view on them; false after tracing
// the first failure. A record that fails keeps its old viewport; when the
// common one fails, the map record, already on the new size, is put back on
// the old one, so the two still match and the dialogs see its viewport.
bool ReinitDevices(unsigned w, unsigned h) {
  VxStartupParts& parts = VxGetStartupParts();
  unsigned oldW = 0, oldH = 0;
  g_pMapDevRecord->GetSize(&oldW, &oldH);
  if (!parts.InitDevRecord(g_pMapDevRecord, g_pWorkSpace, w, h, g_diagonal, 0)) {
    g_pWorkSpace->TraceTimeS("%s", "Cannot initialize back device recoder");
    return false;
  }
  if (!parts.InitDevRecord(g_pCommonDevRecord, g_pWorkSpace, w, h, g_diagonal, 1)) {
    g_pWorkSpace->TraceTimeS("%s", "Cannot initialize buff device recoder");
    parts.InitDevRecord(g_pMapDevRecord, g_pWorkSpace, oldW, oldH, g_diagonal, 0);
    VXDialog::back_vp = g_pMapDevRecord->GetViewport();
    return false;
  }
  if (!g_pNaviView) return true;
  g_pNaviView->SetCommonOutputDevice(g_pCommonDevRecord);
  if (!g_pNaviView->SetMapOutputDevice(g_pMapDevRecord)) {
    g_pWorkSpace->TraceTimeS("%s", "Incorrect map output device");
    return false;
  }
  return true;
}
}  // namespace

// The new size takes its own scale folder and layouts document: the pack is
// loaded again and the menus laid out anew before the panels follow.
void LibResetByScreenSize(int) {
  if (!g_pWorkSpace || !g_pMapDevRecord || !g_pCommonDevRecord) return;
  CVxCommand& controller = *GetCommandProcessor();
  const bool needDraw = controller.GetNeedDrawMap();
  controller.SetNeedDrawMap(false);
  const int width = LibGetScreenWidth(), height = LibGetScreenHeight();
  if (!ReinitDevices(static_cast<unsigned>(width), static_cast<unsigned>(height))) {
    controller.SetNeedDrawMap(needDraw);
    return;
  }
  SetDeviceData(width, height, nullptr, nullptr, nullptr);
  VxResetSystemBuffer(width, height);
  VXDialog::back_vp = g_pMapDevRecord->GetViewport();
  VXDialog::SetBuffViewPort(g_pCommonDevRecord->GetViewport());
  ReloadLanguagePacks();
  VXM_InitLayoutsMap();
  if (g_pNaviView) g_pNaviView->ReInitPanel();
  controller.SetNeedDrawMap(needDraw);
  if (g_pNaviView) g_pNaviView->Render(VX_DRAW_FULL, 0, 0xFFFFFFFFu);
}
