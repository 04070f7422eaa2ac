// The passes of the turn classification after the first decision: U-turns
// across a divided road, the point where a route doubles back, ordinals and
// announcement distances on elevated roads, the markers of a turn, entries,
// and turns that follow closely.
#include <cmath>

#include "guidance/route_info/turn_calcer.h"
#include "routing/index/way_types.h"

using vx_unit::c_angle;

namespace {

constexpr uint32_t kBridge = jRgNdxCacheMarkerType::c_bridge;

bool IsMagistralWay(uint32_t wayType) { return wayType == 9 || wayType == 16 || wayType == 18; }
bool IsKeep(uint32_t kind) { return kind == c_rs_keep || kind == c_rs_keep_other; }
bool IsExitMarker(uint32_t m) { return m == jRgNdxCacheMarkerType::c_exit || m == jRgNdxCacheMarkerType::c_exit2; }
int Sign(double v) { return (v > 0) - (v < 0); }
// The side a manoeuvre goes to: a keep to the other side goes the other way.
bool SideOf(const CRsEdgeTurn& t) { return (t.left != 0) != (t.kind == c_rs_keep_other); }

// The landmark a crossing road's marker gives, 0 for none.
uint32_t Landmark(uint32_t marker) {
  switch (marker) {
    case 5: case 10: case 25: return kBridge;
    case 12: return jRgNdxCacheMarkerType::c_viaduct;
    case 14: return jRgNdxCacheMarkerType::c_railway_cross;
    default: return 0;
  }
}

}  // namespace

// True when the turn at the end of x leads, over one short connecting road, onto a road running
// back the other way. The limits scale with m_minLength: at 40 units, a connection up to 40
// passes, one up to 80 must not be prior to both its neighbours, and one above 60 also needs the
// c_uturn marker.
bool c_turn_calcer::is_uturn_on_maindir(const CRsEdgeInfo& x) const {
  const CRsEdgeInfo* n = x.next;
  const CRsEdgeInfo* f = n ? n->next : nullptr;
  if (!f || x.turn.kind < c_rs_turn || x.turn.kind > c_rs_keep_other) return false;
  const double len = m_minLength;
  // A road shorter than two thirds of m_minLength is a poor witness of direction, so the record
  // behind it is used if there is one. With 60 units, a 35-unit road is passed over and a 40-unit
  // one is not.
  const CRsEdgeInfo& after = f->attr.index_length < 2 * len / 3 && f->next ? *f->next : *f;
  if (vx_unit::abs(x.attr.end_dir - after.attr.start_dir).deg() < kTurn) return false;
  const double between = n->attr.index_length;
  if (between > 2 * len) return false;
  if (between > 1.5 * len && n->attr.marker != jRgNdxCacheMarkerType::c_uturn) return false;
  if (between <= len) return true;
  return !(is_lite_prior(n->attr, n->attr, x.attr) && is_lite_prior(n->attr, n->attr, f->attr));
}

bool c_turn_calcer::can_convert_turns_to_uturn(const CRsEdgeInfo& x, bool) const {
  if (!is_uturn_on_maindir(x)) return false;
  const CRsEdgeInfo& n = *x.next;
  const CRsEdgeInfo* f = n.next;
  constexpr uint32_t kParking = jRgNdxCacheMarkerType::c_parking, kYard = jRgNdxCacheMarkerType::c_yard;
  if (n.attr.marker == kParking || x.attr.marker == kYard || n.attr.marker == kYard) return false;
  if (f && f->attr.marker == kParking) return false;
  if (!f) return true;
  // Any two equal names will do, and so will a missing name (a negative index): 4, 7, 4 and 4, -1,
  // 9 pass, while 4, 7, 9 does not.
  const int a = x.attr.name_index, b = n.attr.name_index, c = f->attr.name_index;
  if (a == b || b == c || a == c) return true;
  return a < 0 || b < 0 || c < 0;
}

void c_turn_calcer::uturn_across(CRsEdgeInfo& x) {
  CRsEdgeInfo& n = *x.next;
  if (x.turn.kind == c_rs_sharp && !x.attr.two_way && !n.attr.two_way && x.attr.name_index == n.attr.name_index) {
    x.turn.kind = c_rs_uturn;
  } else if (can_convert_turns_to_uturn(x)) {
    x.turn.ordinal = 0;
    x.turn.kind = c_rs_uturn;
    // The second turn is now part of the U-turn. With its kind cleared, the marker and pairing
    // passes skip it.
    n.turn.kind = c_rs_none;
  }
}

