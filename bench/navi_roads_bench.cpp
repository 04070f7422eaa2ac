// The navigation view's OpenGL roads and route of one frame over Monaco's
// road graph (800 x 480 at 1:10000, flat, over the densest part of the town
// for roads, La Condamine below the Rock, with a networkx route and jam
// speeds on every edge) on Mesa's llvmpipe: the road and route enumeration,
// the line parameters and the device's wide lines, against a plain reference
// drawing the same polylines, recorded once from our frame, as triangle
// strips of their width in their first colour, joined into one and drawn
// in pieces (see PlainInput). Both sides end with glFinish; run with
// LP_NUM_THREADS=0 for the thread CPU times of all the work.
// Ours draws as the map layer's frame does: the flat wide lines gather in
// the device's 2-D buffer, drawn after the roads and after the route. Four
// pairs: the first frame of a new view after the maps open, where ours also
// reads the road cell's object boxes (each run a new view, the shared object
// indexes forgotten before it, as for cells just loaded); the first frame of
// a new view of cells an earlier view showed (the boxes shared); the first
// frame after a zoom step (the road cells here show the same objects at
// every scale, so after the first walk their span is every scale and a
// zoom walks no cell again: this row costs what a steady frame does, the
// walk being in the first row); each against a run of the reference after the same map frame, 7
// runs; and steady frames, 300 runs each. Ratios of the best and the median
// runs printed. What the route manager says of an edge (on the route, its
// jam speeds) ours asks of a table the bench holds (RouteEdgesTable), and
// the road graph's jam bytes come from a table by directed edge
// (BenchRoadGraph), so the test doubles' own lookups are not in our times.
// The same work on both sides: in this frame ours draws every road once (the
// bordered line's border pass draws nothing, its border and fill textures
// both being none), so the reference draws each polyline of our draw calls
// once with its width; 115 of the frame's 163 polylines have width 0, which
// the device draws as nothing, and so does the reference (its frame's pixels
// are ours, the same with or without them). Both hand llvmpipe the same
// area (about 2810 pixels; our round caps and bend joins add under 1%).
// Mesa takes ours as separate blended triangles (the transparent buffer's
// replay), the reference's as unblended strips.
// Data (c) OpenStreetMap contributors, ODbL 1.0.
#include <GLES/gl.h>
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "bench_ratio.h"
#include "device/gl/opengl_es.h"
#include "mapview/layers/roads/road_object_index.h"
#include "mapview/navi/navi_mesa_fixture.h"
#include "mapview/navi/navi_view.h"
#include "support/mesa_stand_in.h"

namespace {

const char kOpen[] =
    "Monaco roads and route on OpenGL, first frame of a new view after the maps open (object boxes read), against "
    "plain triangle strips";
const char kSeen[] =
    "Monaco roads and route on OpenGL, first frame of a new view of cells shown before (object boxes shared), against "
    "plain triangle strips";
const char kZoom[] =
    "Monaco roads and route on OpenGL, first frame after a zoom step (no cell walked again), against plain triangle strips";
const char kSteady[] = "Monaco roads and route on OpenGL, steady frames, against plain triangle strips";
constexpr int kSteadyRuns = 300, kFirstRuns = 7;
constexpr unsigned kScale = 10000;
constexpr int kOpaque = 255;

// The CPU time of this thread in each timed run, beside the wall times:
// with LP_NUM_THREADS=0 llvmpipe rasterises in this thread, so it counts all
// of both sides' work and swings less than wall time on a loaded machine
// (this machine has no instruction counter). Medians and their ratio are
// printed at exit.
class ThreadTimes {
 public:
  ~ThreadTimes() { Print(); }
  static ThreadTimes& Get() {
    static ThreadTimes times;
    return times;
  }
  static double Now() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
  }
  void Add(const std::string& pair, bool ours, double seconds) {
    (ours ? m_runs[pair].first : m_runs[pair].second).push_back(seconds);
  }

