// Queries of a loaded classic cell: object summaries, edges path by path,
// single edges, attributes, heights, edge size classes, the attribute index
// and the frame-and-scale enumeration. Every index is checked; a query of
// something that does not exist answers 0 (or null, or 0xFFFFFFFF).
#include <algorithm>
#include <cstring>

#include "foundation/diagnostics/trace.h"
#include "mapdata/cells/cell_bytes.h"
#include "mapdata/cells/classic_cell.h"
#include "mapdata/cells/point_code.h"

namespace {

// The kind sits in the low four bits of an object's kind word and decides what the index above it
// refers to. KIND_POINT indexes a node, the two EDGE kinds index an edge directly, LINE0 and the
// two REFS kinds index a line record, and KIND_FACE indexes a face record whose paths are in turn
// edges or line records.
enum : uint32_t { KIND_LINE0 = 0, KIND_POINT = 1, KIND_EDGE_LINE = 2, KIND_REFS_LINE = 4, KIND_FACE = 8,
                  KIND_EDGE_AREA = 10, KIND_REFS_AREA = 12 };

using VxPointCode::kEmptyFrame;
using VxPointCode::Widen;

// For the word 0x512 the kind is 2 (KIND_EDGE_LINE) and the index is 5. Bit 0x10 belongs to
// neither: nextEdge reads it as "walk this edge reversed".
uint32_t kindOf(uint32_t k) { return k & 0xF; }
// Index 0 means that the object refers to nothing, so callers test for it before using the number.
uint32_t indexOf(uint32_t k) { return k >> 8; }

}  // namespace

// Caches the raw addresses and row counts of the object, edge and frame tables. It has to run
// again whenever one of these tables gets other storage, as in Move. A table without data gets a
// row count of 0, so that an index check against it fails instead of reaching a null pointer.
void CDataCell::fixTables() {
  m_objectTable = reinterpret_cast<const Object*>(m_objects.getAll(&m_objectRows));
  m_edgeTable = reinterpret_cast<const Edge*>(m_edges.getAll(&m_edgeRows));
  // The choice depends on m_sixteen, which must therefore be set before this call.
  m_frameTable = (m_sixteen ? m_frames16 : m_frames).getAll(&m_frameRows);
  if (!m_objectTable) m_objectRows = 0;
  if (!m_edgeTable) m_edgeRows = 0;
  if (!m_frameTable) m_frameRows = 0;
}

// Where an edge's points are: for an edge with heights the location word is
// kept in the height blob in front of its heights.
uint32_t CDataCell::edgeLocation(const Edge& e) const {
  // Only the low 28 bits are a location: bit 31 marks heights and bits 28 to 30 hold the size
  // class written by InitObjEdgesSizes. With the word 0x80000010 the location is read from byte 16
  // of the height blob and the heights start at byte 20.
  if (!(e.word & 0x80000000u)) return e.word & 0x0FFFFFFF;
  const uint32_t at = e.word & 0x0FFFFFFF;
  // The failure value is larger than a store can hold, so the range checks of the callers reject
  // it. They add the point count in 64 bits, where the sum cannot wrap back into range.
  if (uint64_t(at) + 4 > m_heights.getCount()) return 0xFFFFFFFF;
  return CellBytes::get(m_heights.getByIndex(at, nullptr), 4) & 0x0FFFFFFF;
}

// Tests the record alone. Whether the node, edge, line or face it names exists is found out only
// when that is read.
int CDataCell::IsObjectValid(uint32_t obj) {
  const Object* o = object(obj);
  return o && indexOf(o->kind) != 0;
}

// Nodes count from 1, so node 1 is row 0 of the point store. The check is against m_nodes and not
// against the store, so m_nodes must not exceed the rows of whichever store is in use.
int CDataCell::GetPoint(uint32_t node, tagPOINT* out) const {
  if (!node || node > m_nodes || !out) return 0;
  if (m_sixteen) {
    const uint16_t* p = reinterpret_cast<const uint16_t*>(m_points16.getByIndex(node - 1, nullptr));
    // 16-bit coordinates are offsets from the corner m_shifted.x1, m_shifted.y1: a stored 5 with a
    // corner at 1000 gives 1005.
    out->x = p[0] + m_shifted.x1;
    out->y = p[1] + m_shifted.y1;
  } else {
    std::memcpy(out, m_points.getByIndex(node - 1, nullptr), sizeof(tagPOINT));
  }
  return 1;
}

// Points are delivered in m_pointBuf, which the next edge request overwrites, so a caller that
// needs two edges at once must copy the first. Unlike GetEdgeByRef, this assigns *flags and does
// not add to it.
int CDataCell::GetEdgeByIndex(uint32_t edge, cFrame* frame, uint32_t* count, tagPOINT** points, uint32_t* flags) {
  const Edge* e = edgeRec(edge);
  if (!e) return 0;
  // A request for the frame alone goes through edgeFrame and leaves the point buffer, and so the
  // points of an earlier request, untouched.
  if (frame && !count && !points) {
    if (!edgeFrame(*e, frame)) return 0;
    if (flags) *flags = e->word & VX_EDGE_HEIGHTS;
    return 1;
  }
  // An edge without points is legal: it needs no buffer, and the caller gets a count of 0 and a
  // null pointer.
  const uint32_t n = e->count, at = edgeLocation(*e);
  tagPOINT* out = n ? pointRoom(n) : nullptr;
  if (n && !out) return 0;
  if (m_packedPoints) {
    unsigned bytes = 0;
    const unsigned char* all = m_packed.getAll(&bytes);
    // For packed points only the start can be checked beforehand, because the length in bytes is
    // known only after decoding. Unpack therefore also gets the end of the blob.
    if (at >= bytes && n) return 0;
    if (n && !VxPointCode::Unpack(all + at, all + bytes, n, m_info.shift, m_info.originX, m_info.originY, out))
      return 0;
  } else if (m_sixteen) {
    if (uint64_t(at) + n > m_points16.getCount()) return 0;
    const uint16_t* p = reinterpret_cast<const uint16_t*>(m_points16.getByIndex(at, nullptr));
    // Each point is two 16-bit values, so point i starts at element 2 * i.
    for (uint32_t i = 0; i < n; ++i) out[i] = tagPOINT{p[2 * i] + m_shifted.x1, p[2 * i + 1] + m_shifted.y1};
  } else {
    if (uint64_t(at) + n > m_points.getCount()) return 0;
    if (n) std::memcpy(out, m_points.getByIndex(at, nullptr), n * sizeof(tagPOINT));
  }
  if (frame) {
    // Frame number 0xFFFF means that no frame is stored, and it is gathered from the points just
    // read. With no points it stays kEmptyFrame.
    if (e->frame == 0xFFFF) {
      *frame = kEmptyFrame;
      for (uint32_t i = 0; i < n; ++i) Widen(frame, out[i]);
    } else {
      storedFrame(e->frame, frame);
    }
  }
  if (flags) *flags = e->word & VX_EDGE_HEIGHTS;
  if (count) *count = n;
  if (points) *points = out;
  return 1;
}

