/*
 * Builds the binary blocks of the point layer byte by byte, imports them and checks the points,
 * counts, frame and searches that follow. Points come in two ways: a square block, whose heads
 * deal out integer records to a type and key, and a type block of plain doubles for one type.
 * Searches fill a result list that the Types helper then walks through the enumeration calls;
 * frame searches add to that list until it is reset, while a radius search starts it afresh. The
 * user's own new points are kept apart from the imported ones and are checked through their own
 * map. The last test imports on a second thread while the first one searches.
 */
#include "mapview/layers/dynamic/dynamic_poi_layer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <thread>
#include <vector>

#include "foundation/time/local_clock.h"
#include "support/le_bytes.h"

namespace {

using vxtest::Bytes;
using vxtest::PutDouble;
using vxtest::PutU32;

// A group head: byte 0 and bytes 4..7 carry noise the layer must ignore.
void PutHead(Bytes &b, uint8_t type, uint16_t n, uint32_t key) {
  b.push_back(0xAB);
  b.push_back(type);
  // The count goes low byte first, so 2 is stored as 02 00 and 0xFFFF as FF FF. With the two noise
  // fields a head takes 12 bytes.
  b.push_back(static_cast<unsigned char>(n));
  b.push_back(static_cast<unsigned char>(n >> 8));
  PutU32(b, 0xDEADBEEF);
  PutU32(b, key);
}

// A square point in 2^24 units per 180 degrees.
void PutSquarePoint(Bytes &b, int32_t lat, int32_t lon, uint32_t unixSeconds) {
  // The cast keeps the bit pattern, so a southern or western value is stored as its two's
  // complement.
  PutU32(b, uint32_t(lat));
  PutU32(b, uint32_t(lon));
  PutU32(b, unixSeconds);
}

// Each record is latitude, longitude and time as a day number, 24 bytes in all. The block has no
// header of its own, so callers pass the record count and the byte size beside it.
Bytes TypeBlock(const std::vector<std::vector<double>> &records) {
  Bytes b;
  for (const auto &r : records)
    for (double d : r)
      PutDouble(b, d);
  return b;
}

unsigned Count(const DinPoiMap &m) {
  unsigned n = 0;
  for (const auto &t : m)
    for (const auto &s : t.second)
      n += unsigned(s.second.size());
  return n;
}

const double kUnit = 180.0 / 16777216.0;

} // namespace

// Heads take the records in order: the first takes records 0 and 1, the second 2 to 4. That is why
// the last entry under type 7 must be 4076400.
TEST(DynamicPoiSquareBlock, TwoGroupsOfTwoAndThreeFillTheirTypeAndKey) {
  Bytes heads, points;
  PutHead(heads, 4, 2, 1001);
  PutHead(heads, 7, 3, 1002);
  // About 43.73 N 7.42 E, in whole block units.
  const int32_t lats[] = {4076000, 4076100, 4076200, 4076300, 4076400};
  const int32_t lons[] = {691700, 691800, 691900, 692000, 692100};
  for (int i = 0; i < 5; ++i)
    PutSquarePoint(points, lats[i], lons[i], 86400 * 2 + 43200);
  VxDrawDinPoi layer(nullptr);
  ASSERT_EQ(1, layer.AddSquareFromBinary(heads.data(), 2, points.data(), 5));
  // The map is const, so it is read with at(), which throws on a missing type or key and so fails
  // the test instead of adding an empty entry.
  const DinPoiMap m = layer.Points();
  ASSERT_EQ(2u, m.at(4).at(1001).size());
  ASSERT_EQ(3u, m.at(7).at(1002).size());
  EXPECT_DOUBLE_EQ(4076000 * kUnit, m.at(4).at(1001)[0].lat);
  EXPECT_DOUBLE_EQ(691700 * kUnit, m.at(4).at(1001)[0].lon);
  // The records carry 2.5 days in Unix seconds, and 25569 is the day number of 1 January 1970 when
  // counting from 30 December 1899.
  EXPECT_DOUBLE_EQ(25569 + 2.5, m.at(4).at(1001)[0].time);
  EXPECT_DOUBLE_EQ(4076400 * kUnit, m.at(7).at(1002)[2].lat);
  EXPECT_EQ(5u, layer.PointCount());
  EXPECT_EQ(5, layer.GetCountItems());
  EXPECT_DOUBLE_EQ(4076400 * kUnit, layer.DataFrame().top);
  EXPECT_DOUBLE_EQ(4076000 * kUnit, layer.DataFrame().bottom);
  EXPECT_DOUBLE_EQ(691700 * kUnit, layer.DataFrame().left);
  EXPECT_DOUBLE_EQ(692100 * kUnit, layer.DataFrame().right);
}

