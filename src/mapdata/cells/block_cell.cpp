// Loading a block cell: the header and metric block read field by field,
// every section checked to lie inside the block before a view is set on it,
// the strip index deciphered in place; the block writer and the conversion
// entry point of the tools.
#include "mapdata/cells/block_cell.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "datafiles/data_reader.h"
#include "foundation/checksums/simple_scrambler.h"
#include "foundation/memory/memory_boundary.h"
#include "mapdata/cells/cell_bytes.h"

namespace {

const unsigned char kSignature[4] = {'S', 'M', 'C', 'B'};
const uint32_t kVersion = 3;
// The metric block fills the 120 bytes from here up to 144, where the table of section entries
// begins.
const uint32_t kMetricAt = 24;
// A strip record is a u32 first position followed by one u32 count per strip: 4 * (40 + 1) = 164
// bytes in the standard layout, 4 * (256 + 1) = 1028 in the router layout. The builder's
// writeStrips produces the same shape.
const uint32_t kStdStripRecord = 164, kRouterStripRecord = 1028;
// A point count field holds at most 0x7FFF intermediate points.
const uint32_t kMaxEdgePoints = 0x7FFF + 2;

// Copied rather than cast, since p may not be aligned for a double.
double f64(const unsigned char* p) {
  double d;
  std::memcpy(&d, p, 8);
  return d;
}

uint32_t u32(const unsigned char* p) { return CellBytes::get(p, 4); }

// Reads 120 bytes from p without a bounds check, so the caller must have made sure they are there.
// The offsets must stay in step with writeMetric, or a block written back will not load the same.
VX_CELL_METRIC_INFO readMetric(const unsigned char* p) {
  VX_CELL_METRIC_INFO m;
  m.originLon = f64(p);
  m.originLat = f64(p + 8);
  m.scale = u32(p + 16);
  m.unitsPerMetre = u32(p + 20);
  m.stdLat = f64(p + 24);
  m.frame = cFrame(int32_t(u32(p + 32)), int32_t(u32(p + 36)), int32_t(u32(p + 40)), int32_t(u32(p + 44)));
  m.objects = u32(p + 48);
  m.edges = u32(p + 52);
  m.unitsPerMm = f64(p + 56);
  m.step = u32(p + 64);
  m.roundMask = u32(p + 68);
  m.shift = u32(p + 72);
  m.nodes16 = u32(p + 76);
  m.originX = int32_t(u32(p + 80));
  m.originY = int32_t(u32(p + 84));
  // The cast through int16_t restores the sign: stored 0xFFF6 comes back as -10, not 65526.
  m.minHeight = int16_t(CellBytes::get(p + 88, 2));
  m.maxHeight = int16_t(CellBytes::get(p + 90, 2));
  m.longestText = u32(p + 92);
  m.maxEdgePoints = u32(p + 96);
  m.strips = u32(p + 100);
  m.scaleListThreshold = u32(p + 104);
  m.flags = u32(p + 108);
  m.maxShownScale = u32(p + 112);
  m.minShownScale = u32(p + 116);
  return m;
}

// Stores the low n bytes of v, lowest first, and drops any higher ones: 0x0102 in two bytes
// becomes 02 01.
void put(unsigned char* p, uint64_t v, unsigned n) {
  for (unsigned i = 0; i < n; ++i) p[i] = uint8_t(v >> (8 * i));
}

void putF64(unsigned char* p, double d) { std::memcpy(p, &d, 8); }

void writeMetric(const VX_CELL_METRIC_INFO& m, unsigned char* p) {
  putF64(p, m.originLon);
  putF64(p + 8, m.originLat);
  put(p + 16, m.scale, 4);
  put(p + 20, m.unitsPerMetre, 4);
  putF64(p + 24, m.stdLat);
  put(p + 32, uint32_t(m.frame.x1), 4);
  put(p + 36, uint32_t(m.frame.y1), 4);
  put(p + 40, uint32_t(m.frame.x2), 4);
  put(p + 44, uint32_t(m.frame.y2), 4);
  put(p + 48, m.objects, 4);
  put(p + 52, m.edges, 4);
  putF64(p + 56, m.unitsPerMm);
  // These six words fill 64 to 87. The two 16-bit heights at 88 and 90 break the run, so the
  // remaining seven words start again at 92 and end at 120.
  const uint32_t words[] = {m.step, m.roundMask, m.shift, m.nodes16, uint32_t(m.originX), uint32_t(m.originY)};
  for (unsigned i = 0; i < 6; ++i) put(p + 64 + 4 * i, words[i], 4);
  put(p + 88, uint16_t(m.minHeight), 2);
  put(p + 90, uint16_t(m.maxHeight), 2);
  const uint32_t tail[] = {m.longestText, m.maxEdgePoints, m.strips, m.scaleListThreshold,
                           m.flags, m.maxShownScale, m.minShownScale};
  for (unsigned i = 0; i < 7; ++i) put(p + 92 + 4 * i, tail[i], 4);
}

// The offset comes first, then the count. The count is in records, so it means nothing in bytes
// until mapSection multiplies it by the record size.
VX_FILE_SECTION section(const unsigned char* p) { return VX_FILE_SECTION{u32(p), u32(p + 4)}; }

}  // namespace