// The counterpart of GetEdgeByIndex that copies nothing: *out describes where the points lie in
// the cell's own tables and in which form, and the caller decodes them while reading. The pointers
// hold only as long as those tables keep their storage. m_pointBuf is not involved.
bool CDataCell::storedEdge(uint32_t index, uint32_t* flags, VxStoredEdge* out) const {
  const Edge* e = edgeRec(index);
  if (!e) return false;
  const uint32_t n = e->count, at = edgeLocation(*e);
  *out = VxStoredEdge{};
  out->count = n;
  if (m_packedPoints) {
    unsigned bytes = 0;
    const unsigned char* all = m_packed.getAll(&bytes);
    if (at >= bytes && n) return false;
    // Masking keeps the shift count below 32, the range in which shifting a 32-bit value is
    // defined.
    if (n && !VxPointCode::OpenDeltas(all + at, all + bytes, n, m_info.shift & 31, m_info.originX, m_info.originY,
                                      out))
      return false;
  } else if (m_sixteen) {
    if (uint64_t(at) + n > m_points16.getCount()) return false;
    out->form = VxStoredEdge::kPoints16;
    out->p = n ? m_points16.getByIndex(at, nullptr) : nullptr;
    // The points stay as stored here, so the reader has to add x and y to each of them.
    out->x = m_shifted.x1;
    out->y = m_shifted.y1;
  } else {
    if (uint64_t(at) + n > m_points.getCount()) return false;
    out->p = n ? m_points.getByIndex(at, nullptr) : nullptr;
  }
  // Without a stored frame none is computed, as that would mean reading the points. The caller
  // must look at framed before using frame.
  if (e->frame != 0xFFFF) {
    storedFrame(e->frame, &out->frame);
    out->framed = true;
  }
  if (flags) *flags = e->word & VX_EDGE_HEIGHTS;
  return true;
}

// The point buffer only grows: an edge request takes room from it without
// emptying and refilling it.
tagPOINT* CDataCell::pointRoom(uint32_t n) {
  // The same room is handed out again for the next edge, so its content and address are good for
  // one request only.
  const unsigned have = m_pointBuf.getCount();
  if (n > have && !m_pointBuf.add(n - have, nullptr, nullptr)) return nullptr;
  return reinterpret_cast<tagPOINT*>(m_pointBuf.getAll(nullptr));
}

// Writes the stored frame numbered index in full coordinates. A 16-bit frame is four values in 8
// bytes, so frame 3 starts at byte 24, while other frames are copied as whole cFrame rows. Callers
// sort out 0xFFFF first, since it stands for "no frame" and not for a row.
void CDataCell::storedFrame(uint16_t index, cFrame* out) const {
  const cMemStruct& table = m_sixteen ? m_frames16 : m_frames;
  const unsigned char* at = index < m_frameRows ? m_frameTable + size_t(index) * (m_sixteen ? 8 : sizeof(cFrame))
                                                : table.getByIndex(index, nullptr);
  if (m_sixteen) {
    // Both corners are offsets from the same origin: elements 0 and 2 take the x shift, 1 and 3
    // the y shift.
    const uint16_t* f = reinterpret_cast<const uint16_t*>(at);
    *out = cFrame(f[0] + m_shifted.x1, f[1] + m_shifted.y1, f[2] + m_shifted.x1, f[3] + m_shifted.y1);
  } else {
    std::memcpy(out, at, sizeof(cFrame));
  }
}

// An edge's frame without its points: most queries (every object the frame
// enumeration passes) want only that, so nothing goes through the point
// buffer. The points' store is checked as a full read checks it.
bool CDataCell::edgeFrame(const Edge& e, cFrame* out) const {
  const uint32_t n = e.count, at = edgeLocation(e);
  const uint64_t end = uint64_t(at) + n;
  // For packed points the test covers the start alone and is skipped for an empty edge. The other
  // two stores have one row per point, so there the end is tested.
  if (m_packedPoints ? n && at >= m_packed.getCount() : end > (m_sixteen ? m_points16 : m_points).getCount())
    return false;
  if (e.frame == 0xFFFF) return pointsFrame(at, n, out);
  storedFrame(e.frame, out);
  return true;
}

