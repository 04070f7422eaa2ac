// The drawing device record's life, density, geometry, surface and shapes.
#include "device/record/dev_record.h"

#include <cmath>

#include "device/record/font_texture.h"
#include "device/record/work_space_link.h"
#include "graphics/lines/glued_lines.h"
#include "graphics/shapes/gradients.h"
#include "graphics/lines/lines.h"
#include "graphics/shapes/rectangles.h"
#include "graphics/viewport/viewport.h"

VxDevRecord* g_pMapDevRecord = nullptr;
VxDevRecord* g_pCommonDevRecord = nullptr;

namespace {
// Limits of the screen diagonal that SetScreenInInchs accepts, both included.
constexpr double kMinInches = 2.0, kMaxInches = 50.0;

// The record's line engine, taken from the memory manager like the record.
struct DevWideLine : cWideLine, VxOwnNewDelete {};
}  // namespace

VxDevRecord::VxDevRecord() : m_wideLine(new DevWideLine), m_fontTextures(new VxFontTextureItem[kFontTextureSlots]) {}

// The record owns the viewport, the coverage bytes, the line engine and the font slots. The engine
// is deleted as the type it was created with, so that new and delete match.
VxDevRecord::~VxDevRecord() {
  DeleteViewport(m_viewport);
  vx_free(m_coverage);
  delete static_cast<DevWideLine*>(m_wideLine);
  delete[] m_fontTextures;
}

// The new viewport is made before the old one goes, so a reset that cannot
// make it (a screen too large, memory short) leaves the record as it was.
int VxDevRecord::Initialize(VxWorkSpace* ws, unsigned width, unsigned height, double pixelsPerMm, int openGL) {
  IVxDevWorkSpace& link = VxGetDevWorkSpace();
  FONT_LIBRARY* fonts = link.GetFontLibrary(ws);
  VIEWPORT* viewport =
      openGL ? CreateOutputViewport(fonts, int(width), int(height)) : CreateViewport(fonts, int(width), int(height));
  // No member has been touched up to here, which is what keeps the old state usable after a
  // failure.
  if (!viewport) return 0;
  m_poiContainer = link.GetPoiBmpContainer(ws);
  m_pictContainer = link.GetPictBmpContainer(ws);
  m_pixelsPerMm = pixelsPerMm;
  // The old viewport's alphaBuf may point at m_coverage, so the viewport goes before those bytes
  // are freed.
  DeleteViewport(m_viewport);
  m_measures.Clear();
  vx_free(m_coverage);
  m_coverage = nullptr;
  m_viewport = viewport;
  // Multiplying in double keeps large sizes from overflowing unsigned arithmetic.
  m_diagonal = std::sqrt(double(height) * height + double(width) * width);
  // A diagonal set earlier through SetScreenInInchs outranks the density passed in. For 800 x 600
  // the diagonal is 1000 pixels, so 10 inches give 1000 / 25.4 / 10, about 3.94 pixels per mm.
  if (m_inches > 0) m_pixelsPerMm = m_diagonal / 25.4 / m_inches;
  if (openGL) {
    // A failure here does not fail the call: the window is forgotten, no coverage is allocated and
    // the result is still 1.
    if (m_openGL.Initialize(VxDevNativeWindow(), m_viewport->width, m_viewport->height)) {
      // One zeroed byte per pixel. The viewport only borrows the pointer; the record frees it.
      m_coverage = static_cast<uint8_t*>(jMemCalloc(size_t(m_viewport->width) * size_t(m_viewport->height), 1));
      m_viewport->alphaBuf = m_coverage;
      ShowStartPicture();
    } else {
      VxDevForgetNativeWindow();
    }
  }
  // The line engine still points at the deleted viewport until this assignment.
  m_wideLine->viewport = m_viewport;
  return 1;
}

