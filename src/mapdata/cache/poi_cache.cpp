// The POI ring buffer: portions are written at the write position, the
// buffer wraps to 0 when a portion does not fit, and every read checks the
// portion's header, since a wrap may have overwritten it.
#include "mapdata/cache/poi_cache.h"

#include <algorithm>

#include "datafiles/le_bytes.h"

bool VxCachePoi::growTo(uint32_t bytes) {
  const uint32_t n = m_buffer.getCount();
  return bytes <= n || m_buffer.addEx(bytes - n) != nullptr;
}

uint32_t VxCachePoi::startAt(uint32_t i) const {
  return *reinterpret_cast<const uint32_t*>(m_starts.getByIndex(i, nullptr));
}

uint32_t VxCachePoi::startIndex(uint32_t at) const {
  const uint32_t* first = reinterpret_cast<const uint32_t*>(m_starts.getAll(nullptr));
  const uint32_t n = m_starts.getCount();
  return n ? uint32_t(std::lower_bound(first, first + n, at) - first) : 0;
}

bool VxCachePoi::notePortion(uint32_t at, uint32_t end) {
  const uint32_t from = startIndex(at), to = startIndex(end);
  if (from == to) return m_starts.insertByIndex(from, 1, &at) != nullptr;
  // The first overwritten start takes the new one; the others go.
  m_starts.setByIndex(from, &at);
  m_starts.remove(from + 1, to - from - 1);
  return true;
}

void VxCachePoi::SetCacheSize(uint32_t n) {
  ++m_changes;
  m_limit = n;
  // Portions that end past the new size are cut off.
  uint32_t keep = 0;
  while (keep < m_starts.getCount() && uint64_t(startAt(keep)) + kHeaderSize +
                                               vxle::get32(m_buffer.getByIndex(startAt(keep) + 20, nullptr)) <= n)
    ++keep;
  m_starts.truncate(keep);
  if (m_buffer.getCount() > n) m_buffer.truncate(n);
  // Positions past the new end would address bytes that are gone.
  if (m_write > n) m_write = n;
  if (m_highWater > n) m_highWater = n;
}

void VxCachePoi::Reset() {
  ++m_changes;
  m_buffer.erase();
  m_starts.erase();
  m_write = m_highWater = 0;
}

int VxCachePoi::PrepareBuffer(uint32_t map, VX_MAP_PROPERTY property, uint32_t key, uint32_t size,
                              uint32_t* offset, uint8_t** ptr) {
  ++m_changes;
  if (!m_buffer.getCount() && !growTo(m_limit)) return 0;
  const uint64_t need = uint64_t(size) + kHeaderSize;
  if (need > 0xFFFFFFFFu - kHeaderSize) return 0;
  uint32_t bytes = m_buffer.getCount();
  uint32_t at = m_write;
  if (need > bytes - at) {
    const uint32_t room = (bytes < m_limit ? m_limit : bytes) - at;
    if (need <= room) {
      if (!growTo(uint32_t(at + need))) return 0;
    } else {
      at = 0;
      if (need > bytes && !growTo(uint32_t(need))) return 0;
    }
  }
  if (!notePortion(at, uint32_t(at + need))) return 0;
  m_write = at;
  uint8_t* h = m_buffer.getByIndex(m_write, nullptr);
  const uint32_t words[6] = {kMarker, kMarker, map, property, key, size};
  for (unsigned i = 0; i < 6; ++i) vxle::put32(h + 4 * i, words[i]);
  if (offset) *offset = m_write + kHeaderSize;
  if (ptr) *ptr = h + kHeaderSize;
  m_write += uint32_t(need);
  if (m_write > m_highWater) m_highWater = m_write;
  return 1;
}

int VxCachePoi::GetAddrInCache(uint32_t map, VX_MAP_PROPERTY property, uint32_t key, uint32_t size,
                               uint32_t offset, uint8_t** ptr) {
  if (offset < kHeaderSize || uint64_t(offset) + size > m_buffer.getCount() || !headerAt(offset - kHeaderSize))
    return 0;
  const uint8_t* h = m_buffer.getByIndex(offset - kHeaderSize, nullptr);
  if (vxle::get32(h + 8) != map || vxle::get32(h + 12) != property || vxle::get32(h + 16) != key) return 0;
  if (ptr) *ptr = m_buffer.getByIndex(offset, nullptr);
  return 1;
}

// Both markers at `at`, and the portion they announce ends inside the part
// of the buffer ever written, so its data can be handed out.
bool VxCachePoi::headerAt(uint32_t at) const {
  if (uint64_t(at) + kHeaderSize > m_highWater) return false;
  const uint8_t* h = m_buffer.getByIndex(at, nullptr);
  return vxle::get32(h) == kMarker && vxle::get32(h + 4) == kMarker &&
         uint64_t(at) + kHeaderSize + vxle::get32(h + 20) <= m_highWater;
}

uint8_t* VxCachePoi::portionAt(uint32_t at, uint32_t* map, VX_MAP_PROPERTY* property, uint32_t* size) {
  const uint8_t* h = m_buffer.getByIndex(at, nullptr);
  if (map) *map = vxle::get32(h + 8);
  if (property) *property = vxle::get32(h + 12);
  if (size) *size = vxle::get32(h + 20);
  return m_buffer.getByIndex(at + kHeaderSize, nullptr);
}

uint8_t* VxCachePoi::GetFirstRecsPortion(uint32_t* map, VX_MAP_PROPERTY* property, uint32_t* size) {
  if (m_highWater <= kHeaderSize || !m_starts.getCount() || !headerAt(startAt(0))) return nullptr;
  return portionAt(startAt(0), map, property, size);
}

uint8_t* VxCachePoi::GetNextRecsPortion(uint8_t* data, uint32_t* map, VX_MAP_PROPERTY* property, uint32_t* size) {
  const uint8_t* base = m_buffer.getByIndex(0u, nullptr);
  if (!data || !base || data < base + kHeaderSize || data > base + m_highWater) return nullptr;
  const uint32_t at = uint32_t(data - base) - kHeaderSize;
  const uint32_t i = startIndex(at);
  if (i >= m_starts.getCount() || startAt(i) != at || !headerAt(at)) return nullptr;
  // Older portions left after a wrap follow the newest ones; each start was
  // written by this buffer, so none is taken from bytes inside data.
  for (uint32_t k = i + 1; k < m_starts.getCount(); ++k)
    if (headerAt(startAt(k))) return portionAt(startAt(k), map, property, size);
  return nullptr;
}
