// The road walk's grid of object boxes.
#include "mapview/layers/roads/road_object_index.h"

#include <algorithm>

#include "mapdata/cells/data_cell.h"
#include "mapdata/enumerators/cell_enumerators.h"

namespace {
bool sameFrame(const cFrame& a, const cFrame& b) { return a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2; }
}  // namespace

int VxRoadObjectIndex::column(vxlong x) const {
  const int64_t w = int64_t(m_cellFrame.x2) - m_cellFrame.x1 + 1;
  const int64_t c = (int64_t(x) - m_cellFrame.x1) * kGrid / w;
  return int(std::min<int64_t>(std::max<int64_t>(c, 0), kGrid - 1));
}

int VxRoadObjectIndex::row(vxlong y) const {
  const int64_t h = int64_t(m_cellFrame.y2) - m_cellFrame.y1 + 1;
  const int64_t r = (int64_t(y) - m_cellFrame.y1) * kGrid / h;
  return int(std::min<int64_t>(std::max<int64_t>(r, 0), kGrid - 1));
}

void VxRoadObjectIndex::Prepare(VxCellEnumCore* cells, const cFrame& frame, uint32_t scale) {
  VX_CELL_METRIC_INFO metric;
  if (!cells->GetCellMetricInfo(&metric)) {
    m_cell = nullptr;
    m_objects.clear();
    return;
  }
  const VxDataCell* cell = cells->GetCell();
  if (cell != m_cell || cell->GetGeneration() != m_generation || metric.objects != m_objectCount ||
      !sameFrame(metric.frame, m_cellFrame)) {
    m_cell = nullptr;  // until the build is whole
    m_marked = false;
    m_cellFrame = metric.frame;
    m_objectCount = metric.objects;
    build(cells);
    m_cell = cell;
    m_generation = cell->GetGeneration();
  }
  if (!m_marked || scale != m_scale) mark(cells, scale);
  cells->SetEnumUnitsFrame(&frame, scale);
}

// Every object of the cell with a box, filed in the grid squares its box
// covers: the squares' span of every box worked out once, counted, then
// filled.
void VxRoadObjectIndex::build(VxCellEnumCore* cells) {
  m_objects.clear();
  m_boxes.clear();
  vx_vector<Span> spans;
  CCellObject o;
  for (uint32_t i = 0; i < m_objectCount; ++i) {
    cFrame* box = nullptr;
    if (!cells->GetObjectByIndex(i, &o) || !o.GetMetricInfo(nullptr, nullptr, nullptr, &box) || !box) continue;
    m_objects.push_back(i);
    m_boxes.push_back(*box);
    spans.push_back({uint8_t(column(box->x1)), uint8_t(column(box->x2)), uint8_t(row(box->y1)), uint8_t(row(box->y2))});
  }
  const auto squares = [&](const Span& b, auto each) {
    for (size_t r = b.r1; r <= b.r2; ++r)
      for (size_t c = b.c1; c <= b.c2; ++c) each(r * kGrid + c);
  };
  m_first.assign(size_t(kGrid) * kGrid + 1, 0u);
  for (const Span& b : spans) squares(b, [&](size_t s) { ++m_first[s + 1]; });
  for (size_t s = 1; s < m_first.size(); ++s) m_first[s] += m_first[s - 1];
  m_members.assign(m_first.back(), 0u);
  vx_vector<uint32_t> fill(m_first.begin(), m_first.end() - 1);
  for (size_t i = 0; i < spans.size(); ++i) squares(spans[i], [&](size_t s) { m_members[fill[s]++] = uint32_t(i); });
  m_seen.assign(m_objects.size(), 0u);
  m_query = 0;
}

// The cell's own walk over its whole frame at the scale: its scale limits
// (and a block cell's own choice at that scale) decide what is shown.
void VxRoadObjectIndex::mark(VxCellEnumCore* cells, uint32_t scale) {
  m_marked = false;
  m_shown.assign(m_objectCount, 0);
  cells->SetEnumUnitsFrame(&m_cellFrame, scale);
  CCellObject o;
  while (cells->GetNextObject(&o))
    if (o.m_object < m_objectCount) m_shown[o.m_object] = 1;
  m_scale = scale;
  m_marked = true;
}
