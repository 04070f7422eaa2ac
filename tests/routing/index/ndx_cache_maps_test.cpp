// The route index caches our map writer puts into West Oakland, Monaco and
// the street grid: read from the map's resource, every edge and item as the
// writer lists it, and saved back byte for byte; what the writer refuses.
#include <gtest/gtest.h>

#include <cstdio>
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
#include "routing/jam_data/statistic_file.h"
#include "support/temp_dir.h"

namespace {

// The cache part of a map's roads.txt. n counts edge slots with number 0 included, so it is one
// more than the size of edges. items is keyed by edge number, and an edge without extra items has
// no entry there.
struct Listed {
  uint32_t n = 0, turnLength = 0;
  struct Edge {
    unsigned number, road, forward, backward, flags;
    // The packed record word, which the listing gives in hex: road in bits 0-18, marker in bits
    // 19-23, way type in bits 24-28.
    uint32_t own;
    // Negative for an edge without a big record; the edge test ties big >= 0 to the edge having
    // items.
    int big;
    unsigned length;
  };
  std::vector<Edge> edges;
  std::map<unsigned, std::vector<std::pair<unsigned, std::string>>> items;  // kind, data bytes
};

// Two digits make one byte, so "2309" gives 0x23 and 0x09. A last odd digit is dropped, and
// std::stoi throws where a pair does not start with a hex digit.
std::string Unhex(const std::string& hex) {
  std::string out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(char(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return out;
}

// Lines with other tags are skipped, because the same listing carries the yard and jam lines that
// the later tests parse themselves. A file that cannot be opened gives an empty Listed, which the
// edge test catches by its minEdges floor.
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
      // Taken as text first, since stream extraction reads numbers as decimal by default.
      e.own = uint32_t(std::stoul(own, nullptr, 16));
      l.edges.push_back(e);
    } else if (tag == "item") {
      unsigned edge, kind;
      std::string hex;
      s >> edge >> kind >> hex;
      // Items keep their listed order, and operator[] makes the edge's entry at its first item.
      l.items[edge].emplace_back(kind, Unhex(hex));
    }
  }
  return l;
}

// The resource's bytes through the map's own resource stream.
std::string Resource(const std::string& map, VX_MAP_PROPERTY p) {
  VxCellsCollection cells;
  // Widened char by char, which holds for ASCII paths.
  const std::u16string path(map.begin(), map.end());
  if (cells.LoadVXMap(path.c_str(), nullptr) != 1) return "";
  // Declared before the stream, so the folder is destroyed after the stream that was given its
  // path.
  vxtest::TempDir dir;
  const std::string folder = dir.str() + "/";
  std::unique_ptr<VxStream> s(cells.GetVxStream(std::u16string(folder.begin(), folder.end()).c_str(), p, 0, 0, 0, 0));
  std::string out;
  // Failures give an empty string, here and on a map that does not load, so callers have to check
  // for it or let the next load fail.
  if (!s || !s->Rewind()) return out;
  char buf[65536];
  for (;;) {
    const uint32_t got = s->Read(buf, sizeof buf);
    // Both values end the loop and keep what was read so far. A read that breaks off early
    // therefore shows up as differing bytes in the tests, not as an error here.
    if (got == 0 || got == 0xFFFFFFFF) break;
    out.append(buf, got);
  }
  return out;
}

// name is both the file stem under VX_ROAD_MAPS and the test's suffix. minEdges is a floor that
// keeps a short or empty listing from passing the loops with nothing compared.
struct RoadMap {
  const char* name;
  uint32_t id;
  size_t minEdges;
};

// The identity every road map here is written with.
jRgNdxIdentityData IdentityOf(const RoadMap& m) {
  // subversion and extra keep the defaults of the identity's constructor.
  jRgNdxIdentityData identity;
  identity.uniqueId = m.id;
  identity.version = 1;
  return identity;
}

std::unique_ptr<jRgNdxCache> LoadCache(const std::string& bytes, const jRgNdxIdentityData& identity) {
  // The stream ends with this function while the cache lives on, so loading has to be finished by
  // the return. A refused file gives null, which callers assert on before use.
  VxIo::CBinStreamReadMemBuf in(bytes.data(), unsigned(bytes.size()));
  return std::unique_ptr<jRgNdxCache>(jRgNdxCache::LoadNdxCache(in, identity));
}

class RoadGraphMaps : public ::testing::TestWithParam<RoadMap> {};