VX_CELL_METRIC_INFO VxReadCellMetric(const unsigned char* p) { return readMetric(p); }
void VxWriteCellMetric(const VX_CELL_METRIC_INFO& m, unsigned char* p) { writeMetric(m, p); }

CDataCellBcm::CDataCellBcm()
    : m_block(1, 4096), m_pointBuf(sizeof(tagPOINT), 64), m_textBuf(2, 64), m_resorted(4, 1024) {
  Reset();
}

CDataCellBcm::~CDataCellBcm() = default;

// Cuts at the last dot only: "12.34.dat" gives 5, a name without a dot its full length, and null
// gives 0. Changing this changes the key, and existing strip sections would no longer decipher.
uint32_t CDataCellBcm::ConstKeyLength(const char* name) {
  if (!name) return 0;
  const char* dot = std::strrchr(name, '.');
  return uint32_t(dot ? dot - name : std::strlen(name));
}

// Hands out the cell's own header, not a copy, and succeeds even when nothing is loaded. The next
// load or Reset overwrites what the pointer shows.
int CDataCellBcm::GetCellHead(VX_BCM_FILE_HEADER** out) {
  if (out) *out = &m_head;
  return 1;
}

void CDataCellBcm::Reset() {
  // The section views below point into this block, so they have to be cleared together with it.
  m_block.reset();
  m_pointBuf.reset();
  m_textBuf.reset();
  for (Section* s : {&m_objects, &m_parts, &m_edges, &m_nodes, &m_coords, &m_attrs, &m_heights, &m_chars,
                     &m_texts, &m_scaleList, &m_order})
    *s = Section();
  m_strips = Strips();
  m_head = VX_BCM_FILE_HEADER();
  m_loaded = m_router = false;
  m_usedMemory = m_objectCount = m_edgeCount = m_pointCap = m_textUsed = 0;
  // Marks the cached object frame as belonging to no object; otherwise the same index in the next
  // cell could be answered with the old frame.
  m_objFrameOf = 0xFFFFFFFF;
  m_united.reset();
  m_unitedAsked = false;
  m_enumFrame = cFrame();
  m_enumScale = m_scalePos = m_curStrip = m_curObj = 0xFFFFFFFF;
  m_firstStrip = m_lastStrip = 0;
  m_pos = m_end = 0;
  m_nothing = m_runsDone = true;
  m_walkAll = false;
  m_grid.Reset();
  NewGeneration();
  m_gridWalk = 0;
  m_resorted.reset();
  m_nodeWork.clear();
}

