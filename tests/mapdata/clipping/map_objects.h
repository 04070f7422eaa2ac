// The line and area objects of a written map, read through VxDataCell with
// their edges in cell units and on the screen of one camera. Test support
// for the clipping tests and the clipping benchmark.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "datafiles/data_reader.h"
#include "mapdata/cells/data_cell.h"
#include "mapdata/map_file/cells_collection.h"
#include "mapdata/resources/loaded_cells.h"
#include "projection/map_projection.h"

namespace cliptest {

struct MapEdge {
  uint32_t index, flags;
  cFrame frame;
  std::vector<tagPOINT> units;
  std::vector<tagPOINT> screen;  // eighths of a pixel, once converted
};

struct MapObject {
  bool area;
  std::vector<std::vector<MapEdge>> paths;  // lines: path 0 only
};

struct MapCell {
  VX_CELL_METRIC_INFO info;
  std::vector<MapObject> objects;
};

inline void SetCellProjection(VxProjection& proj, const VX_CELL_METRIC_INFO& i) {
  proj.SetMapProjection(i.originLon, i.originLat, i.stdLat, double(i.scale), double(i.unitsPerMetre));
}

// Calls each(cell, info) for every data cell of the map file, loaded for the
// call; `geo` gets the map's frame. False when the map does not open.
template <class Each>
bool ForEachMapCell(const std::u16string& path, cFrame* geo, Each each) {
  VxCellsCollection map;
  int form = -1;
  if (map.LoadMap(path.c_str(), &form, geo) != 1) return false;
  for (uint32_t c = 0; c < map.GetCellsNumber(); ++c) {
    VX_CELL_RECORD* rec = nullptr;
    if (!map.GetCollectCellRecord(c, &rec)) return false;
    std::unique_ptr<VxDataCell> cell(VxNewDataCell(&map));
    if (!cell ||
        cell->Load(rec->flags & 1, map.GetCellName(c), rec->offset, rec->length, map.GetDataReader(), 0) != 1)
      continue;  // not a data cell
    VX_CELL_METRIC_INFO* info = nullptr;
    cell->GetCellMetricInfo(&info);
    each(*cell, *info);
  }
  return true;
}

// Whether object o is a line or an area (which), and the paths to walk of it
// (a line's path 0 only).
inline bool ShapeOf(VxDataCell& cell, uint32_t o, bool* area, uint32_t* paths) {
  tagPOINT at;
  cFrame* frame = nullptr;
  int has3d = 0;
  const VX_OBJECT_LOCATION loc = cell.GetObjMetricInfo(o, paths, &at, &frame, &has3d);
  *area = loc == VX_LOCATION_AREA;
  if (!*area) *paths = std::min(*paths, 1u);
  return loc == VX_LOCATION_LINE || loc == VX_LOCATION_AREA;
}

// Every line and area object of the map file; `geo` gets the map's frame.
inline bool ReadMapObjects(const std::u16string& path, std::vector<MapCell>* cells, cFrame* geo) {
  const bool opened = ForEachMapCell(path, geo, [&](VxDataCell& cell, const VX_CELL_METRIC_INFO& info) {
    MapCell out{info, {}};
    for (uint32_t o = 1; o < info.objects; ++o) {
      uint32_t paths = 0;
      MapObject obj{false, {}};
      if (!cell.IsObjectValid(o) || !ShapeOf(cell, o, &obj.area, &paths)) continue;
      for (uint32_t p = 0; p < paths; ++p) {
        uint32_t state = 0, edge = 0, flags = 0, count = 0;
        cFrame pf, ef;
        tagPOINT* pts = nullptr;
        if (!cell.StartEdgesEnumeration(o, p, &pf, &state)) break;
        obj.paths.emplace_back();
        while (cell.GetNextEdge(o, p, &state, &edge, &flags, &ef, &count, &pts))
          obj.paths.back().push_back({edge, flags, ef, std::vector<tagPOINT>(pts, pts + count), {}});
      }
      out.objects.push_back(std::move(obj));
    }
    cells->push_back(std::move(out));
  });
  return opened && !cells->empty();
}

// A camera over the map's centre turned by 17 degrees, the map about
// `pixels` across.
inline void MapCamera(VxProjection& proj, const cFrame& geo, int pixels) {
  const double perDegree = 4294967296.0 / 360;
  const GEO_POINT a = {geo.y1 / perDegree, geo.x1 / perDegree}, b = {geo.y2 / perDegree, geo.x2 / perDegree};
  const GEO_POINT centre = {(a.lat + b.lat) / 2, (a.lon + b.lon) / 2};
  unsigned scale = proj.ComputeScaleByFrame(a, b, cFrame(0, 0, pixels, pixels));
  const double rotation = 17, pitch = 0;
  proj.SetProjCamera(&scale, &centre, &rotation, &pitch);
  const tagPOINT pivot = {pixels / 2, pixels / 2};
  proj.SetScreenGeo(&pivot);
}

// Converts every edge to the screen and returns the extent in eighths.
inline cFrame ConvertToScreen(VxProjection& proj, std::vector<MapCell>* cells) {
  cFrame box(INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN);
  for (MapCell& c : *cells) {
    SetCellProjection(proj, c.info);
    for (MapObject& o : c.objects)
      for (auto& path : o.paths)
        for (MapEdge& e : path) {
          e.screen.resize(e.units.size());
          proj.UnitsToScreenAccPoints(unsigned(e.units.size()), e.units.data(), e.screen.data());
          for (const tagPOINT& p : e.screen) {
            box.x1 = std::min(box.x1, p.x), box.y1 = std::min(box.y1, p.y);
            box.x2 = std::max(box.x2, p.x), box.y2 = std::max(box.y2, p.y);
          }
        }
  }
  return box;
}

}  // namespace cliptest
