// The general polygon fill: crossing lists per (sub-)scanline, even-odd
// spans, 16-unit coverage for anti-aliasing; and the span writers.
#include "graphics/polygons/polygon_fill.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <cwchar>

#include "graphics/polygons/polygon_builder.h"
#include "graphics/polygons/polygon_edges.h"

namespace vxfill {

// Steep edges step x once per row from the upper end (error 2|dx| per row
// against |dy|); flat edges run column by column from the left end and take
// the middle of each row's run. Both are solved per row in closed form, so
// a far edge costs only the rows it crosses inside the viewport.
int32_t Edge::CrossingAt(int64_t y) const {
  int64_t dx = x1 - x0, dy = y1 - y0;
  int64_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
  if (ady > adx) {
    bool down = dy > 0;
    int64_t xs = down ? x0 : x1, ys = down ? y0 : y1;
    int64_t steps = FloorDiv(2 * adx, y - ys, ady, 2 * ady);
    return static_cast<int32_t>((down ? dx : -dx) < 0 ? xs - steps : xs + steps);
  }
  bool right = dx > 0;
  int64_t xs = right ? x0 : x1, ys = right ? y0 : y1, ye = right ? y1 : y0;
  int64_t h = ye > ys ? y - ys : ys - y;
  auto runEnd = [&](int64_t j) {
    if (j < 0) return int64_t{0};
    if (j == ady) return adx;
    return FloorDiv(2 * adx, j, adx + 2 * ady - 1, 2 * ady) - 1;
  };
  return static_cast<int32_t>((2 * xs + runEnd(h - 1) + runEnd(h) + 2) >> 1);
}

void WriteRun(uint16_t* row, int x0, int x1, uint16_t colour) {
  uint16_t* p = row + x0;
  uint16_t* end = row + x1 + 1;
  if (p < end && (reinterpret_cast<uintptr_t>(p) & 3)) *p++ = colour;
  vx_pixel_pair pair = colour | uint32_t{colour} << 16;
  ptrdiff_t pairs = (end - p) / 2;
  if (pairs >= 16) {
    // The library's wide fill stores the same doubled colour, in wider strides.
    static_assert(sizeof(wchar_t) == 4, "pairs are filled as 32-bit wide characters");
    std::wmemset(reinterpret_cast<wchar_t*>(p), static_cast<wchar_t>(pair), size_t(pairs));
    p += 2 * pairs;
  }
  for (; p + 1 < end; p += 2) *reinterpret_cast<vx_pixel_pair*>(p) = pair;
  if (p < end) *p = colour;
}

void WriteSpan(VIEWPORT* vp, int y, int x0, int x1, uint16_t colour) {
  uint16_t* row = vp->pixels + ptrdiff_t(y) * vp->rowStride;
  if (!vp->useMask) {
    WriteRun(row, x0, x1, colour);
    return;
  }
  for (int x = x0; x <= x1; ++x)
    if (MaskBit(vp, x, y)) row[x] = colour;
}

namespace {

void SortLine(SCANLINE& line) {
  int32_t* x = line.x;
  int n = line.count;
  if (n > 16) {
    std::sort(x, x + n);
    return;
  }
  for (int i = 1; i < n; ++i) {
    int32_t v = x[i];
    int j = i;
    for (; j > 0 && x[j - 1] > v; --j) x[j] = x[j - 1];
    x[j] = v;
  }
}

void ClearLines(VIEWPORT* vp, int first, int last) {
  for (int r = first; r <= last; ++r) vp->scanlines[r].count = 0;
}

// Calls span(row, a, b) for each even-odd pair of the row's crossings that
// meets [left, right], clipped to it (b to endLimit), and empties the list.
template <class Span>
void ForEachSpan(VIEWPORT* vp, int row, int left, int right, int endLimit, Span span) {
  SCANLINE& line = vp->scanlines[row];
  SortLine(line);
  for (int j = 0; j + 1 < line.count; j += 2) {
    int a = line.x[j], b = line.x[j + 1];
    if (a > right || b < left) continue;
    span(row, std::max(a, left), std::min(b, endLimit));
  }
  line.count = 0;
}

struct Bounds {
  int left, right, first, last;
};

bool Prepare(VIEWPORT* vp, Bounds& b, int subPixel, int shift) {
  const tagRECT& o = vp->outRect;
  if (o.left >= o.right || o.top >= o.bottom) return false;
  int rc = std::min<int>(o.right, vp->width), bc = std::min<int>(o.bottom, vp->height);
  // Anti-aliased bounds reach the end of the last column and row, so shapes
  // crossing the right or bottom edge leave no seam there.
  int q = subPixel ? 4 : 1;
  int top = q * o.top, bottom = q * bc - 1;
  b = Bounds{q * o.left, q * rc - 1, bottom, top};
  for (int i = 1; i < vp->polyCount; ++i) {
    if (vp->polyFlags[i] != VX_POLY_EDGE) continue;
    Edge e{vp->polyX[i - 1] >> shift, vp->polyY[i - 1] >> shift, vp->polyX[i] >> shift, vp->polyY[i] >> shift};
    if (e.Horizontal()) continue;
    int64_t lo = std::max<int64_t>(e.TopY() + 1, top), hi = std::min<int64_t>(e.BottomY(), bottom);
    bool grown = true;
    e.ForEachCrossing(lo, hi, [&](int64_t r, int32_t x) {
      SCANLINE& line = vp->scanlines[r];
      if (line.count < line.capacity)
        line.x[line.count++] = x;
      else if ((grown = grown && internal_growScanline(&line, line.count + 1)))
        line.x[line.count - 1] = x;
    });
    if (!grown) {
      ClearLines(vp, top, bottom);
      return false;
    }
    if (lo <= hi) {
      b.first = std::min<int>(b.first, int(lo));
      b.last = std::max<int>(b.last, int(hi));
    }
  }
  return true;
}

constexpr uint64_t kBytes16 = 0x1010101010101010ull;

// Adds 4 units to n coverage bytes (each at most 16, so a byte never
// carries into the next), eight at a time, keeping each at most 16.
void AddFour(uint8_t* p, int n) {
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t v;
    std::memcpy(&v, p + i, 8);
    v += 0x0404040404040404ull;
    uint64_t over = (((v + 0x6F6F6F6F6F6F6F6Full) & 0x8080808080808080ull) >> 7) * 0xFF;  // bytes >= 17
    v = (v & ~over) | (kBytes16 & over);
    std::memcpy(p + i, &v, 8);
  }
  for (; i < n; ++i) p[i] = static_cast<uint8_t>(std::min(p[i] + 4, 16));
}

// Coverage of one sub-scanline's spans; a pixel holds at most 16 units
// however many spans coincide on it.
void AddCoverage(uint8_t* cov, int a, int b, int* minCol, int* maxCol) {
  auto add = [cov](int p, int g) { cov[p] = static_cast<uint8_t>(std::min(cov[p] + g, 16)); };
  int pa = a >> 2, pb = b >> 2;
  *minCol = std::min(*minCol, pa);
  if (pa == pb) {
    add(pa, b - a + 1);
    *maxCol = std::max(*maxCol, pa);
    return;
  }
  add(pa, 4 * (pa + 1) - a);
  AddFour(cov + pa + 1, pb - pa - 1);
  int tail = b - 4 * pb;
  if (tail > 0) add(pb, tail);
  *maxCol = std::max(*maxCol, tail > 0 ? pb : pb - 1);
}

// Runs the anti-aliased sub-scanlines and hands every pixel of a finished
// row with its coverage to put(pixel, x, y, coverage). With full >= 0 (and
// no mask) runs of full coverage are written in that colour directly.
template <class Put>
bool FillCoverage(VIEWPORT* vp, Put put, int full = -1) {
  Bounds b;
  if (!Prepare(vp, b, 1, 0)) return false;
  int colLo = vp->outRect.left, colHi = std::min<int>(vp->outRect.right, vp->width) - 1;
  int minCol = INT_MAX, maxCol = -1;
  for (int sub = b.first; sub <= b.last; ++sub) {
    internal_collectScanLine(vp, sub, b.left, b.right, &minCol, &maxCol);
    if (sub != b.last && (sub + 1) >> 2 == sub >> 2) continue;
    int y = sub >> 2;
    uint16_t* row = vp->pixels + ptrdiff_t(y) * vp->rowStride;
    uint8_t* cov = vp->coverageRow;
    int lo = std::max(minCol, colLo), hi = std::min(maxCol, colHi);
    for (int x = lo; x <= hi;) {
      if (full >= 0 && cov[x] == 16 && !vp->useMask) {
        int start = x;
        for (uint64_t v; x + 8 <= hi + 1 && (std::memcpy(&v, cov + x, 8), v == kBytes16);) x += 8;
        while (x <= hi && cov[x] == 16) ++x;
        WriteRun(row, start, x - 1, uint16_t(full));
        continue;
      }
      int c = cov[x];
      if (c && (!vp->useMask || MaskBit(vp, x, y))) put(row + x, x, y, c);
      ++x;
    }
    if (lo <= hi) std::memset(cov + lo, 0, size_t(hi - lo + 1));
    minCol = INT_MAX;
    maxCol = -1;
  }
  return true;
}

}  // namespace

