// The OpenGL ES 1.x calls of the device, reached through one replaceable
// table so that tests can record what the draw stack hands to the library.
// Device layer; engine thread only, with the context current.
#pragma once

#include <GLES/gl.h>

// Plain OpenGL ES signatures, so the system table points straight at the library.
struct GlFunctions {
  void (*Enable)(GLenum capability);
  void (*Disable)(GLenum capability);
  void (*EnableClientState)(GLenum array);
  void (*DisableClientState)(GLenum array);
  void (*BindTexture)(GLenum target, GLuint texture);
  void (*VertexPointer)(GLint size, GLenum type, GLsizei stride, const void* pointer);
  void (*NormalPointer)(GLenum type, GLsizei stride, const void* pointer);
  void (*TexCoordPointer)(GLint size, GLenum type, GLsizei stride, const void* pointer);
  void (*ColorPointer)(GLint size, GLenum type, GLsizei stride, const void* pointer);
  void (*Color4f)(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha);
  void (*DrawArrays)(GLenum mode, GLint first, GLsizei count);
};

GlFunctions VxSystemGlFunctions();
// The table the device draws through; the system's unless a test set one.
const GlFunctions& VxGl();
void VxSetGlFunctions(const GlFunctions& table);
