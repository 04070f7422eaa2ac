// libFuzzer target for the text catalogue of the zip map form: the bytes are
// the "Catalog" text; whatever fills is then asked for its properties,
// layers, groups, cells and child maps. Build and run as the other targets:
//   cmake --build build-fuzz -j8 --target text_catalogue_fuzz
//   build-fuzz/tests/fuzz/text_catalogue_fuzz -max_total_time=20
#include <cstdint>
#include <string>

#include "mapdata/map_file/cells_collection.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  VxCellsCollection map;
  cFrame frame;
  if (!map.FillFromCatalogueText(text.c_str(), u"/maps/fuzz.dcm", &frame)) return 0;
  VX_VARIANT v;
  for (unsigned p = 0; p < 100; ++p)
    if (map.GetProperty(p, &v) && v.type == 5) (void)v.v.a[0];
  for (uint32_t i = 0; i < 4; ++i) map.GetIndProperty(25, i, &v), map.GetIndProperty(27, i, &v);
  for (uint32_t l = 0; l < map.GetLeyersNumber(); ++l) {
    uint32_t scales = 0;
    const vxchar* name = nullptr;
    map.GetLeyerInfoU(l, &scales, nullptr, &name, nullptr);
    for (uint32_t g = 0; g < scales; ++g) {
      uint32_t cells = 0, cell = 0;
      const char* gname = nullptr;
      map.GetScalesInfo(l, g, &cells, nullptr, nullptr, nullptr, nullptr, &gname);
      for (uint32_t i = 0; i < cells; ++i)
        if (map.GetAbsCollectCellIndex(l, g, i, &cell)) (void)map.GetCellName(cell);
    }
  }
  for (uint32_t i = 0; i < 4; ++i) map.GetChildName(i);
  return 0;
}
