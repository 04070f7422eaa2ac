// Test-only JNI library beside libtrevalo.so: hands the Java driver a fake
// work space and controller, and read-outs of what reached the engine
// thread. Never part of the product library.
#include <jni.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <cstring>
#include <unistd.h>
#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "controller/android_command.h"
#include "controller/backup/loopback_storage.h"
#include "platform/dialog_runs.h"
#include "device/record/dev_record.h"
#include "foundation/checksums/secret_store.h"
#include "foundation/time/tick_clock.h"
#include "gui/context/ui_context.h"
#include "gui/language/lang_manager.h"
#include "mapdata/catalog/map_catalog.h"
#include "mapdata/document/map_document.h"
#include "mapdata/enumerators/cell_enumerators.h"
#include "mapview/location/location_store.h"
#include "mapview/layers/dynamic/text_poi_layer.h"
#include "mapview/navi/navi_neighbours.h"
#include "mapview/navi/route_steering.h"
#include "mapview/route_links/route_guidance.h"
#include "mapview/view/map_view.h"
#include "native_window_host.h"
#include "panels/map/point_info_proc.h"
#include "online/downloads/download_manager.h"
#include "platform/async_socket.h"
#include "platform/command_interface.h"
#include "platform/system_message.h"
#include "platform/view_services.h"
#include "routing/graph/route_graph_owner.h"
#include "routing/graph/router_graph.h"
#include "routing/index/lane_graph.h"
#include "routing/jams/view_jams.h"
#include "shell/command_stream.h"
#include "shell/native_window.h"
#include "shell/paint_handover.h"
#include "shell/startup/engine_start.h"
#include "shell/startup/startup_parts.h"
#include "host_address_walk.h"
#include "host_poi_search.h"
#include "host_search_page.h"

namespace {
// The work space names its track store apart from the controller's own
// track recorder, whose type differs.
struct WorkSpaceSide : IVxWorkSpaceServices {
  IVxTrackStore* store = nullptr;
  IVxTrackStore* GetTrackProc() override { return store; }
};

struct Fakes : WorkSpaceSide, IVxTrackStore, CVxCommand {
  Fakes() { store = this; }
  std::vector<double> fixes;     // latitudes, engine thread
  std::vector<int> phoneStates;  // engine thread
  VxLocation location{nullptr};  // the work space's own store, as the real one has
  IVxLocationStore* GetLocation() override { return &location; }
  bool AddCoords(double latitude, double, float, int, int) override {
    fixes.push_back(latitude);
    return true;
  }
  void SetPhoneLineState(int state) override { phoneStates.push_back(state); }
} g_fakes;
// Start-up's own frames would race the frames the paint scenario sets.
struct QuietParts : VxStartupParts {
  struct View : VxNaviView {
    using VxNaviView::VxNaviView;
    void Render(VX_DRAW_DETAILES, int, unsigned) override {}
  };
  struct Splash : cSplashScreen {
    using cSplashScreen::cSplashScreen;
    void Paint() override {}
  };
  VxNaviView* MakeNaviView(VxWorkSpace* ws) override { return new View(ws); }
  cSplashScreen* MakeSplash(void* parent, FONT_LIBRARY* fonts) override {
    return new Splash(parent, fonts);
  }
} g_quietParts;

// Each splash frame waits (up to a second) for the host's copy, so the host
// sees the frames in the order start-up draws them.
struct PacedParts : VxStartupParts {
  struct Splash : cSplashScreen {
    using cSplashScreen::cSplashScreen;
    void Paint() override {
      cSplashScreen::Paint();
      for (int i = 0; i < 200 && VxPaintPending(); ++i) usleep(5000);
    }
  };
  cSplashScreen* MakeSplash(void* parent, FONT_LIBRARY* fonts) override {
    return new Splash(parent, fonts);
  }
} g_pacedParts;
// A navigation view looking at Monaco at 1:scale once it has its device.
struct MonacoView : VxNaviView {
  MonacoView(VxWorkSpace* ws, unsigned scale) : VxNaviView(ws), scale(scale) {}
  void SetCommonOutputDevice(VxDevRecord* record) override {
    VxNaviView::SetCommonOutputDevice(record);
    const GEO_POINT monaco{43.7384, 7.4246};
    GetProjection()->SetProjCamera(&scale, &monaco, nullptr, nullptr);
  }
  unsigned scale;
};

// Touches go to the view's drag, and a touch posted on a host thread
// interrupts its animations. The frames of a release are recorded and take
// 2 ms; start-up's own frames are not drawn.
struct GlideParts : VxStartupParts {
  struct View : MonacoView {
    explicit View(VxWorkSpace* ws) : MonacoView(ws, 10000) {}
    void LButtonUp(int x, int y) override {
      details.clear();
      releasing = true;
      const uint32_t start = VXGetTickCount();
      VxNaviView::LButtonUp(x, y);
      glideMs = VXGetTickCount() - start;
      releasing = false;
    }
    void Render(VX_DRAW_DETAILES detail, int updateDevice, unsigned scale) override {
      if (!releasing) return;
      VxNaviView::Render(detail, updateDevice, scale);
      details.push_back(detail);
      usleep(2000);
    }
    std::vector<int> details;
    bool releasing = false;
    uint32_t glideMs = 0;
  };
  VxNaviView* MakeNaviView(VxWorkSpace* ws) override { return view = new View(ws); }
  View* view = nullptr;  // owned by start-up
} g_glideParts;

// The view's frames are its own (drawn on the common device, handed over),
// and each frame's detail level and the cache's state after it are recorded.
struct MapFrameParts : VxStartupParts {
  struct View : MonacoView {
    explicit View(VxWorkSpace* ws) : MonacoView(ws, 6000) {}
    void Render(VX_DRAW_DETAILES detail, int updateDevice, unsigned scale) override {
      VxNaviView::Render(detail, updateDevice, scale);
      frames.push_back(detail * 2 + IsMapImageValid());
    }
    std::vector<int> frames;  // level x 2 + the cache's valid flag
  };
  VxNaviView* MakeNaviView(VxWorkSpace* ws) override { return view = new View(ws); }
  View* view = nullptr;  // owned by start-up
} g_mapFrameParts;

std::vector<uint32_t> g_frame;
std::atomic<int> g_answer{-1};  // written on the engine thread

// The host's text names the language pack: its dialog pages are read, then
// the controller asks its question on the engine thread, inside the loop.
void AskOnEngine(const tagSystemMsg& m) {
  CLangManager* lm = GetLangManager();
  const VXString entry = VXString(reinterpret_cast<const vxchar*>(m.p1)) + u"\\msgbox.xml";
  lm->InitFromXMLFile(entry.c_str(), false);
  lm->InitStringTables(lm->GetContainer(u"menu", u"MessageBoxOk"));
  lm->SetDefaultCP(1033);
  g_answer = VxMainController()->OnAskDeleteStopovers();
}
std::string g_blocks;  // what the block receivers saw, engine thread

void AppendHex(const unsigned char* p, size_t n) {
  static const char kHex[] = "0123456789abcdef";
  for (size_t i = 0; i < n; ++i) g_blocks += {kHex[p[i] >> 4], kHex[p[i] & 15]};
}

// One line per message: code, the plain parameters, then the block's bytes
// (with the terminator the engine added to texts).
void RecordBlock(const tagSystemMsg& m) {
  const bool atP3 = m.code == ADD_USER || m.code == DEVICE_TOKEN;
  const auto* block = reinterpret_cast<const unsigned char*>(atP3 ? m.p3 : m.p1);
  size_t n = 0;
  if (m.code == ADD_USER) n = std::strlen(reinterpret_cast<const char*>(block)) + 1;
  if (m.code == DEVICE_TOKEN) n = static_cast<size_t>(m.p4);
  if (m.code == OBTAIN_DATA) n = static_cast<size_t>(m.p2);
  if (m.code == OBTAIN_STRING) n = 2 * static_cast<size_t>(m.p2) + 2;
  g_blocks += std::to_string(m.code) + " " + std::to_string(atP3 ? m.p1 : m.p3) + " " +
              std::to_string(atP3 ? m.p2 : m.p4) + " ";
  AppendHex(block, n);
  g_blocks += "\n";
  // ADD_USER and DEVICE_TOKEN receivers take over the block; the handler
  // frees the OBTAIN_* blocks itself.
  if (atP3) std::free(reinterpret_cast<void*>(m.p3));
}

// 1 when the values rise and end at last. With last < 0 any end will do, and
// none at all too: a queued fix is replaced by the next one of any thread, so
// a busy second thread may displace every fix of the first.
jint Ordered(const std::vector<double>& values, double last, bool complete) {
  for (size_t i = 1; i < values.size(); ++i) {
    if (values[i] <= values[i - 1]) return 0;
  }
  if (last < 0) return 1;
  if (values.empty() || values.back() != last) return 0;
  return complete && values.size() != static_cast<size_t>(last) + 1 ? 0 : 1;
}
}  // namespace

