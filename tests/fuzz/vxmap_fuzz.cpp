// libFuzzer target for the map container: the bytes become a ".vxmap" file,
// which is loaded and whose layers, groups, cells, names and properties are
// all asked for; each cell it names is loaded as a classic cell. Build and
// run as the other targets:
//   cmake --build build-fuzz -j8 --target vxmap_fuzz
//   build-fuzz/tests/fuzz/vxmap_fuzz -max_total_time=20
#include <unistd.h>

#include <cstdio>
#include <string>

#include "mapdata/cells/classic_cell.h"
#include "mapdata/map_file/cells_collection.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = "/tmp/vxmap_fuzz_" + std::to_string(getpid()) + ".vxmap";
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  VxCellsCollection map;
  const std::u16string wide(path.begin(), path.end());
  if (!map.LoadVXMap(wide.c_str(), nullptr)) return 0;
  for (unsigned p = 0; p < 100; ++p) {
    VX_VARIANT v;
    if (map.GetProperty(p, &v) && v.type == 5) (void)v.v.a[0];
    map.GetIndProperty(p, 0, &v);
  }
  double a, b, c, d;
  uint32_t s;
  map.GetMapGeoFrame(&a, &b, &c, &d);
  map.GetMainPoint(&a, &b, &s);
  for (uint32_t l = 0; l < map.GetLeyersNumber(); ++l) {
    uint32_t scales = 0;
    const char* name = nullptr;
    const vxchar* wname = nullptr;
    map.GetLeyerInfoS(l, &scales, nullptr, &name, nullptr);
    map.GetLeyerInfoU(l, &scales, nullptr, &wname, nullptr);
    if (name) (void)name[0];
    if (wname) (void)wname[0];
    for (uint32_t g = 0; g < scales; ++g) {
      uint32_t cells = 0, cell = 0;
      map.GetScalesInfo(l, g, &cells, nullptr, nullptr, nullptr, nullptr, &name);
      for (uint32_t i = 0; i < cells; ++i) map.GetAbsCollectCellIndex(l, g, i, &cell);
    }
  }
  for (uint32_t i = 0; i < map.GetCellsNumber() && i < 16; ++i) {
    VX_CELL_RECORD* rec = nullptr;
    if (!map.GetCollectCellRecord(i, &rec)) continue;
    const char* name = map.GetCellName(i);
    map.FindCell(name);
    CDataCell cell;
    cell.Load(rec->flags & 1, name, rec->offset, rec->length, map.GetDataReader(), 0);
  }
  for (uint32_t i = 0; i < 4; ++i) map.GetChildName(i);
  return 0;
}
