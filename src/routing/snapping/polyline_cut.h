// The jam drawer's geometry kit on screen polylines: views of a polyline and
// of a stretch of it with substituted end points, their total length, the
// point and direction at a relative position, the clipping of a segment to a
// rectangle and the cutting of a polyline into the pieces inside one.
// Routing layer, jams. Views never own points: the caller keeps them alive.
#pragma once

#include <algorithm>
#include <cmath>
#include <optional>

#include "foundation/diagnostics/trace.h"
#include "foundation/geometry/frame.h"
#include "foundation/geometry/geo_point.h"
#include "foundation/geometry/geo_types.h"

namespace vx_geom {

inline cDblPoint make_point(double x, double y) { return cDblPoint{x, y}; }
inline cDblPoint make_point(const DBL_POINT& p) { return cDblPoint{p.x, p.y}; }
inline cDblPoint lhs_minus_rhs(const cDblPoint& a, const cDblPoint& b) { return cDblPoint{a.x - b.x, a.y - b.y}; }

// The result of clipping one segment to a rectangle.
enum EClipRect {
  c_clip_outside = 0,      // wholly outside; the ends are left half-clipped
  c_clip_first_moved = 1,
  c_clip_second_moved = 2,
  c_clip_both_moved = 3,
  c_clip_inside = 4,       // wholly inside (edges count as inside), unchanged
};

// Clips a-b to r (x1 left, y1 top, x2 right, y2 bottom) in place against the
// left, right, top and bottom edges in turn.
EClipRect clip_line_by_rect(DBL_POINT& a, DBL_POINT& b, const cFrame& r);

// A whole polyline: a count and its first point.
template <class Pt>
class c_polycut {
 public:
  using point_type = Pt;
  c_polycut() = default;
  c_polycut(const Pt* points, unsigned count) : m_count(count), m_points(points) {}
  unsigned count() const { return m_count; }
  const Pt& point(unsigned i) const { return m_points[i]; }

 private:
  unsigned m_count = 0;
  const Pt* m_points = nullptr;
};

// The points [first, last) of a view.
template <class P>
class c_polycut_bounded {
 public:
  using point_type = typename P::point_type;
  c_polycut_bounded() = default;
  explicit c_polycut_bounded(const P& view) : m_view(view), m_last(view.count()) {}
  // Both limited to the view's count, first to last.
  void bound(unsigned first, unsigned last) {
    m_last = std::min(last, m_view.count());
    m_first = std::min(first, m_last);
  }
  unsigned first() const { return m_first; }
  unsigned last() const { return m_last; }
  unsigned count() const { return m_last - m_first; }
  const point_type& point(unsigned i) const { return m_view.point(m_first + i); }
  const P& view() const { return m_view; }

 private:
  P m_view;
  unsigned m_first = 0;
  unsigned m_last = 0;
};

// A bounded view with an optional start point before it and end point after.
template <class B>
class c_polycut_surrounded : public B {
 public:
  using point_type = typename B::point_type;
  c_polycut_surrounded() = default;
  explicit c_polycut_surrounded(const B& bounded) : B(bounded) {}
  // Sets the range and drops both substituted ends.
  void bound(unsigned first, unsigned last) {
    B::bound(first, last);
    m_start = m_end = nullptr;
  }
  void set_start(const point_type* p) { m_start = p; }
  void set_end(const point_type* p) { m_end = p; }
  const point_type* start() const { return m_start; }
  const point_type* end() const { return m_end; }
  unsigned count() const { return B::count() + (m_start ? 1 : 0) + (m_end ? 1 : 0); }
  const point_type& point(unsigned i) const {
    if (m_start) {
      if (i == 0) return *m_start;
      --i;
    }
    return i < B::count() ? B::point(i) : *m_end;
  }

 private:
  const point_type* m_start = nullptr;
  const point_type* m_end = nullptr;
};

// A view with the sum of its segments' lengths, taken when made.
template <class P>
class c_polycut_totdist {
 public:
  explicit c_polycut_totdist(const P& view) : m_view(view) {
    for (unsigned i = 1; i < m_view.count(); ++i)
      m_total += std::hypot(m_view.point(i).x - m_view.point(i - 1).x, m_view.point(i).y - m_view.point(i - 1).y);
  }
  const P& view() const { return m_view; }
  double total() const { return m_total; }