void FillWholePixels(VIEWPORT* vp, uint16_t colour, unsigned level, int shift) {
  Bounds b;
  if (!IsValidViewport(vp) || !Prepare(vp, b, 0, shift)) return;
  unsigned alpha = level ? 256 / level : 0;
  for (int y = b.first; y <= b.last; ++y) {
    ForEachSpan(vp, y, b.left, b.right, b.right, [&](int row, int x0, int x1) {
      if (!level) {
        WriteSpan(vp, row, x0, x1, colour);
        return;
      }
      uint16_t* p = vp->pixels + ptrdiff_t(row) * vp->rowStride;
      for (int x = x0; x <= x1; ++x)
        if (!vp->useMask || MaskBit(vp, x, row)) internal_alphaBlend(p + x, colour, alpha);
    });
  }
}

}  // namespace vxfill

using vxfill::MaskBit;

int internal_prepareScanLines(VIEWPORT* vp, int* left, int* right, int* firstRow, int* lastRow, int subPixel) {
  vxfill::Bounds b;
  if (!IsValidViewport(vp) || !vxfill::Prepare(vp, b, subPixel, subPixel ? 0 : 2)) return 0;
  *left = b.left;
  *right = b.right;
  *firstRow = b.first;
  *lastRow = b.last;
  return 1;
}

