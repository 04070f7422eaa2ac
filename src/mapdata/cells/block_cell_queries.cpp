// Queries of a loaded block cell, read in place from its sections: object
// summaries and frames, edges and their points, attributes with the shared
// text buffer, heights, triangles, and the enumeration that walks only the
// strips a frame reaches (or the scale list). Every record is checked against
// its section; something that does not exist answers 0 (null, 0xFFFFFFFF).
#include <algorithm>
#include <cstring>

#include "mapdata/cells/block_cell.h"
#include "mapdata/cells/cell_bytes.h"
#include "mapdata/cells/point_code.h"

namespace {

enum : uint32_t { KIND_POINT = 1, KIND_LINE = 2, KIND_AREA = 4, NONE = 0xFFFFFFFF };
enum : uint32_t { EDGE_POINTS = 1u << 20, EDGE_FRAME = 1u << 21, EDGE_FRAME16 = 1u << 22, EDGE_HEIGHTS = 1u << 23 };
enum : uint32_t { OBJ_FRAME = 0x20, OBJ_FRAME16 = 0x40, OBJ_3D = 0x80 };
const uint32_t kBlockHeightsFlag = 0x80;

using VxPointCode::kEmptyFrame;
using VxPointCode::Widen;

uint32_t get(const unsigned char* p, unsigned n) { return CellBytes::get(p, n); }

void unite(cFrame* f, const cFrame& g) {
  f->x1 = std::min(f->x1, g.x1);
  f->y1 = std::min(f->y1, g.y1);
  f->x2 = std::max(f->x2, g.x2);
  f->y2 = std::max(f->y2, g.y2);
}

bool isShape(uint32_t kind) { return kind == KIND_LINE || kind == KIND_AREA; }

uint32_t edgeOf(uint32_t entry) { return (entry >> 5) + ((entry & 0x10) ? (1u << 19) : 0); }

// Bytes of an attribute value by its type; 0 for a type the format lacks.
uint32_t valueSize(uint32_t type, const unsigned char* v, uint64_t left) {
  switch (type) {
    case 1: case 2: case 10: return 4;
    case 3: return 8;
    case 4: return 3;
    case 6: return left >= 2 ? 2 + 2 * get(v, 2) : 2;
    case 11: case 12: return 2;
    case 13: case 14: return 1;
    default: return 0;
  }
}

// One attribute of a record: its code, its type and its value's bytes.
struct AttrItem {
  uint32_t code = 0, type = 0;
  const unsigned char* v = nullptr;
};

// The next attribute; false at a type the format lacks or a value that runs
// past the record.
bool nextAttr(CellBytes& in, AttrItem* a) {
  a->code = in.u16();
  a->type = in.u8();
  a->v = in.here();
  const uint32_t size = valueSize(a->type, a->v, in.left());
  return in.ok() && size && in.skip(size);
}

// The value of the integer types (kind 1).
bool intValue(const AttrItem& a, vxlong* out) {
  switch (a.type) {
    case 1: case 10: *out = vxlong(get(a.v, 4)); return true;
    case 11: *out = vxlong(get(a.v, 2)); return true;
    case 12: *out = int16_t(get(a.v, 2)); return true;
    case 13: case 14: *out = vxlong(a.v[0]); return true;
    default: return false;
  }
}

}  // namespace

uint32_t CDataCellBcm::Strips::first(uint32_t k) const { return get(p + uint64_t(k) * recSize, 4); }

uint32_t CDataCellBcm::Strips::counts(uint32_t k, uint32_t j) const {
  return 4 + 4 * uint64_t(j) < recSize ? get(p + uint64_t(k) * recSize + 4 + 4 * uint64_t(j), 4) : 0;
}

int CDataCellBcm::IsObjectValid(uint32_t obj) {
  ObjectRec o;
  return objectRec(obj, &o) && (o.byte0 & 0xF) != 0;
}