TEST(DynamicPoiSquareBlock, AllZeroGroupsEmptyThePointsAndEverySearchFails) {
  Bytes heads, points;
  PutHead(heads, 4, 1, 1);
  PutSquarePoint(points, 4076000, 691700, 0);
  VxDrawDinPoi layer(nullptr);
  ASSERT_EQ(1, layer.AddSquareFromBinary(heads.data(), 1, points.data(), 1));
  Bytes zero;
  PutHead(zero, 4, 0, 1);
  PutHead(zero, 5, 0, 2);
  // One point is still passed, though no group claims it. Records left over do not refuse a square
  // block; only the groups decide what is stored.
  ASSERT_EQ(1, layer.AddSquareFromBinary(zero.data(), 2, points.data(), 1));
  EXPECT_EQ(0, layer.GetCountItems());
  EXPECT_FALSE(layer.DataFrame().is_valid());
  // The corners go top, left, bottom, right. The frame spans the whole globe, so a failed search
  // can only mean that there is nothing to find.
  cGeoFrame all(90, -180, -90, 180);
  EXPECT_FALSE(layer.SearchItems(all, 0xFFFFFFFF));
  EXPECT_EQ(0u, layer.SearchItems(4076000 * kUnit, 691700 * kUnit, 10.0));
}

// Groups that claim more records than the point array holds would read past
// it: the block is refused and the layer keeps what it had.
TEST(DynamicPoiSquareBlock, GroupsClaimingMoreRecordsThanGivenAreRefusedWhole) {
  Bytes heads, points;
  PutHead(heads, 4, 1, 1);
  PutSquarePoint(points, 4076000, 691700, 0);
  VxDrawDinPoi layer(nullptr);
  ASSERT_EQ(1, layer.AddSquareFromBinary(heads.data(), 1, points.data(), 1));
  Bytes bad;
  PutHead(bad, 5, 1, 2);
  // The first group's single record would fit, but the two together claim 65536 records out of 2.
  // The claim has to be checked as a sum before anything is stored.
  PutHead(bad, 6, 0xFFFF, 3);
  Bytes two;
  PutSquarePoint(two, 1, 1, 0);
  PutSquarePoint(two, 2, 2, 0);
  EXPECT_EQ(0, layer.AddSquareFromBinary(bad.data(), 2, two.data(), 2));
  const DinPoiMap m = layer.Points();
  // Type 5 must be absent too, although its own record was there: a refused block leaves no part
  // of itself behind.
  ASSERT_EQ(1u, m.size());
  EXPECT_EQ(1u, m.at(4).at(1).size());
  EXPECT_EQ(1u, layer.PointCount());
}

// Count and size are handed to the import as written here, whatever the real buffer holds.
struct TypeBlockCase {
  const char *name;
  unsigned count;
  unsigned size;
  bool replace;
  int result;
  unsigned pointsOfType; // after one earlier import of 2 points
};

class DynamicPoiTypeBlock : public testing::TestWithParam<TypeBlockCase> {};

TEST_P(DynamicPoiTypeBlock, SizeAndCountDecideWhatIsTaken) {
  const TypeBlockCase &c = GetParam();
  const Bytes two =
      TypeBlock({{43.73, 7.42, 46000.5}, {43.74, 7.43, 46000.25}});
  VxDrawDinPoi layer(nullptr);
  ASSERT_EQ(1, layer.AddFromBinary(3, two.data(), 2, 48, true));
  Bytes data = two;
  // The spare 16 bytes mean that the size 49 case still names memory the buffer owns.
  data.resize(64, 0);
  EXPECT_EQ(c.result,
            layer.AddFromBinary(3, data.data(), c.count, c.size, c.replace))
      << c.name;
  // This counts the whole layer, which equals the points of type 3 because no other type is
  // imported.
  EXPECT_EQ(c.pointsOfType, unsigned(layer.GetCountItems())) << c.name;
}

