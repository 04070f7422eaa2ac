// The map-information query over the writer's map with every identity
// property set (West Oakland, (c) OpenStreetMap contributors, ODbL): its
// name, id, version and subversion, also under a download's name; what
// is no map answers 0 and leaves the outputs; a cut map still names itself
// but is not whole; the platform's query and the map search through the
// registered hook; every failed allocation an honest failure.
#include "mapdata/map_file/map_chart_info.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/chart_info.h"
#include "platform/device_data.h"
#include "platform/file_search.h"
#include "platform/folders.h"
#include "support/alloc_sweep.h"
#include "support/temp_dir.h"
#include "support/wide_text.h"

namespace {

namespace fs = std::filesystem;

std::string Narrow(const vxchar* text) { return VXString(text).GetAString(); }

// The starting values are ones the test map does not hold (its identity is 77, 3 and 7), so a
// query that leaves an output alone can be told from one that writes it.
struct Info {
  int result = -1;
  std::string name;
  vxulong id = 1111, version = 2222, subversion = 3333;
};

// The name buffer starts as "?" with its terminator, so it can be converted even when the query
// refuses the file and writes nothing. The table then expects "?" back for such a file.
Info Read(const fs::path& p) {
  Info i;
  vxchar name[256] = {u'?', 0};
  i.result = VxReadMapChartInfo(vxtest::Wide(p.string()).c_str(), name, i.id, i.version, i.subversion);
  i.name = Narrow(name);
  return i;
}

std::string Bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(MapChartInfo, TheIdentityOfMapsAndTheRefusalOfOtherFiles) {
  vxtest::TempDir dir;
  const std::string map = Bytes(VX_CHART_INFO_MAP);
  std::ofstream(dir.path() / "oakland.vxmap.9.3.7.upl", std::ios::binary) << map;
  // The cut takes 100 bytes off the end only. The identity is still read, and the missing tail
  // shows up in VxMapFileIsWhole alone.
  std::ofstream(dir.path() / "cut.vxmap", std::ios::binary) << map.substr(0, map.size() - 100);
  std::ofstream(dir.path() / "text.vxmap", std::ios::binary) << "not a map at all";
  struct Case {
    fs::path path;
    int result;
    std::string name;
    vxulong id, version, subversion;
    int whole;
  } cases[] = {
      {VX_CHART_INFO_MAP, 1, "Oakland", 77, 3, 7, 1},
      {dir.path() / "oakland.vxmap.9.3.7.upl", 1, "Oakland", 77, 3, 7, 1},  // known by its content
      {dir.path() / "cut.vxmap", 1, "Oakland", 77, 3, 7, 0},                // its header is whole, its cells not
      {dir.path() / "text.vxmap", 0, "?", 1111, 2222, 3333, 0},
      {dir.path() / "missing.vxmap", 0, "?", 1111, 2222, 3333, 0},
  };
  for (const Case& c : cases) {
    const Info i = Read(c.path);
    EXPECT_EQ(i.result, c.result) << c.path;
    EXPECT_EQ(i.name, c.name) << c.path;
    EXPECT_EQ(i.id, c.id) << c.path;
    EXPECT_EQ(i.version, c.version) << c.path;
    EXPECT_EQ(i.subversion, c.subversion) << c.path;
    EXPECT_EQ(VxMapFileIsWhole(vxtest::Wide(c.path.string()).c_str()), c.whole) << c.path;
  }
}

TEST(MapChartInfo, ThePlatformsQueryAndTheMapSearchUseTheHook) {
  vxtest::TempDir dir;
  SetDeviceData(800, 480, "uniq:0123456789ABCDEF", dir.str().c_str(), "1.0");
  vxchar buffer[VX_PATH_UNITS] = {};
  const fs::path maps = Narrow(GetWriteMapsDir(buffer));
  fs::create_directories(maps);
  fs::copy_file(VX_CHART_INFO_MAP, maps / "oakland.vxmap");
  // The map is already in its folder at this point, so the empty result comes from the missing
  // hook and not from a missing file. Registering the hook before this line would void the check.
  EXPECT_TRUE(SearchMaps(false).empty()) << "without the hook no map reads";
  VxRegisterMapChartInfo();
  vxchar name[256] = {};
  vxulong id = 0, version = 0, subversion = 0;
  EXPECT_EQ(MccFtGetChartInfo(vxtest::Wide((maps / "oakland.vxmap").string()).c_str(), name, id, version,
                              subversion),
            1);
  EXPECT_EQ(id, 77u);
  const vx_vector<Map_info> found = SearchMaps(false);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].identifier, 77u);
  EXPECT_EQ(found[0].version, 3u);
  EXPECT_EQ(found[0].subversion, 7u);
  // The hook and the device data are set through free functions and do not end with this test's
  // locals, so both are put back for the tests that run after it in the same process.
  vx_set_chart_info_hook(nullptr);
  SetDeviceData(800, 480, nullptr, "", nullptr);
}

TEST(MapChartInfo, EveryFailedAllocationIsAnHonestFailure) {
  // The path is built before the sweep, which keeps its own allocation out of those made to fail.
  const VXString path = vxtest::Wide(VX_CHART_INFO_MAP);
  vxchar name[256];
  vxulong id = 0, version = 0, subversion = 0;
  int result = -1, whole = -1;
  const vxtest::SweepResult r = vxtest::AllocSweep(
      [&] { id = version = subversion = 0; },
      [&] {
        result = VxReadMapChartInfo(path.c_str(), name, id, version, subversion);
        whole = VxMapFileIsWhole(path.c_str());
      },
      [&](const vxtest::SweepRun& run) {
        EXPECT_FALSE(run.threw_bad_alloc) << run.n;
        // A run with a failed allocation may end either way, but a reported success has to carry
        // the right id. The first lambda sets the id to 0 before the run, so a 77 from an earlier
        // run cannot pass for a fresh one.
        if (result == 1) EXPECT_EQ(id, 77u) << run.n;
        if (!run.injected) {
          EXPECT_EQ(result, 1);
          EXPECT_EQ(whole, 1);
        }
      });
  // Without at least one failing run the sweep would have proved nothing.
  EXPECT_GT(r.failing_runs, 0u);
}

}  // namespace