 private:
  void Print() const {
    const char* threads = std::getenv("LP_NUM_THREADS");
    const bool all = threads && std::string(threads) == "0";
    for (const auto& [name, runs] : m_runs) {
      if (runs.first.empty() || runs.second.empty()) continue;
      const double ours = vxbench::Ratios::Median(runs.first), peer = vxbench::Ratios::Median(runs.second);
      std::printf("thread CPU %s: ours %.3f ms, peer %.3f ms (medians), peer / ours = %.2f%s\n", name.c_str(),
                  ours * 1e3, peer * 1e3, peer / ours, all ? "" : " (llvmpipe's own threads not counted)");
    }
  }
  std::map<std::string, std::pair<std::vector<double>, std::vector<double>>> m_runs;
};

// Times one run, on the wall and on this thread's CPU.
template <class F>
void Run(const char* pair, bool ours, F f) {
  const double before = ThreadTimes::Now();
  vxbench::TimeRun(pair, ours, f);
  ThreadTimes::Get().Add(pair, ours, ThreadTimes::Now() - before);
}

// One recorded polyline: its points, width and colour.
struct Strip {
  std::vector<float> xy;
  float width;
  uint32_t colour;
};

class Recorder : public IVxOglLines {
 public:
  void Draw(OpenGLES& gl, VX_OGL_LINE_KIND kind, sLineOpenGLParams* line) override {
    if (kind != VX_OGL_LINE_SOLID_2D)
      strips.push_back({std::vector<float>(line->points, line->points + 2 * line->count), float(line->width),
                        line->colour1});
    VxDrawOglLine(gl, kind, line);
  }
  std::vector<Strip> strips;
};

// What the route manager tells the road walk of an edge: on the route or
// not, and its jam speeds, looked up by number (the test route's own answer
// walks all the route's edges at every question, work the route manager
// does not do).
class RouteEdgesTable : public VxRouteEdgesInfo {
 public:
  static constexpr unsigned kEdges = 100000, kJammed = 20000;
  explicit RouteEdgesTable(const vxtest::TestPart& part) : m_onRoute(kEdges + 1, false) {
    for (int id : part.ids)
      if (unsigned(std::abs(id)) <= kEdges) m_onRoute[unsigned(std::abs(id))] = true;
  }
  static double Speed(unsigned edge) { return double(10 + edge % 80); }
  bool GetEdgeInfo(unsigned edge, CRouEdgeInfo& out) const override {
    out.onRoute = edge <= kEdges && m_onRoute[edge];
    if (edge == 0 || edge > kEdges) return false;
    out.fe = edge;
    if (edge < kJammed) out.jamSpeedForward = out.jamSpeedBackward = Speed(edge);
    return true;
  }

 private:
  std::vector<bool> m_onRoute;
};

// The route of the networkx route's first part on map 0. The view owns the
// route manager its factory makes and deletes it with itself, so every view
// gets one of its own.
class BenchRoute : public vxtest::PartsRoute {
 public:
  explicit BenchRoute(VxMapCatalog* catalog) : m_table(Part()) {
    geometry.catalog = catalog;
    geometry.parts = {Part()};
  }
  VxRouteEdgesInfo* RouteEdgesInfo(unsigned map, unsigned level, bool) override {
    return map == 0 && level == 0 ? &m_table : nullptr;
  }

 private:
  static const vxtest::TestPart& Part() {
    static const vxtest::TestPart part = vxtest::FirstEdgeRoute(VX_ROADS_MONACO_ROUTES);
    return part;
  }
  RouteEdgesTable m_table;
};

