// Font libraries for the text tests: the hand-built square library parsed
// from its bytes, and the DejaVu-built "system.vxf" of the build tree, each
// on a fresh viewport filled white.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "graphics/text/font_library.h"
#include "graphics/text/text_font.h"
#include "graphics/viewport/viewport.h"
#include "graphics/text/square_font.h"

namespace vxtest {

class FontTest : public ::testing::Test {
 protected:
  void TearDown() override {
    DeleteViewport(vp);
    DeleteFontLibrary(lib);
  }

  // The square library on a w x h viewport, font "Square" at 16 pixels,
  // width 100 and no kerning: em and scaled em 64 quarter pixels, so one
  // unit of 1/256 em is a sixteenth of a pixel, and no extra advance.
  void UseSquare(int w = 40, int h = 24, const std::vector<std::u16string>& names = {u"Square"}) {
    const std::vector<uint8_t> bytes = SquareLibrary(names);
    Open(internal_parseFontLibrary(bytes.data(), bytes.size()), w, h);
    ASSERT_EQ(SetFont(vp, names[0].c_str(), 0, 0, 0, 0, 16.0, 100.0, 0.0, 0.0, 0), 1);
  }

  void UseSystem(int w, int h) { Open(LoadFontLibrary(VX_SYSTEM_VXF_U), w, h); }

  void Open(FONT_LIBRARY* library, int w, int h) {
    lib = library;
    ASSERT_NE(lib, nullptr);
    vp = CreateViewport(lib, w, h);
    ASSERT_NE(vp, nullptr);
    FillViewport(vp, 0xFFFFFF);
  }

  FONT_LIBRARY* lib = nullptr;
  VIEWPORT* vp = nullptr;
};

}  // namespace vxtest
