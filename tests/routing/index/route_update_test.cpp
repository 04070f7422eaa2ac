// Route-index updates on a three-edge index written from the format tables
// (update_index.h):
// the header of every version, each section applied by its rules (bits,
// order, edges out of range), the turn lookup, hostile counts and every
// truncation, the file names, and the saver of differences read back by our
// writer's decoder.
#include "routing/index/route_update.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "platform/device_data.h"
#include "routing/cache_files_tool.h"
#include "routing/index/update_index.h"
#include "support/alloc_sweep.h"
#include "support/temp_dir.h"
#include "support/test_clocks.h"

namespace {

// Its version 3 is what an update's map version is compared with, and 0 in the file matches it
// too.
jRgNdxIdentityData Identity() { return vxtest::UpdateIdentity(); }

// A fresh index for one case. The members are reached through pointers that stay null when the
// cache fails to load, so the constructor reports that at once. It uses EXPECT because ASSERT
// returns from the function, which a constructor does not allow.
struct Index : vxtest::UpdateIndex {
  Index() { EXPECT_TRUE(loaded); }
  // The forbidden flag of the turn from lane into target.
  bool Forbidden(unsigned lane, unsigned target) {
    for (bool more = lanes->turnloop_start(lane, false); more; more = lanes->turnloop_next())
      if (lanes->turnloop_cur_lane() == target) return lanes->turnloop_cur_noturn();
    ADD_FAILURE() << "no turn " << lane << " -> " << target;
    return false;
  }
};

class RouteUpdate : public ::testing::Test {
 protected:
  std::string Make(const std::string& json) { return vxtest::MakeCacheFile(dir.str(), "upd", json); }
  // The loops below pair files[i] with the i-th JSON text, so the result has to keep the order and
  // the count of its input.
  std::vector<std::string> MakeAll(const std::vector<std::string>& jsons) {
    return vxtest::MakeCacheFiles(dir.str(), "upd", jsons);
  }
  vxtest::TempDir dir;
};

// ---- the header ----

TEST_F(RouteUpdate, HeaderOfEachVersion) {
  // In a row with ok false the last four columns are only fillers; the loop leaves before it
  // compares them.
  struct Case {
    const char* name;
    std::string bytes;
    bool ok;
    uint32_t version, stamp;
    uint16_t mapVersion;
    double date;
  };
  // POSIX counts the offset westwards, so -5:30 means five and a half hours ahead of UTC. A stored
  // 46000.5 (noon) is therefore expected back as 46000.2708, which is 06:30. A half-hour zone also
  // shows up a shift that is rounded to hours.
  setenv("TZ", "<+0530>-5:30", 1);  // a shift of 330 minutes, not whole days
  tzset();
  // Built from counted strings because a literal would end at its first zero byte. At 4 + 4 + 14 =
  // 22 bytes it is as long as a whole version 4 head, so the refusal comes from the version 0 and
  // not from a short read.
  const std::string cupd0 = std::string("CUPD") + std::string(4, '\0') + std::string(14, '\0');
  const std::vector<std::string> made = MakeAll({R"({"version": 3, "map_version": 3})", R"({"version": 1})",
                                                 R"({"version": 2})",
                                                 R"({"version": 4, "stamp": 9, "date": 46000.5, "map_version": 3})",
                                                 R"({"version": 4, "stamp": 9, "map_version": 2})"});
  // A missing date has to stay 0 and not become minus 330 minutes. The map version is only
  // reported at this stage: 2 is accepted here although the index has 3. The cut at 15 bytes falls
  // inside the date, which follows the magic, version and stamp (12 bytes).
  const Case cases[] = {
      {"word 3 without magic", made[0], true, 3, 0, 3, 0},
      {"version 1", made[1], true, 1, 0, 0, 0},
      {"version 2", made[2], true, 2, 0, 0, 0},
      {"version 4", made[3], true, 4, 9, 3, 46000.5 - 330.0 / 1440},
      {"version 4 without a date", made[4], true, 4, 9, 2, 0},
      {"CUPD with version 0", cupd0, false, 0, 0, 0, 0},
      {"first word 0", std::string(24, '\0'), false, 0, 0, 0, 0},
      {"first word 4 without magic", std::string("\4\0\0\0", 4) + std::string(20, '\0'), false, 0, 0, 0, 0},
      {"empty", "", false, 0, 0, 0, 0},
      {"cut in the date", made[3].substr(0, 15), false, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    VxRouteUpdateInfo info;
    VxIo::CBinStreamReadMemBuf s(c.bytes.data(), unsigned(c.bytes.size()));
    ASSERT_EQ(VxLoadRouteUpdateHeader(s, info), c.ok) << c.name;
    if (!c.ok) continue;
    EXPECT_EQ(info.version, c.version) << c.name;
    EXPECT_EQ(info.stamp, c.stamp) << c.name;
    EXPECT_EQ(info.mapVersion, c.mapVersion) << c.name;
    // The zone shift is a fraction of a day with no exact double, hence a tolerance and not
    // equality.
    EXPECT_NEAR(info.date, c.date, 1e-9) << c.name;
  }
  // The zone belongs to the whole process, so it is set to UTC for the tests that run after this
  // one. The C library takes up the changed variable with tzset.
  setenv("TZ", "UTC", 1);
  tzset();
}

TEST_F(RouteUpdate, OnlyTheMapVersionOrAnyIsApplied) {
  // 0 stands for any map. 2 and 4 lie on either side of the index's own 3, so neither an older nor
  // a newer map's update gets through.
  const std::pair<int, bool> cases[] = {{0, true}, {3, true}, {2, false}, {4, false}};
  std::vector<std::string> jsons;
  for (const auto& c : cases)
    jsons.push_back(R"({"version": 3, "speeds": [[2, 30, "both"]], "map_version": )" + std::to_string(c.first) + "}");
  const std::vector<std::string> files = MakeAll(jsons);
  for (size_t i = 0; i < files.size(); ++i) {
    const auto [version, applies] = cases[i];
    Index ix;
    // The state is taken before applying because a refused update has to leave every saved byte
    // alone, not just the speed of edge 2.
    const std::string before = ix.State();
    EXPECT_EQ(ix.Apply(files[i]), applies) << version;
    EXPECT_EQ(ix.cache->getEdgeSpeed(2), applies ? 30u : 40u) << version;
    if (!applies) { EXPECT_EQ(ix.State(), before) << version; }
  }
}

// ---- the sections ----

TEST_F(RouteUpdate, SpeedEntriesByTheirDirectionBits) {
  struct Case {
    const char* speeds;
    int edge;
    unsigned forward, backward;
    bool forwardOpen, backwardOpen;
  };
  // Edge 2 starts at 40 both ways and edge 3 at 80 forward only, so a 40 or a backward 0 in these
  // rows is a value the entry left alone. With both direction bits set only the backward speed
  // changes.
  const Case cases[] = {
      {R"([[2, 30, "both"]])", 2, 30, 30, true, true},
      {R"([[2, 30, "forward"]])", 2, 30, 40, true, true},
      {R"([[2, 30, "backward"]])", 2, 40, 30, true, true},
      {R"([[2, 30, "both-bits"]])", 2, 40, 30, true, true},  // bit 30 is asked first
      {R"([[2, 0, "forward"]])", 2, 0, 40, false, true},     // speed 0 closes
      {R"([[2, 30, "both"], [2, 50, "both"]])", 2, 30, 30, true, true},  // the first entry wins
      {R"([[3, 60, "forward"]])", 3, 60, 0, true, false},
  };
  std::vector<std::string> jsons;
  for (const Case& c : cases) jsons.push_back(std::string(R"({"version": 2, "speeds": )") + c.speeds + "}");
  const std::vector<std::string> files = MakeAll(jsons);
  for (size_t i = 0; i < files.size(); ++i) {
    const Case& c = cases[i];
    Index ix;
    ASSERT_TRUE(ix.Apply(files[i])) << c.speeds;
    EXPECT_EQ(ix.cache->getEdgeSpeed(c.edge), c.forward) << c.speeds;
    EXPECT_EQ(ix.cache->getEdgeSpeed(-c.edge), c.backward) << c.speeds;
    EXPECT_EQ(ix.cache->isEdgeOpen(c.edge), c.forwardOpen) << c.speeds;
    EXPECT_EQ(ix.cache->isEdgeOpen(-c.edge), c.backwardOpen) << c.speeds;
  }
}

TEST_F(RouteUpdate, EdgeZeroAndEdgesPastTheCountChangeNothing) {
  // Bits 28-29 of a speed entry are not part of its edge.
  Index marked;
  // The edge sits above the low 8 bits of the word: 2 << 8 is edge 2 and 30 the speed. Were bits
  // 28-29 read as part of the edge, it would lie far past the count and the speed would stay 40.
  ASSERT_TRUE(marked.Apply(Make(R"({"version": 2, "words": {"speeds": [805306910]}})")));  // 3 << 28 | 2 << 8 | 30
  EXPECT_EQ(marked.cache->getEdgeSpeed(2), 30u);
  Index ix;
  const std::string before = ix.State();
  // The index has four edge slots with 0 unused, so 4 is the first edge past the end. 1048575 is
  // the largest edge that 20 bits hold, and 16777215 the largest for 24 bits. Four pairs make 8
  // words, so all the turns here are in the allowed part. Such entries are skipped and the load
  // still succeeds.
  ASSERT_TRUE(ix.Apply(Make(R"({"version": 2, "speeds": [[0, 30, "both"], [4, 30, "both"], [1048575, 9, "both"]],
      "turns": [[0, 1], [1, 0], [4, 1], [1, 4]], "allowed_words": 8,
      "directions": [[0, 3], [4, 0]], "markers": [[0, 2], [4, 2]], "way_types": [[0, 12], [16777215, 12]],
      "closures": [[0, 1], [4, 1]]})")));
  EXPECT_EQ(ix.State(), before);
}

TEST_F(RouteUpdate, DirectionsMarkersWayTypesAndClosures) {
  Index ix;
  // The directions turn the one-way edge 3 into a two-way one and narrow edge 2. They touch only
  // the open state, so the speed of 40 remains on edge 2 backwards.
  ASSERT_TRUE(ix.Apply(Make(R"({"version": 2, "directions": [[3, 3], [2, 1]], "markers": [[2, 22], [3, 2]],
      "way_types": [[2, 12], [2, 5]], "closures": [[1, 0], [3, 1]]})")));
  EXPECT_EQ(ix.cache->getAbsEdgeDir(3), 3u);
  EXPECT_EQ(ix.cache->getEdgeSpeed(3), 80u) << "the speeds are kept";
  EXPECT_EQ(ix.cache->getAbsEdgeDir(2), 1u);
  EXPECT_EQ(ix.cache->getEdgeSpeed(-2), 40u);
  EXPECT_EQ(ix.cache->getMarker(2), 22u);
  EXPECT_EQ(ix.cache->getMarker(3), 2u);
  EXPECT_EQ(ix.cache->getWayType(2), 12u) << "of two entries for one edge the first wins";
  // Flag 0x20 is the closure: the fixture sets it on edge 1 and not on edge 3, so the two entries
  // test clearing and setting.
  EXPECT_EQ(ix.cache->EdgeCalc(1).flags & 0x20, 0);
  EXPECT_EQ(ix.cache->EdgeCalc(3).flags & 0x20, 0x20);
}

// The sign of the first edge only decides which of its two lanes is walked first, and the second
// edge is matched in either direction. For 3 into 1, lane 7 has no turns, so lane 1 is walked and
// its turn into lane 3 is found.
TEST_F(RouteUpdate, TheTurnLookup) {
  struct Case {
    int a, b;
    bool found;
    unsigned target;  // the cursor's lane
  };
  const Case cases[] = {
      {1, 2, true, 2},   // into -2, the first turn of lane 5 into either direction of 2
      {1, 3, true, 7},   // the forbidden turn
      {-1, 3, true, 7},  // lane 3 has none: lane 5 is walked next
      {-3, 1, true, 3}, {3, 1, true, 3},
      {2, 1, false, 0},  // neither lane of 2 has a turn into 1
      {1, 1, false, 0}, {0, 1, false, 0}, {1, 0, false, 0}, {4, 1, false, 0}, {1, 4, false, 0},
  };
  // The rows share one index, so a lookup must not depend on where the one before it left the
  // cursor.
  Index ix;
  for (const Case& c : cases) {
    ASSERT_EQ(VxRouteUpdateFindTurn(*ix.lanes, c.a, c.b), c.found) << c.a << " " << c.b;
    if (c.found) { EXPECT_EQ(ix.lanes->turnloop_cur_lane(), c.target) << c.a << " " << c.b; }
  }
}

TEST_F(RouteUpdate, TurnsAllowedAndForbiddenFromVersion2) {
  Index ix;
  // The count is in words, two to a pair: 2 allows just [1, 3] and leaves the other two pairs
  // forbidden.
  ASSERT_TRUE(ix.Apply(Make(R"({"version": 2, "turns": [[1, 3], [1, 2], [-3, 1]], "allowed_words": 2})")));
  EXPECT_FALSE(ix.Forbidden(5, 7)) << "the pair within the first k words is allowed";
  EXPECT_TRUE(ix.Forbidden(5, 2));
  EXPECT_TRUE(ix.Forbidden(1, 3));
  // Edge 1 has turns into both lanes of edge 2, but the pair changes only the first one found,
  // into lane 2. The one into lane 6 keeps its flag.
  EXPECT_FALSE(ix.Forbidden(5, 6));
}

TEST_F(RouteUpdate, AVersion1PairTurnsTheFlagOver) {
  Index ix;
  // A version 1 file has no allowed part, so a pair can only invert what it finds: the turn into
  // lane 7 starts forbidden and opens, the one from lane 1 starts open and becomes forbidden.
  const std::string toggle = Make(R"({"version": 1, "turns": [[1, 3], [-3, 1]]})");
  ASSERT_TRUE(ix.Apply(toggle));
  EXPECT_FALSE(ix.Forbidden(5, 7));
  EXPECT_TRUE(ix.Forbidden(1, 3));
  ASSERT_TRUE(ix.Apply(toggle));
  EXPECT_TRUE(ix.Forbidden(5, 7)) << "applied twice the turn is as it was";
  EXPECT_FALSE(ix.Forbidden(1, 3));
}

// ---- damaged files ----

TEST_F(RouteUpdate, HostileCountsAreRefusedAndChangeNothing) {
  // The counts claim more entries than the bytes hold. 4294967294 would be -2 as a signed number,
  // and 2147483647 is the largest signed one, so sizes computed from them in 32 bits go wrong. In
  // the markers row a good speed entry comes first, so the unchanged state shows that nothing is
  // applied until the whole file has been read.
  const std::vector<std::string> cases = {
      R"({"version": 2, "counts": {"speeds": 1048576}})",
      R"({"version": 2, "counts": {"speeds": 1048575}})",
      R"({"version": 2, "counts": {"turns": 1048576}, "turns": [[1, 3]]})",
      R"({"version": 2, "counts": {"turns": 1048575}, "turns": [[1, 3]]})",
      R"({"version": 2, "turns": [[1, 3]], "allowed_words": 3})",
      R"({"version": 2, "counts": {"directions": 4294967294}})",
      R"({"version": 2, "counts": {"markers": 2147483647}, "speeds": [[2, 30, "both"]]})",
      R"({"version": 2, "counts": {"closures": 2}, "closures": [[3, 1]]})",
  };
  const std::vector<std::string> files = MakeAll(cases);
  for (size_t i = 0; i < files.size(); ++i) {
    Index ix;
    const std::string before = ix.State();
    EXPECT_FALSE(ix.Apply(files[i])) << cases[i];
    EXPECT_EQ(ix.State(), before) << cases[i];
  }
}

TEST_F(RouteUpdate, EveryTruncationFailsCleanlyButAtAMissingOptionalSection) {
  const std::string json = R"({"version": 4, "stamp": 2, "date": 46000.5, "map_version": 3,
      "speeds": [[2, 30, "both"]], "turns": [[1, 3]], "allowed_words": 2, "directions": [[3, 3]],
      "markers": [[2, 22]], "way_types": [[2, 12]], "closures": [[3, 1]]})";
  const std::string whole = Make(json);
  // Head 22, speeds 8, turns 4 + 4 + 8, directions 8, date 4: the optional sections start at 58.
  const size_t ends[] = {58, 66, 74, whole.size()};
  // Guards the offsets above. Each optional section is 8 bytes, a count and one entry, so the ends
  // lie at 58, 66, 74 and 82. If the writer's layout changes, this fails before the loop gives
  // misleading results.
  ASSERT_EQ(whole.size(), 82u);
  // Runs from the empty file up to and including the full length, so the uncut file is tried as
  // well.
  for (size_t n = 0; n <= whole.size(); ++n) {
    Index ix;
    const std::string before = ix.State();
    const bool loads = std::find(std::begin(ends), std::end(ends), n) != std::end(ends);
    EXPECT_EQ(ix.Apply(whole.substr(0, n)), loads) << n;
    if (!loads) { EXPECT_EQ(ix.State(), before) << n; }
    if (loads) { EXPECT_EQ(ix.cache->getEdgeSpeed(2), 30u) << n; }
  }
}

TEST_F(RouteUpdate, LoadUnderFailingAllocations) {
  const std::string bytes = Make(R"({"version": 2, "speeds": [[2, 30, "both"]], "turns": [[1, 3]],
      "allowed_words": 2, "directions": [[3, 3]], "markers": [[2, 22]], "way_types": [[2, 12]],
      "closures": [[3, 1]]})");
  std::unique_ptr<Index> ix;
  std::string before;
  bool ok = false;
  // The index is built anew in the preparing step, because a load that succeeds changes it and the
  // next run needs the base state. A run with an injected failure may still succeed, so success is
  // demanded only where nothing was injected.
  vxtest::AllocSweep([&] { ix = std::make_unique<Index>(), before = ix->State(); }, [&] { ok = ix->Apply(bytes); },
                     [&](const vxtest::SweepRun& run) {
                       EXPECT_FALSE(run.threw_bad_alloc) << run.n;
                       if (!ok) { EXPECT_EQ(ix->State(), before) << run.n; }
                       if (!run.injected) { EXPECT_TRUE(ok); }
                     });
  // The index of the last run is still held here, and its marker proves that this load really
  // applied the file.
  EXPECT_EQ(ix->cache->getMarker(2), 22u);
}

// ---- file names ----

TEST(RouteUpdateFile, Names) {
  vxtest::TempDir dir;
  const std::string data = dir.str();
  SetDeviceData(480, 800, "id", data.c_str(), nullptr);
  // Copying char by char into UTF-16 is right only while the temporary folder's path is ASCII.
  const std::u16string jams = std::u16string(data.begin(), data.end()) + u"/jams/";
  const std::u16string longName(240, u'a');
  struct Case {
    bool besideMap;
    std::u16string map, kind;
    bool ok;
    std::u16string path;
  };
  // Only the map's own extension is dropped, so town.v1 keeps its dot, and a backslash ends a
  // folder too. The long name beside the map comes to 3 + 240 + 9 = 252 characters and fits.
  const Case cases[] = {
      {true, u"/maps/town.vxmap", u"prod", true, u"/maps/town.prod.upd"},
      {true, u"/maps/Region", u"prod", true, u"/maps/Region.prod.upd"},
      {true, u"C:\\maps\\town.v1.vxmap", u"user", true, u"C:\\maps\\town.v1.user.upd"},
      {true, u"town.vxmap", u"prod", false, u""},  // no folder to put it in
      {false, u"/maps/town.vxmap", u"limits", true, jams + u"town.limits.upd"},
      {false, u"/maps/Region", u"prod", true, jams + u"Region.prod.upd"},
      {false, u"town.vxmap", u"prod", true, jams + u"town.prod.upd"},
      {true, u"/m/" + longName + u".vxmap", u"prod", true, u"/m/" + longName + u".prod.upd"},
      {true, u"/m/" + longName + u"aaaaaaa.vxmap", u"prod", false, u""},  // 257 characters: not cut
      {false, u"/maps/" + longName, u"prod", false, u""},
  };
  for (const Case& c : cases) {
    // One character more than the longest path, for the closing zero.
    vxchar out[kRouteUpdatePathChars + 1];
    EXPECT_EQ(VxRouteUpdateFilePath(c.besideMap, c.map.c_str(), c.kind.c_str(), out), c.ok) << c.path.size();
    // Compared on failure too: a refused name has to leave an empty string, not a path cut short.
    EXPECT_EQ(std::u16string(out), c.path);
  }
  // The data folder is process-wide, and the temporary one goes away with this test.
  SetDeviceData(480, 800, "id", "", nullptr);
}

TEST(RouteUpdateFile, OpenedForReadingAndWriting) {
  vxtest::TempDir dir;
  const std::string base = dir.str() + "/town.vxmap";
  const std::u16string map(base.begin(), base.end());
  VxIo::CBinStreamFile s(nullptr, false);
  // Nothing has been written yet, so opening for reading has to fail and not create the file.
  EXPECT_FALSE(VxRouteUpdateOpenFileBinStream(true, map.c_str(), u"user", s, VxIo::kRead));
  ASSERT_TRUE(VxRouteUpdateOpenFileBinStream(true, map.c_str(), u"user", s, VxIo::kWrite));
  // The single word 1 is a complete version 1 header, which lets the file be read back below.
  VxIo::WriteLE(s, 1, 4);
  ASSERT_TRUE(VxRouteUpdateOpenFileBinStream(true, map.c_str(), u"user", s, VxIo::kRead)) << "the writer is closed";
  EXPECT_EQ(vxtest::ReadBytes(dir.str() + "/town.user.upd"), std::string("\1\0\0\0", 4));
  VxRouteUpdateInfo info;
  EXPECT_TRUE(VxLoadRouteUpdateHeader(s, info));
  EXPECT_EQ(info.version, 1u);
}

// ---- the saver ----

TEST_F(RouteUpdate, TheDifferencesSavedReadBackByTheDecoder) {
  vxtest::FixedClocks clocks(1000, 1798459200);  // 2026-12-28 12:00 UTC
  // Both start from the same bytes, so the edits to the second are the only differences the saver
  // can find.
  Index base, now;
  now.cache->setEdgeSpeed(1, 30);
  now.cache->setEdgeSpeed(-2, 20);
  now.cache->setAbsEdgeDir(3, 3);
  now.cache->setMarker(2, 16);
  now.cache->setWayType(1, 12);
  // The flags are read, changed in one bit and written back, so the edge's other values stay as
  // they were.
  jRgNdxCacheEdgeCalc calc = now.cache->EdgeCalc(3);
  calc.flags |= 0x20;
  now.cache->SetEdgeCalc(3, calc);
  calc = now.cache->EdgeCalc(1);
  calc.flags &= ~0x20;
  now.cache->SetEdgeCalc(1, calc);
  // The lookup leaves the cursor on the turn it found, and the setter after it acts on that
  // cursor. Each pair of calls has to stay together.
  ASSERT_TRUE(VxRouteUpdateFindTurn(*now.lanes, 1, 3));
  now.lanes->turnloop_cur_set_noturn(false);
  ASSERT_TRUE(VxRouteUpdateFindTurn(*now.lanes, 1, 2));
  now.lanes->turnloop_cur_set_noturn(true);

  VxIo::CBinStreamUCharVec out;
  // The new state comes before the base in both pairs of arguments; the other way round the file
  // would undo the changes.
  ASSERT_TRUE(VxSaveRouteUpdateHeader(out, Identity(), *now.lanes, *base.lanes, *now.cache, *base.cache));
  const std::string file = dir.str() + "/saved.upd";
  vxtest::WriteBytes(file, std::string(out.GetVector().begin(), out.GetVector().end()));
  // Speeds and closures come out with the highest edge first. The allowed turn [1, 3] has to
  // precede the forbidden [1, 2], as the count of 2 words covers only the start of the list.
  EXPECT_TRUE(vxtest::DecodesTo(dir.str(), "upd", file, R"({"version": 3, "map_version": 3,
      "speeds": [[2, 20, "backward"], [1, 30, "forward"]], "turns": [[1, 3], [1, 2]], "allowed_words": 2,
      "directions": [[3, 3]], "created": 20261228, "markers": [[2, 16]], "way_types": [[1, 12]],
      "closures": [[3, 1], [1, 0]]})"));
  // Applied to the base state it gives the new one.
  ASSERT_TRUE(base.Apply(std::string(out.GetVector().begin(), out.GetVector().end())));
  EXPECT_EQ(base.State(), now.State());
}

// A speed of 128 keeps only its 7 low bits: the way stays open without
// speed, which a speed entry of 0 alone would close.
TEST_F(RouteUpdate, AWayLeftOpenWithoutSpeedReadsBackTheSame) {
  vxtest::FixedClocks clocks(1000, 1798459200);
  Index base, now;
  now.cache->setEdgeSpeed(2, 128);
  // Checks the starting point: without an open way at speed 0 the rest would test nothing.
  ASSERT_TRUE(now.cache->isEdgeOpen(2) && now.cache->getEdgeSpeed(2) == 0);
  VxIo::CBinStreamUCharVec out;
  ASSERT_TRUE(VxSaveRouteUpdateHeader(out, Identity(), *now.lanes, *base.lanes, *now.cache, *base.cache));
  const std::string file = dir.str() + "/saved.upd";
  const std::string bytes(out.GetVector().begin(), out.GetVector().end());
  vxtest::WriteBytes(file, bytes);
  // The speed entry of 0 closes the forward way when read, so the saver adds a direction entry of
  // 3 that opens it again. This works only because directions take effect after speeds.
  EXPECT_TRUE(vxtest::DecodesTo(dir.str(), "upd", file, R"({"version": 3, "map_version": 3,
      "speeds": [[2, 0, "forward"]], "directions": [[2, 3]], "created": 20261228})"));
  ASSERT_TRUE(base.Apply(bytes));
  EXPECT_EQ(base.State(), now.State());
}

}  // namespace
