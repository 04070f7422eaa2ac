// Builder support of the block cell: the strip indexes of both layouts and
// the scale list over a loaded cell's objects, the node, frame, part-entry,
// point-count and triangle-index forms a builder writes. The block readers
// rely on exactly these forms, so they are kept beside the cell.
#include <algorithm>
#include <new>

#include "foundation/memory/memory_boundary.h"
#include "mapdata/cells/block_cell.h"
#include "mapdata/cells/cell_bytes.h"

namespace {

const uint32_t NONE = 0xFFFFFFFF;
const uint32_t kStdStrips = 40, kRouterStrips = 256;
const uint32_t kNodeLimit = 1u << 20;
const uint32_t kMaxPointsNumber = 0x7FFF;

void put(unsigned char* p, uint32_t v, unsigned n) {
  for (unsigned i = 0; i < n; ++i) p[i] = uint8_t(v >> (8 * i));
}

bool append(cMemStruct* out, const void* bytes, unsigned n) {
  return out && out->getElemSize() == 1 && out->add(n, nullptr, bytes) != nullptr;
}

bool appendU24(cMemStruct* out, uint32_t v) {
  unsigned char b[3];
  put(b, v, 3);
  return append(out, b, 3);
}

}  // namespace

// The sort key of one object: its strips and left edge.
struct CDataCellBcm::StripKey {
  uint32_t obj, bottom, top;
  int32_t x1;
};

uint32_t CDataCellBcm::StorePointsNumber(uint32_t n, unsigned char out[2]) {
  if (n > kMaxPointsNumber) return 0;
  if (2 * n < 256) {
    out[0] = uint8_t(2 * n);
    return 1;
  }
  put(out, 2 * n + 1, 2);
  return 2;
}

uint32_t CDataCellBcm::RestorePointsNumber(const unsigned char* p, uint64_t left, uint32_t* n) {
  if (!p || !left) return 0;
  if (!(p[0] & 1)) {
    *n = p[0] >> 1;
    return 1;
  }
  if (left < 2) return 0;
  *n = CellBytes::get(p, 2) >> 1;
  return 2;
}

uint32_t CDataCellBcm::PutTriangInd(uint32_t prev, uint32_t index, unsigned char out[2]) {
  const int64_t d = int64_t(index) - int64_t(prev);
  if (d >= -63 && d <= 63) {
    out[0] = uint8_t(2 * d + 1);
    return 1;
  }
  put(out, (index & 0x7FFF) << 1, 2);
  return 2;
}

int CDataCellBcm::CrtBcmChainsLine(const uint32_t* edges, const bool* reversed, uint32_t n, cMemStruct* parts) {
  if (!edges || !parts || parts->getElemSize() != 1) return 0;
  for (uint32_t i = 0; i < n; ++i) {
    const uint32_t e = edges[i];
    if (e >= kNodeLimit) return 0;
    // Bit 19 of the edge does not fit beside the flags: bit 4 carries it.
    uint32_t entry = ((e & 0x7FFFF) << 5) | ((e & 0x80000) ? 0x10 : 0) | (i == 0 ? 1 : 2);
    if (reversed && reversed[i]) entry |= VX_EDGE_REVERSED;
    if (!appendU24(parts, entry)) return 0;
  }
  return 1;
}

// A coordinate in the stored form: steps of 2^shift from the cell origin,
// never below 0.
uint32_t CDataCellBcm::storedValue(int32_t v, int32_t origin) const {
  const int64_t s = int64_t(v >> (m_head.metric.shift & 31)) - origin;
  return s < 0 ? 0 : uint32_t(s) & 0xFFFFFF;
}