int CDataCellBcm::Load(int packed, const char* name, uint32_t offset, uint32_t length, VxDataReader* reader,
                       uint32_t key) {
  // Clearing first means that a failed extraction also leaves the cell empty instead of holding
  // its former content.
  Reset();
  if (!reader || !name) return 0;
  cMemStruct bytes(1, 4096);
  if (!reader->Extract(packed, name, offset, length, &bytes, false, nullptr)) return 0;
  unsigned n = 0;
  const unsigned char* data = bytes.getAll(&n);
  return data ? LoadBlock(data, n, name, key) : 0;
}

// Reads only the start of the entry and leaves the cell's own state untouched, so it can be asked
// while another block is loaded. The key is ignored because the metric block is not enciphered.
int CDataCellBcm::LoadMetricInfo(int packed, const char* name, uint32_t offset, uint32_t length,
                                 VxDataReader* reader, uint32_t, VX_CELL_METRIC_INFO* out) {
  if (!reader || !reader->OpenCurrent(packed, name, offset, length)) return 0;
  unsigned char head[512];
  uint32_t got = 0;
  int kind = 0;
  const int ok = reader->ReadCurrent(head, sizeof head, &got, &kind);
  // Closed before the result is judged, so the early return below cannot leave the entry open.
  reader->CloseCurrent();
  // The version is not examined: the metric block is all the caller wants.
  if (!ok || got < kMetricAt + 120 || std::memcmp(head, kSignature, 4) != 0) return 0;
  if (out) *out = readMetric(head + kMetricAt);
  return 1;
}

bool CDataCellBcm::readHeader(const unsigned char* block, uint32_t size) {
  // The size test covers every fixed offset read below, the last field ending at 260 of the 268
  // bytes.
  if (size < kHeaderSize || std::memcmp(block, kSignature, 4) != 0 || u32(block + 4) != kVersion) return false;
  VX_BCM_FILE_HEADER& h = m_head;
  std::memcpy(h.signature, block, 4);
  h.version = u32(block + 4);
  h.callerA = uint16_t(CellBytes::get(block + 8, 2));
  h.callerB = uint16_t(CellBytes::get(block + 10, 2));
  h.tag = u32(block + 12);
  h.zero = u32(block + 16);
  h.headerSize = u32(block + 20);
  h.metric = readMetric(block + kMetricAt);
  // This is the order of the table in the block: entry i sits at 144 + 8 * i, so the last is at
  // 232. GetAsOneBlock repeats the list and must keep the same order.
  VX_FILE_SECTION* order[] = {&h.objects, &h.strips, &h.parts, &h.edges, &h.nodes, &h.coords,
                              &h.attrs, &h.heights, &h.chars, &h.textWork, &h.texts, &h.scaleList};
  for (unsigned i = 0; i < 12; ++i) *order[i] = section(block + 144 + 8 * i);
  h.zero240 = u32(block + 240);
  h.routerOrder = section(block + 244);
  h.routerStrips = section(block + 252);
  return true;
}

// A section must lie wholly inside the block: its records are read in place.
bool CDataCellBcm::mapSection(const VX_FILE_SECTION& s, uint32_t recSize, Section* out) {
  // The product needs 64 bits: 0x80000000 records of 6 bytes would wrap to 0 in 32 bits and pass
  // the test.
  const uint64_t bytes = uint64_t(s.count) * recSize, size = m_block.getCount();
  // Testing the offset first keeps the subtraction from going below zero. In a block of 1000
  // bytes, 12 records of 9 at offset 900 need 108 bytes where 100 are left, and are refused.
  if (s.offset > size || bytes > size - s.offset) return false;
  // An empty section gets a null pointer, though its offset must still lie within the block.
  out->p = s.count ? m_block.getAll(nullptr) + s.offset : nullptr;
  out->count = s.count;
  out->size = recSize;
  return true;
}

