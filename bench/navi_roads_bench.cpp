// The navigation view's OpenGL roads and route of one frame over Monaco's
// road graph (800 x 480 at 1:10000, flat, over the town centre, a networkx
// route, jam speeds on every edge) on Mesa's llvmpipe: the road and route
// enumeration, the line parameters and the device's wide lines, against a
// plain reference drawing the same polylines, recorded once from our frame,
// as triangle strips of their width in their first colour. Both sides end
// with glFinish. One run each, ratio printed.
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

#ifndef VX_BENCH_ITERATIONS
#define VX_BENCH_ITERATIONS 1
#endif

namespace {

const char kPair[] = "Monaco roads and route, navigation view on OpenGL, against plain triangle strips";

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
    view = new VxNaviView(&world.ws);
    view->SetDocument(&world.doc);
    view->SetCommonOutputDevice(&world.device);
    view->Initialize();
    view->SetJamsView(1);
    unsigned scale = 10000;
    const GEO_POINT centre{43.7384, 7.4246};
    const double zero = 0;
    view->GetProjection()->SetProjCamera(&scale, &centre, &zero, &zero);
    view->Render(VX_DRAW_FULL, 0, 0xFFFFFFFF);  // cells loaded, tables and textures made
  }
  void Ours() {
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

// Each polyline as one strip: the two sides at every point, offset by half
// the width along the normal of the segment that ends there.
std::vector<std::vector<float>> Strips(const std::vector<Strip>& lines) {
  std::vector<std::vector<float>> out;
  for (const Strip& s : lines) {
    const size_t n = s.xy.size() / 2;
    if (n < 2) continue;
    std::vector<float> v;
    for (size_t i = 0; i < n; ++i) {
      const size_t a = i ? i - 1 : 0, b = i ? i : 1;
      const float dx = s.xy[2 * b] - s.xy[2 * a], dy = s.xy[2 * b + 1] - s.xy[2 * a + 1];
      const float l = std::hypot(dx, dy);
      const float nx = l > 0 ? -dy / l * s.width / 2 : 0, ny = l > 0 ? dx / l * s.width / 2 : 0;
      v.insert(v.end(), {s.xy[2 * i] + nx, s.xy[2 * i + 1] + ny, s.xy[2 * i] - nx, s.xy[2 * i + 1] - ny});
    }
    out.push_back(std::move(v));
  }
  return out;
}

void Plain(const std::vector<Strip>& lines, const std::vector<std::vector<float>>& strips) {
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
  for (size_t i = 0; i < strips.size(); ++i) {
    const uint32_t c = lines[i].colour;
    glColor4ub(GLubyte(c & 255), GLubyte(c >> 8 & 255), GLubyte(c >> 16 & 255), 255);
    glVertexPointer(2, GL_FLOAT, 0, strips[i].data());
    glDrawArrays(GL_TRIANGLE_STRIP, 0, GLsizei(strips[i].size() / 2));
  }
  glFinish();
}

void BM_NaviRoadsOgl(benchmark::State& state) {
  GlWorld& w = World();
  if (!w.ok) return state.SkipWithError("no OpenGL ES device on Mesa");
  w.Ours();
  for (auto _ : state) vxbench::TimeRun(kPair, true, [&] { w.Ours(); });
}

void BM_PlainStrips(benchmark::State& state) {
  GlWorld& w = World();
  if (!w.ok) return state.SkipWithError("no OpenGL ES device on Mesa");
  Recorder recorder;
  VxSetOglLines(&recorder);
  w.Ours();
  VxSetOglLines(nullptr);
  const std::vector<std::vector<float>> strips = Strips(recorder.strips);
  size_t vertices = 0;
  for (const auto& s : strips) vertices += s.size() / 2;
  Plain(recorder.strips, strips);
  for (auto _ : state) vxbench::TimeRun(kPair, false, [&] { Plain(recorder.strips, strips); });
  state.counters["polylines"] = double(strips.size());
  state.counters["vertices"] = double(vertices);
}

}  // namespace

BENCHMARK(BM_NaviRoadsOgl)->Unit(benchmark::kMillisecond)->Iterations(VX_BENCH_ITERATIONS);
BENCHMARK(BM_PlainStrips)->Unit(benchmark::kMillisecond)->Iterations(VX_BENCH_ITERATIONS);