#define PROBE(ret, name) extern "C" JNIEXPORT ret JNICALL Java_trevalo_zolvek_nav_Probe_##name

PROBE(void, install)(JNIEnv*, jclass) {
  VxSetWorkSpaceServices(&g_fakes);
  VxSetCommandProcessor(&g_fakes);
}

PROBE(void, quietStart)(JNIEnv*, jclass) { VxSetStartupParts(&g_quietParts); }
PROBE(void, pacedStart)(JNIEnv*, jclass) { VxSetStartupParts(&g_pacedParts); }

PROBE(void, setFrame)(JNIEnv*, jclass, jint count, jint value) {
  g_frame.assign(static_cast<size_t>(count), static_cast<uint32_t>(value));
  SetPaintBuffer(g_frame.data());
}

PROBE(void, addCommand)(JNIEnv* env, jclass, jstring text) {
  const char* bytes = env->GetStringUTFChars(text, nullptr);
  AddCommandToStream(bytes);
  env->ReleaseStringUTFChars(text, bytes);
}

// Fixes of one thread (latitude = thread * 100000 + index); they may merge.
PROBE(jint, fixesInOrder)(JNIEnv*, jclass, jint thread, jint last) {
  std::vector<double> mine;
  for (double latitude : g_fakes.fixes) {
    if (static_cast<int>(latitude) / 100000 == thread) mine.push_back(static_cast<int>(latitude) % 100000);
  }
  return Ordered(mine, last, false);
}

PROBE(jint, phoneStatesInOrder)(JNIEnv*, jclass, jint thread, jint last) {
  std::vector<double> mine;
  for (int state : g_fakes.phoneStates) {
    if (state / 100000 == thread) mine.push_back(state % 100000);
  }
  return Ordered(mine, last, true);
}

