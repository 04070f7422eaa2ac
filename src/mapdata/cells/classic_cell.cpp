// Loading a classic cell: masked counts, pools, metric reals, then the node,
// edge, line, face, attribute and object sections and the height extension.
// Every count, index and length is checked against the bytes there before
// it is used; a cell that fails leaves tables to be reset by its owner.
#include "mapdata/cells/classic_cell.h"

#include <algorithm>
#include <cstring>

#include "datafiles/data_reader.h"
#include "foundation/diagnostics/trace.h"
#include "foundation/memory/memory_boundary.h"
#include "mapdata/cells/cell_bytes.h"
#include "foundation/geometry/geo_point.h"
#include "mapdata/cells/point_code.h"

namespace {

const double K = 57.2957795129;  // degrees per radian as the cell stores it
const uint32_t kMaxEdgePoints = 65534;
const uint32_t kMaxRefs = 4095;
const uint32_t kMaxFirstRef = 0xFFFFF;
const uint32_t kRawStoreLimit = 49999;
const uint32_t kNoFrame = 0xFFFF;

uint32_t extentBytes(uint32_t count, uint32_t smallest) {
  if (count < smallest) return 0;
  if (count < 16) return 2;
  if (count < 256) return 4;
  if (count < 65536) return 8;
  return 16;
}

// The four indexes (x1, y1, x2, y2) of an extent field of `bytes` bytes.
void extentIndexes(const unsigned char* p, uint32_t bytes, uint32_t out[4]) {
  for (unsigned k = 0; k < 4; ++k) {
    if (bytes == 2) out[k] = (p[k / 2] >> (k % 2 ? 0 : 4)) & 0xF;
    else if (bytes == 4) out[k] = p[k];
    else if (bytes == 8) out[k] = CellBytes::get(p + 2 * k, 2);
    else out[k] = CellBytes::get(p + 4 * k, 4);
  }
}

double maskedReal(CellBytes& in, uint32_t mask) {
  const uint32_t lo = in.u32() ^ mask, hi = in.u32() ^ mask;
  const uint64_t bits = uint64_t(hi) << 32 | lo;
  double d;
  std::memcpy(&d, &bits, 8);
  return d;
}

uint32_t truncU32(double v) {
  if (!(v > 0)) return 0;
  return v >= 4294967295.0 ? 0xFFFFFFFFu : uint32_t(v);
}

}  // namespace

const uint32_t CDataCell::m_sizeObjTable[8] = {100, 200, 300, 500, 800, 1200, 2500, 0xFFFFFFFF};

CDataCell::CDataCell()
    : m_reals(8, 64), m_wide(2, 1024), m_narrow(1, 1024), m_attrs(1, 4096), m_attrOffsets(4, 512),
      m_objects(sizeof(Object), 512), m_points(8, 1024), m_points16(4, 1024), m_packed(1, 4096),
      m_frames(16, 256), m_frames16(8, 256), m_edges(sizeof(Edge), 512), m_refs(4, 512),
      m_lines(sizeof(Line), 256), m_faces(4, 256), m_heights(1, 1024), m_pointBuf(sizeof(tagPOINT), 256),
      m_textBuf(2, 256), m_attrIndex(12, 256), m_readBuf(1, 4096) {}

CDataCell::~CDataCell() = default;

int CDataCell::GetCellHead(VX_BCM_FILE_HEADER** out) {
  if (out) *out = nullptr;
  return 0;
}

void CDataCell::Reset() {
  for (cMemStruct* t : {&m_reals, &m_wide, &m_narrow, &m_attrs, &m_attrOffsets, &m_objects, &m_points,
                        &m_points16, &m_packed, &m_frames, &m_frames16, &m_edges, &m_refs, &m_lines, &m_faces,
                        &m_heights, &m_pointBuf, &m_textBuf, &m_attrIndex, &m_readBuf})
    t->reset();
  m_info = VX_CELL_METRIC_INFO();
  m_sixteen = m_packedPoints = false;
  m_usedMemory = m_nodes = 0;
  m_shifted = cFrame();
  m_scratch = cFrame();
  m_attrIndexKind = 0;
  m_enumPos = 0xFFFFFFFF;
  m_enumEnd = 0;
  m_enumScale = 0xFFFFFFFF;
  m_spanLow = 0;
  m_spanHigh = 0xFFFFFFFF;
  m_grid.Reset();
  NewGeneration();
  m_objectTable = nullptr;
  m_edgeTable = nullptr;
  m_frameTable = nullptr;
  m_objectRows = m_edgeRows = m_frameRows = 0;
  m_gridWalk = 0;
}