 private:
  P m_view;
  double m_total = 0.0;
};

// The point at relative position r (-0.5 the start, 0 the middle, 0.5 the
// end; none counts as 0) and the vector of the segment holding it, not
// normalised; (0, 0) for a single point or a view shorter than 1e-6. False
// for an empty view or a position off the view. Rounding in the walked
// length never loses the ends: a remainder within 1e-9 of the total (scaled
// for long views) is taken by the first or the last segment.
template <class P>
bool point_along(const c_polycut_totdist<P>& v, std::optional<double> r, DBL_POINT* point, DBL_POINT* dir) {
  const P& view = v.view();
  const unsigned n = view.count();
  if (n == 0) return false;
  const double total = v.total();
  if (n == 1 || total < 1e-6) {
    *point = view.point(0);
    *dir = DBL_POINT{0.0, 0.0};
    return true;
  }
  const double slack = 1e-9 * std::max(1.0, total);
  double rest = (r.value_or(0.0) + 0.5) * total;
  if (!VX_ASSERT(rest >= -slack && rest <= total + slack, nullptr)) return false;
  rest = std::max(rest, 0.0);
  for (unsigned i = 1; i < n; ++i) {
    const DBL_POINT& a = view.point(i - 1);
    const DBL_POINT& b = view.point(i);
    const double len = std::hypot(b.x - a.x, b.y - a.y);
    if (len < rest && i + 1 < n) {
      rest -= len;
      continue;
    }
    const double t = len > 0.0 ? std::min(rest / len, 1.0) : 0.0;
    *point = DBL_POINT{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
    *dir = DBL_POINT{b.x - a.x, b.y - a.y};
    return true;
  }
  return false;
}

// Cuts a polyline into the pieces that lie inside a rectangle, in order.
template <class Frame, class P>
class c_clip_polycut_by_rect {
 public:
  using point_type = typename P::point_type;
  using piece_type = c_polycut_surrounded<c_polycut_bounded<P>>;

  c_clip_polycut_by_rect(const Frame& rect, const P& line)
      : m_rect(rect), m_line(line), m_piece(c_polycut_bounded<P>(line)) {}

  // The next piece, valid until the next call (its substituted ends live
  // here), or null once the polyline is used up.
  const piece_type* next_piece() {
    const unsigned n = m_line.count();
    bool started = false;
    unsigned first = 0;
    const point_type* start = nullptr;
    while (m_cursor < n) {
      const unsigned i = m_cursor++;
      const int code = side_code(m_line.point(i));
      const int prev = m_code;
      m_code = code;
      if (started) {
        if (code == 0) continue;
        DBL_POINT a = m_line.point(i - 1), b = m_line.point(i);
        const bool moved = clip_line_by_rect(a, b, m_rect) & c_clip_second_moved;
        m_exit = b;
        return piece(first, i, start, moved ? &m_exit : nullptr);
      }
      if (i == 0 || (code & prev) != 0) {
        if (code == 0) started = true, first = i;
        continue;
      }
      DBL_POINT a = m_line.point(i - 1), b = m_line.point(i);
      const EClipRect clip = clip_line_by_rect(a, b, m_rect);
      if (code == 0) {
        m_entry = a;
        start = (clip & c_clip_first_moved) ? &m_entry : nullptr;
        started = true, first = i;
      } else if (clip != c_clip_outside) {
        m_entry = a, m_exit = b;
        return piece(i, i, &m_entry, &m_exit);
      }
    }
    return started ? piece(first, n, start, nullptr) : nullptr;
  }

 private:
  // 4 above, else 8 below, else 1 left, else 2 right, else 0 inside.
  int side_code(const point_type& p) const {
    if (p.y < m_rect.y1) return 4;
    if (p.y > m_rect.y2) return 8;
    if (p.x < m_rect.x1) return 1;
    if (p.x > m_rect.x2) return 2;
    return 0;
  }
  const piece_type* piece(unsigned first, unsigned last, const point_type* start, const point_type* end) {
    m_piece.bound(first, last);
    m_piece.set_start(start);
    m_piece.set_end(end);
    return &m_piece;
  }

  Frame m_rect;
  P m_line;
  unsigned m_cursor = 0;
  int m_code = 0;
  point_type m_entry{};
  point_type m_exit{};
  piece_type m_piece;
};

}  // namespace vx_geom
