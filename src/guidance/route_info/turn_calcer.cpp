/*
 * Decides, junction by junction, what turn a route makes: its kind, angle, markers and ordinal.
 * RsJunctionAngles has to run on a junction first, as it sets the angles and drops some branches
 * that cannot be entered; make_turn then chooses its rules by the number of branches left.
 * Roundabouts bypass those rules, and their state is held in the calculator from entry to exit, so
 * one calculator must see the junctions in travel order. calc_last_turn treats the finish, where
 * leaving the road can be weighed like a fork.
 */
#include "guidance/route_info/turn_calcer.h"

#include <algorithm>

#include "foundation/diagnostics/trace.h"
#include "guidance/route_info/route_seek_params.h"
#include "routing/chart/ctx_chart.h"
#include "routing/index/way_types.h"

using vx_unit::c_angle;

namespace {

constexpr uint32_t kCircleMarker = jRgNdxCacheMarkerType::c_circle;
constexpr uint32_t kExit2 = jRgNdxCacheMarkerType::c_exit2;

bool IsMagistralWay(uint32_t wayType) { return wayType == 9 || wayType == 16 || wayType == 18; }
double Abs(c_angle a) { return vx_unit::abs(a).deg(); }
// The smaller of two gaps, an unset one counting as 180.
double GapOrOpen(c_angle g) { return g.is_valid() ? g.deg() : 180; }

}  // namespace

// Rounds to the nearest unit: 40 metres at 0.6 metres per unit are 66.67 and give 67. The negated
// test also catches a NaN, which gives 0 like a negative value; too large a quotient, even an
// infinite one, gives 4294967295. Both cases are traced.
uint32_t RsMetersToMapUnits(double metres, double metersPerUnit) {
  const double q = metres / metersPerUnit;
  if (!(q >= 0) || q >= 4294967295.0) trace("MBe");
  if (!(q >= 0)) return 0;
  if (q >= 4294967295.0) return 4294967295u;
  return uint32_t(q + 0.5);
}

// The limits are tested in rising order, so the first one above the angle wins. The sign is not
// removed here, and a negative angle would land in the lowest band tested. The flag wide moves the
// border between keep and turn from kKeep to kEntry.
uint32_t angle_2_turn(c_angle a, bool checkMin, bool wide) {
  const double d = a.deg();
  if (checkMin && d < c_turn_calcer::kMin) return c_rs_none;
  if (d < (wide ? c_turn_calcer::kEntry : c_turn_calcer::kKeep)) return c_rs_keep;
  if (d < c_turn_calcer::kTurn) return c_rs_turn;
  if (d < c_turn_calcer::kSharp) return c_rs_sharp;
  return c_rs_uturn;
}

// The order of arguments matters: a nameless x is never the same road, not even when both are
// embankments, while two embankments match under different names once x has a name.
bool is_same_road(const CRsEdgeAttr& x, const CRsEdgeAttr& r) {
  if (x.name_index < 0) return false;
  return (is_embankment(x.marker) && is_embankment(r.marker)) || x.name_index == r.name_index;
}

uint32_t turn_marker(const CRsEdgeAttr& r) {
  if (IsMagistralWay(r.way_type)) return jRgNdxCacheMarkerType::c_magistral;
  switch (r.marker) {
    case 2: case 5: case 6: case 10: case 11: case 12: case 14: case 16: case 22: case 24: case 25:
      return r.marker;
    case 3: case 21:
      return jRgNdxCacheMarkerType::c_exit;
    default:
      return 0;
  }
}

uint32_t attr2marker_toto(const CRsEdgeAttr& r) {
  if (r.marker == jRgNdxCacheMarkerType::c_bridge) return r.marker;
  if (r.way_type == 9 || r.way_type == 16) return jRgNdxCacheMarkerType::c_magistral;
  switch (r.marker) {
    case 2: case 6: case 11: case 16: case 22:
      return r.marker;
    case 24: case 25:
      return jRgNdxCacheMarkerType::c_embankment;
    default:
      return 0;
  }
}

bool is_lite_prior(const CRsEdgeAttr& in, const CRsEdgeAttr& a, const CRsEdgeAttr& b) {
  if (a.way_type != in.way_type) return false;
  if (a.priority > b.priority) return true;
  if (is_same_road(in, a) && a.speed > b.speed) return true;
  if (b.speed <= a.speed / 2) return true;
  return (a.way_type == 9 || a.way_type == 10) && b.way_type == 3;
}

