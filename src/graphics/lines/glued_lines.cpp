// Scan conversion of wide-line quadrangles into packs, the two-pass
// drawing of glued lines, single segments and the quadrangle builder.
#include "graphics/lines/glued_lines.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "graphics/viewport/pixel_format.h"
#include "graphics/polygons/polygon_edges.h"
#include "graphics/viewport/viewport.h"

namespace {

bool IsSide(int a, int b, int n) {
  auto is = [&](int p, int q) { return (a == p && b == q) || (a == q && b == p); };
  return is(1, 2) || is(n - 1, 0);
}

// A row of a pack: the edges' x (16.16), the section it belongs to, and
// whether it lies along a horizontal side of the line.
struct PackRow {
  int y;
  int64_t lx, rx;
  const VX_WLINES_DESCR* d;
  bool sideRow;
};

// A section without rows whose jumping edge is a side: a horizontal side.
bool HorizontalSide(const VX_WLINES_DESCR& d) {
  return d.rows == 0 && ((d.leftOuter && d.leftStep) || (d.rightOuter && d.rightStep));
}

// Runs row(PackRow) over the rows of a pack inside the output rectangle.
// A horizontal side crosses no row, so it would get no border run: the row
// along it (the first row after it, or the last before it) is marked.
template <class Row>
void WalkPack(VIEWPORT* vp, const VX_WLINES_PACK& p, const VX_WLINES_DESCR* descr, Row row) {
  int64_t lx = int64_t{p.topX} * 65536, rx = lx;
  int y = p.topY;
  for (int k = 0; k < p.descrCount; ++k) {
    const VX_WLINES_DESCR& d = descr[k];
    if (d.rows == 0) {
      lx += d.leftStep;
      rx += d.rightStep;
      continue;
    }
    bool sideAbove = k > 0 && HorizontalSide(descr[k - 1]);
    bool sideBelow = k + 1 < p.descrCount && HorizontalSide(descr[k + 1]);
    for (int r = 0; r < d.rows; ++r, ++y, lx += d.leftStep, rx += d.rightStep) {
      if (y >= vp->outRect.bottom) return;
      bool side = (r == 0 && sideAbove) || (r == d.rows - 1 && sideBelow);
      if (y >= vp->outRect.top) row(PackRow{y, lx, rx, &d, side});
    }
  }
}

// Columns [x0, x1] of row y clipped to the output rectangle, written.
void Run(VIEWPORT* vp, int y, int x0, int x1, uint16_t colour) {
  x0 = std::max<int>(x0, vp->outRect.left);
  x1 = std::min<int>(x1, vp->outRect.right - 1);
  if (x0 <= x1) vxfill::WriteRun(vp->pixels + ptrdiff_t(y) * vp->rowStride, x0, x1, colour);
}

uint16_t* PixelAt(VIEWPORT* vp, int x, int y) {
  const tagRECT& o = vp->outRect;
  if (x < o.left || x >= o.right || y < o.top || y >= o.bottom) return nullptr;
  return vp->pixels + ptrdiff_t(y) * vp->rowStride + x;
}

// The border run of an outer edge: how far the edge moves within the row,
// at least one pixel, at most the row.
int BorderRun(int32_t step, bool outer, int rowLength) {
  if (!outer) return 0;
  return std::clamp(std::abs(step) >> 16, 1, std::max(rowLength, 1));
}

struct Span {
  int l, r;
};
Span Clamped(const VX_WLINES_PACK& p, const PackRow& row) {
  return {std::max<int>(int(row.lx >> 16), p.minX), std::min<int>(int(row.rx >> 16), p.maxX)};
}

void DrawOne(VIEWPORT* vp, const VX_WLINES_PACK& p, const VX_WLINES_DESCR* d) {
  WalkPack(vp, p, d, [&](const PackRow& row) {
    Span s = Clamped(p, row);
    Run(vp, row.y, s.l, s.r, p.fillDev);
  });
}

// mask 1: the border runs of the outer edges; mask 2: the pixels between.
void DrawTwo(VIEWPORT* vp, const VX_WLINES_PACK& p, const VX_WLINES_DESCR* d, int mask) {
  WalkPack(vp, p, d, [&](const PackRow& row) {
    Span s = Clamped(p, row);
    if (s.l > s.r) return;
    if (row.sideRow) {
      if (mask & 1) Run(vp, row.y, s.l, s.r, p.borderDev);
      return;
    }
    int len = s.r - s.l + 1;
    int nl = BorderRun(row.d->leftStep, row.d->leftOuter, len), nr = BorderRun(row.d->rightStep, row.d->rightOuter, len);
    if (mask & 1) {
      if (nl) Run(vp, row.y, s.l, s.l + nl - 1, p.borderDev);
      if (nr) Run(vp, row.y, s.r - nr + 1, s.r, p.borderDev);
    }
    if (mask & 2) Run(vp, row.y, s.l + nl, s.r - nr, p.fillDev);
  });
}

}  // namespace

