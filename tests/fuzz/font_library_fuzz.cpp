// libFuzzer target for the font library loader: arbitrary bytes go to the
// parser; whatever loads must select, measure and draw every glyph of every
// face of every font without reading outside its tables. Build and run:
//   CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug \
//     -DVX_SANITIZE=ON -DVX_BUILD_BENCH=OFF -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link
//   cmake --build build-fuzz -j8 --target font_library_fuzz
//   build-fuzz/tests/fuzz/font_library_fuzz -max_total_time=20
#include <cstddef>
#include <cstdint>
#include <vector>

#include "../graphics/text/square_font.h"

#include "graphics/text/font_library.h"
#include "graphics/text/text_draw.h"
#include "graphics/text/text_font.h"
#include "graphics/text/text_layout.h"
#include "graphics/viewport/viewport.h"

namespace {

// Every code the font maps, one past its map, and a tagged, wrapped line.
void exercise(VIEWPORT* vp, const VX_FONT& font) {
  vxchar text[2] = {0, 0};
  const int last = font.mapSize < 300 ? font.mapSize : 300;
  for (int c = 1; c <= last; ++c) {
    text[0] = vxchar(c);
    AATextOut(vp, 4, 4, text, 1);
  }
  tagSIZE size;
  AATextExtent(vp, &size, u"a<b>b</b>\n<sub>c</sub>", -1);
  AATextOutRect(vp, tagRECT{0, 0, 20, 30}, u"ab cd ef gh", -1, 0x1E, 0, 0xFFFFFF, 1, 1, 1, 1);
}

}  // namespace

namespace {

void loadAndDraw(const uint8_t* data, size_t size) {
  FONT_LIBRARY* lib = internal_parseFontLibrary(data, size);
  if (!lib) return;
  VIEWPORT* vp = CreateViewport(lib, 32, 32);
  for (int f = 0; vp && f < lib->count; ++f) {
    for (int style = 0; style < 8; ++style) {
      if (!SetFontFace(vp, lib->fonts[f].name, style & 1, style & 2, 0, style & 4)) __builtin_trap();
      if (vp->curFont != &lib->fonts[f] && FontExists(vp, lib->fonts[f].name) == f) __builtin_trap();
      exercise(vp, lib->fonts[f]);
    }
  }
  DeleteViewport(vp);
  DeleteFontLibrary(lib);
}

}  // namespace

// The bytes as a library of their own, and laid over a valid two-font
// library from the first byte on, so that the tables deep inside a font are
// reached as well as the header.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  loadAndDraw(data, size);
  std::vector<uint8_t> base = vxtest::SquareLibrary({u"Square", u"Arial"});
  for (size_t i = 0; i < size && i < base.size(); ++i) base[i] ^= data[i];
  if (size > base.size()) base.resize(size_t(data[size - 1]) * base.size() / 255);
  loadAndDraw(base.data(), base.size());
  return 0;
}
