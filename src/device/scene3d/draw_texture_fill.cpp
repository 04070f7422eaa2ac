// The draw-once fills of the building layer: the monotone stepper fill, the
// even-odd fill over the row and crossing tables, the dispatcher, the line
// and the closed outline.
#include <algorithm>

#include "device/record/dev_record.h"
#include "device/scene3d/draw_texture.h"
#include "device/scene3d/monotone_walk.h"
#include "device/scene3d/screen_polygon.h"
#include "graphics/viewport/pixel_format.h"
#include "graphics/viewport/viewport.h"

namespace {

// Folds a null device, a null viewport and an invalid one into a single null, so the fills below
// have one pointer to test.
VIEWPORT* ViewportOf(VxDevRecord* dev) {
  VIEWPORT* vp = dev ? dev->GetViewport() : nullptr;
  return IsValidViewport(vp) ? vp : nullptr;
}

// The contour sizes of a polygon or line, or one contour of all points;
// false when the sizes run past the points.
bool Contours(int count, int parts, const uint32_t* sizes, vx_vector<uint32_t>* out) {
  out->clear();
  if (!sizes) {
    out->push_back(uint32_t(std::max(count, 0)));
    return true;
  }
  // The sum is kept in 64 bits: two sizes of 0x80000000 would wrap to 0 in 32 bits and pass the
  // check against count.
  uint64_t total = 0;
  for (int i = 0; i < parts; ++i) {
    total += sizes[i];
    out->push_back(sizes[i]);
  }
  return total <= uint64_t(std::max(count, 0));
}

}  // namespace

void VxDrawTexture::SetWallDrawParams(unsigned long colour, unsigned char level, bool transparent) {
  m_transparent = transparent;
  m_outlineColour = uint32_t(colour);
  m_wallLevel = level;
  // Draw-once needs both transparency and a level other than 255. A transparent layer at level 255
  // gets 0 here, and DrawSolid then fills through the device record instead of the mask.
  m_drawOnce = transparent && level != 255 ? 1 : 0;
}

// Without a device the mask becomes 0 by 0. MaskCovers then fails for every clip box, so the
// masked fills give up instead of writing outside the buffer.
void VxDrawTexture::ResetMask(VxDevRecord* dev) {
  unsigned w = 0, h = 0;
  if (dev) dev->GetSize(&w, &h);
  m_mask.Resize(w, h);
  m_mask.Clear();
}

// The viewport's outRect is cut to its pixel area with all four edges inclusive. False means that
// no pixel is left, and callers must not use the box then.
bool VxDrawTexture::GetClipBox(VIEWPORT* vp, ClipBox* box) {
  const tagRECT& o = vp->outRect;
  box->left = std::max<int>(o.left, 0);
  box->top = std::max<int>(o.top, 0);
  box->right = std::min<int>(o.right, vp->width - 1);
  box->bottom = std::min<int>(o.bottom, vp->height - 1);
  return box->left <= box->right && box->top <= box->bottom;
}

// Guards the unchecked mask writes in FillSpan and DrawLine. GetClipBox keeps the box
// non-negative, so testing its right and bottom edges against the mask's size is enough.
bool VxDrawTexture::MaskCovers(const ClipBox& box) const {
  return m_mask.m_bytes.size() >= size_t(m_mask.m_rowBytes) * m_mask.m_height &&
         unsigned(box.right) < m_mask.m_width && unsigned(box.bottom) < m_mask.m_height;
}

// x1 to x2 is inclusive and must already be clipped to the viewport, since nothing is checked
// here. The opaque path neither reads nor marks the mask.
void VxDrawTexture::FillSpan(VIEWPORT* vp, int y, int x1, int x2, uint16_t colour, unsigned alpha, bool opaque) {
  uint16_t* row = GetViewportLine(vp, y);
  if (!opaque) {
    DrawScanLine(row, m_mask.m_bytes.data() + size_t(y) * m_mask.m_rowBytes, x1, x2, colour, alpha);
    return;
  }
  int x = x1;
  // One pixel is written alone when needed to reach a 4-byte boundary, then pixels go in pairs. On
  // an aligned row, x 3 to 8 becomes pixel 3, the pairs 4-5 and 6-7, and pixel 8 last.
  if ((reinterpret_cast<uintptr_t>(row + x) & 3) != 0) row[x++] = colour;
  vx_pixel_pair pair = uint32_t{colour} | uint32_t{colour} << 16;
  for (; x + 1 <= x2; x += 2) *reinterpret_cast<vx_pixel_pair*>(row + x) = pair;
  if (x == x2) row[x] = colour;
}