// Span ends are clipped to one past `right`: the last pixel's share of a
// span is counted up to, not including, its end crossing.
void internal_collectScanLine(VIEWPORT* vp, int sub, int left, int right, int* minCol, int* maxCol) {
  vxfill::ForEachSpan(vp, sub, left, right, right + 1, [&](int, int a, int b) {
    vxfill::AddCoverage(vp->coverageRow, a, b, minCol, maxCol);
  });
}

namespace {

// How the opaque anti-aliased fill puts one pixel of coverage c: into the
// coverage buffer where the viewport has one (and no mask), else blended.
struct AAPut {
  VIEWPORT* vp;
  uint16_t colour;
  void operator()(uint16_t* p, int c) const {
    const unsigned comp = vp->alphaCompensation;
    if (vp->alphaBuf && !vp->useMask)
      internal_bufferBlend(vp, p, colour, (c + comp) * 16);
    else if (c >= 16)
      *p = colour;
    else
      internal_alphaBlend(p, colour, (c + comp) * 16);
  }
};

}  // namespace

void internal_AAFillPolygon(VIEWPORT* vp, uint16_t colour) {
  const AAPut put{vp, colour};
  const bool buffered = vp->alphaBuf && !vp->useMask;
  vxfill::FillCoverage(vp, [&](uint16_t* p, int, int, int c) { put(p, c); }, buffered ? -1 : colour);
}

int internal_captureCoverage(VIEWPORT* vp, int w, int h, uint8_t* coverage) {
  const tagRECT keptRect = vp->outRect;
  const int32_t keptMask = vp->useMask;
  if (w <= 0 || h <= 0 || w > vp->width || h > vp->height) return 0;
  vp->outRect = tagRECT{0, 0, w, h};
  vp->useMask = 0;
  std::memset(coverage, 0, size_t(w) * size_t(h));
  const bool filled =
      vxfill::FillCoverage(vp, [&](uint16_t*, int x, int y, int c) { coverage[ptrdiff_t(y) * w + x] = uint8_t(c); });
  vp->outRect = keptRect;
  vp->useMask = keptMask;
  return filled ? 1 : 0;
}

