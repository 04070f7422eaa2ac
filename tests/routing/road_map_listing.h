// The road-graph maps our map writer makes for the routing tests (West
// Oakland, Monaco, ...): the listing beside each map (edges with their cache
// bytes, road objects with their attributes in stored order, edge points as
// a reader hands them back) and a catalog holding the map. Test support.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "mapdata/catalog/map_catalog.h"

namespace vxtest {

struct RoadListing {
  struct Edge {
    unsigned number = 0, road = 0, forward = 0, backward = 0, flags = 0;
    uint32_t own = 0;
    int big = -1;
    uint32_t length = 0;  // map units
  };
  uint32_t n = 0, turnLength = 0;
  uint32_t cellShift = 0;
  bool cellSixteen = false;
  std::vector<Edge> edges;
  std::map<unsigned, std::vector<std::pair<uint16_t, int>>> roads;  // attributes in stored order
  std::map<unsigned, std::vector<std::pair<int, int>>> points;
};

// A listed road's kind: its direction attribute (1651), or the override
// (1698) when that is not 0; kinds 1 to 3 are roads. 0 for a road not listed.
inline int RoadKind(const RoadListing& l, unsigned road) {
  auto it = l.roads.find(road);
  if (it == l.roads.end()) return 0;
  int kind = 0, override = 0;
  for (const auto& [code, value] : it->second) {
    if (code == 1651) kind = value;
    if (code == 1698) override = value;
  }
  return override != 0 ? override : kind;
}

// A count, then that many pairs of integers.
inline std::vector<std::pair<int, int>> ReadPairs(std::istringstream& s) {
  unsigned count = 0;
  s >> count;
  std::vector<std::pair<int, int>> out(count);
  for (auto& [a, b] : out) s >> a >> b;
  return out;
}

inline RoadListing ReadRoadListing(const std::string& path) {
  RoadListing l;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream s(line);
    std::string tag, own;
    s >> tag;
    if (tag == "roadgraph") {
      s >> l.n >> l.turnLength;
    } else if (tag == "edge") {
      RoadListing::Edge e;
      s >> e.number >> e.road >> e.forward >> e.backward >> e.flags >> own >> e.big >> e.length;
      e.own = uint32_t(std::stoul(own, nullptr, 16));
      l.edges.push_back(e);
    } else if (tag == "roadcell") {
      int sixteen = 0;
      s >> l.cellShift >> sixteen;
      l.cellSixteen = sixteen != 0;
    } else if (tag == "road") {
      unsigned index = 0;
      s >> index;
      for (const auto& [code, value] : ReadPairs(s)) l.roads[index].emplace_back(uint16_t(code), value);
    } else if (tag == "points") {
      unsigned edge = 0;
      s >> edge;
      l.points[edge] = ReadPairs(s);
    }
  }
  return l;
}

struct RoadMap {
  const char* name;
  uint32_t id;
};

inline std::string RoadMapBase(const RoadMap& m) { return std::string(VX_ROAD_MAPS) + "/" + m.name; }

// A catalog holding one road-graph map (index `map`).
struct RoadMapCatalog {
  explicit RoadMapCatalog(const RoadMap& m) : catalog(nullptr) {
    const std::string path = RoadMapBase(m) + ".vxmap";
    map = catalog.AddMap(std::u16string(path.begin(), path.end()).c_str());
  }
  VxMapCatalog catalog;
  int map = -1;
};

inline std::string RoadMapName(const ::testing::TestParamInfo<RoadMap>& info) { return info.param.name; }

}  // namespace vxtest