// What every reader of a protected setting gets back from the stored value.
PROBE(jstring, unprotect)(JNIEnv* env, jclass, jstring stored) {
  const jsize length = env->GetStringLength(stored);
  const jchar* units = env->GetStringChars(stored, nullptr);
  const VXString text(vx_wstring(reinterpret_cast<const vxchar*>(units), size_t(length)));
  env->ReleaseStringChars(stored, units);
  const VXString plain = VxUnprotectSecret(text.c_str());
  return env->NewString(reinterpret_cast<const jchar*>(plain.data()), jsize(plain.size()));
}

PROBE(void, recordBlocks)(JNIEnv*, jclass) {
  for (unsigned code : {ADD_USER, DEVICE_TOKEN, OBTAIN_DATA, OBTAIN_STRING})
    LIB_SetSystemMessageReceiver(code, &RecordBlock);
}

PROBE(void, askOnText)(JNIEnv*, jclass) { LIB_SetSystemMessageReceiver(OBTAIN_STRING, &AskOnEngine); }
PROBE(jint, answer)(JNIEnv*, jclass) { return g_answer; }

PROBE(jstring, blocks)(JNIEnv* env, jclass) { return env->NewStringUTF(g_blocks.c_str()); }

// The work space's location store, as the GPS entry point fed it.
VxLocation* EngineLocation() {
  IVxWorkSpaceServices* workSpace = VxGetWorkSpaceServices();
  return workSpace ? dynamic_cast<VxLocation*>(workSpace->GetLocation()) : nullptr;
}

PROBE(jint, locationFixes)(JNIEnv*, jclass) {
  VxLocation* location = EngineLocation();
  return location ? jint(location->GetFixCount()) : -1;
}

// The extrapolated location (valid, latitude, longitude, speed), then the
// raw fix it comes from (valid, latitude, longitude).
PROBE(jdoubleArray, location)(JNIEnv* env, jclass) {
  VX_LOCATION_DATA out;
  VX_LOCATION_DATA* fix = nullptr;
  VxLocation* location = EngineLocation();
  const bool ok = location && location->GetExtrapolatedLocation(out, &fix);
  const jdouble values[7] = {ok ? 1.0 : 0.0, out.latitude, out.longitude, out.speed,
                             ok && fix ? 1.0 : 0.0, fix ? fix->latitude : 0.0, fix ? fix->longitude : 0.0};
  jdoubleArray result = env->NewDoubleArray(7);
  if (result) env->SetDoubleArrayRegion(result, 0, 7, values);
  return result;
}

// The navigation view's camera: whether there is a view, scale, latitude,
// longitude.
PROBE(jdoubleArray, camera)(JNIEnv* env, jclass) {
  unsigned scale = 0;
  GEO_POINT centre{0, 0};
  if (g_pNaviView) g_pNaviView->GetCamera(&scale, &centre, nullptr, nullptr);
  const jdouble values[4] = {g_pNaviView ? 1.0 : 0.0, double(scale), centre.lat, centre.lon};
  jdoubleArray result = env->NewDoubleArray(4);
  if (result) env->SetDoubleArrayRegion(result, 0, 4, values);
  return result;
}

// The navigation view's auto-scale type, as the controller's setting sets it.
PROBE(void, autoScale)(JNIEnv*, jclass, jint type) {
  if (g_pNaviView) g_pNaviView->GetRouteSteering()->SetTypeAutoScale(type);
}

// Where the car is drawn against the screen centre it is followed to, in
// pixels (x, y), and whether the view follows it; zeros without a car.
PROBE(jdoubleArray, carOnScreen)(JNIEnv* env, jclass) {
  jdouble values[3] = {0, 0, 0};
  if (g_pNaviView) {
    const VX_VIEW_SETTINGS* s = g_pNaviView->GetViewSettings();
    tagPOINT p{0, 0};
    if (g_pNaviView->GetProjection()->GeoToScreen3D(s->carRoutePoint, &p)) {
      const tagPOINT c = g_pNaviView->GetProjection()->GetScreenGeo();
      values[0] = double(p.x - c.x), values[1] = double(p.y - c.y);
    }
    values[2] = s->followingCar;
  }
  jdoubleArray result = env->NewDoubleArray(3);
  if (result) env->SetDoubleArrayRegion(result, 0, 3, values);
  return result;
}

// The follow delay (ms, 0 when none runs), the tick it started at and the
// engine's tick now.
PROBE(jdoubleArray, followDelay)(JNIEnv* env, jclass) {
  const VxNaviView::VxRouteSteering* s = g_pNaviView ? g_pNaviView->GetRouteSteering() : nullptr;
  const jdouble values[3] = {s ? double(s->GetFollowDelay()) : 0.0, s ? double(s->GetFollowDelayStart()) : 0.0,
                             double(VXGetTickCount())};
  jdoubleArray result = env->NewDoubleArray(3);
  if (result) env->SetDoubleArrayRegion(result, 0, 3, values);
  return result;
}

PROBE(void, glideStart)(JNIEnv*, jclass) { VxSetStartupParts(&g_glideParts); }

// The map frames of the last release: their count, the last one's detail
// level (1 while gliding, 3 once faded) and the time the release took.
PROBE(jintArray, glide)(JNIEnv* env, jclass) {
  const GlideParts::View* v = g_glideParts.view;
  const jint out[3] = {v ? jint(v->details.size()) : -1,
                       v && !v->details.empty() ? v->details.back() : -1, v ? jint(v->glideMs) : -1};
  jintArray array = env->NewIntArray(3);
  env->SetIntArrayRegion(array, 0, 3, out);
  return array;
}

PROBE(void, mapFramesStart)(JNIEnv*, jclass) { VxSetStartupParts(&g_mapFrameParts); }

