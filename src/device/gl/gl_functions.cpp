// The registered OpenGL ES table.
#include "device/gl/gl_functions.h"

namespace {
// Keeps one table of OpenGL ES entry points, filled from the library on first use; VxGl reads it
// and VxSetGlFunctions overwrites it in place, so references already handed out see the change.
GlFunctions& Table() {
  static GlFunctions table = VxSystemGlFunctions();
  return table;
}
}  // namespace

GlFunctions VxSystemGlFunctions() {
  return GlFunctions{glEnable,        glDisable,       glEnableClientState, glDisableClientState,
                     glBindTexture,   glVertexPointer, glNormalPointer,     glTexCoordPointer,
                     glColorPointer,  glColor4f,       glDrawArrays};
}

const GlFunctions& VxGl() { return Table(); }

void VxSetGlFunctions(const GlFunctions& table) { Table() = table; }
