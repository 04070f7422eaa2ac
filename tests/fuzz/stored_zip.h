// A stored zip archive written in memory for the fuzz targets: true
// checksums, each entry's size in the central directory as the target
// announces it, so the readers meet any name, size and bytes.
// Fuzz support.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <string>

namespace vxfuzz {

inline void Put16(std::string* out, uint32_t v) { out->append({char(v & 0xFF), char(v >> 8 & 0xFF)}); }
inline void Put32(std::string* out, uint32_t v) { Put16(out, v & 0xFFFF), Put16(out, v >> 16); }

struct Entry {
  std::string name, data;
  uint32_t announced;
};

// A stored archive whose directory announces each entry's size as given.
inline std::string Archive(const Entry* entries, int n) {
  std::string out, directory;
  for (int i = 0; i < n; ++i) {
    const Entry& e = entries[i];
    const uint32_t crc = crc32(0, reinterpret_cast<const Bytef*>(e.data.data()), uInt(e.data.size()));
    const uint32_t offset = uint32_t(out.size()), size = uint32_t(e.data.size());
    Put32(&out, 0x04034b50), Put16(&out, 10), Put16(&out, 0), Put16(&out, 0), Put32(&out, 0);
    Put32(&out, crc), Put32(&out, size), Put32(&out, size), Put16(&out, uint32_t(e.name.size())), Put16(&out, 0);
    out += e.name + e.data;
    Put32(&directory, 0x02014b50), Put16(&directory, 20), Put16(&directory, 10), Put16(&directory, 0);
    Put16(&directory, 0), Put32(&directory, 0), Put32(&directory, crc), Put32(&directory, size);
    Put32(&directory, e.announced), Put16(&directory, uint32_t(e.name.size())), Put16(&directory, 0);
    Put16(&directory, 0), Put16(&directory, 0), Put16(&directory, 0), Put32(&directory, 0), Put32(&directory, offset);
    directory += e.name;
  }
  const uint32_t start = uint32_t(out.size());
  out += directory;
  Put32(&out, 0x06054b50), Put16(&out, 0), Put16(&out, 0), Put16(&out, uint32_t(n)), Put16(&out, uint32_t(n));
  Put32(&out, uint32_t(directory.size())), Put32(&out, start), Put16(&out, 0);
  return out;
}

}  // namespace vxfuzz