// Edge numbers are signed by direction, so 57 followed by -57 is one edge driven back. This must
// run after uturn_across, which makes some of the U-turns looked for here.
void c_turn_calcer::correct_uturn_asap(CRsEdgeInfo& first) {
  for (CRsEdgeInfo* x = &first; x && x->next; x = x->next) {
    if (x->turn.kind != c_rs_uturn || x->attr.edge + x->next->attr.edge != 0) continue;
    x->turn.kind = c_rs_uturn_asap;
    // Back along the way the route doubles back on, to where it began.
    CRsEdgeInfo* mark = x->prev;
    // Steps back and ahead from the U-turn in pairs. For edges 3, 5, 8, -8, -5, -3 with the U-turn
    // after 8 and no manoeuvre after 5, the pair 5 and -5 cancels, so mark moves to the record of
    // 3, at whose end the doubled stretch begins.
    for (CRsEdgeInfo *back = x->prev, *ahead = x->next->next; back && back->prev && ahead && ahead->next;
         back = back->prev, ahead = ahead->next) {
      if (back->turn.kind == c_rs_none && back->attr.edge + ahead->attr.edge == 0) mark = back->prev;
    }
    if (mark) {
      mark->turn.kind = c_rs_special;
      mark->turn.announce = 0;
    }
  }
}

// Walks back along the road being left, looking for earlier junctions that resemble this one. On
// bridges and viaducts they are counted into an ordinal; on way types 1 to 3 the nearest one caps
// the announcement distance, so the prompt falls after it. Lengths are summed in map units, but
// announce_dist is in metres.
void c_turn_calcer::correct_one_turn_numbers(CRsEdgeInfo& x) {
  const uint32_t kind = x.turn.kind;
  if (!x.turn.announce || (kind != c_rs_turn && kind != c_rs_sharp && kind != c_rs_keep)) return;
  const uint32_t road = x.turn.marker_road;
  const bool counting = road == kBridge || road == jRgNdxCacheMarkerType::c_viaduct;
  if (!counting && (x.attr.way_type < 1 || x.attr.way_type > 3)) return;
  const double d500 = MapUnits(500), d400 = MapUnits(400), d300 = MapUnits(300);
  const int side = Sign(x.turn.angle.deg());
  double d = x.attr.length;
  unsigned count = 0;
  double lastCounted = 0;
  bool past500 = false;
  const CRsEdgeInfo* p = x.prev;
  for (; p; p = p->prev) {
    if (p->turn.marker_road != road || p->attr.way_type != x.attr.way_type) break;
    if (p->turn.marker_road != jRgNdxCacheMarkerType::c_magistral && p->attr.name_index != x.attr.name_index) break;
    if (!past500 && d > d500) {
      past500 = true;
      // Reached once, at the first junction more than 500 m back. Similar junctions at 150 m and
      // 300 m give ordinal 3, and none gives 0. If the farthest counted one is over 400 m back,
      // the turn is left as it was.
      if (count > 0 && lastCounted > d400) return;
      if (counting) x.turn.ordinal = count > 0 ? count + 1 : 0;
    }
    for (const CRsEdgeAttr& b : p->branches) {
      if (!b.enterable || !p->next) continue;
      if (Sign(vx_unit::correct_deg((b.start_dir - p->next->attr.start_dir).deg(), 180)) != side) continue;
      // The branch's speed may be up to 9 below that of the route's road: with 45 there, a branch
      // at 36 counts and one at 35 does not.
      const bool major = b.priority > 9 && (b.speed > 39 || b.speed + 9 >= p->attr.speed);
      if (!IsExitMarker(b.marker) && !major) continue;
      // A similar junction before this one.
      if (counting) {
        ++count;
        lastCounted = d;
        break;
      }
      if (d > d300) x.turn.announce_dist = uint32_t(d * m_metersPerUnit);
      return;
    }
    d += p->attr.length;
  }
  // p is set only when the road changed, so d then reaches back to where this road began. When the
  // records ran out, p is null and nothing is stored.
  if (p && d > d300) x.turn.announce_dist = uint32_t(d * m_metersPerUnit);
}

void c_turn_calcer::bridge_marker(CRsEdgeInfo& x) {
  if (x.turn.marker_road != kBridge) return;
  const CRsEdgeInfo* p = x.prev;
  while (p && p->attr.marker == kBridge) p = p->prev;
  if (!p || p->turn.kind != c_rs_none) x.turn.marker_road = 0;
}