// The classic cell always asks for its bytes as stored, whatever the
// record's packed flag says.
int CDataCell::Load(int, const char* name, uint32_t offset, uint32_t length, VxDataReader* reader, uint32_t key) {
  Reset();
  if (!reader) return 0;
  cMemStruct bytes(1, 4096);
  if (!reader->Extract(0, name, offset, length, &bytes, false, nullptr)) return 0;
  unsigned n = 0;
  const unsigned char* data = bytes.getAll(&n);
  if (!data || !n) return 0;
  return LoadBytes(data, n, key);
}

int CDataCell::ReadPortion(VxDataReader* reader, unsigned char** cursor, uint32_t limit) {
  if (!reader || !cursor) return -1;
  unsigned have = 0;
  unsigned char* buf = m_readBuf.getAll(&have);
  // A cursor outside the buffer has nothing left unread.
  const unsigned tail = buf && *cursor >= buf && *cursor <= buf + have ? unsigned(buf + have - *cursor) : 0;
  if (tail) std::memmove(buf, *cursor, tail);
  m_readBuf.truncate(tail);
  const uint32_t size = std::max<uint32_t>(limit == 0xFFFFFFFF ? 0x20000 : limit, tail);
  uint32_t got = 0;
  unsigned char* free = size > tail ? m_readBuf.addEx(size - tail) : nullptr;
  if (size > tail && !free) return -1;
  const int ok = size > tail ? reader->ReadCurrent(free, size - tail, &got, nullptr) : 1;
  m_readBuf.truncate(tail + (ok ? got : 0));
  *cursor = m_readBuf.getAll(nullptr);
  return ok ? int(m_readBuf.getCount()) : -1;
}

int CDataCell::LoadMetricInfo(int packed, const char* name, uint32_t offset, uint32_t length,
                              VxDataReader* reader, uint32_t key, VX_CELL_METRIC_INFO* out) {
  if (!Load(packed, name, offset, length, reader, key)) return 0;
  if (out) *out = m_info;
  Reset();
  return 1;
}

int CDataCell::LoadBytes(const unsigned char* data, uint32_t size, uint32_t key) {
  Reset();
  CellBytes in(data, size);
  const unsigned char* head = in.take(63);
  if (!head || std::memcmp(head, "\x74\x62\x00\x01", 4) != 0) return 0;
  const uint32_t version = CellBytes::get(head + 40, 2);
  uint32_t first;
  if (version == 0x151) first = 0x151;
  else if (version == 0x153 && key) first = key & 0xFFFFFF;
  else return 0;
  const uint32_t mask = (CellBytes::get(head + 60, 3) ^ first) & 0xFFFFFF;
  const bool extensions = CellBytes::get(head + 42, 2) == 2;
  try {
    if (!parsePools(in, mask) || !parseMetric(in, mask) || !parseNodes(in, mask) || !parseEdges(in, mask) ||
        !parseRefTable(in, mask, true) || !parseRefTable(in, mask, false) || !parseAttributes(in, mask) ||
        !parseObjects(in, mask) || (extensions && !parseExtensions(in)))
      return 0;
  } catch (...) {
    VxRethrowUnlessNoMemory();
    return 0;
  }
  if (!InitObjEdgesSizes()) return 0;
  for (cMemStruct* t : {&m_frames, &m_frames16, &m_refs, &m_packed}) t->squeezeMemory();
  computeUsedMemory();
  fixTables();
  return 1;
}