// The map view's frames so far, each its detail level x 2 + the cached
// image's valid flag after it; the list is emptied.
PROBE(jintArray, mapFrames)(JNIEnv* env, jclass) {
  std::vector<jint> out;
  if (MapFrameParts::View* v = g_mapFrameParts.view) {
    out.assign(v->frames.begin(), v->frames.end());
    v->frames.clear();
  }
  jintArray array = env->NewIntArray(jsize(out.size()));
  env->SetIntArrayRegion(array, 0, jsize(out.size()), out.data());
  return array;
}

// One frame of the view at a detail level, handed over (engine thread).
PROBE(void, renderMap)(JNIEnv*, jclass, jint detail) {
  if (MapFrameParts::View* v = g_mapFrameParts.view) v->Render(VX_DRAW_DETAILES(detail), 1, 0xFFFFFFFFu);
}

// ---- the route simulator on a networkx route ----
namespace {
// The route of the first line of a route file (signed edge ids of the map's
// road graph, in travel order, as networkx found them), its points read
// from the road-graph cell of the first map that has one.
struct FileRoute : CRouteManager {
  std::vector<int> ids;
  std::vector<GEO_POINT> points;  // start first
  std::vector<GEO_POINT> finishFirst;
  int IsRoute() const override { return !ids.empty(); }
  CStateOnRoute* GetStateOnRoute() const override { return nullptr; }
  VxRouteGeometry* RouteGeometry() override { return nullptr; }
  int GetRouteInfos(unsigned* count, const GEO_POINT** out) override {
    if (points.empty()) readPoints();
    finishFirst.assign(points.rbegin(), points.rend());
    *count = unsigned(finishFirst.size());
    *out = finishFirst.data();
    return !finishFirst.empty();
  }
  // From the first map whose road graph has the route's edges.
  void readPoints() {
    VxDocument* doc = g_pNaviView ? g_pNaviView->GetDocument() : nullptr;
    VxMapCatalog* catalog = doc ? doc->GetCatalog() : nullptr;
    for (uint32_t m = 0; catalog && points.empty() && m < catalog->GetMapsNumber(); ++m) {
      catalog->UpLoadMap(m);
      VxEnumDataCell* cell = VxEnumDataCell::Create(catalog, m, 42);
      if (cell && !readPoints(cell)) points.clear();
      if (cell) VxEnumDataCell::Destroy(cell);
    }
  }
  bool readPoints(VxEnumDataCell* cell) {
    for (int id : ids) {
      cFrame box;
      uint32_t n = 0;
      tagPOINT* p = nullptr;
      short* heights = nullptr;
      if (!cell->GetEdgeByIndex(uint32_t(std::abs(id)), &box, &n, &p, &heights) || !n) return false;
      for (uint32_t k = 0; k < n; ++k) {
        GEO_POINT g{0, 0};
        cell->UnitsToGeo(&p[id < 0 ? n - 1 - k : k], &g.lat, &g.lon);
        if (points.empty() || g.lat != points.back().lat || g.lon != points.back().lon) points.push_back(g);
      }
    }
    return true;
  }
};
FileRoute* g_fileRoute = nullptr;  // owned by the navigation view

// The clock runs `factor` times as fast from the moment it is set.
std::atomic<uint32_t> g_clockFactor{1};
uint64_t g_clockBase = 0;
uint32_t g_clockStart = 0;
uint64_t MonotonicMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return uint64_t(t.tv_sec) * 1000u + uint64_t(t.tv_nsec) / 1000000u;
}
uint32_t FastClock() { return g_clockStart + uint32_t((MonotonicMs() - g_clockBase) * g_clockFactor); }
}  // namespace

// Before start-up: the navigation view's route manager holds the route of
// the file's first line.
PROBE(void, fileRoute)(JNIEnv* env, jclass, jstring path) {
  const char* bytes = env->GetStringUTFChars(path, nullptr);
  std::vector<int> ids;
  if (FILE* f = std::fopen(bytes, "r")) {
    char word[32];
    double ignored = 0;
    if (std::fscanf(f, "%31s %lf %lf %lf %lf", word, &ignored, &ignored, &ignored, &ignored) == 5)
      for (int id = 0; std::fscanf(f, " %d", &id) == 1;) ids.push_back(id);
    std::fclose(f);
  }
  env->ReleaseStringUTFChars(path, bytes);
  static std::vector<int> s_ids;
  s_ids = ids;
  VxNaviManagerFactories f = VxGetNaviManagerFactories();
  f.routes = [](VxNaviView&) -> CRouteManager* {
    g_fileRoute = new FileRoute();
    g_fileRoute->ids = s_ids;
    return g_fileRoute;
  };
  VxSetNaviManagerFactories(f);
}

// The route's points, latitude and longitude in turn, from the start.
PROBE(jdoubleArray, routePoints)(JNIEnv* env, jclass) {
  std::vector<jdouble> out;
  const GEO_POINT* p = nullptr;
  unsigned n = 0;
  if (g_fileRoute && g_fileRoute->GetRouteInfos(&n, &p))
    for (const GEO_POINT& g : g_fileRoute->points) out.insert(out.end(), {g.lat, g.lon});
  jdoubleArray result = env->NewDoubleArray(jsize(out.size()));
  if (result) env->SetDoubleArrayRegion(result, 0, jsize(out.size()), out.data());
  return result;
}

// Starts the route simulator (engine thread); 1 when it runs.
PROBE(jint, startSimulator)(JNIEnv*, jclass) {
  return g_pNaviView ? g_pNaviView->GetRouteSteering()->StartRouteSimulator() : 0;
}