void c_turn_calcer::correct_one_marker_to(CRsEdgeInfo& x) {
  if (x.turn.kind == c_rs_none || !x.next) return;
  CRsEdgeTurn& t = x.turn;
  const CRsEdgeInfo& n = *x.next;
  constexpr uint32_t kMagistral = jRgNdxCacheMarkerType::c_magistral, kExit = jRgNdxCacheMarkerType::c_exit;
  if (IsMagistralWay(n.attr.way_type)) {
    t.marker_target = kMagistral;
    if (x.attr.marker == kMagistral || t.marker_road == kMagistral) t.marker_road = t.marker_target = 0;
  } else {
    t.marker_target = turn_marker(n.attr);
    if (t.marker_target != 0 && t.marker_target != kExit) {
      if (x.attr.marker == t.marker_target || t.marker_road == t.marker_target) t.marker_road = t.marker_target = 0;
    } else if (t.marker_target == kExit) {
      // The road after the exit ramp.
      const bool fromExit = IsExitMarker(x.attr.marker);
      // Coming from an ordinary road, the whole run of exit records is passed to find what the
      // ramp leads to. Going from one exit to another, only the record right after n is looked at.
      const CRsEdgeInfo* e = n.next;
      while (e && e->attr.marker == kExit && !fromExit) e = e->next;
      if (e && e->attr.marker != kExit) t.marker_following = attr2marker_toto(e->attr);
      if (fromExit && t.marker_following == 0) {
        t.marker_target = 0;
        if (t.marker_road == kExit) t.marker_road = 0;
      } else if (t.marker_road == kExit && t.marker_target == kExit) {
        t.marker_road = 0;
      }
    }
  }
  if (t.marker_target != 0) return;
  // A structure met shortly after the turn.
  uint32_t dist = n.attr.index_length;
  // dist is how far past the turn record e starts, so a length is added before e advances: after
  // roads of 40 and 30 units, the third is tested at 70.
  for (CRsEdgeInfo* e = n.next; e && dist <= m_markerDist; dist += e->attr.index_length, e = e->next) {
    if (!IsMagistralWay(e->attr.way_type) && turn_marker(e->attr) == 0) continue;
    if (e->turn.kind != c_rs_none) return;
    t.marker_following = attr2marker_toto(e->attr);
    if (t.marker_following == t.marker_road && is_embankment(t.marker_following)) {
      t.marker_road = t.marker_following = 0;
      e->attr.marker = 0;
    }
    return;
  }
}

void c_turn_calcer::correct_one_marker_before(CRsEdgeInfo& x) {
  if (!x.turn.announce || x.turn.kind != c_rs_turn || !x.next) return;
  const c_angle next = x.next->attr.start_dir;
  for (const CRsEdgeAttr& b : x.branches) {
    const uint32_t landmark = Landmark(b.marker);
    if (!b.enterable || landmark == 0) continue;
    const double off = vx_unit::abs(b.start_dir - next).deg();
    if (off < 50 || off > 130) continue;
    if (landmark == narrow_marker(x.turn.marker_road) || landmark == narrow_marker(x.turn.marker_target)) continue;
    x.turn.marker_landmark = landmark;
    return;
  }
}

// Needs the final marker_target. An entry survives only if it leads onto a magistral and a branch
// at the junction is one too; correct_one_marker_to clears the target when the route was already
// on a magistral, which drops the entry here.
void c_turn_calcer::check_entry(CRsEdgeInfo& x) {
  if (x.turn.kind != c_rs_entry) return;
  bool magistral = false;
  for (const CRsEdgeAttr& b : x.branches) magistral |= IsMagistralWay(b.way_type);
  if (x.turn.marker_target != jRgNdxCacheMarkerType::c_magistral || !magistral) x.turn.kind = c_rs_none;
}

// The length comes in metres and is compared in map units. With m_minLength 50 and 2 m per unit,
// 200 m or less is too short and over 350 m is enough; in between, the turn of the record after
// `next` must not be at a bridge.
bool c_turn_calcer::can_say_oneway_by_dist(vx_unit::c_dist length, const CRsEdgeInfo& next) const {
  const double units = length.value / m_metersPerUnit, least = m_minLength;
  if (units <= 2 * least) return false;
  if (units > 3.5 * least || !next.next) return true;
  const CRsEdgeTurn& t = next.next->turn;
  return (t.marker_road != 0 ? t.marker_road : t.marker_target) != kBridge;
}

