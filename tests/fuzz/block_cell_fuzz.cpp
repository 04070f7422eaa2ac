// libFuzzer target for the block cell: the bytes are a block, loaded under a
// fixed name and key (so the strip index deciphers to whatever it holds),
// then every query is run over every object and edge the block claims,
// frames of several sizes are enumerated (the walk through the objects' grid
// must give the strip walk's objects) and the builder routines rebuild
// the strip indexes, the scale list and the nodes from what it holds. Build and run as the other targets:
//   cmake --build build-fuzz -j8 --target block_cell_fuzz
//   build-fuzz/tests/fuzz/block_cell_fuzz -max_total_time=20
#include <cstddef>
#include <cstdint>

#include "mapdata/cells/block_cell.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CDataCellBcm cell;
  if (!cell.LoadBlock(data, uint32_t(size), "F_01.blk", 0)) return 0;
  VX_CELL_METRIC_INFO* info = nullptr;
  cell.GetCellMetricInfo(&info);
  cMemStruct attrs(sizeof(VX_ATTRIBUTE), 8);
  uint16_t triangles[3 * 64];
  const uint32_t objects = info->objects < 4096 ? info->objects + 1 : 4096;
  for (uint32_t obj = 0; obj < objects; ++obj) {
    uint32_t paths = 0, state = 0, edge = 0, flags = 0, count = 0;
    tagPOINT centre;
    cFrame* frame = nullptr;
    cFrame f;
    tagPOINT* pts = nullptr;
    int has3d = 0;
    cell.GetObjMetricInfo(obj, &paths, &centre, &frame, &has3d);
    if (cell.StartEdgesEnumeration(obj, 0, &f, &state))
      for (int n = 0; n < 256 && cell.GetNextEdge(obj, 0, &state, &edge, &flags, &f, &count, &pts); ++n)
        for (uint32_t i = 0; i < count; ++i) (void)pts[i].x;
    uint16_t code = 0, na = 0;
    if (cell.GetAttributes(obj, &code, &na, &attrs)) {
      const VX_ATTRIBUTE* a = reinterpret_cast<const VX_ATTRIBUTE*>(attrs.getAll(nullptr));
      for (unsigned i = 0; i < attrs.getCount(); ++i)
        if ((a[i].value.type == VX_ATTR_TEXT || a[i].value.type == VX_ATTR_COUNTED) && a[i].value.v.s)
          (void)a[i].value.v.s[0];
    }
    if (cell.GetTrianglesNumber(obj) <= 64) cell.GetTrianglesIndexes(obj, triangles);
    int value = 0;
    cell.GetIntAttrVal(obj, 7, &value);
    cell.GetScaleBcmAttrVal(obj);
    cell.IsCurrInScaleRange(obj);
  }
  const uint32_t edges = info->edges < 4096 ? info->edges + 1 : 4096;
  for (uint32_t e = 0; e < edges; ++e) {
    uint32_t count = 0, flags = 0;
    tagPOINT* pts = nullptr;
    cFrame f;
    if (cell.GetEdgeByIndex(e, &f, &count, &pts, &flags))
      for (uint32_t i = 0; i < count; ++i) (void)pts[i].y;
    cell.GetEdgeByIndex(e, &f, nullptr, nullptr, nullptr);
    if (const int16_t* z = cell.GetZCoords(e)) (void)z[0];
  }
  const cFrame& c = info->frame;
  // Frame corners in unsigned arithmetic: the cell frame is hostile too.
  const uint32_t w = (uint32_t(c.x2) - uint32_t(c.x1)) / 4, h = (uint32_t(c.y2) - uint32_t(c.y1)) / 4;
  const auto at = [](int32_t v, uint32_t d) { return int32_t(uint32_t(v) + d); };
  const cFrame frames[] = {c, cFrame(at(c.x1, w), at(c.y1, h), at(c.x1, 2 * w), at(c.y1, 2 * h)),
                           cFrame(c.x1, at(c.y2, 0u - h), c.x2, c.y2)};
  // The frame walk through the objects' grid gives what the strip walk
  // gives, object for object and in its order, whatever the strip index holds.
  static uint32_t walked[4096];
  for (uint32_t scale : {0xFFFFFFFFu, 10000u, 2000000u})
    for (const cFrame& fr : frames) {
      cell.SetEnumScale(scale);
      cell.SetEnumFrame(&fr);
      uint32_t n = 0;
      for (uint32_t o; n < 100000 && (o = cell.GetNextObject()) != 0xFFFFFFFF; ++n)
        if (n < 4096) walked[n] = o;
      cell.SetEnumScale(scale);
      cell.SetEnumFrame(&fr);
      uint32_t m = 0;
      for (uint32_t o; m < 100000 && (o = cell.GetNextObjectInFrame()) != 0xFFFFFFFF; ++m)
        if (m < n && m < 4096 && walked[m] != o) __builtin_trap();
      if (n < 100000 && m != n) __builtin_trap();
    }
  cMemStruct out(1, 4096), more(1, 4096);
  cell.GetAsOneBlock(&out, 0, 0, nullptr);
  cell.CreateStripIndexesOld(&out, &more);
  cell.CreateStripIndexesInfRouter(&out, &more);
  uint32_t threshold = 0;
  cell.CrtScaleIndexes(&out, &threshold);
  cell.GetObjsNumbWithAttr(133);
  out.erase();
  for (const cFrame& fr : frames) {
    unsigned char stored[12];
    cell.CrtBcmFrame(fr, stored);
    cell.GetIndNode(tagPOINT{fr.x1, fr.y2}, &out);
  }
  return 0;
}