int VxDrawTexture::DrawPolygon(VxDevRecord* dev, const VX_SIMPLE_POLYGON_DRAW_PARAMS* params) {
  if (!params) return 0;
  // Several contours need the even-odd fill, which leaves holes open; the monotone fill walks a
  // single ring.
  if (params->partCount >= 2 && params->partSizes) return DrawCustomPolygon(dev, params);
  unsigned top = 0, bottom = 0;
  if (IsConvexPolygon(params->points, unsigned(std::max(params->count, 0)), &top, &bottom))
    return DrawConvexPolygon(dev, params, &top, &bottom);
  // The vertex indices are passed on here too, so the row range in DrawCustomPolygon rests on what
  // IsConvexPolygon leaves in them even when it answers false.
  return DrawCustomPolygon(dev, params, &top, &bottom);
}

int VxDrawTexture::DrawConvexPolygon(VxDevRecord* dev, const VX_SIMPLE_POLYGON_DRAW_PARAMS* params,
                                     const unsigned* top, const unsigned* bottom) {
  VIEWPORT* vp = ViewportOf(dev);
  if (!vp || !params || !params->points || params->count < 3) return vp && params ? 1 : 0;
  ClipBox box{};
  if (!GetClipBox(vp, &box)) return 1;
  uint16_t colour = internal_argToDevice(vp, params->colour);
  unsigned alpha = params->transparency;
  // In the draw-once regime even alpha 255 goes through the mask, because drawing runs near to far
  // and a plain write would let a farther wall cover a nearer one.
  bool opaque = !m_drawOnce && alpha > 254;
  if (!opaque && !MaskCovers(box)) return 0;
  unsigned n = unsigned(params->count), t = 0, b = 0;
  if (top && bottom) {
    t = *top;
    b = *bottom;
  } else {
    MinMaxYVetrexNumber(params->points, n, &t, &b);
  }
  vxscene::WalkMonotoneRing(params->points, n, t, b, box.top, box.bottom,
                            [&](int64_t y, int64_t x1, int64_t x2, int64_t) {
                              // Spans are compared with the box while still 64 bits wide and
                              // narrowed to int only after clipping, so far-off coordinates can't
                              // wrap into view.
                              if (x2 < box.left || x1 > box.right) return;
                              FillSpan(vp, int(y), int(std::max<int64_t>(x1, box.left)),
                                       int(std::min<int64_t>(x2, box.right)), colour, alpha, opaque);
                            });
  return 1;
}

// The crossings are taken one row lower than the bare table functions give
// them (the top vertex's row left out, the bottom vertex's row drawn), so a
// ring covers the same rows here as in the monotone fill and roofs meet
// their walls without a seam.
int VxDrawTexture::DrawCustomPolygon(VxDevRecord* dev, const VX_SIMPLE_POLYGON_DRAW_PARAMS* params,
                                     const unsigned* top, const unsigned* bottom) {
  VIEWPORT* vp = ViewportOf(dev);
  vx_vector<uint32_t> contours;
  if (!vp || !params || !params->points || params->count < 1) return vp && params ? 1 : 0;
  if (!Contours(params->count, params->partCount, params->partSizes, &contours)) return 0;
  ClipBox box{};
  if (!GetClipBox(vp, &box)) return 0;
  const tagPOINT* pts = params->points;
  int64_t lo = pts[0].y, hi = pts[0].y;
  // The given indices describe one ring only; with several contours all points are scanned, so
  // that no part falls outside the row range.
  if (top && bottom && contours.size() <= 1) {
    lo = pts[*top].y;
    hi = pts[*bottom].y;
  } else {
    for (int i = 1; i < params->count; ++i) {
      lo = std::min<int64_t>(lo, pts[i].y);
      hi = std::max<int64_t>(hi, pts[i].y);
    }
  }
  if (lo > box.bottom || hi < box.top) return 0;
  // A ring from y 10 to y 20 in a box of rows 0 to 15 gives first 11 and last 15. A flat ring has
  // lo equal to hi, so first passes last and nothing is drawn.
  int first = int(std::max<int64_t>(lo + 1, box.top)), last = int(std::min<int64_t>(hi, box.bottom));
  if (first > last) return 1;
  uint16_t colour = internal_argToDevice(vp, params->colour);
  unsigned alpha = params->transparency;
  bool opaque = !m_drawOnce && alpha > 254;
  if (!opaque && !MaskCovers(box)) return 0;

  m_tables.Build(pts, contours.data(), contours.size(), vp->height, first, last, last + 1, true);
  m_tables.ForEachSpan(first, last, [&](int y, int x1, int x2) {
    if (x2 < box.left || x1 > box.right) return;
    FillSpan(vp, y, std::max(x1, box.left), std::min(x2, box.right), colour, alpha, opaque);
  });
  return 1;
}