// Finds y, the next record ending in a manoeuvre, and links the two prompts by the metres d
// between them: above 220 not at all, up to 220 with soon_next, up to 70 also with immediately or
// by merging the turns.
void c_turn_calcer::correct_one_immediately_next(CRsEdgeInfo* x, CRsEdgeInfo*& next) {
  next = nullptr;
  if (!x || !x->next) return;
  CRsEdgeTurn& tx = x->turn;
  bool check = m_oneWay && x->attr.marker != kBridge && !(tx.kind == c_rs_uturn && !x->attr.two_way);
  const double window = 0.75 * m_minLength * m_metersPerUnit;
  double d = 0, oneWay = 0;
  bool seen = false;
  CRsEdgeInfo* y = nullptr;
  for (CRsEdgeInfo* e = x->next; e; e = e->next) {
    d += e->length.value;
    // A one-way stretch has to begin within the window: once a record that does not qualify takes
    // d past it, check stays false and later one-way roads add nothing.
    if (check && !e->attr.two_way && e->attr.name_index >= 0 && DoSayOneWay(e->attr.marker, e->attr.way_type)) {
      oneWay += e->length.value;
      seen = true;
    } else if (d > window) {
      check = false;
    }
    if (e->turn.kind != c_rs_none) {
      y = e;
      break;
    }
  }
  if (!y) return;
  next = y;
  CRsEdgeTurn& ty = y->turn;
  if (seen && can_say_oneway_by_dist(vx_unit::c_dist(oneWay), *x->next)) tx.one_way = 1;
  if (d > 220) return;
  if (ty.marker_target == tx.marker_target) tx.marker_target = 0;
  if (tx.marker_following == ty.marker_target) tx.marker_following = 0;

  const bool sameSide = SideOf(tx) == SideOf(ty);
  if (IsKeep(tx.kind) && IsKeep(ty.kind) && sameSide) return;
  tx.soon_next = 1;
  if (d > 70) return;
  tx.immediately = 1;
  if (IsKeep(tx.kind) && ty.kind == c_rs_turn && ty.marker_target == kBridge && sameSide) {
    tx.soon_next = tx.immediately = 0;
    tx.kind = c_rs_none;
    return;
  }
  const bool xTurns = IsKeep(tx.kind) || tx.kind == c_rs_turn, yTurns = IsKeep(ty.kind) || ty.kind == c_rs_turn;
  if (!xTurns || !yTurns) return;
  if (sameSide && y->next &&
      angle_2_turn(vx_unit::abs(y->next->attr.start_dir - x->attr.end_dir), true, false) == c_rs_turn) {
    // Two turns to one side close together are one turn.
    tx = ty;
    // The copy brought in the second turn's flags, so they are reset after it, and y is cleared
    // last. With next set to x, the merged turn is compared with what follows; each merge removes
    // one manoeuvre, so the repeats end.
    tx.kind = c_rs_turn;
    tx.soon_next = tx.immediately = 0;
    ty.kind = c_rs_none;
    next = x;
    return;
  }
  // A structure named at the first turn rules out a double turn. If both turns name embankments,
  // the second drops its names instead of repeating them.
  if (tx.marker_road || tx.marker_target || tx.marker_landmark) {
    if (is_embankment(tx.marker_road) && (is_embankment(ty.marker_road) || is_embankment(ty.marker_target)))
      ty.marker_road = ty.marker_target = 0;
    return;
  }
  if (tx.marker_following) {
    if (!is_embankment(tx.marker_following) || !is_embankment(ty.marker_target)) return;
    tx.marker_following = 0;
  }
  // A double turn's prompt covers the second turn too; any other second
  // manoeuvre is still paired with what follows it.
  if (tx.kind != c_rs_turn || ty.kind != c_rs_turn) return;
  tx.double_turn = 1;
  next = y->next;
}

// The order matters. U-turns settle the kinds first; the ordinals compare marker_road before
// bridge_marker and correct_one_marker_to can clear it; landmarks and entries read marker_target;
// and dropped entries must be gone before pairing. The loops stop short of the last record, which
// is seen only as a following one.
void c_turn_calcer::run_passes(CRsEdgeInfo& first) {
  for (CRsEdgeInfo* x = &first; x && x->next; x = x->next) uturn_across(*x);
  correct_uturn_asap(first);
  for (CRsEdgeInfo* x = &first; x && x->next; x = x->next) correct_one_turn_numbers(*x);
  for (CRsEdgeInfo* x = &first; x && x->next; x = x->next) bridge_marker(*x);
  for (CRsEdgeInfo* x = &first; x && x->next; x = x->next) correct_one_marker_to(*x);
  for (CRsEdgeInfo* x = &first; x && x->next; x = x->next) correct_one_marker_before(*x);
  for (CRsEdgeInfo* x = &first; x && x->next; x = x->next) check_entry(*x);
  // Only manoeuvres pair with what follows: a record without one (the chain
  // may land on one after a double turn) carries no closeness flags.
  for (CRsEdgeInfo* x = &first; x && x->next;) {
    if (x->turn.kind == c_rs_none) {
      x = x->next;
      continue;
    }
    CRsEdgeInfo* next = nullptr;
    correct_one_immediately_next(x, next);
    x = next;
  }
}