// The test road graph with its jam bytes in a table by directed edge, as the
// router's graph keeps them by lane (the test graph's ordered map of signed
// edges is the tests' convenience, and its lookups are not the engine's
// work).
class BenchRoadGraph : public vxtest::CellRoadGraph {
 public:
  BenchRoadGraph(VxMapCatalog* catalog, uint32_t map, uint32_t kind) : CellRoadGraph(catalog, map, kind) {
    for (const auto& [edge, speed] : vxtest::Jams().speeds) {
      const uint32_t directed = DirectedEdge(edge);
      if (directed >= m_speeds.size()) m_speeds.resize(directed + 1, kNoJamSpeed);
      m_speeds[directed] = speed;
    }
  }
  uint8_t JamSpeedByte(uint32_t directed) override {
    return directed < m_speeds.size() ? m_speeds[directed] : kNoJamSpeed;
  }

 private:
  std::vector<uint8_t> m_speeds;
};

const VxRoadGraphServices* BenchRoadGraphs() {
  static const VxRoadGraphServices s = {
      [](VxRoadGraphCache& cache, uint32_t map, uint32_t kind, jRouteParamUser*) -> VxRoadGraphBase* {
        return new BenchRoadGraph(cache.GetCatalog(), map, kind);
      },
      nullptr};
  return &s;
}

VxMapCatalog*& RouteCatalog() {
  static VxMapCatalog* catalog = nullptr;
  return catalog;
}

struct GlWorld {
  vxtest::MapWorld world{VX_ROADS_MONACO_MAP};
  VxNaviView* view = nullptr;
  bool ok = false;

  vxtest::MesaStandIn window;
  GlWorld() {
    if (!world.ok) return;
    VxSetRoadGraphServices(BenchRoadGraphs());
    window.Open(int(vxtest::kFrameWidth), int(vxtest::kFrameHeight));
    ok = world.device.Initialize(&world.ws, vxtest::kFrameWidth, vxtest::kFrameHeight, 4.0, 1) == 1 &&
         world.device.GetOpenGL().IsInitialized();
    if (!ok) return;
    for (unsigned e = 1; e < RouteEdgesTable::kJammed; ++e)
      vxtest::Jams().speeds[int(e)] = vxtest::Jams().speeds[-int(e)] = uint8_t(RouteEdgesTable::Speed(e));
    RouteCatalog() = world.doc.GetCatalog();
    VxNaviManagerFactories f;
    f.routes = [](VxNaviView&) -> CRouteManager* { return new BenchRoute(RouteCatalog()); };
    VxSetNaviManagerFactories(f);
    // Another view's frame at a neighbouring scale loads the cells, makes
    // the tables and textures and warms the device's pipeline; a new view
    // then has the settings of its own frame without the roads, so that its
    // first roads read the road cell's object boxes, as after the maps open.
    VxNaviView* warm = NewView();
    SetScale(warm, kScale * 21 / 20);
    warm->Render(VX_DRAW_FULL, 0, 0xFFFFFFFF);
    delete warm;
    view = NewView();
    MapWithoutRoads(view);
  }
  VxNaviView* NewView() {
    VxNaviView* v = new VxNaviView(&world.ws);
    v->SetDocument(&world.doc);
    v->SetCommonOutputDevice(&world.device);
    v->Initialize();
    v->SetJamsView(1);
    SetScale(v, kScale);
    return v;
  }
  static void SetScale(VxNaviView* v, unsigned scale) {
    const GEO_POINT centre{43.741, 7.429};  // the most road points of a scan over Monaco at 1:10000
    const double zero = 0;
    v->GetProjection()->SetProjCamera(&scale, &centre, &zero, &zero);
  }
  // The map of the frame (the road walk is left out in search mode), whole
  // before a timed run starts, so that no side waits for it.
  static void MapWithoutRoads(VxNaviView* v) {
    v->SetSearchMode(1);
    v->Render(VX_DRAW_FULL, 0, 0xFFFFFFFF);
    v->SetSearchMode(0);
    glFinish();
  }
  // Each side's run is a function of its own, kept out of line, so that a
  // profiler (callgrind --toggle-collect) can pick it out.
  __attribute__((noinline)) void Ours(VxNaviView* v) {
    OpenGLES& gl = world.device.GetOpenGL();
    gl.ClearTransparent2DBuffer();
    gl.Set2DCamera();
    v->DrawRoadsOgl(0, 0, 0);
    const int position = gl.DrawTransparent2DBuffer(0, kOpaque);
    v->DrawRouteOgl(0, 0);
    gl.DrawTransparent2DBuffer(position, kOpaque);
    gl.ForceDraw(1);
    glFinish();
  }
};

