// The cost models of the route searches: adaptors over a map's lane graph
// that say which lanes are open and what a lane and a turn cost, by length
// (c_graphdata_onndx_xi_dist), by the index's speeds
// (c_graphdata_onndx_xi_speed_nojam) or by jam speeds from a dense or compact
// store (t_graphdata_onndx_xi_speed_common). With direction 0 they present
// the reversed network (a lane stands for the opposite lane of its edge).
// Weights are 32-bit; 0xFFFFFF marks an unusable lane or turn and caps every
// lane and turn cost. Routing.
#pragma once

#include <algorithm>
#include <cstdint>

#include "routing/costs/speed_info.h"
#include "routing/index/lane_graph.h"
#include "routing/index/ndx_cache.h"
#include "routing/search/route_parameters.h"
#include "routing/search/search_space.h"

constexpr uint32_t kUnusable = 0xFFFFFF;
constexpr uint32_t kNoTurnCost = 0x800000;

inline uint32_t CapCost(uint64_t w) { return w < kUnusable ? uint32_t(w) : kUnusable; }

// Travel time in 64ths of a second at speed km/h over a length in 1/3.6 m.
// Every search weighs each lane it settles this way, so the division by a
// speed is a product with ceil(2^46 / speed): with speed below 256 and the
// dividend below 2^38 (a 32-bit length << 6) the error stays under one
// 2^46th of a unit and the quotient is the division's.
struct c_speed_reciprocals {
  uint64_t m[256];
  constexpr c_speed_reciprocals() : m() {
    for (unsigned d = 1; d < 256; ++d) m[d] = ((uint64_t(1) << 46) + d - 1) / d;
  }
};
inline constexpr c_speed_reciprocals kSpeedReciprocals{};

inline uint32_t TimeWeight(unsigned speed, unsigned length) {
  if (!speed) return kUnusable;
  const uint64_t x = uint64_t(length) << 6;
  if (speed > 255) return CapCost(x / speed);
  return CapCost(uint64_t((unsigned __int128)x * kSpeedReciprocals.m[speed] >> 46));
}

// What every lane-graph adaptor shares: the graph and its cache, the U-turn
// flag, the current lane, the direction and two options.
template <class G>
class t_graphdata_on_ndx {
 public:
  t_graphdata_on_ndx(G& graph, const jRgNdxCache& cache, uint8_t uturn, bool direction, uint8_t a, uint8_t b)
      : m_graph(&graph), m_cache(&cache), m_uturn(uturn), m_direction(direction), m_optA(a), m_optB(b) {}
  // A graph without a route index cache (the yard graph).
  t_graphdata_on_ndx(G& graph, uint8_t uturn, bool direction, uint8_t a, uint8_t b)
      : m_graph(&graph), m_cache(nullptr), m_uturn(uturn), m_direction(direction), m_optA(a), m_optB(b) {}