PROBE(jint, simulating)(JNIEnv*, jclass) {
  return g_pNaviView ? g_pNaviView->GetRouteSteering()->IsSimulating() : 0;
}

PROBE(void, fastClock)(JNIEnv*, jclass, jint factor) {
  g_clockStart = VXGetTickCount();
  g_clockBase = MonotonicMs();
  g_clockFactor = uint32_t(factor);
  vx_set_tick_source(&FastClock);
}

// ---- the OpenGL frame of the window the host gave, with live jams ----
namespace {
// The first map with a road graph of its own, the graph built.
int RoadsMap(jRouterGraph** graph) {
  VxDocument* doc = g_pNaviView ? g_pNaviView->GetDocument() : nullptr;
  VxMapCatalog* catalog = doc ? doc->GetCatalog() : nullptr;
  for (uint32_t m = 0; catalog && m < catalog->GetMapsNumber(); ++m) {
    auto* g = dynamic_cast<jRouterGraph*>(catalog->GetRoadGraph(m, 0, 1));
    if (g && g->RgNdx() && g->GetRgNdxXi()) {
      *graph = g;
      return int(m);
    }
  }
  return -1;
}
// What guidance's route manager would be to the jam manager: its listener
// of data source 1, handing the jams of the maps it asks for to their route
// graphs. Lives to the end of the process.
jRouteGraphOwner* g_jamBridge = nullptr;
}  // namespace

// 1 when the navigation view draws with OpenGL ES.
PROBE(jint, openGl)(JNIEnv*, jclass) { return g_pNaviView ? g_pNaviView->GetViewSettings()->openGlDrawing : 0; }

// The projection's inputs: the view's resolution factor and the device's
// pixels per millimetre.
PROBE(jdoubleArray, resolution)(JNIEnv* env, jclass) {
  VxDevRecord* device = g_pNaviView ? g_pNaviView->GetCommonDevice() : nullptr;
  const jdouble values[2] = {g_pNaviView ? g_pNaviView->GetViewSettings()->resFactor : 0.0,
                             device ? device->GetPixelsPerMm() : 0.0};
  jdoubleArray result = env->NewDoubleArray(2);
  if (result) env->SetDoubleArrayRegion(result, 0, 2, values);
  return result;
}

// The road-graph map a jam file is for: catalog index, unique id, version,
// the catalog's router edge count, and the route index's edge and turn
// counts (a lane byte file holds 2 × edges + turns bytes); -1 first without one.
PROBE(jlongArray, jamMap)(JNIEnv* env, jclass) {
  jRouterGraph* graph = nullptr;
  const int map = RoadsMap(&graph);
  jlong values[6] = {-1, 0, 0, 0, 0, 0};
  if (map >= 0) {
    const VxMapCtlgInfo info = g_pNaviView->GetDocument()->GetCatalog()->GetMapCtlgInfo(uint32_t(map));
    jRgNdxXi* xi = graph->GetRgNdxXi();
    values[0] = map, values[1] = info.UniqueId(), values[2] = info.Version();
    values[3] = info.RouterEdgesNumber(), values[4] = xi->getAmEdge(), values[5] = xi->getLnkTot();
  }
  jlongArray result = env->NewLongArray(6);
  if (result) env->SetLongArrayRegion(result, 0, 6, values);
  return result;
}

// The jam manager's route listener asks for the map's jams (read from the
// jams folder) with jam usage on; 1 when the map's route graph has live jams.
PROBE(jint, takeJams)(JNIEnv*, jclass, jint map) {
  auto* jams = g_pNaviView ? dynamic_cast<VxViewJamManager*>(g_pNaviView->GetJamManager()) : nullptr;
  if (!jams || map < 0) return 0;
  if (!g_jamBridge) g_jamBridge = new jRouteGraphOwner(*g_pNaviView->GetDocument()->GetCatalog(), &jams->Manager());
  jams->Manager().SetJamUsage(true);
  jams->Manager().QueryJam(CJamManager::kSourceRoute, 1, reinterpret_cast<const unsigned*>(&map));
  VxRoadGraphBase* graph = g_pNaviView->GetDocument()->GetCatalog()->GetRoadGraph(uint32_t(map), 0, 0);
  return graph && graph->HasJamData() ? 1 : 0;
}

const ANativeWindow* HostWindow() { return static_cast<const ANativeWindow*>(GetNativeWindow()); }

// The last frame the window presented after the first `since`: 0xRRGGBB
// pixels, top row first; empty when there is none.
jintArray PresentedAfter(JNIEnv* env, int since) {
  std::vector<jint> out;
  int w = 0, h = 0;
  const ANativeWindow* window = HostWindow();
  const uint8_t* p = window && VxHostWindow_FrameCount(window) > since ? VxHostWindow_Frame(window, &w, &h) : nullptr;
  for (int i = 0; p && i < w * h; ++i, p += 4) out.push_back(jint(p[0]) << 16 | jint(p[1]) << 8 | p[2]);
  jintArray array = env->NewIntArray(jsize(out.size()));
  if (array) env->SetIntArrayRegion(array, 0, jsize(out.size()), out.data());
  return array;
}

PROBE(jintArray, windowFrame)(JNIEnv* env, jclass, jint since) { return PresentedAfter(env, since); }

