// The navigation view's OpenGL roads and route of one frame over Monaco's
// road graph (800 x 480 at 1:10000, flat, over the densest part of the town
// for roads, La Condamine below the Rock, with a networkx route and jam
// speeds on every edge) on Mesa's llvmpipe: the road and route enumeration,
// the line parameters and the device's wide lines, against a plain reference
// drawing the same polylines, recorded once from our frame, as triangle
// strips of their width in their first colour. Both sides end with glFinish.
// Three pairs: the first frame after the maps open, where ours also makes
// the road cell's object grid; the first frame after a zoom step, where ours
// marks what the cell shows at the new scale; each one run, against one run
// of the reference after the same map frame; and steady frames, the best of
// 300 runs each. Ratios printed.
// Data (c) OpenStreetMap contributors, ODbL 1.0.
#include <GLES/gl.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "bench_ratio.h"
#include "device/gl/opengl_es.h"
#include "mapview/navi/navi_mesa_fixture.h"
#include "mapview/navi/navi_view.h"
#include "support/mesa_stand_in.h"

namespace {

const char kOpen[] =
    "Monaco roads and route on OpenGL, first frame after the maps open (object grid made), against plain triangle "
    "strips";
const char kZoom[] =
    "Monaco roads and route on OpenGL, first frame after a zoom step (scale marks made), against plain triangle strips";
const char kSteady[] = "Monaco roads and route on OpenGL, steady frames, against plain triangle strips";
constexpr int kSteadyRuns = 300;
constexpr unsigned kScale = 10000;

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

vxtest::PartsRoute*& NextRoute() {
  static vxtest::PartsRoute* r = nullptr;
  return r;
}

struct GlWorld {
  vxtest::MapWorld world{VX_ROADS_MONACO_MAP};
  VxNaviView* view = nullptr;
  bool ok = false;
  bool drawn = false;  // whether our roads were drawn once

  vxtest::MesaStandIn window;
  GlWorld() {
    if (!world.ok) return;
    VxSetRoadGraphServices(vxtest::CellRoadGraphs());
    window.Open(int(vxtest::kFrameWidth), int(vxtest::kFrameHeight));
    ok = world.device.Initialize(&world.ws, vxtest::kFrameWidth, vxtest::kFrameHeight, 4.0, 1) == 1 &&
         world.device.GetOpenGL().IsInitialized();
    if (!ok) return;
    vxtest::PartsRoute* route = new vxtest::PartsRoute();
    route->geometry.catalog = world.doc.GetCatalog();
    route->geometry.parts = {vxtest::FirstEdgeRoute(VX_ROADS_MONACO_ROUTES)};
    vxtest::PartsEdgesInfo& info = route->Info(0, 0, 100000);
    for (int e = 1; e < 20000; ++e) {
      vxtest::Jams().speeds[e] = vxtest::Jams().speeds[-e] = uint8_t(10 + e % 80);
      info.speeds[unsigned(e)] = {double(10 + e % 80), double(10 + e % 80)};
    }
    NextRoute() = route;
    VxNaviManagerFactories f;
    f.routes = [](VxNaviView&) -> CRouteManager* { return NextRoute(); };
    VxSetNaviManagerFactories(f);
    // Another view's frame at a neighbouring scale loads the cells, makes
    // the tables and textures and warms the device's pipeline; the bench's
    // view then has the settings of its own frame without the roads, so
    // that its first roads make the road cell's grid, as after the maps open.
    VxNaviView* warm = NewView();
    SetScale(warm, kScale * 21 / 20);
    warm->Render(VX_DRAW_FULL, 0, 0xFFFFFFFF);
    view = NewView();
    SetScale(view, kScale);
    MapWithoutRoads();
  }
  VxNaviView* NewView() {
    VxNaviView* v = new VxNaviView(&world.ws);
    v->SetDocument(&world.doc);
    v->SetCommonOutputDevice(&world.device);
    v->Initialize();
    v->SetJamsView(1);
    return v;
  }
  static void SetScale(VxNaviView* v, unsigned scale) {
    const GEO_POINT centre{43.741, 7.429};  // the most road points of a scan over Monaco at 1:10000
    const double zero = 0;
    v->GetProjection()->SetProjCamera(&scale, &centre, &zero, &zero);
  }
  // The map of the frame (the road walk is left out in search mode), whole
  // before a timed run starts, so that no side waits for it.
  void MapWithoutRoads() {
    view->SetSearchMode(1);
    view->Render(VX_DRAW_FULL, 0, 0xFFFFFFFF);
    view->SetSearchMode(0);
    glFinish();
  }
  void Ours() {
    drawn = true;
    OpenGLES& gl = world.device.GetOpenGL();
    gl.Set2DCamera();
    view->DrawRoadsOgl(0, 0, 0);
    view->DrawRouteOgl(0, 0);
    gl.ForceDraw(1);
    glFinish();
  }
};

GlWorld& World() {
  static GlWorld* w = new GlWorld;
  return *w;
}

// The reference's input, made once from our frame's polylines: each as one
// strip, the two sides at every point offset by half the width along the
// normal of the segment that ends there. (One draw call per strip is the
// reference at its best on llvmpipe: one strip of them all joined by empty
// triangles, with a colour array, took about 1.4 times as long.)
struct PlainInput {
  std::vector<std::vector<float>> strips;
  std::vector<uint32_t> colours;
  size_t vertices = 0;
  explicit PlainInput(GlWorld& w) {
    Recorder recorder;
    VxSetOglLines(&recorder);
    w.Ours();
    VxSetOglLines(nullptr);
    for (const Strip& s : recorder.strips) add(s);
  }