bool CDataCell::parsePools(CellBytes& in, uint32_t mask) {
  const uint32_t reals = (in.u24() ^ mask) & 0xFFFFFF;
  const unsigned char* r = in.take(uint64_t(reals) * 8);
  if (!in.ok() || (reals && !m_reals.add(reals, nullptr, r))) return false;
  const uint32_t units = in.u32() ^ mask;
  const unsigned char* w = in.take(uint64_t(units) * 2);
  if (!in.ok() || (units && !m_wide.add(units, nullptr, w))) return false;
  const uint32_t bytes = (in.u24() ^ mask) & 0xFFFFFF;
  const unsigned char* b = in.take(bytes);
  if (!in.ok() || (bytes && !m_narrow.add(bytes, nullptr, b))) return false;
  return in.skip(6);
}

bool CDataCell::parseMetric(CellBytes& in, uint32_t mask) {
  const double r1 = maskedReal(in, mask), r2 = maskedReal(in, mask), r3 = maskedReal(in, mask);
  if (in.u8() != 1) return false;
  double r[6];
  for (double& v : r) v = maskedReal(in, mask);
  if (!in.ok()) return false;
  VX_CELL_METRIC_INFO& m = m_info;
  m.originLon = r2 * K;
  m.originLat = r1 * K;
  m.scale = truncU32(r3);
  m.stdLat = r[0] * K;
  m.unitsPerMm = r[1];
  m.unitsPerMetre = truncU32(r[1] * 1000);
  m.frame = cFrame(vx_trunc_int32(r[2]), vx_trunc_int32(r[3]), vx_trunc_int32(r[4]), vx_trunc_int32(r[5]));
  uint32_t s = 1;
  if (m_conversion) {
    s = 0;
    for (double ratio = m.unitsPerMetre ? double(m.scale) / m.unitsPerMetre : 0.3; ratio < 0.3 && s < 31;
         ratio *= 2)
      ++s;
  }
  const uint32_t w = uint32_t(m.frame.x2) - uint32_t(m.frame.x1), h = uint32_t(m.frame.y2) - uint32_t(m.frame.y1);
  while (s < 31 && uint32_t(int32_t(w) >> s) > 0xFFFFFF) ++s;
  while (s < 31 && uint32_t(int32_t(h) >> s) > 0xFFFFFF) ++s;
  // A frame of half the world or more (or an inverted one) stays negative
  // under the arithmetic shift, so no shift brings it into 24 bits: the cell
  // is damaged, and taking it would leave 16-bit mode on with no units.
  if (uint32_t(int32_t(w) >> s) > 0xFFFFFF || uint32_t(int32_t(h) >> s) > 0xFFFFFF) {
    trace("Data cell refused: its frame %d,%d - %d,%d is too wide for any shift.", int(m.frame.x1),
          int(m.frame.y1), int(m.frame.x2), int(m.frame.y2));
    return false;
  }
  m.shift = s;
  m.step = 1u << s;
  m.roundMask = 0xFFFFFFFFu << s;
  m.originX = m.frame.x1 >> s;
  m.originY = m.frame.y1 >> s;
  if (m_conversion) m.flags |= 1;
  m_sixteen = !m_conversion && (w >> s) <= 0xFFFD && (h >> s) <= 0xFFFD;
  if (m_sixteen) {
    m.frame = cFrame(m.frame.x1 >> s, m.frame.y1 >> s, m.frame.x2 >> s, m.frame.y2 >> s);
    m.unitsPerMetre >>= s;
    m.unitsPerMm /= double(m.step);
  }
  m_shifted = m.frame;
  return true;
}

// A point as the cell keeps it: 16-bit mode in steps of 2^shift relative to
// the shifted frame, otherwise rounded to the step.
void CDataCell::storedPoint(int32_t x, int32_t y, tagPOINT* out) const {
  const uint32_t s = m_info.shift;
  if (m_sixteen) {
    out->x = uint16_t((x >> s) - m_shifted.x1);
    out->y = uint16_t((y >> s) - m_shifted.y1);
  } else {
    out->x = int32_t(uint32_t(x) & m_info.roundMask);
    out->y = int32_t(uint32_t(y) & m_info.roundMask);
  }
}

