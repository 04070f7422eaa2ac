// The road walk's object boxes of a cell.
#include "mapview/layers/roads/road_object_index.h"

#include <memory>

#include "mapdata/cells/data_cell.h"
#include "mapdata/enumerators/cell_enumerators.h"

namespace {
// The yard and main graphs of the maps in view, for a few views; held
// while a walker of the thread lives.
constexpr int kShared = 8;
struct SharedIndexes : VxOwnNewDelete {
  VxRoadObjectIndex indexes[kShared];
  uint64_t used[kShared] = {};  // when each was last handed out
  uint64_t clock = 0;
  unsigned walkers = 0;
};
// On the heap: the library is loaded at run time, where the static
// thread-local block has room only for small variables.
std::unique_ptr<SharedIndexes>& SharedSlot() {
  static thread_local std::unique_ptr<SharedIndexes> shared;
  return shared;
}
SharedIndexes& Shared() {
  std::unique_ptr<SharedIndexes>& shared = SharedSlot();
  if (!shared) shared.reset(new SharedIndexes);
  return *shared;
}

}  // namespace

VxRoadObjectIndex& VxRoadObjectIndex::For(const VxDataCell* cell) {
  SharedIndexes& shared = Shared();
  int pick = 0;
  for (int i = 0; i < kShared; ++i) {
    if (shared.indexes[i].IsFor(cell)) {
      pick = i;
      break;
    }
    if (shared.used[i] < shared.used[pick]) pick = i;
  }
  shared.used[pick] = ++shared.clock;
  return shared.indexes[pick];
}

void VxRoadObjectIndex::ForgetAll() {
  if (SharedSlot())
    for (VxRoadObjectIndex& index : SharedSlot()->indexes) index.release();
}

void VxRoadObjectIndex::HoldShared() { ++Shared().walkers; }

void VxRoadObjectIndex::ReleaseShared() {
  SharedIndexes* shared = SharedSlot().get();
  if (shared && shared->walkers && !--shared->walkers) ForgetAll();
}

void VxRoadObjectIndex::release() {
  m_cell = nullptr;
  m_marked = false;
  m_objectCount = 0;
  vx_vector<cFrame>().swap(m_boxes);
  vx_vector<uint8_t>().swap(m_state);
  vx_vector<uint8_t>().swap(m_listed);
  vx_vector<uint32_t>().swap(m_shown);
  vx_vector<uint32_t>().swap(m_unread);
  vx_vector<uint8_t>().swap(m_roadState);
  vx_vector<Road>().swap(m_roads);
  vx_vector<uint32_t>().swap(m_squareStart);
  vx_vector<uint32_t>().swap(m_bySquare);
  vx_vector<uint32_t>().swap(m_seenIn);
  vx_vector<uint32_t>().swap(m_edgeFirst);
  vx_vector<uint32_t>().swap(m_edgeCount);
  vx_vector<Edge>().swap(m_edges);
}

void VxRoadObjectIndex::Prepare(VxCellEnumCore* cells, const cFrame& frame, uint32_t scale) {
  VX_CELL_METRIC_INFO metric;
  if (!cells->GetCellMetricInfo(&metric)) {
    m_cell = nullptr;
    m_marked = false;
    return;
  }
  const VxDataCell* cell = cells->GetCell();
  if (cell != m_cell || cell->GetGeneration() != m_generation || metric.objects != m_objectCount ||
      metric.frame != m_cellFrame) {
    m_cell = nullptr;  // until the boxes are ready for it
    m_cellFrame = metric.frame;
    forget(metric.objects);
    m_cell = cell;
    m_generation = cell->GetGeneration();
  }
  if (!m_marked || scale < m_scaleLow || scale > m_scaleHigh) mark(cells, scale);
  cells->SetEnumUnitsFrame(&frame, scale);
}

