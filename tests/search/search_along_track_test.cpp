// The corridor of a POI index along a stretch of the route, against what
// corridor_cases.py works out from the corridor's description: straight
// segments of five bearings with POIs on them, 240 and 260 m beside them
// and past their ends, the three side masks, a POI on the line, a route
// passing a POI twice, the maximum route distance from 499 km on, a track
// point of scale value 0 and a narrower corridor; an index before version
// 10 builds none; every failing allocation of the build fails it cleanly.
#include "search/search_along_track.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "datafiles/memory_stream.h"
#include "foundation/containers/record_array.h"
#include "support/alloc_sweep.h"
#include "support/file_bytes.h"
#include "support/temp_dir.h"

namespace {

struct Case {
  std::string name;
  uint32_t width = 0, sides = 0;
  double startKm = 0;
  int zero = -1;
  std::vector<GEO_POINT> points;
  std::map<std::string, std::pair<double, double>> must;  // km and tolerance
  std::set<std::string> may;
};

std::string Narrow(const vxchar* s) {
  std::string out;
  for (; s && *s; ++s) out += char(*s);
  return out;
}

class Corridor : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string command =
        std::string(VX_PYTHON) + " " + VX_CORRIDOR_CASES + " " + VX_SEARCH_WRITER + " " + dir.str();
    ASSERT_EQ(std::system(command.c_str()), 0);
    bytes = vxtest::ReadBytes(dir.str() + "/corridor.idx");
    std::ifstream in(dir.str() + "/corridor.txt");
    std::string line;
    while (std::getline(in, line)) {
      std::istringstream f(line);
      std::string what, name;
      f >> what;
      if (what == "case") {
        cases.emplace_back();
        Case& c = cases.back();
        f >> c.name >> c.width >> c.sides >> c.startKm >> c.zero;
      } else if (what == "pt") {
        GEO_POINT p{0, 0};
        f >> p.lat >> p.lon;
        cases.back().points.push_back(p);
      } else if (what == "must") {
        double km = 0, tolerance = 0;
        f >> name >> km >> tolerance;
        cases.back().must[name] = {km, tolerance};
      } else if (what == "may") {
        f >> name;
        cases.back().may.insert(name);
      }
    }
    ASSERT_EQ(cases.size(), 12u);
  }
  int Open(VxSearch* r, const std::string& b, int held) {
    memory.reset();
    if (!memory.add(unsigned(b.size()), nullptr, b.data())) return 0;
    return r->LoadToSearch(nullptr, new VxStreamMemory(&memory), 0, 66, 0, held);
  }
  static void Fill(const Case& c, cGeoTrackInterpolator* t) {
    t->ResetTrack();
    for (const GEO_POINT& p : c.points) ASSERT_EQ(t->AddGeoPoint(&p), 1);
    if (c.zero >= 0) t->points[size_t(c.zero)].lonScale = 0;
  }
  // The corridor's POIs by name with their route distances; each once.
  static std::map<std::string, double> Found(VxSearch& r) {
    std::map<std::string, double> out;
    const VxSearch::VxAlongTrack& corridor = *r.AlongTrack();
    uint32_t previous = 0;
    for (size_t k = 0; k < corridor.Entries().size(); ++k) {
      const VxSearch::VxAlongTrack::Entry& e = corridor.Entries()[k];
      EXPECT_TRUE(k == 0 || e.offset > previous) << "sorted, one entry a record";
      previous = e.offset;
      double lat = 0, lon = 0, km = -1;
      const vxchar *name = nullptr, *word = nullptr;
      EXPECT_EQ(r.GetSearchNameByOffset(e.offset, 12, &lat, &lon, &name, &word), 1);
      EXPECT_EQ(corridor.IsOffsetIncluded(e.offset, &km), 1);
      EXPECT_EQ(km, e.km);
      out[Narrow(name)] = e.km;
    }
    return out;
  }
  vxtest::TempDir dir;
  cMemStruct memory{1, 4096};
  std::string bytes;
  std::vector<Case> cases;
};

TEST_F(Corridor, ThePoisBesideEachSegmentComeOnceWithTheirRouteDistance) {
  for (int held : {1, 0}) {
    VxSearch r;
    ASSERT_EQ(Open(&r, bytes, held), 1);
    VxSearch::VxAlongTrack* corridor = r.AlongTrack();
    ASSERT_NE(corridor, nullptr);
    EXPECT_EQ(corridor->IsInitialized(), 0);
    cGeoTrackInterpolator track;
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name + (held ? " held" : " streamed"));
      Fill(c, &track);
      corridor->SetWidth(c.width);
      corridor->SetSides(c.sides);
      ASSERT_EQ(corridor->InitSearch(c.startKm, &track), 1);
      EXPECT_EQ(corridor->IsInitialized(), 1);
      const std::map<std::string, double> found = Found(r);
      for (const auto& [name, km] : c.must) {
        const auto at = found.find(name);
        ASSERT_NE(at, found.end()) << name;
        EXPECT_NEAR(at->second, km.first, km.second) << name;
      }
      for (const auto& [name, km] : found) EXPECT_TRUE(c.must.count(name) || c.may.count(name)) << name << " " << km;
      EXPECT_EQ(corridor->IsOffsetIncluded(0xFFFFFFF0u, nullptr), 0);
    }
  }
}

TEST_F(Corridor, AnIndexBeforeVersionTenBuildsNone) {
  // The user's own POI list is an index of version 9.
  VxSearch r;
  ASSERT_EQ(r.Create(74, 1, 1), 1);
  ASSERT_LT(r.Header().version, 10);
  cGeoTrackInterpolator track;
  Fill(cases.front(), &track);
  EXPECT_EQ(r.AlongTrack()->InitSearch(0, &track), 0);
  EXPECT_EQ(r.AlongTrack()->IsInitialized(), 0);
  EXPECT_TRUE(r.AlongTrack()->Entries().empty());
}

TEST_F(Corridor, EveryFailingAllocationOfTheBuildFailsIt) {
  VxSearch r;
  ASSERT_EQ(Open(&r, bytes, 0), 1);
  const Case& c = cases.front();
  cGeoTrackInterpolator track;
  Fill(c, &track);
  ASSERT_NE(r.AlongTrack(), nullptr);
  int result = -1;
  const vxtest::SweepResult swept = vxtest::AllocSweep(
      [] {}, [&] { result = r.AlongTrack()->InitSearch(c.startKm, &track); },
      [&](const vxtest::SweepRun& run) {
        EXPECT_FALSE(run.threw_bad_alloc) << run.n;
        // A failure the reading gets round (no room for the stream's
        // pages) leaves the corridor whole; any other leaves none.
        if (run.injected && result == 0) {
          EXPECT_EQ(r.AlongTrack()->IsInitialized(), 0) << run.n;
          EXPECT_TRUE(r.AlongTrack()->Entries().empty()) << run.n;
        } else {
          EXPECT_EQ(result, 1) << run.n;
          EXPECT_GE(Found(r).size(), c.must.size()) << run.n;
        }
      });
  EXPECT_GT(swept.failing_runs, 0u);
}

}  // namespace
