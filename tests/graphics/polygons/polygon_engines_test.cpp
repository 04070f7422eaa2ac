// Property test of the polygon fill: on a few hundred random polygons that
// leave the viewport on every side, the fast engine gives the general
// engine's pixels, and the general engine gives the pixels of a literal
// reference (the column-by-column and row-by-row Bresenham walks, insertion
// and pairing as described), with and without anti-aliasing and mask.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <vector>

#include "graphics/frame_picture.h"
#include "graphics/viewport/pixel_format.h"
#include "graphics/polygons/polygon_builder.h"
#include "graphics/polygons/polygon_fill.h"
#include "graphics/viewport/viewport.h"

namespace {

// Fills random polygons with the library's engines and compares whole pixel buffers with each
// other and with Reference, a slow fill written out here. Reference collects each row's crossings
// through WalkEdge, sorts them and paints between pairs, or counts quarter positions when
// anti-aliasing. Case sets up a viewport with background, optional mask and output rectangle, then
// adds the contours. Reference has to run before the library fills the same viewport, because it
// starts from a copy of the current pixels and reads the stored points.
constexpr int kW = 64, kH = 48;
constexpr uint16_t kBack = 0x0842;
constexpr uint16_t kColour = 0x5EF3;

using Rows = std::map<int64_t, std::vector<int64_t>>;

// Crossings of one edge for rows in (smaller y, larger y] within [lo, hi].
void WalkEdge(int64_t x0, int64_t y0, int64_t x1, int64_t y1, int64_t lo, int64_t hi, Rows& rows) {
  int64_t adx = std::llabs(x1 - x0), ady = std::llabs(y1 - y0);
  int64_t ymin = std::min(y0, y1), ymax = std::max(y0, y1);
  // Leaving out the smaller y lets a corner between two descending edges count once rather than
  // twice, so crossings keep pairing up along the row.
  auto add = [&](int64_t row, int64_t x) {
    if (row > ymin && row <= ymax && row >= lo && row <= hi) rows[row].push_back(x);
  };
  if (ady == 0) return;
  // Steep edges give one crossing per row. From (0, 0) to (1, 2), err reaches 2 on row 0 and x
  // moves to 1, so rows 1 and 2 both get 1.
  if (ady > adx) {
    if (y0 > y1) std::swap(x0, x1), std::swap(y0, y1);
    int64_t x = x0, err = 0, sx = x1 > x0 ? 1 : -1;
    for (int64_t row = y0; row <= y1; ++row) {
      add(row, x);
      err += 2 * adx;
      if (err >= ady) x += sx, err -= 2 * ady;
    }
    return;
  }
  if (x0 > x1) std::swap(x0, x1), std::swap(y0, y1);
  int64_t row = y0, prevEnd = x0, err = 0, sy = y1 > y0 ? 1 : -1;
  for (int64_t col = x0; col <= x1; ++col) {
    err += 2 * ady;
    // Shallow edges cover a run of columns in each row and record the run's rounded middle. From
    // (0, 0) to (4, 2), row 1 gets (0 + 2 + 2) >> 1 = 2 and row 2 gets (2 + 4 + 2) >> 1 = 4; row 0
    // is dropped by add. The last column always ends a run, so the final row is not lost.
    if (err >= adx || col == x1) {
      add(row, (prevEnd + col + 2) >> 1);
      prevEnd = col;
      row += sy;
      err -= 2 * adx;
    }
  }
}

// The leftmost pixel of each group of eight is the byte's top bit: x = 10 is bit 0x20 of byte 1.
bool Bit(const VIEWPORT* vp, int x, int y) { return vp->mask[y * vp->maskRowBytes + x / 8] & (0x80 >> (x % 8)); }

// The reference fill into `px` (a copy of the viewport's pixels).
std::vector<uint16_t> Reference(const VIEWPORT* vp, bool aa) {
  std::vector<uint16_t> px(vp->pixels, vp->pixels + vp->width * (vp->height + 1));
  const tagRECT& o = vp->outRect;
  // Points are stored in quarter pixels. Anti-aliasing works on them as they are, with four
  // sub-rows per row; the plain fill shifts them down to whole pixels, and the limits scale to
  // match.
  int q = aa ? 4 : 1, shift = aa ? 0 : 2;
  int64_t left = q * o.left, right = q * o.right - 1, top = q * o.top, bottom = q * o.bottom - 1;
  Rows rows;
  // An edge joins a point to the one before it, and only flag 2 makes one; a contour's start is
  // thus never linked to the previous contour.
  for (int i = 1; i < vp->polyCount; ++i)
    if (vp->polyFlags[i] == 2)
      WalkEdge(vp->polyX[i - 1] >> shift, vp->polyY[i - 1] >> shift, vp->polyX[i] >> shift,
               vp->polyY[i] >> shift, top, bottom, rows);
  std::vector<int> cov(vp->width, 0);
  auto flush = [&](int y) {
    for (int x = o.left; x < o.right; ++x) {
      int c = std::min(cov[x], 16);
      cov[x] = 0;
      if (!c || (vp->useMask && !Bit(vp, x, y))) continue;
      uint16_t& p = px[y * vp->width + x];
      // Coverage counts up to 4 * 4 = 16 quarter positions. A full pixel takes the colour itself;
      // 8 of 16 is blended with weight 128 of 256.
      p = c >= 16 ? kColour : internal_alphaBlendValue(p, kColour, c * 16);
    }
  };
  for (int64_t r = top; r <= bottom; ++r) {
    auto& xs = rows[r];
    std::sort(xs.begin(), xs.end());
    for (size_t j = 0; j + 1 < xs.size(); j += 2) {
      int64_t a = xs[j], b = xs[j + 1];
      if (a > right || b < left) continue;
      a = std::max(a, left);
      if (!aa) {
        b = std::min(b, right);
        for (int64_t x = a; x <= b; ++x)
          if (!vp->useMask || Bit(vp, int(x), int(r))) px[r * vp->width + x] = kColour;
        continue;
      }
      b = std::min(b, right + 1);
      for (int64_t u = a; u <= b; ++u) {  // one unit per quarter position
        // A span within one pixel counts both ends, so 1 to 3 adds 3; a longer one leaves out its
        // end, so 2 to 5 adds 2 to pixel 0 and 1 to pixel 1. When b is clipped to right + 1, that
        // position lies in the next pixel and is not counted, so cov is not indexed past the last
        // column.
        bool counted = (a >> 2) == (b >> 2) || u < b;
        if (counted) cov[u >> 2] = std::min(cov[u >> 2] + 1, 16);
      }
    }
    // Sub-rows 0 to 3 make up row 0, so it is painted once r = 3 is done; flush then clears the
    // coverage for the next row.
    if (aa && (r + 1) % 4 == 0) flush(int(r / 4));
  }
  return px;
}

struct Rng {
  std::mt19937 gen{20261227};
  int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(gen); }
  double Real(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(gen); }
};