// The frame of n stored points from location at (checked by the caller).
bool CDataCell::pointsFrame(uint32_t at, uint32_t n, cFrame* out) const {
  *out = kEmptyFrame;
  // An edge without points succeeds with the empty frame, as it does in GetEdgeByIndex.
  if (!n) return true;
  if (m_packedPoints) {
    const unsigned char* p = m_packed.getByIndex(at, nullptr);
    const unsigned char* last = m_packed.getAll(nullptr) + m_packed.getCount();
    // Decodes as Unpack does but needs no room for the points, since they go only into the frame.
    return VxPointCode::UnpackFrame(p, last, n, m_info.shift, m_info.originX, m_info.originY, out);
  }
  if (m_sixteen) {
    const uint16_t* p = reinterpret_cast<const uint16_t*>(m_points16.getByIndex(at, nullptr));
    for (uint32_t i = 0; i < n; ++i) Widen(out, tagPOINT{p[2 * i] + m_shifted.x1, p[2 * i + 1] + m_shifted.y1});
    return true;
  }
  const tagPOINT* p = reinterpret_cast<const tagPOINT*>(m_points.getByIndex(at, nullptr));
  for (uint32_t i = 0; i < n; ++i) Widen(out, p[i]);
  return true;
}

// Line record 0 is not a real one, so 0 counts as "no line". The frame is read from the record and
// the line's edges are not visited.
bool CDataCell::lineFrame(uint32_t line, cFrame* out) {
  if (!line || line >= m_lines.getCount()) return false;
  *out = reinterpret_cast<const Line*>(m_lines.getByIndex(line, nullptr))->frame;
  return true;
}

// The frame of one path of an object: an edge's frame or a line's stored one.
bool CDataCell::pathFrame(const Object& o, uint32_t path, cFrame* out) {
  // Path is looked at for faces only. For the other kinds a caller that must refuse paths above 0
  // has to do so itself, as StartEdgesEnumeration does.
  const uint32_t kind = kindOf(o.kind), index = indexOf(o.kind);
  if (kind == KIND_EDGE_LINE || kind == KIND_EDGE_AREA) {
    const Edge* e = edgeRec(index);
    return e && edgeFrame(*e, out);
  }
  if (kind == KIND_LINE0 || kind == KIND_REFS_LINE || kind == KIND_REFS_AREA) return lineFrame(index, out);
  if (kind != KIND_FACE || !index || index >= m_faces.getCount()) return false;
  // A face word packs the number of paths in its low 12 bits and the first reference above them:
  // 0x5003 means three paths, at references 5, 6 and 7.
  const uint32_t face = CellBytes::get(m_faces.getByIndex(index, nullptr), 4);
  if (path >= (face & 0xFFF) || (face >> 12) + path >= m_refs.getCount()) return false;
  const uint32_t ref = CellBytes::get(m_refs.getByIndex((face >> 12) + path, nullptr), 4);
  // Bit 2 of a path's reference tells whether the number in its upper 24 bits is an edge or a line
  // record. Asking for the frame alone keeps the point buffer untouched.
  return (ref & 2) ? GetEdgeByIndex(ref >> 8, out, nullptr, nullptr, nullptr) != 0 : lineFrame(ref >> 8, out);
}

// The object when it has a place (a point, or paths with frames), with its
// number of paths; null otherwise.
const CDataCell::Object* CDataCell::placed(uint32_t obj, uint32_t* paths) const {
  const Object* o = object(obj);
  // The two highest values of the word mark an object without a place, so they are refused
  // although the kind may look usable.
  if (!o || !indexOf(o->kind) || o->word == 0xFFFFFFFE || o->word == 0xFFFFFFFF) return nullptr;
  *paths = 1;
  switch (kindOf(o->kind)) {
    case KIND_POINT:
    case KIND_LINE0:
    case KIND_REFS_LINE:
    case KIND_EDGE_LINE:
    case KIND_EDGE_AREA:
    case KIND_REFS_AREA:
      return o;
    case KIND_FACE:
      // A face has as many paths as its record says, which may be 0. It still passes here and is
      // refused later, when pathFrame is asked for path 0.
      if (indexOf(o->kind) >= m_faces.getCount()) return nullptr;
      *paths = CellBytes::get(m_faces.getByIndex(indexOf(o->kind), nullptr), 4) & 0xFFF;
      return o;
    default:
      return nullptr;
  }
}

// Sums up an object by its path 0, which for a face is the first of its paths. *frame points to
// m_scratch, which the next call overwrites, and it holds this object's frame only when the result
// is a line or an area.
VX_OBJECT_LOCATION CDataCell::GetObjMetricInfo(uint32_t obj, uint32_t* paths, tagPOINT* point, cFrame** frame,
                                               int* has3d) {
  if (has3d) *has3d = 0;
  uint32_t n = 0;
  const Object* o = placed(obj, &n);
  if (!o) return VX_LOCATION_NONE;
  const uint32_t kind = kindOf(o->kind);
  if (frame) *frame = &m_scratch;
  if (kind == KIND_POINT) {
    // GetPoint refuses a null target, so a spare point is passed when the caller wants none. The
    // node is thus checked in either case.
    if (!GetPoint(indexOf(o->kind), point ? point : &m_scratchPoint)) return VX_LOCATION_NONE;
    if (paths) *paths = 1;
    return VX_LOCATION_POINT;
  }
  if (!pathFrame(*o, 0, &m_scratch)) return VX_LOCATION_NONE;
  if (paths) *paths = n;
  // Each end is halved before adding, since the sum of two large coordinates could overflow. The
  // price is one unit when both are odd: 3 and 5 give 1 + 2 = 3.
  if (point) *point = tagPOINT{(m_scratch.x1 >> 1) + (m_scratch.x2 >> 1), (m_scratch.y1 >> 1) + (m_scratch.y2 >> 1)};
  const bool line = kind == KIND_LINE0 || kind == KIND_REFS_LINE || kind == KIND_EDGE_LINE;
  // Bit 31 of the object word is the 3D mark. The other bits are the offset of the attribute
  // record, which is why attrRecord masks this one off.
  if (has3d && (line || kind == KIND_EDGE_AREA)) *has3d = (o->word >> 31) & 1;
  return line ? VX_LOCATION_LINE : VX_LOCATION_AREA;
}