void VxRoadObjectIndex::forget(uint32_t objects) {
  m_marked = false;
  m_objectCount = objects;
  m_boxes.resize(objects);
  m_state.assign(objects, kUnread);
  m_listed.assign(objects, 0);
  m_shown.clear();
  m_roadState.assign(objects, kRoadUnread);
  m_roads.resize(objects);
  m_edgeFirst.assign(objects, kEdgesUnread);
  m_edgeCount.assign(objects, 0);
  m_edges.clear();
}

// The cell's own walk over its whole frame at the scale: its scale limits
// (and a block cell's own choice at that scale) decide what is shown. The
// boxes of the objects a walk gives for the first time are read after it,
// all in one call of the cell. The walk holds for the scales around this
// one that the cell says would give the same objects.
void VxRoadObjectIndex::mark(VxCellEnumCore* cells, uint32_t scale) {
  m_marked = false;
  for (const uint32_t object : m_shown) m_listed[object] = 0;
  m_shown.clear();
  m_unread.clear();
  // Each object comes once at the most: room for all of them, made once.
  m_shown.reserve(m_objectCount);
  m_unread.reserve(m_objectCount);
  cells->SetEnumUnitsFrame(&m_cellFrame, scale);
  CCellObject o;
  while (cells->GetNextObject(&o)) {
    const uint32_t i = o.m_object;
    if (i >= m_objectCount || m_listed[i] || m_state[i] == kNoBox) continue;
    if (m_state[i] == kUnread) m_unread.push_back(i);
    m_shown.push_back(i);  // first: a failed push leaves no object marked as listed
    m_listed[i] = 1;
  }
  VxDataCell* cell = cells->GetCell();
  if (!cell || !cell->GetEnumScaleSpan(&m_scaleLow, &m_scaleHigh) || scale < m_scaleLow || scale > m_scaleHigh)
    m_scaleLow = m_scaleHigh = scale;
  if (!m_unread.empty() && cell)
    cell->GetObjFrames(m_unread.data(), uint32_t(m_unread.size()), m_boxes.data(), m_state.data());
  size_t kept = 0;
  for (const uint32_t object : m_shown) {
    if (m_state[object] == kBoxed)
      m_shown[kept++] = object;
    else
      m_listed[object] = 0;
  }
  m_shown.resize(kept);
  m_meetings = 0;
  m_gridded = false;
  m_marked = true;
}

void VxRoadObjectIndex::bucket() {
  const cFrame& c = m_cellFrame;
  m_perX = c.x2 > c.x1 ? kGrid / (double(c.x2) - double(c.x1)) : 0;
  m_perY = c.y2 > c.y1 ? kGrid / (double(c.y2) - double(c.y1)) : 0;
  m_seenIn.assign(m_objectCount, 0);
  m_call = 0;
  // Counted first, then each square's objects in the shown order.
  vx_vector<Squares> objectSquares(m_shown.size());
  m_squareStart.assign(kGrid * kGrid + 1, 0);
  for (size_t i = 0; i < m_shown.size(); ++i) {
    const Squares q = objectSquares[i] = squares(m_boxes[m_shown[i]]);
    for (uint32_t y = q.y1; y <= q.y2; ++y)
      for (uint32_t x = q.x1; x <= q.x2; ++x) ++m_squareStart[y * kGrid + x + 1];
  }
  for (uint32_t at = 0; at < kGrid * kGrid; ++at) m_squareStart[at + 1] += m_squareStart[at];
  m_bySquare.resize(m_squareStart[kGrid * kGrid]);
  vx_vector<uint32_t> next(m_squareStart.begin(), m_squareStart.end() - 1);
  for (size_t i = 0; i < m_shown.size(); ++i) {
    const Squares& q = objectSquares[i];
    for (uint32_t y = q.y1; y <= q.y2; ++y)
      for (uint32_t x = q.x1; x <= q.x2; ++x) m_bySquare[next[y * kGrid + x]++] = m_shown[i];
  }
  m_gridded = true;
}