// A y-monotone ring: top, a left chain down, bottom, a right chain up.
std::vector<DBL_POINT> Monotone(Rng& r) {
  double top = r.Real(-20, kH), bottom = r.Real(top, kH + 20);
  auto chain = [&](int n) {
    std::vector<double> ys;
    for (int i = 0; i < n; ++i) ys.push_back(r.Real(top, bottom));
    std::sort(ys.begin(), ys.end());
    return ys;
  };
  std::vector<DBL_POINT> pts{{r.Real(-20, kW + 20), top}};
  for (double y : chain(r.Int(1, 8))) pts.push_back({r.Real(-24, kW + 24), y});
  pts.push_back({r.Real(-20, kW + 20), bottom});
  auto up = chain(r.Int(0, 8));
  for (auto it = up.rbegin(); it != up.rend(); ++it) pts.push_back({r.Real(-24, kW + 24), *it});
  return pts;
}

// A monotone staircase with axis-parallel edges in whole pixels.
std::vector<DBL_POINT> Rectilinear(Rng& r) {
  int steps = r.Int(1, 4);
  std::vector<int> ys{r.Int(-10, kH / 2)};
  // A step may be 0 high, which produces repeated points and flat edges on purpose-built
  // whole-pixel positions.
  for (int i = 0; i < steps; ++i) ys.push_back(ys.back() + r.Int(0, 24));
  std::vector<DBL_POINT> left, right;
  for (int i = 0; i < steps; ++i) {
    double xl = r.Int(-20, kW / 2), xr = r.Int(kW / 3, kW + 30);
    left.push_back({xl, double(ys[i])});
    left.push_back({xl, double(ys[i + 1])});
    right.push_back({xr, double(ys[i])});
    right.push_back({xr, double(ys[i + 1])});
  }
  std::vector<DBL_POINT> pts(left);
  // The right side is appended backwards, so the ring runs down the left and up the right.
  pts.insert(pts.end(), right.rbegin(), right.rend());
  return pts;
}

