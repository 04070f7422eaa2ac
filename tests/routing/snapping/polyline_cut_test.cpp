// The jam drawer's polyline kit: segment clipping and polyline cutting as
// tables of hand-worked cases, point along on plain and surrounded views
// (ends, middle, zero length, rounding at the far end), and a property test
// on random polylines and rectangles checked by sampling every segment.
#include "routing/snapping/polyline_cut.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

using namespace vx_geom;
using Line = c_polycut<DBL_POINT>;
using Cutter = c_clip_polycut_by_rect<cFrame, Line>;

// As in the charts, y grows downwards: y = 0 is the top side and y = 10 the bottom.
const cFrame kRect(0, 0, 10, 10);

// The result names which ends were moved. An end that already lies on the boundary counts as
// inside and is not reported as moved.
struct ClipCase {
  const char* name;
  DBL_POINT a, b;
  EClipRect result;
  DBL_POINT ca, cb;  // the ends after clipping, unless outside
};

TEST(ClipLineByRect, Cases) {
  // In the slanted case y falls by 2 for each unit of x, so from (4, 14) the line reaches y = 10
  // at x = 6. The corner pass runs along x + y = -3: its ends are beyond different sides, so
  // neither side alone rejects it, and it is found to miss only once it is clipped.
  const ClipCase cases[] = {
      {"inside", {2, 3}, {7, 8}, c_clip_inside, {2, 3}, {7, 8}},
      {"end on the edge", {0, 5}, {5, 5}, c_clip_inside, {0, 5}, {5, 5}},
      {"along the edge", {0, 0}, {0, 10}, c_clip_inside, {0, 0}, {0, 10}},
      {"enters from the left", {-5, 5}, {5, 5}, c_clip_first_moved, {0, 5}, {5, 5}},
      {"leaves to the right", {5, 5}, {15, 5}, c_clip_second_moved, {5, 5}, {10, 5}},
      {"across", {-5, 5}, {15, 5}, c_clip_both_moved, {0, 5}, {10, 5}},
      {"top to bottom", {5, -5}, {5, 15}, c_clip_both_moved, {5, 0}, {5, 10}},
      {"slanted from the bottom", {4, 14}, {8, 6}, c_clip_first_moved, {6, 10}, {8, 6}},
      {"through the corner", {-2, -2}, {2, 2}, c_clip_first_moved, {0, 0}, {2, 2}},
      {"left then top", {-4, 6}, {4, -2}, c_clip_both_moved, {0, 2}, {2, 0}},
      {"corner pass", {-4, 1}, {1, -4}, c_clip_outside, {}, {}},
      {"wholly above", {1, -5}, {9, -1}, c_clip_outside, {}, {}},
      {"wholly right", {11, 0}, {12, 10}, c_clip_outside, {}, {}},
  };
  for (const ClipCase& c : cases) {
    // Copies, because the function moves the ends in place.
    DBL_POINT a = c.a, b = c.b;
    EXPECT_EQ(clip_line_by_rect(a, b, kRect), c.result) << c.name;
    // For a line outside, the values left in the ends are not part of what is tested.
    if (c.result == c_clip_outside) continue;
    EXPECT_DOUBLE_EQ(a.x, c.ca.x) << c.name;
    EXPECT_DOUBLE_EQ(a.y, c.ca.y) << c.name;
    EXPECT_DOUBLE_EQ(b.x, c.cb.x) << c.name;
    EXPECT_DOUBLE_EQ(b.y, c.cb.y) << c.name;
  }
}

// The flags tell whether an end of the piece was substituted by a cut at the rectangle, as opposed
// to being a point of the line itself.
struct Piece {
  std::vector<DBL_POINT> points;
  bool start, end;
};

std::vector<Piece> Cut(const std::vector<DBL_POINT>& pts, const cFrame& r = kRect) {
  // Line is built on the vector's own storage, so pts has to outlive the cutter.
  Cutter cutter(r, Line(pts.data(), unsigned(pts.size())));
  std::vector<Piece> out;
  // Each piece is copied before the next is asked for, so nothing here depends on how long the
  // returned pointer stays valid.
  while (const Cutter::piece_type* p = cutter.next_piece()) {
    Piece piece{{}, p->start() != nullptr, p->end() != nullptr};
    for (unsigned i = 0; i < p->count(); ++i) piece.points.push_back(p->point(i));
    out.push_back(piece);
  }
  EXPECT_EQ(cutter.next_piece(), nullptr) << "a used-up cutter stays used up";
  return out;
}