cFrame CDataCellBcm::storedFrame(const unsigned char* p, bool sixteen) const {
  // Each width read with its own fixed-size reads.
  const auto corners = [&](unsigned n) {
    const tagPOINT a = cellPoint(int32_t(get(p, n)), int32_t(get(p + n, n)));
    const tagPOINT b = cellPoint(int32_t(get(p + 2 * n, n)), int32_t(get(p + 3 * n, n)));
    return cFrame(a.x, a.y, b.x, b.y);
  };
  return sixteen ? corners(2) : corners(3);
}

uint32_t CDataCellBcm::entriesStart(const ObjectRec& o) const {
  if (!(o.byte0 & OBJ_FRAME)) return o.index;
  return o.index + ((o.byte0 & OBJ_FRAME16) ? 3 : 4);
}

bool CDataCellBcm::partEntry(const ObjectRec& o, uint32_t i, uint32_t* entry) const {
  const unsigned char* p = m_parts.at(uint64_t(entriesStart(o)) + i);
  if (!p) return false;
  *entry = get(p, 3);
  return true;
}

// The frame of an object stored without one: the union of its parts' edge
// frames (an edge without a stored frame is decoded for it). The frame walk
// asks for it at every frame, so once found it is kept per object until the
// cell's content goes (an entry still the empty frame is not yet found, or
// found empty, which costs nothing to find again); without room for the
// memo it is found each time.
bool CDataCellBcm::unitedFrame(uint32_t obj, const ObjectRec& o, cFrame* f) {
  if (!m_unitedAsked && m_objectCount) {
    m_unitedAsked = true;  // room that could not be had is not asked for again
    if (m_united.add(m_objectCount, nullptr, nullptr)) {
      cFrame* all = reinterpret_cast<cFrame*>(m_united.getAll(nullptr));
      std::fill(all, all + m_objectCount, kEmptyFrame);
    }
  }
  cFrame* memo = m_united.getCount() == m_objectCount && obj < m_objectCount
                     ? reinterpret_cast<cFrame*>(m_united.getAll(nullptr)) + obj
                     : nullptr;
  if (memo && *memo != kEmptyFrame) {
    *f = *memo;
    return true;
  }
  for (uint32_t i = 0; i < o.parts; ++i) {
    uint32_t entry = 0;
    cFrame ef;
    if (!partEntry(o, i, &entry) || !GetEdgeByIndex(edgeOf(entry), &ef, nullptr, nullptr, nullptr)) return false;
    unite(f, ef);
  }
  if (memo) *memo = *f;
  return true;
}

bool CDataCellBcm::objectFrame(uint32_t obj, const ObjectRec& o, cFrame* out) {
  if (m_objFrameOf == obj) {
    *out = m_objFrame;
    return true;
  }
  if (!isShape(o.byte0 & 0xF)) return false;
  cFrame f = kEmptyFrame;
  if (o.byte0 & OBJ_FRAME) {
    const bool sixteen = o.byte0 & OBJ_FRAME16;
    if (uint64_t(o.index) + (sixteen ? 3 : 4) > m_parts.count) return false;
    f = storedFrame(m_parts.p + uint64_t(o.index) * 3, sixteen);
  } else if (!unitedFrame(obj, o, &f)) {
    return false;
  }
  m_objFrame = *out = f;
  m_objFrameOf = obj;
  return true;
}

VX_OBJECT_LOCATION CDataCellBcm::GetObjMetricInfo(uint32_t obj, uint32_t* paths, tagPOINT* point, cFrame** frame,
                                                  int* has3d) {
  if (has3d) *has3d = 0;
  ObjectRec o;
  if (!objectRec(obj, &o)) return VX_LOCATION_NONE;
  const uint32_t kind = o.byte0 & 0xF;
  if (kind == KIND_POINT) {
    int32_t x, y;
    if (!node(o.index, &x, &y)) return VX_LOCATION_NONE;
    *(point ? point : &m_scratchPoint) = cellPoint(x, y);
  } else {
    cFrame f;
    if (!objectFrame(obj, o, &f)) return VX_LOCATION_NONE;
    if (point) *point = tagPOINT{(f.x1 >> 1) + (f.x2 >> 1), (f.y1 >> 1) + (f.y2 >> 1)};
  }
  if (paths) *paths = 1;
  if (frame) *frame = &m_objFrame;
  if (has3d) *has3d = (o.byte0 & OBJ_3D) ? 1 : 0;
  return kind == KIND_POINT ? VX_LOCATION_POINT : kind == KIND_LINE ? VX_LOCATION_LINE : VX_LOCATION_AREA;
}