  G& graph() const { return *m_graph; }
  const jRgNdxCache& cache() const { return *m_cache; }
  unsigned edge2lane(int edge) const { return m_graph->edge2lane(edge); }
  int lane2edge(unsigned lane) const { return m_graph->lane2edge(lane); }
  unsigned corr_lane(unsigned lane) const { return m_direction ? lane : 2 * m_graph->getAmEdge() - lane; }
  bool direction() const { return m_direction; }
  // Results are timed forward, also those a backward search found.
  void set_direction(bool direction) { m_direction = direction; }
  // A lane a path ends on, never left (the yard's exits).
  bool is_exit_lane(unsigned lane) const { return m_graph->isBoundLane(lane); }
  bool turnloop_next() { return m_graph->turnloop_next(); }
  unsigned turnloop_cur_lane() const { return m_graph->turnloop_cur_lane(); }
  // Forward: the record's no-turn bit (inline: every search asks it of
  // every turn). Reversed: the turn from the target's opposite lane to the
  // current lane's opposite must exist and be allowed.
  bool turnloop_cur_noturn() const { return m_direction ? m_graph->turnloop_cur_noturn() : reversedNoTurn(); }
  // The room of this adaptor's point-to-point searches, shared by every
  // search through it (const ones too): one search at a time, on one thread.
  c_search_space& search_space() const { return m_space; }
  // A lane's turns in place, forward, as the cursor would give them: the
  // U-turn pseudo-turn it makes (when offered), then the stored words
  // [first, end). The lane record is read once for both.
  struct c_turn_words {
    bool withUTurn;
    bool uTurnNoTurn;  // the no-turn bit of uTurn, read off the lane record
    uint32_t uTurn;    // host order
    const uint32_t* first;
    const uint32_t* end;
  };
  [[gnu::always_inline]] c_turn_words turn_words(unsigned lane) const {
    const uint32_t info = m_graph->get_lane_info(lane);
    const unsigned n = m_graph->getAmEdge();
    const uint32_t* first = m_graph->turn_words_of(info);
    return {m_uturn != 0 && lane != 0 && lane != n && lane < 2 * n, G::uTurnForbidden(info), G::UTurnWord(n, lane, info),
            first, first + (info & 15)};
  }
  // The walk of those turns, each word handed to take; the lane graph's
  // cursor is left as it was.
  template <class Take>
  [[gnu::always_inline]] void walk_turn_words(unsigned lane, Take&& take) const {
    const c_turn_words r = turn_words(lane);
    if (r.withUTurn) take(r.uTurn);
    for (const uint32_t* w = r.first; w < r.end; ++w) take(FromLE32(*w));
  }
  // For the models whose open lanes are those without the closed bit
  // (kOpenByClosedBit, false unless a model says so): each of n lanes'
  // word all ones when isLaneOpen, 0 when not (lanes beyond the graph are
  // open), in straight passes over the lane records that the compiler
  // makes several lanes a step.
  static constexpr bool kOpenByClosedBit = false;
  void open_words_by_closed_bit(uint32_t* __restrict out, unsigned n) const;
  static unsigned word_lane(uint32_t word) { return word & 0x1FFFFF; }
  static bool word_noturn(uint32_t word) { return (word & (1u << 23)) != 0; }
  // Loop removal's view of an edge.
  unsigned edge_length(int edge) const { return m_graph->getEdgeLength(unsigned(edge < 0 ? -edge : edge)); }
  bool is_nasty_edge(int edge) const { return m_cache->isNastyEdge(edge); }
  unsigned edge_speed(int edge) const { return m_cache->getEdgeSpeed(edge); }

 protected:
  // The penalty of the current turn: by class, scaled by its weight byte.
  uint32_t turnPenalty(const uint32_t* byClass) const {
    return uint32_t(uint64_t(byClass[m_graph->turnloop_cur_class()]) * m_graph->turnloop_cur_weight() >> 6);
  }
  static uint32_t wordPenalty(const uint32_t* byClass, uint32_t word) {
    return uint32_t(uint64_t(byClass[(word >> 21) & 3]) * (word >> 24) >> 6);
  }
  // The open word of a lane record (host order): all ones without the
  // closed bit, 0 with it. The closed-bit models' isLaneOpen and
  // open_words_by_closed_bit both read a record through it.
  static uint32_t OpenWord(uint32_t info) { return ((info >> 5) & 1) - 1; }
  // Inline: the searches ask it of every turn.
  [[gnu::always_inline]] bool closedBit(unsigned lane) const {
    return OpenWord(m_graph->get_lane_info(corr_lane(lane))) == 0;
  }
  unsigned laneLength(unsigned lane) const { return edge_length(lane2edge(lane)); }
  bool reversedNoTurn() const;

  G* m_graph;
  const jRgNdxCache* m_cache;
  uint8_t m_uturn;
  unsigned m_curLane = 0;
  bool m_direction;
  uint8_t m_optA;
  uint8_t m_optB;
  mutable c_search_space m_space;
};

template <class G>
void t_graphdata_on_ndx<G>::open_words_by_closed_bit(uint32_t* __restrict out, unsigned n) const {
  const size_t lanes = 2 * size_t(m_graph->getAmEdge());
  const uint32_t* words = m_graph->lane_words();
  auto open = [](uint32_t stored) { return OpenWord(FromLE32(stored)); };
  size_t lane = 0;
  if (m_direction) {
    for (const size_t end = std::min<size_t>(n, lanes); lane < end; ++lane) out[lane] = open(words[lane]);
  } else {
    // Lane 0 stands for lane 2·n, beyond the graph.
    if (n > 0) out[lane++] = ~0u;
    for (const size_t end = std::min<size_t>(n, lanes + 1); lane < end; ++lane) out[lane] = open(words[lanes - lane]);
  }
  for (; lane < n; ++lane) out[lane] = ~0u;
}

