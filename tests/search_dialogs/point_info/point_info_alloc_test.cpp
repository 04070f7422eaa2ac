// Every allocation of the address search and of the POI search around a
// Monaco point failed in turn: each run finds nothing or the whole answer,
// throws nothing and leaks nothing.
#include <gtest/gtest.h>

#include <filesystem>

#include "resources/object_dictionary.h"
#include "resources/resource_catalog.h"
#include "search_dialogs/point_info/point_info_fixture.h"
#include "support/alloc_sweep.h"

namespace {

using vxtest::Rad;

// Beside the Boulevard des Moulins.
const jFL kPoint = Rad(43.7400, 7.4260);

// The fixture's own info and catalog serve both tests. Each test first makes one undisturbed run
// for the full answer, and the sweep then holds its runs against that answer.
class PointInfoAllocations : public vxtest::PointInfoMap {};

TEST_F(PointInfoAllocations, TheAddressSearchFindsAllOrNothing) {
  VXPointInfoAddrRes whole;
  ASSERT_EQ(info.GetNearestAddr(kPoint, whole, 150, 100), 1);
  ASSERT_FALSE(whole.Street.empty());
  int result = -1;
  VXPointInfoAddrRes res;
  // The result is replaced by a fresh one because a search that finds no street may still have
  // filled the map's part. Street and distance are compared only when the call reports 1.
  const vxtest::SweepResult swept = vxtest::AllocSweep(
      [&] { res = VXPointInfoAddrRes(); },
      [&] { result = info.GetNearestAddr(kPoint, res, 150, 100); },
      [&](const vxtest::SweepRun& run) {
        EXPECT_FALSE(run.threw_bad_alloc) << run.n;
        EXPECT_TRUE(result == 0 || result == 1) << run.n;
        if (result == 1) {
          EXPECT_EQ(res.Street, whole.Street) << run.n;
          EXPECT_EQ(res.nDist, whole.nDist) << run.n;
        }
      });
  // A sweep in which hardly an allocation failed would pass every check above, so the number of
  // failing runs has a floor.
  EXPECT_GT(swept.failing_runs, 10u);
}

TEST_F(PointInfoAllocations, ThePoiSearchFindsAllOrNothing) {
  VxResources resources;
  VxDictionary* dict = nullptr;
  const std::string cache = dir.str() + "/res";
  std::filesystem::create_directories(cache);
  ASSERT_EQ(resources.Initialize(vxtest::Wide(VX_RESOURCE_PACK).c_str(), vxtest::Wide(cache).c_str(),
                                 vxtest::Wide(cache).c_str()), 1);
  ASSERT_EQ(resources.GetDictionary(u"GeneralPOI", &dict), 1);
  dict->SwitchAllOnSearch(true);
  VxSearch* index = nullptr;
  const int all = info.InitPOIInfo(Rad(43.7384, 7.4246), &index, dict, 200);
  // With a count of zero the check below for none or all would accept only one value and prove
  // nothing.
  ASSERT_GT(all, 0);
  info.FInitPOIInfo();
  int found = -1;
  const vxtest::SweepResult swept = vxtest::AllocSweep(
      [&] { info.FInitPOIInfo(); },
      [&] { found = info.InitPOIInfo(Rad(43.7384, 7.4246), &index, dict, 200); },
      [&](const vxtest::SweepRun& run) {
        EXPECT_FALSE(run.threw_bad_alloc) << run.n;
        EXPECT_TRUE(found == 0 || found == all) << run.n << " " << found;
      });
  // The search is ended while resources, a local that goes before the fixture's info, still holds
  // the dictionary.
  info.FInitPOIInfo();
  EXPECT_GT(swept.failing_runs, 5u);
}

}  // namespace