int CDataCellBcm::StartEdgesEnumeration(uint32_t obj, uint32_t, cFrame* frame, uint32_t* state) {
  if (state) *state = 0;
  ObjectRec o;
  cFrame f;
  if (!objectRec(obj, &o) || !objectFrame(obj, o, &f)) return 0;
  if (frame) *frame = f;
  return 1;
}

bool CDataCellBcm::nextPart(uint32_t obj, uint32_t* state, uint32_t* edge, uint32_t* flags, bool* last) const {
  ObjectRec o;
  uint32_t entry = 0;
  if (!state || !objectRec(obj, &o) || !isShape(o.byte0 & 0xF) || *state >= o.parts ||
      !partEntry(o, *state, &entry))
    return false;
  *flags = entry & 0xF;
  *edge = edgeOf(entry);
  ++*state;
  if (last) *last = *state >= o.parts;
  return true;
}

int CDataCellBcm::GetNextEdge(uint32_t obj, uint32_t, uint32_t* state, uint32_t* edge, uint32_t* flags,
                              cFrame* frame, uint32_t* count, tagPOINT** points) {
  uint32_t e = 0, f = 0;
  if (!nextPart(obj, state, &e, &f)) return 0;
  if (flags) *flags = f;
  if (edge) *edge = e;
  // Without a frame only the edge and its flags are asked for.
  if (!frame) return 1;
  return GetEdgeByIndex(e, frame, count, points, flags);
}

int CDataCellBcm::GetNextStoredEdge(uint32_t obj, uint32_t, uint32_t* state, uint32_t* edge, uint32_t* flags,
                                    VxStoredEdge* out) {
  uint32_t e = 0, f = 0;
  bool last = false;
  if (!nextPart(obj, state, &e, &f, &last)) return 0;
  if (edge) *edge = e;
  if (!storedEdge(e, &f, false, out)) return 0;
  if (flags) *flags = f;
  out->last = last;
  return 1;
}

// The number of points of an edge record {a, b}.
bool CDataCellBcm::edgePoints(uint32_t a, uint32_t b, uint32_t* n) const {
  if (!(a & EDGE_POINTS)) {
    *n = 2;
    return true;
  }
  const uint64_t skip = (a & EDGE_FRAME) ? ((a & EDGE_FRAME16) ? 8 : 12) : 0;
  const uint64_t at = uint64_t(b) + skip + 3;
  if (at >= m_coords.count || !RestorePointsNumber(m_coords.p + at, m_coords.count - at, n)) return false;
  *n += 2;
  return true;
}

