// A device work space that hands every device record one font library
// loaded from a file (the graphics tests' "system.vxf"), for tests that draw
// texts and markers. Test support.
#pragma once

#include "device/record/work_space_link.h"
#include "graphics/text/font_library.h"
#include "foundation/vx_types.h"

namespace vxtest {

class FontWorkSpace : public IVxDevWorkSpace {
 public:
  explicit FontWorkSpace(const vxchar* path) : library(LoadFontLibrary(path)) { VxSetDevWorkSpace(this); }
  ~FontWorkSpace() override {
    VxSetDevWorkSpace(nullptr);
    if (library) DeleteFontLibrary(library);
  }
  FontWorkSpace(const FontWorkSpace&) = delete;
  FontWorkSpace& operator=(const FontWorkSpace&) = delete;
  FONT_LIBRARY* GetFontLibrary(VxWorkSpace*) override { return library; }

  FONT_LIBRARY* library;
};

}  // namespace vxtest
