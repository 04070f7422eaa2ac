// c_turn_calcer: the manoeuvre at every junction of one per-map route
// piece, from the angles, road classes, speeds, names and markers of the
// route and of the other roads there; roundabouts with their exit numbers;
// then the passes that merge, move and annotate the manoeuvres. Guidance layer.
#pragma once

#include <cstdint>

#include "guidance/route_info/route_edge_records.h"

class jCtxChartBase;
class jRcOnMap;
class jRouteSeekParams;

// Metres to map units, rounded half up; a negative or too large result
// traces "MBe" and is clamped to 0 or 4294967295.
uint32_t RsMetersToMapUnits(double metres, double metersPerUnit);

// The manoeuvre kind of an absolute turn angle.
uint32_t angle_2_turn(vx_unit::c_angle a, bool checkMin, bool wide);

class c_turn_calcer {
 public:
  c_turn_calcer(jCtxChartBase& chart, const jRouteSeekParams& params, bool announceOneWay);
  // The same with the chart's metres per map unit given.
  c_turn_calcer(double metersPerUnit, const jRouteSeekParams& params, bool announceOneWay);

  // The junction at the end of x, which has a next record; the open
  // roundabout carries from one call to the next.
  void make_turn(CRsEdgeInfo& x);
  // The manoeuvre at the end of the piece: the finish, or the turn through
  // a yard onto the next piece's first road.
  void calc_last_turn(CRsEdgeInfo& last, const jRcOnMap& piece, const jRcOnMap* nextPiece);
  // The same with what it reads of the pieces: the last record is a finish;
  // through a yard (finishKind 3) the last edge ends along `lastDir` (the
  // piece's last polyline segment) and the turn onto the next piece's first
  // road `next` is classified against going straight on.
  void calc_last_turn(CRsEdgeInfo& last, unsigned finishKind, bool onYard, CRsEdgeAttr* next,
                      const vx_unit::c_angle* lastDir);
  // The passes after the first classification, in their order, over the
  // records linked from `first`.
  void run_passes(CRsEdgeInfo& first);

  bool can_convert_turns_to_uturn(const CRsEdgeInfo& x, bool unused = false) const;
  bool is_uturn_on_maindir(const CRsEdgeInfo& x) const;
  void correct_uturn_asap(CRsEdgeInfo& first);
  void correct_one_turn_numbers(CRsEdgeInfo& x);
  void correct_one_marker_to(CRsEdgeInfo& x);
  void correct_one_marker_before(CRsEdgeInfo& x);
  // Returns in `next` the record to go on with (null: the pass ends).
  void correct_one_immediately_next(CRsEdgeInfo* x, CRsEdgeInfo*& next);

  // The route's way (x, then `route`) is prior to road r.
  bool is_prior_way(const CRsEdgeInfo& x, const CRsEdgeAttr& route, const CRsEdgeAttr& r) const;
  uint32_t min_road_length() const { return m_minLength; }
  uint32_t marker_distance() const { return m_markerDist; }
  const CRsEdgeInfo* open_circle() const { return m_circle; }

  // The ten angle thresholds, by value.
  static constexpr double kStraight = 3, kMin = 10, kBend = 60, kEntry = 45, kGap = 22.5, kKeep = 30,
                          kTurn = 150, kSharp = 174, kSep = 40, kWideSep = 75;

 private:
  uint32_t make_one_way_turn(const CRsEdgeInfo& x, const CRsEdgeAttr& route) const;
  uint32_t make_two_way_turn(CRsEdgeInfo& x, const CRsEdgeAttr& route, const CRsEdgeAttr& branch,
                             bool& announce) const;
  uint32_t make_many_way_turn(CRsEdgeInfo& x, const CRsEdgeAttr& route, unsigned n, const CRsEdgeAttr* branches,
                              uint32_t& ordinal, bool unused = false) const;
  uint32_t make_bundle_turn(const CRsEdgeAttr& route, unsigned n, const CRsEdgeAttr* branches) const;
  void check4circle(CRsEdgeInfo& x);
  bool can_say_oneway_by_dist(vx_unit::c_dist length, const CRsEdgeInfo& next) const;
  void uturn_across(CRsEdgeInfo& x);
  void bridge_marker(CRsEdgeInfo& x);
  void check_entry(CRsEdgeInfo& x);
  uint32_t MapUnits(double metres) const;

  double m_metersPerUnit;
  uint32_t m_minLength;
  uint32_t m_markerDist;
  bool m_oneWay;
  CRsEdgeInfo* m_circle = nullptr;
};

// The predicates the rules share.
bool is_lite_prior(const CRsEdgeAttr& in, const CRsEdgeAttr& a, const CRsEdgeAttr& b);
bool is_lite_prior_speed(unsigned char s1, unsigned char s2, double& factor);
bool nearer_angle(vx_unit::c_angle ref, vx_unit::c_angle x, vx_unit::c_angle gapBelow, vx_unit::c_angle gapAbove);
// x and r are the same road: x has a name and both are embankments or the names agree.
bool is_same_road(const CRsEdgeAttr& x, const CRsEdgeAttr& r);
// The structure a turn is named by, and the one met shortly after it.
uint32_t turn_marker(const CRsEdgeAttr& r);
uint32_t attr2marker_toto(const CRsEdgeAttr& r);

// The junction between consecutive route records p and q: q's turn, p's
// side, the branches' signed and mirrored angles; the branches that may not
// be entered and lie close to the route (40 degrees before a one-way road,
// 30 before a two-way one) or below its road class are dropped.
void RsJunctionAngles(CRsEdgeInfo& p, CRsEdgeInfo& q, const c_turn_calcer& calc);

