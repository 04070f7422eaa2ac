// The spatial search of an index: a centre and a radius give a box of
// tiles, walked in a square spiral outward from the centre tile, with the
// items of a POI index's tiles through their chain and the name records of
// the tiles' blocks.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "datafiles/le_bytes.h"
#include "datafiles/stream.h"
#include "foundation/checksums/simple_scrambler.h"
#include "foundation/memory/memory_boundary.h"
#include "search/search_index.h"

namespace {

constexpr double kUnitsPerDegree = 11930464.711111112;
constexpr uint32_t kHead = 12, kNone = 0xFFFFFFFF;

// Degrees to map units, clamped to the 32 bits (no number: 0).
int32_t toUnits(double degrees) {
  const double units = std::trunc(degrees * kUnitsPerDegree);
  return std::isnan(units) ? 0 : int32_t(std::clamp(units, double(INT32_MIN), double(INT32_MAX)));
}

// The tile a coordinate falls in, kept inside [lo, hi] in floating point so
// that no radius or latitude overflows the integer (no number: lo).
int clampedTile(double offset, double size, int lo, int hi) {
  const double tile = std::trunc(offset / size);
  return std::isnan(tile) ? lo : int(std::clamp(tile, double(lo), double(hi)));
}

}  // namespace

bool VxSearch::spatialGrid() {
  const VX_SEARCH_FILE_HEADER& h = m_head;
  const bool finite = std::isfinite(h.minLat) && std::isfinite(h.maxLat) && std::isfinite(h.minLon) &&
                      std::isfinite(h.maxLon);
  if (!h.rows || !h.columns || !finite || !(h.maxLat > h.minLat) || !(h.maxLon > h.minLon)) return false;
  if (m_tiles.empty() && (m_head.kind == VX_SEARCH_FILE_HEADER::kPoi || !m_stream)) return false;
  if (m_tiles.empty()) {
    const uint32_t length = m_stream->GetDataLength();
    const bool extended = h.version >= 10;
    if ((extended && (h.codes.recordSize < 20 || !readCodes(h.codes, length))) ||
        !readTiles(extended ? h.tiles : h.tiles20, length)) {
      m_tiles.clear();
      return false;
    }
    gridFrame();
  }
  return m_tiles.size() == uint32_t(h.columns) * h.rows;
}

int VxSearch::SetPoiSpaceSearch(double lat, double lon, double radius) {
  if (!std::isfinite(lat) || !std::isfinite(lon) || !std::isfinite(radius) || radius < 0) return 0;
  m_radius = radius;
  m_centerLat = toUnits(lat);
  m_centerLon = toUnits(lon);
  m_cos = std::cos(lat * 0.01745329252);
  if (radius == 0) return 1;
  const VX_SEARCH_FILE_HEADER& h = m_head;
  // The user's own POI, held in memory with the tiles of their rebuild and
  // no stream, are searched around any centre: their frame is only the
  // box of the POI, and the box of tiles is clamped to it.
  const bool inside = toUnits(h.minLat) < m_centerLat && m_centerLat < toUnits(h.maxLat) &&
                      toUnits(h.minLon) < m_centerLon && m_centerLon < toUnits(h.maxLon);
  if (!(editable() && m_inMemory) && (!m_stream || !inside)) return 0;
  if (!VxFailOnNoMemory("load the search tiles", [&] { return spatialGrid() ? 1 : 0; })) return 0;
  const double height = (h.maxLat - h.minLat) / h.rows, width = (h.maxLon - h.minLon) / h.columns;
  const double dLat = radius * 9e-6 * 1000, dLon = m_cos > 0 ? dLat / m_cos : DBL_MAX;
  const int rows = h.rows, cols = h.columns;
  m_cr = clampedTile(lat - h.minLat, height, 0, rows - 1);
  m_cc = clampedTile(lon - h.minLon, width, 0, cols - 1);
  m_rowMin = clampedTile(lat - h.minLat - dLat, height, 0, rows);
  m_colMin = clampedTile(lon - h.minLon - dLon, width, 0, cols);
  m_rowMax = clampedTile(lat - h.minLat + dLat, height, -1, rows - 1) + 1;
  m_colMax = clampedTile(lon - h.minLon + dLon, width, -1, cols - 1) + 1;
  m_spiralLimit = std::max(m_colMax - m_colMin, m_rowMax - m_rowMin);
  return 1;
}

