// The graphics tests' font library ("system.vxf", VX_SYSTEM_VXF), loaded
// once for the test program and attached to a viewport for the life of the
// object, for the GUI tests that draw text. The one library outlives every
// viewport: buffers that copied a viewport's fonts (the scroll list's) never
// see a freed one.
#pragma once

#include "graphics/text/font_library.h"
#include "graphics/text/text_font.h"
#include "support/wide_text.h"

namespace guitest {

class SystemFonts {
 public:
  explicit SystemFonts(VIEWPORT* vp) : m_vp(vp) {
    if (Library()) SetViewportFontLib(m_vp, Library());
  }
  ~SystemFonts() {
    if (Library()) SetViewportFontLib(m_vp, nullptr);
  }
  SystemFonts(const SystemFonts&) = delete;
  SystemFonts& operator=(const SystemFonts&) = delete;
  bool Ok() const { return Library() != nullptr; }

 private:
  static FONT_LIBRARY* Library() {
    static FONT_LIBRARY* library = LoadFontLibrary(vxtest::Wide(VX_SYSTEM_VXF).c_str());
    return library;
  }

  VIEWPORT* m_vp;
};

}  // namespace guitest
