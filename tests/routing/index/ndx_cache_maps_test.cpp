// The route index caches our map writer puts into West Oakland, Monaco and
// the street grid: read from the map's resource, every edge and item as the
// writer lists it, and saved back byte for byte.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "datafiles/stream.h"
#include "mapdata/map_file/cells_collection.h"
#include "routing/index/extra_items.h"
#include "routing/index/ndx_cache.h"
#include "support/temp_dir.h"

namespace {

struct Listed {
  uint32_t n = 0, turnLength = 0;
  struct Edge {
    unsigned number, road, forward, backward, flags;
    uint32_t own;
    int big;
    unsigned length;
  };
  std::vector<Edge> edges;
  std::map<unsigned, std::vector<std::pair<unsigned, std::string>>> items;  // kind, data bytes
};

std::string Unhex(const std::string& hex) {
  std::string out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(char(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return out;
}

Listed ReadListing(const std::string& path) {
  Listed l;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream s(line);
    std::string tag;
    s >> tag;
    if (tag == "roadgraph") {
      s >> l.n >> l.turnLength;
    } else if (tag == "edge") {
      Listed::Edge e;
      std::string own;
      s >> e.number >> e.road >> e.forward >> e.backward >> e.flags >> own >> e.big >> e.length;
      e.own = uint32_t(std::stoul(own, nullptr, 16));
      l.edges.push_back(e);
    } else if (tag == "item") {
      unsigned edge, kind;
      std::string hex;
      s >> edge >> kind >> hex;
      l.items[edge].emplace_back(kind, Unhex(hex));
    }
  }
  return l;
}

// The resource's bytes through the map's own resource stream.
std::string Resource(const std::string& map, VX_MAP_PROPERTY p) {
  VxCellsCollection cells;
  const std::u16string path(map.begin(), map.end());
  if (cells.LoadVXMap(path.c_str(), nullptr) != 1) return "";
  vxtest::TempDir dir;
  const std::string folder = dir.str() + "/";
  std::unique_ptr<VxStream> s(cells.GetVxStream(std::u16string(folder.begin(), folder.end()).c_str(), p, 0, 0, 0, 0));
  std::string out;
  if (!s || !s->Rewind()) return out;
  char buf[65536];
  for (;;) {
    const uint32_t got = s->Read(buf, sizeof buf);
    if (got == 0 || got == 0xFFFFFFFF) break;
    out.append(buf, got);
  }
  return out;
}

struct RoadMap {
  const char* name;
  uint32_t id;
  size_t minEdges;
};

class RoadGraphMaps : public ::testing::TestWithParam<RoadMap> {};

TEST_P(RoadGraphMaps, EveryEdgeAsListedAndSavedBack) {
  const RoadMap m = GetParam();
  const std::string base = std::string(VX_ROAD_MAPS) + "/" + m.name;
  const Listed listed = ReadListing(base + "/roads.txt");
  ASSERT_GE(listed.edges.size(), m.minEdges);
  ASSERT_EQ(listed.n, listed.edges.size() + 1);
  const std::string bytes = Resource(base + ".vxmap", 46);
  ASSERT_FALSE(bytes.empty());
  jRgNdxIdentityData identity;
  identity.uniqueId = m.id;
  identity.version = 1;
  VxIo::CBinStreamReadMemBuf in(bytes.data(), unsigned(bytes.size()));
  std::unique_ptr<jRgNdxCache> cache(jRgNdxCache::LoadNdxCache(in, identity));
  ASSERT_NE(cache, nullptr);
  EXPECT_EQ(cache->getAmEdge(), listed.n);
  EXPECT_EQ(cache->getTurnLength(), listed.turnLength);
  EXPECT_EQ(cache->getTurnLength(), 108u) << "30 m of 1/3.6 m";
  size_t inlined = 0, blobbed = 0, closedDirections = 0;
  for (const Listed::Edge& e : listed.edges) {
    const jRgNdxCacheEdgeCalc calc = cache->EdgeCalc(e.number);
    EXPECT_EQ(calc.forward, e.forward) << m.name << " edge " << e.number;
    EXPECT_EQ(calc.backward, e.backward) << m.name << " edge " << e.number;
    EXPECT_EQ(calc.flags, e.flags) << m.name << " edge " << e.number;
    for (uint8_t b : {calc.forward, calc.backward}) {
      EXPECT_FALSE(b > 1 && !(b & 1)) << "no direction is written nasty, edge " << e.number;
      closedDirections += b == 0;
    }
    const jRgNdxCacheEdgeExtra* x = cache->getExtra(e.number);
    ASSERT_NE(x, nullptr) << e.number;
    EXPECT_EQ(x->Fe(), e.road) << e.number;
    EXPECT_EQ(x->Fe(), e.own & 0x7FFFF) << e.number;
    EXPECT_EQ(x->Marker(), (e.own >> 19) & 31) << e.number;
    EXPECT_EQ(x->WayType(), (e.own >> 24) & 31) << e.number;
    auto it = listed.items.find(e.number);
    EXPECT_EQ(e.big >= 0, it != listed.items.end()) << e.number;
    for (unsigned kind = 0; kind < jRgNdxCacheExtraInfoType::c_count; ++kind) {
      const unsigned size = jRgNdxCacheExtraInfoType::Size(kind);
      const std::string* want = nullptr;
      if (it != listed.items.end())
        for (const auto& item : it->second)
          if (item.first == kind) want = &item.second;
      uint8_t out[8] = {0};
      ASSERT_EQ(cache->getExtraData(e.number, kind, out, size), want != nullptr) << e.number << " kind " << kind;
      if (want) {
        EXPECT_EQ(std::string(reinterpret_cast<char*>(out), size), *want) << e.number << " kind " << kind;
      }
    }
    if (it != listed.items.end()) (it->second.size() == 1 && it->second[0].second.size() <= 2 ? inlined : blobbed)++;
  }
  EXPECT_GT(closedDirections, 0u) << "one-way streets";
  if (std::string(m.name) != "west_oakland") {
    EXPECT_GT(inlined, 0u);
    EXPECT_GT(blobbed, 0u);
  }
  VxIo::CBinStreamUCharVec out;
  ASSERT_TRUE(cache->Save(out, identity));
  EXPECT_EQ(std::string(out.GetVector().begin(), out.GetVector().end()), bytes);
}

INSTANTIATE_TEST_SUITE_P(Writer, RoadGraphMaps,
                         ::testing::Values(RoadMap{"west_oakland", 121, 50}, RoadMap{"monaco", 122, 4000},
                                           RoadMap{"grid", 123, 3120}),
                         [](const ::testing::TestParamInfo<RoadMap>& info) { return std::string(info.param.name); });

}  // namespace