// The factor can already be changed when the answer is false, so it may be used only after true.
// With 60 against 40 it grows by 81/70; with 50 against 40 it grows by 81/80, but a margin of
// exactly 10 suffices only up to a speed of 40.
bool is_lite_prior_speed(unsigned char s1, unsigned char s2, double& factor) {
  if (!(s1 > s2 + 9)) return false;
  if (s1 <= 129) factor *= double(121 - s2) / double(130 - s1);
  return s1 <= 40 || s1 > s2 + 10;
}

// x must lie within kSep of ref, and a neighbour must be farther from ref than x by at least kSep.
// For ref 90 and x 95 a neighbour has to be 5 + kSep or more away from 90. An unset gap means no
// neighbour on that side.
bool nearer_angle(c_angle ref, c_angle x, c_angle gapBelow, c_angle gapAbove) {
  const c_angle off = vx_unit::abs(x - ref);
  if (off.deg() > c_turn_calcer::kSep) return false;
  const c_angle tol = off + c_angle(c_turn_calcer::kSep);
  if (gapBelow.is_valid()) {
    const c_angle below = x - gapBelow;
    if (below.is_valid() && vx_unit::abs(below - ref) < tol) return false;
  }
  if (gapAbove.is_valid()) {
    const c_angle above = x + gapAbove;
    if (above.is_valid() && vx_unit::abs(ref - above) < tol) return false;
  }
  return true;
}

c_turn_calcer::c_turn_calcer(jCtxChartBase& chart, const jRouteSeekParams& params, bool announceOneWay)
    : c_turn_calcer(chart.MetersInMapUnit(), params, announceOneWay) {}

c_turn_calcer::c_turn_calcer(double metersPerUnit, const jRouteSeekParams& params, bool announceOneWay)
    : m_metersPerUnit(metersPerUnit),
      m_minLength(RsMetersToMapUnits(params.Get<c_rspar_minlength_to_use_edge_meters>(), metersPerUnit)),
      m_markerDist(RsMetersToMapUnits(params.Get<c_rspar_maxlength_to_marker_meters>(), metersPerUnit)),
      m_oneWay(announceOneWay) {}

uint32_t c_turn_calcer::MapUnits(double metres) const {
  const double q = metres / m_metersPerUnit;
  return q >= 0 && q < 4294967295.0 ? uint32_t(q) : 0;
}

// True means that r is too minor to make this a junction: the callers then judge the route by its
// bend alone or drop r. Speeds of 90 against 30 suffice, 60 against 30 do not; by priority the
// incoming road must lead by more than 2.
bool c_turn_calcer::is_prior_way(const CRsEdgeInfo& x, const CRsEdgeAttr& route, const CRsEdgeAttr& r) const {
  const CRsEdgeAttr& in = x.attr;
  if (r.speed != 0 && in.speed / r.speed > 2 && route.speed / r.speed > 2) return true;
  if (in.priority <= r.priority + 2 || r.marker == kExit2) return false;
  if (m_minLength == 0 || !x.next) return true;
  // The route must keep its road class over the least road length.
  uint32_t left = m_minLength;
  // With 133 units to cover and edges of 80 and 60, 53 remain after the first and the second
  // covers them. A route that ends earlier in the same class passes too.
  for (const CRsEdgeInfo* e = x.next; e; e = e->next) {
    if (e->attr.priority != in.priority) return false;
    if (e->attr.index_length >= left) return true;
    left -= e->attr.index_length;
    if (left == 0) return true;
  }
  return true;
}

uint32_t c_turn_calcer::make_one_way_turn(const CRsEdgeInfo& x, const CRsEdgeAttr& route) const {
  return Abs(x.attr.end_dir - route.start_dir) < kBend ? c_rs_none : c_rs_turn;
}

