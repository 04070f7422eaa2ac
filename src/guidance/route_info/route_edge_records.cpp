/*
 * Stores the edge records of one route piece, links them as neighbours, finds a position by signed
 * edge id and renders a manoeuvre as text. Records and sorted index are replaced together, because
 * the binary search returns positions that must match the record order. The text form does not
 * touch that store: it hands out pointers to literals and to a marker table filled on first use,
 * so callers must not free them.
 */
#include "guidance/route_info/route_edge_records.h"

#include <algorithm>

#include "routing/index/way_types.h"

// The links point into the vector's own storage, so growing, reordering or copying it calls for
// linking again.
void RsLinkEdges(vx_vector<CRsEdgeInfo>& edges) {
  const size_t n = edges.size();
  for (size_t i = 0; i < n; ++i) {
    edges[i].prev = i > 0 ? &edges[i - 1] : nullptr;
    edges[i].next = i + 1 < n ? &edges[i + 1] : nullptr;
  }
}

void CRsInfoData::SetEdges(vx_vector<CRsEdgeInfo>&& edges) {
  // The index is finished before the swaps, so an exception while building it leaves the held
  // edges and index as they were.
  vx_vector<CRsEdgeIndex> index;
  index.reserve(edges.size());
  for (size_t i = 0; i < edges.size(); ++i) index.push_back({edges[i].attr.edge, int32_t(i)});
  // Route edges 12, -7, 12 give (-7, 1), (12, 0), (12, 2); the stable order is what makes a lookup
  // of 12 return 0.
  std::stable_sort(index.begin(), index.end(),
                   [](const CRsEdgeIndex& a, const CRsEdgeIndex& b) { return a.edge < b.edge; });
  m_edges.swap(edges);
  m_index.swap(index);
  RsLinkEdges(m_edges);
}

int CRsInfoData::FindEdgeIndex(int edge) const {
  auto it = std::lower_bound(m_index.begin(), m_index.end(), edge,
                             [](const CRsEdgeIndex& a, int e) { return a.edge < e; });
  return it != m_index.end() && it->edge == edge ? it->index : -1;
}

namespace {

// The marker names in the program's text unit, made once from the cache's
// own names (plain ASCII).
class MarkerTexts {
 public:
  MarkerTexts() {
    for (unsigned m = 1; m < kCount; ++m) {
      if (!named(m)) continue;
      const char* s = jRgNdxCacheMarkerType::to_str(m);
      unsigned i = 0;
      // At most 31 characters are kept, leaving room for the closing zero; a null name gives an
      // empty text.
      for (; s && s[i] && i + 1 < kLength; ++i) m_texts[m][i] = vxchar(s[i]);
      m_texts[m][i] = 0;
    }
  }
  const vxchar* get(unsigned m) const { return m > 0 && m < kCount && named(m) ? m_texts[m] : nullptr; }

 private:
  static constexpr unsigned kCount = jRgNdxCacheMarkerType::c_count;
  static constexpr unsigned kLength = 32;
  // The codes the cache gives a name (asking for another asserts).
  static bool named(unsigned m) { return !((m >= 17 && m <= 20) || m == 26); }
  vxchar m_texts[kCount][kLength] = {};
};

const vxchar* MarkerText(unsigned marker) {
  static const MarkerTexts texts;
  return texts.get(marker);
}

}  // namespace

void EdgeTurn2String(const CRsEdgeTurn& t, const vxchar*& name, const vxchar*& side, const vxchar*& marker1,
                     const vxchar*& marker2, const vxchar*& marker3, const vxchar*& marker4, const vxchar*& soon,
                     const vxchar*& oneway, unsigned int& distance) {
  const vxchar* toSide = t.left ? u"left" : u"right";
  name = nullptr;
  side = nullptr;
  switch (t.kind) {
    case c_rs_center: name = u"Center"; break;
    case c_rs_turn: name = u"Turn", side = toSide; break;
    case c_rs_sharp: name = u"SharpTurn", side = toSide; break;
    case c_rs_keep: name = u"Keep", side = toSide; break;
    case c_rs_keep_other: name = u"Keep", side = t.left ? u"right" : u"left"; break;
    case c_rs_uturn: name = u"UTurn"; break;
    case c_rs_uturn_asap: name = u"UTurnAsap"; break;
    case c_rs_circle: name = u"Circle", side = t.left ? u"left" : nullptr; break;
    case c_rs_finish: name = u"Finish"; break;
    case c_rs_entry: name = u"Entry"; break;
    case c_rs_special: name = u"Spec"; break;
    default: break;
  }
  marker1 = MarkerText(t.marker_road);
  marker2 = MarkerText(t.marker_target);
  marker3 = MarkerText(t.marker_following);
  marker4 = MarkerText(t.marker_landmark);
  if (t.soon_next) {
    // A double turn counts only together with immediately: soon_next and double_turn alone give
    // SoonNext.
    soon = t.immediately && t.double_turn ? u"DoubleTurn" : t.immediately ? u"ImmediatelyTurn" : u"SoonNext";
  }
  oneway = t.one_way ? u"oneway" : nullptr;
  distance = t.announce_dist;
}
