// The draw stack's cost per vertex, with the library's calls made free:
// 2-D batching, and filling and sorting the 3-D buckets of a tilted frame.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "device/gl/gl_functions.h"
#include "device/gl/opengl_draw_stack.h"

namespace {
void NoCapability(GLenum) {}
void NoBind(GLenum, GLuint) {}
void NoPointer(GLint, GLenum, GLsizei, const void*) {}
void NoNormals(GLenum, GLsizei, const void*) {}
void NoColour(GLfloat, GLfloat, GLfloat, GLfloat) {}
void NoDraw(GLenum, GLint, GLsizei) {}

void SilenceLibrary() {
  VxSetGlFunctions(GlFunctions{NoCapability, NoCapability, NoCapability, NoCapability, NoBind,
                               NoPointer, NoNormals, NoPointer, NoPointer, NoColour, NoDraw});
}

void Batch2D(benchmark::State& state) {
  SilenceLibrary();
  OpenGLDrawStack stack;
  const float uv[2] = {0, 0};
  for (auto _ : state) {
    for (int i = 0; i < 3 * 1024; ++i)
      stack.Add2DVertex(float(i & 255), float(i >> 8), (i / 96) & 1, uv, 0xFF00FF00u);
    stack.Draw2DVertexes();
  }
  state.SetItemsProcessed(state.iterations() * 3 * 1024);
}
BENCHMARK(Batch2D);

// Triangles of 16 textures at scattered heights, as a tilted map frame has.
void Buckets3D(benchmark::State& state) {
  SilenceLibrary();
  OpenGLDrawStack stack;
  stack.SetOverflowStop(0);
  const int triangles = static_cast<int>(state.range(0));
  for (auto _ : state) {
    uint32_t x = 12345;
    for (int t = 0; t < triangles; ++t) {
      x = x * 1103515245u + 12345u;
      const float y = float((x >> 8) % 1000);
      const int texture = int(x >> 28);
      for (int k = 0; k < 3; ++k)
        stack.Add3DVertex(float(k), y, 0, nullptr, 0x20000, texture, 0, 0, 0xFFFFFFFFu);
    }
    stack.Draw3DVertexes();
  }
  state.SetItemsProcessed(state.iterations() * triangles);
}
BENCHMARK(Buckets3D)->Arg(1000)->Arg(20000);
}  // namespace