void VxSearch::SetPoiSpaceSearchAllCenter() {
  m_radius = 0;
  m_cr = m_head.rows / 2;
  m_cc = m_head.columns / 2;
  wholeGrid();
  m_spiralLimit = std::max<int>(m_head.rows, m_head.columns);
}

void VxSearch::ResetPoiSpaceSearch() {
  m_radius = 0;
  m_cos = DBL_MAX;
  m_spiralLimit = -1;
}

void VxSearch::wholeGrid() {
  m_rowMin = m_colMin = 0;
  m_rowMax = m_head.rows;
  m_colMax = m_head.columns;
}

int VxSearch::GetFirstSpiralSpaceInd() {
  if (m_spiralLimit < 0) return -1;
  m_ring = m_side = 0;
  m_step = -1;
  return GetNextSpiralSpaceInd();
}

// Ring n's four sides: column cc - n (rows cr - n .. cr + n - 1), column
// cc + n (rows cr - n + 1 .. cr + n), row cr - n (columns cc - n + 1 ..
// cc + n), row cr + n (columns cc - n .. cc + n - 1).
int VxSearch::GetNextSpiralSpaceInd() {
  if (m_spiralLimit < 0) return -1;
  while (m_ring < m_spiralLimit) {
    if (m_ring == 0) {
      const bool first = m_step < 0;
      m_ring = m_side = 1;
      m_step = -1;
      if (first && m_cr >= m_rowMin && m_cr < m_rowMax && m_cc >= m_colMin && m_cc < m_colMax)
        return m_cr * m_head.columns + m_cc;
      continue;
    }
    const int n = m_ring;
    const bool column = m_side <= 2;  // the side's fixed coordinate is a column
    const int fixed = m_side == 1 ? m_cc - n : m_side == 2 ? m_cc + n : m_side == 3 ? m_cr - n : m_cr + n;
    const int lo = column ? m_cr - n + (m_side == 2) : m_cc - n + (m_side == 3);
    const int hi = lo + 2 * n - 1;
    const int boxLo = column ? m_rowMin : m_colMin, boxHi = column ? m_rowMax : m_colMax;
    const bool inBox = column ? fixed >= m_colMin && fixed < m_colMax : fixed >= m_rowMin && fixed < m_rowMax;
    const int next = std::max(lo + m_step + 1, boxLo);
    if (inBox && next <= hi && next < boxHi) {
      m_step = next - lo;
      return column ? next * m_head.columns + fixed : fixed * m_head.columns + next;
    }
    m_step = -1;
    if (++m_side > 4) m_side = 1, ++m_ring;
  }
  return -1;
}

// Items that fail the category test are passed over.
int VxSearch::GetFirstSpiralSemInd() {
  m_spiralItem = kNone;
  m_spiralTile = GetFirstSpiralSpaceInd();
  int i = nextSpiralItem();
  while (i >= 0 && !TestSpiralSemInd(uint32_t(i))) i = stepSpiralItem();
  return i;
}

int VxSearch::GetNextSpiralSemInd() {
  int i = stepSpiralItem();
  while (i >= 0 && !TestSpiralSemInd(uint32_t(i))) i = stepSpiralItem();
  return i;
}

// The chain's next item, else the first item of the next tile.
int VxSearch::stepSpiralItem() {
  if (m_spiralItem < m_chain.size() && !(m_chain[m_spiralItem] & 0x80000000u)) {
    m_spiralItem = m_chain[m_spiralItem];
    return int(m_spiralItem);
  }
  m_spiralItem = kNone;
  m_spiralTile = GetNextSpiralSpaceInd();
  return nextSpiralItem();
}

int VxSearch::nextSpiralItem() {
  for (; m_spiralTile >= 0; m_spiralTile = GetNextSpiralSpaceInd()) {
    if (uint32_t(m_spiralTile) >= m_tiles.size()) return -1;
    const uint32_t first = m_tiles[m_spiralTile].firstItem;
    if (first == kNone) continue;
    if (first >= m_chain.size()) return -1;
    m_spiralItem = first;
    return int(first);
  }
  return -1;
}