cWideLine::cWideLine() = default;
cWideLine::cWideLine(VIEWPORT* vp) : viewport(vp) {}

void cWideLine::Clear() {
  packs.reset();
  descriptions.reset();
}

void cWideLine::intern_ProcFourAngle(const tagPOINT* c, int n, VX_WLINES_PACK* pack, VX_WLINES_DESCR* descr) {
  int t = 0, b = 0;
  for (int i = 1; i < n; ++i) {
    if (c[i].y < c[t].y || (c[i].y == c[t].y && c[i].x > c[t].x)) t = i;
    if (c[i].y > c[b].y) b = i;
  }
  int next = (t + 1) % n, prev = (t + n - 1) % n;
  // The following vertex starts the left edge; a quadrangle given the other
  // way round has it on the right, and the chains swap.
  int64_t cross = (int64_t{c[next].x} - c[t].x) * (int64_t{c[prev].y} - c[t].y) -
                  (int64_t{c[next].y} - c[t].y) * (int64_t{c[prev].x} - c[t].x);
  int lstep = cross <= 0 ? 1 : n - 1, rstep = n - lstep;
  *pack = VX_WLINES_PACK{c[t].x, c[t].y, pack->firstDescr, 3, INT_MAX, INT_MIN, pack->kind, pack->border,
                         pack->fill, 0, 0};
  for (int i = 0; i < n; ++i) {
    pack->minX = std::min<int32_t>(pack->minX, c[i].x);
    pack->maxX = std::max<int32_t>(pack->maxX, c[i].x);
  }
  auto step = [&](int from, int to, int rows) -> int32_t {
    int64_t dx = int64_t{c[to].x} - c[from].x, dy = int64_t{c[to].y} - c[from].y;
    if (rows == 0) return int32_t(dy == 0 && from != to ? dx * 65536 : 0);
    return int32_t(dx * 65536 / std::max<int64_t>(dy, 1));
  };
  int li = t, ri = t, k = 0;
  int64_t y = c[t].y;
  for (; k < 3 && (li != b || ri != b); ++k) {
    int ln = li == b ? li : (li + lstep) % n, rn = ri == b ? ri : (ri + rstep) % n;
    int64_t ly = li == b ? INT64_MAX : c[ln].y, ry = ri == b ? INT64_MAX : c[rn].y;
    int64_t nextY = std::max(std::min(ly, ry), y);
    int rows = int(nextY - y);
    descr[k] = VX_WLINES_DESCR{rows, step(li, ln, rows), step(ri, rn, rows), uint8_t(IsSide(li, ln, n)),
                               uint8_t(IsSide(ri, rn, n))};
    if (ly <= nextY) li = ln;
    if (ry <= nextY) ri = rn;
    y = nextY;
  }
  for (; k < 3; ++k) descr[k] = VX_WLINES_DESCR{0, 0, 0, 0, 0};
}

