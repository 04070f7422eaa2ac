// libFuzzer target for the map-information query and the whole-file check
// a download passes before it replaces a map: the bytes become a file under
// a download's name, whose identity is read and whose cells are checked
// against its length.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "mapdata/map_file/map_chart_info.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = "/tmp/map_chart_info_fuzz_" + std::to_string(getpid()) + ".vxmap.1.2.3.upl";
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  const std::u16string wide(path.begin(), path.end());
  vxchar name[256] = {};
  vxulong id = 0, version = 0, subversion = 0;
  if (VxReadMapChartInfo(wide.c_str(), name, id, version, subversion)) (void)name[255];
  VxMapFileIsWhole(wide.c_str());
  return 0;
}