struct CutCase {
  const char* name;
  std::vector<DBL_POINT> line;
  std::vector<Piece> pieces;
};

TEST(ClipPolycutByRect, Cases) {
  // A line ending on the boundary has not been cut, so its end flag is false. A crossing whose
  // ends are both outside yields a piece made of two substituted ends with no point of the line
  // between them.
  const CutCase cases[] = {
      {"wholly inside", {{1, 1}, {5, 5}, {9, 1}}, {{{{1, 1}, {5, 5}, {9, 1}}, false, false}}},
      {"end on the edge", {{5, 5}, {10, 5}}, {{{{5, 5}, {10, 5}}, false, false}}},
      {"wholly left", {{-5, 1}, {-3, 9}, {-1, 5}}, {}},
      {"corner pass", {{-4, 1}, {1, -4}}, {}},
      {"leaves and re-enters",
       {{2, 5}, {15, 5}, {15, 8}, {5, 8}},
       {{{{2, 5}, {10, 5}}, false, true}, {{{10, 8}, {5, 8}}, true, false}}},
      {"crossing", {{-5, 5}, {15, 5}}, {{{{0, 5}, {10, 5}}, true, true}}},
      {"enters and stays", {{-5, 5}, {5, 5}, {5, 7}}, {{{{0, 5}, {5, 5}, {5, 7}}, true, false}}},
      {"crossing, then in and out",
       {{-5, 5}, {15, 5}, {15, 7}, {5, 7}, {5, 15}},
       {{{{0, 5}, {10, 5}}, true, true}, {{{10, 7}, {5, 7}, {5, 10}}, true, true}}},
      {"outside, same side twice, then in", {{-5, 2}, {-5, 8}, {5, 8}}, {{{{0, 8}, {5, 8}}, true, false}}},
      {"single point inside", {{3, 3}}, {{{{3, 3}}, false, false}}},
      {"empty", {}, {}},
  };
  for (const CutCase& c : cases) {
    const std::vector<Piece> got = Cut(c.line);
    // Asserted, not just expected, because the loop below indexes both lists by the same i.
    ASSERT_EQ(got.size(), c.pieces.size()) << c.name;
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].start, c.pieces[i].start) << c.name << " piece " << i;
      EXPECT_EQ(got[i].end, c.pieces[i].end) << c.name << " piece " << i;
      ASSERT_EQ(got[i].points.size(), c.pieces[i].points.size()) << c.name << " piece " << i;
      for (size_t k = 0; k < got[i].points.size(); ++k) {
        EXPECT_DOUBLE_EQ(got[i].points[k].x, c.pieces[i].points[k].x) << c.name << " piece " << i << " point " << k;
        EXPECT_DOUBLE_EQ(got[i].points[k].y, c.pieces[i].points[k].y) << c.name << " piece " << i << " point " << k;
      }
    }
  }
}

TEST(PolycutBounded, BoundLimitsTheRangeAndDropsTheEnds) {
  const DBL_POINT pts[] = {{0, 0}, {1, 0}, {2, 0}};
  const DBL_POINT end{9, 9};
  c_polycut_surrounded<c_polycut_bounded<Line>> v{c_polycut_bounded<Line>(Line(pts, 3))};
  // Set before bound is called, so that the null end checked below shows bound has dropped it.
  v.set_end(&end);
  // The range is half open and cut to the line: of 2 to 7 only index 2 is left, so last is 3 and
  // the count 1. The count would be 2 if the end were still attached.
  v.bound(2, 7);
  EXPECT_EQ(v.first(), 2u);
  EXPECT_EQ(v.last(), 3u);
  EXPECT_EQ(v.end(), nullptr);
  EXPECT_EQ(v.count(), 1u);
  // A start beyond the end is pulled down to it, giving an empty range at 1 rather than a negative
  // one.
  v.bound(3, 1);
  EXPECT_EQ(v.first(), 1u);
  EXPECT_EQ(v.last(), 1u);
}