const uint8_t* VxSearch::GetFirstSpiralNameRec(uint32_t* offset) {
  m_blockSize = m_blockPos = 0;
  m_tileUnread = false;
  m_spiralTile = GetFirstSpiralSpaceInd();
  if (m_spiralTile >= 0) InitSpaceNameRecs(uint32_t(m_spiralTile));
  return nextSpiralNameRec(offset);
}

const uint8_t* VxSearch::GetNextSpiralNameRec(uint32_t* offset) {
  if (m_spiralLimit < 0 || m_spiralTile < 0) return nullptr;
  return nextSpiralNameRec(offset);
}

// The current block's next record, else the first of the next tile whose
// block can be read.
const uint8_t* VxSearch::nextSpiralNameRec(uint32_t* offset) {
  while (m_spiralTile >= 0) {
    if (m_blockPos + kHead <= m_blockSize) {
      const uint8_t* rec = m_blockData + m_blockPos;
      const uint32_t length = vxle::get16(rec + 8);
      if (length >= kHead && length <= m_blockSize - m_blockPos) {
        if (offset) *offset = m_blockOffset + m_blockPos;
        m_blockPos += length;
        return rec;
      }
    }
    m_blockSize = m_blockPos = 0;
    m_spiralTile = GetNextSpiralSpaceInd();
    if (m_spiralTile >= 0 && !InitSpaceNameRecs(uint32_t(m_spiralTile))) continue;
  }
  return nullptr;
}

// The tile's block, in place when the names are held, else read into the
// block buffer and deciphered there. A block that should be there and is
// not (out of memory, a failed read) marks the walk as unread, so that a
// search does not pass a partial answer off as the whole one.
int VxSearch::InitSpaceNameRecs(uint32_t tile) {
  m_blockSize = m_blockPos = 0;
  if (tile >= m_tiles.size() || !m_tiles[tile].size) return 0;
  if (readTileBlock(m_tiles[tile])) return 1;
  m_tileUnread = true;
  return 0;
}

int VxSearch::readTileBlock(const Tile& t) {
  if (uint64_t(t.offset) + t.size > m_head.names.count) return 0;
  if (m_inMemory) {
    if (uint64_t(t.offset) + t.size > m_names.size()) return 0;
    m_blockData = m_names.data() + t.offset;
  } else {
    const int ok = VxFailOnNoMemory("read a search tile", [&] {
      m_tileBlock.resize(t.size);
      return readIn(m_head.names, t.offset, t.size, m_tileBlock.data()) ? 1 : 0;
    });
    if (!ok) return 0;
    if (m_head.kind == VX_SEARCH_FILE_HEADER::kPoi && (m_head.flags & 1)) decipher(m_tileBlock.data(), t.size);
    m_blockData = m_tileBlock.data();
  }
  m_blockOffset = t.offset;
  m_blockSize = t.size;
  return 1;
}

// A block's end is where the next tile's block starts, so it is not in it.
int VxSearch::IsInSearchSpace(const uint8_t* item) const {
  if (m_radius == 0) return 1;
  // Older files carry no tiles to test by; the tiles of an editable index
  // held in memory come from its rebuild whatever its version.
  if (m_head.version < 10 && !(editable() && m_inMemory)) return 0;
  if (m_tiles.empty()) return 1;
  const uint32_t offset = vxle::get32(item);
  for (int row = m_rowMin; row < m_rowMax; ++row)
    for (int col = m_colMin; col < m_colMax; ++col) {
      const Tile& t = m_tiles[size_t(row) * m_head.columns + col];
      if (offset >= t.offset && uint64_t(offset) < uint64_t(t.offset) + t.size) return 1;
    }
  return 0;
}

int VxSearch::GetSpaceInRange(const cFrame64* f, uint32_t* r1, uint32_t* r2, uint32_t* c1, uint32_t* c2) const {
  if (m_tiles.empty() || !f) return 0;
  return rowsOf(f->y1, f->y2, r1, r2) && columnsOf(f->x1, f->x2, c1, c2) ? 1 : 0;
}

int VxSearch::GetSpaceIndsNumber() const {
  const size_t n = m_tiles.size();
  return n && n == size_t(m_head.columns) * m_head.rows ? int(n) : -1;
}