int VxDevRecord::SetScreenInInchs(double inches) {
  // Written as a negated range so that NaN is refused too; a refused value changes nothing.
  if (!(inches >= kMinInches && inches <= kMaxInches)) return 0;
  // Remembered so that a later Initialize with another size works out the density again.
  m_inches = inches;
  m_pixelsPerMm = m_diagonal / 25.4 / inches;
  return 1;
}

// Inverse of the density formula, so it also answers when the density came from Initialize and no
// diagonal was ever set.
double VxDevRecord::GetScreenInInchs() const { return m_diagonal / m_pixelsPerMm / 25.4; }

void VxDevRecord::GetSize(unsigned* width, unsigned* height) const {
  *width = m_viewport ? unsigned(GetViewportWidth(m_viewport)) : 0;
  *height = m_viewport ? unsigned(GetViewportHeight(m_viewport)) : 0;
}

void VxDevRecord::GetSize(tagSIZE* size) const {
  unsigned w = 0, h = 0;
  GetSize(&w, &h);
  *size = tagSIZE{vxlong(w), vxlong(h)};
}

void VxDevRecord::SetOutputRect(const tagRECT& rect) {
  if (m_viewport) SetViewportOutRect(m_viewport, rect);
}

// The pointer is optional; the result is returned either way, and is all zeros without a viewport.
tagRECT VxDevRecord::GetOutputRect(tagRECT* rect) const {
  const tagRECT out = m_viewport ? m_viewport->outRect : tagRECT{0, 0, 0, 0};
  if (rect) *rect = out;
  return out;
}

void VxDevRecord::RemoveOutputRect() {
  if (m_viewport) SetViewportOutRect(m_viewport, tagRECT{0, 0, m_viewport->width, m_viewport->height});
}

void* VxDevRecord::GetBmpPoiContainerRes() const {
  return m_poiContainer ? VxGetDevWorkSpace().GetContainerResources(m_poiContainer) : nullptr;
}

void VxDevRecord::FillSurface(unsigned colour) { FillViewport(m_viewport, colour); }

// A null source is ignored, and a null rectangle selects the whole-viewport copy.
void VxDevRecord::CopyFrom(VxDevRecord* src, cFrame* rect) {
  if (!src) return;
  if (!rect) {
    CopyViewport(m_viewport, src->m_viewport);
    return;
  }
  const tagRECT r{rect->x1, rect->y1, rect->x2, rect->y2};
  CopyViewport(m_viewport, src->m_viewport, r, int(r.left), int(r.top), nullptr);
}

void VxDevRecord::DrawRect(const cFrame& f, int, unsigned colour, unsigned short alpha) {
  AlphaRectangle(m_viewport, f.x1, f.y1, f.x2, f.y2, colour, alpha);
}

void VxDevRecord::DrawRoundRect(const cFrame& f, int, int radius, unsigned colour, unsigned short alpha) {
  AlphaRoundRectangle(m_viewport, f.x1, f.y1, f.x2, f.y2, radius, colour, alpha);
}

// The line width is set on the viewport and not put back afterwards.
void VxDevRecord::DrawHollowRect(const cFrame& f, int lineWidth, unsigned colour) {
  SetLineWidth(m_viewport, lineWidth);
  HollowRectangle(m_viewport, f.x1, f.y1, f.x2, f.y2, colour);
}

void VxDevRecord::DrawHollowRoundRect(const cFrame& f, int lineWidth, int radius, unsigned colour,
                                      unsigned short alpha) {
  SetLineWidth(m_viewport, lineWidth);
  HollowAlphaRoundRectangle(m_viewport, f.x1, f.y1, f.x2, f.y2, radius, colour, alpha);
}

void VxDevRecord::DrawCircle(const tagPOINT& c, int r, unsigned colour, unsigned short t) {
  if (IsOpenGL()) {
    // The value t goes into the top byte: colour 0x123456 with t 0x80 gives 0x80123456. The shift
    // drops bits above the low eight, as the cast in the software branch does.
    const uint32_t tinted = (colour & 0xFFFFFFu) + (uint32_t(t) << 24);
    // A circle is a square of side 2r whose corner radius is r; centre (50, 40) with r 10 spans
    // (40, 30) to (60, 50). Two equal colours make the gradient flat.
    m_openGL.DrawGradientRoundPolygon2D(FLT_POINT{float(c.x - r), float(c.y - r)},
                                        FLT_POINT{float(c.x + r), float(c.y + r)}, tinted, tinted, 0, r);
    return;
  }
  AACircle3(m_viewport, int(c.x), int(c.y), r, colour, static_cast<unsigned char>(t));
}