template <class G>
bool t_graphdata_on_ndx<G>::reversedNoTurn() const {
  const unsigned mirror = 2 * m_graph->getAmEdge();
  const unsigned target = m_graph->turnloop_cur_lane();
  // The reverse of a U-turn is that U-turn itself, offered or not as the
  // cursor has it (the pseudo-turn has no record to look up).
  if (target == mirror - m_curLane) return m_graph->turnloop_cur_noturn();
  const uint8_t* reverse = m_graph->lane2lane_turn_info(mirror - target, mirror - m_curLane);
  return !reverse || (reverse[2] & 0x80) != 0;
}

// Lengths: option A ignores closures, option B no-turn restrictions.
class c_graphdata_onndx_xi_dist : public t_graphdata_on_ndx<jRgNdxDataXi> {
 public:
  c_graphdata_onndx_xi_dist(jRgNdxDataXi& xi, const jRgNdxCache& cache, bool direction, bool ignoreClosures,
                            bool ignoreNoTurns)
      : t_graphdata_on_ndx(xi, cache, 1, direction, ignoreClosures, ignoreNoTurns) {}

  bool isLaneOpen(unsigned lane) const { return m_optA || m_cache->isEdgeOpen(lane2edge(corr_lane(lane))); }
  uint32_t lane_weight(unsigned lane) const {
    if (!m_optA && !m_cache->isEdgeOpen(lane2edge(corr_lane(lane)))) return kUnusable;
    return laneLength(corr_lane(lane));
  }
  // The start and finish parts weigh what the whole lane does.
  uint32_t end_weight(unsigned lane) const { return lane_weight(lane); }
  bool turnloop_start(unsigned lane) {
    m_curLane = lane;
    return m_graph->turnloop_start(lane, m_uturn != 0);
  }
  bool checks_noturn() const { return !m_optB; }
  uint32_t turnloop_weight() const {
    if (m_optB) return 0;
    return m_graph->turnloop_cur_noturn() ? kNoTurnCost : 0;
  }
  // turnloop_weight of a forward turn given by its word.
  static constexpr bool kWalksTurnWords = true;
  uint32_t word_weight(uint32_t word) const { return m_optB || !word_noturn(word) ? 0 : kNoTurnCost; }
};

// Time at the index's speeds; option A mixes in a share k/255 of length.
class c_graphdata_onndx_xi_speed_nojam : public t_graphdata_on_ndx<jRgNdxDataXi> {
 public:
  c_graphdata_onndx_xi_speed_nojam(jRgNdxDataXi& xi, const jRgNdxCache& cache, const jRgRouteParameters& p,
                                   bool direction, uint8_t lengthShare);