void cWideLine::AddPack(const tagPOINT* corners, int n, int kind, uint32_t border, uint32_t fill) {
  unsigned first = 0;
  // A failed growth drops the quadrangle (unused descriptions are harmless).
  auto* d = reinterpret_cast<VX_WLINES_DESCR*>(descriptions.add(3, &first, nullptr));
  auto* p = d ? reinterpret_cast<VX_WLINES_PACK*>(packs.addOneFast()) : nullptr;
  if (!p) return;
  p->firstDescr = int32_t(first);
  p->kind = kind;
  p->border = border;
  p->fill = fill;
  intern_ProcFourAngle(corners, n, p, d);
}

void cWideLine::AddGlued_Start(unsigned long border, unsigned long fill) {
  gluedBorder = uint32_t(border);
  gluedFill = uint32_t(fill);
  gluedStarted = 0;
}

void cWideLine::AddGlued_Continue(tagPOINT* quad, cDirectTool* dir) {
  uint32_t angle = dir ? dir->fixAngle : 0;
  if (gluedStarted) {
    // The gap on the outer side of the turn is closed by a join quadrangle
    // from the previous end edge to the new start edge.
    bool negative = cDirectTool::GetDeviation(int(prevAngle), int(angle)) != 0;
    const tagPOINT& a = negative ? quad[0] : quad[1];
    const tagPOINT& b = negative ? prevQuad[3] : prevQuad[2];
    if (std::abs(int64_t{a.x} - b.x) + std::abs(int64_t{a.y} - b.y) >= 9) {
      if (negative) {
        joinQuad[0] = quad[0], joinQuad[1] = prevQuad[2], joinQuad[2] = quad[1], joinQuad[3] = prevQuad[3];
      } else {
        joinQuad[0] = prevQuad[3], joinQuad[1] = quad[1], joinQuad[2] = prevQuad[2], joinQuad[3] = quad[0];
      }
      AddPack(joinQuad, 4, 3, gluedBorder, gluedFill);
    }
  }
  prevAngle = angle;
  std::copy(quad, quad + 4, prevQuad);
  AddPack(quad, 4, 3, gluedBorder, gluedFill);
  gluedStarted = 1;
}

