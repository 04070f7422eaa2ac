// A recording OpenGL ES table for the draw stack's tests: every call in
// order, and for each draw the vertices it read.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "device/gl/gl_functions.h"

namespace vxtest {

// Stands in for the OpenGL ES calls of the draw stack and draws nothing. State calls are noted and
// also change the running state; DrawArrays copies that state and reads the vertices through the
// stored pointers at once, so the caller may reuse its memory afterwards. A test calls RecordGl,
// lets the stack draw and looks at Gl().calls and Gl().draws. The recording table stays installed
// until another one is set.
struct GlCall {
  std::string name;
  std::vector<double> args;
};

// Serves both as the running state, where the lists stay empty, and as the copy kept for one draw.
struct GlDraw {
  GLsizei count = 0;
  bool colourArray = false, textureArray = false, normalArray = false;
  bool blend = false, depthTest = false, lighting = false, texture2D = false;
  GLuint texture = 0;
  std::vector<float> xy;            // x, y of each vertex
  std::vector<uint32_t> colours;    // when drawn with a colour array
  std::vector<float> uv;            // u, v of each vertex, when drawn textured
  std::vector<int> normals;         // three per vertex, when drawn with normals
};

struct FakeGl {
  std::vector<GlCall> calls;
  std::vector<GlDraw> draws;
  GlDraw state;
  // Borrowed from the caller and read only in DrawArrays, so they must still point at live
  // vertices then.
  const uint8_t *vertex = nullptr, *colour = nullptr, *normal = nullptr, *uv = nullptr;
  GLsizei stride = 0;
  GLfloat current[4] = {0, 0, 0, 0};
};

inline FakeGl& Gl() {
  static FakeGl fake;
  return fake;
}

namespace fake_gl {
inline void Note(const char* name, std::vector<double> args = {}) {
  Gl().calls.push_back(GlCall{name, std::move(args)});
}
// Points at the flag in the running state, or is null for a capability not followed here; such a
// call is still noted but changes no flag.
inline bool* Capability(GLenum capability) {
  switch (capability) {
    case GL_BLEND: return &Gl().state.blend;
    case GL_DEPTH_TEST: return &Gl().state.depthTest;
    case GL_LIGHTING: return &Gl().state.lighting;
    case GL_TEXTURE_2D: return &Gl().state.texture2D;
    default: return nullptr;
  }
}
// The position array has no flag, so enabling it is only noted; DrawArrays reads positions in any
// case.
inline bool* Array(GLenum array) {
  switch (array) {
    case GL_COLOR_ARRAY: return &Gl().state.colourArray;
    case GL_TEXTURE_COORD_ARRAY: return &Gl().state.textureArray;
    case GL_NORMAL_ARRAY: return &Gl().state.normalArray;
    default: return nullptr;
  }
}
inline void Enable(GLenum c) { Note("Enable", {double(c)}); if (bool* s = Capability(c)) *s = true; }
inline void Disable(GLenum c) { Note("Disable", {double(c)}); if (bool* s = Capability(c)) *s = false; }
inline void EnableClientState(GLenum a) { Note("EnableClientState", {double(a)}); if (bool* s = Array(a)) *s = true; }
inline void DisableClientState(GLenum a) { Note("DisableClientState", {double(a)}); if (bool* s = Array(a)) *s = false; }
inline void BindTexture(GLenum, GLuint t) { Note("BindTexture", {double(t)}); Gl().state.texture = t; }
inline void VertexPointer(GLint size, GLenum, GLsizei stride, const void* p) {
  Note("VertexPointer", {double(size), double(stride)});
  Gl().vertex = static_cast<const uint8_t*>(p);
  // The one stride serves colours, texture coordinates and normals too, so the arrays must be
  // interleaved in one vertex record. It is used as a plain byte step, so it has to be the full
  // record size.
  Gl().stride = stride;
}
inline void NormalPointer(GLenum type, GLsizei stride, const void* p) {
  Note("NormalPointer", {double(type), double(stride)});
  Gl().normal = static_cast<const uint8_t*>(p);
}
inline void TexCoordPointer(GLint size, GLenum, GLsizei stride, const void* p) {
  Note("TexCoordPointer", {double(size), double(stride)});
  Gl().uv = static_cast<const uint8_t*>(p);
}
inline void ColorPointer(GLint size, GLenum, GLsizei stride, const void* p) {
  Note("ColorPointer", {double(size), double(stride)});
  Gl().colour = static_cast<const uint8_t*>(p);
}
inline void Color4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a) {
  Note("Color4f", {r, g, b, a});
  const GLfloat c[4] = {r, g, b, a};
  std::memcpy(Gl().current, c, sizeof c);
}
inline void DrawArrays(GLenum mode, GLint first, GLsizei count) {
  Note("DrawArrays", {double(mode), double(first), double(count)});
  // A copy, so state changes after this draw do not alter what was recorded for it.
  GlDraw draw = Gl().state;
  draw.count = count;
  for (GLsizei i = 0; i < count; ++i) {
    const uint8_t* at = Gl().vertex + i * Gl().stride;
    float xy[2];
    // Copied bytewise because the pointer is only known as bytes; only x and y are kept, even when
    // positions have three parts.
    std::memcpy(xy, at, sizeof xy);
    draw.xy.insert(draw.xy.end(), {xy[0], xy[1]});
    if (draw.colourArray) {
      uint32_t c;
      // The four colour bytes in memory order; on a little-endian machine red is the lowest, so
      // opaque red reads 0xFF0000FF.
      std::memcpy(&c, Gl().colour + i * Gl().stride, 4);
      draw.colours.push_back(c);
    }
    if (draw.textureArray) {
      float uv[2];
      std::memcpy(uv, Gl().uv + i * Gl().stride, sizeof uv);
      draw.uv.insert(draw.uv.end(), {uv[0], uv[1]});
    }
    if (draw.normalArray) {
      // Normals are read as signed bytes, so a component of -127 stays negative when widened to
      // int.
      const int8_t* n = reinterpret_cast<const int8_t*>(Gl().normal + i * Gl().stride);
      draw.normals.insert(draw.normals.end(), {n[0], n[1], n[2]});
    }
  }
  Gl().draws.push_back(std::move(draw));
}
}  // namespace fake_gl

// Records from now on; the state starts as the library's (all off).
inline void RecordGl() {
  // Drops the calls and draws recorded so far, which lets a test look at one step alone by calling
  // this again.
  Gl() = FakeGl();
  using namespace fake_gl;
  // Matched by position: the order must be that of the members of GlFunctions.
  VxSetGlFunctions(GlFunctions{Enable, Disable, EnableClientState, DisableClientState, BindTexture,
                               VertexPointer, NormalPointer, TexCoordPointer, ColorPointer,
                               Color4f, DrawArrays});
}

}  // namespace vxtest