// Only the frames (a point object's: its point), object after object.
void CDataCell::GetObjFrames(const uint32_t* objects, uint32_t count, cFrame* frames, uint8_t* boxed) {
  // Results are stored under the object's number and not under its place in the list: for the list
  // {7, 2} entries 7 and 2 are written. Both arrays must reach up to the highest number listed.
  // frames[i] may be read only where boxed[i] is nonzero.
  for (uint32_t k = 0; k < count; ++k) {
    const uint32_t i = objects[k];
    uint32_t paths = 0;
    const Object* o = placed(i, &paths);
    boxed[i] = o && placedFrame(*o, &frames[i]);
  }
}

bool CDataCell::placedFrame(const Object& o, cFrame* out) {
  // A point object becomes a frame of no width or height, so that callers can treat it like the
  // others.
  if (kindOf(o.kind) != KIND_POINT) return pathFrame(o, 0, out);
  tagPOINT p{0, 0};
  if (!GetPoint(indexOf(o.kind), &p)) return false;
  *out = cFrame(p.x, p.y, p.x, p.y);
  return true;
}

// Checks that the path exists and sets *state to 0, the start value that GetNextEdge counts up
// from. For an object that is a single edge *frame is left alone; such a caller gets the frame
// from GetNextEdge.
int CDataCell::StartEdgesEnumeration(uint32_t obj, uint32_t path, cFrame* frame, uint32_t* state) {
  const Object* o = object(obj);
  if (!o || !indexOf(o->kind)) return 0;
  switch (kindOf(o->kind)) {
    case KIND_EDGE_LINE:
    case KIND_EDGE_AREA:
      if (path) return 0;
      break;
    case KIND_LINE0:
    case KIND_REFS_LINE:
    case KIND_REFS_AREA: {
      // Read into a local first, so that the path is checked even without a frame pointer and the
      // caller's frame stays unchanged on failure.
      cFrame f;
      if (path || !lineFrame(indexOf(o->kind), &f)) return 0;
      if (frame) *frame = f;
      break;
    }
    case KIND_FACE: {
      cFrame f;
      if (!pathFrame(*o, path, &f)) return 0;
      if (frame) *frame = f;
      break;
    }
    default:
      return 0;
  }
  if (state) *state = 0;
  return 1;
}

int CDataCell::GetEdgeByRef(uint32_t refIndex, uint32_t* edge, uint32_t* flags, cFrame* frame, uint32_t* count,
                            tagPOINT** points) {
  return edgeByRef(refIndex, edge, flags,
                   [&](uint32_t index, uint32_t* f) { return GetEdgeByIndex(index, frame, count, points, f); });
}

// Resolves one reference: the edge number is in the upper 24 bits and bit 0x10 asks for the
// reverse direction. How the edge is delivered is up to fetch, which lets copied and stored edges
// share the walk. Flags are added to *flags, so the caller must have set it to a known value.
template <class Fetch>
int CDataCell::edgeByRef(uint32_t refIndex, uint32_t* edge, uint32_t* flags, Fetch fetch) {
  if (refIndex >= m_refs.getCount()) return 0;
  const uint32_t ref = CellBytes::get(m_refs.getByIndex(refIndex, nullptr), 4);
  // Below 256 the edge number would be 0, which is no edge.
  if (ref < 256) return 0;
  uint32_t f = 0;
  if (!fetch(ref >> 8, &f)) return 0;
  if (ref & 0x10) f |= VX_EDGE_REVERSED;
  if (flags) *flags |= f;
  if (edge) *edge = ref >> 8;
  return 1;
}

// The edge number *state of a line record: kLastEdge for its last.
template <class Fetch>
int CDataCell::lineEdge(uint32_t line, uint32_t* state, uint32_t* edge, uint32_t* flags, Fetch fetch) {
  if (!line || line >= m_lines.getCount()) return 0;
  // Packed like a face word: 0x7002 means two edges, at references 7 and 8. The first call (*state
  // 0) then returns 1 and the second kLastEdge.
  const uint32_t refs = reinterpret_cast<const Line*>(m_lines.getByIndex(line, nullptr))->refs;
  if (*state >= (refs & 0xFFF)) return 0;
  // On failure *state is not advanced, so the walk ends here and a repeated call tries the same
  // edge again.
  if (!edgeByRef((refs >> 12) + *state, edge, flags, fetch)) return 0;
  if (*state == 0 && flags) *flags |= VX_EDGE_FIRST;
  ++*state;
  return *state >= (refs & 0xFFF) ? kLastEdge : 1;
}

// Hands out the edges of a path one by one and returns 0 after the last. The distinction between 1
// and kLastEdge is dropped, since this caller learns of the end from the next call.
int CDataCell::GetNextEdge(uint32_t obj, uint32_t path, uint32_t* state, uint32_t* edge, uint32_t* flags,
                           cFrame* frame, uint32_t* count, tagPOINT** points) {
  return nextEdge(obj, path, state, edge, flags,
                  [&](uint32_t index, uint32_t* f) { return GetEdgeByIndex(index, frame, count, points, f); }) != 0;
}

int CDataCell::GetNextStoredEdge(uint32_t obj, uint32_t path, uint32_t* state, uint32_t* edge, uint32_t* flags,
                                 VxStoredEdge* out) {
  const int got = nextEdge(obj, path, state, edge, flags,
                           [&](uint32_t index, uint32_t* f) { return storedEdge(index, f, out); });
  // Must come after the fetch, because storedEdge begins by clearing *out.
  if (got == kLastEdge) out->last = true;
  return got != 0;
}