// The position r runs from -0.5 at the start to 0.5 at the end, with 0 in the middle, as a share
// of the total length; no value means the middle. The direction is the whole segment vector, not a
// unit vector.
struct AlongCase {
  const char* name;
  std::vector<DBL_POINT> line;
  std::optional<double> r;
  bool ok;
  DBL_POINT point, dir;
};

TEST(PointAlong, PlainViews) {
  // In the second-segment case the line is 3 + 5 = 8 long and r = 0.125 means 0.625 * 8 = 5 along,
  // so 2 into the second segment at (3, 2). Positions outside the range are refused, not clamped,
  // while a single point answers with itself and a zero direction.
  const AlongCase cases[] = {
      {"two points, middle", {{0, 0}, {4, 2}}, 0.0, true, {2, 1}, {4, 2}},
      {"two points, no position", {{0, 0}, {4, 2}}, std::nullopt, true, {2, 1}, {4, 2}},
      {"two points, start", {{0, 0}, {4, 2}}, -0.5, true, {0, 0}, {4, 2}},
      {"two points, end", {{0, 0}, {4, 2}}, 0.5, true, {4, 2}, {4, 2}},
      {"zero length", {{3, 3}, {3, 3}}, 0.0, true, {3, 3}, {0, 0}},
      {"single point", {{7, 1}}, 0.25, true, {7, 1}, {0, 0}},
      {"second segment", {{0, 0}, {3, 0}, {3, 5}}, 0.125, true, {3, 2}, {0, 5}},
      {"zero-length first segment at the start", {{1, 1}, {1, 1}, {4, 5}}, -0.5, true, {1, 1}, {0, 0}},
      {"beyond the end", {{0, 0}, {4, 2}}, 0.6, false, {}, {}},
      {"before the start", {{0, 0}, {4, 2}}, -0.6, false, {}, {}},
      {"empty", {}, 0.0, false, {}, {}},
  };
  for (const AlongCase& c : cases) {
    const c_polycut_totdist<Line> v(Line(c.line.data(), unsigned(c.line.size())));
    DBL_POINT p{-1, -1}, d{-1, -1};
    ASSERT_EQ(point_along(v, c.r, &p, &d), c.ok) << c.name;
    if (!c.ok) continue;
    EXPECT_DOUBLE_EQ(p.x, c.point.x) << c.name;
    EXPECT_DOUBLE_EQ(p.y, c.point.y) << c.name;
    EXPECT_DOUBLE_EQ(d.x, c.dir.x) << c.name;
    EXPECT_DOUBLE_EQ(d.y, c.dir.y) << c.name;
  }
}

TEST(PointAlong, SurroundedView) {
  // (0, 0) substituted, the line's (10, 0), then (10, 4) substituted: 14 long.
  const DBL_POINT pts[] = {{5, 5}, {10, 0}, {10, 10}};
  const DBL_POINT start{0, 0}, end{10, 4};
  c_polycut_surrounded<c_polycut_bounded<Line>> s{c_polycut_bounded<Line>(Line(pts, 3))};
  // The bound comes first because it drops a substituted end. It keeps just the line's point 1, so
  // (5, 5) and (10, 10) play no part in the length.
  s.bound(1, 2);
  s.set_start(&start);
  s.set_end(&end);
  const c_polycut_totdist<decltype(s)> v(s);
  EXPECT_DOUBLE_EQ(v.total(), 14.0);
  DBL_POINT p, d;
  // Half of 14 is 7, which falls in the first segment, 10 long; the direction is that segment's
  // vector, (10, 0).
  ASSERT_TRUE(point_along(v, 0.0, &p, &d));
  EXPECT_DOUBLE_EQ(p.x, 7.0);
  EXPECT_DOUBLE_EQ(p.y, 0.0);
  EXPECT_DOUBLE_EQ(d.x, 10.0);
  EXPECT_DOUBLE_EQ(d.y, 0.0);
  ASSERT_TRUE(point_along(v, 0.5, &p, &d));
  EXPECT_DOUBLE_EQ(p.x, 10.0);
  EXPECT_DOUBLE_EQ(p.y, 4.0);
  EXPECT_DOUBLE_EQ(d.y, 4.0);
}

