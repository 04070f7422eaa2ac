// libFuzzer target for the frame object forms that read a cell object
// straight from its cell: the bytes are a block cell, and for every object it
// claims the triangles, the building shell (roof and walls) and the turn of
// its paths are read in both point forms. Build and run as the other targets:
//   cmake --build build-fuzz -j8 --target frame_shell_fuzz
//   build-fuzz/tests/fuzz/frame_shell_fuzz -max_total_time=20
#include <cstddef>
#include <cstdint>

#include "mapdata/cells/block_cell.h"
#include "mapdata/frame/frame_geometry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CDataCellBcm cell;
  if (!cell.LoadBlock(data, uint32_t(size), "F_01.blk", 0)) return 0;
  VX_CELL_METRIC_INFO* info = nullptr;
  cell.GetCellMetricInfo(&info);
  VxProjection proj(false);
  proj.SetMapProjection(info->originLon, info->originLat, info->stdLat, double(info->scale),
                        double(info->unitsPerMetre));
  VxFrameGeometry geo(nullptr);
  geo.SetCellView(&proj, cFrame(-100000, -100000, 100000, 100000));
  const uint32_t objects = info->objects < 1024 ? info->objects + 1 : 1024;
  for (uint32_t obj = 0; obj < objects; ++obj) {
    uint32_t paths = 0;
    tagPOINT key;
    cFrame* frame = nullptr;
    int has3d = 0;
    if (cell.GetObjMetricInfo(obj, &paths, &key, &frame, &has3d) != VX_LOCATION_AREA) continue;
    geo.SetCurrentObject(&cell, obj);
    vxulong n = 0, walls = 0, rings = 0, *counts = nullptr, *lengths = nullptr;
    FLT_POINT *flt = nullptr, *fltWalls = nullptr;
    tagPOINT *lng = nullptr, *lngWalls = nullptr;
    char* dirs = nullptr;
    if (geo.GetTriangles2DFlt(&n, &flt) && n) (void)flt[3 * n - 1].x;
    if (geo.GetTriangles2DLng(&n, &lng) && n) (void)lng[3 * n - 1].x;
    if (geo.GetHeightObj2DFlt(&n, &flt, &walls, &rings, &counts, &fltWalls, &dirs, &lengths) && walls)
      (void)(fltWalls[walls - 1].x + float(lengths[walls - 1]) + float(dirs[2 * walls - 1]));
    geo.GetHeightObj2DLng(&n, &lng, &walls, &rings, &counts, &lngWalls, &dirs, &lengths);
    geo.IsClockwise(paths < 64 ? paths : 64);
  }
  return 0;
}