// The edge as stored (a first node, the codes of its inner points, a last
// node), checked as a read of its points checks it; with frameOnly an edge
// with a stored frame is taken as far as its frame.
bool CDataCellBcm::storedEdge(uint32_t edge, uint32_t* flags, bool frameOnly, VxStoredEdge* out) const {
  if (!edge || edge >= m_edgeCount) return false;
  const unsigned char* rec = m_edges.at(edge);
  const uint32_t a = get(rec, 3), b = get(rec + 3, 3);
  uint32_t start = a & 0xFFFFF;
  if (a & EDGE_HEIGHTS) {
    if ((uint64_t(start) + 2) * 2 > m_heights.bytes()) return false;
    start = get(m_heights.p + uint64_t(start) * 2, 3);
  }
  if (flags && (a & EDGE_HEIGHTS)) *flags |= kBlockHeightsFlag;
  *out = VxStoredEdge{};
  const bool inner = a & EDGE_POINTS, hasFrame = inner && (a & EDGE_FRAME);
  const unsigned char* end = m_coords.p + m_coords.count;
  // An edge of its two nodes alone has no codes: they start at their end.
  const unsigned char* p = !inner ? end : b <= m_coords.count ? m_coords.p + b : nullptr;
  if (inner && !p) return false;
  if (hasFrame) {
    const bool sixteen = a & EDGE_FRAME16;
    const uint32_t size = sixteen ? 8 : 12;
    if (uint32_t(end - p) < size) return false;
    out->frame = storedFrame(p, sixteen);
    out->framed = true;
    p += size;
    if (frameOnly) return true;
  }
  uint32_t n = 2, endNode = b;
  if (inner) {
    if (end - p < 4) return false;
    endNode = get(p, 3);
    p += 3;
    const uint32_t used = RestorePointsNumber(p, uint64_t(end - p), &n);
    if (!used) return false;
    p += used;
    n += 2;
  }
  // An edge longer than the cell's own maximum is refused: the point buffer
  // is sized for that maximum.
  if (n > m_pointCap || !node(start, &out->x, &out->y) || !node(endNode, &out->lastX, &out->lastY)) return false;
  const VX_CELL_METRIC_INFO& m = m_head.metric;
  out->form = VxStoredEdge::kDeltas;
  out->lastApart = true;
  out->count = n;
  out->p = p;
  out->end = end;
  out->shift = m.shift & 31;
  out->ox = m.originX;
  out->oy = m.originY;
  return true;
}

int CDataCellBcm::GetEdgeByIndex(uint32_t edge, cFrame* frame, uint32_t* count, tagPOINT** points,
                                 uint32_t* flags) {
  VxStoredEdge e;
  if (!storedEdge(edge, flags, !count, &e)) return 0;
  if (frame && e.framed) *frame = e.frame;
  if (!count && e.framed) return 1;
  tagPOINT* out = reinterpret_cast<tagPOINT*>(m_pointBuf.getAll(nullptr));
  if (!VxPointCode::ReadAll(e, out)) return 0;
  if (frame && !e.framed) {
    *frame = kEmptyFrame;
    for (uint32_t i = 0; i < e.count; ++i) Widen(frame, out[i]);
  }
  if (count) *count = e.count;
  if (points) *points = out;
  return 1;
}

const int16_t* CDataCellBcm::GetZCoords(uint32_t edge) {
  if (!edge || edge >= m_edgeCount) return nullptr;
  const unsigned char* rec = m_edges.at(edge);
  const uint32_t a = get(rec, 3), b = get(rec + 3, 3);
  uint32_t n = 0;
  if (!(a & EDGE_HEIGHTS) || !edgePoints(a, b, &n)) return nullptr;
  const uint64_t at = uint64_t(a & 0xFFFFF) * 2;
  if (at + 4 + 2 * uint64_t(n) > m_heights.bytes()) return nullptr;
  return reinterpret_cast<const int16_t*>(m_heights.p + at + 4);
}

const unsigned char* CDataCellBcm::attrRecord(uint32_t obj, uint32_t* size) const {
  ObjectRec o;
  if (!objectRec(obj, &o) || uint64_t(o.attr) + 3 > m_attrs.count) return nullptr;
  *size = m_attrs.count - o.attr;
  return m_attrs.p + o.attr;
}

// A type-4 text: character codes through the character table, ended by 0xFF,
// appended to the shared buffer; what does not fit is dropped.
bool CDataCellBcm::decodeText(uint32_t offset, VX_ATTRIBUTE* out) {
  out->value.type = VX_ATTR_TEXT;
  if (offset >= m_texts.count) return false;
  const uint32_t cap = m_textBuf.getCount();
  if (!cap) return true;
  vxchar* buf = reinterpret_cast<vxchar*>(m_textBuf.getAll(nullptr));
  if (m_textUsed >= cap) {
    out->value.v.s = buf + cap - 1;
    return true;
  }
  vxchar* w = buf + m_textUsed;
  const uint32_t room = cap - m_textUsed;
  uint32_t n = 0;
  for (const unsigned char* p = m_texts.p + offset, *end = m_texts.p + m_texts.count;
       p < end && *p != 0xFF && n + 1 < room; ++p) {
    if (*p >= m_chars.count) return false;
    w[n++] = vxchar(get(m_chars.at(*p), 2));
  }
  w[n] = 0;
  m_textUsed += n + 1;
  out->value.v.s = w;
  return true;
}