// The walk shared by GetNextEdge and GetNextStoredEdge. *state is the number of edges already
// delivered on this path; for a path that is a single edge it merely says whether that edge has
// been given out. It must start at 0 for each path.
template <class Fetch>
int CDataCell::nextEdge(uint32_t obj, uint32_t path, uint32_t* state, uint32_t* edge, uint32_t* flags,
                        Fetch fetch) {
  const Object* o = object(obj);
  if (!o || !state || !indexOf(o->kind)) return 0;
  const uint32_t kind = kindOf(o->kind), index = indexOf(o->kind);
  if (kind == KIND_POINT || kind > 12) return 0;
  uint32_t local = 0;
  // The branches below write flags without testing the pointer, so a caller without one gets a
  // local to write to.
  if (!flags) flags = &local;
  if (kind == KIND_EDGE_LINE || kind == KIND_EDGE_AREA) {
    if (path || *state) return 0;
    if (!fetch(index, flags)) return 0;
    // A directly indexed edge has no reference, so its reverse bit is kept in the object's kind
    // word.
    if (o->kind & 0x10) *flags |= VX_EDGE_REVERSED;
    *flags |= VX_EDGE_FIRST;
    if (edge) *edge = index;
    *state = 1;
    return kLastEdge;
  }
  if (kind == KIND_LINE0 || kind == KIND_REFS_LINE || kind == KIND_REFS_AREA) {
    if (path) return 0;
    *flags = 0;
    // The flags are cleared just before because edgeByRef only adds to them. In the single-edge
    // branch above this is not needed, as fetch assigns them.
    return lineEdge(index, state, edge, flags, fetch);
  }
  if (kind != KIND_FACE || index >= m_faces.getCount()) return 0;
  const uint32_t face = CellBytes::get(m_faces.getByIndex(index, nullptr), 4);
  if (path >= (face & 0xFFF) || (face >> 12) + path >= m_refs.getCount()) return 0;
  const uint32_t ref = CellBytes::get(m_refs.getByIndex((face >> 12) + path, nullptr), 4);
  // Path 0 of a face is its outline; later paths are marked as inner. The mark is put on the first
  // edge of the path only.
  const uint32_t inner = path ? uint32_t(VX_EDGE_INNER) : 0u;
  if (ref & 2) {
    if (*state) return 0;
    if (!fetch(ref >> 8, flags)) return 0;
    if (ref & 0x10) *flags |= VX_EDGE_REVERSED;
    *flags |= VX_EDGE_FIRST | inner;
    if (edge) *edge = ref >> 8;
    *state = 1;
    return kLastEdge;
  }
  *flags = 0;
  // Noted before the call, because lineEdge advances *state.
  const bool first = *state == 0;
  const int got = lineEdge(ref >> 8, state, edge, flags, fetch);
  if (got && first) *flags |= inner;
  return got;
}

// Finds an attribute record at a byte offset: a 2-byte code, a 2-byte count of which 14 bits are
// used, then 7 bytes per attribute. Three attributes take 4 + 21 = 25 bytes, and the whole record
// must lie inside the blob. *items points into the blob and is not a copy.
bool CDataCell::attrRecord(uint32_t word, uint16_t* code, uint16_t* count, const unsigned char** items) const {
  const uint32_t at = word & 0x7FFFFFFF;
  unsigned bytes = 0;
  const unsigned char* all = m_attrs.getAll(&bytes);
  const uint64_t blob = bytes;
  if (uint64_t(at) + 4 > blob) return false;
  const unsigned char* p = all + at;
  const uint32_t n = CellBytes::get(p + 2, 2) & 0x3FFF;
  // The limit of 255 is also the size of the offset array in GetAttributes, so the two have to
  // change together.
  if (n > 255 || uint64_t(at) + 4 + 7 * uint64_t(n) > blob) return false;
  *code = uint16_t(CellBytes::get(p, 2));
  *count = uint16_t(n);
  *items = p + 4;
  return true;
}

// One 7-byte attribute {u16 code, i8 type, 4-byte value} as a VX_ATTRIBUTE;
// counted 8-bit texts are left for the caller to widen (type 6, value = the
// pool index in v.l).
void CDataCell::decodeAttr(const unsigned char* item, VX_ATTRIBUTE* out) {
  out->code = uint16_t(CellBytes::get(item, 2));
  // The type is a signed byte: 0xFA reads as -6.
  const int type = int8_t(item[2]);
  const unsigned char* v = item + 3;
  // Set beforehand, so that an unknown type comes out as VX_TYPE_NONE with a zero value.
  out->value.type = VX_TYPE_NONE;
  out->value.v.d = 0;
  switch (type) {
    case -6: case 6: case 7: case 9:
      out->value = {VX_ATTR_INT, {vxlong(CellBytes::get(v, 4))}};
      break;
    case -5:
      // The bytes FF FF give 65535 here but -1 under type 5, which extends the sign.
      out->value = {VX_ATTR_INT, {vxlong(CellBytes::get(v, 2))}};
      break;
    case -4: case 1: case 4:
      out->value = {VX_ATTR_INT, {vxlong(v[0])}};
      break;
    case 5:
      out->value = {VX_ATTR_INT, {vxlong(int16_t(CellBytes::get(v, 2)))}};
      break;
    case 3: {
      const uint32_t i = CellBytes::get(v, 4);
      out->value.type = VX_ATTR_REAL;
      // An index beyond the pool leaves the 0 stored above, and the value still counts as a real.
      if (i < m_reals.getCount()) std::memcpy(&out->value.v.d, m_reals.getByIndex(i, nullptr), 8);
      break;
    }
    case 8: {
      const uint32_t i = CellBytes::get(v, 4), n = m_wide.getCount();
      const vxchar* pool = reinterpret_cast<const vxchar*>(m_wide.getAll(nullptr));
      // A text that does not end inside the pool reads as empty.
      const bool ends = i < n && std::find(pool + i, pool + n, vxchar(0)) != pool + n;
      out->value.type = VX_ATTR_TEXT;
      out->value.v.s = ends ? pool + i : u"";
      break;
    }
    case 2: case 102:
      // Until GetAttributes replaces it, the value is a pool index and must not be used as a text
      // pointer.
      out->value.type = VX_ATTR_COUNTED;
      out->value.v.l = vxlong(CellBytes::get(v, 4));
      break;
    case 21:
      out->value = {VX_ATTR_RAW4, {vxlong(CellBytes::get(v, 4))}};
      break;
    default:
      break;
  }
}