uint32_t CDataCellBcm::CrtBcmFrame(const cFrame& frame, unsigned char out[12]) const {
  const VX_CELL_METRIC_INFO& m = m_head.metric;
  const uint32_t v[4] = {storedValue(frame.x1, m.originX), storedValue(frame.y1, m.originY),
                         storedValue(frame.x2, m.originX), storedValue(frame.y2, m.originY)};
  if (v[2] < 0xFFFF && v[3] < 0xFFFF) {
    for (unsigned i = 0; i < 4; ++i) put(out + 2 * i, v[i], 2);
    out[8] = 0;
    return 0x60;
  }
  for (unsigned i = 0; i < 4; ++i) put(out + 3 * i, v[i], 3);
  return 0x20;
}

uint32_t CDataCellBcm::GetIndNode(const tagPOINT& point, cMemStruct* nodes) {
  if (!nodes || nodes->getElemSize() != 1) return NONE;
  const VX_CELL_METRIC_INFO& m = m_head.metric;
  const unsigned half = m.nodes16 ? 2 : 3;
  const uint32_t x = storedValue(point.x, m.originX), y = storedValue(point.y, m.originY);
  if (half == 2 && (x > 0xFFFF || y > 0xFFFF)) return NONE;
  unsigned char rec[6] = {};
  try {
    if (!nodes->getCount()) {
      // A new node section: entry 0 is a placeholder no point finds.
      m_nodeWork.clear();
      if (!append(nodes, rec, 2 * half)) return NONE;
    }
    const uint64_t key = uint64_t(x) << 32 | y;
    const auto found = m_nodeWork.find(key);
    if (found != m_nodeWork.end()) return found->second;
    const uint32_t index = nodes->getCount() / (2 * half);
    if (index >= kNodeLimit) return NONE;
    put(rec, x, half);
    put(rec + half, y, half);
    m_nodeWork.emplace(key, index);
    if (!append(nodes, rec, 2 * half)) {
      m_nodeWork.erase(key);
      return NONE;
    }
    return index;
  } catch (...) {
    VxRethrowUnlessNoMemory();
    return NONE;
  }
}

// Every object but entry 0 with its strips (of its frame's y1 and y2, a
// point's y for both) and x1; an object without a frame sorts first.
bool CDataCellBcm::stripKeys(uint32_t strips, vx_vector<StripKey>* keys) {
  for (uint32_t obj = 1; obj < m_objectCount; ++obj) {
    ObjectRec o;
    objectRec(obj, &o);
    StripKey k{obj, 0, 0, int32_t(0x80000000u)};
    int32_t x, y;
    cFrame f;
    if ((o.byte0 & 0xF) == 1 && node(o.index, &x, &y)) {
      const tagPOINT p = cellPoint(x, y);
      k = StripKey{obj, stripOf(p.y, strips), stripOf(p.y, strips), p.x};
    } else if ((o.byte0 & 0xF) && objectFrame(obj, o, &f)) {
      k = StripKey{obj, stripOf(f.y1, strips), stripOf(f.y2, strips), f.x1};
    }
    keys->push_back(k);
  }
  std::stable_sort(keys->begin(), keys->end(), [](const StripKey& a, const StripKey& b) {
    if (a.bottom != b.bottom) return a.bottom < b.bottom;
    if (a.top != b.top) return a.top < b.top;
    return a.x1 < b.x1;
  });
  return true;
}

// The strip records {first, counts[strips]} of keys in sorted order, the
// position of keys[i] being firstPos + i.
bool CDataCellBcm::writeStrips(const vx_vector<StripKey>& keys, uint32_t strips, uint32_t firstPos, cMemStruct* out) {
  const unsigned recSize = 4 * (strips + 1);
  unsigned char* base = out->addEx(recSize * strips);
  if (!base) return false;
  std::fill(base, base + recSize * strips, 0xFF);
  for (size_t i = 0; i < keys.size(); ++i) {
    unsigned char* rec = base + uint64_t(keys[i].bottom) * recSize;
    if (CellBytes::get(rec, 4) == NONE) {
      put(rec, firstPos + uint32_t(i), 4);
      for (uint32_t j = 0; j < strips; ++j) put(rec + 4 + 4 * j, 0, 4);
    }
    // Running sums over the top strip: every count from the object's top on.
    for (uint32_t j = keys[i].top; j < strips; ++j) put(rec + 4 + 4 * j, CellBytes::get(rec + 4 + 4 * j, 4) + 1, 4);
  }
  return true;
}

