// Removing records from an editable POI index, the orders the rebuild and
// the 8-bit region lists sort by, and the renumbering of a street index's
// external index table written in place.
#include <algorithm>
#include <cstring>

#include "datafiles/file_streams.h"
#include "datafiles/le_bytes.h"
#include "datafiles/stream.h"
#include "foundation/memory/memory_boundary.h"
#include "foundation/text/string_proc.h"
#include "search/search_index.h"

namespace {
constexpr uint32_t kHead = 12, kAfterName = 10, kItem = 12, kDeleted = 0x8000;

vxchar unitAt(const vx_vector<uint8_t>& names, size_t at) {
  return at + 2 <= names.size() ? vxchar(vxle::get16(names.data() + at)) : vxchar(0);
}

// An 8-bit name of the region pool by the region's name index; empty when
// it does not lie, terminated, inside the pool.
const char* name8(const vx_vector<uint8_t>& regions, const vx_vector<uint8_t>& pool, uint32_t region) {
  if ((uint64_t(region) + 1) * 12 > regions.size()) return "";
  const uint32_t at = vxle::get32(regions.data() + size_t(region) * 12 + 8);
  if (at >= pool.size() || !std::memchr(pool.data() + at, 0, pool.size() - at)) return "";
  return reinterpret_cast<const char*>(pool.data() + at);
}
}  // namespace

// ---- removal ----

bool VxSearch::isRecordStart(uint32_t offset) const {
  for (uint64_t at = 0; at + kHead <= m_names.size();) {
    if (at == offset) return true;
    const uint32_t length = vxle::get16(m_names.data() + at + 8);
    if (length < kHead + kAfterName || at > offset) return false;
    at += length;
  }
  return false;
}

// A cookie must name a record's start: a mark set anywhere else would
// change another record's bytes.
int VxSearch::RemovePoiByInd(uint32_t itemOrCookie) {
  if (!m_inMemory || !m_edit) return 0;
  m_edit = 2;
  uint32_t offset = itemOrCookie & 0x7FFFFFFF;
  if (!(itemOrCookie & 0x80000000u)) {
    uint8_t item[kItem];
    if (m_head.items.recordSize != kItem || !InitIndexesCache(itemOrCookie, 1, 512, item)) return 0;
    offset = vxle::get32(item);
  }
  if (!isRecordStart(offset)) return 0;
  uint8_t* word = m_names.data() + offset + 10;
  vxle::put16(word, uint16_t(vxle::get16(word) | kDeleted));
  return 1;
}

int VxSearch::RemoveAllPois() {
  if (!m_inMemory || !m_edit) return 0;
  m_edit = 2;
  for (vx_vector<uint8_t>* a : {&m_names, &m_items, &m_letters}) vx_vector<uint8_t>().swap(*a);
  vx_vector<Tile>().swap(m_tiles);
  vx_vector<uint32_t>().swap(m_externals);
  vx_vector<uint16_t>().swap(m_usedCodes);
  m_head.items.count = m_head.names.count = 0;
  return 1;
}

// ---- orders ----

// Each item's word from its byte offset in the record, separators before it
// skipped, compared upper-cased to the end of the whole name.
int VxSearch::SearchCmpItemInds(const void* a, const void* b) {
  const vx_vector<uint8_t>& names = g_pSearch->m_names;
  auto wordAt = [&](const void* item) {
    const uint8_t* it = static_cast<const uint8_t*>(item);
    size_t at = size_t(vxle::get32(it)) + it[8];
    while (IsWordSeparator(unitAt(names, at))) at += 2;
    return at;
  };
  for (size_t x = wordAt(a), y = wordAt(b);; x += 2, y += 2) {
    const vxchar ca = cStrProc::SmallToCapitalCharW(unitAt(names, x));
    const vxchar cb = cStrProc::SmallToCapitalCharW(unitAt(names, y));
    if (ca != cb) return ca < cb ? -1 : 1;
    if (!ca) return 0;
  }
}

int VxSearch::CmpSearchRecsS(const void* text, const void* region) {
  const char* name = name8(g_pSearch->m_regionRecs, g_pSearch->m_regionNames8, *static_cast<const uint32_t*>(region));
  return cStrProc::StringCompareS(static_cast<const char*>(text), name, 0, static_cast<const char*>(nullptr));
}

int VxSearch::CmpSortSearchRecsS(const void* a, const void* b) {
  const VxSearch* x = g_pSearch;
  const char* na = name8(x->m_regionRecs, x->m_regionNames8, *static_cast<const uint32_t*>(a));
  const char* nb = name8(x->m_regionRecs, x->m_regionNames8, *static_cast<const uint32_t*>(b));
  return cStrProc::StringCompareS(na, nb, 0, static_cast<const char*>(nullptr));
}

// ---- renumbering ----

uint32_t VxSearch::StartObjIndexesResort() {
  m_externals.clear();
  m_newExternals.clear();
  const VX_SEARCH_SECTION& sec = m_head.externals;
  if (!m_stream || !sec.count) return 0;
  const int ok = VxFailOnNoMemory("read the external index table", [&] {
    vx_vector<uint8_t> bytes;
    if (!readAll(sec, m_stream->GetDataLength(), m_stream, &bytes)) return 0;
    m_externals.resize(sec.count);
    for (uint32_t i = 0; i < sec.count; ++i) m_externals[i] = vxle::get32(bytes.data() + size_t(i) * 4);
    m_newExternals.assign(sec.count, 0xFFFFFFFF);
    return 1;
  });
  if (!ok) m_externals.clear(), m_newExternals.clear();
  return ok ? uint32_t(m_newExternals.size()) : 0;
}

int VxSearch::SetNewIndexByOldIndex(uint32_t oldIndex, uint32_t newIndex) {
  if (oldIndex >= m_externals.size() || newIndex >= m_newExternals.size()) return 0;
  m_newExternals[newIndex] = m_externals[oldIndex];
  return 1;
}

// The table is written over the old one only when the file still holds
// the whole of it where the header says.
int VxSearch::SaveNewIndexes() {
  VxStreamBinFile* f = dynamic_cast<VxStreamBinFile*>(m_stream);
  const VX_SEARCH_SECTION& sec = m_head.externals;
  if (!f || m_newExternals.empty() || m_newExternals.size() != sec.count) return 0;
  f->Close();
  cBinaryFile* file = f->GetFile();
  if (!file->openChangeW()) return 0;
  const long length = file->getLength();
  bool ok = length >= 0 && uint64_t(sec.offset) + uint64_t(sec.count) * 4 <= uint64_t(length);
  ok = ok && file->positFromBeg(sec.offset);
  for (uint32_t i = 0; ok && i < m_newExternals.size(); ++i) {
    uint8_t entry[4];
    vxle::put32(entry, m_newExternals[i]);
    ok = file->write(entry, 4) != 0;
  }
  ok = ok && file->positFromEnd(0);
  ok = file->close() && ok;
  if (!ok) TraceRefused(m_stream, "external index table not written");
  return ok ? 1 : 0;
}

int VxSearch::InitEntiereItemInds() {
  const VX_SEARCH_SECTION& sec = m_head.items;
  if (sec.recordSize && m_itemOrigin == 0 && m_items.size() >= uint64_t(sec.count) * sec.recordSize) return 1;
  if (!m_stream) return 0;
  m_itemOrigin = 0;
  return VxFailOnNoMemory("read every search item",
                          [&] { return readAll(sec, m_stream->GetDataLength(), m_stream, &m_items) ? 1 : 0; });
}
