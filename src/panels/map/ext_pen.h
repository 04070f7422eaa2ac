// ExtPen: the few strokes the extension-cell drawers make, each in software
// into the cell's viewport or through the OpenGL ES device record that
// draws it; ExtFlags: a style class's text decorations. Panels layer.
#pragma once

#include <cstdint>

#include "foundation/geometry/geo_types.h"
#include "foundation/vx_types.h"

class CViewPort;
class CLayoutCellClass;
class VxDevRecord;
class VXBmp;
struct VIEWPORT;

// The factor of every font height drawn in a cell.
constexpr double kExtLineFactor = 1.6;
// GetPropFontSize(size) times the factor.
double ExtFontHeight(int size);

struct ExtFlags {
  explicit ExtFlags(const CLayoutCellClass& cls);
  int bold, italic, underline, outlined;
};

class ExtPen {
 public:
  explicit ExtPen(CViewPort& vp);
  VxDevRecord* GL() const { return m_gl; }
  VIEWPORT* VP() const;
  CViewPort& Port() const { return m_vp; }

  void Line(int x1, int y1, int x2, int y2, int width, uint32_t colour) const;
  // x1..x2 and y1..y2 taken whole.
  void Fill(int x1, int y1, int x2, int y2, uint32_t colour) const;
  void Hollow(int x1, int y1, int x2, int y2, uint32_t colour) const;
  void Disc(int x, int y, int r, uint32_t colour) const;
  // Nothing for a missing or empty picture.
  void Picture(VXBmp* image, int x, int y) const;
  // A text of a font at a point, anchored there by align, in colour with an
  // outline when outline is not negative.
  void Text(const vxchar* font, const vxchar* text, int x, int y, double height, unsigned align, uint32_t colour,
            int64_t outline = -1) const;

 private:
  CViewPort& m_vp;
  VxDevRecord* m_gl;
};