bool CDataCell::parseNodes(CellBytes& in, uint32_t mask) {
  const uint32_t n = (in.u24() ^ mask) & 0xFFFFFF;
  if (!in.ok()) return false;
  if (n < 2) return true;
  m_nodes = n - 1;
  const unsigned char* p = in.take(uint64_t(m_nodes) * 8);
  if (!p) return false;
  if (!m_sixteen) return m_points.add(m_nodes, nullptr, p) != nullptr;
  uint16_t* out = reinterpret_cast<uint16_t*>(m_points16.addEx(m_nodes));
  if (!out) return false;
  const uint32_t s = m_info.shift;
  for (uint32_t i = 0; i < m_nodes; ++i) {
    out[2 * i] = uint16_t((int32_t(CellBytes::get(p + 8 * i, 4)) >> s) - m_shifted.x1);
    out[2 * i + 1] = uint16_t((int32_t(CellBytes::get(p + 8 * i + 4, 4)) >> s) - m_shifted.y1);
  }
  return true;
}

// First pass over the edges: counts checked, points summed, the largest
// count kept, the exact size of the compressed store worked out and the
// edges with a stored frame (more than 12 points) counted.
bool CDataCell::scanEdges(CellBytes in, uint32_t n, uint64_t* points, uint64_t* packedBytes, uint32_t* framed) {
  *points = *packedBytes = 0;
  *framed = 0;
  for (uint32_t i = 0; i < n; ++i) {
    const uint32_t h = in.u24();
    const uint32_t count = h & 0x7FFFFF;
    if (!in.ok() || count > kMaxEdgePoints) return false;
    const unsigned char* p = in.take(uint64_t(count) * 8);
    if (!p || !in.skip((h & 0x800000) ? uint64_t(count) * 4 : 0) || !in.skip(extentBytes(count, 3))) return false;
    *points += count;
    *framed += count > 12;
    m_info.maxEdgePoints = std::max(m_info.maxEdgePoints, count);
    *packedBytes += VxPointCode::PackedSize(p, count, m_info.shift, m_info.originX, m_info.originY);
  }
  return true;
}

bool CDataCell::parseEdges(CellBytes& in, uint32_t mask) {
  const uint32_t n = (in.u24() ^ mask) & 0xFFFFFF;
  // Entry 0, the placeholder, is zeroed: queries of object or edge 0 read it.
  if (!in.ok() || !m_edges.set(1, nullptr)) return false;
  std::memset(m_edges.getAll(nullptr), 0, sizeof(Edge));
  if (n >= 2) {
    uint64_t points = 0, packedBytes = 0;
    uint32_t framed = 0;
    if (!scanEdges(in, n - 1, &points, &packedBytes, &framed)) return false;
    m_packedPoints = !m_sixteen && points > kRawStoreLimit;
    if (m_packedPoints && packedBytes > 0x0FFFFFFF) return false;
    for (uint32_t i = 0; i < n - 1; ++i) {
      const uint32_t h = in.u24();
      if (!storeEdge(in, h & 0x7FFFFF, (h & 0x800000) != 0, &framed)) return false;
    }
  }
  m_info.edges = m_edges.getCount();
  return true;
}

bool CDataCell::storeEdge(CellBytes& in, uint32_t count, bool threeD, uint32_t* framedLeft) {
  const unsigned char* raw = in.take(uint64_t(count) * 8);
  if (!raw || !in.skip(threeD ? uint64_t(count) * 4 : 0)) return false;
  const unsigned char* ext = in.take(extentBytes(count, 3));
  if (!in.ok()) return false;
  Edge e{0, uint16_t(count), uint16_t(kNoFrame)};
  if (!storePoints(raw, count, &e.word)) return false;
  if (count > 12) {
    --*framedLeft;
    if (!storeEdgeFrame(raw, ext, count, &e.frame)) return false;
  } else if (!keepPointsFrame(e, *framedLeft, &e.frame)) {
    return false;
  }
  return m_edges.addOne(nullptr, &e) != nullptr;
}