  bool isLaneOpen(unsigned lane) const { return !closedBit(lane); }
  static constexpr bool kOpenByClosedBit = true;  // isLaneOpen as open_words_by_closed_bit
  // Both parts are taken in 64 bits: 60 × length and length << 6 pass 32
  // bits on long edges, which would wrap to a small cost. Inline: the
  // search weighs every lane it leaves.
  [[gnu::always_inline]] uint32_t calc_weight(unsigned speed, unsigned length) const {
    const uint32_t t = TimeWeight(speed, length);
    if (m_optA == 0) return t;
    const uint64_t byLength = CapCost(60 * uint64_t(length) / 120);
    return CapCost((m_optA * byLength + (255 - m_optA) * uint64_t(t)) / 255);
  }
  // Inline, as the search asks them for every lane it settles; the edge's
  // direction byte is read once for the nasty test and the speed, and the
  // time is worked out once.
  [[gnu::always_inline]] uint32_t lane_weight(unsigned lane) const {
    const unsigned c = corr_lane(lane);
    const unsigned d = m_cache->getEdgeDirByte(lane2edge(c));
    const bool nasty = d > 1 && (d & 1) == 0;
    if (!nasty && OpenWord(m_graph->get_lane_info(c)) == 0) return kUnusable;
    return calc_weight(nasty ? 2 : d >> 1, laneLength(c));
  }
  uint32_t end_weight(unsigned lane) const { return lane_weight(lane); }
  // The turns' weights here are penalties alone: the lane's own time is
  // left to calc_summary_weight, the only one that needs it.
  bool turnloop_start(unsigned lane) {
    m_curLane = lane;
    return m_graph->turnloop_start(lane, m_uturn != 0);
  }
  bool checks_noturn() const { return true; }
  uint32_t turnloop_weight() const { return turnPenalty(m_penalty); }
  static constexpr bool kWalksTurnWords = true;
  uint32_t word_weight(uint32_t word) const { return wordPenalty(m_penalty, word); }
  // The edge and the turn into next (0: none) as results are timed;
  // 0xFFFFFFFF when there is no such turn.
  uint32_t calc_summary_weight(int edge, int next) { return summary_weight(edge, next, edge_length(edge)); }
  // The same for an edge whose length the caller has read (the edge's
  // own). Forward into a next edge, inline: the first turn into it among
  // the lane's turn words in place, as the cursor would find it (the
  // records of every route ask this of every new pair of edges).
  [[gnu::always_inline]] uint32_t summary_weight(int edge, int next, unsigned length) {
    const unsigned lane = edge2lane(edge);
    const uint32_t own = calc_weight(edge_speed(lane2edge(corr_lane(lane))), length);
    if (next == 0 || !m_direction) return summaryByCursor(lane, own, next);
    const unsigned target = edge2lane(next);
    const c_turn_words r = turn_words(lane);
    if (r.withUTurn && word_lane(r.uTurn) == target) return own + word_weight(r.uTurn);
    for (const uint32_t* w = r.first; w < r.end; ++w)
      if (word_lane(FromLE32(*w)) == target) return own + word_weight(FromLE32(*w));
    return noTurnInto();
  }

 private:
  // Reversed, or no next edge: the lane graph's cursor.
  uint32_t summaryByCursor(unsigned lane, uint32_t own, int next);
  static uint32_t noTurnInto();

  uint32_t m_penalty[4];
};

// Time at jam speeds: option A is the smoothing k (the share of the way
// type's average time), option B the turn avoidance a.
template <class S>
class t_graphdata_onndx_xi_speed_common : public t_graphdata_on_ndx<jRgNdxDataXi> {
 public:
  t_graphdata_onndx_xi_speed_common(jRgNdxDataXi& xi, const jRgNdxCache& cache, const jRgRouteParameters& p,
                                    bool direction, S& speeds);

  static uint32_t calc_weight(unsigned speed, unsigned length) { return TimeWeight(speed, length); }
  bool isLaneOpen(unsigned lane) const { return !closedBit(lane); }
  static constexpr bool kOpenByClosedBit = true;  // isLaneOpen as open_words_by_closed_bit
  uint32_t lane_noturn_weight(unsigned lane) const;
  // The k share of the way type's time; the jam time comes with the turn.
  uint32_t lane_weight(unsigned lane) const;
  uint32_t end_weight(unsigned lane) const { return lane_noturn_weight(lane); }
  bool turnloop_start(unsigned lane);
  bool checks_noturn() const { return true; }
  uint32_t turnloop_weight() const;
  uint32_t calc_summary_weight(int edge, int next);

 private:
  uint32_t m_penalty[4];
  uint32_t m_curLength = 0;
  uint32_t m_curWeight = 0;
  S* m_speeds;
};

typedef t_graphdata_onndx_xi_speed_common<c_speed_info_full> c_graphdata_onndx_xi_speed_full;
typedef t_graphdata_onndx_xi_speed_common<c_speed_info_compact> c_graphdata_onndx_xi_speed_compact;

// The penalties by turn class: coefficients 2, 1, 0, 3 of the four, times
// the index's turn length.
void MakeTurnPenalties(const jRgRouteParameters& p, unsigned turnLength, uint32_t* out);

// At least one turn the search would take leaves the lane of edge.
template <class G>
bool s_allowed_go_behind_edge(G& g, int edge) {
  unsigned usable = 0;
  for (bool on = g.turnloop_start(g.edge2lane(edge)); on; on = g.turnloop_next()) {
    if (g.checks_noturn() && g.turnloop_cur_noturn()) continue;
    if (!g.isLaneOpen(g.turnloop_cur_lane())) continue;
    if (g.turnloop_weight() < kUnusable) ++usable;
  }
  return usable > 0;
}

#include "routing/costs/graph_data_speed.inl"
