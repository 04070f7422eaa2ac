// Drawing with a style class: the background fills and the border in
// software and on the OpenGL ES device, and the selection mark.
#include "device/record/dev_record.h"
#include "gui/base/gl_device.h"
#include "graphics/shapes/gradients.h"
#include "graphics/shapes/rectangles.h"
#include "graphics/text/view_port.h"
#include "gui/base/cell_class.h"

namespace {

tagRECT Shrunk(const tagRECT& r, int by) { return tagRECT{r.left + by, r.top + by, r.right - by, r.bottom - by}; }

unsigned short Level(int32_t alpha) { return static_cast<unsigned short>(alpha); }

// A border alone, as bands inside r: filling r would cover what lies under
// a class that draws no background.
void GLBorderBands(VxDevRecord* gl, const tagRECT& r, int b, unsigned long colour) {
  // The side bands run between the top and bottom ones, so no corner is painted twice: for a 100 x
  // 50 rectangle at 0, 0 and b = 2, the sides cover rows 2 to 48.
  const tagRECT bands[4] = {{r.left, r.top, r.right, r.top + b},
                            {r.left, r.bottom - b, r.right, r.bottom},
                            {r.left, r.top + b, r.left + b, r.bottom - b},
                            {r.right - b, r.top + b, r.right, r.bottom - b}};
  for (const tagRECT& band : bands) gl->DrawRectangleOpenGL(band, colour, colour, 0, 0);
}

}  // namespace

// Paints the background by fill code, with a nonzero radius choosing the rounded variant, then the
// border over it. Code 0 paints no background but still gets its border.
void CLayoutCellClass::DrawSoftware(const tagRECT& r, CViewPort& vp) const {
  VIEWPORT* v = vp.vp;
  const bool round = roundRad != 0;
  switch (fill) {
    case 1: round ? RoundRectangle(v, r, roundRad, bgcolor) : Rectangle(v, r, bgcolor); break;
    case 2: round ? RoundVertGradient(v, r, roundRad, bgcolor, bgcolor2) : VertGradient(v, r, bgcolor, bgcolor2); break;
    case 3: round ? RoundHorizGradient(v, r, roundRad, bgcolor, bgcolor2) : HorizGradient(v, r, bgcolor, bgcolor2); break;
    case 4:
      round ? AlphaRoundRectangle(v, r, roundRad, bgcolor, Level(alpha)) : AlphaRectangle(v, r, bgcolor, Level(alpha));
      break;
    case 5:
      round ? RoundVertAlphaGradient(v, r, roundRad, bgcolor, bgcolor2, Level(alpha), Level(alpha2))
            : VertAlphaGradient(v, r, bgcolor, bgcolor2, Level(alpha), Level(alpha2));
      break;
    case 6:
      round ? RoundHorizAlphaGradient(v, r, roundRad, bgcolor, bgcolor2, Level(alpha), Level(alpha2))
            : HorizAlphaGradient(v, r, bgcolor, bgcolor2, Level(alpha), Level(alpha2));
      break;
    default: break;
  }
  // One outline per pixel of border, from the innermost outwards: border 3 draws insets 2, 1 and
  // 0. A border of 0 draws none.
  for (int i = border - 1; i >= 0; --i) {
    const tagRECT ring = Shrunk(r, i);
    round ? HollowRoundRectangle(v, ring, roundRad, borderColor) : HollowRectangle(v, ring, borderColor);
  }
}

// Without an OpenGL ES record the software path does all the work. Otherwise the class is built
// from filled rectangles, the border first and the background over it.
void CLayoutCellClass::DrawRect(const tagRECT& rect, CViewPort& vp) const {
  VxDevRecord* gl = OpenGLRecordOf(vp);
  if (gl == nullptr) return DrawSoftware(rect, vp);
  if (fill == 0) {
    // The software device frames such a class, and both devices must show
    // the same screen.
    if (border > 0) GLBorderBands(gl, rect, border, borderColor);
    return;
  }
  // Only fill 4 puts a level in the top byte, above the 24 colour bits, so adding it leaves the
  // colour alone: alpha 256 gives 170, or 0xAA000000.
  const unsigned long tint = fill == 4 ? static_cast<unsigned long>(alpha * 2 / 3) << 24 : 0;
  tagRECT r = rect;
  if (border != 0) {
    // The whole rectangle takes the border colour, and the smaller background drawn next leaves
    // only the frame visible. Swapping the two draws would hide the background.
    gl->DrawRectangleOpenGL(r, borderColor + tint, borderColor + tint, 0, roundRad);
    r = Shrunk(r, border);
  }
  const bool gradient = fill == 2 || fill == 3 || fill == 5 || fill == 6;
  const int across = fill == 3 || fill == 6 ? 1 : 0;
  // A plain fill passes the same colour twice; a gradient passes its second colour, and across is
  // 1 for the horizontal ones.
  gl->DrawRectangleOpenGL(r, bgcolor + tint, gradient ? bgcolor2 : bgcolor + tint, across, roundRad);
}

void CLayoutCellClass::DrawSelection2DC(const tagRECT& r, CViewPort& vp, bool filled) {
  DrawSelection2DC(r, vp, selColor, static_cast<unsigned long>(roundRad), static_cast<unsigned long>(border), borderColor,
                   filled);
}

void CLayoutCellClass::DrawSelection2DC(tagRECT r, CViewPort& vp, unsigned long selColor, unsigned long radius,
                                        unsigned long border, unsigned long borderColor, bool filled) {
  // r is a copy, so the caller's rectangle keeps its right edge.
  r.right -= 1;
  int rad = static_cast<int>(radius);
  if (filled) {
    // The border colour is laid down first and covered up to a frame 2 pixels wide, whatever the
    // border argument says; the inner radius shrinks by the same 2.
    RoundRectangle(vp.vp, r, rad, borderColor);
    RoundRectangle(vp.vp, Shrunk(r, 2), rad - 2, selColor);
    return;
  }
  // The outline is at least 2 rings thick and otherwise one more than the border: 0 and 1 give 2,
  // 3 gives 4. The radius drops by 1 with each inset, so the curves stay parallel.
  const int n = border == 0 ? 2 : static_cast<int>(border) + 1;
  for (int i = 0; i < n; ++i, --rad) HollowRoundRectangle(vp.vp, Shrunk(r, i), rad, selColor);
}