// A short edge stores no frame, but every frame enumeration asks for its
// object's frame, and decoding the points each time costs more than the
// rest of the walk: the frame of its stored points is kept in the frame
// table while the room left there is more than the edges still to come
// that must have theirs.
bool CDataCell::keepPointsFrame(const Edge& e, uint32_t framedLeft, uint16_t* index) {
  cMemStruct& table = m_sixteen ? m_frames16 : m_frames;
  if (!e.count || uint64_t(table.getCount()) + framedLeft > 65534) return true;
  cFrame f;
  if (!pointsFrame(e.word, e.count, &f)) return false;
  *index = uint16_t(table.getCount());
  if (m_sixteen) {
    const uint16_t rec[4] = {uint16_t(f.x1 - m_shifted.x1), uint16_t(f.y1 - m_shifted.y1),
                             uint16_t(f.x2 - m_shifted.x1), uint16_t(f.y2 - m_shifted.y1)};
    return table.addOne(nullptr, rec) != nullptr;
  }
  return table.addOne(nullptr, &f) != nullptr;
}

// The edge's points into the store of the cell's mode; `where` gets their
// location (a point index, or a byte offset in the compressed store).
bool CDataCell::storePoints(const unsigned char* raw, uint32_t count, uint32_t* where) {
  if (m_packedPoints) {
    *where = m_packed.getCount();
    const uint32_t bytes = VxPointCode::PackedSize(raw, count, m_info.shift, m_info.originX, m_info.originY);
    unsigned char* out = bytes ? m_packed.addEx(bytes) : nullptr;
    if (bytes && !out) return false;
    VxPointCode::Pack(raw, count, m_info.shift, m_info.originX, m_info.originY, out);
  } else if (m_sixteen) {
    *where = m_points16.getCount();
    uint16_t* out = count ? reinterpret_cast<uint16_t*>(m_points16.addEx(count)) : nullptr;
    if (count && !out) return false;
    for (uint32_t i = 0; i < count; ++i) {
      tagPOINT p;
      storedPoint(int32_t(CellBytes::get(raw + 8 * i, 4)), int32_t(CellBytes::get(raw + 8 * i + 4, 4)), &p);
      out[2 * i] = uint16_t(p.x);
      out[2 * i + 1] = uint16_t(p.y);
    }
  } else {
    *where = m_points.getCount();
    int32_t* out = count ? reinterpret_cast<int32_t*>(m_points.addEx(count)) : nullptr;
    if (count && !out) return false;
    for (uint32_t i = 0; i < 2 * count; ++i) out[i] = int32_t(CellBytes::get(raw + 4 * i, 4) & m_info.roundMask);
  }
  return *where <= 0x0FFFFFFF;
}

// The frame record of an edge of more than 12 points, from the points its
// extent bytes name (each index checked against the edge's count).
bool CDataCell::storeEdgeFrame(const unsigned char* raw, const unsigned char* ext, uint32_t count,
                               uint16_t* index) {
  uint32_t at[4];
  extentIndexes(ext, extentBytes(count, 3), at);
  for (uint32_t i : at)
    if (i >= count) return false;
  auto coord = [&](uint32_t point, unsigned y) { return int32_t(CellBytes::get(raw + 8 * point + 4 * y, 4)); };
  tagPOINT a, b;
  storedPoint(coord(at[0], 0), coord(at[1], 1), &a);
  storedPoint(coord(at[2], 0), coord(at[3], 1), &b);
  cMemStruct& table = m_sixteen ? m_frames16 : m_frames;
  if (table.getCount() > 65534) return false;
  *index = uint16_t(table.getCount());
  if (m_sixteen) {
    const uint16_t rec[4] = {uint16_t(a.x), uint16_t(a.y), uint16_t(b.x), uint16_t(b.y)};
    return table.addOne(nullptr, rec) != nullptr;
  }
  const cFrame rec(a.x, a.y, b.x, b.y);
  return table.addOne(nullptr, &rec) != nullptr;
}