 private:
  void add(const Strip& s) {
    const size_t n = s.xy.size() / 2;
    if (n < 2) return;
    std::vector<float> v;
    for (size_t i = 0; i < n; ++i) {
      const size_t a = i ? i - 1 : 0, b = i ? i : 1;
      const float dx = s.xy[2 * b] - s.xy[2 * a], dy = s.xy[2 * b + 1] - s.xy[2 * a + 1];
      const float l = std::hypot(dx, dy);
      const float nx = l > 0 ? -dy / l * s.width / 2 : 0, ny = l > 0 ? dx / l * s.width / 2 : 0;
      v.insert(v.end(), {s.xy[2 * i] + nx, s.xy[2 * i + 1] + ny, s.xy[2 * i] - nx, s.xy[2 * i + 1] - ny});
    }
    vertices += 2 * n;
    strips.push_back(std::move(v));
    colours.push_back(s.colour);
  }
};

PlainInput& Input(GlWorld& w) {
  static PlainInput* input = new PlainInput(w);
  return *input;
}

void Plain(const PlainInput& in) {
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
  glDisableClientState(GL_COLOR_ARRAY);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  glEnableClientState(GL_VERTEX_ARRAY);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrthof(0, float(vxtest::kFrameWidth), float(vxtest::kFrameHeight), 0, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  for (size_t i = 0; i < in.strips.size(); ++i) {
    const uint32_t c = in.colours[i];
    glColor4ub(GLubyte(c & 255), GLubyte(c >> 8 & 255), GLubyte(c >> 16 & 255), 255);
    glVertexPointer(2, GL_FLOAT, 0, in.strips[i].data());
    glDrawArrays(GL_TRIANGLE_STRIP, 0, GLsizei(in.strips[i].size() / 2));
  }
  glFinish();
}

void BM_NaviRoadsOglFirstFrame(benchmark::State& state) {
  GlWorld& w = World();
  if (!w.ok) return state.SkipWithError("no OpenGL ES device on Mesa");
  if (w.drawn) return state.SkipWithError("our roads were drawn before: run it first");
  for (auto _ : state) vxbench::TimeRun(kOpen, true, [&] { w.Ours(); });
}

// The reference has nothing made per frame: its first frame is one run
// after a run of its own (its pipeline made) and then, as ours, the frame's
// map.
void PlainAfterTheMap(benchmark::State& state, const char* pair) {
  GlWorld& w = World();
  if (!w.ok) return state.SkipWithError("no OpenGL ES device on Mesa");
  PlainInput& in = Input(w);
  Plain(in);
  w.MapWithoutRoads();
  for (auto _ : state) vxbench::TimeRun(pair, false, [&] { Plain(in); });
  state.counters["polylines"] = double(in.strips.size());
  state.counters["vertices"] = double(in.vertices);
}

void BM_PlainStripsFirstFrame(benchmark::State& state) { PlainAfterTheMap(state, kOpen); }

// Our roads drawn at a neighbouring scale, then the frame's map at the
// bench's scale: its first roads mark what the cell shows at that scale.
void BM_NaviRoadsOglZoomStep(benchmark::State& state) {
  GlWorld& w = World();
  if (!w.ok) return state.SkipWithError("no OpenGL ES device on Mesa");
  GlWorld::SetScale(w.view, kScale * 21 / 20);
  w.MapWithoutRoads();
  w.Ours();
  GlWorld::SetScale(w.view, kScale);
  w.MapWithoutRoads();
  for (auto _ : state) vxbench::TimeRun(kZoom, true, [&] { w.Ours(); });
}

void BM_PlainStripsZoomStep(benchmark::State& state) { PlainAfterTheMap(state, kZoom); }

void BM_NaviRoadsOgl(benchmark::State& state) {
  GlWorld& w = World();
  if (!w.ok) return state.SkipWithError("no OpenGL ES device on Mesa");
  w.Ours();
  for (auto _ : state) vxbench::TimeRun(kSteady, true, [&] { w.Ours(); });
}

void BM_PlainStrips(benchmark::State& state) {
  GlWorld& w = World();
  if (!w.ok) return state.SkipWithError("no OpenGL ES device on Mesa");
  PlainInput& in = Input(w);
  Plain(in);
  for (auto _ : state) vxbench::TimeRun(kSteady, false, [&] { Plain(in); });
}

}  // namespace

BENCHMARK(BM_NaviRoadsOglFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PlainStripsFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_NaviRoadsOglZoomStep)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PlainStripsZoomStep)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_NaviRoadsOgl)->Unit(benchmark::kMillisecond)->Iterations(kSteadyRuns);
BENCHMARK(BM_PlainStrips)->Unit(benchmark::kMillisecond)->Iterations(kSteadyRuns);