GlWorld& World() {
  static GlWorld* w = new GlWorld;
  return *w;
}

// The reference's input, made once from our frame's polylines that have a
// width: each as a strip, the two sides at every point offset by half the
// width along the normal of the segment that ends there, all joined into one strip by
// degenerate triangles, with a colour per vertex. The joined strip is drawn
// in pieces of kStripPiece vertices, each piece starting two vertices before
// the last one ended (the same triangles in the same order): that is the
// reference at its best on llvmpipe. Of pieces of 16 to 1024 vertices and
// one draw of the whole strip, 64 took the fewest instructions and the least
// thread time (one draw of it all about 20% more; without the zero-width
// polylines 32, 128, 256 and one draw take 0.6 to 1.6% more); a draw call
// per strip with glColor took about 5 times as long at the roads' widths.
struct PlainInput {
  std::vector<float> xy;
  std::vector<uint32_t> colours;  // RGBA bytes, opaque
  size_t polylines = 0, vertices = 0;
  explicit PlainInput(GlWorld& w) {
    Recorder recorder;
    VxSetOglLines(&recorder);
    w.Ours(w.view);
    VxSetOglLines(nullptr);
    for (const Strip& s : recorder.strips) add(s);
  }

 private:
  void add(const Strip& s) {
    const size_t n = s.xy.size() / 2;
    if (n < 2 || s.width <= 0) return;
    const uint32_t colour = (s.colour & 0xFFFFFF) | 0xFF000000u;
    for (size_t i = 0; i < n; ++i) {
      const size_t a = i ? i - 1 : 0, b = i ? i : 1;
      const float dx = s.xy[2 * b] - s.xy[2 * a], dy = s.xy[2 * b + 1] - s.xy[2 * a + 1];
      const float l = std::hypot(dx, dy);
      const float nx = l > 0 ? -dy / l * s.width / 2 : 0, ny = l > 0 ? dx / l * s.width / 2 : 0;
      const float left[2] = {s.xy[2 * i] + nx, s.xy[2 * i + 1] + ny};
      // The join: the last vertex and this strip's first repeated.
      if (i == 0 && !xy.empty()) vertex(xy[xy.size() - 2], xy[xy.size() - 1], colours.back()), vertex(left[0], left[1], colour);
      vertex(left[0], left[1], colour);
      vertex(s.xy[2 * i] - nx, s.xy[2 * i + 1] - ny, colour);
    }
    vertices += 2 * n;
    ++polylines;
  }
  void vertex(float x, float y, uint32_t colour) {
    xy.push_back(x), xy.push_back(y);
    colours.push_back(colour);
  }
};

constexpr GLsizei kStripPiece = 64;  // even: every piece starts on a triangle of the same turn

PlainInput& Input(GlWorld& w) {
  static PlainInput* input = new PlainInput(w);
  return *input;
}

__attribute__((noinline)) void Plain(const PlainInput& in) {
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_COLOR_ARRAY);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrthof(0, float(vxtest::kFrameWidth), float(vxtest::kFrameHeight), 0, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glVertexPointer(2, GL_FLOAT, 0, in.xy.data());
  glColorPointer(4, GL_UNSIGNED_BYTE, 0, in.colours.data());
  const GLsizei n = GLsizei(in.xy.size() / 2);
  for (GLsizei first = 0; first + 2 < n; first += kStripPiece - 2)
    glDrawArrays(GL_TRIANGLE_STRIP, first, std::min(kStripPiece, n - first));
  glDisableClientState(GL_COLOR_ARRAY);
  glFinish();
}

