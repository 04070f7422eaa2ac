// The hand-built square font library given to drawing device records
// through a registered work space, for the device text tests.
#pragma once

#include <vector>

#include "device/record/work_space_link.h"
#include "graphics/text/font_library.h"
#include "graphics/text/square_font.h"

namespace vxtest {

class SquareFontWorkSpace : public IVxDevWorkSpace {
 public:
  SquareFontWorkSpace() {
    const std::vector<uint8_t> bytes = SquareLibrary();
    library = internal_parseFontLibrary(bytes.data(), bytes.size());
    VxSetDevWorkSpace(this);
  }
  ~SquareFontWorkSpace() override {
    VxSetDevWorkSpace(nullptr);
    DeleteFontLibrary(library);
  }
  FONT_LIBRARY* GetFontLibrary(VxWorkSpace*) override { return library; }

  FONT_LIBRARY* library = nullptr;
};

}  // namespace vxtest
