// A lane graph written out by hand for the jam store tests: lanes with their
// turn targets, numbered globally in lane order, closed lanes, and a turn
// count it may under-report (a damaged index). Test support.
#pragma once

#include <map>
#include <set>
#include <vector>

#include "routing/index/ndx_base.h"

namespace vxtest {

// Answers the route index's calls from a hand-written map of turns, with lane = edge + n and turns
// numbered in one run over the lanes. turnloop_start copies the turns of one lane into m_cur and
// turnloop_next moves m_at along that copy, so there is one walk at a time. The turnloop_cur calls
// need a start or next that has just returned true. Loading and saving are refused, and lengths
// are constants.
class FakeLaneIndex : public jRgNdxBase {
 public:
  // n edges (lanes 1 .. 2n-1); turns[lane] = targets in enumeration order.
  FakeLaneIndex(unsigned n, std::map<unsigned, std::vector<unsigned>> turns, std::set<unsigned> closed = {})
      : m_n(n), m_turns(std::move(turns)), m_closed(std::move(closed)) {
    // Lanes without turns also get a first turn, the number the next turn will have. With turns
    // {3: one, 7: two, 8: one} lane 7 starts at 1 and lane 8 at 3.
    m_first.assign(2 * n, 0);
    unsigned next = 0;
    for (unsigned lane = 0; lane < 2 * n; ++lane) {
      m_first[lane] = next;
      const auto it = m_turns.find(lane);
      if (it != m_turns.end()) next += unsigned(it->second.size());
    }
    m_links = next;
  }
  // The turn count told to the stores, below the records when damaged.
  void tellLinks(unsigned links) { m_links = links; }
  unsigned firstTurn(unsigned lane) const { return m_first.at(lane); }

  bool load(VxIo::CBinStream&, const jRgNdxLoaderParameters&, const jRgNdxIdentityData&, const vxchar*) override {
    return false;
  }
  bool save(VxIo::CBinStream&, const jRgNdxIdentityData&) override { return false; }
  void syncronize() override {}
  unsigned edge2lane(int edge) const override { return unsigned(edge + int(m_n)); }
  int lane2edge(unsigned lane) const override { return int(lane) - int(m_n); }
  // The edge number without its direction: for n = 6 lanes 4 and 8 both give 2.
  unsigned lane2absedge(unsigned lane) const override {
    const int e = lane2edge(lane);
    return unsigned(e < 0 ? -e : e);
  }
  unsigned getAmEdge() const override { return m_n; }
  unsigned getLnkTot() const override { return m_links; }
  unsigned getEdgeLength(unsigned) const override { return 100; }
  unsigned roundEdgeLength(unsigned length) const override { return length; }
  bool isLaneOpen(unsigned lane) const override { return m_closed.count(lane) == 0; }
  bool isNastyLane(unsigned) const override { return false; }
  bool isBoundLane(unsigned) const override { return false; }
  unsigned getTurnLength() const override { return 108; }
  bool turnloop_start(unsigned lane, bool withUTurn) override {
    m_cur.clear();
    if (lane >= 2 * m_n) return false;
    // The U-turn comes first, with turn number -1 because it has no record. For n = 6 lane 7 gets
    // target 5. Lanes 0 and n are left out: 2n - 0 is out of range and 2n - n is the lane itself.
    if (withUTurn && lane != 0 && lane != m_n) m_cur.push_back({-1, 2 * m_n - lane});
    const auto it = m_turns.find(lane);
    if (it != m_turns.end())
      for (unsigned i = 0; i < it->second.size(); ++i) m_cur.push_back({int(m_first[lane] + i), it->second[i]});
    m_at = 0;
    return !m_cur.empty();
  }
  // After a false result m_at equals the size, so the current turn must not be read.
  bool turnloop_next() override { return ++m_at < m_cur.size(); }
  int turnloop_cur_turn() const override { return m_cur[m_at].first; }
  unsigned turnloop_cur_lane() const override { return m_cur[m_at].second; }
  int turnloop_cur_angle() const override { return 0; }
  bool turnloop_cur_noturn() const override { return false; }
  void turnloop_cur_set_noturn(bool) override {}
  bool reload(VxIo::CBinStream&, const jRgNdxLoaderParameters&, const jRgNdxIdentityData&, const vxchar*) override {
    return false;
  }

 private:
  unsigned m_n, m_links = 0;
  std::map<unsigned, std::vector<unsigned>> m_turns;
  std::set<unsigned> m_closed;
  std::vector<unsigned> m_first;
  std::vector<std::pair<int, unsigned>> m_cur;
  size_t m_at = 0;
};

}  // namespace vxtest
