/*
 * Every stroke picks its back end from one lookup in the constructor: with an OpenGL record the
 * call goes to that record, without one to the software routine on the viewport. The pen keeps a
 * reference to the viewport and the record's pointer, so both have to outlive it. Callers pass the
 * same coordinates either way, and the methods convert them to what a back end takes.
 */
#include "panels/map/ext_pen.h"

#include "device/record/dev_record.h"
#include "foundation/text/wide_string.h"
#include "graphics/bitmaps/bitmap_draw.h"
#include "graphics/bitmaps/bitmap_memory.h"
#include "graphics/lines/lines.h"
#include "graphics/shapes/rectangles.h"
#include "graphics/text/text_draw.h"
#include "graphics/text/text_font.h"
#include "graphics/text/view_port.h"
#include "gui/base/cell_class.h"
#include "gui/base/font_scale.h"
#include "gui/base/gl_device.h"

double ExtFontHeight(int size) { return GetPropFontSize(size) * kExtLineFactor; }

ExtFlags::ExtFlags(const CLayoutCellClass& cls)
    : bold(cls.decoration & CLayoutCellClass::kBold ? 1 : 0),
      italic(cls.decoration & CLayoutCellClass::kItalic ? 1 : 0),
      underline(cls.decoration & CLayoutCellClass::kUnderline ? 1 : 0),
      outlined(cls.decoration & CLayoutCellClass::kWideBg ? 1 : 0) {}

ExtPen::ExtPen(CViewPort& vp) : m_vp(vp), m_gl(OpenGLRecordOf(vp)) {}

VIEWPORT* ExtPen::VP() const { return m_vp.vp; }

void ExtPen::Line(int x1, int y1, int x2, int y2, int width, uint32_t colour) const {
  if (m_gl) m_gl->DrawLineOpenGL(x1, y1, x2, y2, width, colour);
  else AAWideLine2(m_vp.vp, x1, y1, x2, y2, width, colour);
}

void ExtPen::Fill(int x1, int y1, int x2, int y2, uint32_t colour) const {
  // Both back ends end before the right and bottom edge, hence the + 1: Fill(3, 5, 3, 5) passes 3,
  // 5, 4, 6 and paints one pixel.
  if (m_gl) m_gl->DrawRectangleOpenGL(tagRECT{x1, y1, x2 + 1, y2 + 1}, colour, colour, 0, 0);
  else Rectangle(m_vp.vp, x1, y1, x2 + 1, y2 + 1, colour);
}

void ExtPen::Hollow(int x1, int y1, int x2, int y2, uint32_t colour) const {
  Fill(x1, y1, x2, y1, colour);
  Fill(x1, y2, x2, y2, colour);
  Fill(x1, y1, x1, y2, colour);
  Fill(x2, y1, x2, y2, colour);
}

void ExtPen::Disc(int x, int y, int r, uint32_t colour) const {
  if (r <= 0) return;
  // A square of side 2r whose corner radius is r comes out as a circle; r = 4 gives an 8 by 8
  // square.
  if (m_gl) m_gl->DrawRectangleOpenGL(tagRECT{x - r, y - r, x + r, y + r}, colour, colour, 0, r);
  else AACircle3(m_vp.vp, x, y, r, colour);
}

void ExtPen::Picture(VXBmp* image, int x, int y) const {
  BMP* bmp = image ? image->m_bmp : nullptr;
  if (bmp == nullptr || bmp->width <= 0 || bmp->height <= 0) return;
  if (m_gl) m_gl->DrawBitmapOpenGL(bmp->name, bmp, 0, 0, float(x), float(y), nullptr);
  else DrawBmp(m_vp.vp, x, y, bmp);
}

void ExtPen::Text(const vxchar* font, const vxchar* text, int x, int y, double height, unsigned align,
                  uint32_t colour, int64_t outline) const {
  const int len = int(VXString(text).size());
  if (m_gl) {
    VX_TEXT_DRAW_PARAMS params;
    params.fontName = font;
    params.size = 1;
    params.align = align;
    params.textColour = colour;
    // The outline is 64 bits wide so that -1 can mean none while all 32-bit colours, 0xFFFFFFFF
    // included, stay usable.
    params.halo = outline >= 0 ? 1 : 0;
    params.haloColour = outline >= 0 ? uint32_t(outline) : 0xFFFFFFFFu;
    tagRECT at{x, y, x, y};
    m_gl->DrawTextOpenGL(&params, &at, height, text);
    return;
  }
  SetFont(m_vp.vp, font, 0, 0, 0, 0, height, 0.0, colour);
  SetFontHeight(m_vp.vp, height);
  SetTextAlign(m_vp.vp, align);
  if (outline >= 0) AAStringOut(m_vp.vp, x, y, text, len, colour, (unsigned long)outline, 0, 0, 0, 1);
  else AATextOut(m_vp.vp, x, y, text, len);
}