bool CDataCellBcm::appendCounted(const unsigned char* units, uint32_t n, VX_ATTRIBUTE* out) {
  out->value.type = VX_ATTR_COUNTED;
  const uint32_t cap = m_textBuf.getCount();
  if (!cap) return true;
  if (uint64_t(m_textUsed) + n + 1 > cap) return false;
  vxchar* w = reinterpret_cast<vxchar*>(m_textBuf.getAll(nullptr)) + m_textUsed;
  w[0] = vxchar(n);
  for (uint32_t i = 0; i < n; ++i) w[1 + i] = vxchar(get(units + 2 * i, 2));
  m_textUsed += n + 1;
  out->value.v.s = w;
  return true;
}

int CDataCellBcm::GetAttributes(uint32_t obj, uint16_t* code, uint16_t* count, cMemStruct* attrs) {
  if (count) *count = 0;
  uint32_t left = 0;
  const unsigned char* p = attrRecord(obj, &left);
  if (!p) return 0;
  const uint32_t n = p[2];
  if (code) *code = uint16_t(get(p, 2));
  if (count) *count = uint16_t(n);
  if (!attrs) return 1;
  attrs->erase();
  m_textUsed = 0;
  CellBytes in(p + 3, left - 3);
  for (uint32_t i = 0; i < n; ++i) {
    VX_ATTRIBUTE a;
    std::memset(&a, 0, sizeof a);
    AttrItem item;
    if (!nextAttr(in, &item)) return 0;
    a.code = uint16_t(item.code);
    a.value.type = VX_ATTR_INT;
    switch (item.type) {
      case 2:
        a.value.type = VX_ATTR_RAW4;
        a.value.v.l = vxlong(get(item.v, 4));
        break;
      case 3:
        a.value.type = VX_ATTR_REAL;
        std::memcpy(&a.value.v.d, item.v, 8);
        break;
      case 4:
        if (!decodeText(get(item.v, 3), &a)) return 0;
        break;
      case 6:
        if (!appendCounted(item.v + 2, get(item.v, 2), &a)) return 0;
        break;
      default: intValue(item, &a.value.v.l); break;
    }
    if (!attrs->addOne(nullptr, &a)) return 0;
  }
  return 1;
}

int CDataCellBcm::GetIntAttrVal(uint32_t obj, uint16_t code, int* value) const {
  uint32_t left = 0;
  const unsigned char* p = attrRecord(obj, &left);
  if (!p) return 0;
  CellBytes in(p + 3, left - 3);
  AttrItem item;
  for (uint32_t i = 0, n = p[2]; i < n && nextAttr(in, &item); ++i) {
    if (item.code != code) continue;
    vxlong v = 0;
    if (!intValue(item, &v)) return 0;
    if (value) *value = int(v);
    return 1;
  }
  return 0;
}

uint32_t CDataCellBcm::GetObjsNumbWithAttr(uint16_t code) const {
  uint32_t found = 0;
  for (uint32_t obj = 1; obj < m_objectCount; ++obj) {
    uint32_t left = 0;
    const unsigned char* p = attrRecord(obj, &left);
    if (!p) continue;
    CellBytes in(p + 3, left - 3);
    AttrItem item;
    for (uint32_t i = 0, n = p[2]; i < n && nextAttr(in, &item); ++i) {
      if (item.code == code) {
        ++found;
        break;
      }
    }
  }
  return found;
}

uint32_t CDataCellBcm::GetScaleBcmAttrVal(uint32_t obj) const {
  int v = 0;
  return GetIntAttrVal(obj, VX_ATTR_SCALE_MAX, &v) ? uint32_t(v) : NONE;
}