// Reads an object's attributes into attrs, whose rows must have the size of a VX_ATTRIBUTE.
// Counted texts point into m_textBuf and last until the next call that passes attrs. With attrs
// null only code and count are read, and the texts of the previous call survive. An object with a
// readable record but no attributes succeeds with count 0.
int CDataCell::GetAttributes(uint32_t obj, uint16_t* code, uint16_t* count, cMemStruct* attrs) {
  const Object* o = object(obj);
  uint16_t c = 0, n = 0;
  const unsigned char* items = nullptr;
  if (!o || !attrRecord(o->word, &c, &n, &items)) return 0;
  if (code) *code = c;
  if (count) *count = n;
  if (!attrs) return 1;
  attrs->erase();
  m_textBuf.erase();
  VX_ATTRIBUTE* out = n ? reinterpret_cast<VX_ATTRIBUTE*>(attrs->addEx(n)) : nullptr;
  if (n && !out) return 0;
  // Counted texts are widened into the text buffer first and pointed at once
  // it has stopped growing.
  uint32_t at[255];
  for (uint16_t i = 0; i < n; ++i) {
    decodeAttr(items + 7 * i, &out[i]);
    if (out[i].value.type != VX_ATTR_COUNTED) continue;
    const uint32_t pos = uint32_t(out[i].value.v.l), pool = m_narrow.getCount();
    const unsigned char* p = pos < pool ? m_narrow.getByIndex(pos, nullptr) : nullptr;
    // The first byte is the length. A text that would run past the pool becomes empty: in a pool
    // of 10 bytes, position 7 with length 3 would need 7 + 1 + 3 = 11.
    const uint32_t len = p && uint64_t(pos) + 1 + p[0] <= pool ? p[0] : 0;
    // An offset is kept and not the address, since addEx may move the buffer when it grows for a
    // later text.
    at[i] = m_textBuf.getCount();
    vxchar* w = reinterpret_cast<vxchar*>(m_textBuf.addEx(len + 1));
    if (!w) return 0;
    // The length stays in front as the first character and no closing zero is written, so readers
    // must go by the count.
    w[0] = vxchar(len);
    for (uint32_t j = 0; j < len; ++j) w[1 + j] = p[1 + j];
  }
  for (uint16_t i = 0; i < n; ++i)
    if (out[i].value.type == VX_ATTR_COUNTED)
      out[i].value.v.s = reinterpret_cast<const vxchar*>(m_textBuf.getByIndex(at[i], nullptr));
  return 1;
}

// Returns the edge's heights in place, one 16-bit value per point, or null for an edge without
// them.
const int16_t* CDataCell::GetZCoords(uint32_t edge) {
  const Edge* e = edgeRec(edge);
  if (!e || !(e->word & 0x80000000u)) return nullptr;
  const uint32_t at = e->word & 0x0FFFFFFF;
  // The heights follow the 4-byte location word, so an edge of 10 points needs 4 + 20 = 24 bytes.
  if (uint64_t(at) + 4 + 2 * uint64_t(e->count) > m_heights.getCount()) return nullptr;
  return reinterpret_cast<const int16_t*>(m_heights.getByIndex(at + 4, nullptr));
}

// Gives the edges of line and area objects a size class from 0 to 7, derived from the size of the
// objects using them, for GetObjEdgeSize to look up. The class bits are only ever added, so they
// have to be zero before the first run.
int CDataCell::InitObjEdgesSizes() {
  const uint32_t n = m_objects.getCount();
  for (uint32_t i = 1; i < n; ++i) {
    uint32_t paths = 0;
    cFrame* f = nullptr;
    tagPOINT centre;
    const VX_OBJECT_LOCATION loc = GetObjMetricInfo(i, &paths, &centre, &f, nullptr);
    if (loc != VX_LOCATION_LINE && loc != VX_LOCATION_AREA) continue;
    // Width plus height of the frame, summed in double because 32-bit differences of far
    // coordinates could overflow.
    const double extent = double(f->x2) - f->x1 + double(f->y2) - f->y1;
    // Without a unit the size is taken as huge, which puts the object into the last class instead
    // of dividing by zero.
    const double size = m_info.unitsPerMetre ? extent / m_info.unitsPerMetre * m_info.scale : 1e300;
    // The class is the first whose threshold is greater than the size. With thresholds 10, 20, 40
    // a size of 20 gets class 2, as an equal threshold is passed over. Class 7 takes the rest
    // untested.
    uint32_t cls = 0;
    while (cls < 7 && !(m_sizeObjTable[cls] > size)) ++cls;
    for (uint32_t p = 0; p < paths; ++p) {
      uint32_t state = 0, edge = 0;
      if (!StartEdgesEnumeration(i, p, nullptr, &state)) continue;
      // The class goes into bits 28 to 30, which edgeLocation masks off. An edge shared by objects
      // of class 1 and 2 ends up with 1 | 2 = 3, so it never falls below the class of any of them.
      while (GetNextEdge(i, p, &state, &edge, nullptr, nullptr, nullptr, nullptr))
        reinterpret_cast<Edge*>(m_edges.getByIndex(edge, nullptr))->word |= cls << 28;
    }
  }
  return 1;
}

int CDataCell::GetObjEdgeSize(uint32_t edge, uint32_t* size) {
  const Edge* e = edgeRec(edge);
  if (!e) {
    if (size) *size = 0;
    return 0;
  }
  // The answer is the threshold of the class and not the object's own size. An edge that was given
  // no class reads as class 0.
  if (size) *size = m_sizeObjTable[(e->word >> 28) & 7];
  return 1;
}