void internal_blendCoverage(VIEWPORT* vp, uint16_t colour, int left, int top, int w, int h, const uint8_t* coverage) {
  const AAPut put{vp, colour};
  const tagRECT& o = vp->outRect;
  const int x0 = std::max<int>(left, std::max<int>(o.left, 0));
  const int x1 = std::min<int>(left + w, std::min<int>(o.right, vp->width));
  const int y0 = std::max<int>(top, std::max<int>(o.top, 0));
  const int y1 = std::min<int>(top + h, std::min<int>(o.bottom, vp->height));
  // Glyphs into a viewport that keeps coverage (the OpenGL frame's symbols)
  // are most of their pixels: that case runs with its settings read once,
  // as the coverage writes would have them read again for every pixel.
  const bool keepCoverage = vp->alphaBuf && !vp->useMask;
  const unsigned comp = vp->alphaCompensation;
  for (int y = y0; y < y1; ++y) {
    uint16_t* row = vp->pixels + ptrdiff_t(y) * vp->rowStride;
    const uint8_t* cov = coverage + ptrdiff_t(y - top) * w - left;
    if (keepCoverage) {
      uint8_t* cover = vp->alphaBuf + (row - vp->pixels);
      for (int x = x0; x < x1; ++x)
        if (cov[x]) internal_coverBlend(row + x, cover + x, colour, (cov[x] + comp) * 16);
      continue;
    }
    for (int x = x0; x < x1; ++x)
      if (cov[x] && (!vp->useMask || MaskBit(vp, x, y))) put(row + x, cov[x]);
  }
}

void internal_AAFillPolygonAlpha(VIEWPORT* vp, uint16_t colour, unsigned char level) {
  vxfill::FillCoverage(vp, [&](uint16_t* p, int, int, int c) {
    int share = c / level;
    if (share >= 16)
      *p = colour;
    else if (share > 0)
      internal_alphaBlend(p, colour, share * 16);
  });
}

void internal_NotAAFillPolygon(VIEWPORT* vp, uint16_t colour) { vxfill::FillWholePixels(vp, colour, 0, 2); }

void internal_NotAAFillPolygonAlpha(VIEWPORT* vp, uint16_t colour, unsigned char level) {
  vxfill::FillWholePixels(vp, colour, level, 2);
}

namespace {
void FillByKind(VIEWPORT* vp, unsigned long colour, unsigned char level, bool aa) {
  if (!IsValidViewport(vp) || level > 15) return;
  uint16_t dev = internal_argToDevice(vp, static_cast<uint32_t>(colour));
  if (aa) {
    level ? internal_AAFillPolygonAlpha(vp, dev, level) : internal_AAFillPolygon(vp, dev);
  } else {
    level ? internal_NotAAFillPolygonAlpha(vp, dev, level) : internal_NotAAFillPolygon(vp, dev);
  }
}
}  // namespace

void FillPolygon(VIEWPORT* vp, unsigned long colour, unsigned char level) {
  if (!IsValidViewport(vp) || level > 15) return;
  if (vp->antialias || level || vp->polyCount >= 21 || !internal_PolygonVertexNumber(vp, 1)) {
    FillByKind(vp, colour, level, vp->antialias != 0);
    return;
  }
  for (int i = 0; i < vp->polyCount; ++i) {
    vp->polyX[i] >>= 2;
    vp->polyY[i] >>= 2;
  }
  internal_NotAAFillPolygon_Fast(vp, internal_argToDevice(vp, static_cast<uint32_t>(colour)));
}

void AAFillPolygon(VIEWPORT* vp, unsigned long colour, unsigned char level) { FillByKind(vp, colour, level, true); }

void NotAAFillPolygon(VIEWPORT* vp, unsigned long colour, unsigned char level) {
  FillByKind(vp, colour, level, false);
}

void FillMask(VIEWPORT* vp, int set) {
  vxfill::Bounds b;
  if (!IsValidViewport(vp) || !vxfill::Prepare(vp, b, 0, 2)) return;
  for (int y = b.first; y <= b.last; ++y) {
    uint8_t* row = vp->mask + ptrdiff_t(y) * vp->maskRowBytes;
    vxfill::ForEachSpan(vp, y, b.left, b.right, b.right, [&](int, int x0, int x1) {
      for (int x = x0; x <= x1; ++x) {
        uint8_t bit = static_cast<uint8_t>(0x80 >> (x & 7));
        row[x >> 3] = static_cast<uint8_t>(set ? row[x >> 3] | bit : row[x >> 3] & ~bit);
      }
    });
  }
}