void NewViews(benchmark::State& state, const char* pair, bool cellsJustLoaded) {
  GlWorld& w = World();
  if (!w.ok) return state.SkipWithError("no OpenGL ES device on Mesa");
  for (auto _ : state) {
    VxNaviView* fresh = w.NewView();
    GlWorld::MapWithoutRoads(fresh);
    if (cellsJustLoaded) VxRoadObjectIndex::ForgetAll();
    Run(pair, true, [&] { w.Ours(fresh); });
    delete fresh;
  }
}

void BM_NaviRoadsOglFirstFrame(benchmark::State& state) { NewViews(state, kOpen, true); }
void BM_NaviRoadsOglNewViewFrame(benchmark::State& state) { NewViews(state, kSeen, false); }

// The reference has nothing made per frame: its first frame is a run after
// a run of its own (its pipeline made) and then, as ours, the frame's map.
void PlainAfterTheMap(benchmark::State& state, const char* pair) {
  GlWorld& w = World();
  if (!w.ok) return state.SkipWithError("no OpenGL ES device on Mesa");
  PlainInput& in = Input(w);
  Plain(in);
  for (auto _ : state) {
    GlWorld::MapWithoutRoads(w.view);
    Run(pair, false, [&] { Plain(in); });
  }
  state.counters["polylines"] = double(in.polylines);
  state.counters["vertices"] = double(in.vertices);
}

void BM_PlainStripsFirstFrame(benchmark::State& state) { PlainAfterTheMap(state, kOpen); }
void BM_PlainStripsNewViewFrame(benchmark::State& state) { PlainAfterTheMap(state, kSeen); }

// Our roads drawn at a neighbouring scale, then the frame's map at the
// bench's scale: its first roads at the new scale.
void BM_NaviRoadsOglZoomStep(benchmark::State& state) {
  GlWorld& w = World();
  if (!w.ok) return state.SkipWithError("no OpenGL ES device on Mesa");
  for (auto _ : state) {
    GlWorld::SetScale(w.view, kScale * 21 / 20);
    GlWorld::MapWithoutRoads(w.view);
    w.Ours(w.view);
    GlWorld::SetScale(w.view, kScale);
    GlWorld::MapWithoutRoads(w.view);
    Run(kZoom, true, [&] { w.Ours(w.view); });
  }
}

void BM_PlainStripsZoomStep(benchmark::State& state) { PlainAfterTheMap(state, kZoom); }

void BM_NaviRoadsOgl(benchmark::State& state) {
  GlWorld& w = World();
  if (!w.ok) return state.SkipWithError("no OpenGL ES device on Mesa");
  w.Ours(w.view);
  for (auto _ : state) Run(kSteady, true, [&] { w.Ours(w.view); });
}

void BM_PlainStrips(benchmark::State& state) {
  GlWorld& w = World();
  if (!w.ok) return state.SkipWithError("no OpenGL ES device on Mesa");
  PlainInput& in = Input(w);
  Plain(in);
  for (auto _ : state) Run(kSteady, false, [&] { Plain(in); });
}

}  // namespace

BENCHMARK(BM_NaviRoadsOglFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(kFirstRuns);
BENCHMARK(BM_PlainStripsFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(kFirstRuns);
BENCHMARK(BM_NaviRoadsOglNewViewFrame)->Unit(benchmark::kMillisecond)->Iterations(kFirstRuns);
BENCHMARK(BM_PlainStripsNewViewFrame)->Unit(benchmark::kMillisecond)->Iterations(kFirstRuns);
BENCHMARK(BM_NaviRoadsOglZoomStep)->Unit(benchmark::kMillisecond)->Iterations(kFirstRuns);
BENCHMARK(BM_PlainStripsZoomStep)->Unit(benchmark::kMillisecond)->Iterations(kFirstRuns);
BENCHMARK(BM_NaviRoadsOgl)->Unit(benchmark::kMillisecond)->Iterations(kSteadyRuns);
BENCHMARK(BM_PlainStrips)->Unit(benchmark::kMillisecond)->Iterations(kSteadyRuns);