// Lines and faces: u24 n (placeholder included), then per entry a u24
// header, its references and (lines) the extent bytes naming the
// references whose edges give the frame.
bool CDataCell::parseRefTable(CellBytes& in, uint32_t mask, bool lines) {
  const uint32_t n = (in.u24() ^ mask) & 0xFFFFFF;
  if (!in.ok()) return false;
  cMemStruct& table = lines ? m_lines : m_faces;
  if (!table.addEx(1)) return false;
  for (uint32_t i = 1; i < n; ++i) {
    const uint32_t k = lines ? in.u24() & 0x7FFFFF : in.u24();
    const uint32_t first = m_refs.getCount();
    if (!in.ok() || k > kMaxRefs || first > kMaxFirstRef) return false;
    const unsigned char* refs = in.take(uint64_t(k) * 4);
    if (!refs || (k && !m_refs.add(k, nullptr, refs))) return false;
    const uint32_t packed = k | first << 12;
    if (!lines) {
      if (!m_faces.addOne(nullptr, &packed)) return false;
      continue;
    }
    Line line{packed, cFrame(0x7FFFFFFF, 0x7FFFFFFF, vxlong(0x80000000u), vxlong(0x80000000u))};
    const unsigned char* ext = in.take(extentBytes(k, 2));
    if (!in.ok() || !m_lines.addOne(nullptr, &line)) return false;
    if (!lineFrameFromExtent(m_lines.getCount() - 1, ext, k)) return false;
  }
  return true;
}

// The union of the frames of the edges the extent names (one reference:
// that edge's frame).
bool CDataCell::lineFrameFromExtent(uint32_t line, const unsigned char* ext, uint32_t k) {
  Line* rec = reinterpret_cast<Line*>(m_lines.getByIndex(line, nullptr));
  const uint32_t first = rec->refs >> 12;
  uint32_t at[4] = {0, 0, 0, 0};
  if (k >= 2) extentIndexes(ext, extentBytes(k, 2), at);
  if (!k) return true;
  for (uint32_t i : at) {
    if (i >= k) return false;
    const uint32_t ref = CellBytes::get(m_refs.getByIndex(first + i, nullptr), 4);
    cFrame f;
    uint32_t count = 0, flags = 0;
    tagPOINT* pts = nullptr;
    if (!GetEdgeByIndex(ref >> 8, &f, &count, &pts, &flags)) return false;
    rec->frame.x1 = std::min(rec->frame.x1, f.x1);
    rec->frame.y1 = std::min(rec->frame.y1, f.y1);
    rec->frame.x2 = std::max(rec->frame.x2, f.x2);
    rec->frame.y2 = std::max(rec->frame.y2, f.y2);
  }
  return true;
}

bool CDataCell::parseAttributes(CellBytes& in, uint32_t mask) {
  const uint32_t n = (in.u24() ^ mask) & 0xFFFFFF;
  if (!in.ok()) return false;
  const uint64_t start = in.pos();
  for (uint32_t i = 0; i < n; ++i) {
    const uint32_t offset = uint32_t(in.pos() - start);
    in.u16();
    const uint32_t count = in.u16() & 0x3FFF;
    if (!in.ok() || count > 255 || !in.skip(uint64_t(count) * 7)) return false;
    if (!m_attrOffsets.addOne(nullptr, &offset)) return false;
  }
  const uint64_t bytes = in.pos() - start;
  return !bytes || m_attrs.add(uint32_t(bytes), nullptr, in.here() - bytes) != nullptr;
}

bool CDataCell::parseObjects(CellBytes& in, uint32_t mask) {
  const uint32_t n = (in.u24() ^ mask) & 0xFFFFFF;
  if (!in.ok()) return false;
  // Entry 0 is never an object; its record is written, not left as found.
  const Object none{0xFFFFFFFF, 0};
  if (n && !m_objects.addOne(nullptr, &none)) return false;
  const uint32_t records = m_attrOffsets.getCount(), blob = m_attrs.getCount();
  for (uint32_t i = 1; i < n; ++i) {
    uint32_t m = in.u32();
    const uint32_t kind = in.u8();
    const uint32_t index = in.u24();
    if (!in.ok()) return false;
    if (m >= 1 && m <= records) m = CellBytes::get(m_attrOffsets.getByIndex(m - 1, nullptr), 4);
    Object o{m, kind | index << 8};
    if (records) {
      // The record's header must lie inside the attribute records.
      if (uint64_t(m) + 4 > blob) return false;
      const uint32_t cls = CellBytes::get(m_attrs.getByIndex(m, nullptr), 2);
      if (cls >= 1659 && cls <= 1664) o.word = 0xFFFFFFFF;
    }
    if (!m_objects.addOne(nullptr, &o)) return false;
  }
  m_info.objects = m_objects.getCount();
  return true;
}