// With records present the size must be exactly count times 24, so both 47 and 49 fail for two
// records. A count of 0 is taken even with size 48: it empties the type when replacing and changes
// nothing when appending. A refused replace keeps the earlier two points.
INSTANTIATE_TEST_SUITE_P(
    Cases, DynamicPoiTypeBlock,
    testing::Values(TypeBlockCase{"size 47", 2, 47, false, 0, 2},
                    TypeBlockCase{"size 49", 2, 49, false, 0, 2},
                    TypeBlockCase{"size 48 appended", 2, 48, false, 1, 4},
                    TypeBlockCase{"size 48 replaced", 2, 48, true, 1, 2},
                    TypeBlockCase{"count 0 replace empties", 0, 48, true, 1, 0},
                    TypeBlockCase{"count 0 appended keeps", 0, 48, false, 1, 2},
                    TypeBlockCase{"size below a record", 1, 23, true, 0, 2},
                    // 2^32 / 24 + 1 records wrap a 32-bit product to 8 bytes.
                    TypeBlockCase{"count x 24 wraps 32 bits", 178956971u, 8,
                                  true, 0, 2}),
    [](const testing::TestParamInfo<TypeBlockCase> &i) {
      // Test names may not hold spaces or punctuation, so "size 47" becomes "size_47". The case
      // names must stay distinct after this change, since gtest rejects duplicates.
      std::string s = i.param.name;
      for (char &ch : s)
        if (!isalnum(static_cast<unsigned char>(ch)))
          ch = '_';
      return s;
    });

// Also points off the globe: a latitude of 1e70 once overflowed the search
// grid's cell number.
TEST(DynamicPoiTypeBlockFaults, NonFiniteCoordinatesAreDroppedAndTheRestKept) {
  const double nan = std::numeric_limits<double>::quiet_NaN(),
               inf = std::numeric_limits<double>::infinity();
  // Each of the first four records has one bad coordinate and an otherwise plausible rest, so each
  // one tests a separate check. The import still returns 1.
  const Bytes b = TypeBlock({{nan, 7.42, 46000},
                             {43.73, inf, 46000},
                             {1e70, 7.42, 46000},
                             {43.73, -180.5, 46000},
                             {43.74, 7.43, 46000}});
  VxDrawDinPoi layer(nullptr);
  ASSERT_EQ(1, layer.AddFromBinary(2, b.data(), 5, 120, true));
  EXPECT_EQ(1, layer.GetCountItems());
  // The frame must come from the kept record alone; the 1e70 latitude, for one, would have raised
  // its top.
  EXPECT_DOUBLE_EQ(43.74, layer.DataFrame().top);
  EXPECT_DOUBLE_EQ(7.43, layer.DataFrame().left);
}

TEST(DynamicPoiTypeBlockFaults, PointTextsSurviveAReimportOfTheSamePoints) {
  const Bytes b = TypeBlock({{43.73, 7.42, 46000}, {43.74, 7.43, 46000}});
  VxDrawDinPoi layer(nullptr);
  ASSERT_EQ(1, layer.AddFromBinary(2, b.data(), 2, 48, true));
  ASSERT_EQ(1, layer.SetOwner(2, 43.74, 7.43, u"Roadworks"));
  // Replacing swaps out the point list, so the text has to find its point again by type and
  // position.
  ASSERT_EQ(1, layer.AddFromBinary(2, b.data(), 2, 48, true));
  vx_vector<VxDrawDinPoi::TOwner> owners;
  layer.GetOwners(owners);
  ASSERT_EQ(1u, owners.size());
  EXPECT_EQ(VXString(u"Roadworks"), owners[0].text);
  EXPECT_EQ(1, owners[0].flag);
}

struct NewPoiCase {
  double metresNorth;
  unsigned type;
  bool kept;
};

class DynamicPoiNewPoints : public testing::TestWithParam<NewPoiCase> {};

