// The graphics tests' font library ("system.vxf", VX_SYSTEM_VXF) attached
// to a viewport for the life of the object, for the GUI tests that draw
// text.
#pragma once

#include "graphics/text/font_library.h"
#include "graphics/text/text_font.h"
#include "support/wide_text.h"

namespace guitest {

class SystemFonts {
 public:
  explicit SystemFonts(VIEWPORT* vp) : m_vp(vp), m_library(LoadFontLibrary(vxtest::Wide(VX_SYSTEM_VXF).c_str())) {
    if (m_library) SetViewportFontLib(m_vp, m_library);
  }
  ~SystemFonts() {
    if (m_library == nullptr) return;
    SetViewportFontLib(m_vp, nullptr);
    DeleteFontLibrary(m_library);
  }
  SystemFonts(const SystemFonts&) = delete;
  SystemFonts& operator=(const SystemFonts&) = delete;
  bool Ok() const { return m_library != nullptr; }

 private:
  VIEWPORT* m_vp;
  FONT_LIBRARY* m_library;
};

}  // namespace guitest
