// The route maker's state file "rmstate.bin": a route over four maps saved
// at destruction is the bytes our Python writer lays out from the format's
// tables and comes back at the next construction; three maps leave no file;
// other versions, changed maps, more pieces than cuts, counts beyond the
// file and every truncation are refused and the file deleted; saves and
// loads under failing allocations and a save killed at each step.
#include <gtest/gtest.h>

#include <cfloat>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "foundation/memory/memory_manager.h"
#include "foundation/storage/bin_stream.h"
#include "guidance/route_maker/route_maker.h"
#include "guidance/route_maker/route_maker_fixture.h"
#include "guidance/route_maker/route_state_file.h"
#include "support/alloc_sweep.h"
#include "support/file_bytes.h"
#include "support/save_kill.h"
#include "support/temp_dir.h"

namespace {

using vxtest::TestCatalog;
using vxtest::TestMapInfo;

// Requests the memory manager could not meet: a stored count taken on
// trust asks for far more than the file holds.
unsigned g_refusedRequests = 0;
// Matches lines that begin with "no ", since rfind from position 0 can find the text only at the
// start. The hook is a plain function without context, which is why the count is a global.
void CountRefused(const char* line) {
  if (std::string(line).rfind("no ", 0) == 0) ++g_refusedRequests;
}

// The files tools/route_state/write_rmstate.py made from
// data/four_maps_state.json, as the build left them.
std::string Written(const std::string& name) { return vxtest::ReadBytes(std::string(VX_RMSTATE_FILES) + "/" + name); }

// ---- the route and cuts of data/four_maps_state.json ----

jRcOnMap::c_point_info PointInfo(cGeoPoint point, double direction, cGeoPoint edgePoint, uint32_t edge,
                                 uint32_t segment, double fraction, uint32_t along) {
  // Fills in every field as given, without checks, so a test can put out-of-range directions and
  // unset positions into the file.
  jRcOnMap::c_point_info p;
  p.point = point, p.direction.value = direction, p.edgePoint = edgePoint;
  p.edge = edge, p.segment = segment, p.fraction = fraction, p.along = along;
  return p;
}

// Each sample piece is part 0 of its own leg; the level stays at its default unless the caller
// changes it.
jRcOnMap Piece(uint32_t map, uint32_t leg, uint32_t startKind, uint32_t finishKind) {
  jRcOnMap p;
  p.mapIndex = map;
  p.segNo = leg;
  p.segPart = 0;
  p.startKind = startKind;
  p.finishKind = finishKind;
  return p;
}

// These values have to agree with data/four_maps_state.json field by field, because the expected
// bytes are made from it. A change here needs the same change there and newly written files.
jRcSegmentCont SampleRoute() {
  jRcOnMap first = Piece(0, 0, 0, 1);
  first.edgeCount = 2;
  // The arrays depend on each other: points and heights have one entry per point, while edges,
  // resData, pointIndexes and nameIndexes have one per edge. Here that is three points for two
  // edges, and each resData entry repeats its edge's number.
  first.points = {{1, 2}, {-3, 4}, {5, -6}};
  first.heights = {10, -20, 30};
  first.edges = {7, -9};
  first.resData = {jRouResData{7, 100, 50, 25, 13.5, 2.25, 144, 0}, jRouResData{-9, 0, 60, 60, 10, 6, 384, 3}};
  first.pointIndexes = {0, 1};
  first.streetNames = {u"Rue de Millo", u"Quai des États-Unis"};
  first.nameIndexes = {0, 1};
  first.length.value = 1234.5;
  first.time.value = 98.25;
  // The frame encloses the three points above: x runs from -3 to 5 and y from -6 to 4.
  first.frame = cFrame(-3, -6, 5, 4);
  first.geoFrame = cGeoFrame(43.74, 7.41, 43.73, 7.43);
  first.metric.originLon = 7.42, first.metric.originLat = 43.73;
  first.metric.scale = 5000, first.metric.unitsPerMetre = 1000, first.metric.stdLat = 43.75;
  first.metric.frame = cFrame(-10, -20, 30, 40);
  first.metric.edges = 77, first.metric.minHeight = -5, first.metric.flags = 1;
  first.start = PointInfo({43.7301, 7.4201}, 90, {43.7302, 7.4202}, 7, 1, 0.25, 17);
  // A direction of 2000 is out of range and an edge point of DBL_MAX is unset. They check how such
  // values are written; the direction comes back as -1e10.
  first.finish = PointInfo({43.735, 7.425}, 2000, {DBL_MAX, DBL_MAX}, 9, 0, 0, 0);

  jRcOnMap second = Piece(1, 1, 1, 1);
  second.edgeCount = 1;
  second.points = {{0, 0}, {8, 8}};
  second.heights = {0, 0};
  second.edges = {-4};
  second.resData = {jRouResData{-4, 5, 80, 80, 8.5, 9.5, 608, 0}};
  second.pointIndexes = {0};
  // 0xFFFF marks an edge without a street name, so streetNames can stay empty.
  second.nameIndexes = {0xFFFF};
  second.time.value = 1e20;  // kept as unset
  second.metric.originLon = 7.45, second.metric.originLat = 43.76;
  second.metric.scale = 10000, second.metric.unitsPerMetre = 500, second.metric.stdLat = 43.76;

  // A piece on the yard level with no edges, which covers empty arrays in the middle of the file.
  jRcOnMap yard = Piece(2, 2, 1, 3);
  yard.level = 1;
  yard.length.value = 0;
  yard.time.value = 0;

  jRcOnMap last = Piece(3, 3, 3, 0);
  last.edgeCount = 1;
  last.points = {{100, 200}, {150, 250}};
  last.heights = {1, 2};
  last.edges = {12};
  last.resData = {jRouResData{12, 0, 40, 20, 5, 4, 256, 0}};
  last.pointIndexes = {0};
  // One name that is empty differs from no name at all: the index 0 is valid and the empty string
  // has to be stored.
  last.streetNames = {u""};
  last.nameIndexes = {0};
  last.length.value = 70.5;
  last.time.value = 14;
  last.leftTraffic = 1;
  return {first, second, yard, last};
}

jRouMakerPoint CutPoint(double lat, double lon, double course, uint32_t map, uint32_t own) {
  jRouMakerPoint p;
  p.position = cGeoPoint(lat, lon);
  p.course.value = course;
  p.mapIndex = map;
  p.ownMapIndex = own;
  return p;
}

// One cut for each piece of the sample route, since a state with more pieces than cuts is refused.
// The courses cover a normal value, the unset -1e10, the out-of-range 2000 and the large values
// -1080 and 1080, of which -1080 is checked to come back unchanged.
vx_vector<jRouMakerCut> SampleCuts() {
  const double none = -1e10;
  vx_vector<jRouMakerCut> cuts;
  // The finish has searched map 0 but own map 1, so swapping the two indexes on the way through
  // the file would show.
  cuts.emplace_back(CutPoint(43.7301, 7.4201, 45.5, 0, 0), CutPoint(43.735, 7.425, none, 0, 1), 0, 0);
  cuts.back().jamStamp[0] = 46000.5;
  cuts.back().jamStamp[1] = 46000.25;
  cuts.emplace_back(CutPoint(43.735, 7.425, 2000, 1, 1), CutPoint(43.74, 7.43, -1080, 1, 1), 1, 1);
  // This cut has no map of its own although both its points lie on map 2; 0xFFFFFFFF has to
  // survive the round trip.
  cuts.emplace_back(CutPoint(43.74, 7.43, none, 2, 2), CutPoint(43.745, 7.435, 1080, 2, 2), 2, 0xFFFFFFFF);
  cuts.emplace_back(CutPoint(43.745, 7.435, none, 3, 3), CutPoint(43.75, 7.44, none, 3, 3), 3, 3);
  return cuts;
}

class RouMakerStateFile : public ::testing::Test {
 protected:
  // The maps of the description.
  void SetUp() override {
    // The last three numbers are version, subversion and edge count. The sample file holds the
    // same list, and a maker takes a stored route only when the lists agree. Map 1 has edge count
    // 0, which means unknown.
    const jRgNdxIdentityData ids[] = {{201, 3, 1, 5000}, {202, 3, 0, 0}, {203, 1, 2, 77}, {204, 2, 0, 12}};
    for (unsigned i = 0; i < 4; ++i) {
      catalog.infos.push_back(std::make_unique<TestMapInfo>(i, 0, 0));
      catalog.infos.back()->record.identity = ids[i];
    }
  }
  // Construction already reads the state file at path and deletes it, so a test has to put its
  // file in place before calling this.
  std::unique_ptr<jRouMaker> NewMaker() {
    const std::u16string p(path.begin(), path.end());
    return std::make_unique<jRouMaker>(catalog, nullptr, nullptr, params, p.c_str(), false);
  }
  // A maker that leaves the sample route behind.
  void SaveThroughAMaker(jRcSegmentCont route) {
    // The order matters: a state file already there is read when the maker is made, and the
    // assignments then replace what came from it. The save happens in the destructor at the
    // closing brace.
    std::unique_ptr<jRouMaker> maker = NewMaker();
    jRouMakerProbe::Route(*maker) = std::move(route);
    jRouMakerProbe::Cuts(*maker) = SampleCuts();
  }
  bool Exists() const { return std::filesystem::exists(path); }
  std::u16string Path16() const { return std::u16string(path.begin(), path.end()); }