// The user's point has type 5. An incoming point of that type close by takes its place, while one
// of another type leaves it alone.
TEST_P(DynamicPoiNewPoints, AReportIsSeenWithinThirtyMetresOfTheSameType) {
  const NewPoiCase &c = GetParam();
  VxDrawDinPoi layer(nullptr);
  layer.AddNewPoi(5, 43.73, 7.42);
  // One metre north is about 9e-6 degrees, so 20 m becomes 0.00018 degrees.
  const Bytes b = TypeBlock({{43.73 + c.metresNorth * 9e-6, 7.42, 46000}});
  ASSERT_EQ(1, layer.AddFromBinary(c.type, b.data(), 1, 24, true));
  EXPECT_EQ(c.kept ? 1u : 0u, Count(layer.NewPoints()));
}

INSTANTIATE_TEST_SUITE_P(Cases, DynamicPoiNewPoints,
                         testing::Values(NewPoiCase{20, 5, false},
                                         NewPoiCase{40, 5, true},
                                         NewPoiCase{20, 6, true}));

TEST(DynamicPoiNewPointsSwitch, SwitchedOffNothingIsRecordedAndTheListEmpties) {
  VxDrawDinPoi layer(nullptr);
  layer.AddNewPoi(5, 43.73, 7.42);
  layer.SetViewNewPoi(false);
  EXPECT_EQ(0u, Count(layer.NewPoints()));
  // The second report shows that the switch also blocks later points, beyond clearing those
  // already recorded.
  layer.AddNewPoi(5, 43.73, 7.42);
  EXPECT_EQ(0u, Count(layer.NewPoints()));
}

struct AgeCase {
  double ageMinutes;
  const char16_t *text;
};

class DynamicPoiAge : public testing::TestWithParam<AgeCase> {};

// The function takes days, hence the division by 1440. The added 1e-9 days, under a tenth of a
// millisecond, keeps a whole minute from landing just below itself after the division.
TEST_P(DynamicPoiAge, TheLargestUnitRoundedAsShown) {
  EXPECT_EQ(VXString(GetParam().text),
            _FormatDpoiTime(GetParam().ageMinutes / 1440.0 + 1e-9, u"d.", u"h.",
                            u"min."));
}

// A half goes down: 36 hours give 1 day and 150 minutes give 2 hours. Past the half it goes up, as
// 37 hours and 151 minutes show.
INSTANTIATE_TEST_SUITE_P(Cases, DynamicPoiAge,
                         testing::Values(AgeCase{1440 + 13 * 60, u"2 d."},
                                         AgeCase{1440 + 12 * 60, u"1 d."},
                                         AgeCase{59, u"59 min."},
                                         AgeCase{150, u"2 h."},
                                         AgeCase{151, u"3 h."},
                                         AgeCase{45, u"45 min."}));

// Converting NaN or 1e300 to an integer type is undefined in C++, so such an age needs handling
// before any cast. Only a non-empty text is required, not a particular one.
TEST(DynamicPoiAgeFaults, AnAgeBeyondAnyIntegerStillFormats) {
  EXPECT_FALSE(_FormatDpoiTime(std::numeric_limits<double>::quiet_NaN(), u"d.",
                               u"h.", u"min.")
                   .empty());
  EXPECT_FALSE(_FormatDpoiTime(1e300, u"d.", u"h.", u"min.").empty());
}

namespace {

// Types 0..4, one point each, 100 m apart going north from 43.73 N.
void FillFiveTypes(VxDrawDinPoi &layer) {
  for (unsigned t = 0; t < 5; ++t) {
    const Bytes b = TypeBlock({{43.73 + t * 100 * 9e-6, 7.42, 46000.0 + t}});
    // Replacing touches only the named type, so the five calls leave five points. A failed
    // assertion here ends this helper, not the test that called it.
    ASSERT_EQ(1, layer.AddFromBinary(t, b.data(), 1, 24, true));
  }
}

// Gives the types in result order and leaves the results in place, so it can be called again after
// the same search.
std::vector<unsigned> Types(VxDrawDinPoi &layer) {
  std::vector<unsigned> out;
  unsigned type = 0, index = 0;
  double lat, lon, time;
  if (!layer.StartEnumItems())
    return out;
  while (layer.GetNextItem(&lat, &lon, &time, nullptr, &index, &type)) {
    // EXPECT is used because gtest's ASSERT macros need a function that returns void.
    EXPECT_EQ(out.size(), index);
    out.push_back(type);
  }
  return out;
}

} // namespace

