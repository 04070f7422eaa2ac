/*
 * Finds pieces by index or by identity and keeps pointers into a route that rebuild was given.
 */
#include "guidance/route_maker/segment_containers.h"

#include "foundation/diagnostics/trace.h"

namespace {
bool InRange(unsigned index, size_t count) {
  if (index < count) return true;
  trace("VIn");
  return false;
}
}  // namespace

const jRcOnMap* c_rmsc_trivial::GetSegment(unsigned index) const {
  if (!InRange(index, m_route.size())) return nullptr;
  auto it = m_route.begin();
  for (unsigned i = 0; i < index; ++i) ++it;
  return &*it;
}

int c_rmsc_trivial::GetIndex(const jRcOnMap* piece) const {
  if (!piece) return -1;
  int at = 0;
  for (const jRcOnMap& r : m_route) {
    // Compared by four fields and not by address, so a copy of a piece is found as well.
    if (r.segNo == piece->segNo && r.segPart == piece->segPart && r.mapIndex == piece->mapIndex &&
        r.level == piece->level)
      return at;
    ++at;
  }
  return -1;
}

const jRcOnMap* c_rmsc_ptr::GetSegment(unsigned index) const {
  return InRange(index, m_pieces.size()) ? m_pieces[index] : nullptr;
}

// The route keeps ownership, so this has to run again once pieces it points at are erased.
void c_rmsc_ptr::rebuild(const jRcSegmentCont& route) {
  m_pieces.clear();
  for (const jRcOnMap& r : route) m_pieces.push_back(&r);
}