  vxtest::TempDir dir;
  // Built from dir, so it has to be declared after it.
  const std::string path = dir.str() + "/rmstate.bin";
  VxMapCatalog maps{nullptr};
  TestCatalog catalog{&maps};
  jRouteParamUser params;
};

// ---- writing ----

TEST_F(RouMakerStateFile, ARouteOverFourMapsIsSavedAsTheWriterLaysItOut) {
  const std::string want = Written("four_maps.bin");
  // Guards against an empty or unreadable reference file, with which the comparison would say
  // little.
  ASSERT_GT(want.size(), 8u);
  SaveThroughAMaker(SampleRoute());
  ASSERT_TRUE(Exists());
  const std::string got = vxtest::ReadBytes(path);
  ASSERT_EQ(got.size(), want.size());
  // Stops at the first byte that differs, which points to the field at fault; comparing whole
  // strings would print two blobs.
  for (size_t i = 0; i < want.size(); ++i) ASSERT_EQ(got[i], want[i]) << "first difference at byte " << i;
  EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
}

TEST_F(RouMakerStateFile, ThreeMapsOrNoPathLeaveNoFile) {
  jRcSegmentCont threeMaps = SampleRoute();
  // Still four pieces, but on maps 0, 1, 2 and 2. What decides is the number of different maps,
  // not of pieces.
  threeMaps.back().mapIndex = 2;
  // An old file is put there first, so the test also shows that a route not worth saving leaves no
  // earlier state behind.
  vxtest::WriteBytes(path, Written("four_maps.bin"));
  {
    std::unique_ptr<jRouMaker> maker = NewMaker();
    EXPECT_FALSE(Exists()) << "read once and deleted";
    jRouMakerProbe::Route(*maker) = threeMaps;
  }
  EXPECT_FALSE(Exists()) << "three maps are quick to route again";
  {
    jRouMaker noPath(catalog, nullptr, nullptr, params, nullptr, false);
    jRouMakerProbe::Route(noPath) = SampleRoute();
  }
  // Checks the whole folder, so a file under some other name would be noticed as well.
  EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << "no state path, no file";
}

// ---- reading ----

TEST_F(RouMakerStateFile, ARestartTakesTheRouteAndCutsBackForTheSameMaps) {
  vxtest::WriteBytes(path, Written("four_maps.bin"));
  std::unique_ptr<jRouMaker> maker = NewMaker();
  EXPECT_FALSE(Exists()) << "deleted once read";
  // The loaded route is in the container for drawing, while the one for calculation stays empty
  // until a first calculation commits it.
  const jRouMakerSegmentContainer& route = *maker->RouSegContDraw();
  ASSERT_EQ(route.SegmentsCount(), 4u);
  const jRcOnMap& first = *route.GetSegment(0);
  EXPECT_EQ(first.streetNames[1], u"Quai des États-Unis");
  EXPECT_EQ(first.edges[1], -9);
  EXPECT_EQ(first.start.direction.value, 90);
  EXPECT_EQ(first.finish.direction.value, -1e10) << "a course out of range comes back unset";
  EXPECT_EQ(route.GetSegment(1)->time.value, -1e10);
  EXPECT_EQ(route.GetSegment(2)->level, 1u);
  EXPECT_EQ(route.GetSegment(3)->leftTraffic, 1);
  for (unsigned i = 0; i < 4; ++i) {
    const jRcOnMap& piece = *route.GetSegment(i);
    EXPECT_EQ(piece.MapCatalog(), &catalog) << i;
    // The converter itself is not in the file. Each piece needs one rebuilt, or its points could
    // not be turned into positions.
    ASSERT_NE(piece.Map2Geo(), nullptr) << i << ": the converter rebuilt from the stored metric";
    EXPECT_EQ(piece.segNo, i);
  }
  EXPECT_TRUE(maker->RouSegContCalc()->IsEmpty()) << "not committed before the first calculation";
  const vx_vector<jRouMakerCut>& cuts = jRouMakerProbe::Cuts(*maker);
  ASSERT_EQ(cuts.size(), 4u);
  EXPECT_EQ(cuts[0].start.course.value, 45.5);
  EXPECT_EQ(cuts[0].finish.course.value, -1e10);
  EXPECT_EQ(cuts[0].finish.ownMapIndex, 1u);
  EXPECT_EQ(cuts[0].jamStamp[1], 46000.25);
  EXPECT_EQ(cuts[1].start.course.value, -1e10);
  EXPECT_EQ(cuts[1].finish.course.value, -1080);
  EXPECT_EQ(cuts[2].mapIndex, 0xFFFFFFFFu);
  EXPECT_EQ(cuts[3].result.segNo, 3u);
  EXPECT_TRUE(cuts[3].start.yard.results.empty());
  unsigned out[8];
  // The map query works on loaded cuts at once: maps 0 to 3 are found, and the unset map index of
  // the third cut is skipped.
  EXPECT_EQ(maker->GetMapIndexArray(8, out), 4u);

  // Destroying the maker saves the route even though it was never committed. The bytes match
  // because values out of range were already written as unset the first time.
  maker.reset();
  EXPECT_EQ(vxtest::ReadBytes(path), Written("four_maps.bin")) << "saved again as it came";
}

TEST_F(RouMakerStateFile, StatesThatDoNotFitAreDiscardedAndDeleted) {
  struct Case {
    const char* file;
    const char* what;
  } cases[] = {
      {"version5.bin", "version 5"},
      {"changed_identity.bin", "a map updated since"},
      {"extra_piece.bin", "more pieces than cuts"},
      {"beyond_identities.bin", "an identity count beyond the file"},
      {"beyond_pieces.bin", "a piece count beyond the file"},
      {"beyond_cuts.bin", "a cut count beyond the file"},
      {"beyond_heights.bin", "a count inside a piece beyond the file"},
  };
  for (const Case& c : cases) {
    const std::string bytes = Written(c.file);
    // A missing reference file would also be refused and make the case pass for the wrong reason.
    ASSERT_GT(bytes.size(), 8u) << c.file;
    vxtest::WriteBytes(path, bytes);
    g_refusedRequests = 0;
    // The hook is set around the construction alone, so only requests made while reading the state
    // are counted. A count has to be held against the bytes left in the file before room is taken
    // for it.
    vx_set_mem_trace_hook(CountRefused);
    std::unique_ptr<jRouMaker> maker = NewMaker();
    vx_set_mem_trace_hook(nullptr);
    EXPECT_EQ(g_refusedRequests, 0u) << c.what << ": no room taken for what the file cannot hold";
    EXPECT_TRUE(maker->RouSegContDraw()->IsEmpty()) << c.what;
    EXPECT_TRUE(jRouMakerProbe::Cuts(*maker).empty()) << c.what;
    EXPECT_FALSE(Exists()) << c.what << ": deleted all the same";
  }
  // A fifth map loaded since: the identity lists differ in length.
  catalog.infos.push_back(std::make_unique<TestMapInfo>(4, 0, 0));
  vxtest::WriteBytes(path, Written("four_maps.bin"));
  // The temporary maker is gone at the end of this statement. Its route is empty, so its
  // destructor writes no new file and the next check still sees the deletion.
  EXPECT_TRUE(NewMaker()->RouSegContDraw()->IsEmpty()) << "another set of maps";
  EXPECT_FALSE(Exists());
}

// An edge count of 0 on either side counts as a match: map 1 is stored with 0 and now has 9999,
// and map 2 is stored with 77 and now has 0. When both are known they must be equal, so 12 against
// 13 is refused.
TEST_F(RouMakerStateFile, TheSubversionAndAnUnknownEdgeCountMayDifferButNothingElse) {
  struct Case {
    unsigned map;
    jRgNdxIdentityData now;
    bool taken;
  } cases[] = {
      {0, {201, 3, 7, 5000}, true},   // another subversion
      {1, {202, 3, 0, 9999}, true},   // stored without an edge count
      {2, {203, 1, 2, 0}, true},      // the map's own count unknown
      {3, {204, 2, 0, 13}, false},    // another edge count
      {0, {201, 4, 1, 5000}, false},  // another version
  };
  for (const Case& c : cases) {
    const jRgNdxIdentityData was = catalog.infos[c.map]->record.identity;
    catalog.infos[c.map]->record.identity = c.now;
    // Written again for each case, because making a maker deletes the file. Where the route is
    // taken, the temporary maker also saves it again when destroyed, and this write replaces that.
    vxtest::WriteBytes(path, Written("four_maps.bin"));
    EXPECT_EQ(NewMaker()->RouSegContDraw()->SegmentsCount(), c.taken ? 4u : 0u) << "map " << c.map;
    // Puts the identity back, so each case differs from the file in one map only.
    catalog.infos[c.map]->record.identity = was;
  }
}

TEST_F(RouMakerStateFile, EveryTruncationIsRefusedWholly) {
  const std::string bytes = Written("four_maps.bin");
  {
    VxIo::CBinStreamReadMemBuf whole(bytes.data(), unsigned(bytes.size()));
    jRcSegmentCont route;
    vx_vector<jRouMakerCut> cuts;
    // Shows that the reader accepts the full bytes, so each refusal below comes from the missing
    // tail alone.
    ASSERT_TRUE(jRouMakerStateFile::Read(whole, catalog, route, cuts)) << "the whole file is taken";
  }
  for (size_t n = 0; n < bytes.size(); ++n) {
    VxIo::CBinStreamReadMemBuf in(bytes.data(), unsigned(n));
    // Both containers start with one element, so finding them empty afterwards proves that Read
    // clears them on failure and does not just leave them untouched.
    jRcSegmentCont route(1);
    vx_vector<jRouMakerCut> cuts(1);
    EXPECT_FALSE(jRouMakerStateFile::Read(in, catalog, route, cuts)) << n << " bytes";
    EXPECT_TRUE(route.empty() && cuts.empty()) << n << " bytes";
  }
  // And through the maker: nothing taken, the file gone.
  for (size_t n = 0; n < bytes.size(); ++n) {
    // The same cuts of the file, now as files on disk, to cover the maker's own steps around the
    // reader: leaving its route empty and deleting the file.
    vxtest::WriteBytes(path, bytes.substr(0, n));
    std::unique_ptr<jRouMaker> maker = NewMaker();
    ASSERT_TRUE(maker->RouSegContDraw()->IsEmpty()) << n << " bytes";
    ASSERT_TRUE(jRouMakerProbe::Cuts(*maker).empty()) << n << " bytes";
    ASSERT_FALSE(Exists()) << n << " bytes";
  }
}

// ---- failures while saving and loading ----

TEST_F(RouMakerStateFile, SaveAndLoadUnderFailingAllocations) {
  // The old file is a version 5 state and differs from the new bytes, so the contents tell which
  // of the two is on disk after a failed save.
  const std::string old = Written("version5.bin"), want = Written("four_maps.bin");
  const jRcSegmentCont route = SampleRoute();
  const vx_vector<jRouMakerCut> cuts = SampleCuts();
  const std::u16string p = Path16();
  bool saved = false;
  // The three functions are the setup before each run, the step in which an allocation fails, and
  // the check. A failed save must return false without throwing, keep the old file whole and
  // remove its temporary; the run without a failure must succeed.
  vxtest::AllocSweep([&] { vxtest::WriteBytes(path, old); },
                     [&] { saved = jRouMakerStateFile::Save(p.c_str(), catalog, route, cuts); },
                     [&](const vxtest::SweepRun& run) {
                       EXPECT_FALSE(run.threw_bad_alloc) << run.n;
                       EXPECT_EQ(vxtest::ReadBytes(path), saved ? want : old) << run.n;
                       EXPECT_FALSE(std::filesystem::exists(path + ".tmp")) << run.n;
                       if (!run.injected) { EXPECT_TRUE(saved); }
                     });
  jRcSegmentCont back;
  vx_vector<jRouMakerCut> backCuts;
  bool loaded = false;
  // The setup writes the file again because loading deletes it. back and backCuts are not emptied
  // between runs, so a failed load has to leave them empty itself.
  vxtest::AllocSweep([&] { vxtest::WriteBytes(path, want); },
                     [&] { loaded = jRouMakerStateFile::Load(p.c_str(), catalog, back, backCuts); },
                     [&](const vxtest::SweepRun& run) {
                       EXPECT_FALSE(run.threw_bad_alloc) << run.n;
                       EXPECT_EQ(back.size(), loaded ? 4u : 0u) << run.n << ": all or nothing";
                       EXPECT_EQ(backCuts.size(), loaded ? 4u : 0u) << run.n;
                       if (!run.injected) { EXPECT_TRUE(loaded); }
                     });
}

TEST_F(RouMakerStateFile, ASaveKilledAtAnyStepLeavesTheOldFileOrTheNew) {
  const std::string old = Written("version5.bin"), want = Written("four_maps.bin");
  const std::u16string p = Path16();
  const jRcSegmentCont route = SampleRoute();
  const vx_vector<jRouMakerCut> cuts = SampleCuts();
  for (VxDurableStep step : vxtest::kSaveSteps) {
    vxtest::WriteBytes(path, old);
    // The kill comes at a chosen step of the save. Whatever the step, the file under the final
    // name must be one complete version and no mixture.
    vxtest::RunKilledAt(step, [&] { jRouMakerStateFile::Save(p.c_str(), catalog, route, cuts); });
    const std::string left = vxtest::ReadBytes(path);
    EXPECT_TRUE(left == old || left == want) << int(step);
  }
  // A first save cut short: its temporary is never read, and goes.
  for (VxDurableStep step : vxtest::kSaveSteps) {
    // With no earlier file, a save cut short can leave nothing but its temporary.
    std::filesystem::remove(path);
    vxtest::RunKilledAt(step, [&] { SaveThroughAMaker(SampleRoute()); });
    jRcSegmentCont back;
    vx_vector<jRouMakerCut> backCuts;
    const bool loaded = jRouMakerStateFile::Load(p.c_str(), catalog, back, backCuts);
    // Only a kill at the folder sync comes after the file has received its final name, so that is
    // the one step after which a state can be loaded. The load has to clear away the temporary
    // even when it finds no state.
    EXPECT_EQ(loaded, step == VxDurableStep::FolderSync) << int(step);
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp")) << int(step);
  }
}

}  // namespace