TEST(DynamicPoiSearch, FrameMaskFiveFindsTypesOneAndThreeNearestFirst) {
  VxDrawDinPoi layer(nullptr);
  FillFiveTypes(layer);
  // The frame's centre sits at type 3's point.
  cGeoFrame frame(43.73 + 600 * 9e-6, 7.41, 43.73, 7.43);
  // Bit n of the mask selects type n + 1, so 0x5, with bits 0 and 2, asks for types 1 and 3.
  ASSERT_TRUE(layer.SearchItems(frame, 0x5));
  EXPECT_EQ((std::vector<unsigned>{3, 1}), Types(layer));
  // Type 0 is never found by frame, whatever the mask.
  layer.ResetSearch();
  ASSERT_TRUE(layer.SearchItems(frame, 0xFFFFFFFF));
  // Type 3 is at the centre, types 2 and 4 lie 100 m to either side and type 1 lies 200 m off.
  EXPECT_EQ((std::vector<unsigned>{3, 2, 4, 1}), Types(layer));
}

TEST(DynamicPoiSearch, FrameSearchesAddUpUntilReset) {
  VxDrawDinPoi layer(nullptr);
  FillFiveTypes(layer);
  cGeoFrame frame(43.74, 7.41, 43.72, 7.43);
  ASSERT_TRUE(layer.SearchItems(frame, 0x1));
  ASSERT_TRUE(layer.SearchItems(frame, 0x2));
  EXPECT_EQ(2u, Types(layer).size());
  cGeoFrame away(10, 10, 9, 11);
  // The return value speaks for this search alone: it is false although two earlier results are
  // still held.
  EXPECT_FALSE(layer.SearchItems(away, 0xFFFFFFFF));
  EXPECT_EQ(2u, Types(layer).size());
  layer.ResetSearch();
  EXPECT_FALSE(layer.StartEnumItems());
  double lat = 0;
  EXPECT_FALSE(
      layer.GetNextItem(&lat, nullptr, nullptr, nullptr, nullptr, nullptr));
}

TEST(DynamicPoiSearch, RadiusFindsAllTypesWithinItAndZeroFindsNothing) {
  VxDrawDinPoi layer(nullptr);
  FillFiveTypes(layer);
  // 250 m around type 0's point: types 0, 1, 2 (at 0, 100, 200 m).
  EXPECT_EQ(3u, layer.SearchItems(43.73, 7.42, 0.25));
  EXPECT_EQ((std::vector<unsigned>{0, 1, 2}), Types(layer));
  double lat = 0, time = 0;
  unsigned type = 9;
  ASSERT_TRUE(layer.GetItemByInd(2, &lat, nullptr, &time, &type));
  EXPECT_DOUBLE_EQ(43.73 + 200 * 9e-6, lat);
  EXPECT_DOUBLE_EQ(46002.0, time);
  EXPECT_EQ(2u, type);
  // A radius search drops the earlier three results even when it finds nothing, unlike a frame
  // search.
  EXPECT_EQ(0u, layer.SearchItems(43.73, 7.42, 0.0));
  EXPECT_FALSE(layer.StartEnumItems());
}

TEST(DynamicPoiSearch, NewPointsAreNeverFound) {
  VxDrawDinPoi layer(nullptr);
  FillFiveTypes(layer);
  layer.AddNewPoi(1, 43.80, 7.50);
  EXPECT_EQ(0u, layer.SearchItems(43.80, 7.50, 1.0));
}

