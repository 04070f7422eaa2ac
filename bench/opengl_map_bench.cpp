// The map layer's OpenGL ES frames of Monaco tilted (800 x 480, buildings
// raised as houses, their 3-D models drawn; the street view at 1:4000 and
// the denser town view at 1:16,000, over La Condamine: the frame over the
// palace held a handful of draws) on Mesa's llvmpipe, against a plain
// reference: a minimal OpenGL ES 1 program that draws the same triangles
// and lines from vertex arrays, each with the state (capabilities, texture,
// colour, matrices) it had in our frame, recorded once from it. Both sides
// end with glFinish, so the rasteriser's work counts on both; the share of
// pixels in which the two frames differ is shown beside the reference, with
// the frame's draws and vertices. 15 runs each, the ratios of the best and
// of the median runs printed.
// Data (c) OpenStreetMap contributors, ODbL 1.0.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench_ratio.h"
#include "device/gl/gl_functions.h"
#include "mapview/layers/map_frame_fixture.h"
#include "support/mesa_stand_in.h"

#ifndef VX_BENCH_ITERATIONS
#define VX_BENCH_ITERATIONS 15
#endif

namespace {

const char kStreet[] = "Monaco street view tilted, OpenGL with houses and models, against plain vertex arrays";
const char kTown[] = "Monaco town view tilted, OpenGL with houses and models, against plain vertex arrays";

// The Monaco world drawing through OpenGL ES on a stand-in window.
struct GlWorld {
  vxtest::MapWorld world{VX_MONACO_DRAW_BLOCK_MAP};
  VX_VIEW_SETTINGS* settings = nullptr;
  unsigned scale = 0;
  bool ok = false;

