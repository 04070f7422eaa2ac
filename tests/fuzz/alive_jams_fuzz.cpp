// libFuzzer target for the live jams a route graph takes from the jam
// manager: West Oakland's road graph, written by our map writer beside this
// target in the build tree, is opened once; each input makes a fresh graph
// and hands it the bytes as a lane-byte refresh (kind 0) or a packed jam
// list (kind 1), optionally sized to the lanes and turns or behind a valid
// list header so the records are reached, with bypasses and closuresOnly
// from the first byte. Every lane's speed is then read and a search run.
// Build and run as the other targets:
//   cmake --build build-fuzz -j8 --target alive_jams_fuzz
//   build-fuzz/tests/fuzz/alive_jams_fuzz -max_total_time=20
// Data (c) OpenStreetMap contributors, ODbL 1.0.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "mapdata/catalog/map_catalog.h"
#include "routing/graph/graph_services.h"
#include "routing/graph/router_graph_kinds.h"

namespace {

struct Map {
  Map() : catalog(nullptr) {
    const std::string path = std::string(VX_ALIVE_JAMS_FUZZ_MAP);
    map = catalog.AddMap(std::u16string(path.begin(), path.end()).c_str());
    VxRegisterRouterGraphs();
  }
  VxMapCatalog catalog;
  int map = -1;
};

void PutLE(std::vector<uint8_t>& out, uint64_t v, unsigned bytes) {
  for (unsigned i = 0; i < bytes; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

// "JAM05", two words, the date-time and a record count, then the bytes as the body.
std::vector<uint8_t> ListWithHeader(const uint8_t* data, size_t size) {
  std::vector<uint8_t> out = {'J', 'A', 'M', '0', '5'};
  PutLE(out, 0, 4);
  PutLE(out, 0, 4);
  double date = 46000.5;
  uint64_t bits;
  std::memcpy(&bits, &date, 8);
  PutLE(out, bits, 8);
  PutLE(out, size ? data[0] * 8u : 0u, 4);
  out.insert(out.end(), data + (size ? 1 : 0), data + size);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Map m;
  if (m.map < 0) std::abort();
  if (size < 1) return 0;
  const uint8_t mode = data[0];
  ++data;
  --size;
  std::unique_ptr<jRouterGraph> g(jRouterGraph::CreateRouterGraph(*m.catalog.GetRoadGraphCache(), uint32_t(m.map), 0,
                                                                  nullptr));
  if (!g || !g->RgNdx()) std::abort();
  const jRgNdxXi& xi = *g->GetRgNdxXi();
  const unsigned n = xi.getAmEdge(), lanes = 2 * n;
  if (mode & 4) {
    const int edges[] = {int(mode >> 5) + 1, -3, int(n) + 5};
    g->Bypass(edges, 3);
  }
  std::vector<uint8_t> bytes;
  if (mode & 1) {
    bytes = (mode & 2) ? ListWithHeader(data, size) : std::vector<uint8_t>(data, data + size);
  } else {
    bytes.assign(data, data + size);
    if ((mode & 2) && size) {
      bytes.resize(lanes + xi.getLnkTot());
      for (size_t i = size; i < bytes.size(); ++i) bytes[i] = data[i % size];
    }
  }
  // An exact copy, so a read past its end is caught.
  std::unique_ptr<uint8_t[]> block(new uint8_t[bytes.size() + 1]);
  if (!bytes.empty()) std::memcpy(block.get(), bytes.data(), bytes.size());
  g->SetAliveJams(unsigned(bytes.size()), bytes.empty() ? nullptr : block.get(), mode & 1, 46000.6, 46000.5,
                  (mode & 8) != 0);
  if (const jRgJamDataCompact* compact = g->AliveJamsCompact())
    for (const auto& r : compact->records())
      if (r.lane >= lanes || r.target >= lanes) std::abort();
  if (const CJamDataAccessIFace* live = g->JamDataAccessIFaceAlive())
    for (unsigned lane = 0; lane < lanes; ++lane) (void)live->GetLaneAverageSpeed(lane);
  for (unsigned lane = 0; lane < lanes; ++lane) (void)g->JamDataAccessIFaceComposite()->GetLaneAnySpeed(lane);
  jRgPoint s, f;
  s.edge = 1;
  f.edge = int(n) - 1;
  f.position = 200;
  jDijkstraResult out;
  g->dijkstra_nn(1, &s, 1, &f, 0, nullptr, out);
  for (unsigned i = 0; i < out.count; ++i) {
    const unsigned a = unsigned(std::abs(out.records[i].edge));
    if (a == 0 || a >= n) std::abort();
  }
  return 0;
}