const unsigned char* CDataCellBcm::triangleBlock(uint32_t obj, uint32_t* avail) const {
  ObjectRec o;
  if (!(m_head.metric.flags & 2) || !objectRec(obj, &o) || !(o.byte0 & KIND_AREA)) return nullptr;
  const uint64_t unit = uint64_t(entriesStart(o)) + o.parts;
  if (unit >= m_parts.count) return nullptr;
  const unsigned char* p = m_parts.p + unit * 3;
  if (p[0] != 0xFF) return nullptr;
  *avail = uint32_t(m_parts.bytes() - unit * 3);
  return p;
}

uint32_t CDataCellBcm::GetTrianglesNumber(uint32_t obj) {
  uint32_t avail = 0;
  const unsigned char* p = triangleBlock(obj, &avail);
  return p ? get(p + 1, 2) : 0;
}

int CDataCellBcm::GetTrianglesIndexes(uint32_t obj, uint16_t* out) {
  uint32_t avail = 0;
  const unsigned char* p = triangleBlock(obj, &avail);
  if (!p || !out) return 0;
  const uint32_t total = 3 * get(p + 1, 2);
  if (!total) return 1;
  CellBytes in(p + 3, avail - 3);
  uint32_t prev = in.u16();
  out[0] = uint16_t(prev);
  for (uint32_t i = 1; i < total && in.ok(); ++i) {
    const uint32_t b = in.u8();
    if (b & 1) {
      prev += uint32_t(int8_t(uint8_t(b)) >> 1);
    } else {
      in.skip(1);
      prev = get(in.here() - 2, 2) >> 1;
    }
    out[i] = uint16_t(prev);
  }
  return in.ok() ? 1 : 0;
}

// The scale limits 132 and 133, looked for in the first attribute and,
// after a limit that passed, the second.
int CDataCellBcm::IsCurrInScaleRange(uint32_t obj) const {
  if (m_enumScale == NONE) return 1;
  uint32_t left = 0;
  const unsigned char* p = attrRecord(obj, &left);
  if (!p) return 1;
  CellBytes in(p + 3, left - 3);
  const uint32_t n = std::min<uint32_t>(p[2], 2);
  for (uint32_t i = 0; i < n; ++i) {
    const uint32_t code = in.u16(), type = in.u8();
    const unsigned char* v = in.here();
    const uint32_t size = valueSize(type, v, in.left());
    if (!in.ok() || (code != VX_ATTR_SCALE_MIN && code != VX_ATTR_SCALE_MAX)) return 1;
    if (size && in.left() < size) return 1;
    bool known = true;
    uint32_t limit = 0;
    if (type == 1) limit = get(v, 4);
    else if (type == 12) limit = uint32_t(int32_t(int16_t(get(v, 2))));
    else if (type == 14) limit = v[0];
    else known = false;
    if (code == VX_ATTR_SCALE_MIN && m_enumScale <= limit) return 0;
    if (code == VX_ATTR_SCALE_MAX && known && m_enumScale > limit) return 0;
    if (!size || !in.skip(size)) return 1;
  }
  return 1;
}

int CDataCellBcm::IsCurrObjInSetFrame(uint32_t obj, bool* beyond) {
  bool unused = false;
  if (!beyond) beyond = &unused;
  *beyond = false;
  ObjectRec o;
  if (!objectRec(obj, &o)) return 0;
  const cFrame& F = m_enumFrame;
  const uint32_t kind = o.byte0 & 0xF;
  if (kind == KIND_POINT) {
    int32_t x, y;
    if (!node(o.index, &x, &y)) return 0;
    const tagPOINT p = cellPoint(x, y);
    return F.x1 < p.x && p.x < F.x2 && F.y1 < p.y && p.y < F.y2;
  }
  cFrame O;
  if (!isShape(kind) || !objectFrame(obj, o, &O)) return 0;
  if (O.x1 <= F.x2 && O.y1 <= F.y2 && F.x1 <= O.x2 && F.y1 <= O.y2) return 1;
  *beyond = F.x2 < O.x1;
  return 0;
}