// The listing is the reference: the loaded cache is compared with it edge by edge, then saved and
// compared with the resource it came from. The first half shows the values are understood, the
// second that nothing in the file is lost.
TEST_P(RoadGraphMaps, EveryEdgeAsListedAndSavedBack) {
  const RoadMap m = GetParam();
  const std::string base = std::string(VX_ROAD_MAPS) + "/" + m.name;
  const Listed listed = ReadListing(base + "/roads.txt");
  ASSERT_GE(listed.edges.size(), m.minEdges);
  // Edge numbers start at 1 and slot 0 is counted too: 50 listed edges need n = 51.
  ASSERT_EQ(listed.n, listed.edges.size() + 1);
  const std::string bytes = Resource(base + ".vxmap", 46);
  ASSERT_FALSE(bytes.empty());
  const jRgNdxIdentityData identity = IdentityOf(m);
  std::unique_ptr<jRgNdxCache> cache = LoadCache(bytes, identity);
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
      // Bit 0 is the way bit and the rest is speed. 0x50 would fail here, having speed without the
      // way bit, while 0x51 and 0x00 pass.
      EXPECT_FALSE(b > 1 && !(b & 1)) << "no direction is written nasty, edge " << e.number;
      closedDirections += b == 0;
    }
    const jRgNdxCacheEdgeExtra* x = cache->getExtra(e.number);
    ASSERT_NE(x, nullptr) << e.number;
    EXPECT_EQ(x->Fe(), e.road) << e.number;
    // Worked through: own = 0x0C2FFFFF gives road 0x7FFFF, marker 5 and way type 12.
    EXPECT_EQ(x->Fe(), e.own & 0x7FFFF) << e.number;
    EXPECT_EQ(x->Marker(), (e.own >> 19) & 31) << e.number;
    EXPECT_EQ(x->WayType(), (e.own >> 24) & 31) << e.number;
    auto it = listed.items.find(e.number);
    EXPECT_EQ(e.big >= 0, it != listed.items.end()) << e.number;
    // Going through the kinds the edge does not have as well proves that the lookup finds nothing
    // beyond the listing.
    for (unsigned kind = 0; kind < jRgNdxCacheExtraInfoType::c_count; ++kind) {
      const unsigned size = jRgNdxCacheExtraInfoType::Size(kind);
      // Stays null when the kind is not listed, which makes getExtraData's expected result false.
      // If a kind were listed twice, the later item would be the one compared.
      const std::string* want = nullptr;
      if (it != listed.items.end())
        for (const auto& item : it->second)
          if (item.first == kind) want = &item.second;
      // Has to be at least as large as the biggest Size(kind), since size bytes are compared from
      // it.
      uint8_t out[8] = {0};
      ASSERT_EQ(cache->getExtraData(e.number, kind, out, size), want != nullptr) << e.number << " kind " << kind;
      if (want) {
        EXPECT_EQ(std::string(reinterpret_cast<char*>(out), size), *want) << e.number << " kind " << kind;
      }
    }
    // A single item of up to 2 bytes fits inside the big record; several items, or a longer one,
    // need the blob. The two counters show below that a map exercises both forms.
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
  const jRgNdxIdentityData identity = IdentityOf(m);
  std::unique_ptr<jRgNdxCache> cache = LoadCache(cacheBytes, identity);
  ASSERT_NE(cache, nullptr);
  // Both lane graphs are built on the cache, so it is loaded first and outlives them.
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
  // Saving the loaded graph as well tells two failures apart: if this one matches and the made one
  // does not, the make is at fault and not load or save.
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
  const jRgNdxIdentityData identity = IdentityOf(m);
  VxIo::CBinStreamReadMemBuf in(bytes.data(), unsigned(bytes.size()));
  jRgNdxYard yard(identity);
  ASSERT_TRUE(yard.load(in, jRgNdxLoaderParameters(), identity, nullptr));
  // Counts slot 0, so a gate may name edges 1 to mainEdges - 1.
  const unsigned mainEdges = ReadListing(base + "/roads.txt").n;
  std::ifstream listing(base + "/roads.txt");
  std::string line;
  // The listing is read in order: a ylane line sets lane, bound and turnsLeft, and the yturn and
  // gate lines after it belong to that lane until the next one.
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
      // Bits 2-23 hold the first turn, 24-26 the turn count, 27-29 the class. First 5, count 2 and
      // class 1 with both low bits clear make 0x0A000014.
      const uint32_t info = yard.data().get_lane_info(lane);
      EXPECT_EQ(yard.isLaneOpen(lane), !(byte0 & 1)) << lane;
      EXPECT_EQ(yard.isBoundLane(lane), (byte0 & 2) != 0) << lane;
      EXPECT_EQ((info >> 2) & 0x3FFFFF, first) << lane;
      EXPECT_EQ((info >> 24) & 7, count) << lane;
      EXPECT_EQ((info >> 27) & 7, cls) << lane;
      // This is (stored + 1) * unit - 1, the longest length that divides down to stored: unit 4
      // and stored 3 give 15.
      EXPECT_EQ(yard.getEdgeLength(yard.lane2absedge(lane)), yard.data().getLengthUnit() - 1 +
                                                                  stored * yard.data().getLengthUnit());
      bound = (byte0 & 2) != 0;
      turnsLeft = count;
      if (count) {
        // Also puts the cursor on the lane's first turn, which the following yturn and gate lines
        // read.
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
        // On a bound lane each turn reads as forbidden, whatever the listing's own flag says.
        EXPECT_EQ(yard.turnloop_cur_noturn(), bound || forbidden) << lane;
      } else {
        unsigned edge, position, noLeave, noEnter;
        s >> edge >> position >> noLeave >> noEnter;
        EXPECT_TRUE(bound) << "a gate ends an exit lane, lane " << lane;
        EXPECT_EQ(turnsLeft, 1u) << "the gate record is the lane's last";
        // The gate's position and flags come from the raw record under the cursor. Bit 0 of byte 3
        // is masked off, so a listed position is even.
        const uint8_t* record = yard.data().turnRecord(unsigned(yard.turnloop_cur_turn()));
        EXPECT_EQ(yard.turnloop_cur_lane(), edge);
        EXPECT_EQ(record[3] & 0xFE, position);
        EXPECT_EQ((record[2] >> 5) & 1, noLeave);
        EXPECT_EQ((record[2] >> 7) & 1, noEnter);
        EXPECT_TRUE(edge >= 1 && edge < mainEdges) << "a main-graph edge";
        ++gates;
      }
      --turnsLeft;
      // Called after the checks because it moves the cursor. For a lane with 3 turns it returns
      // true, true, false.
      EXPECT_EQ(yard.turnloop_next(), turnsLeft > 0) << lane;
    }
  }
  // Two lanes for each yard edge, slot 0 left out: 11 slots give 20 lanes.
  EXPECT_EQ(lanes, 2 * (yard.getAmEdge() - 1));
  EXPECT_GT(gates, 0u);
}

