// The road walk's grid of object boxes.
#include "mapview/layers/roads/road_object_index.h"

#include <algorithm>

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
  if (cells->GetCell() != m_cell || metric.objects != m_objectCount || scale != m_scale ||
      !sameFrame(metric.frame, m_cellFrame)) {
    m_cell = nullptr;  // until the build is whole
    m_cellFrame = metric.frame;
    m_objectCount = metric.objects;
    m_scale = scale;
    cells->SetEnumUnitsFrame(&m_cellFrame, scale);
    build(cells);
    m_cell = cells->GetCell();
  }
  cells->SetEnumUnitsFrame(&frame, scale);
}

// Counts the squares of every box, then files each object in them.
void VxRoadObjectIndex::build(VxCellEnumCore* cells) {
  m_objects.clear();
  m_boxes.clear();
  CCellObject o;
  while (cells->GetNextObject(&o)) {
    cFrame* box = nullptr;
    if (!o.GetMetricInfo(nullptr, nullptr, nullptr, &box) || !box) continue;
    m_objects.push_back(o.m_object);
    m_boxes.push_back(*box);
  }
  m_first.assign(size_t(kGrid) * kGrid + 1, 0u);
  const auto squares = [&](size_t i, auto each) {
    const cFrame& b = m_boxes[i];
    for (int r = row(b.y1); r <= row(b.y2); ++r)
      for (int c = column(b.x1); c <= column(b.x2); ++c) each(size_t(r) * kGrid + size_t(c));
  };
  for (size_t i = 0; i < m_boxes.size(); ++i) squares(i, [&](size_t s) { ++m_first[s + 1]; });
  for (size_t s = 1; s < m_first.size(); ++s) m_first[s] += m_first[s - 1];
  m_members.assign(m_first.back(), 0u);
  vx_vector<uint32_t> fill(m_first.begin(), m_first.end() - 1);
  for (size_t i = 0; i < m_boxes.size(); ++i) squares(i, [&](size_t s) { m_members[fill[s]++] = uint32_t(i); });
  m_seen.assign(m_objects.size(), 0u);
  m_query = 0;
}
