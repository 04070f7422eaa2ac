// libFuzzer target for the classic cell: the bytes are a cell (version and
// key taken from the data as it says), loaded, then every query is run over
// every object and edge the cell claims. Build and run as the other targets:
//   cmake --build build-fuzz -j8 --target classic_cell_fuzz
//   build-fuzz/tests/fuzz/classic_cell_fuzz -max_total_time=20
#include <cstddef>
#include <cstdint>
#include <vector>

#include "mapdata/cells/classic_cell.h"

namespace {

// The objects a whole walk of the cell lists at the scale.
std::vector<uint32_t> ShownAt(CDataCell& cell, uint32_t scale) {
  cell.SetEnumScale(scale);
  cell.SetEnumFrame(nullptr);
  std::vector<uint32_t> shown;
  for (uint32_t obj = cell.GetNextObject(); obj != 0xFFFFFFFF; obj = cell.GetNextObject()) shown.push_back(obj);
  return shown;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CDataCell cell;
  if (!cell.LoadBytes(data, uint32_t(size), 0x00ABCDEF)) return 0;
  VX_CELL_METRIC_INFO* info = nullptr;
  cell.GetCellMetricInfo(&info);
  cMemStruct attrs(sizeof(VX_ATTRIBUTE), 8);
  for (uint32_t obj = 0; obj < info->objects + 1; ++obj) {
    uint32_t paths = 0;
    tagPOINT centre;
    cFrame* frame = nullptr;
    int has3d = 0;
    cell.GetObjMetricInfo(obj, &paths, &centre, &frame, &has3d);
    for (uint32_t p = 0; p < paths && p < 64; ++p) {
      uint32_t state = 0, edge = 0, flags = 0, count = 0;
      cFrame f;
      tagPOINT* pts = nullptr;
      if (!cell.StartEdgesEnumeration(obj, p, &f, &state)) continue;
      while (cell.GetNextEdge(obj, p, &state, &edge, &flags, &f, &count, &pts))
        for (uint32_t i = 0; i < count; ++i) (void)pts[i].x;
    }
    uint16_t code = 0, n = 0;
    if (cell.GetAttributes(obj, &code, &n, &attrs)) {
      const VX_ATTRIBUTE* a = reinterpret_cast<const VX_ATTRIBUTE*>(attrs.getAll(nullptr));
      for (unsigned i = 0; i < attrs.getCount(); ++i)
        if ((a[i].value.type == VX_ATTR_TEXT || a[i].value.type == VX_ATTR_COUNTED) && a[i].value.v.s)
          (void)a[i].value.v.s[0];
    }
  }
  // The frames of every object in one call, asked in reverse: each as the
  // object's own query gives it (a point object's: its point), or none
  // where that query finds no place.
  std::vector<uint32_t> all(info->objects);
  for (uint32_t obj = 0; obj < info->objects; ++obj) all[obj] = info->objects - 1 - obj;
  std::vector<cFrame> frames(info->objects);
  std::vector<uint8_t> boxed(info->objects);
  cell.GetObjFrames(all.data(), info->objects, frames.data(), boxed.data());
  for (uint32_t obj = 0; obj < info->objects; ++obj) {
    tagPOINT centre{0, 0};
    cFrame* frame = nullptr;
    const VX_OBJECT_LOCATION loc = cell.GetObjMetricInfo(obj, nullptr, &centre, &frame, nullptr);
    if (boxed[obj] != (loc != VX_LOCATION_NONE)) __builtin_trap();
    if (!boxed[obj]) continue;
    const cFrame own = loc == VX_LOCATION_POINT ? cFrame(centre.x, centre.y, centre.x, centre.y) : *frame;
    if (!(frames[obj] == own)) __builtin_trap();
  }
  for (uint32_t e = 0; e < info->edges + 1; ++e) {
    const int16_t* z = cell.GetZCoords(e);
    uint32_t size = 0;
    cell.GetObjEdgeSize(e, &size);
    if (z) (void)z[0];
  }
  // The references as they stand, whatever the lines and faces say of them.
  for (uint32_t r = 0; r < 4096; ++r) {
    uint32_t edge = 0, flags = 0, count = 0;
    tagPOINT* pts = nullptr;
    if (cell.GetEdgeByRef(r, &edge, &flags, nullptr, &count, &pts))
      for (uint32_t i = 0; i < count; ++i) (void)pts[i].y;
  }
  cell.CrtAttrIndexes(1);
  uint32_t pos = 0;
  while (cell.GetNextObjectAttrInds(&pos) != 0xFFFFFFFF) {
  }
  // A whole walk tells the scales around its own that give the same
  // objects: a walk at either end of that span must list exactly them.
  const std::vector<uint32_t> shown = ShownAt(cell, 50000);
  uint32_t low = 0, high = 0;
  if (cell.GetEnumScaleSpan(&low, &high)) {
    if (low > 50000 || high < 50000) __builtin_trap();
    if (ShownAt(cell, low) != shown || ShownAt(cell, high) != shown) __builtin_trap();
  }
  cell.calcCrc();
  return 0;
}