namespace {

// One colour with anti-aliased edges: a gentle edge's pixel keeps the share
// of the pixel beneath that the edge's fraction leaves; a steep edge's run
// ramps that share over its pixels.
void DrawOneAA(VIEWPORT* vp, const cColorMix& mix, const VX_WLINES_PACK& p, const VX_WLINES_DESCR* d) {
  WalkPack(vp, p, d, [&](const PackRow& row) {
    Span s = Clamped(p, row);
    if (s.l > s.r) return;
    int len = s.r - s.l + 1;
    int nl = BorderRun(row.d->leftStep, true, len), nr = BorderRun(row.d->rightStep, true, len);
    auto blend = [&](int x, unsigned total, unsigned share) {
      if (uint16_t* px = PixelAt(vp, x, row.y)) *px = mix.GetMixColor(vp, total, share, *px);
    };
    if (nl == 1) {
      blend(s.l, 0x10000, unsigned(row.lx & 0xFFFF));
    } else {
      for (int i = 0; i < nl; ++i) blend(s.l + i, nl + 1, nl - i);
    }
    if (nr == 1) {
      blend(s.r, 0x10000, 0x10000 - unsigned(row.rx & 0xFFFF));
    } else {
      for (int i = 0; i < nr; ++i) blend(s.r - i, nr + 1, nr - i);
    }
    Run(vp, row.y, s.l + nl, s.r - nr, mix.mixTable[0]);
  });
}

// The anti-aliased border pass of a two-colour pack: the mix's main colour
// is the border, its table runs toward the fill.
void DrawTwoAA(VIEWPORT* vp, const cColorMix& mix, const VX_WLINES_PACK& p, const VX_WLINES_DESCR* d) {
  WalkPack(vp, p, d, [&](const PackRow& row) {
    Span s = Clamped(p, row);
    if (s.l > s.r) return;
    if (row.sideRow) return Run(vp, row.y, s.l, s.r, mix.mixTable[0]);
    int len = s.r - s.l + 1;
    auto set = [&](int x, int y, uint16_t c) {
      if (uint16_t* px = PixelAt(vp, x, y)) *px = c;
    };
    auto mixed = [&](int x, int y, unsigned total, unsigned share) {
      if (uint16_t* px = PixelAt(vp, x, y)) *px = mix.GetMixColor(vp, total, share, *px);
    };
    if (row.d->leftOuter) {
      int n = BorderRun(row.d->leftStep, true, len);
      unsigned f = unsigned(row.lx & 0xFFFF);
      if (n == 1) {
        set(s.l, row.y, mix.GetTableMixColor(0x10000 - int(f), 0x10000));
        mixed(s.l - 1, row.y, 0x10000, f);
      } else {
        int ny = row.d->leftStep < 0 ? row.y - 1 : row.y + 1;  // the row the edge comes from
        for (int i = 0; i < n; ++i) {
          set(s.l + i, row.y, mix.GetTableMixColor(i, n + 1));
          mixed(s.l + i, ny, n + 1, n - i);
        }
      }
    }
    if (row.d->rightOuter) {
      int n = BorderRun(row.d->rightStep, true, len);
      unsigned f = unsigned(row.rx & 0xFFFF);
      if (n == 1) {
        set(s.r, row.y, mix.GetTableMixColor(int(f) - 1, 0x10000));
        mixed(s.r + 1, row.y, 0x10000, 0x10000 - f);
      } else {
        int ny = row.d->rightStep > 0 ? row.y - 1 : row.y + 1;
        for (int k = 0; k < n; ++k) {
          set(s.r - n + 1 + k, row.y, mix.GetTableMixColor(n - k, n + 1));
          mixed(s.r - n + 1 + k, ny, n + 1, k + 1);
        }
      }
    }
  });
}

const DBL_SIZE kUnitSize{1.0, 1.0};

}  // namespace

// Two passes over the packs: the borders of the two-colour lines (plain or
// anti-aliased), then every fill over them.
void cWideLine::drawPacks(VIEWPORT* vp, bool antiAliased) {
  if (!IsValidViewport(vp)) return;
  unsigned count = 0;
  auto* p = reinterpret_cast<VX_WLINES_PACK*>(packs.getAll(&count));
  auto* d = reinterpret_cast<VX_WLINES_DESCR*>(descriptions.getAll(nullptr));
  for (unsigned i = 0; i < count; ++i) {
    if (!p[i].kind || !p[i].descrCount) continue;
    p[i].borderDev = internal_colorToDevice(vp, p[i].border);
    p[i].fillDev = internal_colorToDevice(vp, p[i].fill);
    if (antiAliased) {
      SetMainColor(vp, p[i].border);
      CreateMixTable(vp, p[i].fill);
      DrawTwoAA(vp, *this, p[i], d + p[i].firstDescr);
    } else {
      DrawTwo(vp, p[i], d + p[i].firstDescr, 1);
    }
  }
  for (unsigned i = 0; i < count; ++i) {
    if (!p[i].descrCount) continue;
    p[i].fillDev = internal_colorToDevice(vp, p[i].fill);
    p[i].kind ? DrawTwo(vp, p[i], d + p[i].firstDescr, 2) : DrawOne(vp, p[i], d + p[i].firstDescr);
  }
}

int cWideLine::intern_CrtFourAngle(const tagPOINT* p1, const tagPOINT* p2, int w, const DBL_SIZE* s1,
                                   const DBL_SIZE* s2, tagPOINT* quad, bool* flag) {
  if (p1->x == p2->x && p1->y == p2->y) return 0;
  cDirectTool tool;
  tool.CreateAccTrapezeFix(p1, p2, w, w, s1 ? s1 : &kUnitSize, s2 ? s2 : &kUnitSize, quad);
  if (flag) *flag = false;
  return 1;
}

