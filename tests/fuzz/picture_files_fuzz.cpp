// libFuzzer target: the building and road picture containers loading
// arbitrary bytes (the first byte picks the kind), then drawing or loading
// every picture the loaded tables could name.
// Build: the clang tree of README.md, target picture_files_fuzz
// Run:   build-fuzz/tests/fuzz/picture_files_fuzz -max_total_time=60
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "foundation/text/text_convert.h"
#include "graphics/viewport/viewport.h"
#include "mapdata/pictures/build_pictures.h"
#include "mapdata/pictures/road_pictures.h"

namespace {

char g_path[] = "/tmp/picture_files_fuzz_XXXXXX";

// The containers read files: each input is written to one file of this process.
const vxchar* InputPath() {
  static vxchar wide[256];
  if (!wide[0]) {
    const int fd = mkstemp(g_path);
    if (fd < 0) std::abort();
    close(fd);
    std::atexit([] { unlink(g_path); });
    Char2Wide(g_path, wide, 256);
  }
  return wide;
}

struct BuildProbe : cBuildPicsContainer {
  BuildProbe() : cBuildPicsContainer(nullptr, nullptr) { m_file.setFileNameU(InputPath()); }
};

struct RoadProbe : cRoadPicsContainer {
  RoadProbe() { m_file.setFileNameU(InputPath()); }
  void Select(uint32_t i) { m_current = i; }
};

void WriteInput(const uint8_t* data, size_t size) {
  InputPath();
  FILE* f = std::fopen(g_path, "wb");
  if (!f || std::fwrite(data, 1, size, f) != size || std::fclose(f) != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  WriteInput(data + 1, size - 1);
  if (data[0] & 1) {
    RoadProbe roads;
    if (!roads.Load()) return 0;
    for (uint32_t i = 0; i < roads.GetRecordsNumber() && i < 64; ++i) {
      roads.Select(i);
      if (roads.GetCurrBmpHandle() && roads.InitBmp() != 1) std::abort();
    }
    return 0;
  }
  BuildProbe pics;
  if (!pics.Load()) return 0;
  VIEWPORT* vp = CreateViewport(nullptr, 32, 32);
  if (!vp) return 0;
  // Every 4-byte position of the run's start: real variants and others.
  for (uint32_t handle = 0; handle < 1024; handle += 4) {
    pics.DrawBmp(vp, handle, tagRECT{4, 4, 28, 28}, 0);
    pics.DrawBmp(vp, handle, tagRECT{4, 4, 28, 28}, 12.5);
  }
  if (pics.GetCachedBytes() > kPictCacheLimit + size) std::abort();
  DeleteViewport(vp);
  return 0;
}