// Any polygon: one to three contours of random points.
std::vector<std::vector<DBL_POINT>> Arbitrary(Rng& r) {
  std::vector<std::vector<DBL_POINT>> contours(r.Int(1, 3));
  for (auto& c : contours)
    for (int i = r.Int(3, 12); i > 0; --i) c.push_back({r.Real(-30, kW + 30), r.Real(-30, kH + 30)});
  return contours;
}

// Owns one viewport ready to be filled. Clip and mask values are drawn from the generator passed
// in, so constructing a Case moves that generator on.
struct Case {
  VIEWPORT* vp = CreateViewport(nullptr, kW, kH);
  Case(Rng& r, const std::vector<std::vector<DBL_POINT>>& contours, bool mask, bool clip) {
    FillViewport(vp, VxDeviceToColor(kBack));
    if (clip) SetViewportOutRect(vp, tagRECT{r.Int(0, 20), r.Int(0, 15), r.Int(30, kW), r.Int(25, kH)});
    if (mask) {
      for (int i = 0; i < vp->maskRowBytes * (kH + 1); ++i) vp->mask[i] = uint8_t(r.Int(0, 255));
      UseMask(vp, 1);
    }
    for (const auto& c : contours) {
      AddToPolygon(vp, c.data(), int(c.size()));
      CloseContour(vp);
    }
  }
  ~Case() { DeleteViewport(vp); }
  std::vector<uint16_t> Pixels() const { return {vp->pixels, vp->pixels + vp->width * (vp->height + 1)}; }
};

void Keep(const Case& c, const char* tag, int i) { vxtest::KeepFrameOnFailure(c.vp, tag + std::to_string(i)); }

TEST(PolygonEngines, FastEngineEqualsGeneralEngineOnMonotonePolygons) {
  Rng r;
  int fastTaken = 0;
  for (int i = 0; i < 400; ++i) {
    std::vector<std::vector<DBL_POINT>> poly{i % 2 ? Rectilinear(r) : Monotone(r)};
    bool mask = i % 3 == 0, clip = i % 5 == 0;
    Rng ra = r, rb = r;  // the same mask and rectangle for both
    Case general(ra, poly, mask, clip), fast(rb, poly, mask, clip);
    // Continues after the numbers both copies consumed; otherwise the next polygon would be built
    // from the same numbers as this mask and rectangle.
    r = ra;
    if (fast.vp->polyCount == 0) continue;  // collapsed to fewer than three points
    ASSERT_EQ(internal_PolygonVertexNumber(fast.vp, 1), 1) << i;
    general.vp->fillDevColor = fast.vp->fillDevColor = kColour;
    std::vector<uint16_t> want = Reference(general.vp, false);
    NotAAFillPolygon(general.vp, 0xFFFFFFFF, 0);
    EnableAntialiasing(fast.vp, false);
    int32_t before = fast.vp->polyX[0];
    FillPolygon(fast.vp, 0xFFFFFFFF, 0);
    // The fast engine is recognised by a side effect: it leaves the stored points in whole pixels,
    // so the first x has become its old value >> 2.
    fastTaken += fast.vp->polyCount < 21 && fast.vp->polyX[0] == (before >> 2);
    ASSERT_EQ(general.Pixels(), want) << "general vs reference, polygon " << i;
    EXPECT_EQ(fast.Pixels(), general.Pixels()) << "fast vs general, polygon " << i;
    Keep(fast, "fast", i);
    if (HasFailure()) return;
  }
  // Equal pictures prove little if the fast engine was hardly used; the margin of 50 allows for
  // collapsed polygons and those with 21 points or more.
  EXPECT_GT(fastTaken, 350);
}

TEST(PolygonEngines, GeneralEngineEqualsReferenceWithAndWithoutAntiAliasing) {
  Rng r;
  for (int i = 0; i < 400; ++i) {
    auto poly = i % 3 == 0 ? std::vector<std::vector<DBL_POINT>>{Monotone(r)} : Arbitrary(r);
    bool aa = i % 2 == 0;
    // Over four rounds, i % 2 and i % 4 < 2 go through all four combinations of anti-aliasing and
    // mask; a smaller output rectangle comes in every seventh round.
    Case c(r, poly, i % 4 < 2, i % 7 == 0);
    c.vp->fillDevColor = kColour;
    std::vector<uint16_t> want = Reference(c.vp, aa);
    if (aa)
      AAFillPolygon(c.vp, 0xFFFFFFFF, 0);
    else
      NotAAFillPolygon(c.vp, 0xFFFFFFFF, 0);
    EXPECT_EQ(c.Pixels(), want) << "polygon " << i << (aa ? " anti-aliased" : "");
    Keep(c, aa ? "aa" : "plain", i);
    if (HasFailure()) return;
  }
}

}  // namespace