  vxtest::MesaStandIn window;
  GlWorld() {
    if (!world.ok) return;
    window.Open(int(vxtest::kFrameWidth), int(vxtest::kFrameHeight));
    ok = world.device.Initialize(&world.ws, vxtest::kFrameWidth, vxtest::kFrameHeight, 4.0, 1) == 1 &&
         world.device.GetOpenGL().IsInitialized();
  }
  // The tilted view over the centre at the scale, drawn once so its cells
  // are loaded and its model textures made, as in a running view.
  void View(unsigned at) {
    if (scale == at) return;
    vxtest::FrameSetting f;
    f.scale = scale = at, f.centre = {43.7347, 7.4206}, f.pitch = 50;  // La Condamine
    settings = world.Prepare(f);
    settings->openGlDrawing = 1, settings->perspective4 = 1, settings->perspective1 = 1;
    Frame();
  }
  void Frame() {
    cFrame screen(0, 0, vxtest::kFrameWidth, vxtest::kFrameHeight);
    world.mask.setMapFrame(&screen);
    world.layer->Draw(&world.device, settings, world.view->GetProjection(), &world.mask);
    world.device.GetOpenGL().ForceDraw(1);
    glFinish();
  }
  // The presented frame's RGBA bytes.
  std::vector<uint8_t> Presented() {
    world.device.GetOpenGL().Swap();
    int w = 0, h = 0;
    const uint8_t* rgba = VxHostWindow_Frame(window.Window(), &w, &h);
    return rgba ? std::vector<uint8_t>(rgba, rgba + size_t(w) * size_t(h) * 4) : std::vector<uint8_t>();
  }
};

GlWorld& World() {
  static GlWorld* w = new GlWorld;
  return *w;
}

// One draw of our frame as the library saw it: its arrays copied tight.
struct Client {
  GLenum array;
  GLenum size, type, stride, pointer;
};
const Client kVertex{GL_VERTEX_ARRAY, GL_VERTEX_ARRAY_SIZE, GL_VERTEX_ARRAY_TYPE, GL_VERTEX_ARRAY_STRIDE,
                     GL_VERTEX_ARRAY_POINTER};
const Client kColour{GL_COLOR_ARRAY, GL_COLOR_ARRAY_SIZE, GL_COLOR_ARRAY_TYPE, GL_COLOR_ARRAY_STRIDE,
                     GL_COLOR_ARRAY_POINTER};
const Client kUv{GL_TEXTURE_COORD_ARRAY, GL_TEXTURE_COORD_ARRAY_SIZE, GL_TEXTURE_COORD_ARRAY_TYPE,
                 GL_TEXTURE_COORD_ARRAY_STRIDE, GL_TEXTURE_COORD_ARRAY_POINTER};
const Client kNormal{GL_NORMAL_ARRAY, 0, GL_NORMAL_ARRAY_TYPE, GL_NORMAL_ARRAY_STRIDE, GL_NORMAL_ARRAY_POINTER};
const GLenum kCapabilities[] = {GL_BLEND,  GL_DEPTH_TEST, GL_LIGHTING,   GL_LIGHT0, GL_LIGHT1,
                                GL_TEXTURE_2D, GL_COLOR_MATERIAL, GL_ALPHA_TEST, GL_CULL_FACE};
constexpr size_t kCapabilityCount = sizeof kCapabilities / sizeof kCapabilities[0];

struct Array {
  bool on = false;
  GLint size = 0;
  GLenum type = 0;
  std::vector<uint8_t> bytes;
};

struct Draw {
  GLenum mode = 0;
  GLsizei count = 0;
  Array vertex, colour, uv, normal;
  GLboolean capabilities[kCapabilityCount] = {};
  GLint texture = 0;
  GLfloat colourNow[4] = {}, projection[16] = {}, modelview[16] = {};
};

size_t TypeBytes(GLenum type) {
  return type == GL_FLOAT || type == GL_FIXED ? 4 : type == GL_SHORT || type == GL_UNSIGNED_SHORT ? 2 : 1;
}

Array Copy(const Client& c, GLint first, GLsizei count) {
  Array a;
  a.on = glIsEnabled(c.array);
  if (!a.on) return a;
  GLint type = 0, stride = 0;
  a.size = 3;
  if (c.size) glGetIntegerv(c.size, &a.size);
  glGetIntegerv(c.type, &type);
  glGetIntegerv(c.stride, &stride);
  void* p = nullptr;
  glGetPointerv(c.pointer, &p);
  a.type = GLenum(type);
  const size_t element = size_t(a.size) * TypeBytes(a.type), step = stride ? size_t(stride) : element;
  a.bytes.resize(element * size_t(count));
  for (GLsizei i = 0; i < count; ++i)
    std::memcpy(&a.bytes[element * size_t(i)], static_cast<const uint8_t*>(p) + step * size_t(first + i), element);
  return a;
}

std::vector<Draw>& Recorded() {
  static std::vector<Draw> draws;
  return draws;
}

// Forwarded to the library after the draw's state and arrays are taken.
void RecordDraw(GLenum mode, GLint first, GLsizei count) {
  Draw d;
  d.mode = mode, d.count = count;
  d.vertex = Copy(kVertex, first, count);
  d.colour = Copy(kColour, first, count);
  d.uv = Copy(kUv, first, count);
  d.normal = Copy(kNormal, first, count);
  for (size_t k = 0; k < kCapabilityCount; ++k) d.capabilities[k] = glIsEnabled(kCapabilities[k]);
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &d.texture);
  glGetFloatv(GL_CURRENT_COLOR, d.colourNow);
  glGetFloatv(GL_PROJECTION_MATRIX, d.projection);
  glGetFloatv(GL_MODELVIEW_MATRIX, d.modelview);
  Recorded().push_back(std::move(d));
  glDrawArrays(mode, first, count);
}

void Record() {
  GlFunctions recording = VxSystemGlFunctions();
  recording.DrawArrays = RecordDraw;
  Recorded().clear();
  VxSetGlFunctions(recording);
  World().Frame();
  VxSetGlFunctions(VxSystemGlFunctions());
}

void Use(GLenum array, const Array& a, void (*pointer)(GLint, GLenum, GLsizei, const void*)) {
  if (!a.on) {
    glDisableClientState(array);
    return;
  }
  glEnableClientState(array);
  pointer(a.size, a.type, 0, a.bytes.data());
}

void Matrix(GLenum mode, const GLfloat* m) {
  glMatrixMode(mode);
  glLoadMatrixf(m);
}