int CDataCellBcm::LoadBlock(const unsigned char* data, uint32_t size, const char* name, uint32_t key) {
  Reset();
  bool ok = false;
  try {
    ok = data && name && readHeader(data, size) && mapBlock(data, size, name, key);
  } catch (...) {
    VxRethrowUnlessNoMemory();
    ok = false;
  }
  // A failed load leaves the cell empty.
  if (!ok) Reset();
  // Set last, because Reset clears it and the builder and writer calls test it.
  m_loaded = ok;
  return ok ? 1 : 0;
}

bool CDataCellBcm::mapBlock(const unsigned char* data, uint32_t size, const char* name, uint32_t key) {
  // The copy comes first: every view set below points into m_block, which must not grow or move
  // while they are in use.
  if (!m_block.add(size, nullptr, data)) return false;
  const VX_BCM_FILE_HEADER& h = m_head;
  const VX_CELL_METRIC_INFO& m = h.metric;
  // Bit 0 of the flags picks the layout, and with it the strip record size, which strip section is
  // mapped and whether the object order is needed.
  m_router = m.flags & 1;
  Section strips;
  const uint32_t stripRec = m_router ? kRouterStripRecord : kStdStripRecord;
  if (!mapSection(h.objects, 9, &m_objects) || !mapSection(h.parts, 3, &m_parts) ||
      !mapSection(h.edges, 6, &m_edges) || !mapSection(h.nodes, m.nodes16 ? 4 : 6, &m_nodes) ||
      !mapSection(h.coords, 1, &m_coords) || !mapSection(h.attrs, 1, &m_attrs) ||
      !mapSection(h.heights, 2, &m_heights) || !mapSection(h.chars, 2, &m_chars) ||
      !mapSection(h.texts, 1, &m_texts) || !mapSection(h.scaleList, 3, &m_scaleList) ||
      (m_router && !mapSection(h.routerOrder, 3, &m_order)) ||
      !mapSection(m_router ? h.routerStrips : h.strips, stripRec, &strips))
    return false;
  cSimpleCrypt cipher;
  // The strip key has two parts, the name up to its last dot and the caller's number, so a block
  // loaded under another name yields a garbled strip index.
  cipher.setConstKey(reinterpret_cast<const unsigned char*>(name), ConstKeyLength(name));
  cipher.setUniqueKey(key);
  // Runs only after mapSection has proved the range, and changes the cell's own copy, not the
  // caller's bytes.
  if (strips.count) cipher.encryptExMap(const_cast<unsigned char*>(strips.p), unsigned(strips.bytes()));
  m_strips.p = strips.p;
  m_strips.count = strips.count;
  m_strips.recSize = stripRec;
  // The metric block states its own count, which may differ from the section's. The smaller one
  // bounds object indexes: 500 stated with 480 records gives 480.
  m_objectCount = std::min(m.objects, m_objects.count);
  m_edgeCount = std::min(m.edges, m_edges.count);
  computeUsedMemory();
  // No text is longer than the text section or a counted text's u16 length:
  // a larger claim is not allocated for.
  const uint32_t longest = uint32_t(std::min<uint64_t>(m.longestText, 0xFFFFull + m_texts.count));
  if (longest && !m_textBuf.set(longest + 16, nullptr)) return false;
  // The point buffer is sized for the longest edge the cell admits; edges
  // that claim more are refused, never allocated for.
  m_pointCap = std::max<uint32_t>(2, std::min(m.maxEdgePoints, kMaxEdgePoints));
  return m_pointBuf.set(m_pointCap, nullptr) != nullptr;
}

void CDataCellBcm::computeUsedMemory() {
  uint64_t total = 0;
  for (const Section* s : {&m_objects, &m_parts, &m_edges, &m_nodes, &m_coords, &m_attrs, &m_heights, &m_chars,
                           &m_texts, &m_scaleList})
    total += s->bytes();
  // This section is not mapped, so its count is unchecked. The 64-bit total and the clamp below
  // keep a huge one from wrapping.
  total += uint64_t(m_head.textWork.count) * 2;
  m_usedMemory = uint32_t(std::min<uint64_t>(total, 0xFFFFFFFF));
}

