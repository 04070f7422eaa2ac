// A test map of our writer opened for its cells: the collection and the
// loading of one named cell into a cell object of either format (maps named
// "keyed" carry the writer's test key). Test support for the map-data tests.
#pragma once

#include <string>

#include "mapdata/cells/data_cell.h"
#include "mapdata/expected_map.h"
#include "mapdata/map_file/cells_collection.h"

namespace {

inline uint32_t keyOf(const std::string& map) { return map.find("keyed") != std::string::npos ? 0x7A123456 : 0; }

struct OpenMap {
  VxCellsCollection map;
  std::string name;
  bool open(const std::string& n) {
    name = n;
    int form = -1;
    cFrame frame;
    return map.LoadMap(wide(mapPath(n + ".vxmap")).c_str(), &form, &frame) == 1;
  }
  bool load(VxDataCell& cell, const std::string& cellName) {
    const int at = map.FindCell(cellName.c_str());
    VX_CELL_RECORD* rec = nullptr;
    if (at < 0 || !map.GetCollectCellRecord(uint32_t(at), &rec)) return false;
    return cell.Load(rec->flags & 1, cellName.c_str(), rec->offset, rec->length, map.GetDataReader(),
                     keyOf(name)) == 1;
  }
};

}  // namespace
