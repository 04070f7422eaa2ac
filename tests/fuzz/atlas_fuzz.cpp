// libFuzzer target: the atlas file reader on arbitrary bytes. Whatever it
// accepts, every record's offsets must lie inside its pools.
// Build: cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ && cmake --build build-fuzz --target atlas_fuzz
// Run:   build-fuzz/tests/fuzz/atlas_fuzz -max_total_time=60
#include <cstdint>
#include <cstdlib>

#include "mapdata/catalog/atlas_file.h"
#include "mapdata/catalog/map_record.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  cMemStruct records(sizeof(VX_MAP_RECORD), 16), coverage(1, 256), paths(2, 256), strings(2, 256);
  VxAtlasParts parts;
  parts.records = &records;
  parts.coverage = &coverage;
  parts.paths = &paths;
  parts.strings = &strings;
  if (!VxReadAtlasImage(data, size, &parts)) return 0;
  for (uint32_t i = 0; i < records.getCount(); ++i) {
    const VX_MAP_RECORD* r = reinterpret_cast<const VX_MAP_RECORD*>(records.getByIndex(i, nullptr));
    if (r->path >= paths.getCount()) std::abort();
    if (uint64_t(r->coverageOffset) + r->coverageSize > coverage.getCount()) std::abort();
  }
  return 0;
}