TEST(DynamicPoiOwners, SelectPoiByIdxTogglesTheLabelFlag) {
  VxDrawDinPoi layer(nullptr);
  FillFiveTypes(layer);
  // The latitude is computed as in FillFiveTypes for type 1, so both doubles are equal.
  ASSERT_EQ(1, layer.SetOwner(1, 43.73 + 100 * 9e-6, 7.42, u"Accident"));
  ASSERT_EQ(0, layer.SetOwner(1, 43.0, 7.0, u"Nowhere"));
  // The neighbours are 100 m away, so 50 m yields one result and index 0 below is the labelled
  // point.
  ASSERT_EQ(1u, layer.SearchItems(43.73 + 100 * 9e-6, 7.42, 0.05));
  vx_vector<VxDrawDinPoi::TOwner> owners;
  // The values stand for the toggles: the flag is read before each one and must go 1, 0, 1. One
  // owner each time also shows that GetOwners refills the vector rather than appending.
  for (int expected : {0, 1, 0}) {
    layer.GetOwners(owners);
    ASSERT_EQ(1u, owners.size());
    EXPECT_EQ(expected == 0 ? 1 : 0, owners[0].flag);
    layer.SelectPoiByIdx(0);
  }
}

TEST(DynamicPoiSearch, AFrameSearchAfterAnImportSeesTheNewPointsOnly) {
  VxDrawDinPoi layer(nullptr);
  FillFiveTypes(layer);
  cGeoFrame near(43.74, 7.41, 43.72, 7.43);
  ASSERT_TRUE(layer.SearchItems(near, 0xFFFFFFFF));
  const Bytes moved = TypeBlock({{43.80, 7.50, 46000}});
  ASSERT_EQ(1, layer.AddFromBinary(1, moved.data(), 1, 24, true));
  // The same frame is searched again, so the import must have made the search forget the old
  // position of type 1.
  layer.ResetSearch();
  ASSERT_TRUE(layer.SearchItems(near, 0xFFFFFFFF));
  EXPECT_EQ((std::vector<unsigned>{2, 3, 4}), Types(layer));
  cGeoFrame there(43.81, 7.49, 43.79, 7.51);
  layer.ResetSearch();
  ASSERT_TRUE(layer.SearchItems(there, 0x1));
  EXPECT_EQ((std::vector<unsigned>{1}), Types(layer));
}

TEST(DynamicPoiSearch, AFrameAcrossTheMeridianFindsBothSides) {
  VxDrawDinPoi layer(nullptr);
  const Bytes b = TypeBlock(
      {{10.0, 179.99, 46000}, {10.0, -179.99, 46000}, {10.0, 0.0, 46000}});
  ASSERT_EQ(1, layer.AddFromBinary(1, b.data(), 3, 72, true));
  // The left edge is greater than the right one, which marks a frame that crosses the 180 degree
  // meridian. The point at longitude 0 must stay out.
  cGeoFrame across(10.1, 179.9, 9.9, -179.9);
  ASSERT_TRUE(layer.SearchItems(across, 0x1));
  EXPECT_EQ(2u, Types(layer).size());
}

// The paging handlers import while the frame's detection searches: every
// search sees one whole import, never a list being replaced.
TEST(DynamicPoiConcurrency, ImportsDuringSearchesNeverHandOutAHalfImport) {
  VxDrawDinPoi layer(nullptr);
  const Bytes two = TypeBlock({{43.73, 7.42, 46000}, {43.731, 7.421, 46000}});
  const Bytes square = [] {
    Bytes heads;
    PutHead(heads, 1, 2, 9);
    return heads;
  }();
  Bytes squarePoints;
  PutSquarePoint(squarePoints, 4076000, 691700, 0);
  PutSquarePoint(squarePoints, 4076010, 691710, 0);
  std::atomic<bool> done{false};
  std::thread importer([&] {
    for (int i = 0; i < 2000; ++i) {
      layer.AddFromBinary(1, two.data(), 2, 48, true);
      layer.AddSquareFromBinary(square.data(), 1, squarePoints.data(), 2);
    }
    done = true;
  });
  // The frame holds the points of both blocks, so a count of 1 or 3 could only come from a partly
  // stored import.
  cGeoFrame frame(43.8, 7.3, 43.6, 7.5);
  while (!done) {
    layer.ResetSearch();
    layer.SearchItems(frame, 0x1);
    const size_t n = Types(layer).size();
    // None yet, the square block alone, or it and the type block.
    EXPECT_TRUE(n == 0 || n == 2 || n == 4) << n;
  }
  // The importer uses the layer by reference, so it must finish before the layer is destroyed.
  // Destroying a thread that was not joined would also end the program, which is why the loop
  // above uses EXPECT and does not return early.
  importer.join();
}