bool CDataCell::parseExtensions(CellBytes& in) {
  const uint32_t sections = in.u16();
  if (!in.ok()) return false;
  HeightRange range;
  for (uint32_t i = 0; i < sections; ++i) {
    const uint32_t length = in.u32(), type = in.u32();
    const unsigned char* body = in.take(length);
    if (!body || (type == 1 && !parseHeights(CellBytes(body, length), &range))) return false;
  }
  if (range.any) {
    // Heights are whole metres; the range is widened to multiples of 5.
    m_info.minHeight = int16_t(range.lowest / 5 * 5);
    m_info.maxHeight = int16_t((range.highest / 5 + 1) * 5);
    markThreeDObjects();
  }
  return true;
}

bool CDataCell::parseHeights(CellBytes in, HeightRange* range) {
  const uint32_t entries = in.u32();
  in.u32();  // total number of heights
  if (!in.ok()) return false;
  for (uint32_t i = 0; i < entries; ++i) {
    const uint32_t edge = in.u24(), count = in.u16();
    const unsigned char* h = in.take(uint64_t(count) * 2);
    Edge* e = edge && edge < m_edges.getCount() ? reinterpret_cast<Edge*>(m_edges.getByIndex(edge, nullptr))
                                                : nullptr;
    if (!h || !e || e->count != count || (e->word & 0x80000000u)) return false;
    const uint32_t at = m_heights.getCount();
    unsigned char* out = at <= 0x0FFFFFFF ? m_heights.addEx(4 + 2 * count) : nullptr;
    if (!out) return false;
    std::memcpy(out, &e->word, 4);
    for (uint32_t j = 0; j < count; ++j) {
      const int16_t v = std::max<int16_t>(0, int16_t(CellBytes::get(h + 2 * j, 2)));
      std::memcpy(out + 4 + 2 * j, &v, 2);
      range->lowest = range->any ? std::min<int>(range->lowest, v) : v;
      range->highest = range->any ? std::max<int>(range->highest, v) : v;
      range->any = true;
    }
    e->word = at | 0x80000000u;
  }
  return true;
}

// An object with an edge that carries heights is 3-D (bit 31 of its word).
void CDataCell::markThreeDObjects() {
  const uint32_t n = m_objects.getCount();
  for (uint32_t i = 1; i < n; ++i) {
    Object* o = reinterpret_cast<Object*>(m_objects.getByIndex(i, nullptr));
    if (o->word == 0xFFFFFFFF || (o->kind >> 8) == 0) continue;
    uint32_t state = 0, edge = 0, flags = 0, count = 0;
    cFrame f;
    tagPOINT* pts = nullptr;
    if (!StartEdgesEnumeration(i, 0, &f, &state)) continue;
    while (GetNextEdge(i, 0, &state, &edge, &flags, &f, &count, &pts)) {
      if (flags & VX_EDGE_HEIGHTS) {
        o->word |= 0x80000000u;
        break;
      }
      flags = 0;
    }
  }
}

void CDataCell::computeUsedMemory() {
  uint64_t total = 0;
  for (const cMemStruct* t : {&m_packed, &m_points, &m_frames, &m_points16, &m_frames16, &m_edges, &m_refs,
                              &m_lines, &m_faces, &m_objects, &m_heights, &m_wide, &m_narrow, &m_reals, &m_attrs})
    total += uint64_t(t->getCount()) * t->getElemSize();
  m_usedMemory = total > 0xFFFFFFFFu ? 0xFFFFFFFFu : uint32_t(total);
}