// Steps along the longer axis with both ends included and blends only pixels whose mask bit is
// clear, then sets the bit. Later fills in the same frame therefore leave the line's pixels alone.
int VxDrawTexture::DrawLine(VxDevRecord* dev, tagPOINT from, tagPOINT to, uint16_t colour, unsigned alpha) {
  VIEWPORT* vp = ViewportOf(dev);
  ClipBox box{};
  if (!vp) return 0;
  if (!GetClipBox(vp, &box)) return 1;
  if (!MaskCovers(box)) return 0;
  int64_t x = from.x, y = from.y;
  // Widened before subtracting, as the difference of two 32-bit coordinates may not fit in 32
  // bits.
  int64_t dx = int64_t{to.x} - from.x, dy = int64_t{to.y} - from.y;
  int64_t sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1, ax = std::llabs(dx), ay = std::llabs(dy);
  bool steep = ax <= ay;
  int64_t major = steep ? ay : ax, minor = steep ? ax : ay, err = 0;
  for (int64_t i = 0; i <= major; ++i) {
    if (x >= box.left && x <= box.right && y >= box.top && y <= box.bottom) {
      uint8_t* m = m_mask.m_bytes.data() + size_t(y) * m_mask.m_rowBytes + (x >> 3);
      // The lowest bit is the leftmost pixel of a byte: x 10 is bit 2 of byte 1.
      uint8_t bit = uint8_t(1u << (x & 7));
      if (!(*m & bit)) {
        uint16_t* p = GetViewportLine(vp, int(y)) + x;
        if (alpha >= 255)
          *p = colour;
        else
          internal_alphaBlend(p, colour, alpha);
        *m |= bit;
      }
    }
    err += minor;
    // The shorter axis moves once the error reaches half a step. From (0,0) to (4,2) the pixels
    // are (0,0), (1,1), (2,1), (3,2) and (4,2).
    if (2 * err >= major) {
      err -= major;
      if (steep)
        x += sx;
      else
        y += sy;
    }
    if (steep)
      y += sy;
    else
      x += sx;
  }
  return 1;
}

int VxDrawTexture::DrawPolyline(VxDevRecord* dev, VX_VIEW_SETTINGS*, const VX_LINE_DRAW_PARAMS* line) {
  VIEWPORT* vp = ViewportOf(dev);
  vx_vector<uint32_t> contours;
  if (!vp || !line || !line->points) return 0;
  if (!Contours(line->count, line->partCount, line->partSizes, &contours)) return 0;
  uint16_t colour = internal_argToDevice(vp, line->colour);
  int result = 1;
  unsigned at = 0;
  for (uint32_t size : contours) {
    const tagPOINT* ring = line->points + at;
    // Advanced before the size test, so a skipped contour still moves the start of the next one.
    at += size;
    if (size < 2) continue;
    // The closing edge comes first, then the others. Corners shared by two edges are blended once
    // thanks to the mask. A failed edge turns the result to 0 but the remaining edges are still
    // tried.
    result &= DrawLine(dev, ring[size - 1], ring[0], colour, kTransparentAlpha);
    for (uint32_t i = 1; i < size; ++i) result &= DrawLine(dev, ring[i - 1], ring[i], colour, kTransparentAlpha);
  }
  return result;
}