namespace {
// The value is a byte array and not a pointer, since a pointer's alignment could pad the record
// beyond 12 bytes. It therefore has to be copied in and out with memcpy.
struct AttrIndexRec {
  uint32_t object;
  unsigned char value[8];
};
static_assert(sizeof(AttrIndexRec) == 12, "index records are 12 bytes");
}  // namespace

// Builds one record per object from 1 up and sorts them for GetNextObjectAttrInds. A text is held
// as its address in the cell's wide pool, so the index is good only while that pool stays in
// place. A cell without objects succeeds with an empty index.
int CDataCell::CrtAttrIndexes(uint16_t code) {
  RemoveIndexes();
  const uint32_t n = m_objects.getCount();
  if (n < 2) return 1;
  AttrIndexRec* recs = reinterpret_cast<AttrIndexRec*>(m_attrIndex.addEx(n - 1));
  if (!recs) return 0;
  // The last object carrying the code decides the index's kind, and only a
  // text index reads its values. Another object's value of another kind is
  // no text there (an integer is no address; a widened 8-bit text lives only
  // until the next attribute read), so such values are held as the empty
  // text: their objects stay in the index and the order stays total.
  static const vxchar* const empty = u"";
  cMemStruct attrs(sizeof(VX_ATTRIBUTE), 16);
  uint32_t others = 0;
  for (uint32_t i = 1; i < n; ++i) {
    AttrIndexRec& r = recs[i - 1];
    // Marks an object without the attribute. The sort puts these last, and as
    // GetNextObjectAttrInds returns the same number at its end, a reader that stops at the first
    // one has seen the objects that carry the code.
    r.object = 0xFFFFFFFF;
    std::memset(r.value, 0, 8);
    if (!GetAttributes(i, nullptr, nullptr, &attrs)) continue;
    const VX_ATTRIBUTE* a = reinterpret_cast<const VX_ATTRIBUTE*>(attrs.getAll(nullptr));
    for (unsigned k = 0; k < attrs.getCount(); ++k) {
      // The first attribute with the code counts; a second one on the same object is ignored.
      if (a[k].code != code) continue;
      r.object = i;
      const bool text = a[k].value.type == VX_ATTR_TEXT;
      // What is copied is the address of the text and not its characters.
      std::memcpy(r.value, text ? static_cast<const void*>(&a[k].value.v) : &empty, sizeof empty);
      others += !text;
      m_attrIndexKind = a[k].value.type;
      break;
    }
  }
  const vxulong kind = m_attrIndexKind;
  trace_if(kind == VX_ATTR_TEXT && others != 0,
           "Data cell attribute index: %u objects carry attribute %u as another kind than a text; "
           "they sort as empty texts.", unsigned(others), unsigned(code));
  // Stability matters: equal texts keep the order of their object numbers, and so do the carriers
  // of an index that is not of text, for which the comparison only separates them from the objects
  // without the attribute.
  std::stable_sort(recs, recs + (n - 1), [kind](const AttrIndexRec& a, const AttrIndexRec& b) {
    if ((a.object == 0xFFFFFFFF) != (b.object == 0xFFFFFFFF)) return b.object == 0xFFFFFFFF;
    if (a.object == 0xFFFFFFFF || kind != VX_ATTR_TEXT) return false;
    const vxchar *x, *y;
    std::memcpy(&x, a.value, sizeof x);
    std::memcpy(&y, b.value, sizeof y);
    while (*x && *x == *y) ++x, ++y;
    // The closing zero takes part in the comparison, so "ab" comes before "abc".
    return *x < *y;
  });
  return 1;
}

// The caller starts with *pos at 0 and leaves it alone between calls.
uint32_t CDataCell::GetNextObjectAttrInds(uint32_t* pos) {
  if (!pos || *pos >= m_attrIndex.getCount()) return 0xFFFFFFFF;
  const AttrIndexRec* r = reinterpret_cast<const AttrIndexRec*>(m_attrIndex.getByIndex((*pos)++, nullptr));
  return r->object;
}

// Starts a new enumeration; with a null frame the previous one stays in force. The least size is
// reset as well, so it has to be set after this call.
void CDataCell::SetEnumFrame(const cFrame* frame) {
  if (frame) m_enumFrame = *frame;
  m_leastSize = -1;
  // One before object 0: the first increment in GetNextObject wraps it to 0.
  m_enumPos = 0xFFFFFFFF;
  m_enumEnd = m_info.objects;
  m_gridWalk = 0;
  m_spanLow = 0;
  m_spanHigh = 0xFFFFFFFF;
}

// Widens the span again, because its limits were found for the old scale. The position is not
// reset; that is done by SetEnumFrame.
void CDataCell::SetEnumScale(uint32_t scale) {
  m_enumScale = scale;
  m_spanLow = 0;
  m_spanHigh = 0xFFFFFFFF;
}

// Both ends are inclusive: within this span the scale limits examined so far give the same result
// as at the current scale. It narrows as the walk proceeds, so it is to be asked for after the
// last object.
int CDataCell::GetEnumScaleSpan(uint32_t* low, uint32_t* high) {
  *low = m_spanLow;
  *high = m_spanHigh;
  return 1;
}