uint32_t CDataCellBcm::stripOf(int32_t y, uint32_t strips) const {
  const cFrame& c = m_head.metric.frame;
  if (c.y2 <= c.y1) return 0;
  const double v = double(strips) * (double(y) - double(c.y1)) / (double(c.y2) - double(c.y1));
  if (!(v >= 0)) return 0;
  return v >= strips ? strips - 1 : uint32_t(v);
}

void CDataCellBcm::SetEnumScale(uint32_t scale) {
  m_enumScale = scale;
  m_scalePos = NONE;
}

uint32_t CDataCellBcm::nextNonEmpty(uint32_t k) const {
  while (k < m_strips.count && m_strips.first(k) == NONE) ++k;
  return k;
}

// The run of strip k: its objects from first_k to the next non-empty
// strip's first, past those that end below the frame (pos is the position
// before the first); false for a run the walk does not enter.
bool CDataCellBcm::runOf(uint32_t k, int64_t* pos, int64_t* end) const {
  const int64_t count = m_router ? m_order.count : m_objectCount;
  const uint32_t next = nextNonEmpty(k + 1);
  *pos = int64_t(m_strips.first(k)) - 1;
  *end = next < m_strips.count ? int64_t(m_strips.first(next)) : count;
  if (k < m_firstStrip) *pos += m_strips.counts(k, m_firstStrip - 1);
  return *pos >= -1 && *pos < count && *end <= count;
}

bool CDataCellBcm::openRun(uint32_t k) {
  int64_t pos = 0, end = 0;
  m_curStrip = k;
  if (!runOf(k, &pos, &end)) return false;
  m_pos = pos;
  m_end = end;
  return true;
}

void CDataCellBcm::SetEnumFrame(const cFrame* frame) {
  const VX_CELL_METRIC_INFO& m = m_head.metric;
  m_gridWalk = 0;
  m_runsDone = true;
  m_walkAll = false;
  m_nothing = !m_loaded;
  m_leastSize = -1;
  if (!m_loaded) return;
  if (m_enumScale != NONE && (m_enumScale > m.maxShownScale || m_enumScale < m.minShownScale)) {
    m_curStrip = 0xFFFFFFFE;
    m_pos = m_curObj = 0x7FFFFFFE;
    m_end = m_lastStrip = 0;
    m_nothing = true;
    return;
  }
  if (frame) m_enumFrame = *frame;
  m_pos = -1;
  m_curObj = m_curStrip = NONE;
  m_lastStrip = 0;
  m_end = m_objectCount;
  const uint32_t S = m_strips.count;
  if (!S || (!m_router && S != m.strips) || (m_router && !m_order.count)) {
    // Without its strip index the standard layout walks every object; the
    // router layout has no object order without it.
    m_walkAll = !m_router;
    m_runsDone = m_router;
    m_nothing = m_router;
    return;
  }
  m_lastStrip = stripOf(m_enumFrame.y2, S);
  m_firstStrip = stripOf(m_enumFrame.y1, S);
  for (uint32_t k = nextNonEmpty(0); k < S && k <= m_lastStrip; k = nextNonEmpty(k + 1)) {
    if (openRun(k)) {
      m_runsDone = false;
      return;
    }
  }
}

uint32_t CDataCellBcm::objectAt(int64_t pos) const {
  if (!m_router) return pos < m_objectCount ? uint32_t(pos) : NONE;
  const unsigned char* p = m_order.at(uint64_t(pos));
  const uint32_t obj = p ? get(p, 3) : NONE;
  return obj < m_objectCount ? obj : NONE;
}

uint32_t CDataCellBcm::nextFromList() {
  for (;;) {
    m_scalePos = m_scalePos == NONE ? 0 : m_scalePos + 1;
    if (m_scalePos >= m_scaleList.count) {
      m_scalePos = m_scaleList.count;
      return NONE;
    }
    const uint32_t obj = get(m_scaleList.at(m_scalePos), 3);
    bool beyond = false;
    if (obj < m_objectCount && !BelowLeastSize(obj, m_objectCount) && IsCurrInScaleRange(obj) &&
        IsCurrObjInSetFrame(obj, &beyond))
      return m_curObj = obj;
  }
}