void VxDevRecord::DrawRect(VX_RECTANGLE_DRAW_PARAMS* p) {
  // The rectangle is relative to (x, y), so both corners are shifted by it.
  const int x1 = int(p->x + p->rect.left), y1 = int(p->y + p->rect.top);
  const int x2 = int(p->x + p->rect.right), y2 = int(p->y + p->rect.bottom);
  switch (p->rectKind) {
    case VX_RECT_FILLED: Rectangle(m_viewport, x1, y1, x2, y2, p->colour1); break;
    case VX_RECT_HOLLOW: HollowRectangle(m_viewport, x1, y1, x2, y2, p->colour1); break;
    case VX_RECT_VERT_GRADIENT: VertGradient(m_viewport, x1, y1, x2, y2, p->colour1, p->colour2); break;
    case VX_RECT_HORIZ_GRADIENT: HorizGradient(m_viewport, x1, y1, x2, y2, p->colour1, p->colour2); break;
    case VX_RECT_VERT_ALPHA_GRADIENT:
      VertAlphaGradient(m_viewport, x1, y1, x2, y2, p->colour1, p->colour2, p->alpha1, p->alpha2);
      break;
    case VX_RECT_HORIZ_ALPHA_GRADIENT:
      HorizAlphaGradient(m_viewport, x1, y1, x2, y2, p->colour1, p->colour2, p->alpha1, p->alpha2);
      break;
    // An unknown kind draws nothing.
    default: break;
  }
}

void VxDevRecord::DrawRectangleOpenGL(tagRECT r, unsigned long c1, unsigned long c2, int mode, int radius) {
  const FLT_POINT p0{float(r.left), float(r.top)}, p1{float(r.right), float(r.bottom)};
  // A radius of 0 or less takes the square-cornered form.
  if (radius >= 1)
    m_openGL.DrawGradientRoundPolygon2D(p0, p1, uint32_t(c1), uint32_t(c2), mode, radius);
  else
    m_openGL.DrawGradientPolygon2D(p0, p1, uint32_t(c1), uint32_t(c2), mode);
}

void VxDevRecord::DrawLineOpenGL(int x1, int y1, int x2, int y2, int width, unsigned long colour) {
  float points[4] = {float(x1), float(y1), float(x2), float(y2)};
  short heights[2] = {0, 0};
  // Zeroing the record leaves the width factors and flags null and the lateral offset 0, giving a
  // plain line of even width. The arrays live on this stack frame, so they are valid only during
  // the call below.
  sLineOpenGLParams line{};
  line.points = points;
  line.heights = heights;
  line.count = 2;
  line.width = width;
  line.texture = line.altTexture = line.borderTexture = line.altBorderTexture = -1;
  line.colour = uint32_t(colour);
  line.colour1 = line.colour2 = 0xFFFFFFFFu;
  m_openGL.DrawSolidWideLine2D(&line);
}

// Coordinates are handed over in eighths of a pixel, cut towards zero: 10.3 becomes 82, that is
// 10.25. Width and colour come from the viewport's current state, so they must be set beforehand.
void VxDevRecord::WideLineAA(double x1, double y1, double x2, double y2) {
  if (!m_viewport) return;
  const tagPOINT p1{vxlong(x1 * 8), vxlong(y1 * 8)}, p2{vxlong(x2 * 8), vxlong(y2 * 8)};
  m_wideLine->Draw1AA(m_viewport, int(GetLineWidth(m_viewport)), GetFillColor(m_viewport), &p1, &p2, nullptr,
                      nullptr);
}
