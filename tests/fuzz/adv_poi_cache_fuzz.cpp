// libFuzzer target for the advertising cache files: the first byte chooses
// the file the rest of the input becomes, "1001.inf" (then loaded for code
// 1001) or "lastcodes.inf" (then read by a new layer, which loads the
// records it names). The records are read back whole.
// Build and run as the other targets:
//   cmake --build build-fuzz -j8 --target adv_poi_cache_fuzz
//   build-fuzz/tests/fuzz/adv_poi_cache_fuzz -max_total_time=20
#include <cstdint>
#include <cstdio>
#include <string>

#include "adv_poi_fuzz_folder.h"
#include "foundation/storage/wide_file.h"
#include "mapview/layers/dynamic/adv_poi_layer.h"

namespace {

void Place(const VXString &path, const uint8_t *data, size_t size) {
  FILE *f = vxwfopen(path.c_str(), u"wb");
  if (!f)
    return;
  if (size)
    fwrite(data, 1, size, f);
  fclose(f);
}

size_t ReadRecord(VxDrawAdvDinPoi &layer, unsigned code) {
  cAdvPoiInfo *info = layer.GetAdvPoiInfo(code);
  if (!info)
    return 0;
  unsigned n = 0;
  const VX_ATTRIBUTE *a = info->attrs.GetAttrs(n);
  size_t units = info->label.size() + info->title.size();
  for (unsigned i = 0; i < n; ++i)
    if (a[i].value.type == VX_ATTR_TEXT && a[i].value.v.s)
      for (const vxchar *c = a[i].value.v.s; *c; ++c) ++units;
  return units;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 1)
    return 0;
  VXString folder;
  GetCacheFolder(VxAdvFuzzFolder().c_str(), folder);
  const VXString inf = folder + u"1001.inf", last = folder + u"lastcodes.inf";
  _tremove(inf.c_str());
  _tremove(last.c_str());
  size_t units = 0;
  if (data[0] & 1) {
    Place(last, data + 1, size - 1);
    VxDrawAdvDinPoi layer(nullptr, VxAdvFuzzFolder().c_str());
    for (uint32_t code : layer.LastCodes())
      units += ReadRecord(layer, code);
  } else {
    Place(inf, data + 1, size - 1);
    VxDrawAdvDinPoi layer(nullptr, VxAdvFuzzFolder().c_str());
    layer.LoadPoiToCache(1001);
    units += ReadRecord(layer, 1001);
  }
  return units == size_t(-1);
}