void c_turn_calcer::make_turn(CRsEdgeInfo& x) {
  if (!x.next) return;
  const CRsEdgeAttr& route = x.next->attr;
  x.turn.angle = route.signed_turn_angle;
  // An open m_circle keeps the junctions up to the exit under the roundabout rules, including the
  // exit itself, whose next road no longer has the ring's marker.
  if (m_circle || route.marker == kCircleMarker) {
    check4circle(x);
    return;
  }
  uint32_t kind = c_rs_none;
  if (x.branches.empty()) {
    kind = make_one_way_turn(x, route);
  } else if (x.branches.size() == 1) {
    bool announce = x.turn.announce != 0;
    kind = make_two_way_turn(x, route, x.branches[0], announce);
    x.turn.announce = announce;
  } else {
    kind = make_many_way_turn(x, route, unsigned(x.branches.size()), x.branches.data(), x.turn.ordinal);
  }
  x.turn.kind = kind;
  x.turn.marker_road = turn_marker(x.attr);
  // Leaving a side road is announced by its angle alone.
  if (kind == c_rs_none && x.turn.marker_road == jRgNdxCacheMarkerType::c_sideway &&
      route.marker != jRgNdxCacheMarkerType::c_sideway)
    x.turn.kind = angle_2_turn(vx_unit::abs(x.turn.angle), true, false);
}

uint32_t c_turn_calcer::make_two_way_turn(CRsEdgeInfo& x, const CRsEdgeAttr& route, const CRsEdgeAttr& branch,
                                          bool& announce) const {
  const CRsEdgeAttr& in = x.attr;
  // Angles count positive towards the side the route turns to. With the route at 20 and the branch
  // at -25, sep is 45 but dabs only 5.
  const double a = route.turn_angle.deg(), m = branch.turn_angle.deg();
  const double sep = Abs(branch.turn_angle - route.turn_angle);
  const double dabs = Abs(vx_unit::abs(branch.turn_angle) - vx_unit::abs(route.turn_angle));
  if (is_prior_way(x, route, branch)) return make_one_way_turn(x, route);
  if (in.way_type == 1 && route.way_type == 1 && branch.marker == jRgNdxCacheMarkerType::c_exit) return c_rs_none;

  // The route drops to a lower priority while the branch keeps that of the incoming road. This
  // blocks several silent answers below and lets angle_2_turn name even a turn under kMin.
  const bool lower = in.priority > route.priority && in.priority == branch.priority;
  const bool same = is_same_road(in, route);
  const bool liteRoute = is_lite_prior(in, route, branch), liteBranch = is_lite_prior(in, branch, route);
  double factor = 1;
  const bool speedOk =
      is_lite_prior_speed(in.speed, branch.speed, factor) && is_lite_prior_speed(route.speed, branch.speed, factor);

  if (route.signed_turn_angle > branch.signed_turn_angle && in.two_way && route.two_way && !lower &&
      (liteRoute || !liteBranch)) {
    const double r = a / 10;
    // Up to 10 degrees the route is silent; beyond that the branch must bend enough to be told
    // apart, at a route angle of 20 by more than 40 (2 * 20).
    if (r <= 1 || r * a < std::fabs(m)) return c_rs_none;
  }
  if (sep > kMin && std::fabs(m) > kMin && branch.marker != kExit2 && same && liteRoute && speedOk) {
    const double q = std::min(sep / 10, 5.0);
    if (q * 3 * factor > a) return c_rs_none;
  }
  if (a < kStraight) {
    const double lim = kKeep - (kStraight - a);
    if (sep > lim && std::fabs(m) > lim && (in.marker == route.marker || same) &&
        (in.marker != branch.marker || branch.marker == 0) && in.fe != branch.fe && branch.marker != kExit2 &&
        in.way_type == route.way_type && in.priority >= branch.priority)
      return c_rs_none;
  }
  if (sep < kSep) {
    // The two roads leave close together.
    if (in.two_way && !branch.branch_enterable) {
      announce = false;
      return c_rs_none;
    }
    if (!announce) return c_rs_none;
    if ((branch.marker == 3 && route.marker != 3) || (branch.marker == 2 && route.marker != 2)) return c_rs_none;
    if (!branch.two_way && !branch.branch_enterable) return c_rs_none;
    return a < m ? c_rs_keep_other : c_rs_keep;
  }
  if (!branch.enterable && !route.two_way && route.marker != jRgNdxCacheMarkerType::c_twoway && !x.turn.left &&
      std::fabs(m) > 120 && a < kBend)
    return c_rs_entry;
  if (std::fabs(m) > 135 && a < kEntry) return c_rs_entry;
  if (a < kMin && !lower) return c_rs_none;
  if (a < kKeep && dabs > kKeep && !lower && branch.marker != kExit2) return c_rs_none;
  if (m > 0 && a < m) return c_rs_keep_other;
  return angle_2_turn(route.turn_angle, !lower, same);
}