// The writer's jam statistics read through the statistics file: the
// calendar, every slot as listed (size, CRC), and each record an open
// direction of the map's cache.
TEST_P(RoadGraphMaps, JamStatisticsAsListed) {
  const RoadMap m = GetParam();
  const std::string base = std::string(VX_ROAD_MAPS) + "/" + m.name;
  const std::string bytes = Resource(base + ".vxmap", 62), cacheBytes = Resource(base + ".vxmap", 46);
  const jRgNdxIdentityData identity = IdentityOf(m);
  std::unique_ptr<jRgNdxCache> cache = LoadCache(cacheBytes, identity);
  ASSERT_NE(cache, nullptr);
  vx_jams_statistic::c_statistic_file file;
  VxIo::CBinStreamReadMemBuf in(bytes.data(), unsigned(bytes.size()));
  ASSERT_EQ(file.load_file_bs(in, false, "JVS", m.id, 1, 0, nullptr), 0);
  // Collects one slot's jams. JihLdrInsertJam indexes without growing the vector, so
  // JihLdrInitialize has to come first with the full count.
  struct Records : vx_jams_statistic::c_jih_loader_base {
    std::vector<JamPress2::c_jam_2> jams;
    bool JihLdrInitialize(unsigned count) override {
      jams.resize(count);
      return true;
    }
    void JihLdrFinalize() override {}
    void JihLdrInsertJam(unsigned i, const JamPress2::c_jam_2& jam) override { jams[i] = jam; }
  };
  std::ifstream listing(base + "/roads.txt");
  std::string line;
  unsigned slots = 0, filled = 0;
  while (std::getline(listing, line)) {
    std::istringstream s(line);
    std::string tag;
    s >> tag;
    if (tag == "jams") {
      unsigned parts, kinds, perDay;
      int zone;
      s >> parts >> kinds >> perDay >> zone;
      EXPECT_EQ(file.time_zone, zone);
      EXPECT_EQ(file.year.parts.size(), parts);
    } else if (tag == "jamslot") {
      vx_jams_statistic::c_cur_pos pos;
      unsigned size;
      uint32_t crc;
      s >> pos.part >> pos.kind >> pos.slot >> size >> crc;
      // A new stream for each slot, so no lookup depends on where the previous one stopped
      // reading.
      VxIo::CBinStreamReadMemBuf again(bytes.data(), unsigned(bytes.size()));
      VxIo::CBinStreamMemBuf data(nullptr, 0);
      ASSERT_EQ(file.get_data_bs(again, pos, data), 0) << line;
      unsigned got = 0;
      data.GetSize(got);
      EXPECT_EQ(got, size) << line;
      ++slots;
      // An empty slot still counts towards the total, but has no block to load.
      if (size == 0) continue;
      Records records;
      VxIo::CBinStreamReadMemBuf block(data.GetBuffer(), got);
      // The limit passed is the highest valid edge number, one below the slot count.
      ASSERT_EQ(vx_jams_statistic::load_jaminfoholder_common(block, cache->getAmEdge() - 1, records), 0) << line;
      // 4 bytes and then 9 for each jam: 3 jams take 31.
      EXPECT_EQ(size, 4 + 9 * records.jams.size()) << line;
      for (const JamPress2::c_jam_2& jam : records.jams) {
        // The edge is signed, its sign choosing the direction. The second condition shuts out a
        // direction that has speed but no way bit.
        EXPECT_TRUE(cache->isEdgeOpen(jam.edge) && !cache->getEdgeNoWay(jam.edge)) << jam.edge;
        EXPECT_EQ(jam.speed & 0x80, 0x80) << "the jam flag";
        EXPECT_LE(jam.speed & 0x7F, cache->getEdgeSpeed(jam.edge)) << "a slow-down";
      }
      filled += !records.jams.empty();
    }
  }
  EXPECT_EQ(slots, 2u * 2 * 24);
  if (std::string(m.name) != "west_oakland") {
    EXPECT_EQ(filled, 6u) << "four rush-hour slots, then two";
  }
}