// The classic enumeration does not filter by the frame; scale limits come
// from the first (and a second) attribute, compared unsigned, with no
// special case for an unset scale. The walk passes every object of the
// cell, so only those two are decoded, in place. An object without a
// readable attribute record is never hidden.
bool CDataCell::hiddenAtEnumScale(const Object& o) {
  uint16_t code = 0, n = 0;
  const unsigned char* items = nullptr;
  if (!attrRecord(o.word, &code, &n, &items)) return false;
  // Scale limits count only at the front of the record: the first attribute of another code ends
  // the search.
  for (unsigned k = 0; k < std::min(2u, unsigned(n)); ++k) {
    const unsigned char* item = items + 7 * k;
    const uint16_t c = uint16_t(CellBytes::get(item, 2));
    if (c != VX_ATTR_SCALE_MIN && c != VX_ATTR_SCALE_MAX) break;
    VX_ATTRIBUTE a;
    decodeAttr(item, &a);
    const uint32_t limit = uint32_t(a.value.v.l);
    // Either limit splits the scales between limit and limit + 1.
    if (m_enumScale <= limit)
      m_spanHigh = std::min(m_spanHigh, limit);
    else
      m_spanLow = std::max(m_spanLow, limit + 1);
    // A minimum hides the object up to and including its limit, a maximum hides it above. With a
    // minimum of 1000, scale 500 hides the object and caps the span at 1000; scale 1500 shows it
    // and raises the lower end to 1001. After hiding, the second limit need not be read, as the
    // first keeps the object hidden throughout the span.
    if (c == VX_ATTR_SCALE_MIN ? m_enumScale <= limit : m_enumScale > limit) return true;
  }
  return false;
}

uint32_t CDataCell::GetNextObject() {
  for (;;) {
    if (++m_enumPos >= m_enumEnd) {
      // Pinned to the end, so that further calls keep answering 0xFFFFFFFF instead of counting on
      // and wrapping round to 0.
      m_enumPos = m_enumEnd;
      return 0xFFFFFFFF;
    }
    if (BelowLeastSize(m_enumPos, m_info.objects)) continue;
    const Object* o = object(m_enumPos);
    // A number without a readable record is returned too, so being enumerated does not prove that
    // the object is valid.
    if (!o || !hiddenAtEnumScale(*o)) return m_enumPos;
  }
}

// When this is false, GetNextObjectInFrame falls back to the walk over the whole cell.
bool CDataCell::gridReady() {
  return m_grid.BuildOnce(m_info.frame, m_objects.getCount(), &VxObjectGrid::CellObjectBox,
                          static_cast<VxDataCell*>(this), GetGeneration());
}

// Picks the way of walking at the first call and keeps it until SetEnumFrame: m_gridWalk is 0
// while undecided, 1 for the grid and 2 for the plain walk.
uint32_t CDataCell::GetNextObjectInFrame() {
  if (m_gridWalk == 0) {
    m_gridWalk = 2;
    // The grid is used only for a walk that has not begun and spans the whole cell, since a query
    // starts from the beginning. A frame that covers everything would gain nothing from it.
    if (m_enumPos == 0xFFFFFFFF && m_enumEnd == m_info.objects && gridReady() && !m_grid.CoversAll(m_enumFrame)) {
      m_grid.Query(m_enumFrame);
      m_gridWalk = 1;
    }
  }
  if (m_gridWalk == 2) return GetNextObject();
  for (;;) {
    const uint32_t obj = m_grid.Next();
    // The first number at or past the end finishes the walk instead of being skipped, which relies
    // on the grid giving numbers in rising order.
    if (obj == VxObjectGrid::kEnd || obj >= m_enumEnd) {
      m_enumPos = m_enumEnd;
      return 0xFFFFFFFF;
    }
    // Kept in step with the grid, so that the position means the same as in the plain walk.
    m_enumPos = obj;
    if (BelowLeastSize(obj, m_info.objects)) continue;
    const Object* o = object(obj);
    if (!o || !hiddenAtEnumScale(*o)) return obj;
  }
}

void CDataCell::Move(CDataCell& other) {
  // Reset would otherwise destroy the very data to be moved.
  if (&other == this) return;
  Reset();
  for (auto [to, from] : {std::pair{&m_reals, &other.m_reals}, {&m_wide, &other.m_wide},
                          {&m_narrow, &other.m_narrow}, {&m_attrs, &other.m_attrs},
                          {&m_attrOffsets, &other.m_attrOffsets}, {&m_objects, &other.m_objects},
                          {&m_points, &other.m_points}, {&m_points16, &other.m_points16},
                          {&m_packed, &other.m_packed}, {&m_frames, &other.m_frames},
                          {&m_frames16, &other.m_frames16}, {&m_edges, &other.m_edges}, {&m_refs, &other.m_refs},
                          {&m_lines, &other.m_lines}, {&m_faces, &other.m_faces}, {&m_heights, &other.m_heights},
                          {&m_attrIndex, &other.m_attrIndex}})
    to->moveFrom(from);
  m_info = other.m_info;
  m_conversion = other.m_conversion;
  m_sixteen = other.m_sixteen;
  m_packedPoints = other.m_packedPoints;
  m_usedMemory = other.m_usedMemory;
  m_shifted = other.m_shifted;
  m_nodes = other.m_nodes;
  m_attrIndexKind = other.m_attrIndexKind;
  m_enumFrame = other.m_enumFrame;
  m_enumPos = other.m_enumPos;
  m_enumEnd = other.m_enumEnd;
  m_enumScale = other.m_enumScale;
  // Comes after the tables and m_sixteen have been taken over, as it reads both. The other cell is
  // reset last, which also drops its cached addresses of tables that now belong here.
  fixTables();
  other.Reset();
}

// The tables are fed in a fixed order, and changing it changes the result. As InitObjEdgesSizes
// writes its classes into the edge table, a sum taken before it can differ from one taken after.
uint32_t CDataCell::calcCrc() const {
  cCrc32 crc;
  for (const cMemStruct* t : {&m_packed, &m_points, &m_frames, &m_points16, &m_frames16, &m_edges, &m_refs,
                              &m_lines, &m_faces, &m_objects, &m_heights, &m_wide, &m_narrow, &m_reals, &m_attrs})
    t->addCrc(&crc);
  return crc.get();
}