namespace {
// The pack of one segment, scan-converted on the stack.
struct OnePack {
  VX_WLINES_PACK pack{};
  VX_WLINES_DESCR descr[3]{};
};
}  // namespace

void cWideLine::Draw1(VIEWPORT* vp, int w, unsigned short colour, const tagPOINT* p1, const tagPOINT* p2,
                      const DBL_SIZE* s1, const DBL_SIZE* s2) {
  tagPOINT quad[4];
  if (!IsValidViewport(vp) || !intern_CrtFourAngle(p1, p2, w, s1, s2, quad, nullptr)) return;
  OnePack one;
  intern_ProcFourAngle(quad, 4, &one.pack, one.descr);
  one.pack.fillDev = colour;
  DrawOne(vp, one.pack, one.descr);
}

void cWideLine::Draw2(VIEWPORT* vp, int w, unsigned short border, unsigned short fill, const tagPOINT* p1,
                      const tagPOINT* p2, const DBL_SIZE* s1, const DBL_SIZE* s2) {
  tagPOINT quad[4];
  if (!IsValidViewport(vp) || !intern_CrtFourAngle(p1, p2, w, s1, s2, quad, nullptr)) return;
  OnePack one;
  one.pack.kind = 3;
  intern_ProcFourAngle(quad, 4, &one.pack, one.descr);
  one.pack.borderDev = border;
  one.pack.fillDev = fill;
  DrawTwo(vp, one.pack, one.descr, 1);
}

void cWideLine::Draw1AA(VIEWPORT* vp, int w, unsigned long colour, const tagPOINT* p1, const tagPOINT* p2,
                        const DBL_SIZE* s1, const DBL_SIZE* s2) {
  tagPOINT quad[4];
  if (!IsValidViewport(vp) || !intern_CrtFourAngle(p1, p2, w, s1, s2, quad, nullptr)) return;
  OnePack one;
  intern_ProcFourAngle(quad, 4, &one.pack, one.descr);
  SetMainColor(vp, colour);
  mixTable[0] = internal_colorToDevice(vp, uint32_t(colour));
  DrawOneAA(vp, *this, one.pack, one.descr);
}

void cWideLine::SetFirstPoint(int w, const tagPOINT* p, const DBL_SIZE* s) {
  width = w;
  lastPoint = *p;
  lastSize = s ? *s : kUnitSize;
  pointState = 1;
}

int cWideLine::GetNextFourAngle2(const tagPOINT* p, const DBL_SIZE* s, tagPOINT* quad, bool* flag) {
  if (pointState == 0) return 0;
  DBL_SIZE size = s ? *s : kUnitSize;
  tagPOINT made[4];
  bool madeFlag = false;
  if (!intern_CrtFourAngle(&lastPoint, p, width, &lastSize, &size, made, &madeFlag)) return 0;
  lastPoint = *p;
  lastSize = size;
  if (pointState == 1) {
    std::copy(made, made + 4, storedQuad);
    storedFlag = madeFlag;
    pointState = 2;
    return 0;
  }
  // A widening step makes the two quadrangles meet in the middle.
  if (size.cx - size.cy > 1.0) {
    auto mid = [](tagPOINT& a, tagPOINT& b) {
      tagPOINT m{a.x / 2 + b.x / 2, a.y / 2 + b.y / 2};
      a = b = m;
    };
    mid(storedQuad[2], made[1]);
    mid(storedQuad[3], made[0]);
  }
  std::copy(storedQuad, storedQuad + 4, quad);
  if (flag) *flag = storedFlag;
  std::copy(made, made + 4, storedQuad);
  storedFlag = madeFlag;
  return 1;
}

int cWideLine::GetLastFourAngle2(tagPOINT* quad, bool* flag) {
  bool have = pointState == 2;
  pointState = 0;
  if (!have) return 0;
  std::copy(storedQuad, storedQuad + 4, quad);
  if (flag) *flag = storedFlag;
  return 1;
}
