/*
 * Looks up edges of the shared route piece and picks those to try next. A missing route counts as
 * zero edges, so find_index gives -1 and window comes out empty; edge_at alone needs a route and
 * an index below edge_count. Nothing here moves position, so its owner must keep it in step with
 * route.
 */
#include "guidance/track_match/rta_route_info.h"

#include <algorithm>

bool c_route_info::is_route() const { return edge_count() > 0; }

unsigned c_route_info::edge_count() const {
  const CRsInfoData* r = route.GetRef();
  return r ? unsigned(r->Piece().edges.size()) : 0;
}

int32_t c_route_info::edge_at(unsigned i) const { return route.GetRef()->Piece().edges[i]; }

int32_t c_route_info::find_index(int32_t edge) const {
  const CRsInfoData* r = route.GetRef();
  return r && edge != 0 ? r->FindEdgeIndex(edge) : -1;
}

const CRsEdgeInfo* c_route_info::FindEdgeInfo(int32_t edge) const {
  const int32_t i = find_index(edge);
  if (i < 0 || unsigned(i) >= route.GetRef()->Edges().size()) return nullptr;
  return &route.GetRef()->Edges()[unsigned(i)];
}

bool c_route_info::is_out_of_bound(const CPointOnEdgeInfoEx& proj) const {
  const unsigned n = edge_count();
  if (n == 0 || position != int32_t(n - 1)) return false;
  const jRcOnMap& piece = route.GetRef()->Piece();
  const bool forward = piece.edges[n - 1] > 0;
  if (n > 1) {
    const double finish = piece.finish.along;
    return forward ? proj.along > finish : proj.along < finish;
  }
  const double start = piece.start.along;
  return forward ? proj.along < start : proj.along > start;
}

void c_route_info::window(bool behind, unsigned& first, unsigned& end) const {
  const unsigned n = edge_count();
  if (position < 0) {
    first = 0;
    end = n;
    return;
  }
  const unsigned p = unsigned(position);
  // With 20 edges and position 5 this gives 6 to 8, or 3 to 8 when behind. On the last edge first
  // equals end: nothing to try.
  first = behind && p >= 1 ? (p >= 2 ? p - 2 : 0) : p + 1;
  end = std::min(n, p + 4);
}
