// The POI ring buffer: portions are written at the write position, the
// buffer wraps to 0 when a portion does not fit, and every read checks the
// portion's header, since a wrap may have overwritten it.
#include "mapdata/cache/poi_cache.h"

#include "mapdata/catalog/le_bytes.h"

bool VxCachePoi::growTo(uint32_t bytes) {
  const uint32_t n = m_buffer.getCount();
  return bytes <= n || m_buffer.addEx(bytes - n) != nullptr;
}

void VxCachePoi::SetCacheSize(uint32_t n) {
  m_limit = n;
  if (m_buffer.getCount() > n) m_buffer.truncate(n);
  // Positions past the new end would address bytes that are gone.
  if (m_write > n) m_write = n;
  if (m_highWater > n) m_highWater = n;
}

void VxCachePoi::Reset() {
  m_buffer.erase();
  m_write = m_highWater = 0;
}

int VxCachePoi::PrepareBuffer(uint32_t map, VX_MAP_PROPERTY property, uint32_t key, uint32_t size,
                              uint32_t* offset, uint8_t** ptr) {
  if (!m_buffer.getCount() && !growTo(m_limit)) return 0;
  const uint64_t need = uint64_t(size) + kHeaderSize;
  if (need > 0xFFFFFFFFu - kHeaderSize) return 0;
  uint32_t bytes = m_buffer.getCount();
  if (need > bytes - m_write) {
    const uint32_t room = (bytes < m_limit ? m_limit : bytes) - m_write;
    if (need <= room) {
      if (!growTo(uint32_t(m_write + need))) return 0;
    } else {
      m_write = 0;
      if (need > bytes && !growTo(uint32_t(need))) return 0;
    }
  }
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
  if (m_highWater <= kHeaderSize || !headerAt(0)) return nullptr;
  return portionAt(0, map, property, size);
}

uint8_t* VxCachePoi::GetNextRecsPortion(uint8_t* data, uint32_t* map, VX_MAP_PROPERTY* property, uint32_t* size) {
  const uint8_t* base = m_buffer.getByIndex(0u, nullptr);
  if (!data || !base || data < base + kHeaderSize || data > base + m_highWater) return nullptr;
  const uint32_t at = uint32_t(data - base) - kHeaderSize;
  if (!headerAt(at)) return nullptr;
  uint32_t next = at + kHeaderSize + vxle::get32(base + at + 20);
  if (headerAt(next)) return portionAt(next, map, property, size);
  // The portion after it was cut by a wrap: look for the next intact header.
  for (++next; uint64_t(next) + kHeaderSize <= m_highWater; ++next)
    if (headerAt(next)) return portionAt(next, map, property, size);
  return nullptr;
}
