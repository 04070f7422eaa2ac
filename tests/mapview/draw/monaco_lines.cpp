#include "mapview/draw/monaco_lines.h"

#include "mapdata/cells/classic_cell.h"
#include "mapdata/map_file/cells_collection.h"

namespace vxtest {

std::vector<MapLine> MapLines(const std::string& path) {
  std::vector<MapLine> lines;
  VxCellsCollection map;
  int form = -1;
  cFrame frame;
  const std::u16string wide(path.begin(), path.end());
  if (map.LoadMap(wide.c_str(), &form, &frame) != 1) return lines;
  for (uint32_t c = 0; c < map.GetCellsNumber(); ++c) {
    const char* name = map.GetCellName(c);
    VX_CELL_RECORD* rec = nullptr;
    if (!name || !map.GetCollectCellRecord(c, &rec)) continue;
    CDataCell cell;
    if (cell.Load(rec->flags & 1, name, rec->offset, rec->length, map.GetDataReader(), 0) != 1) continue;
    VX_CELL_METRIC_INFO* info = nullptr;
    cell.GetCellMetricInfo(&info);
    for (uint32_t o = 0; o < info->objects; ++o) {
      uint32_t paths = 0;
      tagPOINT centre;
      cFrame* box = nullptr;
      if (cell.GetObjMetricInfo(o, &paths, &centre, &box, nullptr) != VX_LOCATION_LINE) continue;
      uint16_t code = 0;
      cell.GetAttributes(o, &code, nullptr, nullptr);
      for (uint32_t p = 0; p < paths; ++p) {
        MapLine line{code, {}};
        uint32_t state = 0, edge, flags, count;
        cFrame f;
        tagPOINT* pts = nullptr;
        if (cell.StartEdgesEnumeration(o, p, &f, &state) != 1) continue;
        while (cell.GetNextEdge(o, p, &state, &edge, &flags, &f, &count, &pts) == 1)
          line.units.insert(line.units.end(), pts, pts + count);
        if (line.units.size() >= 2) lines.push_back(std::move(line));
      }
    }
  }
  return lines;
}

}  // namespace vxtest
