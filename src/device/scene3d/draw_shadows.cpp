// The shadow layer: rings marked in the mask by the monotone walk or the
// even-odd tables, then one darkening pass over the map window.
#include "device/scene3d/draw_shadows.h"

#include <algorithm>

#include "device/record/dev_record.h"
#include "device/scene3d/monotone_walk.h"
#include "device/scene3d/screen_polygon.h"
#include "graphics/viewport/pixel_format.h"
#include "graphics/viewport/viewport.h"

VxDrawShadows::VxDrawShadows(VxView*) {}

// Comes before the frame's DrawShadow calls. Without a device the mask is sized 0 by 0, which
// MaskReady then rejects.
void VxDrawShadows::StartDraw(VxDevRecord* dev) {
  unsigned w = 0, h = 0;
  if (dev) dev->GetSize(&w, &h);
  m_mask.Resize(w, h);
  m_mask.Clear();
}

void VxDrawShadows::DrawShadow(const tagPOINT* points, unsigned int n) {
  if (!points || n == 0) return;
  unsigned top = 0, bottom = 0;
  int drew = IsConvexPolygon(points, n, &top, &bottom) ? DrawConvexShadow(points, n, &top, &bottom)
                                                       : DrawCustomShadow(points, n, &top, &bottom);
  // The flag reads backwards: 0 means something has been marked, and Draw does nothing while it is
  // nonzero.
  if (drew) m_mask.m_changed = 0;
}

bool VxDrawShadows::MaskReady() const {
  return m_mask.m_height > 0 && m_mask.m_bytes.size() >= size_t(m_mask.m_rowBytes) * m_mask.m_height;
}

// Marks columns a to b, both included, clipped to the mask's width. The row is not checked, so
// callers must keep y inside the mask.
void VxDrawShadows::MarkSpan(int64_t y, int64_t a, int64_t b) {
  int64_t w = m_mask.m_width;
  if (a > w - 1 || b < 0) return;
  unsigned from = unsigned(std::max<int64_t>(a, 0)), to = unsigned(std::min<int64_t>(b, w - 1));
  uint8_t* row = m_mask.m_bytes.data() + size_t(y) * m_mask.m_rowBytes;
  unsigned x = from;
  // Single bits up to a byte boundary, then whole bytes, then the rest. For 5 to 18, byte 0 gets
  // bits 5 to 7, byte 1 becomes 0xFF and byte 2 gets bits 0 to 2.
  for (; x <= to && (x & 7); ++x) row[x >> 3] |= uint8_t(1u << (x & 7));
  for (; x + 7 <= to; x += 8) row[x >> 3] = 0xFF;
  for (; x <= to; ++x) row[x >> 3] |= uint8_t(1u << (x & 7));
}

int VxDrawShadows::DrawConvexShadow(const tagPOINT* points, unsigned int n, unsigned int* top,
                                    unsigned int* bottom) {
  if (!points || !MaskReady()) return 0;
  unsigned t = 0, b = 0;
  // The extreme vertices are searched for here only when the caller does not pass both.
  if (top && bottom) {
    t = *top;
    b = *bottom;
  } else {
    MinMaxYVetrexNumber(points, n, &t, &b);
  }
  // A ring wholly above or below the mask draws nothing, so it must not
  // clear the nothing-drawn flag either.
  if (t >= n || b >= n || points[t].y >= int64_t{m_mask.m_height} - 1 || points[b].y < 0) return 0;
  return vxscene::WalkMonotoneRing(points, n, t, b, 0, int64_t{m_mask.m_height} - 1,
                                   [&](int64_t y, int64_t a, int64_t c, int64_t) { MarkSpan(y, a, c); });
}

int VxDrawShadows::DrawCustomShadow(const tagPOINT* points, unsigned int n, unsigned int* top,
                                    unsigned int* bottom) {
  int h = int(m_mask.m_height);
  if (!points || n == 0 || !MaskReady()) return 0;
  int64_t lo = points[0].y, hi = points[0].y;
  if (top && bottom) {
    lo = points[*top].y;
    hi = points[*bottom].y;
  } else {
    for (unsigned i = 1; i < n; ++i) {
      lo = std::min<int64_t>(lo, points[i].y);
      hi = std::max<int64_t>(hi, points[i].y);
    }
  }
  if (lo > h - 1 || hi < 0) return 0;
  // Clipping the rows here is what keeps MarkSpan in bounds: a ring from -20 to 600 on a mask 480
  // high is walked from 0 to 479.
  int first = int(std::max<int64_t>(lo, 0)), last = int(std::min<int64_t>(hi, h - 1));
  m_tables.Build(points, &n, 1, h, first, last, std::min(last + 1, h - 1), false);
  m_tables.ForEachSpan(first, last, [&](int y, int x1, int x2) { MarkSpan(y, x1, x2); });
  // Reported as drawn once the rows overlap the mask, even if the spans all fall beside it.
  return 1;
}

// Each pixel is blended at most once however many rings cover it, so overlapping shadows do not
// darken twice.
void VxDrawShadows::Draw(VxDevRecord* dev, VX_VIEW_SETTINGS* settings, VxProjection*, cMaskMap*) {
  VIEWPORT* vp = dev ? dev->GetViewport() : nullptr;
  if (m_mask.m_changed || !settings || !IsValidViewport(vp) || !MaskReady()) return;
  // Mask and viewport may differ in size; the smaller bounds both the bit reads and the pixel
  // writes.
  int w = std::min<int>(int(m_mask.m_width), vp->width), h = std::min<int>(int(m_mask.m_height), vp->height);
  int x0 = std::max(settings->windowLeft, 0), x1 = std::min(settings->windowRight, w);
  int y0 = std::max(settings->windowTop, 0), y1 = std::min(settings->windowBottom, h);
  if (x0 >= x1 || y1 <= y0) return;
  uint16_t colour = internal_colorToDevice(vp, m_colour);
  // The window's outermost five columns are left as they are.
  int from = x0 + 5, to = x1 - 6;
  for (int y = y0; y < y1; ++y) {
    const uint8_t* row = m_mask.m_bytes.data() + size_t(y) * m_mask.m_rowBytes;
    uint16_t* pixels = GetViewportLine(vp, y);
    for (int x = from; x <= to;) {
      // An empty byte means eight unmarked columns, so x jumps to the next byte: from 13 to 16.
      if (row[x >> 3] == 0) {
        x = (x | 7) + 1;
        continue;
      }
      if (row[x >> 3] & (1u << (x & 7))) internal_alphaBlend(pixels + x, colour, unsigned(m_alpha));
      ++x;
    }
  }
}