// One full frame of the navigation view north up and flat at 1:scale over
// the point, jams shown or not, as the window presented it.
PROBE(jintArray, glFrame)(JNIEnv* env, jclass, jdouble lat, jdouble lon, jint scale, jint jams) {
  const int before = HostWindow() ? VxHostWindow_FrameCount(HostWindow()) : 0;
  if (g_pNaviView) {
    g_pNaviView->GetViewSettings()->followingCar = 0;
    g_pNaviView->SetJamsView(jams);
    unsigned s = unsigned(scale);
    const GEO_POINT at{lat, lon};
    const double zero = 0;
    g_pNaviView->GetProjection()->SetProjCamera(&s, &at, &zero, &zero);
    g_pNaviView->Render(VX_DRAW_FULL, 1, 0xFFFFFFFFu);
  }
  return PresentedAfter(env, g_pNaviView ? before : INT32_MAX);
}

// ---- the message servers on loopback ----
namespace {
// The loopback ports of the seven message servers, by subscription (port
// 2010 + index); set before any exchange connects.
std::atomic<int> g_messPorts[7];
// The catalogue's (port 1991) and the downloads' (1992) loopback ports.
std::atomic<int> g_downloadPorts[2];

// The loopback port standing for a server port, 0 for none.
unsigned LoopbackPort(unsigned port) {
  if (port >= 2010 && port <= 2016) return unsigned(g_messPorts[port - 2010].load());
  if (port == 1991 || port == 1992) return unsigned(g_downloadPorts[port - 1991].load());
  return 0;
}

void ToLoopback(char* name, unsigned size, unsigned* port) {
  const char suffix[] = ".trevalo.invalid";
  const size_t n = std::strlen(name), k = sizeof suffix - 1;
  const unsigned loopback = LoopbackPort(*port);
  if (n < k || std::strcmp(name + n - k, suffix) != 0 || loopback == 0) return;
  std::snprintf(name, size, "127.0.0.1");
  *port = loopback;
}
}  // namespace

// The paging client's exchanges go to the scenario's message server.
PROBE(void, messPorts)(JNIEnv* env, jclass, jintArray ports) {
  jint values[7] = {};
  env->GetIntArrayRegion(ports, 0, 7, values);
  for (int i = 0; i < 7; ++i) g_messPorts[i] = values[i];
  vx_set_socket_address_hook(ToLoopback);
}

// The map catalogue's and the downloads' exchanges go to the scenario's
// catalogue and block servers.
PROBE(void, downloadPorts)(JNIEnv*, jclass, jint catalogue, jint blocks) {
  g_downloadPorts[0] = catalogue;
  g_downloadPorts[1] = blocks;
  vx_set_socket_address_hook(ToLoopback);
}

// The progress the download manager holds for the named download, -3 when
// it holds none.
PROBE(jint, downloadProgress)(JNIEnv* env, jclass, jstring name) {
  const jchar* units = env->GetStringChars(name, nullptr);
  const VXString key(std::u16string(reinterpret_cast<const char16_t*>(units), size_t(env->GetStringLength(name))).c_str());
  env->ReleaseStringChars(name, units);
  const VXDownloadManager* downloads = VxGetDownloadManager();
  if (!downloads) return -3;
  const auto& states = downloads->GetDownloadStates();
  const auto entry = states.find(key);
  return entry == states.end() ? -3 : jint(entry->second.progress);
}

// What the navigation view's text POI layer holds: its object count.
PROBE(jint, textEvents)(JNIEnv*, jclass) {
  return g_pNaviView && g_pNaviView->GetDinTextPoiLayer() ? jint(g_pNaviView->GetDinTextPoiLayer()->ObjectCount()) : -1;
}

// A full frame of the navigation view now, handed to the host.
PROBE(void, redraw)(JNIEnv*, jclass) {
  if (g_pNaviView) g_pNaviView->Render(VX_DRAW_FULL, 1, 0xFFFFFFFFu);
}

// Where a point lies on the screen of the navigation view.
PROBE(jintArray, geoToScreen)(JNIEnv* env, jclass, jdouble lat, jdouble lon) {
  tagPOINT s{-1, -1};
  if (g_pNaviView) g_pNaviView->GetProjection()->GeoToScreen3D(lat, lon, &s);
  const jint values[2] = {jint(s.x), jint(s.y)};
  jintArray result = env->NewIntArray(2);
  if (result) env->SetIntArrayRegion(result, 0, 2, values);
  return result;
}

// ---- the user's server storage ----

namespace {

vxtest::LoopbackStorage* g_storage = nullptr;
std::mutex g_saidLock;
std::vector<std::string> g_said;
std::atomic<int> g_waitBoxes{0}, g_waitBoxOpen{0};
int (*g_showBox)(void*, const vxchar*, unsigned) = nullptr;
int (*g_showWait)(void*, const vxchar*, unsigned, const vxchar*, const vxchar*, const vxchar*) = nullptr;

int SaidBox(void* parent, const vxchar* text, unsigned flags) {
  {
    std::lock_guard<std::mutex> lock(g_saidLock);
    g_said.push_back(VXString(text ? text : u"").GetAString());
  }
  return g_showBox ? g_showBox(parent, text, flags) : 2;
}

int WaitBox(void* parent, const vxchar* text, unsigned seconds, const vxchar* b1, const vxchar* b2, const vxchar* b3) {
  ++g_waitBoxes;
  g_waitBoxOpen = 1;
  const int answer = g_showWait ? g_showWait(parent, text, seconds, b1, b2, b3) : 2;
  g_waitBoxOpen = 0;
  return answer;
}

}  // namespace