// The names become part of the test names, so they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Writer, RoadGraphMaps,
                         ::testing::Values(RoadMap{"west_oakland", 121, 50}, RoadMap{"monaco", 122, 4000},
                                           RoadMap{"grid", 123, 3120}),
                         [](const ::testing::TestParamInfo<RoadMap>& info) { return std::string(info.param.name); });

// What the writer's lane graph gives for a record (its bytes in hex) or the
// message of its refusal, from a line of Python over its module.
std::string WriterSays(const std::string& expression) {
  // The expression stands inside a double-quoted shell argument, so it must not contain double
  // quotes, dollar signs or backquotes. A ValueError is printed as a normal line; another
  // exception goes to stderr, which is not captured, and leaves the output without the expected
  // text.
  const std::string command = std::string(VX_PYTHON) + " -c \"import sys; sys.path.insert(0, '" + VX_MAP_WRITER +
                              "'); import types, route_index as r\ntry: print(" + expression +
                              ")\nexcept ValueError as e: print('refused:', e)\"";
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, p)) out += buffer;
    pclose(p);
  }
  return out;
}

// A lane record holds its first turn in 22 bits and a target lane 21: the
// writer refuses a graph whose turns or edges go beyond, as the engine's
// make does, rather than write records pointing at other lanes' turns.
TEST(LaneGraphWriter, RefusesWhatItsRecordsCannotHold) {
  struct Case {
    const char* expression;
    const char* said;
  };
  // The first turn fills bits 10-31 of a little-endian word, above byte 0. For 0x41 that is 0x41
  // << 10 = 0x10400, with 0x11 added 0x10411, stored as 11 04 01 00. The lane number, the first
  // argument, is used in the refusal's message.
  const Case cases[] = {
      {"r.lane_record(5, 0x13, 0x3FFFFF, 15).hex()", "13fcffff\n"},
      {"r.lane_record(5, 0x11, 0x000041, 1).hex()", "11040100\n"},
      {"r.lane_record(7, 0x11, 0x400000, 1).hex()",
       "refused: lane graph: lane 7's turns start at 4194304, beyond the 4194303 a lane record holds\n"},
      {"r.lane_record(7, 0x10, 0x400000, 0).hex()", "10000000\n"},  // no turns: its first is never read
  };
  for (const Case& c : cases) EXPECT_EQ(WriterSays(c.expression), c.said) << c.expression;
  // A graph of n edges without lanes, written through the module's own bytes().
  auto withEdges = [](const std::string& n) {
    // __new__ makes the object without running __init__, so just the three fields set here exist
    // and no real graph has to be built. The tuple runs the update first, and its [1] picks the
    // length.
    return WriterSays("(lambda g: (g.__dict__.update(n=" + n + ", lanes=[], turns=0), len(g.bytes(types.SimpleNamespace(n=" +
                      n + ", edges=[]), (1, 1, 0, 0))))[1])(r.LaneGraph.__new__(r.LaneGraph))");
  };
  EXPECT_EQ(withEdges("0x100000"), "refused: lane graph: 1048576 edges, more than its records can name (1048575)\n");
  // 1048575 lengths of 3 bytes are 3145725, and 28 bytes of header make 3145753.
  EXPECT_EQ(withEdges("0xFFFFF"), "3145753\n") << "the header and 0xFFFFF lengths (no lanes given)";
}

}  // namespace