namespace {

// What the many-way rules read of the branches.
struct BranchSpread {
  const CRsEdgeAttr* best = nullptr;
  bool hasOwnObject = false, hasExit2 = false;
  double minA = 180, maxA = -179.9, below = -179.9, above = 180;
  unsigned counted = 0;
};

BranchSpread Spread(const CRsEdgeAttr& in, double a, unsigned n, const CRsEdgeAttr* branches) {
  BranchSpread s;
  s.best = &branches[0];
  for (unsigned i = 0; i < n; ++i) {
    const CRsEdgeAttr& b = branches[i];
    if (i > 0 && (b.priority > s.best->priority || b.speed > s.best->speed)) s.best = &b;
    s.hasOwnObject |= b.fe == in.fe;
    s.hasExit2 |= b.marker == kExit2;
    const double m = b.turn_angle.deg();
    // Such a branch drops out of the angles and the count, but has already had its say in best and
    // the two flags.
    if (!b.enterable && std::fabs(m) > c_turn_calcer::kTurn) continue;
    ++s.counted;
    s.minA = std::min(s.minA, m);
    s.maxA = std::max(s.maxA, m);
    if (m < a) s.below = std::max(s.below, m);
    if (m > a) s.above = std::min(s.above, m);
  }
  return s;
}

}  // namespace