int CDataCellBcm::CreateStripIndexesOld(cMemStruct* objects, cMemStruct* strips) {
  if (!m_loaded || !objects || !strips || objects->getElemSize() != 1 || strips->getElemSize() != 1) return 0;
  objects->erase();
  strips->erase();
  m_resorted.reset();
  try {
    vx_vector<StripKey> keys;
    stripKeys(kStdStrips, &keys);
    if (m_objectCount && !append(objects, m_objects.p, 9)) return 0;
    unsigned char* table = m_resorted.addEx(m_objectCount);
    if (m_objectCount && !table) return 0;
    if (table) put(table, 0, 4);
    for (size_t i = 0; i < keys.size(); ++i) {
      if (!append(objects, m_objects.at(keys[i].obj), 9)) return 0;
      put(table + 4 * uint64_t(keys[i].obj), uint32_t(i + 1), 4);
    }
    return writeStrips(keys, kStdStrips, 1, strips) ? 1 : 0;
  } catch (...) {
    VxRethrowUnlessNoMemory();
    return 0;
  }
}

int CDataCellBcm::CreateStripIndexesInfRouterEx(uint32_t stripCount, cMemStruct* order, cMemStruct* strips) {
  if (!m_loaded || !stripCount || stripCount > 1024 || !order || !strips || order->getElemSize() != 1 ||
      strips->getElemSize() != 1)
    return 0;
  order->erase();
  strips->erase();
  try {
    vx_vector<StripKey> keys;
    stripKeys(stripCount, &keys);
    for (const StripKey& k : keys)
      if (!appendU24(order, k.obj)) return 0;
    return writeStrips(keys, stripCount, 0, strips) ? 1 : 0;
  } catch (...) {
    VxRethrowUnlessNoMemory();
    return 0;
  }
}

int CDataCellBcm::CreateStripIndexesInfRouter(cMemStruct* order, cMemStruct* strips) {
  return CreateStripIndexesInfRouterEx(kRouterStrips, order, strips);
}

const uint32_t* CDataCellBcm::GetResortedIndexes(uint32_t* count) const {
  if (count) *count = m_resorted.getCount();
  return m_resorted.getCount() ? reinterpret_cast<const uint32_t*>(m_resorted.getAll(nullptr)) : nullptr;
}

uint32_t CDataCellBcm::CrtScaleIndexes(cMemStruct* list, uint32_t* threshold) {
  if (threshold) *threshold = NONE;
  if (!list || list->getElemSize() != 1) return 0;
  list->erase();
  if (!m_loaded || !m_strips.count || m_head.metric.maxShownScale < 500000 || m_objectCount < 2) return 0;
  try {
    struct Limit {
      uint32_t obj, limit;
    };
    vx_vector<Limit> all;
    for (uint32_t obj = 1; obj < m_objectCount; ++obj) all.push_back(Limit{obj, GetScaleBcmAttrVal(obj)});
    std::stable_sort(all.begin(), all.end(), [](const Limit& a, const Limit& b) { return a.limit > b.limit; });
    // A tenth of the objects, and those sharing the last one's limit.
    const uint32_t m = uint32_t(double(all.size()) * 0.1);
    if (!m) return 0;
    const uint32_t t = all[m - 1].limit;
    uint32_t n = 0;
    while (n < all.size() && (n < m || all[n].limit == t)) {
      if (!appendU24(list, all[n].obj)) {
        list->erase();
        return 0;
      }
      ++n;
    }
    if (threshold) *threshold = t;
    return n;
  } catch (...) {
    VxRethrowUnlessNoMemory();
    list->erase();
    return 0;
  }
}