uint32_t CDataCellBcm::nextFromRuns() {
  if (m_runsDone) return NONE;
  for (;;) {
    while (++m_pos < m_end) {
      const uint32_t obj = objectAt(m_pos);
      if (obj == NONE) continue;
      bool beyond = false;
      if (!m_router) {
        if (!BelowLeastSize(obj, m_objectCount) && IsCurrInScaleRange(obj) && IsCurrObjInSetFrame(obj, &beyond))
          return m_curObj = obj;
        continue;
      }
      if (IsCurrObjInSetFrame(obj, &beyond)) {
        if (!BelowLeastSize(obj, m_objectCount) && IsCurrInScaleRange(obj)) return m_curObj = obj;
        continue;
      }
      // The objects lying wholly in this strip are sorted by x1: once one
      // starts right of the frame, so do the rest of them.
      const int64_t last = int64_t(m_strips.first(m_curStrip)) + m_strips.counts(m_curStrip, m_curStrip) - 1;
      if (beyond && last > m_pos) m_pos = last;
    }
    if (m_walkAll) break;
    const uint32_t k = nextNonEmpty(m_curStrip + 1);
    if (k >= m_strips.count || k > m_lastStrip || !openRun(k)) break;
  }
  m_runsDone = true;
  return NONE;
}

uint32_t CDataCellBcm::GetNextObject() {
  if (m_nothing) return NONE;
  const uint32_t threshold = m_head.metric.scaleListThreshold;
  if (threshold != NONE && m_enumScale != NONE && m_enumScale > threshold) return nextFromList();
  return nextFromRuns();
}

// Whether this frame's walk goes through the grid: only a walk of the
// standard layout by strips (the router layout has an order of its own, the
// scale list its own order) over a part of the cell.
bool CDataCellBcm::gridQuery() {
  const uint32_t threshold = m_head.metric.scaleListThreshold;
  const bool byList = threshold != NONE && m_enumScale != NONE && m_enumScale > threshold;
  if (m_nothing || m_router || byList || m_runsDone) return false;
  if (!runSpans() ||
      !m_grid.BuildOnce(m_head.metric.frame, m_objectCount, &VxObjectGrid::CellObjectBox,
                        static_cast<VxDataCell*>(this), GetGeneration()) ||
      m_grid.CoversAll(m_enumFrame))
    return false;
  m_grid.Query(m_enumFrame);
  return true;
}

// The position spans the strip walk would walk from here: the open run, then
// the runs of the next non-empty strips up to the last strip, until one it
// does not enter. False when they overlap or go back (a damaged strip index,
// whose walk may give an object twice) or are too many: the grid walk,
// which gives each object once and ascending, then cannot answer alike.
bool CDataCellBcm::runSpans() {
  m_spanCount = m_span = 0;
  int64_t pos = m_pos, end = m_end, last = -1;
  uint32_t k = m_curStrip;
  for (;;) {
    if (pos + 1 < end) {
      if (pos + 1 < last || m_spanCount == kMostSpans) return false;
      m_spans[m_spanCount++] = {pos + 1, end};
      last = end;
    }
    if (m_walkAll) return true;
    k = nextNonEmpty(k + 1);
    if (k >= m_strips.count || k > m_lastStrip || !runOf(k, &pos, &end)) return true;
  }
}

uint32_t CDataCellBcm::GetNextObjectInFrame() {
  if (m_gridWalk == 0) m_gridWalk = gridQuery() ? 1 : 2;
  if (m_gridWalk == 2) return GetNextObject();
  for (;;) {
    const uint32_t obj = m_grid.Next();
    while (m_span < m_spanCount && obj >= m_spans[m_span].end) ++m_span;
    if (obj == VxObjectGrid::kEnd || m_span == m_spanCount) {
      m_runsDone = true;
      return NONE;
    }
    if (obj < m_spans[m_span].from) continue;
    bool beyond = false;
    if (!BelowLeastSize(obj, m_objectCount) && IsCurrInScaleRange(obj) && IsCurrObjInSetFrame(obj, &beyond))
      return m_curObj = obj;
  }
}