// The far end is always found, even where subtracting the segments one by
// one leaves a hair more than the last segment's length.
TEST(PointAlong, FarEndSurvivesRounding) {
  std::mt19937 rng(80);
  std::uniform_real_distribution<double> coord(-1000.0, 1000.0);
  int hairCases = 0;
  for (int n = 0; n < 2000; ++n) {
    // Between 2 and 13 points, so the number of subtractions, and with it the rounding error,
    // varies.
    std::vector<DBL_POINT> line(2 + n % 12);
    for (DBL_POINT& p : line) p = DBL_POINT{coord(rng), coord(rng)};
    const c_polycut_totdist<Line> v(Line(line.data(), unsigned(line.size())));
    // Repeats the walk from the start: take the total and subtract each segment but the last. What
    // remains should equal the last segment's length but can exceed it by rounding, and a plain
    // walk would then run off the end without an answer.
    double rest = v.total();
    for (size_t i = 1; i + 1 < line.size(); ++i) rest -= std::hypot(line[i].x - line[i - 1].x, line[i].y - line[i - 1].y);
    const DBL_POINT& a = line[line.size() - 2];
    const DBL_POINT& b = line.back();
    if (rest > std::hypot(b.x - a.x, b.y - a.y)) ++hairCases;
    DBL_POINT p, d;
    ASSERT_TRUE(point_along(v, 0.5, &p, &d)) << "polyline " << n;
    EXPECT_NEAR(p.x, b.x, 1e-9);
    EXPECT_NEAR(p.y, b.y, 1e-9);
    EXPECT_DOUBLE_EQ(d.x, b.x - a.x);
  }
  // Without such a polyline the test would pass and prove nothing about rounding.
  EXPECT_GT(hairCases, 0) << "the fixture must hold a polyline that rounds past its last segment";
}

// Property test: the pieces, in order, cover exactly the parts of the
// polyline inside the rectangle. Positions along the polyline are segment
// index plus fraction; every segment is sampled and each sample well inside
// must fall in a piece, each well outside in none.
struct Span {
  // Positions are segment index plus fraction, so 2.25 is a quarter of the way along segment 2.
  double from, to;
};

// Not clamped: a point before a gives a negative value and one past b gives more than 1. A segment
// of no length gives 0.
double Fraction(const DBL_POINT& a, const DBL_POINT& b, const DBL_POINT& p) {
  const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
  return len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0.0;
}

double DistanceToSegment(const DBL_POINT& a, const DBL_POINT& b, const DBL_POINT& p) {
  const double t = std::clamp(Fraction(a, b, p), 0.0, 1.0);
  return std::hypot(a.x + t * (b.x - a.x) - p.x, a.y + t * (b.y - a.y) - p.y);
}

bool OnBoundary(const DBL_POINT& p, const cFrame& r) {
  const double e = 1e-9;
  // Being level with a side is not enough, since the side's line goes on past the corners; the
  // point must also be within the rectangle.
  const bool within = p.x >= r.x1 - e && p.x <= r.x2 + e && p.y >= r.y1 - e && p.y <= r.y2 + e;
  return within && (std::abs(p.x - r.x1) < e || std::abs(p.x - r.x2) < e || std::abs(p.y - r.y1) < e ||
                    std::abs(p.y - r.y2) < e);
}

// -1 well outside, 1 well inside, 0 near the boundary.
int Where(const DBL_POINT& p, const cFrame& r) {
  // The margin is wider than the 1e-9 allowed for boundary points, so a point that rounding has
  // shifted is never classed as well inside or well outside.
  const double m = 1e-6;
  if (p.x < r.x1 - m || p.x > r.x2 + m || p.y < r.y1 - m || p.y > r.y2 + m) return -1;
  return p.x > r.x1 + m && p.x < r.x2 - m && p.y > r.y1 + m && p.y < r.y2 - m ? 1 : 0;
}