uint32_t c_turn_calcer::make_many_way_turn(CRsEdgeInfo& x, const CRsEdgeAttr& route, unsigned n,
                                           const CRsEdgeAttr* branches, uint32_t& ordinal, bool) const {
  const CRsEdgeAttr& in = x.attr;
  const c_angle ra = route.turn_angle;
  const double a = ra.deg();
  const BranchSpread s = Spread(in, a, n, branches);
  if (is_prior_way(x, route, *s.best)) return make_one_way_turn(x, route);

  // With the route at 30 and branches at -20 and 70 the gaps are 50 and 40, and the smaller, 40,
  // is compared with kSep. A branch at exactly the route's angle is on neither side and makes no
  // gap.
  const c_angle gapBelow = s.minA < a ? c_angle(vx_unit::correct_deg(a - s.below, 360)) : c_angle();
  const c_angle gapAbove = a < s.maxA ? c_angle(vx_unit::correct_deg(s.above - a, 360)) : c_angle();
  const double gap = std::min(GapOrOpen(gapBelow), GapOrOpen(gapAbove));
  const bool wide = gap > kSep;

  // The straightest road, clearly apart from the others.
  if (s.minA >= 0 && a < s.minA && wide && a < kKeep) return c_rs_none;
  if (a < kMin && gap - a > kGap && (in.way_type == route.way_type || is_same_road(in, route)) && !s.hasOwnObject &&
      !s.hasExit2 && s.best->priority <= in.priority)
    return c_rs_none;

  if (s.counted == 2) {
    if (gapBelow.is_valid() && gapAbove.is_valid()) {
      // A close neighbour that cannot be entered is set aside and the other one decides. Announce
      // goes in as false, so the close-fork rules of make_two_way_turn answer c_rs_none.
      const bool close = (gapBelow + gapAbove).deg() < kSep;
      bool unused = false;
      if (close && !branches[0].branch_enterable) return make_two_way_turn(x, route, branches[1], unused);
      if (close && !branches[1].branch_enterable) return make_two_way_turn(x, route, branches[0], unused);
      if (a < kKeep) return wide ? c_rs_none : c_rs_center;
    } else if (!gapAbove.is_valid()) {
      if (gapBelow.is_valid() && gapBelow.deg() < kSep && a < kKeep) return c_rs_keep;
      if (std::fabs(s.below) < kMin) {
        if (a < kKeep) return c_rs_keep;
        if (a < kTurn) return c_rs_turn;
        if (a < 170) return c_rs_sharp;
        return c_rs_uturn;
      }
    }
  }

  if (wide) {
    if (a < kKeep && std::fabs(s.minA) > kTurn && std::fabs(s.maxA) > kTurn) return c_rs_none;
    if (a < kMin) return c_rs_none;
    if (nearer_angle(c_angle(0), ra, gapBelow, gapAbove)) return c_rs_none;
    bool narrowRules = false;
    if (gapBelow.is_valid() && gapAbove.is_valid()) {
      if (gapBelow.deg() > kWideSep && gapAbove.deg() > kWideSep) {
        if (a < kEntry) return c_rs_none;
        if (a < kTurn) return c_rs_turn;
      }
      if (std::fabs(s.above) > kWideSep && std::fabs(s.below) > kWideSep) {
        if (a < kEntry) return c_rs_none;
        if (a < kBend) return c_rs_center;
      }
    }
    // Another road further round would itself be no more than a turn, so unless keep fits, the
    // tests against fixed angles are skipped and the rules after this block decide.
    if (gapAbove.is_valid() && s.above <= kTurn) {
      if (s.below < -kMin && a < kEntry) return c_rs_keep;
      narrowRules = true;
    }
    if (!narrowRules) {
      if (nearer_angle(c_angle(90), ra, gapBelow, gapAbove) || nearer_angle(c_angle(45), ra, gapBelow, gapAbove))
        return c_rs_turn;
      if (std::fabs(a - 150) < std::fabs(a - 170)) {
        if (nearer_angle(c_angle(150), ra, gapBelow, gapAbove)) return c_rs_sharp;
      } else if (nearer_angle(c_angle(170), ra, gapBelow, gapAbove)) {
        return c_rs_uturn;
      }
      if (s.below < -kMin && a < kEntry) return c_rs_keep;
    }
  }

  // A narrow gap, or what the wide rules left open.
  if (a < kKeep && std::fabs(s.minA) > kWideSep && std::fabs(s.maxA) > kWideSep &&
      (std::fabs(s.below) < kKeep || std::fabs(s.above) < kKeep || (gapAbove.is_valid() && gapAbove.deg() < kSep))) {
    const uint32_t bundle = make_bundle_turn(route, n, branches);
    // c_rs_none here means that no bundle was found, not that the turn is silent, so the rules go
    // on.
    if (bundle != c_rs_none) return bundle;
  }
  if (a < kMin) {
    if (std::fabs(s.above) > kKeep) return c_rs_keep;
    if (std::fabs(s.below) > kKeep) return c_rs_keep_other;
  }
  if (a < kKeep && s.below < 0 && gapAbove.is_valid() && gapAbove.deg() > kSep) return c_rs_keep;
  // The ordinal of the road counted from the outer side.
  uint32_t count = 1;
  // For a route at 90 with branches at 120, 30 and -40 only 120 counts, which gives ordinal 2. The
  // outermost road gets 0, and the returns further up leave ordinal as it was.
  for (unsigned i = 0; i < n; ++i) count += branches[i].turn_angle.deg() >= a;
  ordinal = count == 1 ? 0 : count;
  return c_rs_turn;
}

// The bundle is the route's road with one or two branches within kKeep of it, and on both sides
// the next road outside must keep at least kKeep away from its edge. The place of the route in the
// bundle picks the answer.
uint32_t c_turn_calcer::make_bundle_turn(const CRsEdgeAttr& route, unsigned n, const CRsEdgeAttr* branches) const {
  const double a = route.turn_angle.deg();
  unsigned inBundle = 0;
  double lo = -179.9, hi = 180, bmin = a, bmax = a;
  for (unsigned i = 0; i < n; ++i) {
    const double m = branches[i].turn_angle.deg();
    if (std::fabs(vx_unit::correct_deg(a - m, 180)) < kKeep) {
      ++inBundle;
      bmin = std::min(bmin, m);
      bmax = std::max(bmax, m);
    } else if (m < a) {
      lo = std::max(lo, m);
    } else if (m > a) {
      hi = std::min(hi, m);
    }
  }
  if (inBundle < 1 || inBundle > 2) return c_rs_none;
  if (bmin - lo < kKeep || hi - bmax < kKeep) return c_rs_none;
  if (a == bmin) return c_rs_keep_other;
  if (a == bmax) return c_rs_keep;
  return c_rs_center;
}