int CDataCellBcm::GetAsOneBlock(cMemStruct* out, uint16_t a, uint16_t b, cSimpleCrypt* cipher) {
  if (!out || !m_loaded || out->getElemSize() != 1) return 0;
  out->erase();
  unsigned char head[kHeaderSize] = {};
  // Reserves the header as zeros so that sections follow it. Its fields are filled in at the end,
  // once the offsets are known.
  if (!out->add(kHeaderSize, nullptr, head)) return 0;
  VX_BCM_FILE_HEADER h = m_head;
  h.callerA = a;
  h.callerB = b;
  cMemStruct work(1, 256);
  const Section strips{m_strips.p, m_strips.count, m_strips.recSize};
  const Section empty;
  // One section to write: its source, the header entry that receives its place, and whether the
  // cipher is applied. The array sets the physical order, which differs from the table's, and
  // sections of the layout not in use are written empty.
  struct Part {
    const Section* s;
    VX_FILE_SECTION* to;
    bool enciphered;
  } parts[] = {{&m_objects, &h.objects, false}, {&m_parts, &h.parts, false}, {&m_edges, &h.edges, false},
               {&m_nodes, &h.nodes, false}, {&m_coords, &h.coords, false}, {&m_attrs, &h.attrs, false},
               {&m_heights, &h.heights, false}, {&m_chars, &h.chars, false}, {&empty, &h.textWork, false},
               {m_router ? &empty : &strips, &h.strips, true}, {&m_texts, &h.texts, false},
               {&m_scaleList, &h.scaleList, false}, {m_router ? &m_order : &empty, &h.routerOrder, false},
               {m_router ? &strips : &empty, &h.routerStrips, true}};
  for (const Part& p : parts) {
    work.erase();
    const uint64_t bytes = p.s->bytes();
    if (bytes && !work.add(unsigned(bytes), nullptr, p.s->p)) return 0;
    VX_FILE_SECTION sect{};
    // The loaded strips are plain, so they are enciphered again here; a null cipher leaves them
    // plain. A failure returns with out partly filled.
    if (!out->addMemAsSect(&work, &sect, p.enciphered ? cipher : nullptr)) return 0;
    *p.to = VX_FILE_SECTION{sect.offset, p.s->count};
  }
  // Fetched only after the last append, since growing the buffer can move it.
  unsigned char* o = out->getAll(nullptr);
  std::memcpy(o, kSignature, 4);
  put(o + 4, kVersion, 4);
  put(o + 8, a, 2);
  put(o + 10, b, 2);
  put(o + 12, 42, 4);
  put(o + 20, kHeaderSize, 4);
  writeMetric(h.metric, o + kMetricAt);
  const VX_FILE_SECTION* order[] = {&h.objects, &h.strips, &h.parts, &h.edges, &h.nodes, &h.coords,
                                    &h.attrs, &h.heights, &h.chars, &h.textWork, &h.texts, &h.scaleList};
  for (unsigned i = 0; i < 12; ++i) {
    put(o + 144 + 8 * i, order[i]->offset, 4);
    put(o + 148 + 8 * i, order[i]->count, 4);
  }
  put(o + 244, h.routerOrder.offset, 4);
  put(o + 248, h.routerOrder.count, 4);
  put(o + 252, h.routerStrips.offset, 4);
  put(o + 256, h.routerStrips.count, 4);
  return 1;
}

int CDataCellBcm::LoadFromDcm(int packed, const char* name, uint32_t offset, uint32_t length,
                              VxDataReader* reader, uint32_t key, bool routerLayout) {
  m_classic.SetConversionMode(true);
  if (!m_classic.Load(packed, name, offset, length, reader, key)) return 0;
  // Only clears the layout bit in the classic cell's metric block, flags 5 becoming 4. With
  // routerLayout true the bit stays as loaded and is not set.
  if (!routerLayout) {
    VX_CELL_METRIC_INFO* info = nullptr;
    m_classic.GetCellMetricInfo(&info);
    info->flags &= ~1u;
  }
  return CreateBcmStructs();
}