// Before start-up: the work space's paging client reaches a storage on
// 127.0.0.1 whose answers come the given time late.
PROBE(void, storageStart)(JNIEnv*, jclass, jint delayMs) {
  g_storage = new vxtest::LoopbackStorage();
  g_storage->SetDelay(delayMs);
  VxNeighbourFactories make = VxGetNeighbourFactories();
  make.paging = []() -> VXPagingClient* { return new vxtest::LoopbackPager(g_storage->Port()); };
  VxSetNeighbourFactories(make);
}

PROBE(jstring, storedBlock)(JNIEnv* env, jclass, jstring name) {
  const char* bytes = env->GetStringUTFChars(name, nullptr);
  const std::string block = g_storage ? g_storage->Block(bytes) : std::string();
  env->ReleaseStringUTFChars(name, bytes);
  return env->NewStringUTF(block.c_str());
}

// After start-up: the boxes' texts are kept as they are shown, and the
// wait boxes counted.
PROBE(void, watchBoxes)(JNIEnv*, jclass) {
  VxDialogRuns& runs = VxDialogRunTable();
  g_showBox = runs.showMessageBox;
  g_showWait = runs.showWaitDialog;
  runs.showMessageBox = &SaidBox;
  runs.showWaitDialog = &WaitBox;
}

PROBE(jstring, said)(JNIEnv* env, jclass) {
  std::lock_guard<std::mutex> lock(g_saidLock);
  std::string all;
  for (const std::string& s : g_said) all += s + "\n";
  return env->NewStringUTF(all.c_str());
}

PROBE(jint, waitBoxes)(JNIEnv*, jclass) { return g_waitBoxes; }
PROBE(jint, waitBoxOpen)(JNIEnv*, jclass) { return g_waitBoxOpen; }

// ---- a street search page the host opens with its text ----

namespace {
jstring JavaText(JNIEnv* env, const std::u16string& text) {
  return env->NewString(reinterpret_cast<const jchar*>(text.data()), jsize(text.size()));
}
}  // namespace

// The host's next text names a map of the document: the engine thread
// opens a street search page on it inside the main loop.
PROBE(void, searchPageOnText)(JNIEnv*, jclass) { LIB_SetSystemMessageReceiver(OBTAIN_STRING, &hostpage::OpenOnEngine); }

PROBE(jint, searchPaints)(JNIEnv*, jclass) { return hostpage::Read().paints; }

// The keyboard language of the text prompts, as the keyboard's language
// key sets it; called before the main loop runs.
PROBE(void, keyboardLanguage)(JNIEnv* env, jclass, jstring language) {
  const jchar* units = env->GetStringChars(language, nullptr);
  if (units == nullptr) return;
  const VXString text(vx_wstring(reinterpret_cast<const vxchar*>(units), size_t(env->GetStringLength(language))));
  env->ReleaseStringChars(language, units);
  VXUIContext context;
  context.SetKeyboardLanguage(text);
}
PROBE(jstring, searchTyped)(JNIEnv* env, jclass) { return JavaText(env, hostpage::Read().typed); }

// The rows the page showed at its last paint, one a line.
PROBE(jstring, searchRows)(JNIEnv* env, jclass) {
  std::u16string all;
  for (const std::u16string& row : hostpage::Read().rows) all += row + u"\n";
  return JavaText(env, all);
}

// Once the page ended: DoModal's code, the page result, the output's kind,
// latitude and longitude (degrees); -1 first while it runs.
PROBE(jdoubleArray, searchOut)(JNIEnv* env, jclass) {
  const hostpage::Shown s = hostpage::Read();
  const double kDeg = 57.29577951308232;
  const jdouble values[5] = {double(s.code), double(s.result), double(s.out.nKind), s.out.point.lat * kDeg,
                             s.out.point.lon * kDeg};
  jdoubleArray result = env->NewDoubleArray(5);
  if (result) env->SetDoubleArrayRegion(result, 0, 5, values);
  return result;
}

PROBE(jstring, searchChosen)(JNIEnv* env, jclass) { return JavaText(env, hostpage::Read().out.Text0.c_str()); }

// ---- the map tap's dialogs ----

namespace {

// The tap's real dialogs run as ever; each run is written down as it opens
// and as it ends, the list with its entries' keys.
struct RecordingTapDialogs : IVXTapDialogs {
  IVXTapDialogs* real = nullptr;
  std::mutex lock;
  std::string log;
  void Note(const std::string& line) {
    std::lock_guard<std::mutex> hold(lock);
    log += line + "\n";
  }
  static std::string Utf8(const vxchar* text) { return VXString(text ? text : u"").GetAString(); }
  int RunList(const vxchar* layout, VXSetingsList& list, VXString& command, int& focused) override {
    std::string rows;
    for (unsigned i = 0; i < list.Size(); ++i) rows += (i ? "|" : "") + list[i].key.GetAString();
    Note("open list " + Utf8(layout) + " " + rows);
    const int code = real->RunList(layout, list, command, focused);
    Note("end list " + std::to_string(code) + " " + command.GetAString());
    return code;
  }
  int RunPoiInfo(const vxchar* layout, VxSearch* index, uint32_t poi, VXString& command) override {
    Note("open info " + Utf8(layout));
    const int code = real->RunPoiInfo(layout, index, poi, command);
    Note("end info " + std::to_string(code) + " " + command.GetAString());
    return code;
  }
  int RunAdvInfo(const vxchar* layout, uint32_t code, const jFL& point, VXString& command) override {
    Note("open adv " + Utf8(layout));
    const int result = real->RunAdvInfo(layout, code, point, command);
    Note("end adv " + std::to_string(result) + " " + command.GetAString());
    return result;
  }
  bool RunActions(VXActionData& data, VxSearch* index, const vxchar* layout) override {
    Note("open actions " + Utf8(layout));
    const bool back = real->RunActions(data, index, layout);
    Note(std::string("end actions ") + (back ? "back" : "done"));
    return back;
  }
} g_tapDialogs;

}  // namespace

