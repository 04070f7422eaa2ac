/*
 * Loads a map file, walks every object of each cell that loads, and turns the objects into plain
 * vectors of lines, buildings and names. One shared walk opens the map and calls a visitor per
 * object; each public function supplies a visitor that filters by location kind, reads attributes
 * and collects points through the same path reader. Cells live only for their turn in the walk, so
 * results are copied out during the visit. A map that fails to load yields an empty vector, not an
 * error.
 */
#include "mapview/draw/monaco_lines.h"

#include <functional>

#include "mapdata/cells/classic_cell.h"
#include "mapdata/map_file/cells_collection.h"
#include "resources/object_attribute.h"

namespace vxtest {

namespace {

// The first is an object class code, the other three are attribute codes.
constexpr uint16_t kBuilding = 150, kHeight = 3, kLevels = 4, kName = 1;

using ObjectVisitor = std::function<void(CDataCell& cell, uint32_t obj, VX_OBJECT_LOCATION kind, uint32_t paths)>;

// The cell passed to the visitor is destroyed before the next one loads, so a visitor must not
// keep pointers into it.
void ForEachObject(const std::string& path, const ObjectVisitor& visit) {
  VxCellsCollection map;
  int form = -1;
  cFrame frame;
  const std::u16string wide(path.begin(), path.end());
  if (map.LoadMap(wide.c_str(), &form, &frame) != 1) return;
  for (uint32_t c = 0; c < map.GetCellsNumber(); ++c) {
    const char* name = map.GetCellName(c);
    VX_CELL_RECORD* rec = nullptr;
    // A cell without a name or record, or one that fails to load below, is skipped and the walk
    // goes on.
    if (!name || !map.GetCollectCellRecord(c, &rec)) continue;
    CDataCell cell;
    if (cell.Load(rec->flags & 1, name, rec->offset, rec->length, map.GetDataReader(), 0) != 1) continue;
    VX_CELL_METRIC_INFO* info = nullptr;
    cell.GetCellMetricInfo(&info);
    for (uint32_t o = 0; o < info->objects; ++o) {
      uint32_t paths = 0;
      tagPOINT centre;
      cFrame* box = nullptr;
      const VX_OBJECT_LOCATION kind = cell.GetObjMetricInfo(o, &paths, &centre, &box, nullptr);
      visit(cell, o, kind, paths);
    }
  }
}

// Joins the points of a path's edges in enumeration order, without removing repeats where edges
// meet. If the enumeration cannot start the result is empty, which each caller filters out.
std::vector<tagPOINT> PathPoints(CDataCell& cell, uint32_t o, uint32_t p) {
  std::vector<tagPOINT> units;
  uint32_t state = 0, edge, flags, count;
  cFrame f;
  tagPOINT* pts = nullptr;
  if (cell.StartEdgesEnumeration(o, p, &f, &state) != 1) return units;
  while (cell.GetNextEdge(o, p, &state, &edge, &flags, &f, &count, &pts) == 1) units.insert(units.end(), pts, pts + count);
  return units;
}

}  // namespace

std::vector<MapLine> MapLines(const std::string& path) {
  std::vector<MapLine> lines;
  ForEachObject(path, [&](CDataCell& cell, uint32_t o, VX_OBJECT_LOCATION kind, uint32_t paths) {
    if (kind != VX_LOCATION_LINE) return;
    uint16_t code = 0;
    cell.GetAttributes(o, &code, nullptr, nullptr);
    for (uint32_t p = 0; p < paths; ++p) {
      // An object with three paths gives up to three lines of the same class; paths of fewer than
      // two points are dropped.
      MapLine line{code, PathPoints(cell, o, p)};
      if (line.units.size() >= 2) lines.push_back(std::move(line));
    }
  });
  return lines;
}

std::vector<MapHouse> MapHouses(const std::string& path) {
  std::vector<MapHouse> houses;
  cMemStruct attrs(sizeof(VX_ATTRIBUTE), 16);
  ForEachObject(path, [&](CDataCell& cell, uint32_t o, VX_OBJECT_LOCATION kind, uint32_t paths) {
    uint16_t code = 0, count = 0;
    // The order matters: the class code is compared only after GetAttributes has filled it.
    if (kind != VX_LOCATION_AREA || paths == 0 || !cell.GetAttributes(o, &code, &count, &attrs) || code != kBuilding)
      return;
    VX_CELL_METRIC_INFO* info = nullptr;
    cell.GetCellMetricInfo(&info);
    MapHouse house{PathPoints(cell, o, 0), 0, double(info->unitsPerMetre)};
    for (uint16_t i = 0; i < count; ++i) {
      const auto* a = reinterpret_cast<const VX_ATTRIBUTE*>(attrs.getByIndex(i, nullptr));
      const double v = a->value.type == VX_ATTR_REAL ? a->value.v.d : double(a->value.v.l);
      if (a->code == kHeight) house.metres = v;
      // Levels count only while no height is known. With height 12 and 5 levels the result is 12
      // in either order: levels are passed over after the height, or their 15 is overwritten by
      // it.
      if (a->code == kLevels && house.metres == 0) house.metres = 3 * v;
    }
    // A closed ring needs four points at least: a triangle with its first corner repeated.
    if (house.ring.size() >= 4) houses.push_back(std::move(house));
  });
  return houses;
}

std::vector<MapName> MapNames(const std::string& path) {
  std::vector<MapName> names;
  cMemStruct attrs(sizeof(VX_ATTRIBUTE), 16);
  ForEachObject(path, [&](CDataCell& cell, uint32_t o, VX_OBJECT_LOCATION kind, uint32_t paths) {
    uint16_t code = 0, count = 0;
    if ((kind != VX_LOCATION_POINT && kind != VX_LOCATION_LINE) || !cell.GetAttributes(o, &code, &count, &attrs)) return;
    std::u16string name;
    for (uint16_t i = 0; i < count; ++i) {
      const auto* a = reinterpret_cast<const VX_ATTRIBUTE*>(attrs.getByIndex(i, nullptr));
      // Counted text holds its length in the first unit and the characters after it, so 3,a,b,c
      // reads as "abc"; other value types give null and are passed over.
      const vxchar* s = a->value.type == VX_ATTR_TEXT ? a->value.v.s
                        : a->value.type == VX_ATTR_COUNTED ? a->value.v.s + 1 : nullptr;
      if (a->code == kName && s) name = a->value.type == VX_ATTR_COUNTED ? std::u16string(s, a->value.v.s[0]) : s;
    }
    if (name.empty()) return;
    VX_CELL_METRIC_INFO* info = nullptr;
    cell.GetCellMetricInfo(&info);
    MapName n{kind == VX_LOCATION_LINE, {}, name, double(info->unitsPerMetre)};
    // A named line is represented by its first path alone; a point, or a line without paths, by
    // its centre.
    if (n.line && paths) {
      n.units = PathPoints(cell, o, 0);
    } else {
      uint32_t p = 0;
      tagPOINT centre{0, 0};
      cFrame* box = nullptr;
      cell.GetObjMetricInfo(o, &p, &centre, &box, nullptr);
      n.units.push_back(centre);
    }
    // Drops a line whose first path gave no points.
    if (!n.units.empty()) names.push_back(std::move(n));
  });
  return names;
}

}  // namespace vxtest