// The reference: the recorded draws with the state each had, changed only
// where it changes.
void Replay(const std::vector<Draw>& draws) {
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  const Draw* last = nullptr;
  for (const Draw& d : draws) {
    for (size_t k = 0; k < kCapabilityCount; ++k)
      if (!last || last->capabilities[k] != d.capabilities[k])
        (d.capabilities[k] ? glEnable : glDisable)(kCapabilities[k]);
    if (!last || last->texture != d.texture) glBindTexture(GL_TEXTURE_2D, GLuint(d.texture));
    if (!last || std::memcmp(last->projection, d.projection, sizeof d.projection)) Matrix(GL_PROJECTION, d.projection);
    if (!last || std::memcmp(last->modelview, d.modelview, sizeof d.modelview)) Matrix(GL_MODELVIEW, d.modelview);
    Use(GL_VERTEX_ARRAY, d.vertex, glVertexPointer);
    Use(GL_COLOR_ARRAY, d.colour, glColorPointer);
    Use(GL_TEXTURE_COORD_ARRAY, d.uv, glTexCoordPointer);
    if (d.normal.on) {
      glEnableClientState(GL_NORMAL_ARRAY);
      glNormalPointer(d.normal.type, 0, d.normal.bytes.data());
    } else {
      glDisableClientState(GL_NORMAL_ARRAY);
    }
    if (!d.colour.on) glColor4f(d.colourNow[0], d.colourNow[1], d.colourNow[2], d.colourNow[3]);
    glDrawArrays(d.mode, 0, d.count);
    last = &d;
  }
  glFinish();
}

// Pixels of which some channel differs by more than a quarter of its range.
double DifferingShare(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  if (a.empty() || a.size() != b.size()) return 1;
  size_t n = 0;
  for (size_t i = 0; i < a.size(); i += 4)
    for (size_t c = 0; c < 3; ++c)
      if (std::abs(int(a[i + c]) - int(b[i + c])) > 64) {
        ++n;
        break;
      }
  return double(n) / double(a.size() / 4);
}

void Ours(benchmark::State& state, unsigned scale, const char* pair) {
  GlWorld& w = World();
  if (!w.ok) return state.SkipWithError("no OpenGL ES device on Mesa");
  w.View(scale);
  for (auto _ : state) vxbench::TimeRun(pair, true, [&] { w.Frame(); });
}

void Plain(benchmark::State& state, unsigned scale, const char* pair) {
  GlWorld& w = World();
  if (!w.ok) return state.SkipWithError("no OpenGL ES device on Mesa");
  w.View(scale);
  Record();
  const std::vector<uint8_t> ours = w.Presented();
  const std::vector<Draw>& draws = Recorded();
  Replay(draws);
  const double apart = DifferingShare(ours, w.Presented());
  size_t vertices = 0;
  for (const Draw& d : draws) vertices += size_t(d.count);
  for (auto _ : state) vxbench::TimeRun(pair, false, [&] { Replay(draws); });
  state.counters["draws"] = double(draws.size());
  state.counters["vertices"] = double(vertices);
  state.counters["apart"] = apart;
}

void BM_OpenGLMap_Street(benchmark::State& s) { Ours(s, 4000, kStreet); }
void BM_PlainArrays_Street(benchmark::State& s) { Plain(s, 4000, kStreet); }
void BM_OpenGLMap_Town(benchmark::State& s) { Ours(s, 16000, kTown); }
void BM_PlainArrays_Town(benchmark::State& s) { Plain(s, 16000, kTown); }

}  // namespace

BENCHMARK(BM_OpenGLMap_Street)->Unit(benchmark::kMillisecond)->Iterations(VX_BENCH_ITERATIONS);
BENCHMARK(BM_PlainArrays_Street)->Unit(benchmark::kMillisecond)->Iterations(VX_BENCH_ITERATIONS);
BENCHMARK(BM_OpenGLMap_Town)->Unit(benchmark::kMillisecond)->Iterations(VX_BENCH_ITERATIONS);
BENCHMARK(BM_PlainArrays_Town)->Unit(benchmark::kMillisecond)->Iterations(VX_BENCH_ITERATIONS);