PROBE(void, watchTaps)(JNIEnv*, jclass) {
  g_tapDialogs.real = VXPointInfoProc::TapDialogs();
  VXPointInfoProc::SetTapDialogs(&g_tapDialogs);
}

PROBE(jstring, taps)(JNIEnv* env, jclass) {
  std::lock_guard<std::mutex> hold(g_tapDialogs.lock);
  return env->NewStringUTF(g_tapDialogs.log.c_str());
}

// ---- the address search the host's user walks ----

// After start-up: the address command runs the noted address dialog, and
// each host text asks for a copy of what it shows.
PROBE(void, addressWatch)(JNIEnv*, jclass) { hostaddress::Install(); }

// The last copy ("key=value" lines) and how many were made.
PROBE(jstring, addressShown)(JNIEnv* env, jclass) {
  std::lock_guard<std::mutex> hold(hostaddress::Lock());
  return env->NewStringUTF(hostaddress::Shown().c_str());
}
PROBE(jint, addressCopies)(JNIEnv*, jclass) {
  std::lock_guard<std::mutex> hold(hostaddress::Lock());
  return hostaddress::Copies();
}

// The step pages' ends so far, one a line: layout, result, output record.
PROBE(jstring, addressOutputs)(JNIEnv* env, jclass) {
  std::lock_guard<std::mutex> hold(hostaddress::Lock());
  return env->NewStringUTF(hostaddress::Outputs().c_str());
}

// ---- the POI search as the host sees it ----

namespace {
jdoubleArray JavaDoubles(JNIEnv* env, const double* values, size_t n) {
  jdoubleArray result = env->NewDoubleArray(jsize(n));
  if (result) env->SetDoubleArrayRegion(result, 0, jsize(n), values);
  return result;
}
}  // namespace

// From now on every text the host sends takes one look at the screen on
// top (engine thread); the looks taken so far, and what the last one saw.
PROBE(void, poiLookOnText)(JNIEnv*, jclass) { LIB_SetSystemMessageReceiver(OBTAIN_STRING, &hostpoi::LookOnEngine); }
PROBE(jint, poiLooks)(JNIEnv*, jclass) { return hostpoi::Read().count; }
PROBE(jstring, poiTop)(JNIEnv* env, jclass) { return env->NewStringUTF(hostpoi::Read().top.c_str()); }
PROBE(jdoubleArray, poiRows)(JNIEnv* env, jclass) {
  const hostpoi::Look look = hostpoi::Read();
  return JavaDoubles(env, look.rows.data(), look.rows.size());
}
PROBE(jdoubleArray, poiCentre)(JNIEnv* env, jclass) { return JavaDoubles(env, hostpoi::Read().centre, 3); }
PROBE(jstring, poiCategories)(JNIEnv* env, jclass) { return env->NewStringUTF(hostpoi::Read().categories.c_str()); }
PROBE(jstring, poiFocused)(JNIEnv* env, jclass) { return env->NewStringUTF(hostpoi::Read().focused.c_str()); }
PROBE(jstring, poiMap)(JNIEnv* env, jclass) { return env->NewStringUTF(hostpoi::Read().map.c_str()); }
PROBE(jdoubleArray, poiFinish)(JNIEnv* env, jclass) { return JavaDoubles(env, hostpoi::Read().finish, 3); }
PROBE(jdoubleArray, poiRoute)(JNIEnv* env, jclass) {
  const hostpoi::Look look = hostpoi::Read();
  return JavaDoubles(env, look.route.data(), look.route.size());
}

// ---- the route the view's route manager made ----

// Whether the view's route manager holds a route, and the street the car is
// on along it (empty off the route or without one).
PROBE(jint, hasRoute)(JNIEnv*, jclass) {
  CRouteManager* routes = g_pNaviView ? g_pNaviView->GetRouteManager() : nullptr;
  return routes ? routes->IsRoute() : 0;
}

PROBE(jstring, curStreet)(JNIEnv* env, jclass) {
  CRouteManager* routes = g_pNaviView ? g_pNaviView->GetRouteManager() : nullptr;
  const CStateOnRoute* state = routes && routes->IsRoute() ? routes->GetStateOnRoute() : nullptr;
  vxchar street[257] = {};
  if (state) state->CurStreetName(street, 257);
  return JavaText(env, street);
}

// The navigation view's catalog: each map's file name, a blank and 1 when
// it is switched on, 0 when off, one a line.
PROBE(jstring, mapsOn)(JNIEnv* env, jclass) {
  VxDocument* doc = g_pNaviView ? g_pNaviView->GetDocument() : nullptr;
  VxMapCatalog* catalog = doc ? doc->GetCatalog() : nullptr;
  VXString text;
  for (uint32_t m = 0; catalog && m < catalog->GetMapsNumber(); ++m) {
    const VXString path(catalog->GetMapPath(m) ? catalog->GetMapPath(m) : u"");
    const int slash = path.ReverseFind(u'/');
    text += path.substr(size_t(slash + 1)) + (catalog->IsSwitchedOn(m) ? u" 1\n" : u" 0\n");
  }
  return JavaText(env, text.c_str());
}
