// What the drawing device record needs of the layers above it: the work
// space's two bitmap containers and its font library (map view), and the
// native window the host lends for OpenGL ES (shell). Narrow interfaces
// with do-nothing defaults that those layers register at start-up and tests
// replace. Device layer.
#pragma once

#include "foundation/vx_types.h"

struct BMP;
struct FONT_LIBRARY;
class VxWorkSpace;
class VxBmpContainer;

class IVxDevWorkSpace {
 public:
  virtual ~IVxDevWorkSpace() = default;
  // Null before the work space built them.
  virtual VxBmpContainer* GetPoiBmpContainer(VxWorkSpace*) { return nullptr; }
  virtual VxBmpContainer* GetPictBmpContainer(VxWorkSpace*) { return nullptr; }
  virtual FONT_LIBRARY* GetFontLibrary(VxWorkSpace*) { return nullptr; }
  // The bitmap of a container's handle; null for the handles -1 and -2 and
  // for a handle without a picture.
  virtual BMP* GetBmpByHandle(VxBmpContainer*, unsigned /*handle*/) { return nullptr; }
  // Finds (and loads) a bitmap by name; the handle, -1 when not found, goes
  // through `handle`.
  virtual BMP* GetBmpByName(VxBmpContainer*, const vxchar* /*name*/, unsigned* handle) {
    *handle = static_cast<unsigned>(-1);
    return nullptr;
  }
  // The POI container's resource set.
  virtual void* GetContainerResources(VxBmpContainer*) { return nullptr; }
};

// Null restores the defaults.
void VxSetDevWorkSpace(IVxDevWorkSpace* link);
IVxDevWorkSpace& VxGetDevWorkSpace();

// The host's native window as the shell holds it; a failed OpenGL start
// forgets it through `forget`.
void VxSetDevNativeWindow(void* (*get)(), void (*forget)());
void* VxDevNativeWindow();
void VxDevForgetNativeWindow();