void c_turn_calcer::check4circle(CRsEdgeInfo& x) {
  const CRsEdgeAttr& next = x.next->attr;
  // x is the road into the ring. Its record collects the counts until the exit, so it must stay
  // where it is while m_circle points to it. Both ordinals start at 1, as the first exit is
  // reached with none passed.
  if (!m_circle) {
    m_circle = &x;
    x.turn.ordinal = 1;
    x.turn.second_ordinal = 1;
    x.turn.kind = c_rs_circle;
    return;
  }
  const c_angle back = x.attr.end_dir.plus_pi();
  if (next.marker == kCircleMarker) {
    // Exits passed, counted on either side of the ring.
    for (const CRsEdgeAttr& b : x.branches) {
      if (!b.enterable || b.marker == kCircleMarker) continue;
      if (vx_unit::is_angle_between(b.start_dir, back, next.start_dir))
        ++m_circle->turn.second_ordinal;
      else
        ++m_circle->turn.ordinal;
    }
    return;
  }
  const CRsEdgeAttr* ring = nullptr;
  for (const CRsEdgeAttr& b : x.branches) {
    if (b.enterable && b.marker == kCircleMarker) {
      ring = &b;
      break;
    }
  }
  // The ring's own continuation shows on which side the route leaves. With two exits counted into
  // ordinal and one into second_ordinal they stand at 3 and 2, and other puts the 2 in place of
  // the 3.
  const bool other = ring && vx_unit::is_angle_between(next.start_dir, back, ring->start_dir);
  m_circle->turn.left = other;
  if (other) m_circle->turn.ordinal = m_circle->turn.second_ordinal;
  x.turn.left = other;
  x.turn.kind = c_rs_turn;
  x.turn.announce = other || (x.length.value > 100 && Abs(next.turn_angle) > kSep);
  m_circle = nullptr;
}

void c_turn_calcer::calc_last_turn(CRsEdgeInfo& last, unsigned finishKind, bool onYard, CRsEdgeAttr* next,
                                   const c_angle* lastDir) {
  last.turn.kind = c_rs_finish;
  if (finishKind != 3 || !lastDir) return;
  last.attr.end_dir = *lastDir;
  if (!next) return;
  // Going straight on is the other road of this junction.
  CRsEdgeAttr straight = last.attr;
  // Apart from direction and angles the copy is the incoming road, so the two-way rules see that
  // road going on with its priority, type and name while next turns off it.
  straight.start_dir = *lastDir;
  straight.turn_angle = c_angle(0);
  straight.signed_turn_angle = c_angle(0);
  const c_angle t = next->start_dir - last.attr.end_dir;
  next->turn_angle = t;
  next->signed_turn_angle = t;
  if (t.deg() < 0) {
    last.turn.left = 1;
    next->turn_angle.negate();
    straight.turn_angle.negate();
  }
  bool announce = last.turn.announce != 0;
  last.turn.kind = make_two_way_turn(last, *next, straight, announce);
  last.turn.announce = announce;
  if (onYard)
    last.turn.marker_road = jRgNdxCacheMarkerType::c_yard;
  else
    last.turn.marker_target = jRgNdxCacheMarkerType::c_yard;
  last.turn.angle = t;
}

// The route's angles and the side come first, because the branches are mirrored and filtered
// against them. p must already be linked to its next edge if the length rule of is_prior_way is to
// count.
void RsJunctionAngles(CRsEdgeInfo& p, CRsEdgeInfo& q, const c_turn_calcer& calc) {
  const c_angle t = q.attr.start_dir - p.attr.end_dir;
  q.attr.signed_turn_angle = t;
  q.attr.turn_angle = vx_unit::abs(t);
  p.turn.left = t.deg() < 0;
  vx_vector<CRsEdgeAttr> kept;
  kept.reserve(p.branches.size());
  for (CRsEdgeAttr& b : p.branches) {
    const c_angle s(vx_unit::correct_deg(b.start_dir.deg() - p.attr.end_dir.deg(), 180));
    b.signed_turn_angle = s;
    // With a route at -30 and branches at -50 and 20, the route becomes 30 and the branches 50 and
    // -20: positive means the route's side.
    b.turn_angle = p.turn.left ? c_angle(-s.deg()) : s;
    if (!b.enterable) {
      const double off = vx_unit::abs(q.attr.turn_angle - b.turn_angle).deg();
      if (off < (q.attr.two_way ? 30 : 40) || calc.is_prior_way(p, q.attr, b)) continue;
    }
    kept.push_back(b);
  }
  p.branches.swap(kept);
}