// The span of one piece along the line, its substituted ends checked on the
// boundary and on the segment they stand for.
Span SpanOf(const Cutter::piece_type& p, const std::vector<DBL_POINT>& line, const cFrame& r) {
  // The defaults are the piece's own first and last points. The conversion to double comes before
  // subtracting 1, because last is unsigned.
  Span s{double(p.first()), double(p.last()) - 1.0};
  if (p.start()) {
    const unsigned k = p.first();
    EXPECT_GE(k, 1u);
    EXPECT_TRUE(OnBoundary(*p.start(), r));
    EXPECT_LT(DistanceToSegment(line[k - 1], line[k], *p.start()), 1e-9);
    // For the line (2, 5), (15, 5), (15, 8), (5, 8) in kRect, the second piece starts at (10, 8)
    // with first = 3. That is half way along segment 2, so the span starts at 2.5.
    s.from = k - 1 + Fraction(line[k - 1], line[k], *p.start());
  }
  if (p.end()) {
    const unsigned k = p.last();
    EXPECT_LT(k, line.size());
    EXPECT_TRUE(OnBoundary(*p.end(), r));
    EXPECT_LT(DistanceToSegment(line[k - 1], line[k], *p.end()), 1e-9);
    s.to = k - 1 + Fraction(line[k - 1], line[k], *p.end());
  }
  // The points a piece keeps from the line may lie on the boundary but not beyond it.
  for (unsigned i = p.first(); i < p.last(); ++i) EXPECT_EQ(Where(line[i], r) >= 0, true) << "piece point " << i;
  return s;
}

TEST(ClipPolycutByRect, RandomPolylinesAndRectangles) {
  std::mt19937 rng(141);
  // Points range from -3 to 13 while rectangles stay within 0 to 10, so lines often start, end or
  // pass outside.
  std::uniform_int_distribution<int> grid(-3, 13), lo(0, 4), size(1, 6), count(2, 9), kind(0, 3);
  std::uniform_real_distribution<double> real(-3.0, 13.0);
  for (int n = 0; n < 3000; ++n) {
    const int x1 = lo(rng), y1 = lo(rng);
    const cFrame r(x1, y1, x1 + size(rng), y1 + size(rng));
    std::vector<DBL_POINT> line(count(rng));
    // Mostly grid points, so that ends fall on edges and corners.
    for (DBL_POINT& p : line)
      p = kind(rng) ? DBL_POINT{double(grid(rng)), double(grid(rng))} : DBL_POINT{real(rng), real(rng)};
    Cutter cutter(r, Line(line.data(), unsigned(line.size())));
    std::vector<Span> spans;
    while (const Cutter::piece_type* p = cutter.next_piece()) {
      spans.push_back(SpanOf(*p, line, r));
      EXPECT_LE(spans.back().from, spans.back().to + 1e-12) << "polyline " << n;
      if (spans.size() > 1) {
        // No slack here: pieces must come in order along the line and may touch but not overlap.
        EXPECT_GE(spans.back().from, spans[spans.size() - 2].to) << "polyline " << n;
      }
    }
    for (size_t k = 0; k + 1 < line.size(); ++k)
      for (int j = 0; j <= 32; ++j) {
        // Steps of 1/32 are exact in binary, and j = 0 and 32 sample the points of the line
        // themselves.
        const double t = j / 32.0, at = k + t;
        const DBL_POINT q{line[k].x + t * (line[k + 1].x - line[k].x), line[k].y + t * (line[k + 1].y - line[k].y)};
        const int where = Where(q, r);
        // This close to the boundary rounding can decide either way, so no answer is demanded.
        if (where == 0) continue;
        const bool covered =
            std::any_of(spans.begin(), spans.end(), [&](const Span& s) { return at >= s.from - 1e-12 && at <= s.to + 1e-12; });
        // Checks both directions at once: a sample inside that no piece covers fails, and so does
        // a sample outside that some piece covers.
        ASSERT_EQ(covered, where > 0) << "polyline " << n << " segment " << k << " sample " << j;
      }
  }
}

TEST(VxAssert, ReturnsTheCondition) {
  // The macro hands its condition back, so it can be used inside an if. A false condition must not
  // stop the program, and a null message must be accepted.
  EXPECT_TRUE(VX_ASSERT(true, "never written"));
  EXPECT_FALSE(VX_ASSERT(false, nullptr));
}

}  // namespace
