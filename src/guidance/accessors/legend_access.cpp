#include "guidance/accessors/legend_access.h"

#include <algorithm>

#include "foundation/diagnostics/trace.h"
#include "guidance/route_maker/route_maker.h"

jRouAccLegend::jRouAccLegend(const jRouMaker* maker) {
  if (maker && maker->RouSegContDraw()) make(*maker->RouSegContDraw());
}

// A piece whose legend cannot be made keeps an empty part; only a missing
// piece leaves no part.
void jRouAccLegend::make(const jRouMakerSegmentContainer& parts) {
  for (unsigned i = 0; i < parts.SegmentsCount(); ++i) {
    const jRcOnMap* piece = parts.GetSegment(i);
    if (!piece) continue;
    c_part_info p;
    MakeLegend(*piece, p.info, p.items);
    m_parts.push_back(std::move(p));
  }
}

const jRouAccLegend::c_part_info* jRouAccLegend::part(unsigned index) const {
  if (index < m_parts.size()) return &m_parts[index];
  trace("VIn");
  return nullptr;
}

bool jRouAccLegend::GetPartInfo(unsigned index, CRouLegPartInfo& out) const {
  const c_part_info* p = part(index);
  if (!p) return false;
  out = p->info;
  return true;
}

bool jRouAccLegend::GetPartItems(unsigned index, unsigned first, unsigned count, CRouLegItem* out) const {
  const c_part_info* p = part(index);
  if (!p) return false;
  if (count == 0) return true;
  // In 64 bits, so that a huge count cannot wrap back into the items.
  const uint64_t last = uint64_t(first) + count - 1;
  if (first >= p->items.size() || last >= p->items.size() || !out) {
    trace("VIn");
    return false;
  }
  std::copy(p->items.begin() + first, p->items.begin() + first + count, out);
  return true;
}
