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
#include "routing/index/lane_graph.h"
#include "routing/index/ndx_cache.h"
#include "routing/index/yard_graph.h"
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

// Two implementations agree: the engine's own make from the writer's lane
// graph and cache, saved, is the writer's "NDXI" to the byte.
TEST_P(RoadGraphMaps, LaneGraphMadeAgainIsTheWritersFile) {
  const RoadMap m = GetParam();
  const std::string base = std::string(VX_ROAD_MAPS) + "/" + m.name;
  const std::string cacheBytes = Resource(base + ".vxmap", 46), xiBytes = Resource(base + ".vxmap", 48);
  jRgNdxIdentityData identity;
  identity.uniqueId = m.id;
  identity.version = 1;
  VxIo::CBinStreamReadMemBuf cacheIn(cacheBytes.data(), unsigned(cacheBytes.size()));
  std::unique_ptr<jRgNdxCache> cache(jRgNdxCache::LoadNdxCache(cacheIn, identity));
  ASSERT_NE(cache, nullptr);
  jRgNdxXi source(*cache);
  jRgNdxLoaderParameters prefix;
  prefix.prefix = 1;
  VxIo::CBinStreamReadMemBuf xiIn(xiBytes.data(), unsigned(xiBytes.size()));
  ASSERT_TRUE(source.load(xiIn, prefix, identity, nullptr));
  EXPECT_EQ(source.getAmEdge(), cache->getAmEdge());
  jRgNdxDataXi made(*cache);
  jRgNdxDataXiMakerCommon maker(source, *cache);
  ASSERT_TRUE(made.make(maker));
  VxIo::CBinStreamUCharVec out;
  ASSERT_TRUE(made.save(out, identity));
  EXPECT_EQ(std::string(out.GetVector().begin(), out.GetVector().end()), xiBytes);
  VxIo::CBinStreamUCharVec again;
  ASSERT_TRUE(source.save(again, identity));
  EXPECT_EQ(std::string(again.GetVector().begin(), again.GetVector().end()), xiBytes);
}

// The writer's yard graph reads back as its listing says: lanes, turns and
// gate records.
TEST_P(RoadGraphMaps, YardGraphAsListed) {
  const RoadMap m = GetParam();
  const std::string base = std::string(VX_ROAD_MAPS) + "/" + m.name;
  const std::string bytes = Resource(base + ".vxmap", 89);
  ASSERT_FALSE(bytes.empty()) << "every road map here has yards";
  jRgNdxIdentityData identity;
  identity.uniqueId = m.id;
  identity.version = 1;
  VxIo::CBinStreamReadMemBuf in(bytes.data(), unsigned(bytes.size()));
  jRgNdxYard yard(identity);
  ASSERT_TRUE(yard.load(in, jRgNdxLoaderParameters(), identity, nullptr));
  const unsigned mainEdges = ReadListing(base + "/roads.txt").n;
  std::ifstream listing(base + "/roads.txt");
  std::string line;
  unsigned lanes = 0, gates = 0, lane = 0, turnsLeft = 0;
  bool bound = false;
  while (std::getline(listing, line)) {
    std::istringstream s(line);
    std::string tag;
    s >> tag;
    if (tag == "yard") {
      unsigned n, turns, unit;
      s >> n >> turns >> unit;
      EXPECT_EQ(yard.getAmEdge(), n);
      EXPECT_EQ(yard.getLnkTot(), turns);
      EXPECT_EQ(yard.data().getLengthUnit(), unit);
    } else if (tag == "ylane") {
      EXPECT_EQ(turnsLeft, 0u) << "lane " << lane << " has more turns than listed";
      unsigned byte0, first, count, cls, stored;
      s >> lane >> byte0 >> first >> count >> cls >> stored;
      const uint32_t info = yard.data().get_lane_info(lane);
      EXPECT_EQ(yard.isLaneOpen(lane), !(byte0 & 1)) << lane;
      EXPECT_EQ(yard.isBoundLane(lane), (byte0 & 2) != 0) << lane;
      EXPECT_EQ((info >> 2) & 0x3FFFFF, first) << lane;
      EXPECT_EQ((info >> 24) & 7, count) << lane;
      EXPECT_EQ((info >> 27) & 7, cls) << lane;
      EXPECT_EQ(yard.getEdgeLength(yard.lane2absedge(lane)), yard.data().getLengthUnit() - 1 +
                                                                  stored * yard.data().getLengthUnit());
      bound = (byte0 & 2) != 0;
      turnsLeft = count;
      if (count) {
        EXPECT_TRUE(yard.turnloop_start(lane, false)) << lane;
      } else {
        EXPECT_FALSE(yard.turnloop_start(lane, false)) << lane;
      }
      ++lanes;
    } else if (tag == "yturn" || tag == "gate") {
      ASSERT_GT(turnsLeft, 0u) << "lane " << lane;
      if (tag == "yturn") {
        unsigned target, forbidden;
        s >> target >> forbidden;
        EXPECT_EQ(yard.turnloop_cur_lane(), target) << lane;
        EXPECT_EQ(yard.turnloop_cur_noturn(), bound || forbidden) << lane;
      } else {
        unsigned edge, position, noLeave, noEnter;
        s >> edge >> position >> noLeave >> noEnter;
        EXPECT_TRUE(bound) << "a gate ends an exit lane, lane " << lane;
        EXPECT_EQ(turnsLeft, 1u) << "the gate record is the lane's last";
        const uint8_t* record = yard.data().turnRecord(unsigned(yard.turnloop_cur_turn()));
        EXPECT_EQ(yard.turnloop_cur_lane(), edge);
        EXPECT_EQ(record[3] & 0xFE, position);
        EXPECT_EQ((record[2] >> 5) & 1, noLeave);
        EXPECT_EQ((record[2] >> 7) & 1, noEnter);
        EXPECT_TRUE(edge >= 1 && edge < mainEdges) << "a main-graph edge";
        ++gates;
      }
      --turnsLeft;
      EXPECT_EQ(yard.turnloop_next(), turnsLeft > 0) << lane;
    }
  }
  EXPECT_EQ(lanes, 2 * (yard.getAmEdge() - 1));
  EXPECT_GT(gates, 0u);
}

INSTANTIATE_TEST_SUITE_P(Writer, RoadGraphMaps,
                         ::testing::Values(RoadMap{"west_oakland", 121, 50}, RoadMap{"monaco", 122, 4000},
                                           RoadMap{"grid", 123, 3120}),
                         [](const ::testing::TestParamInfo<RoadMap>& info) { return std::string(info.param.name); });

}  // namespace
